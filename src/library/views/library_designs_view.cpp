/*
 * Runs a library pane that shows a folder tree beside the thumbnails of the chosen folder, and
 * copies files and bundled designs into folders. The entries come from a manager reached through
 * the host, and the pane keeps plain pointers to them, as in loaded_. Choosing a folder goes
 * through ShowFolder, which reads a user's folder the first time and then leaves the display to
 * the base class. Those pointers must be dropped before the entries go: the manager's handler
 * leads to ForgetEntry, while Reload and Clear empty the pane first.
 */
#include "library/views/library_designs_view.h"

#include "foundation/files/safe_file_writer.h"
#include "library/entries/design_entries.h"
#include "library/entries/folder_entries.h"
#include "library/libraries.h"
#include "library/managers/library_edits.h"
#include "library/views/library_drag.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_window_host.h"
#include "ui/base/four_char_code.h"

#include <QMenu>

#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kTreePaneId = 61100;
constexpr std::int32_t kThumbPaneId = 61101;
constexpr char kThumbMenu[] = "IDR_CMENU_SVG_THUMB";
constexpr char kFavoritesMenu[] = "IDR_CMENU_SVG_THUMB_FAVORITES";

/// A file name for a design taken out of a bundle: its title with the characters a name cannot
/// hold replaced.
std::string DesignFileName(const CZM_TalvoFileEntry& design)
{
    std::string name = design.GetTitle().empty() ? design.GetPath().stem().string() : design.GetTitle();
    for (char& c : name) {
        // The cast keeps the bytes of non-ASCII letters: where char is signed they are negative
        // and would count as below 0x20.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    }
    // Runs after the replacement, so "a/b" gives "a_b.talvo", ".x" gives "Design.x.talvo" and an
    // empty name "Design.talvo". The prefix also keeps the file from being a hidden one on
    // Unix-like systems.
    if (name.empty() || name.front() == '.')
        name.insert(0, "Design");
    return name + ".talvo";
}

/// The bytes of a design stored whole inside a bundle file; empty when they cannot be read.
std::string ReadBundlePart(const CZM_TalvoFileEntryTalvoBundlePart& part)
{
    std::ifstream in(part.GetPath(), std::ios::binary);
    std::string bytes(part.GetPartSize(), '\0');
    // A read that ends early sets the stream's fail state, so a bundle cut short gives an empty
    // string and not a design padded with zeros.
    if (!in.seekg(part.GetPartOffset()) || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return {};
    return bytes;
}

}  // namespace

CZM_TalvoMyLibraryView_MyLibrary::CZM_TalvoMyLibraryView_MyLibrary(CZM_TalvoMyLibraryUI* window,
                                                                   CZM_LibraryWindowHost& host,
                                                                   std::string title)
    : CZM_TalvoMyLibraryViewUI_MyLibrary(window, host, std::move(title))
    , edits_(std::make_unique<CZM_TalvoLibraryEdits>(host.GetLibraries().Designs()))
    , tree_(std::make_unique<CZM_TalvoMyLibraryFolderTreeView>(*this))
    , thumbs_(std::make_unique<CZM_TalvoMyLibraryThumbView>(
          *this, std::make_unique<CZM_TalvoControlMyLibraryThumbnails>(this)))
{
    // The handler captures this, and the manager is not owned by the pane, so the destructor has
    // to take the handler back.
    Manager().SetEntriesGoingHandler([this](const CZM_TalvoFileEntry& going) { ForgetEntry(going); });
}

CZM_TalvoMyLibraryView_MyLibrary::~CZM_TalvoMyLibraryView_MyLibrary()
{
    // Done in the destructor's body, while loaded_ and the other members that ForgetEntry uses
    // still exist.
    Manager().SetEntriesGoingHandler({});
}

CZM_TalvoMyLibraryManager_MyLibrary& CZM_TalvoMyLibraryView_MyLibrary::Manager()
{
    return GetHost().GetLibraries().Designs();
}

bool CZM_TalvoMyLibraryView_MyLibrary::OnInitDialog()
{
    return BuildFolderPanes(
        {kTreePaneId, kThumbPaneId, kDialogNumber, kViewMenu, kThumbMenu, kFavoritesMenu});
}

void CZM_TalvoMyLibraryView_MyLibrary::ShowFirstFolder()
{
    if (CZM_TalvoFileEntry* shapes = Manager().GetBasicShapesBundle()) {
        if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
            (void)tree->SelectItem(tree->FindItem(shapes));
        ShowFolder(shapes);
    }
}

// The result is that of the manager's reload alone; favourites and downloads that cannot be read
// do not change it. A folder that had no path, or is no longer found, leaves the pane empty.
bool CZM_TalvoMyLibraryView_MyLibrary::Reload()
{
    // Every entry is made afresh; the folder shown before is found again by its path.
    const fs::path shown = GetShownFolder() != nullptr ? GetShownFolder()->GetPath() : fs::path();
    // The pane, loaded_ and the tree let go of the old entries before the manager replaces them.
    // The path was copied above for the same reason.
    ShowFolder(nullptr);
    loaded_.clear();
    tree_->ClearTree();
    const bool reloaded = Manager().Reload();
    (void)Manager().LoadFavorites();
    (void)Manager().LoadRecentDownloads();
    tree_->BuildTree();
    CZM_TalvoFileEntry* again = shown.empty() ? nullptr : Manager().GetRoot().FindSubfolderByPath(shown);
    if (again != nullptr) {
        if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
            (void)tree->SelectItem(tree->FindItem(again));
        // As loaded_ was emptied, a user's folder counts as new here and its files are read again.
        ShowFolder(again);
    }
    return reloaded;
}

bool CZM_TalvoMyLibraryView_MyLibrary::Clear()
{
    // Same order as in Reload: pointers to entries go first, the entries last.
    ShowFolder(nullptr);
    loaded_.clear();
    tree_->ClearTree();
    return Manager().Clear();
}

// Decides by elimination: whatever is not one of the special folders or a bundle counts as the
// user's. A special folder the manager does not have (null) excludes nothing.
bool CZM_TalvoMyLibraryView_MyLibrary::IsUserFolder(const CZM_TalvoFileEntry& folder)
{
    return folder.GetFolderType() != CZM_FolderType::Favorites
        && folder.GetFolderType() != CZM_FolderType::RecentDownloads && &folder != Manager().GetSearchFolder()
        && !folder.IsBundle() && &folder != Manager().GetBuiltInFolder();
}

bool CZM_TalvoMyLibraryView_MyLibrary::BringUpToDate(CZM_TalvoFileEntry& folder)
{
    // Folders that are not the user's count as up to date with no work done. For the others,
    // loaded_ tells the helper whether their files were read before.
    return !IsUserFolder(folder) || BringUserFolderUpToDate(folder, loaded_.contains(&folder));
}

void CZM_TalvoMyLibraryView_MyLibrary::ShowFolder(CZM_TalvoFileEntry* folder)
{
    // Null and the folder already shown skip all reading and go straight to the base class.
    if (folder != nullptr && folder != GetShownFolder()) {
        SetFolderPath(folder->GetPath());
        // A user's folder lists its files only once asked, and is brought up to date each time it
        // is chosen again; the built-in folders and bundles read theirs when the tree was built,
        // and favourites and search results only refer.
        if (ShowParentIfGone(*folder))
            return;
        // insert().second is true only when the folder was not yet in the set, so one step both
        // asks and marks. The test for a vanished folder comes earlier, so such a folder is not
        // marked as read.
        if (IsUserFolder(*folder) && loaded_.insert(folder).second) {
            CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
            // Walks a copy of the list, so the loop does not depend on the folder's own list
            // staying unchanged. Forgetting a file keeps the mark just set, since the folder is
            // the file's parent and not below it.
            for (CZM_TalvoFileEntry* file : std::vector<CZM_TalvoFileEntry*>(folder->GetFiles()))
                ForgetEntry(*file);
            (void)Manager().LoadFolder(*folder);
            // Reading the folder made its entries afresh; the favourites point at them again.
            (void)Manager().LoadFavorites();
            if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
                tree->RefreshItemText(nullptr, folder, false);
        } else if (folder == Manager().GetFavoritesFolder()) {
            // The favourites are read when shown: at start the tree lists the folders only, and
            // the files they name are found (or listed) now.
            CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
            (void)Manager().LoadFavorites();
            if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
                tree->RefreshItemText(nullptr, folder, false);
        } else if (folder == Manager().GetRecentDownloadsFolder()) {
            // Unlike a user's folder, this one has no mark in loaded_, so it is read again each
            // time the pane switches to it.
            CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
            (void)Manager().LoadRecentDownloads();
            if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
                tree->RefreshItemText(nullptr, folder, false);
        }
    }
    CZM_TalvoMyLibraryViewUI::ShowFolder(folder);
}

bool CZM_TalvoMyLibraryView_MyLibrary::AddFavorite(CZM_TalvoFileEntry* entry, bool refreshTree)
{
    if (entry == nullptr || !Manager().AddFavorite(entry))
        return false;
    if (refreshTree) {
        if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
            tree->RefreshItemText(nullptr, Manager().GetFavoritesFolder(), false);
    }
    return true;
}

bool CZM_TalvoMyLibraryView_MyLibrary::RemoveFavorite(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr)
        return false;
    // Comes before the removal, while the entry certainly exists; after the manager's call the
    // pointer is not used again.
    GetSelection().Forget(entry);
    const bool removed = Manager().RemoveFavorite(entry);
    if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
        tree->RefreshItemText(nullptr, Manager().GetFavoritesFolder(), false);
    // Hands the same folder to the thumbnails again so that they follow its changed contents.
    if (GetShownFolder() == Manager().GetFavoritesFolder())
        thumbs_->SetFolder(GetShownFolder());
    return removed;
}

bool CZM_TalvoMyLibraryView_MyLibrary::Search(const std::string& text)
{
    return ShowSearchResult(Manager(), text);
}

// The file is copied first and made an entry afterwards, so a refused file has to be deleted
// again. On success the folder takes ownership of the new entry.
bool CZM_TalvoMyLibraryView_MyLibrary::CopyFileToFolder(const fs::path& file, CZM_TalvoFileEntry& folder)
{
    fs::path target;
    if (!CopyIntoFolder(file, folder, target))
        return false;
    std::unique_ptr<CZM_TalvoFileEntry> entry = Manager().AddFile(target, 0);
    if (!entry) {
        // Not a file this library takes: it does not stay in the folder either.
        std::error_code error;
        fs::remove(target, error);
        return false;
    }
    (void)folder.AddChild(std::move(entry));
    return true;
}

// Only a bundle's part needs its bytes cut out; other entries are copied by path. A folder without
// a path is refused for a part, as the target would otherwise be relative to the working
// directory.
bool CZM_TalvoMyLibraryView_MyLibrary::CopyEntryToFolder(const CZM_TalvoFileEntry& entry,
                                                         CZM_TalvoFileEntry& folder)
{
    const auto* part = dynamic_cast<const CZM_TalvoFileEntryTalvoBundlePart*>(&entry);
    if (part == nullptr)
        return CopyFileToFolder(entry.GetPath(), folder);
    // A design of a bundle becomes a design file of its own; the bundle stays as it is.
    if (folder.GetPath().empty() || part->GetPartSize() == 0)
        return false;
    const std::string bytes = ReadBundlePart(*part);
    const fs::path target = folder.GetPath() / DesignFileName(*part);
    std::error_code error;
    // Checked from left to right, so nothing is written when the read failed or the name is taken.
    // Copying a part titled "Rose" twice into one folder fails the second time and leaves the
    // first Rose.talvo as it was.
    if (bytes.empty() || fs::exists(target, error) || !CZM_SafeFileWriter::WriteWholeFile(target, bytes))
        return false;
    std::unique_ptr<CZM_TalvoFileEntry> copy = Manager().AddFile(target, 0);
    if (!copy) {
        fs::remove(target, error);
        return false;
    }
    (void)folder.AddChild(std::move(copy));
    return true;
}

bool CZM_TalvoMyLibraryView_MyLibrary::ShowTestFolder()
{
    if (!Manager().LoadTestFolder())
        return false;
    ShowFolder(Manager().GetTestFolder());
    return true;
}

void CZM_TalvoMyLibraryView_MyLibrary::ShowViewMenu(CZM_Control& button)
{
    CZM_TalvoMyLibraryViewUI::ShowViewMenu(button);
}

// Must be called while the entry and its parents still exist, because the walk below follows
// GetParent.
void CZM_TalvoMyLibraryView_MyLibrary::ForgetEntry(const CZM_TalvoFileEntry& going)
{
    TheLibraryDrags().Forget(going);
    // Drops the entry and every loaded folder below it: with A, A/B and C loaded, losing A leaves
    // C. A stale pointer left here could match a new folder at the same address, which would then
    // pass as already read.
    std::erase_if(loaded_, [&going](const CZM_TalvoFileEntry* folder) {
        for (const CZM_TalvoFileEntry* at = folder; at != nullptr; at = at->GetParent()) {
            if (at == &going)
                return true;
        }
        return false;
    });
    CZM_TalvoMyLibraryViewUI::ForgetEntry(going);
}
