/*
 * Lays out a library pane, a folder tree and a thumbnail grid with a splitter between them, and
 * keeps both in step with the manager's entries and the disk. The shared base holds the shown
 * folder, the selection and the menus; the designs, fonts and projects panes supply their manager
 * and decide what opening an entry or choosing a command does. BuildFolderPanes attaches the
 * views, then sets menus and drag handling, fills the tree and shows a folder; from then on
 * ShowFolder feeds the thumbnails. The pane points at entries it does not own, so ForgetEntry has
 * to run while an entry and its parents still exist.
 */
#include "library/views/library_view.h"

#include "foundation/files/file_path.h"
#include "foundation/strings/ascii_case.h"
#include "library/entries/design_entries.h"
#include "library/entries/file_entries.h"
#include "library/entries/folder_entries.h"
#include "library/libraries.h"
#include "library/managers/library_manager.h"
#include "library/views/library_drag.h"
#include "library/views/library_thumb_view.h"
#include "library/views/library_thumbnails.h"
#include "library/views/library_tree_view.h"
#include "library/views/library_window_host.h"
#include "objects/object.h"
#include "string_ids/library_window.h"
#include "ui/base/localized_text.h"
#include "ui/controls/control.h"
#include <QDrag>
#include <QMenu>

#include "command_codes.h"
#include "ui/menus/menu.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

/// Paths of the library compare without regard to case, one trailing "/" dropped.
std::string Comparable(const fs::path& path)
{
    std::string text = path.native();
    // The size test keeps a lone "/" whole. "/Users/Me/Lib/" becomes "/users/me/lib", equal to the
    // same path typed in other case or without the slash.
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    // The lambda takes unsigned char so that the bytes of UTF-8 letters do not arrive as negative
    // values. Only ASCII letters fold; accented ones must match byte for byte.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return AsciiToLower(c); });
    return text;
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
// Links are followed, so a link to a folder counts as a folder.
bool IsDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Null when the nib does not load. BuildFolderPanes passes that null on to the setters, and
// ShowViewMenu checks for it, so the pane still opens without its menu.
std::unique_ptr<CZM_Menu> LoadMenu(const char* name)
{
    auto menu = std::make_unique<CZM_Menu>();
    if (!menu->LoadFromNib(name))
        return nullptr;
    return menu;
}

/// Starts the platform drag of library entries over the widget; the drop handlers (a folder of
/// the tree, the canvas) look the entries up by the record's token.
void StartDrag(QWidget* source, const std::vector<CZM_TalvoFileEntry*>& entries)
{
    if (source == nullptr || entries.empty())
        return;
    // The record has to exist before the mime data is made from it, because the data carries the
    // token by which a drop handler finds the entries.
    const CZM_LibraryDragRecord record
        = TheLibraryDrags().Begin(CZM_LibraryDragRecord::Kind::Thumbnails, entries);
    auto* drag = new QDrag(source);  // Qt deletes it when the drag ends
    drag->setMimeData(CZM_LibraryDrags::MakeMimeData(record));
    (void)drag->exec(Qt::CopyAction);
    // exec returns once the drag is over, so the drop handler has already looked its entries up
    // when the record ends here.
    TheLibraryDrags().End();
}

}  // namespace

CZM_TalvoMyLibraryViewUI::CZM_TalvoMyLibraryViewUI(CZM_TalvoMyLibraryUI* window, CZM_LibraryWindowHost& host,
                                                   std::string title, Kind kind)
    : window_(window)
    , host_(host)
    , title_(std::move(title))
    , kind_(kind)
    , splitter_(*this)
{ }

CZM_TalvoMyLibraryViewUI::~CZM_TalvoMyLibraryViewUI() = default;

CZM_TalvoWorkspaceUI& CZM_TalvoMyLibraryViewUI::GetWorkspace() const
{
    return host_.GetWorkspace();
}

// The top-level window around the pane's widget, so that dialogs open over the whole window;
// without a pane widget, the window reference stands in.
QWidget* CZM_TalvoMyLibraryViewUI::DialogParent() const
{
    if (GetPaneView() != nullptr)
        return GetPaneView()->window();
    return GetWindowRef();
}

void CZM_TalvoMyLibraryViewUI::SetViewMenu(std::unique_ptr<CZM_Menu> menu)
{
    viewMenu_ = std::move(menu);
}

void CZM_TalvoMyLibraryViewUI::SetContextMenus(std::unique_ptr<CZM_Menu> thumbnails,
                                               std::unique_ptr<CZM_Menu> favorites)
{
    thumbMenu_ = std::move(thumbnails);
    favoritesMenu_ = std::move(favorites);
}

// Lays the pane out from left to right: tree, splitter, thumbnails. Each step uses the edge the
// one before it has set, so the order matters.
bool CZM_TalvoMyLibraryViewUI::OnSize(int width, int height)
{
    // Growth is measured from the bounds recorded when the pane was built and never drops below 0:
    // in a pane smaller than that, anchored controls stay at their initial places.
    const int grownWidth = std::max(0, width - initialBounds_.Width());
    const int grownHeight = std::max(0, height - initialBounds_.Height());
    anchors_.Relayout(grownWidth, grownHeight);

    const int paneHeight = std::max(height - treeTop_, kMinimumPaneHeight);
    CZM_TalvoMyLibraryTreeView* tree = GetTreeView();
    CZM_TalvoMyLibraryThumbView* thumbs = GetThumbView();
    if (tree != nullptr) {
        // Zero means no width has been chosen yet; the first layout then adopts the width the tree
        // came with.
        if (treeWidth_ == 0)
            treeWidth_ = tree->GetClientWidth();
        const int room = width - kSplitterGap - (thumbs != nullptr ? thumbs->GetLaidOutWidth() : 0);
        // The tree gives way when the thumbnails need the room, but not below kLeastTreeWidth, or
        // its wanted width if that is smaller. Wanted 200 with room for 150 gives 150, provided
        // the least width is no more than 150. treeWidth_ keeps the 200, so the tree regains it
        // when the pane widens.
        const int treeWidth = std::max(std::min(treeWidth_, room), std::min(treeWidth_, kLeastTreeWidth));
        (void)tree->SetClientSize(treeWidth, paneHeight);
        (void)tree->OnSize(treeWidth, paneHeight);
        splitter_.SetLeft(treeWidth);
    }
    splitter_.SetHeight(paneHeight);
    if (thumbs != nullptr) {
        // Read back from the splitter rather than from treeWidth, so the thumbnails also find
        // their place in a pane without a tree.
        const int left = splitter_.GetLeft() + splitter_.GetWidth();
        const int thumbWidth = std::max(width - left, 0);
        thumbs->SetLeftEdge(left);
        thumbs->SetSize(thumbWidth, paneHeight);
        (void)thumbs->OnSize(thumbWidth, paneHeight);
    }
    return true;
}

// Moves the border by delta pixels, negative to the left, and lays out both sides at their present
// heights. Does nothing unless the pane has both a tree and thumbnails.
void CZM_TalvoMyLibraryViewUI::SetSplitterPosition(int delta)
{
    CZM_TalvoMyLibraryTreeView* tree = GetTreeView();
    CZM_TalvoMyLibraryThumbView* thumbs = GetThumbView();
    if (tree == nullptr || thumbs == nullptr)
        return;
    const int treeWidth = std::max(tree->GetClientWidth() + delta, 0);
    // Remembered as the wanted width; otherwise the next OnSize would put the border back where it
    // was.
    treeWidth_ = treeWidth;
    const int height = tree->GetClientHeight();
    (void)tree->SetClientSize(treeWidth, height);
    (void)tree->OnSize(treeWidth, height);
    splitter_.SetLeft(treeWidth);
    // What the tree and the gap leave over. In a pane 800 wide, a tree of 200 moved by 50 becomes
    // 250 and the thumbnails get 550 less the gap; a pane too narrow gives them 0.
    const int thumbWidth = std::max(GetClientWidth() - treeWidth - kSplitterGap, 0);
    thumbs->SetLeftEdge(treeWidth + kSplitterGap);
    thumbs->SetSize(thumbWidth, thumbs->GetClientHeight());
    (void)thumbs->OnSize(thumbWidth, thumbs->GetClientHeight());
}

void CZM_TalvoMyLibraryViewUI::SetTreeWidth(int treeWidth)
{
    CZM_TalvoMyLibraryTreeView* tree = GetTreeView();
    if (tree == nullptr)
        return;
    // The tree keeps room for its items; the thumbnails keep room for one cell.
    const int widest = std::max(GetClientWidth() - kSplitterGap - 100, 80);
    // SetSplitterPosition takes a distance, so the present width is subtracted: asking for 300
    // when the tree has 200 moves the border by 100. The lower bound of 80 on widest matters too,
    // since std::clamp is undefined when its upper limit lies below its lower one.
    SetSplitterPosition(std::clamp(treeWidth, 80, widest) - tree->GetClientWidth());
}

// The answer for a pane that takes no objects, such as projects. The object was handed over by
// value, so it is destroyed even though it is refused.
bool CZM_TalvoMyLibraryViewUI::InsertObject(std::unique_ptr<CZM_TalvoObject>)
{
    return false;
}

bool CZM_TalvoMyLibraryViewUI::OpenEntry(CZM_TalvoFileEntry*)
{
    return false;
}

bool CZM_TalvoMyLibraryViewUI::OnMenuCommand(std::uint32_t)
{
    return false;
}

void CZM_TalvoMyLibraryViewUI::PrepareViewMenu(CZM_Menu& menu)
{
    // The account, shape import, synchronisation and download items belong to other windows.
    for (const std::uint32_t command :
         {cmd::SignIn, cmd::LibraryImportShapes, cmd::LibrarySynchronise, cmd::Downloads}) {
        if (command == cmd::LibraryImportShapes && kind_ == Kind::Fonts)
            continue;
        // A command may occur more than once in the menu, so deleting goes on until none is found.
        // A menu prepared earlier has nothing left to delete, which lets ShowViewMenu call this at
        // each opening.
        while (menu.FindCommand(command) >= 0)
            (void)menu.DeleteItem(command, false);
    }
}

void CZM_TalvoMyLibraryViewUI::ShowViewMenu(CZM_Control& button)
{
    if (!viewMenu_)
        return;
    PrepareViewMenu(*viewMenu_);
    ZM_RECT bounds;
    if (!button.GetScreenRect(bounds))
        return;
    // Opens at the button's lower left corner and waits for the choice. Zero or less means nothing
    // was chosen; anything above is the command, which goes to the pane's own OnMenuCommand.
    const std::int64_t chosen = viewMenu_->TrackPopup(bounds.left, bounds.bottom);
    if (chosen > 0)
        (void)OnMenuCommand(static_cast<std::uint32_t>(chosen));
}

// Null shows no folder. The selection is emptied before the thumbnails change, because its indexes
// count positions in the folder shown until now.
void CZM_TalvoMyLibraryViewUI::ShowFolder(CZM_TalvoFileEntry* folder)
{
    shownFolder_ = folder;
    selection_.Clear();
    if (CZM_TalvoMyLibraryThumbView* thumbs = GetThumbView())
        thumbs->SetFolder(folder);
}

// Compares a folder with the disk. False means it was gone and its entry has been dropped, so the
// caller must not use the reference again. True means it stays, and when `listed` is set its
// contents have been read again as well.
bool CZM_TalvoMyLibraryViewUI::BringUserFolderUpToDate(CZM_TalvoFileEntry& folder, bool listed)
{
    CZM_TalvoMyLibraryManager* manager = GetLibraryManager();
    if (manager == nullptr)
        return true;
    CZM_TalvoMyLibraryTreeView* treePane = GetTreeView();
    CZM_TalvoControlMyLibraryTree* tree = treePane != nullptr ? treePane->GetTreeControl() : nullptr;
    // The fixed folders and a link that leads nowhere stay when their folder is gone.
    const bool own = (folder.GetFolderType() == CZM_FolderType::Plain
                      || folder.GetFolderType() == CZM_FolderType::Shortcut)
        && folder.GetParent() != nullptr && folder.GetParent()->GetKind() != CZM_EntryKind::Root;
    const auto* link = dynamic_cast<const CZM_TalvoFileEntryFolderShortcut*>(&folder);
    std::error_code error;
    // symlink_status looks at the link itself, not at what it leads to. A shortcut whose target is
    // missing therefore stays, while one whose alias file was deleted goes.
    if (own
        && !fs::exists(
            fs::symlink_status(link != nullptr ? link->GetAliasPath() : folder.GetPath(), error))) {
        CZM_TalvoFileEntry* parent = folder.GetParent();
        // Parent and shown state are taken before DropEntry, since the folder may not be touched
        // after it.
        const bool shown = &folder == GetShownFolder();
        manager->DropEntry(folder);
        if (tree != nullptr)
            tree->RefreshItemText(nullptr, parent, false);
        // The qualified name runs this class's ShowFolder directly, whatever a derived pane does
        // in its own.
        if (shown)
            CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
        return false;
    }
    // Callers that only need to know whether the folder is still there stop here, without the cost
    // of reading it.
    if (!listed)
        return true;
    bool changed = false;
    const std::vector<CZM_TalvoFileEntry*> added = manager->RefreshFolder(folder, &changed);
    if (!changed)
        return true;
    if (tree != nullptr) {
        ZM_TVITEM* item = tree->FindItem(&folder);
        // Only the new entries get items, placed under the folder's own. They are sorted in
        // afterwards, and the folder's text is refreshed last so that its count fits the new list.
        for (CZM_TalvoFileEntry* made : added)
            (void)treePane->AddItem(*made, item);
        if (!added.empty())
            (void)tree->SortItems();
        tree->RefreshItemText(item, &folder, false);
    }
    // Entries made afresh may be favourites; the favourites point at them.
    (void)manager->LoadFavorites();
    // Shown again so that the thumbnails take up the changed list; this also empties the
    // selection.
    if (&folder == GetShownFolder())
        CZM_TalvoMyLibraryViewUI::ShowFolder(&folder);
    return true;
}

std::size_t CZM_TalvoMyLibraryViewUI::CountFiles(CZM_TalvoFileEntry& folder, bool /*fresh*/)
{
    return folder.GetFiles().size();
}

// True when the folder had gone and the pane has moved to its parent; false when it is still there
// and the caller can go on with it.
bool CZM_TalvoMyLibraryViewUI::ShowParentIfGone(CZM_TalvoFileEntry& folder)
{
    // Read first, because the folder's entry may no longer exist once BringUpToDate has returned
    // false.
    CZM_TalvoFileEntry* parent = folder.GetParent();
    if (BringUpToDate(folder))
        return false;
    // Gone itself: the folder it was in is chosen, brought up to date in its turn.
    CZM_TalvoMyLibraryTreeView* treePane = GetTreeView();
    if (CZM_TalvoControlMyLibraryTree* tree = treePane != nullptr ? treePane->GetTreeControl() : nullptr)
        (void)tree->SelectItem(tree->FindItem(parent));
    // Selecting the item may already have shown the parent, so it is checked too. If it has gone
    // as well, its pointer is dead and must not reach ShowFolder.
    if (parent == GetShownFolder() && !BringUpToDate(*parent))
        return true;
    ShowFolder(parent);
    return true;
}

bool CZM_TalvoMyLibraryViewUI::UpdateEntryInfo(CZM_TalvoFileEntry* entry)
{
    CZM_TalvoMyLibraryThumbView* thumbs = GetThumbView();
    if (thumbs == nullptr)
        return false;
    thumbs->ShowEntryInfo(entry);
    return entry != nullptr;
}

// Only the pane's own widget stops accepting drops; widgets inside it keep their own setting.
bool CZM_TalvoMyLibraryViewUI::InstallDropHandlers()
{
    QWidget* view = GetPaneView();
    if (view == nullptr)
        return false;
    view->setAcceptDrops(false);
    return true;
}

// Returns the entry for the path's folder, or for the folder a file lies in, and makes the missing
// levels between it and the root, with tree items where the tree shows their parent. Null when the
// path is not below the root.
CZM_TalvoFileEntry* CZM_TalvoMyLibraryViewUI::RevealFolder(const fs::path& path, CZM_TalvoFileEntry* root)
{
    if (root == nullptr)
        return nullptr;
    const fs::path folder = IsDirectory(path) ? path : path.parent_path();
    const std::string rootPath = Comparable(root->GetPath());
    if (Comparable(folder) == rootPath)
        return root;

    // For root "/lib" and folder "/lib/a/b" the climb collects "/lib/a/b" and then "/lib/a". The
    // loop below reads it backwards, so each parent exists before its child is added.
    std::vector<fs::path> chain;  // from the folder up to, not including, the root
    for (fs::path at = folder;;) {
        if (Comparable(at) == rootPath)
            break;
        // Ends the climb for a path outside the root. Without the length test it would never end,
        // as the parent of "/" is "/" again.
        if (at.native().size() < 5 || !IsDirectory(at.parent_path()))
            return nullptr;
        chain.push_back(at);
        at = at.parent_path();
    }
    CZM_TalvoMyLibraryTreeView* treePane = GetTreeView();
    CZM_TalvoControlMyLibraryTree* tree = treePane != nullptr ? treePane->GetTreeControl() : nullptr;
    ZM_TVITEM* parentItem = tree != nullptr ? tree->FindItem(root) : nullptr;
    CZM_TalvoFileEntry* parent = root;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        // A level the tree holds already is walked through, towards the folder asked for.
        const auto known = std::find_if(
            parent->GetFolders().begin(), parent->GetFolders().end(),
            [&at](const CZM_TalvoFileEntry* sub) { return Comparable(sub->GetPath()) == Comparable(*at); });
        if (known != parent->GetFolders().end()) {
            parent = *known;
            parentItem = tree != nullptr ? tree->FindItem(parent) : nullptr;
            continue;
        }
        auto made = std::make_unique<CZM_TalvoFileEntryFolder>();
        // Levels added before a failure stay in place; only the one that failed is discarded.
        if (!made->SetPath(*at))
            return nullptr;
        CZM_TalvoFileEntry* added = parent->AddChild(std::move(made));
        // Without a parent item no item is made, since a null parent would put the folder at the
        // top of the tree.
        if (treePane != nullptr && tree != nullptr && parentItem != nullptr)
            parentItem = treePane->AddItem(*added, parentItem);
        parent = added;
    }
    return parent;
}

bool CZM_TalvoMyLibraryViewUI::OpenLibraryFile(const fs::path& path, std::uint32_t /*flags*/)
{
    CZM_TalvoMyLibraryManager* manager = GetLibraryManager();
    std::error_code error;
    if (manager == nullptr || !fs::is_regular_file(path, error))
        return false;
    // The file's folder joins the tree when it was made after the tree was read.
    CZM_TalvoFileEntry* folder = nullptr;
    for (CZM_TalvoFileEntry* top : manager->GetRoot().GetFolders()) {
        const CZM_FolderType type = top->GetFolderType();
        // Favourites, recent downloads, bundles and folders without a path are passed over, so a
        // file is filed only under a top folder that has a place of its own on disk.
        if (top->GetPath().empty() || top->IsBundle() || type == CZM_FolderType::Favorites
            || type == CZM_FolderType::RecentDownloads)
            continue;
        // The first top folder that contains the path wins; RevealFolder answers null for the
        // others and the search goes on.
        if ((folder = RevealFolder(path.parent_path(), top)) != nullptr)
            break;
    }
    if (folder == nullptr)
        return false;
    // Comes after RevealFolder, so the file's folder already has an entry when the manager indexes
    // the file.
    CZM_TalvoFileEntry* entry = manager->IndexFile(path);
    if (entry == nullptr)
        return false;
    CZM_TalvoMyLibraryTreeView* treePane = GetTreeView();
    if (CZM_TalvoControlMyLibraryTree* tree = treePane != nullptr ? treePane->GetTreeControl() : nullptr)
        tree->RefreshItemText(nullptr, entry->GetParent(), false);
    CZM_TalvoMyLibraryThumbView* thumbs = GetThumbView();
    // The null test keeps an entry without a parent from matching a pane that shows nothing.
    // SetFolder is called directly, which leaves selection_ as it is.
    if (thumbs != nullptr && shownFolder_ != nullptr && shownFolder_ == entry->GetParent())
        thumbs->SetFolder(shownFolder_);
    return true;
}

// Removes what the pane holds of an entry about to go, and of everything below it. It climbs
// GetParent links to find out what lies below, so it must run before the entry is deleted or
// detached.
void CZM_TalvoMyLibraryViewUI::ForgetEntry(const CZM_TalvoFileEntry& going)
{
    // With folder B inside A shown and A going, the climb from B reaches A and the shown folder is
    // cleared, though B itself was not named.
    for (const CZM_TalvoFileEntry* at = shownFolder_; at != nullptr; at = at->GetParent()) {
        if (at == &going) {
            shownFolder_ = nullptr;
            break;
        }
    }
    selection_.Forget(&going);
    // Walks a copy of the map, because Deselect changes the selection during the loop.
    for (const auto& [index, entry] : std::map<int, CZM_TalvoFileEntry*>(selection_.GetItems())) {
        for (const CZM_TalvoFileEntry* at = entry; at != nullptr; at = at->GetParent()) {
            if (at == &going) {
                selection_.Deselect(index);
                break;
            }
        }
    }
    if (CZM_TalvoMyLibraryThumbView* thumbs = GetThumbView()) {
        if (CZM_TalvoControlMyLibraryThumbnails* grid = thumbs->GetThumbnailGrid())
            grid->ForgetEntry(going);
    }
    if (CZM_TalvoMyLibraryTreeView* tree = GetTreeView())
        (void)tree->RemoveItem(going);
}

// ---- Designs --------------------------------------------------------------------------------------

CZM_TalvoMyLibraryViewUI_MyLibrary::CZM_TalvoMyLibraryViewUI_MyLibrary(CZM_TalvoMyLibraryUI* window,
                                                                       CZM_LibraryWindowHost& host,
                                                                       std::string title)
    : CZM_TalvoMyLibraryViewUI(window, host, std::move(title), Kind::Designs)
{ }

bool CZM_TalvoMyLibraryViewUI_MyLibrary::InsertObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (!object)
        return false;
    // Tools still at work on the canvas are finished before the new object is placed.
    GetHost().FinishCanvasTools();
    return GetWorkspace().PlaceObject(std::move(object), CZM_PlaceFlags::AtNewObjectPosition, 0.0, 0.0);
}

// Designs and drawings are placed on the page, projects are opened through the host, and other
// kinds are refused with false.
bool CZM_TalvoMyLibraryViewUI_MyLibrary::OpenEntry(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr)
        return false;
    switch (entry->GetKind()) {
    case CZM_EntryKind::Design:
    case CZM_EntryKind::Svg: {
        // The entry keeps what it loaded for its thumbnail and further placements; the page gets
        // a copy. A drawing not loaded yet is loaded now rather than placing nothing.
        if (!entry->LoadContent() || entry->GetContent() == nullptr)
            return false;
        std::unique_ptr<CZM_TalvoObject> copy
            = entry->GetContent()->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
        if (!copy)
            return false;
        // The copy was cloned with its geometry, which is refreshed before the object reaches the
        // page.
        copy->RefreshGeometry(CZM_TransformFlags::None);
        return InsertObject(std::move(copy));
    }
    case CZM_EntryKind::Project:
        return GetHost().OpenProject(entry->GetPath(), true);
    default:
        return false;
    }
}

CZM_TalvoMyLibraryManager* CZM_TalvoMyLibraryViewUI_MyLibrary::GetLibraryManager()
{
    return &GetHost().GetLibraries().Designs();
}

// True says the command was recognised here, not that it succeeded: the result of Reload is
// dropped.
bool CZM_TalvoMyLibraryViewUI_MyLibrary::OnMenuCommand(std::uint32_t command)
{
    switch (command) {
    case cmd::LibraryReloadItem:
        (void)Reload();
        return true;
    case cmd::LibraryImportShapes:
        ImportShapes();
        return true;
    default:
        return false;
    }
}

bool CZM_TalvoMyLibraryViewUI_MyLibrary::ReleaseTransientFolders()
{
    // The shown folder may be one of those released next, so the pane lets go of it first.
    ShowFolder(nullptr);
    GetHost().GetLibraries().Designs().ReleaseRecentDownloads();
    return true;
}

bool CZM_TalvoMyLibraryViewUI_MyLibrary::CollectDesignIds(std::vector<std::int32_t>& out)
{
    return GetHost().GetLibraries().Designs().CollectDesignIds(out);
}

// ---- Fonts ----------------------------------------------------------------------------------------

CZM_TalvoMyLibraryViewUI_Fonts::CZM_TalvoMyLibraryViewUI_Fonts(CZM_TalvoMyLibraryUI* window,
                                                               CZM_LibraryWindowHost& host, std::string title)
    : CZM_TalvoMyLibraryViewUI(window, host, std::move(title), Kind::Fonts)
{ }

bool CZM_TalvoMyLibraryViewUI_Fonts::InsertObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (!object)
        return false;
    GetHost().FinishCanvasTools();
    return GetWorkspace().PlaceObject(std::move(object), CZM_PlaceFlags::AtNewObjectPosition, 0.0, 0.0);
}

CZM_TalvoMyLibraryManager* CZM_TalvoMyLibraryViewUI_Fonts::GetLibraryManager()
{
    return &GetHost().GetLibraries().Fonts();
}

bool CZM_TalvoMyLibraryViewUI_Fonts::OnMenuCommand(std::uint32_t command)
{
    switch (command) {
    case cmd::LibraryReloadItem:
        return true;
    case cmd::LibraryAddFonts:
        GetHost().AddFontFiles();
        return true;
    default:
        return false;
    }
}

bool CZM_TalvoMyLibraryViewUI_Fonts::CollectFontIds(std::vector<std::int32_t>& out)
{
    return GetHost().GetLibraries().Fonts().CollectFontIds(out);
}

bool CZM_TalvoMyLibraryViewUI_Fonts::SelectFont(const CZM_TalvoFont* font, int)
{
    return font != nullptr;
}

// ---- Projects -------------------------------------------------------------------------------------

CZM_TalvoMyLibraryViewUI_Projects::CZM_TalvoMyLibraryViewUI_Projects(CZM_TalvoMyLibraryUI* window,
                                                                     CZM_LibraryWindowHost& host,
                                                                     std::string title)
    : CZM_TalvoMyLibraryViewUI(window, host, std::move(title), Kind::Projects)
{ }

// Unlike the designs pane, this one opens nothing but projects, and passes false where that pane
// passes true.
bool CZM_TalvoMyLibraryViewUI_Projects::OpenEntry(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr || entry->GetKind() != CZM_EntryKind::Project)
        return false;
    return GetHost().OpenProject(entry->GetPath(), false);
}

CZM_TalvoMyLibraryManager* CZM_TalvoMyLibraryViewUI_Projects::GetLibraryManager()
{
    return &GetHost().GetLibraries().Projects();
}

bool CZM_TalvoMyLibraryViewUI_Projects::OnMenuCommand(std::uint32_t command)
{
    return command == cmd::LibraryReloadItem;
}

// Run once the pane has its widget; false when a view is lacking or cannot be attached, and then
// no menus are set and the tree stays unfilled.
bool CZM_TalvoMyLibraryViewUI::BuildFolderPanes(const PaneLayout& layout)
{
    QWidget* pane = GetPaneView();
    CZM_TalvoMyLibraryTreeView* tree = GetTreeView();
    CZM_TalvoMyLibraryThumbView* thumbs = GetThumbView();
    if (pane == nullptr || tree == nullptr || thumbs == nullptr)
        return false;
    ZM_RECT bounds;
    (void)GetClientRect(bounds);
    // The size OnSize later measures growth from, so it is recorded before anything is laid out.
    SetInitialBounds(bounds);
    if (!tree->AttachToUserPane(layout.treePaneId, pane, layout.dialogNumber)
        || !thumbs->AttachToUserPane(layout.thumbPaneId, pane, layout.dialogNumber)) {
        return false;
    }
    (void)Splitter().Create(tree->GetClientWidth(), 0, bounds.Height());
    // Needs the widgets of both views, which are there only after the two attach calls.
    Splitter().SetPanes(tree->GetPaneView(), thumbs->GetPaneView());
    SetViewMenu(LoadMenu(layout.viewMenu));
    SetContextMenus(LoadMenu(layout.thumbMenu), LoadMenu(layout.favoritesMenu));
    (void)InstallDropHandlers();
    if (CZM_TalvoControlMyLibraryThumbnails* grid = thumbs->GetThumbnailGrid()) {
        // The grid keeps this function itself, so the captured pointer lasts as long as the
        // function does.
        grid->SetDragStarter([grid](const std::vector<CZM_TalvoFileEntry*>& entries) {
            StartDrag(grid->GetWidget(), entries);
        });
    }
    tree->BuildTree();
    ShowFirstFolder();
    return true;
}

// False for an empty text or when the manager returns no result folder. In the second case an
// earlier result that was showing has already been cleared.
bool CZM_TalvoMyLibraryViewUI::ShowSearchResult(CZM_TalvoMyLibraryManager& manager, const std::string& text)
{
    if (text.empty())
        return false;
    // The previous result goes when the new one is made; nothing may point into it by then.
    if (GetShownFolder() == manager.GetSearchFolder())
        CZM_TalvoMyLibraryViewUI::ShowFolder(nullptr);
    CZM_TalvoFileEntry* found = manager.Search(text);
    if (found == nullptr)
        return false;
    CZM_TalvoMyLibraryTreeView* treeView = GetTreeView();
    if (CZM_TalvoControlMyLibraryTree* tree = treeView != nullptr ? treeView->GetTreeControl() : nullptr) {
        // No tree item stands for the result, so the tree's selection is cleared. Handlers are
        // held off meanwhile, or the change could make the pane show another folder.
        tree->SuppressSelection(true);
        (void)tree->SelectItem(nullptr);
        tree->SuppressSelection(false);
    }
    CZM_TalvoMyLibraryViewUI::ShowFolder(found);
    return true;
}

bool CZM_TalvoMyLibraryViewUI::CopyEntryToFolder(const CZM_TalvoFileEntry& entry, CZM_TalvoFileEntry& folder)
{
    return CopyFileToFolder(entry.GetPath(), folder);
}

// Copies the file under its own name, "cat.svg" into "/lib" as "/lib/cat.svg", and hands that path
// back in `target`. A name already taken is refused, never overwritten; `target` is set by then,
// but stays untouched when the file or the folder's path is unusable.
bool CZM_TalvoMyLibraryViewUI::CopyIntoFolder(const fs::path& file, const CZM_TalvoFileEntry& folder,
                                              fs::path& target)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error) || folder.GetPath().empty())
        return false;
    target = folder.GetPath() / file.filename();
    if (fs::exists(target, error))
        return false;
    return CZM_FilePath(file.string())
        .CopyTo(CZM_FilePath(folder.GetPath().string()), file.filename().string(), false);
}
