/*
 * Runs the projects pane of the library: a folder tree with its buttons, a thumbnail grid that can
 * give way to a two-column list, and the view that ties both to the projects manager. ShowFolder
 * loads the favourites or recent downloads when one of those folders is asked for, and the list
 * copies its rows from the grid, so the grid has to be filled first. Entries are held by plain
 * pointer in several places; ForgetEntry clears them out before entries go, called by the
 * manager's handler and by BringUpToDate. The set read_ decides whether a folder is counted by its
 * entries or by the names on disk.
 */
#include "library/views/project_view.h"

#include "command_codes.h"
#include "library/libraries.h"
#include "library/managers/library_edits.h"
#include "library/views/library_drag.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_window_host.h"
#include "string_ids/library_fonts.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kTreePaneId = 62100;
constexpr std::int32_t kThumbPaneId = 62101;
constexpr char kThumbMenu[] = "IDR_CMENU_SVG_THUMB";
constexpr char kFavoritesMenu[] = "IDR_CMENU_SVG_THUMB_FAVORITES";
// The title of the message boxes shown from this file.
constexpr StringId kAlertTitle {10000};

// Null counts as no folder, so callers can pass a selection or a shown folder unchecked.
bool IsFolder(const CZM_TalvoFileEntry* entry)
{
    return entry != nullptr && entry->GetKind() == CZM_EntryKind::Folder;
}

}  // namespace

// ---- The tree pane ---------------------------------------------------------------------------------

CZM_TalvoMyLibraryTreeView_Projects::Buttons
CZM_TalvoMyLibraryTreeView_Projects::ButtonsFor(const CZM_TalvoFileEntry* entry)
{
    // Anything but a folder gets the default set. For a folder the values go in by position: add
    // folder, delete folder, add files. The first and the last share one test, so a folder that
    // takes subfolders also takes files.
    if (!IsFolder(entry))
        return {};
    // A link is a folder of the user's like any other; deleting it removes the link only.
    return {CZM_TalvoControlMyLibraryTree::CanAddFolder(*entry),
            CZM_TalvoControlMyLibraryTree::CanRenameOrDelete(*entry),
            CZM_TalvoControlMyLibraryTree::CanAddFolder(*entry)};
}

bool CZM_TalvoMyLibraryTreeView_Projects::OnInitDialog()
{
    (void)CZM_TalvoMyLibraryFolderTreeView::OnInitDialog();
    // Pairs a signature with its button. OnCommand switches on the same signatures.
    const std::pair<std::uint32_t, CZM_ControlButton*> buttons[] = {{kAddFolder, &addFolder_},
                                                                    {kDeleteFolder, &deleteFolder_},
                                                                    {kAddFiles, &addFiles_},
                                                                    {kReload, &reload_}};
    for (const auto& [signature, button] : buttons) {
        AttachControl(signature, *button);
        // They stay above the tree; the reload button keeps to its right edge.
        Anchors().AddControl(*button, button == &reload_, false, false, false);
    }
    // The pane starts with the default set, until a folder is selected. The reload button is not
    // part of the set and is not touched by ApplyButtons.
    ApplyButtons({});
    return true;
}

bool CZM_TalvoMyLibraryTreeView_Projects::OnCommand(std::uint32_t command)
{
    // A command of this pane counts as handled even if no folder was selected or the user
    // declined; only unknown commands give false.
    switch (command) {
    case kAddFolder:
        if (CZM_TalvoFileEntry* folder = SelectedFolderOrTell())
            (void)AddFolder(*folder);
        return true;
    case kDeleteFolder:
        // The question is asked only once there is a folder, as "&&" stops at null.
        if (CZM_TalvoFileEntry* folder = SelectedFolderOrTell(); folder != nullptr && ConfirmDelete(*folder))
            (void)DeleteFolder(*folder);
        return true;
    case kAddFiles:
        if (CZM_TalvoFileEntry* folder = SelectedFolderOrTell())
            (void)AddFiles(*folder);
        return true;
    case kReload:
        (void)ReloadKeepSelection();
        return true;
    default:
        return false;
    }
}

// Gives the selected folder, or tells the user to choose one and returns null. Callers therefore
// just skip their work on null and show no message of their own.
CZM_TalvoFileEntry* CZM_TalvoMyLibraryTreeView_Projects::SelectedFolderOrTell()
{
    CZM_TalvoControlMyLibraryTree* tree = GetTreeControl();
    CZM_TalvoFileEntry* selected = tree != nullptr ? tree->GetSelectedEntry() : nullptr;
    if (!IsFolder(selected)) {
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryChooseFolderFirst);
        return nullptr;
    }
    return selected;
}

void CZM_TalvoMyLibraryTreeView_Projects::OnFolderSelected(CZM_TalvoFileEntry* entry)
{
    // The base class goes first because the shown folder can differ from the given entry
    // afterwards, and the buttons follow the shown one.
    CZM_TalvoMyLibraryFolderTreeView::OnFolderSelected(entry);
    // A folder that is gone from its disk left the tree, and the folder it was in is shown.
    ApplyButtons(ButtonsFor(GetOwner().GetShownFolder()));
}

void CZM_TalvoMyLibraryTreeView_Projects::ApplyButtons(const Buttons& buttons)
{
    // Keeps the set as well as applying it, so buttons_ matches what the three buttons were last
    // given.
    buttons_ = buttons;
    (void)addFolder_.Enable(buttons.addFolder);
    (void)deleteFolder_.Enable(buttons.deleteFolder);
    (void)addFiles_.Enable(buttons.addFiles);
}

// Builds the top level from the manager's two folders, the favourites above the projects; a folder
// the manager does not have is left out.
void CZM_TalvoMyLibraryTreeView_Projects::BuildTree()
{
    ClearTree();
    // The cast is unchecked: this tree has to belong to a view whose manager is the projects
    // manager.
    auto* manager = static_cast<CZM_TalvoMyLibraryManager_Projects*>(GetOwner().GetLibraryManager());
    if (manager == nullptr)
        return;
    if (CZM_TalvoFileEntry* favorites = manager->GetFavoritesFolder())
        (void)AddItem(*favorites, nullptr);
    if (CZM_TalvoFileEntry* projects = manager->GetMyProjectsFolder())
        (void)AddItem(*projects, nullptr);
}

// Dropping on the favourites adds entries there and leaves their files in place; dropping on
// another folder moves them. The result is true if at least one entry was added or moved.
bool CZM_TalvoMyLibraryTreeView_Projects::OnDropOnFolder(bool, CZM_TalvoFileEntry& folder,
                                                         const std::vector<CZM_TalvoFileEntry*>& entries)
{
    CZM_TalvoMyLibraryViewUI& owner = GetOwner();
    const CZM_FolderType type = folder.GetFolderType();
    if (type == CZM_FolderType::Favorites) {
        if (entries.empty()) {
            (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryDropNothingToAdd);
            return false;
        }
        bool added = false;
        // AddFavorite stands before "|| added" so that it runs for later entries too, after one
        // has already succeeded.
        for (std::size_t i = 0; i < entries.size(); ++i)
            added = owner.AddFavorite(entries[i], i + 1 == entries.size()) || added;
        return added;
    }
    CZM_TalvoLibraryEdits* edits = owner.GetEdits();
    // Only a folder that may get subfolders accepts moved projects, and without the edits object
    // nothing can be moved.
    if (edits == nullptr || !IsFolder(&folder) || !CZM_TalvoControlMyLibraryTree::CanAddFolder(folder)) {
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryDropRefused);
        return false;
    }
    bool failed = false;
    std::vector<CZM_TalvoFileEntry*> left;  // the folders moved projects came from
    for (CZM_TalvoFileEntry* entry : entries) {
        // An entry already in the target is neither moved nor failed: dropping a project on its
        // own folder returns false without a message.
        if (entry == nullptr || entry->GetParent() == &folder)
            continue;
        // Read before the move, since afterwards the entry's parent is the target.
        CZM_TalvoFileEntry* from = entry->GetParent();
        // The move keeps the index row, the favourite and the entry itself up to date.
        if (!edits->MoveFile(*entry, folder))
            failed = true;
        else if (std::find(left.begin(), left.end(), from) == left.end())
            left.push_back(from);
    }
    // A successful move leaves its source folder in the list, so an empty list means nothing was
    // moved. Two projects from A and one from B leave A and B, each once.
    const bool moved = !left.empty();
    if (moved) {
        // The folders the projects left and the one they went to count them again.
        if (CZM_TalvoControlMyLibraryTree* tree = GetTreeControl()) {
            // The target cannot be in the list yet, because entries that were already in it were
            // skipped.
            left.push_back(&folder);
            for (CZM_TalvoFileEntry* changed : left)
                tree->RefreshItemText(nullptr, changed, false);
        }
        // The shown folder may have lost or gained projects, so it is shown again.
        owner.ShowFolder(owner.GetShownFolder());
    }
    // One message covers any number of failures and comes after the successful moves are on
    // screen. The result can still be true.
    if (failed)
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryDropNotMoved);
    return moved;
}

// ---- The list mode ----------------------------------------------------------------------------------

CZM_TalvoControlMyLibraryThumbListView::CZM_TalvoControlMyLibraryThumbListView() = default;
CZM_TalvoControlMyLibraryThumbListView::~CZM_TalvoControlMyLibraryThumbListView() = default;

// Sets up the two columns and the activation signal. It fails if the base class fails or the
// widget is not a QTreeWidget.
bool CZM_TalvoControlMyLibraryThumbListView::OnAttach()
{
    if (!CZM_ControlListView::OnAttach())
        return false;
    auto* tree = qobject_cast<QTreeWidget*>(GetWidget());
    if (tree == nullptr)
        return false;
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    const std::pair<StringId, int> columns[]
        = {{strings::ProjectListTitleColumn, 240}, {strings::ProjectListFileColumn, 240}};
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        ZM_LVCOLUMN column;
        column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
        column.title = CZM_String(columns[i].first);
        column.width = columns[i].second;
        (void)InsertColumn(static_cast<int>(i), column);
    }
    // This object is the context of the connection: destroying it disconnects the slot, and
    // attaching again replaces the old connection instead of adding a second.
    connections_ = std::make_unique<QObject>();
    QObject::connect(
        tree, &QTreeWidget::itemActivated, connections_.get(),
        [this, tree](QTreeWidgetItem* item, int) { ActivateRow(tree->indexOfTopLevelItem(item)); });
    return true;
}

// Copies the grid's entries into rows, keeping row n and entries_[n] in step. Null entries get no
// row, so numbers can differ from the grid's: with null at grid index 1, grid index 2 becomes row
// 1.
void CZM_TalvoControlMyLibraryThumbListView::Fill(const CZM_TalvoControlMyLibraryThumbView& grid)
{
    (void)DeleteAllItems();
    entries_.clear();
    for (int i = 0; i < grid.GetEntryCount(); ++i) {
        CZM_TalvoFileEntry* entry = grid.GetEntryAt(i);
        if (entry == nullptr)
            continue;
        const std::string title = entry->GetTitle().empty() ? entry->GetName() : entry->GetTitle();
        ZM_LVITEM row;
        row.mask = ZM_LVITEM::kText;
        // No position is asked for; AddRow returns the row it used, and the file name goes into
        // column 1 of that row.
        row.row = -1;
        row.text = title.c_str();
        const int at = AddRow(row);
        ZM_LVITEM file;
        file.mask = ZM_LVITEM::kText;
        file.row = at;
        file.column = 1;
        file.text = entry->GetName().c_str();
        (void)SetItem(file);
        entries_.push_back(entry);
    }
}

// Valid rows run from 0 to the number of entries less one: with three entries, 2 gives the last,
// while 3 and -1 give null.
CZM_TalvoFileEntry* CZM_TalvoControlMyLibraryThumbListView::GetEntryForRow(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < entries_.size()
        ? entries_[static_cast<std::size_t>(row)]
        : nullptr;
}

void CZM_TalvoControlMyLibraryThumbListView::ActivateRow(int row)
{
    // Nothing happens for a row without an entry or before an open handler has been set.
    if (CZM_TalvoFileEntry* entry = GetEntryForRow(row); entry != nullptr && open_)
        open_(entry);
}

CZM_TalvoMyLibraryThumbView_Projects::CZM_TalvoMyLibraryThumbView_Projects(CZM_TalvoMyLibraryViewUI& owner)
    : CZM_TalvoMyLibraryThumbView(owner, std::make_unique<CZM_TalvoControlMyLibraryThumbnails>(&owner))
{
    // A row in the list opens its entry through the view's own OpenEntry.
    list_.SetOpenHandler([this](CZM_TalvoFileEntry* entry) { (void)OpenEntry(entry); });
}

bool CZM_TalvoMyLibraryThumbView_Projects::OnInitDialog()
{
    (void)CZM_TalvoMyLibraryThumbView::OnInitDialog();
    AttachControl(kIconMode, icons_);
    AttachControl(kListMode, rows_);
    AttachControl(kList, list_);
    // The view buttons stay beside the size slider, at the bottom of the pane.
    Anchors().AddControl(icons_, false, true, false, false);
    Anchors().AddControl(rows_, false, true, false, false);
    // The icon button is set to match the mode chosen next. SetMode shows and hides the list, so
    // it runs after the controls are attached.
    icons_.SetControlValue(1);
    SetMode(Mode::Icons);
    return true;
}

bool CZM_TalvoMyLibraryThumbView_Projects::OnSize(int width, int height)
{
    (void)CZM_TalvoMyLibraryThumbView::OnSize(width, height);
    // The list has no anchors here; it copies the grid frame's place, so the base class has to lay
    // out the frame first.
    PlaceList();
    return true;
}

void CZM_TalvoMyLibraryThumbView_Projects::PlaceList()
{
    // The list takes the grid's place.
    const QWidget* frame = FindControlWidget(GetPaneView(), FourCharCode("uThm"), GetDialogNumber());
    // Does nothing while either the list widget or the grid frame is missing.
    if (QWidget* list = list_.GetWidget(); list != nullptr && frame != nullptr)
        list->setGeometry(frame->geometry());
}

bool CZM_TalvoMyLibraryThumbView_Projects::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kIconMode:
        SetMode(Mode::Icons);
        return true;
    case kListMode:
        SetMode(Mode::List);
        return true;
    case kList:
        return true;  // a row is opened when it is activated, not when it is selected
    default:
        return CZM_TalvoMyLibraryThumbView::OnCommand(command);
    }
}

// Shows either the grid with its size slider or the list. The grid keeps its folder while hidden,
// and the list is filled from it on each switch to list mode.
void CZM_TalvoMyLibraryThumbView_Projects::SetMode(Mode mode)
{
    mode_ = mode;
    const bool list = mode == Mode::List;
    if (QWidget* frame = FindControlWidget(GetPaneView(), FourCharCode("uThm"), GetDialogNumber()))
        frame->setVisible(!list);
    (void)list_.Show(list);
    (void)SizeSlider().Show(!list);
    if (list && GetThumbnailGrid() != nullptr)
        list_.Fill(*GetThumbnailGrid());
    PlaceList();
}

void CZM_TalvoMyLibraryThumbView_Projects::SetFolder(CZM_TalvoFileEntry* folder)
{
    // The base class goes first so that the grid holds the new folder when the list copies from
    // it. In icon mode the list is left as it is, since SetMode fills it when it is needed.
    CZM_TalvoMyLibraryThumbView::SetFolder(folder);
    if (mode_ == Mode::List && GetThumbnailGrid() != nullptr)
        list_.Fill(*GetThumbnailGrid());
}

// ---- The pane ----------------------------------------------------------------------------------------

CZM_TalvoMyLibraryView_Projects::CZM_TalvoMyLibraryView_Projects(CZM_TalvoMyLibraryUI* window,
                                                                 CZM_LibraryWindowHost& host,
                                                                 std::string title)
    : CZM_TalvoMyLibraryViewUI_Projects(window, host, std::move(title))
    , edits_(std::make_unique<CZM_TalvoLibraryEdits>(host.GetLibraries().Projects()))
    , tree_(std::make_unique<CZM_TalvoMyLibraryTreeView_Projects>(*this))
    , thumbs_(std::make_unique<CZM_TalvoMyLibraryThumbView_Projects>(*this))
{
    // The manager calls this for entries that are about to go, so that the pane drops its pointers
    // to them.
    Manager().SetEntriesGoingHandler([this](const CZM_TalvoFileEntry& going) { ForgetEntry(going); });
}

CZM_TalvoMyLibraryView_Projects::~CZM_TalvoMyLibraryView_Projects()
{
    // The manager belongs to the host's libraries, not to this view. The handler holds this, so it
    // is taken back before the view is gone.
    Manager().SetEntriesGoingHandler({});
}

CZM_TalvoMyLibraryManager_Projects& CZM_TalvoMyLibraryView_Projects::Manager()
{
    return GetHost().GetLibraries().Projects();
}

bool CZM_TalvoMyLibraryView_Projects::OnInitDialog()
{
    return BuildFolderPanes(
        {kTreePaneId, kThumbPaneId, kDialogNumber, kViewMenu, kThumbMenu, kFavoritesMenu});
}

// Starts the pane at the projects folder; without one, nothing changes. The folder is shown before
// OnFolderSelected runs, because the buttons are set from the shown folder.
void CZM_TalvoMyLibraryView_Projects::ShowFirstFolder()
{
    if (CZM_TalvoFileEntry* projects = Manager().GetMyProjectsFolder()) {
        SetFolderPath(projects->GetPath());
        if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
            (void)tree->SelectItem(tree->FindItem(projects));
        ShowFolder(projects);
        tree_->OnFolderSelected(projects);
    }
}

bool CZM_TalvoMyLibraryView_Projects::OnMenuCommand(std::uint32_t command)
{
    // The menu item takes the same way as the reload button of the tree pane.
    if (command == cmd::LibraryReloadItem) {
        (void)tree_->ReloadKeepSelection();
        return true;
    }
    return CZM_TalvoMyLibraryViewUI_Projects::OnMenuCommand(command);
}

bool CZM_TalvoMyLibraryView_Projects::Reload()
{
    // The panes let go of their entries before the manager reads the library again. The favourites
    // are loaded after that and the tree is built last, from the finished folders.
    Clear();
    const bool reloaded = Manager().Reload();
    (void)Manager().LoadFavorites();
    tree_->BuildTree();
    // Only the manager's reload decides the result. No folder is shown at this point; choosing one
    // is left to the caller.
    return reloaded;
}

// Empties the pane from the outside in: grid, read_, tree, and the manager's entries last, so that
// none of the first three still points at an entry when it goes.
bool CZM_TalvoMyLibraryView_Projects::Clear()
{
    CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
    // A pointer left here could match a new folder made at the same address, which would then pass
    // for one already read.
    read_.clear();
    tree_->ClearTree();
    return Manager().Clear();
}

// Tells folders that can be read afresh from those filled in another way. The search folder is
// known by its address, the other two by their type.
bool CZM_TalvoMyLibraryView_Projects::IsUserFolder(const CZM_TalvoFileEntry& folder)
{
    return IsFolder(&folder) && folder.GetFolderType() != CZM_FolderType::Favorites
        && folder.GetFolderType() != CZM_FolderType::RecentDownloads
        && &folder != Manager().GetSearchFolder();
}

bool CZM_TalvoMyLibraryView_Projects::BringUpToDate(CZM_TalvoFileEntry& folder)
{
    // The favourites, recent downloads and search results count as up to date as they are.
    if (!IsUserFolder(folder))
        return true;
    // The folder's projects are made afresh, so that one saved again meanwhile shows as it is now:
    // nothing may point at the old entries, and the favourites are found again among the new.
    const bool shown = &folder == GetShownFolder();
    // The grid is emptied through the base class, which leaves out the path and the check for a
    // vanished folder made by this class's ShowFolder.
    if (shown)
        CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
    // The loop runs over a copy of the list, so it stays valid whatever forgetting an entry does
    // to the folder.
    for (CZM_TalvoFileEntry* file : std::vector<CZM_TalvoFileEntry*>(folder.GetFiles()))
        ForgetEntry(*file);
    folder.ClearChildren(true, false);
    // Every project of the folder is listed afresh, and with any listed the favourites are read
    // again to point at the new entries; with none, none of the old is left for them to point at.
    // From now on the tree counts the entries; a folder that came meanwhile counts its names.
    read_.insert(&folder);
    // On failure the tree text is not refreshed and the folder is not shown again, so the caller
    // has to look at the result.
    if (!BringUserFolderUpToDate(folder, true))
        return false;
    if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
        tree->RefreshItemText(nullptr, &folder, false);
    if (shown)
        CZM_TalvoMyLibraryViewUI::ShowFolder(&folder);
    return true;
}

// A folder not read yet is counted by the project names on disk, without making entries: a fresh
// count stores the number, a later call that is not fresh returns the stored one. Once
// BringUpToDate has put the folder into read_, the base class does the counting.
std::size_t CZM_TalvoMyLibraryView_Projects::CountFiles(CZM_TalvoFileEntry& folder, bool fresh)
{
    if (!IsUserFolder(folder) || read_.contains(&folder))
        return CZM_TalvoMyLibraryViewUI::CountFiles(folder, fresh);
    if (fresh)
        folder.SetListedFileCount(CZM_TalvoMyLibraryManager_Projects::CountProjectNames(folder.GetPath()));
    return folder.GetListedFileCount();
}

void CZM_TalvoMyLibraryView_Projects::ShowFolder(CZM_TalvoFileEntry* folder)
{
    // Null empties the panes and keeps the last folder path.
    if (folder == nullptr) {
        CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
        return;
    }
    SetFolderPath(folder->GetPath());
    // An entry that is not a folder is treated as Plain and so takes the check for a vanished
    // item.
    const CZM_FolderType type = IsFolder(folder) ? folder->GetFolderType() : CZM_FolderType::Plain;
    // The special folders are loaded before they are shown, so the base class shows their current
    // contents. For others, true from ShowParentIfGone ends the call and the given folder is not
    // shown.
    if (type == CZM_FolderType::RecentDownloads)
        (void)Manager().LoadRecentDownloads();
    else if (type == CZM_FolderType::Favorites)
        (void)Manager().LoadFavorites();
    else if (ShowParentIfGone(*folder))
        return;
    CZM_TalvoMyLibraryViewUI::ShowFolder(folder);
}

// Adds an entry that is not listed yet; null, a missing favourites folder, a duplicate or a
// refusal by the manager gives false. Callers that add several can put off the tree update with
// refreshTree.
bool CZM_TalvoMyLibraryView_Projects::AddFavorite(CZM_TalvoFileEntry* entry, bool refreshTree)
{
    const CZM_TalvoFileEntry* favorites = Manager().GetFavoritesFolder();
    if (entry == nullptr || favorites == nullptr)
        return false;
    const auto& listed = favorites->GetFiles();
    // Duplicates are found by address, and the manager is not asked for an entry already listed.
    if (std::find(listed.begin(), listed.end(), entry) != listed.end() || !Manager().AddFavorite(entry))
        return false;
    if (refreshTree)
        RefreshFavoritesItem();
    return true;
}

bool CZM_TalvoMyLibraryView_Projects::RemoveFavorite(CZM_TalvoFileEntry* entry)
{
    const CZM_TalvoFileEntry* favorites = Manager().GetFavoritesFolder();
    if (entry == nullptr || favorites == nullptr)
        return false;
    const auto& listed = favorites->GetFiles();
    if (std::find(listed.begin(), listed.end(), entry) == listed.end())
        return false;
    // The selection drops the entry while it is still in the favourites.
    GetSelection().Forget(entry);
    const bool removed = Manager().RemoveFavorite(entry);
    RefreshFavoritesItem();
    // The grid is set directly; going through ShowFolder would load the favourites once more.
    if (GetShownFolder() == favorites)
        thumbs_->SetFolder(GetShownFolder());
    return removed;
}

void CZM_TalvoMyLibraryView_Projects::RefreshFavoritesItem()
{
    // Only the text of the favourites item is renewed, so the tree need not be rebuilt.
    if (CZM_TalvoControlMyLibraryTree* tree = tree_->GetTreeControl())
        tree->RefreshItemText(nullptr, Manager().GetFavoritesFolder(), false);
}

bool CZM_TalvoMyLibraryView_Projects::Search(const std::string& text)
{
    return ShowSearchResult(Manager(), text);
}

// Copies the file first and registers the copy afterwards; target receives the path of the copy.
// The result is true only if both steps succeed.
bool CZM_TalvoMyLibraryView_Projects::CopyFileToFolder(const fs::path& file, CZM_TalvoFileEntry& folder)
{
    fs::path target;
    if (!CopyIntoFolder(file, folder, target))
        return false;
    // The index keeps the project; the folder lists it the next time it is shown.
    if (Manager().AddFile(target, 0) == nullptr) {
        // The error code keeps remove from throwing, and the result is false whether or not the
        // copy could be deleted.
        std::error_code error;
        fs::remove(target, error);  // no project: it does not stay in the folder either
        return false;
    }
    return true;
}

// Drops the pane's pointers to an entry while it and its parents still exist: first running drags,
// then read_, then what the base class holds.
void CZM_TalvoMyLibraryView_Projects::ForgetEntry(const CZM_TalvoFileEntry& going)
{
    TheLibraryDrags().Forget(going);
    // A folder goes if it is the entry or lies anywhere below it. With A, its subfolder B and a
    // separate C in the set, forgetting A leaves only C.
    std::erase_if(read_, [&going](const CZM_TalvoFileEntry* folder) {
        for (const CZM_TalvoFileEntry* at = folder; at != nullptr; at = at->GetParent()) {
            if (at == &going)
                return true;
        }
        return false;
    });
    CZM_TalvoMyLibraryViewUI::ForgetEntry(going);
}

// Makes the pane behind its base type; the caller owns it, and window and host are passed through
// to the constructor.
std::unique_ptr<CZM_TalvoMyLibraryViewUI> MakeProjectsPane(CZM_TalvoMyLibraryUI& window,
                                                           CZM_LibraryWindowHost& host, std::string title)
{
    return std::make_unique<CZM_TalvoMyLibraryView_Projects>(&window, host, std::move(title));
}
