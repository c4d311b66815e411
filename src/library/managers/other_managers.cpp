/*
 * Builds the trees of four libraries: fonts, projects, patterns and mat templates. Open binds a
 * database index when there is one and then makes the top folders; Reload drops the tree and
 * builds it again. A null folder pointer tells a build that the folder has to be made and filled.
 * For the three file-based libraries, AddFile turns a path into an entry, or answers null, and
 * writes the index rows. Patterns and mats keep a loading state around the load of the built-in
 * folder, because AddFile works from the path alone and must still tell built-in files from the
 * user's.
 */
#include "library/managers/other_managers.h"

#include "foundation/files/app_folders.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entries.h"
#include "objects/text/font.h"
#include "objects/text/font_manager.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Without the folder service the path is empty, and the callers still make their folder entry with
// it.
fs::path UserFolder(const CZM_AppFolders* folders, CZM_AppFolders::Folder which)
{
    return folders != nullptr ? NormalLibraryPath(folders->GetFolder(which).GetFsPath()) : fs::path {};
}

// The getter comes in as a member pointer, so patterns and mats share one null check and one path
// normalisation.
fs::path ContentFolder(const CZM_AppFolders* folders, void (CZM_AppFolders::*get)(CZM_FilePath&) const)
{
    if (folders == nullptr)
        return {};
    CZM_FilePath folder;
    (folders->*get)(folder);
    return NormalLibraryPath(folder.GetFsPath());
}

/// Adds a folder entry for the path under the parent and mirrors its sub-folders.
template <typename Folder> CZM_TalvoFileEntry* AddFolder(CZM_TalvoFileEntry& parent, const fs::path& path)
{
    // The result of SetPath is dropped, so the folder joins the tree even if its path is refused.
    auto folder = std::make_unique<Folder>();
    (void)folder->SetPath(path);
    // The parent owns the entry from here on; callers get a plain pointer that must not outlive
    // the tree.
    return parent.AddChild(std::move(folder));
}

}  // namespace

// ---- Fonts

bool CZM_TalvoMyLibraryManager_Fonts::Open()
{
    // The index is bound before the fonts are listed, since LoadSystemFonts inserts rows as it
    // goes.
    if (Services().databases != nullptr)
        BindIndex(Services().databases->Fonts());
    return EnsureSystemFonts();
}

bool CZM_TalvoMyLibraryManager_Fonts::EnsureSystemFonts()
{
    if (systemFonts_ != nullptr)
        return true;
    // The pointer is stored before the load, because LoadSystemFonts fills the folder through it
    // and returns at once while it is null.
    systemFonts_ = GetRoot().AddChild(std::make_unique<CZM_TalvoFileEntryFolder>("System Fonts"));
    return LoadSystemFonts();
}

bool CZM_TalvoMyLibraryManager_Fonts::Rebuild()
{
    // The order matters: EnsureSystemFonts lists nothing while systemFonts_ is set, so the tree
    // goes first, and the old rows go before the listing inserts new ones.
    DeleteTree();
    if (GetIndex() != nullptr)
        (void)GetIndex()->DeleteAll();
    return EnsureSystemFonts();
}

bool CZM_TalvoMyLibraryManager_Fonts::LoadSystemFonts()
{
    // A missing font service counts as success and leaves the folder empty.
    if (systemFonts_ == nullptr || Services().fonts == nullptr)
        return true;
    for (const std::unique_ptr<CZM_TalvoFont>& font : Services().fonts->GetFontList(FontListKind::All)) {
        auto entry = std::make_unique<CZM_TalvoFileEntryFolderFont>();
        // A font the entry refuses is skipped; the others still load.
        if (!entry->SetFont(font.get()))
            continue;
        CZM_TalvoFileEntry* added = systemFonts_->AddChild(std::move(entry));
        // `entry` is empty after the move, so the returned pointer is used. The cast holds because
        // the entry was made as this type just above.
        if (static_cast<CZM_TalvoFileEntryFolderFont*>(added)->IsLibraryFont() && GetIndex() != nullptr)
            (void)GetIndex()->Insert(added, 0);
    }
    return true;
}

bool CZM_TalvoMyLibraryManager_Fonts::CollectFontIds(std::vector<std::int32_t>& out)
{
    // Without an index the answer is false and `out` is left as it was.
    return GetIndex() != nullptr && GetIndex()->CollectFileIds(out, kIndexTypeFonts);
}

// ---- Projects

bool CZM_TalvoMyLibraryManager_Projects::Open()
{
    if (Services().databases != nullptr) {
        BindIndex(Services().databases->Projects());
        OpenTables("Projects");
    }
    // With no flag set, My Projects is scanned instead of loaded, and the favorites are not
    // loaded.
    return BuildTree(0);
}

bool CZM_TalvoMyLibraryManager_Projects::Reload()
{
    DeleteTree();
    // My Projects comes back with its folders, not only its own files.
    return BuildTree(kLoadFavorites);
}

bool CZM_TalvoMyLibraryManager_Projects::BuildTree(std::uint32_t flags)
{
    // The answer is kept so that the favorites load only in a build that made their folder; a
    // repeated call does not load them twice.
    const bool madeFavorites = EnsureFavoritesFolder();
    if (myProjects_ == nullptr) {
        auto folder = std::make_unique<CZM_TalvoFileEntryFolderMyLibrary>("My Projects");
        const fs::path path = UserFolder(Services().folders, CZM_AppFolders::Folder::Projects);
        (void)folder->SetPath(path);
        myProjects_ = GetRoot().AddChild(std::move(folder));
        // Reload passes 8: 8 & 2 is 0, so the folder is scanned, while 8 & 8 is set, so the
        // favorites load below. The base class is named in full because this class's own
        // LoadFolder hides the two-argument one.
        if ((flags & kLoadMyProjects) != 0)
            CZM_TalvoMyLibraryManager::LoadFolder(path, *myProjects_);
        else
            (void)ScanFolderTree(path, *myProjects_, true);
    }
    if ((flags & kLoadFavorites) != 0 && madeFavorites)
        LoadFavorites();
    return true;
}

bool CZM_TalvoMyLibraryManager_Projects::LoadFolder(CZM_TalvoFileEntry& folder)
{
    // The old entries go first, so the load fills an empty folder instead of adding to what it
    // listed before.
    folder.ClearChildren(true, false);
    return CZM_TalvoMyLibraryManager::LoadFolder(folder.GetPath(), folder);
}

bool CZM_TalvoMyLibraryManager_Projects::TakesFile(const fs::path& path)
{
    static constexpr std::array<std::string_view, 11> kExtensions {
        "drelm", "mq4", "pvx4", "pvy4", "mq5", "pvx5", "pvy5", "drelm5", "drelm4", "drelm3", "drelm2"};
    // The match is exact against lower-case names without a dot, so it relies on Extension giving
    // that form.
    const std::string extension = Extension(path);
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

std::size_t CZM_TalvoMyLibraryManager_Projects::CountProjectNames(const fs::path& folder)
{
    // The folder is listed as a scan lists it, which passes over pipes and devices.
    const std::vector<Item> items = ListItems(folder);
    return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const Item& item) {
        return IsListedFile(item) && TakesFile(item.path);
    }));
}

std::unique_ptr<CZM_TalvoFileEntry> CZM_TalvoMyLibraryManager_Projects::AddFile(const fs::path& path,
                                                                                std::uint32_t /*flags*/)
{
    if (!TakesFile(path))
        return nullptr;
    auto project = std::make_unique<CZM_TalvoFileEntryDrelm>();
    // Only the path is set here; unlike a pattern or a mat, a project is not read through
    // LoadFromFile.
    if (!project->SetPath(path))
        return nullptr;
    // The index sees the entry before it has a parent; ownership passes to the caller with the
    // return.
    if (GetIndex() != nullptr)
        (void)GetIndex()->Insert(project.get(), 0);
    return project;
}

// ---- Patterns

bool CZM_TalvoMyLibraryManager_Patterns::Open()
{
    if (Services().databases != nullptr) {
        BindIndex(Services().databases->Patterns());
        OpenTables("Patterns");
    }
    // The flag is 1, so the built-in patterns are loaded now, while 1 & 2 is 0 and My Patterns is
    // only scanned.
    return BuildTree(kLoadBuiltIn);
}

bool CZM_TalvoMyLibraryManager_Patterns::Reload()
{
    DeleteTree();
    return BuildTree(kLoadBuiltIn);
}

bool CZM_TalvoMyLibraryManager_Patterns::BuildTree(std::uint32_t flags)
{
    const CZM_AppFolders* folders = Services().folders;
    const bool madeFavorites = EnsureFavoritesFolder();
    if (builtIn_ == nullptr) {
        // builtIn_ must be set before LoadBuiltInPatterns runs, which reads the path from it and
        // fills it.
        builtIn_ = AddFolder<CZM_TalvoFileEntryFolderTalvoLibrary>(
            GetRoot(), ContentFolder(folders, &CZM_AppFolders::GetPatternsFolder));
        if ((flags & kLoadBuiltIn) != 0)
            LoadBuiltInPatterns();
    }
    if (myPatterns_ == nullptr) {
        const fs::path path = UserFolder(folders, CZM_AppFolders::Folder::Patterns);
        myPatterns_ = AddFolder<CZM_TalvoFileEntryFolderMyPatterns>(GetRoot(), path);
        if ((flags & kLoadMyPatterns) != 0) {
            Log("Load My Lib");
            CZM_TalvoMyLibraryManager::LoadFolder(path, *myPatterns_);
            Log("Load Lib done");
        } else {
            (void)ScanFolderTree(path, *myPatterns_, true);
        }
    }
    if ((flags & kLoadFavorites) != 0 && madeFavorites)
        LoadFavorites();
    return true;
}

bool CZM_TalvoMyLibraryManager_Patterns::LoadBuiltInPatterns()
{
    Log("Load the built-in library");
    // Marks the files of this load as built in for AddFile. builtIn_ must not be null here.
    loading_ = builtIn_;
    CZM_TalvoMyLibraryManager::LoadFolder(builtIn_->GetPath(), *builtIn_);
    // Cleared at once, or patterns loaded later from other folders would also become read-only.
    loading_ = nullptr;
    Log("Built-in library loaded");
    return true;
}

bool CZM_TalvoMyLibraryManager_Patterns::LoadFolder(CZM_TalvoFileEntry& folder)
{
    folder.ClearChildren(true, false);
    // A reload of the built-in folder keeps its patterns read-only; for another folder, such as My
    // Patterns, the mark is null and they stay editable.
    loading_ = &folder == builtIn_ ? builtIn_ : nullptr;
    const bool loaded = CZM_TalvoMyLibraryManager::LoadFolder(folder.GetPath(), folder);
    loading_ = nullptr;
    return loaded;
}

bool CZM_TalvoMyLibraryManager_Patterns::LoadTestFolder()
{
    // Replaces and frees the folder of an earlier call, so a pointer from GetTestFolder lasts only
    // until the next one. loading_ is null here, so these patterns are not marked as built in.
    test_ = std::make_unique<CZM_TalvoFileEntryFolderTest>();
    const fs::path path = fs::path(CZM_FilePath::GetTempSubfolder()) / "dtest";
    (void)test_->SetPath(path);
    return CZM_TalvoMyLibraryManager::LoadFolder(path, *test_);
}

std::unique_ptr<CZM_TalvoFileEntry> CZM_TalvoMyLibraryManager_Patterns::AddFile(const fs::path& path,
                                                                                std::uint32_t /*flags*/)
{
    if (Extension(path) != "talvopat")
        return nullptr;
    auto pattern = std::make_unique<CZM_TalvoFileEntryTalvoPattern>();
    const bool loaded = pattern->LoadFromFile(path);
    // Logged before the failure is returned, so a file that cannot be read leaves a line too.
    Log(loaded ? "Load .talvo 1 %s" : "Load .talvo 0 %s", path.native());
    if (!loaded)
        return nullptr;
    // The null check matters before the tree is built: both pointers are null then, and the
    // comparison alone would call a test pattern built in.
    const bool builtIn = loading_ != nullptr && loading_ == builtIn_;
    pattern->SetReadOnly(builtIn);
    ReplaceOlderCopy(*pattern);
    if (GetIndex() != nullptr) {
        // As for a design file: the title and tags a user gave the pattern live in the index.
        (void)GetIndex()->RestoreDescription(*pattern);
        (void)GetIndex()->Insert(pattern.get(), builtIn ? kIndexBuiltInPattern : 0);
    }
    return pattern;
}

// ---- Mat templates

bool CZM_TalvoMyLibraryManager_Canvas::Open()
{
    if (Services().databases != nullptr) {
        BindIndex(Services().databases->Mats());
        OpenTables("MatTemplate");
    }
    return BuildTree();
}

bool CZM_TalvoMyLibraryManager_Canvas::Reload()
{
    DeleteTree();
    return BuildTree();
}

bool CZM_TalvoMyLibraryManager_Canvas::BuildTree()
{
    const CZM_AppFolders* folders = Services().folders;
    (void)EnsureFavoritesFolder();
    if (builtIn_ == nullptr) {
        builtIn_ = AddFolder<CZM_TalvoFileEntryFolderTalvoLibrary>(
            GetRoot(), ContentFolder(folders, &CZM_AppFolders::GetMatsFolder));
        // AddFile reads this flag for each file, so it is set only around the built-in load and is
        // false again before My Mats loads.
        loadingBuiltIn_ = true;
        CZM_TalvoMyLibraryManager::LoadFolder(builtIn_->GetPath(), *builtIn_);
        loadingBuiltIn_ = false;
    }
    if (myMats_ == nullptr) {
        const fs::path path = UserFolder(folders, CZM_AppFolders::Folder::Mats);
        auto folder = std::make_unique<CZM_TalvoFileEntryFolderMyLibrary>("My Mats");
        (void)folder->SetPath(path);
        myMats_ = GetRoot().AddChild(std::move(folder));
        // Unlike My Projects and My Patterns on Open, the user's mats are loaded in full rather
        // than scanned.
        CZM_TalvoMyLibraryManager::LoadFolder(path, *myMats_);
    }
    return true;
}

std::unique_ptr<CZM_TalvoFileEntry> CZM_TalvoMyLibraryManager_Canvas::AddFile(const fs::path& path,
                                                                              std::uint32_t /*flags*/)
{
    if (Extension(path) != "mat")
        return nullptr;
    const std::int32_t builtIn = loadingBuiltIn_ ? kIndexBuiltInMat : 0;
    auto bundle = std::make_unique<CZM_TalvoFileEntryFolderTalvoBundleCanvas>();
    bundle->SetReadOnly(loadingBuiltIn_);
    // The file is tried as a bundle first. For a bundle, its parts get index rows and the bundle
    // itself gets none; a built-in part carries both kIndexBundlePart and kIndexBuiltInMat.
    if (bundle->LoadFromFile(path)) {
        if (GetIndex() != nullptr) {
            for (CZM_TalvoFileEntry* part : bundle->GetFiles())
                (void)GetIndex()->Insert(part, kIndexBundlePart | builtIn);
        }
        return bundle;
    }
    // Not a bundle, so the same file is read again as a single mat; if that fails too, there is no
    // entry.
    auto mat = std::make_unique<CZM_TalvoFileEntryTalvoBundleCanvasPart>();
    if (!mat->LoadFromFile(path))
        return nullptr;
    mat->SetReadOnly(loadingBuiltIn_);
    if (GetIndex() != nullptr)
        (void)GetIndex()->Insert(mat.get(), builtIn);
    return mat;
}
