/*
 * Builds the tree of designs: favourites, the built-in library, My Library and two partner
 * folders, with AddFile turning files into entries. Open binds the index before the tree is built,
 * since AddFile writes rows to it. BuildTree makes the folders that are missing and, as the flags
 * tell, loads their files or scans their folder tree. loadingBuiltIn_ is state shared between the
 * loaders and AddFile: while it is set, new entries become read-only and designs get built-in
 * rows.
 */
#include "library/managers/designs_manager.h"

#include "foundation/files/app_folders.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entries.h"

namespace fs = std::filesystem;

namespace {

// Without folders the path is empty; SetPath of a folder entry refuses such a path, and the entry
// stays without one.
fs::path FolderOf(const CZM_AppFolders* folders, CZM_AppFolders::Folder which)
{
    return folders != nullptr ? NormalLibraryPath(folders->GetFolder(which).GetFsPath()) : fs::path {};
}

fs::path BuiltInLibrary(const CZM_AppFolders* folders)
{
    if (folders == nullptr)
        return {};
    CZM_FilePath library;
    folders->GetLibraryFolder(library);
    return NormalLibraryPath(library.GetFsPath());
}

/// Lists the folder's item names in the log, the way a shell listing would, without a shell.
std::string ListingText(const fs::path& folder)
{
    std::string text;
    std::error_code error;
    // The walk and the items have separate error codes: an item whose size cannot be read is
    // listed with 0 and the walk goes on, while a failed step ends it. A 12-byte file gives "- 12
    // a.svg", a folder gives "d 0 Cats".
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        const bool isFolder = it->is_directory(sizeError);
        const std::uintmax_t size = isFolder ? 0 : it->file_size(sizeError);
        text += (isFolder ? "d " : "- ") + std::to_string(sizeError ? 0 : size) + ' '
            + it->path().filename().native() + '\n';
    }
    return text;
}

}  // namespace

CZM_TalvoMyLibraryManager_MyLibrary::CZM_TalvoMyLibraryManager_MyLibrary(const CZM_LibraryServices& services)
    : CZM_TalvoMyLibraryManager(services)
{ }

// Without databases no index is bound here, yet the tree is built. Just the built-in flag is
// passed, so My Library and the partner folders are scanned instead of loaded.
bool CZM_TalvoMyLibraryManager_MyLibrary::Open()
{
    if (Services().databases != nullptr) {
        BindIndex(Services().databases->Designs());
        OpenTables("Library");
    }
    return BuildTree(kLoadBuiltIn);
}

// These are plain pointers to entries the tree owns. BuildTree makes a folder when its pointer is
// null, so one left set after the tree is deleted would dangle and also keep the folder from being
// made again. The test folder is not part of the tree and is left alone.
void CZM_TalvoMyLibraryManager_MyLibrary::ForgetFolders()
{
    basicShapes_ = nullptr;
    builtIn_ = nullptr;
    myLibrary_ = nullptr;
    partners_[0] = partners_[1] = nullptr;
}

// Makes the tree anew; the index stays bound as Open left it.
bool CZM_TalvoMyLibraryManager_MyLibrary::Reload()
{
    DeleteTree();
    return BuildTree(kLoadBuiltIn);
}

// On a standing tree, a folder whose pointer is set is skipped and its load flag has no effect.
// The SetPath results are ignored, so a fixed folder is listed even when its directory is missing.
bool CZM_TalvoMyLibraryManager_MyLibrary::BuildTree(std::uint32_t flags)
{
    const CZM_AppFolders* folders = Services().folders;
    basicShapes_ = nullptr;
    const bool madeFavorites = EnsureFavoritesFolder();
    if (builtIn_ == nullptr) {
        auto folder = std::make_unique<CZM_TalvoFileEntryFolderTalvoLibrary>();
        (void)folder->SetPath(BuiltInLibrary(folders));
        // Assigned before the load, as LoadBuiltInLibrary fills the entry behind builtIn_.
        builtIn_ = GetRoot().AddChild(std::move(folder));
        if ((flags & kLoadBuiltIn) != 0)
            LoadBuiltInLibrary();
    }
    if (myLibrary_ == nullptr) {
        auto folder = std::make_unique<CZM_TalvoFileEntryFolderMyLibrary>();
        const fs::path path = FolderOf(folders, CZM_AppFolders::Folder::Designs);
        (void)folder->SetPath(path);
        myLibrary_ = GetRoot().AddChild(std::move(folder));
        if ((flags & kLoadMyLibrary) != 0) {
            Log("Load My Lib");
            CZM_TalvoMyLibraryManager::LoadFolder(path, *myLibrary_);
            Log("Load Lib done");
        } else {
            (void)ScanFolderTree(path, *myLibrary_, true);
        }
    }
    // Matched by index with brands and partners_: the first brand goes with PartnerDownloads, the
    // second with CommunityDownloads.
    const CZM_AppFolders::Folder partnerFolders[2]
        = {CZM_AppFolders::Folder::PartnerDownloads, CZM_AppFolders::Folder::CommunityDownloads};
    const std::string_view brands[2] = {kFirstPartner, kSecondPartner};
    for (int i = 0; i < 2; ++i) {
        if (partners_[i] != nullptr)
            continue;
        auto folder = std::make_unique<CZM_TalvoFileEntryFolderVellum>(brands[i]);
        const fs::path path = FolderOf(folders, partnerFolders[i]);
        (void)folder->SetPath(path);
        if ((flags & kLoadPartners) != 0)
            CZM_TalvoMyLibraryManager::LoadFolder(path, *folder);
        else
            (void)ScanFolderTree(path, *folder, true);
        partners_[i] = GetRoot().AddChild(std::move(folder));
    }
    // Comes last, when the folders whose entries the favourites may refer to are in the tree.
    if ((flags & kLoadFavorites) != 0 && madeFavorites)
        LoadFavorites();
    return true;
}

bool CZM_TalvoMyLibraryManager_MyLibrary::LoadBuiltInLibrary()
{
    Log("Load the built-in library");
    const fs::path library = BuiltInLibrary(Services().folders);
    // Making the listing walks the directory, so it is done only when there is a log to take it.
    if (Services().log != nullptr)
        Log("Library: %s", ListingText(library));
    const std::string title(kBasicShapes);
    loadingBuiltIn_ = true;
    CZM_TalvoMyLibraryManager::LoadFolder(library, *builtIn_, &title, &basicShapes_);
    loadingBuiltIn_ = false;
    Log("Built-in library loaded");
    return true;
}

bool CZM_TalvoMyLibraryManager_MyLibrary::LoadFolder(CZM_TalvoFileEntry& folder)
{
    // The old file entries are deleted before the load adds files again, so they are not listed
    // twice; pointers to them end here. The folders list is kept.
    folder.ClearChildren(true, false);
    const bool builtIn = &folder == builtIn_;
    loadingBuiltIn_ = builtIn;
    const bool loaded = CZM_TalvoMyLibraryManager::LoadFolder(folder.GetPath(), folder);
    loadingBuiltIn_ = false;
    return loaded;
}

bool CZM_TalvoMyLibraryManager_MyLibrary::LoadTestFolder()
{
    // Owned by test_ and not added to the root. A second call replaces the earlier folder together
    // with its entries.
    test_ = std::make_unique<CZM_TalvoFileEntryFolderTest>();
    const fs::path path = fs::path(CZM_FilePath::GetTempSubfolder()) / "dtest";
    (void)test_->SetPath(path);
    return CZM_TalvoMyLibraryManager::LoadFolder(path, *test_);
}

std::vector<fs::path> CZM_TalvoMyLibraryManager_MyLibrary::SearchedFolders() const
{
    const CZM_AppFolders* folders = Services().folders;
    if (folders == nullptr)
        return {};
    return {FolderOf(folders, CZM_AppFolders::Folder::Designs),
            FolderOf(folders, CZM_AppFolders::Folder::PartnerDownloads),
            FolderOf(folders, CZM_AppFolders::Folder::CommunityDownloads)};
}

bool CZM_TalvoMyLibraryManager_MyLibrary::ScanLibraryFolders()
{
    const CZM_AppFolders* folders = Services().folders;
    if (folders == nullptr)
        return false;
    CZM_FilePath patterns;
    folders->GetPatternsFolder(patterns);
    loadingBuiltIn_ = true;
    (void)ScanFolder(BuiltInLibrary(folders), true);
    (void)ScanFolder(patterns.GetFsPath(), true);
    loadingBuiltIn_ = false;
    return true;
}

// Judges by the extension alone, without opening the file. AddFile handles the same three
// extensions, so a new one has to be added in both places.
bool CZM_TalvoMyLibraryManager_MyLibrary::TakesFile(const fs::path& path)
{
    const std::string extension = Extension(path);
    return extension == "talvo" || extension == "svg" || extension == "svgz";
}

// The returned entry has no parent; the caller adopts it. Null means another extension or a file
// that could not be loaded.
std::unique_ptr<CZM_TalvoFileEntry> CZM_TalvoMyLibraryManager_MyLibrary::AddFile(const fs::path& path,
                                                                                 std::uint32_t /*flags*/)
{
    LogElapsed();
    Log("Load File Begin: %s", path.native());
    const std::string extension = Extension(path);
    // Designs of the built-in library are built-in content: their rows store a placeholder.
    const std::int32_t builtIn = loadingBuiltIn_ ? kIndexBuiltInDesign : 0;
    CZM_TalvoLibraryDatabase* index = GetIndex();
    if (extension == "talvo") {
        // The file is first tried as a single design. When LoadFromFile refuses it, the same file
        // is read as a bundle, and null follows if that fails too.
        auto design = std::make_unique<CZM_TalvoFileEntryTalvo>();
        const bool loaded = design->LoadFromFile(path);
        Log(loaded ? "Load .talvo 1 %s" : "Load .talvo 0 %s", path.native());
        if (loaded) {
            design->SetReadOnly(loadingBuiltIn_);
            ReplaceOlderCopy(*design);
            if (index != nullptr) {
                // A design file keeps the title and tags it was published with; the ones a
                // user gave it live in the index, as long as the file stays the same.
                (void)index->RestoreDescription(*design);
                (void)index->Insert(design.get(), builtIn);
            }
            return design;
        }
        auto bundle = std::make_unique<CZM_TalvoFileEntryFolderTalvoBundle>();
        bundle->SetReadOnly(loadingBuiltIn_);
        if (!bundle->LoadFromFile(path))
            return nullptr;
        LogElapsed();
        Log("InitBundle");
        // The parts get a user's titles and tags back before the file's rows are deleted, so the
        // rows inserted afterwards are made from restored entries.
        if (index != nullptr) {
            for (CZM_TalvoFileEntry* part : bundle->GetFiles())
                (void)index->RestoreDescription(*part);
            // The bundle's rows are written again whole: none is left of a design it no longer holds.
            (void)index->DeleteFileRows(*bundle);
            // A part's row carries kIndexBundlePart, joined with kIndexBuiltInDesign during a
            // built-in load and with 0 otherwise.
            for (CZM_TalvoFileEntry* part : bundle->GetFiles())
                (void)index->Insert(part, kIndexBundlePart | builtIn);
        }
        return bundle;
    }
    if (extension == "svg" || extension == "svgz") {
        auto svg = std::make_unique<CZM_TalvoFileEntrySvg>();
        if (!svg->SetPath(path))
            return nullptr;
        svg->SetReadOnly(loadingBuiltIn_);
        if (index != nullptr) {
            // A compressed drawing is not rewritten: a user's title and tags live in the index.
            if (!svg->KeepsDescriptionInFile())
                (void)index->RestoreDescription(*svg);
            (void)index->Insert(svg.get(), 0);
        }
        return svg;
    }
    return nullptr;
}
