/*
 * Keeps a process-wide list of folder tables and builds, creates and hands out their paths.
 * GetOrCreate registers a table with its scratch entries, FillFromUserFolder then works out the
 * lasting paths as text alone, and CreateFolders makes them on disk. That order matters: with the
 * user entry still empty, CreateFolders gives up after the scratch folders. PictureFolder can fill
 * a missing scratch entry later, and ClearAssets empties a folder only after a test against this
 * copy's temporary subfolder.
 */
#include "foundation/files/app_folders.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Folder = CZM_AppFolders::Folder;

struct Sets {
    // Each set is allocated on its own, so references from GetOrCreate and the current pointer
    // stay valid when the vector grows.
    std::vector<std::unique_ptr<CZM_AppFolders>> list;  // in creation order; live until exit
    CZM_AppFolders* current = nullptr;
};

Sets& AllSets()
{
    // Built on the first call, so the list is ready even for code that runs during static
    // initialization.
    static Sets sets;
    return sets;
}

/// Folders below the user folder, and their names.
constexpr std::pair<Folder, std::string_view> kUserChildren[] = {
    {Folder::Projects, "My Projects"},
    {Folder::Designs, "My Designs"},
    {Folder::Fonts, "My Fonts"},
    {Folder::Patterns, "My Patterns"},
    {Folder::Mats, "My Mats"},
    {Folder::DesignDownloads, "Design Downloads"},
    {Folder::PatternDownloads, "Pattern Downloads"},
    {Folder::FontDownloads, "Font Downloads"},
    {Folder::ProjectDownloads, "Project Downloads"},
    {Folder::CommunityDownloads, "Community Downloads"},
    {Folder::PartnerDownloads, "Partner Downloads"},
    {Folder::Data, "Data"},
    {Folder::Pens, "Pens"},
    {Folder::Palettes, "Palettes"},
    {Folder::UserMats, "Mats"},
    {Folder::Gradients, "Gradients"},
    {Folder::LineStyles, "Line Styles"},
    {Folder::Presets, "Presets"},
    {Folder::CutPlugins, "CutPlugins"},
};

/// The order of creation after the user folder: parents before their children.
constexpr Folder kCreationOrder[] = {
    Folder::Logs,
    Folder::Projects,
    Folder::Designs,
    Folder::Fonts,
    Folder::Patterns,
    Folder::Mats,
    Folder::DesignDownloads,
    Folder::PatternDownloads,
    Folder::FontDownloads,
    Folder::ProjectDownloads,
    Folder::CommunityDownloads,
    Folder::PartnerDownloads,
    Folder::Data,
    Folder::Favorites,
    Folder::ProgramData,
    Folder::Prefs,
    Folder::Recovery,
    Folder::Pens,
    Folder::Gradients,
    Folder::LineStyles,
    Folder::Presets,
};

// The path is taken by non-const reference because CreateFolder may rewrite its text to end with a
// slash.
bool CreateWhenMissing(CZM_FilePath& folder)
{
    return folder.Exists() || folder.CreateFolder();
}

/// Whether the folder lies inside this running copy's own temporary subfolder, which no other
/// copy uses.
bool IsInOwnTemporaryFolder(const CZM_FilePath& folder)
{
    const std::string own = CZM_FilePath::GetTempSubfolder();
    const std::string& text = folder.GetText();
    // The subfolder text ends with a slash, so a sibling sharing its prefix cannot match: with
    // "/t/a/", "/t/a/Assets" passes and "/t/ab/x" fails. The size test rejects the subfolder
    // itself.
    if (own.empty() || text.size() <= own.size() || !text.starts_with(own))
        return false;
    const fs::path inside(text.substr(own.size()));
    // A ".." part could climb out again, as in "/t/a/../b". Whole parts are compared, so a name
    // such as "..x" is still accepted.
    return std::none_of(inside.begin(), inside.end(), [](const fs::path& part) { return part == ".."; });
}

}  // namespace

CZM_AppFolders& CZM_AppFolders::GetOrCreate(std::int32_t id)
{
    Sets& sets = AllSets();
    // Because Get(0) falls back to the first set, id 0 creates a set only while the list is empty.
    CZM_AppFolders* set = Get(id);
    if (set == nullptr) {
        // Scratch files go to a folder of this copy's own. While none can be made the two
        // entries stay empty: nothing is written where other copies in that plight write theirs.
        auto created = std::make_unique<CZM_AppFolders>();
        created->id_ = id;
        for (const auto& [folder, name] :
             {std::pair(Folder::Assets, "Assets"), std::pair(Folder::DeviceTest, "dtest")}) {
            if (!created->GetFolder(folder).SetToTempFile(name, true))
                created->GetFolder(folder) = CZM_FilePath();
        }
        set = created.get();
        sets.list.push_back(std::move(created));
    }
    // An existing set becomes current too, so even a plain lookup through this method changes what
    // GetCurrent returns.
    sets.current = set;
    return *set;
}

CZM_AppFolders* CZM_AppFolders::Get(std::int32_t id)
{
    const Sets& sets = AllSets();
    for (const auto& set : sets.list) {
        if (set->id_ == id) {
            return set.get();
        }
    }
    // With a single set of id 5, id 0 finds that set while id 3 gives null.
    return id == 0 && !sets.list.empty() ? sets.list.front().get() : nullptr;
}

CZM_AppFolders* CZM_AppFolders::GetCurrent()
{
    return AllSets().current;
}

CZM_FilePath CZM_AppFolders::DefaultUserFolder()
{
    CZM_FilePath folder;
    folder.SetToApplicationSupport("Marlo", FolderDomain::User);
    return folder;
}

// Only path texts change here; nothing is created on disk. The Logs entry is left to
// CreateFolders.
void CZM_AppFolders::FillFromUserFolder(const CZM_FilePath& userFolder)
{
    GetFolder(Folder::Installed).SetToApplicationBundle();
    GetFolder(Folder::SharedData)
        .SetToSpecialFolderFile("VelMara", SpecialFolder::SharedData, FolderDomain::Local);
    GetFolder(Folder::User) = userFolder;
    // SetChild copies the parent's text at once, so User must be set before this loop, and Data
    // and ProgramData before their own children below. A user folder "/u/" puts Recovery at
    // "/u/Data/MARLO/Recovery".
    for (const auto& [folder, name] : kUserChildren) {
        SetChild(folder, Folder::User, name);
    }
    SetChild(Folder::Favorites, Folder::Data, "Favorites");
    SetChild(Folder::ProgramData, Folder::Data, "MARLO");
    SetChild(Folder::Prefs, Folder::ProgramData, "Prefs");
    SetChild(Folder::Recovery, Folder::ProgramData, "Recovery");
}

bool CZM_AppFolders::CreateFolders()
{
    bool allCreated = CreateWhenMissing(GetFolder(Folder::Assets));
    // The call stands left of && so that an earlier failure does not keep this folder from being
    // tried; the loop below does the same.
    allCreated = CreateWhenMissing(GetFolder(Folder::DeviceTest)) && allCreated;
    CZM_FilePath& user = GetFolder(Folder::User);
    if (user.IsEmpty() || !CreateWhenMissing(user)) {
        return false;
    }
    SetChild(Folder::Logs, Folder::User, "Logs");
    for (const Folder folder : kCreationOrder) {
        allCreated = CreateWhenMissing(GetFolder(folder)) && allCreated;
    }
    // Cut plug-ins are optional: a missing folder only means there are none.
    (void)CreateWhenMissing(GetFolder(Folder::CutPlugins));
    return allCreated;
}

void CZM_AppFolders::GetLibraryFolder(CZM_FilePath& out) const
{
    out.SetToChild("Library", GetFolder(Folder::Installed));
}

void CZM_AppFolders::GetPatternsFolder(CZM_FilePath& out) const
{
    out.SetToChild("Patterns", GetFolder(Folder::Installed));
}

void CZM_AppFolders::GetMatsFolder(CZM_FilePath& out) const
{
    out.SetToChild("Mats", GetFolder(Folder::Installed));
}

// Returns a copy, so callers hold no reference to the shared entry once the lock is released.
// Going through GetOrCreate(0) also makes that set current.
CZM_FilePath CZM_AppFolders::PictureFolder()
{
    // Pictures are kept from the reading threads of imports too.
    static std::mutex filling;
    const std::lock_guard lock(filling);
    CZM_FilePath& assets = GetOrCreate(0).GetFolder(Folder::Assets);
    if (assets.IsEmpty()) {
        CZM_FilePath made;
        // The path is built aside and moved in only on success, because a failed SetToTempFile
        // leaves a path in the folder shared with other copies.
        if (made.SetToTempFile("Assets", true))
            assets = std::move(made);
    }
    return assets;
}

bool CZM_AppFolders::ClearAssets(const CZM_FilePath& folder)
{
    // Only a folder of this copy's own is emptied, never one that other copies may share.
    if (!IsInOwnTemporaryFolder(folder)) {
        SetLastFileError(EPERM);
        return false;
    }
    // DeleteFolderTree is not const, so it runs on a copy; false leaves sub-folders untouched.
    CZM_FilePath copy(folder);
    return copy.DeleteFolderTree(false);
}

void CZM_AppFolders::SetChild(Folder folder, Folder parent, std::string_view name)
{
    GetFolder(folder).SetToChild(name, GetFolder(parent));
}
