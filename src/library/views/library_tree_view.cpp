/*
 * Shows the library's folders as a tree beside the grid and turns what the user does there
 * (choosing, dragging, the context menu) into edits of the library. The control holds rows whose
 * parameter is the address of a folder entry, and it passes events on to the pane, which asks the
 * owner view for the manager, the edits and the shown folder. Edits follow one course: check that
 * the folder allows it, change the library, then bring rows, counts and grid into line. Because
 * rows carry bare addresses, the tree has to be rebuilt or trimmed whenever entries are replaced
 * or removed.
 */
#include "library/views/library_tree_view.h"

#include "command_codes.h"
#include "foundation/files/file_path.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/strings/readable_name.h"
#include "library/entries/file_entry.h"
#include "library/managers/library_edits.h"
#include "library/managers/library_manager.h"
#include "library/views/add_folder_dialog.h"
#include "library/views/library_drag.h"
#include "library/views/library_view.h"
#include "library/views/library_window_host.h"
#include "string_ids/library.h"
#include "string_ids/library_fonts.h"
#include "string_ids/library_window.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "ui/menus/menu.h"
#include "ui/resources/icon.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr StringId kAlertTitle {10000};
constexpr char kTreeMenu[] = "IDR_CMENU_SVG_TREE";

// Works on its own copy, one byte at a time. The lambda takes an unsigned char so that bytes above
// 127, as in UTF-8 names, do not arrive as negative values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return AsciiToLower(c); });
    return text;
}

}  // namespace

// ---- The tree control ----------------------------------------------------------------------------

/// Takes library items dragged from a grid onto the tree's folders.
class LibraryTreeDropFilter final : public QObject {
public:
    LibraryTreeDropFilter(CZM_TalvoControlMyLibraryTree& tree, QTreeWidget& widget)
        : tree_(tree)
        , widget_(widget)
    { }

    // Returning false leaves the event to the tree, which is how folder drags keep their own
    // handling. Returning true ends it here, whether the drop was accepted or refused.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        // Qt derives the drag-enter and drag-move events from QDropEvent, so this one cast holds
        // for the three types let through above.
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<CZM_LibraryDragRecord> record
            = drop->mimeData() != nullptr ? CZM_LibraryDrags::ReadMimeData(*drop->mimeData()) : std::nullopt;
        if (!record || record->kind != CZM_LibraryDragRecord::Kind::Thumbnails)
            return false;
        CZM_TalvoFileEntry* folder = FolderAt(drop->position().toPoint());
        // With no folder under the pointer the drag is refused, and true is still returned so that
        // the tree does not take thumbnails for rows of its own.
        if (folder == nullptr) {
            drop->ignore();
            return true;
        }
        // The action is set before accept() on enter and move as well, since Qt takes the cursor
        // and the permission to drop from those earlier events. The entries are looked up only at
        // the drop itself.
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (type == QEvent::Drop) {
            const bool copy = (drop->modifiers() & Qt::AltModifier) != 0;
            (void)tree_.DropOnFolder(copy, *folder, TheLibraryDrags().Find(*record));
        }
        return true;
    }

private:
    // Goes from the point to the Qt row, from the row's stored id to the control's item, and from
    // there to the entry. An id with no item ends as null too, because GetEntry accepts null.
    CZM_TalvoFileEntry* FolderAt(QPoint at) const
    {
        // CZM_ControlTree keeps each row's item id under this role.
        constexpr int kItemIdRole = Qt::UserRole + 2;
        QTreeWidgetItem* row = widget_.itemAt(at);
        return row != nullptr ? tree_.GetEntry(tree_.FindItem(row->data(0, kItemIdRole).toInt())) : nullptr;
    }

    // Both references must outlive the filter. The control owns the filter and takes it off the
    // viewport in its destructor.
    CZM_TalvoControlMyLibraryTree& tree_;
    QTreeWidget& widget_;
};

CZM_TalvoControlMyLibraryTree::CZM_TalvoControlMyLibraryTree(CZM_TalvoMyLibraryTreeView& owner)
    : owner_(owner)
{ }

// The filter refers back to this control, so it is taken off the viewport before the members are
// destroyed. Without a widget, or if the tree was never attached, there is nothing to remove.
CZM_TalvoControlMyLibraryTree::~CZM_TalvoControlMyLibraryTree()
{
    if (auto* tree = qobject_cast<QTreeWidget*>(GetWidget()); tree != nullptr && dropFilter_)
        tree->viewport()->removeEventFilter(dropFilter_.get());
}

bool CZM_TalvoControlMyLibraryTree::DropOnFolder(bool copy, CZM_TalvoFileEntry& folder,
                                                 const std::vector<CZM_TalvoFileEntry*>& entries)
{
    return owner_.OnDropOnFolder(copy, folder, entries);
}

bool CZM_TalvoControlMyLibraryTree::OnTreeAttached()
{
    // A scroll area in Qt receives drag and drop events on its viewport, so both the accept flag
    // and the filter go there and not on the tree widget.
    if (auto* tree = qobject_cast<QTreeWidget*>(GetWidget())) {
        dropFilter_ = std::make_unique<LibraryTreeDropFilter>(*this, *tree);
        tree->viewport()->setAcceptDrops(true);
        tree->viewport()->installEventFilter(dropFilter_.get());
    }
    // Folders are dragged onto other folders to move them.
    EnableDragging(true);
    // The order of these two images matters: InsertEntry refers to them by number, 0 for the
    // closed folder and 1 for the open one shown on the selected row.
    const QStyle* style = QApplication::style();
    (void)AddImage(style->standardIcon(QStyle::SP_DirClosedIcon));
    (void)AddImage(style->standardIcon(QStyle::SP_DirOpenIcon));
    return true;
}

std::string CZM_TalvoControlMyLibraryTree::ItemText(const CZM_TalvoFileEntry& entry)
{
    return ItemText(entry, entry.GetFiles().size());
}

// The title wins over the name, and a count of zero is left out: a folder reading "Gifts" gives
// "Gifts (12)" with 12 files and plain "Gifts" with none.
std::string CZM_TalvoControlMyLibraryTree::ItemText(const CZM_TalvoFileEntry& entry, std::size_t count)
{
    std::string title = ReadableName(entry.GetTitle().empty() ? entry.GetName() : entry.GetTitle());
    if (count == 0)
        return title;
    return title + " (" + std::to_string(count) + ")";
}

// A null parent makes a top-level row. Only this one row is added; the pane's AddItem sees to the
// subfolders.
ZM_TVITEM* CZM_TalvoControlMyLibraryTree::InsertEntry(CZM_TalvoFileEntry& entry, ZM_TVITEM* parent)
{
    // The item below points into this string, so it must stay alive until InsertItem returns.
    const std::string text = ItemText(entry, owner_.GetOwner().CountFiles(entry, false));
    ZM_TVITEM item;
    item.mask = ZM_TVITEM::kText | ZM_TVITEM::kParam | ZM_TVITEM::kImage | ZM_TVITEM::kSelectedImage;
    item.text = text.c_str();
    item.image = 0;
    item.selectedImage = 1;
    // The row keeps the address and does not own the entry. GetEntry casts it back, so an entry
    // must not be destroyed while its row can still be asked for it.
    item.param = reinterpret_cast<std::intptr_t>(&entry);
    ZM_TVINSERT insert;
    insert.parent = parent;
    insert.item = &item;
    return InsertItem(insert);
}

CZM_TalvoFileEntry* CZM_TalvoControlMyLibraryTree::GetEntry(ZM_TVITEM* item) const
{
    return item != nullptr ? reinterpret_cast<CZM_TalvoFileEntry*>(item->param) : nullptr;
}

CZM_TalvoFileEntry* CZM_TalvoControlMyLibraryTree::GetSelectedEntry() const
{
    return GetEntry(GetSelectedItem());
}

// Matches by address, not by path or name, so an entry object made anew for the same folder is not
// found until the tree is rebuilt. Null gives null.
ZM_TVITEM* CZM_TalvoControlMyLibraryTree::FindItem(const CZM_TalvoFileEntry* entry) const
{
    if (entry == nullptr)
        return nullptr;
    // Items are few (folders, not files); a walk is as quick as keeping an index in step.
    std::vector<ZM_TVITEM*> pending;
    for (ZM_TVITEM* at = GetChild(nullptr); at != nullptr; at = GetNextSibling(at))
        pending.push_back(at);
    // The vector serves as a stack: a row is taken from the end and its children are pushed in its
    // place, so deep trees need no recursion.
    while (!pending.empty()) {
        ZM_TVITEM* item = pending.back();
        pending.pop_back();
        if (GetEntry(item) == entry)
            return item;
        for (ZM_TVITEM* child = GetChild(item); child != nullptr; child = GetNextSibling(child))
            pending.push_back(child);
    }
    return nullptr;
}

// Either the item or the entry may be null, and the one is then found from the other. If neither
// leads to a row, nothing happens. The recursive form hands on just the child items and lets each
// call read its own entry.
void CZM_TalvoControlMyLibraryTree::RefreshItemText(ZM_TVITEM* item, CZM_TalvoFileEntry* entry,
                                                    bool recursive)
{
    if (item == nullptr)
        item = FindItem(entry);
    if (entry == nullptr)
        entry = GetEntry(item);
    if (item == nullptr || entry == nullptr)
        return;
    owner_.SetItemText(item, ItemText(*entry, owner_.GetOwner().CountFiles(*entry, true)));
    if (!recursive)
        return;
    for (ZM_TVITEM* child = GetChild(item); child != nullptr; child = GetNextSibling(child))
        RefreshItemText(child, nullptr, true);
}

// A null item passes on as a null entry, so the pane also hears when no folder is chosen.
void CZM_TalvoControlMyLibraryTree::OnItemSelected(ZM_TVITEM* item)
{
    owner_.OnFolderSelected(GetEntry(item));
}

// Takes the addresses kept in the rows and compares without regard to ASCII case, so "alpha" comes
// before "Beta", where a plain byte comparison would put the capital B first. Null on either side
// counts as equal. AddItem sorts by this same function.
int CZM_TalvoControlMyLibraryTree::CompareItems(std::intptr_t a, std::intptr_t b)
{
    const auto* first = reinterpret_cast<const CZM_TalvoFileEntry*>(a);
    const auto* second = reinterpret_cast<const CZM_TalvoFileEntry*>(b);
    if (first == nullptr || second == nullptr)
        return 0;
    const std::string x = Lower(first->GetTitle().empty() ? first->GetName() : first->GetTitle());
    const std::string y = Lower(second->GetTitle().empty() ? second->GetName() : second->GetTitle());
    return x < y ? -1 : (y < x ? 1 : 0);
}

// The moving is done in here, one folder after another, and the answer tells whether at least one
// of them moved. It is therefore not a question that can be asked twice without effect.
bool CZM_TalvoControlMyLibraryTree::CanAcceptDrag(const std::vector<std::int32_t>& ids, std::int32_t target)
{
    // Target id 0 stands for no folder at all. An id that is no longer in the tree ends up as null
    // as well and is treated the same way.
    CZM_TalvoFileEntry* into = target != 0 ? GetEntry(FindItem(target)) : nullptr;
    bool moved = false;
    for (const std::int32_t id : ids) {
        CZM_TalvoFileEntry* folder = GetEntry(FindItem(id));
        // A folder dropped on itself is passed over silently, before the check for a missing
        // target, so it causes no message.
        if (folder == nullptr || folder == into)
            continue;
        if (into == nullptr) {
            (void)MessageBoxById(owner_.DialogParent(), kAlertTitle, strings::LibraryFolderNotMoved);
            return false;
        }
        // The call stands before the "||" on purpose: written the other way round, the first
        // success would keep the remaining folders from being moved.
        moved = owner_.OnDropFolderOnFolder(*folder, *into) || moved;
    }
    return moved;
}

// Decides whether a folder takes new contents. AddFiles and OnDropOnFolder use it for files too,
// so a change here reaches further than the "add folder" command. Folder types not named in the
// switch are refused.
bool CZM_TalvoControlMyLibraryTree::CanAddFolder(const CZM_TalvoFileEntry& folder)
{
    if (folder.IsReadOnly() || folder.IsBundle())
        return false;
    switch (folder.GetFolderType()) {
    case CZM_FolderType::Plain:
    case CZM_FolderType::UserLibrary:
    case CZM_FolderType::Shortcut:
        return true;
    default:
        return false;
    }
}

// Differs from CanAddFolder in that a UserLibrary folder fails here: it takes new contents but
// cannot itself be renamed or deleted. Built-in folders are refused whatever their type.
bool CZM_TalvoControlMyLibraryTree::CanRenameOrDelete(const CZM_TalvoFileEntry& folder)
{
    if (folder.IsReadOnly() || folder.IsBuiltIn())
        return false;
    return folder.GetFolderType() == CZM_FolderType::Plain
        || folder.GetFolderType() == CZM_FolderType::Shortcut;
}

// The menu does not open off a row, nor when the library has no edits object. The pane's methods
// repeat the permission checks, so they hold for callers that do not come through this menu.
void CZM_TalvoControlMyLibraryTree::OnContextMenu(ZM_TVITEM* item, int x, int y, int)
{
    CZM_TalvoFileEntry* entry = GetEntry(item);
    if (entry == nullptr || owner_.GetOwner().GetEdits() == nullptr)
        return;
    CZM_Menu menu;
    if (!menu.LoadFromNib(kTreeMenu))
        return;
    const bool add = CanAddFolder(*entry);
    const bool change = CanRenameOrDelete(*entry);
    (void)menu.EnableItem(cmd::LibraryAddFolder, false, add);
    (void)menu.EnableItem(cmd::LibraryAddFiles, false, add);
    (void)menu.EnableItem(cmd::LibraryRenameFolder, false, change);
    (void)menu.EnableItem(cmd::LibraryDeleteFolder, false, change);
    switch (menu.TrackPopup(x, y)) {
    case cmd::LibraryAddFolder:
        (void)owner_.AddFolder(*entry);
        break;
    case cmd::LibraryRenameFolder:
        (void)owner_.RenameFolder(*entry);
        break;
    case cmd::LibraryDeleteFolder:
        // DeleteFolder itself asks nothing, so the question has to come first, here.
        if (owner_.ConfirmDelete(*entry))
            (void)owner_.DeleteFolder(*entry);
        break;
    case cmd::LibraryAddFiles:
        (void)owner_.AddFiles(*entry);
        break;
    default:
        break;
    }
}

// ---- The tree pane --------------------------------------------------------------------------------

CZM_TalvoMyLibraryTreeView::CZM_TalvoMyLibraryTreeView(CZM_TalvoMyLibraryViewUI& owner)
    : owner_(owner)
{ }

CZM_TalvoMyLibraryTreeView::~CZM_TalvoMyLibraryTreeView() = default;

// Keeps the laid-out size as the reference for OnSize, which works with differences from it. It
// has to run before the first resize is handled.
bool CZM_TalvoMyLibraryTreeView::OnInitDialog()
{
    (void)GetClientRect(initialFrame_);
    (void)anchors_.SetSize(initialFrame_.Width(), initialFrame_.Height());
    return true;
}

// Passes on the change from the laid-out size. With a layout of 300 by 400, a pane of 250 by 380
// gives -50 across and 0 down: the width may shrink below the layout, the height may not.
bool CZM_TalvoMyLibraryTreeView::OnSize(int width, int height)
{
    // The pane narrows below its laid-out width when a narrow window takes the tree's room.
    anchors_.Relayout(width - initialFrame_.Width(), std::max(0, height - initialFrame_.Height()));
    return true;
}

// Lays the controls out directly after changing the size, so it does not depend on a resize event
// arriving. SetWidth does the same for the other direction.
bool CZM_TalvoMyLibraryTreeView::SetHeight(int height)
{
    (void)SetClientHeight(height);
    return OnSize(GetClientWidth(), height);
}

bool CZM_TalvoMyLibraryTreeView::SetWidth(int width)
{
    (void)SetClientWidth(width);
    return OnSize(width, GetClientHeight());
}

// Gives the top-level window, so that message boxes and dialogs belong to the whole window and not
// to the pane. Without a pane view they get no parent.
QWidget* CZM_TalvoMyLibraryTreeView::DialogParent() const
{
    return GetPaneView() != nullptr ? GetPaneView()->window() : nullptr;
}

void CZM_TalvoMyLibraryTreeView::OnFolderSelected(CZM_TalvoFileEntry* entry)
{
    owner_.ShowFolder(entry);
}

// Old rows go first, so with no manager the tree is left empty. Top-level folders keep the order
// of the manager's root; sorting by name starts one level down, in AddItem.
void CZM_TalvoMyLibraryTreeView::BuildTree()
{
    ClearTree();
    CZM_TalvoMyLibraryManager* manager = owner_.GetLibraryManager();
    if (manager == nullptr)
        return;
    for (CZM_TalvoFileEntry* folder : manager->GetRoot().GetFolders())
        (void)AddItem(*folder, nullptr);
    // Today's downloads refer to entries of the tree; their folder is listed once there are any.
    if (CZM_TalvoFileEntry* recent = manager->GetRecentDownloadsFolder())
        (void)AddItem(*recent, nullptr);
}

// Adds the entry and, by calling itself, all folders below it. If a row cannot be made, its
// subfolders are left out with it and null is returned.
ZM_TVITEM* CZM_TalvoMyLibraryTreeView::AddItem(CZM_TalvoFileEntry& entry, ZM_TVITEM* parent)
{
    CZM_TalvoControlMyLibraryTree* tree = GetTreeControl();
    if (tree == nullptr)
        return nullptr;
    ZM_TVITEM* item = tree->InsertEntry(entry, parent);
    if (item == nullptr)
        return nullptr;
    // This is a copy, so sorting it leaves the entry's own folder order alone.
    std::vector<CZM_TalvoFileEntry*> folders = entry.GetFolders();
    std::sort(folders.begin(), folders.end(), [tree](CZM_TalvoFileEntry* a, CZM_TalvoFileEntry* b) {
        return tree->CompareItems(reinterpret_cast<std::intptr_t>(a), reinterpret_cast<std::intptr_t>(b)) < 0;
    });
    for (CZM_TalvoFileEntry* folder : folders)
        (void)AddItem(*folder, item);
    return item;
}

bool CZM_TalvoMyLibraryTreeView::RemoveItem(const CZM_TalvoFileEntry& entry)
{
    CZM_TalvoControlMyLibraryTree* tree = GetTreeControl();
    ZM_TVITEM* item = tree != nullptr ? tree->FindItem(&entry) : nullptr;
    return item != nullptr && tree->DeleteItem(item);
}

void CZM_TalvoMyLibraryTreeView::ClearTree()
{
    if (CZM_TalvoControlMyLibraryTree* tree = GetTreeControl())
        (void)tree->DeleteAllItems();
}

// The mask names the text alone, since the row's entry address and images are not filled in here.
void CZM_TalvoMyLibraryTreeView::SetItemText(ZM_TVITEM* item, const std::string& text)
{
    CZM_TalvoControlMyLibraryTree* tree = GetTreeControl();
    if (tree == nullptr || item == nullptr)
        return;
    ZM_TVITEM change;
    change.handle = item;
    change.mask = ZM_TVITEM::kText;
    change.text = text.c_str();
    (void)tree->SetItem(change);
}

// Remembers the chosen folder by path, because the entry and its row may both be different objects
// after the reload. If the path is no longer found, no folder is chosen again.
bool CZM_TalvoMyLibraryTreeView::ReloadKeepSelection()
{
    CZM_TalvoControlMyLibraryTree* tree = GetTreeControl();
    // Must be read before BuildTree, which deletes the rows the selection lives in.
    const fs::path selected = tree != nullptr && tree->GetSelectedEntry() != nullptr
        ? tree->GetSelectedEntry()->GetPath()
        : fs::path();
    BuildTree();
    CZM_TalvoMyLibraryManager* manager = owner_.GetLibraryManager();
    if (tree == nullptr || manager == nullptr || selected.empty())
        return true;
    if (CZM_TalvoFileEntry* again = manager->GetRoot().FindSubfolderByPath(selected)) {
        (void)tree->SelectItem(tree->FindItem(again));
        owner_.ShowFolder(again);
    }
    return true;
}

bool CZM_TalvoMyLibraryTreeView::ConfirmDelete(const CZM_TalvoFileEntry& folder)
{
    // Starts as No and changes only if the callback writes to it, so a box that closes without an
    // answer deletes nothing. The callback holds the address of this local, so the box must be
    // finished before the function returns.
    std::int32_t answer = DialogResult::No;
    auto box = std::make_unique<CZM_MessageBox>(
        DialogParent(), MessageBoxFlag::YesNo | MessageBoxFlag::CautionIcon | MessageBoxFlag::DefaultSecond);
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    const std::string& name = folder.GetTitle().empty() ? folder.GetName() : folder.GetTitle();
    (void)CZM_MessageBox::ShowById(std::move(box), strings::LibraryDeleteFolderTitle,
                                   strings::LibraryDeleteFolderQuestion, {name});
    return answer == DialogResult::Ok;
}

// Returns true as soon as the dialog has produced the new entry, even if no row could be added for
// it, since the library has changed by then.
bool CZM_TalvoMyLibraryTreeView::AddFolder(CZM_TalvoFileEntry& folder)
{
    CZM_TalvoLibraryEdits* edits = owner_.GetEdits();
    if (edits == nullptr || !CZM_TalvoControlMyLibraryTree::CanAddFolder(folder))
        return false;
    // The last argument tells the dialog's two uses apart: false here to add inside the folder,
    // true in RenameFolder to rename the folder itself.
    CZM_TalvoMyLibraryAddFolderDialog dialog(*edits, folder, false);
    if (dialog.Run(DialogParent()) != DialogResult::Ok || dialog.GetResultEntry() == nullptr)
        return false;
    CZM_TalvoControlMyLibraryTree* tree = GetTreeControl();
    ZM_TVITEM* parent = tree != nullptr ? tree->FindItem(&folder) : nullptr;
    if (parent != nullptr) {
        if (ZM_TVITEM* item = AddItem(*dialog.GetResultEntry(), parent)) {
            // The new folder takes its place by name among the others.
            (void)tree->SortItems();
            (void)tree->SelectItem(item);
            owner_.ShowFolder(dialog.GetResultEntry());
        }
    }
    return true;
}

bool CZM_TalvoMyLibraryTreeView::RenameFolder(CZM_TalvoFileEntry& folder)
{
    CZM_TalvoLibraryEdits* edits = owner_.GetEdits();
    if (edits == nullptr || !CZM_TalvoControlMyLibraryTree::CanRenameOrDelete(folder))
        return false;
    CZM_TalvoMyLibraryAddFolderDialog dialog(*edits, folder, true);
    if (dialog.Run(DialogParent()) != DialogResult::Ok)
        return false;
    if (CZM_TalvoControlMyLibraryTree* tree = GetTreeControl()) {
        // The item is passed as null and looked up from the folder. Sorting follows the new text
        // because a changed name can change the folder's place.
        tree->RefreshItemText(nullptr, &folder, true);
        (void)tree->SortItems();
    }
    return true;
}

// After success the entry is gone, so callers must not use the reference again. On failure the
// library's own message is shown and the tree is left as it was.
bool CZM_TalvoMyLibraryTreeView::DeleteFolder(CZM_TalvoFileEntry& folder)
{
    CZM_TalvoLibraryEdits* edits = owner_.GetEdits();
    if (edits == nullptr || !CZM_TalvoControlMyLibraryTree::CanRenameOrDelete(folder))
        return false;
    // The manager tells the owner pane before the entries go; the pane forgets them and takes
    // their items out of the tree.
    const CZM_LibraryEditResult result = edits->DeleteFolder(folder);
    if (!result) {
        (void)MessageBoxById(DialogParent(), kAlertTitle, result.message);
        return false;
    }
    return true;
}

// Copies the chosen files one by one and carries on after a failure, so some may be added while
// others are named in the message. An empty choice returns false without a message.
bool CZM_TalvoMyLibraryTreeView::AddFiles(CZM_TalvoFileEntry& folder)
{
    if (!CZM_TalvoControlMyLibraryTree::CanAddFolder(folder))
        return false;
    const std::vector<fs::path> files = owner_.GetHost().ChooseFilesToAdd();
    bool added = false;
    std::string refused;  // the names of the files not added, for the message
    int error = 0;  // why the last copy that failed did, 0 when it refused the file itself
    for (const fs::path& file : files) {
        // Cleared before each copy, so that an error left by an earlier file is not taken for the
        // reason of this one.
        SetLastFileError(0);
        if (owner_.CopyFileToFolder(file, folder)) {
            added = true;
            continue;
        }
        // The separator comes before every name but the first: two failures give "a.dat, b.dat".
        refused += (refused.empty() ? "" : ", ") + file.filename().string();
        // A file refused without a system error leaves the value alone: if the first fails with
        // ENOSPC and the second is merely refused, the message still speaks of the full disk.
        if (GetLastFileError() != 0)
            error = GetLastFileError();
    }
    if (added) {
        if (CZM_TalvoControlMyLibraryTree* tree = GetTreeControl())
            tree->RefreshItemText(nullptr, &folder, false);
        // The grid is reloaded only when it shows the very folder that received the files;
        // otherwise the new count on the row is enough.
        if (owner_.GetShownFolder() == &folder)
            owner_.ShowFolder(&folder);
    }
    if (!refused.empty())
        TellFilesNotAdded(refused, error);
    return added;
}

// Picks one message for the whole batch from the errno value. Quota and full disk have their own
// texts, other errors add the system's wording, and 0 means the files were refused with no system
// error.
void CZM_TalvoMyLibraryTreeView::TellFilesNotAdded(const std::string& names, int error)
{
    // A used-up quota is no full disk: making room on the disk would not lift it.
    if (error == EDQUOT)
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryFilesNotAddedQuotaFull, {names});
    else if (error == ENOSPC)
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryFilesNotAddedDiskFull, {names});
    else if (error != 0)
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryFilesNotAddedError,
                             {names, std::strerror(error)});
    else
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryFilesNotAdded, {names});
}

bool CZM_TalvoMyLibraryTreeView::OnDropOnFolder(bool, CZM_TalvoFileEntry& folder,
                                                const std::vector<CZM_TalvoFileEntry*>& entries)
{
    if (entries.empty())
        return false;
    // Favorites come before the check of edits and permissions, because adding one goes through
    // the owner and needs neither.
    if (folder.GetFolderType() == CZM_FolderType::Favorites) {
        bool added = false;
        // The second argument is true for the last entry only, so three entries pass false, false,
        // true. The call stands before "||" so that it runs for each entry.
        for (std::size_t i = 0; i < entries.size(); ++i)
            added = owner_.AddFavorite(entries[i], i + 1 == entries.size()) || added;
        return added;
    }
    CZM_TalvoLibraryEdits* edits = owner_.GetEdits();
    if (edits == nullptr || !CZM_TalvoControlMyLibraryTree::CanAddFolder(folder)) {
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryDropRefused);
        return false;
    }
    // The grid's selection names the files by their place in the shown folder, which changes.
    owner_.GetSelection().Clear();
    bool changed = false;
    bool notMoved = false;
    bool notCopied = false;
    StringId why = strings::LibraryDropNotMoved;
    for (CZM_TalvoFileEntry* entry : entries) {
        // A file dropped on the folder it is already in counts neither as changed nor as failed.
        // If that holds for all of them, the result is false with no message.
        if (entry->GetParent() == &folder)
            continue;
        // What cannot leave its place (a built-in design, a design inside a bundle) is copied.
        if (!entry->IsMovableFile() || entry->IsReadOnly()) {
            const bool copied = owner_.CopyEntryToFolder(*entry, folder);
            changed = changed || copied;
            notCopied = notCopied || !copied;
            continue;
        }
        // Taken before the move, after which the entry's parent is a different folder and the old
        // row's count could no longer be refreshed.
        CZM_TalvoFileEntry* from = entry->GetParent();
        if (const CZM_LibraryEditResult result = edits->MoveFile(*entry, folder)) {
            changed = true;
            if (CZM_TalvoControlMyLibraryTree* tree = GetTreeControl())
                tree->RefreshItemText(nullptr, from, false);
        } else {
            notMoved = true;
            // What was in the way (a file or the folder gone, a folder that takes no changes)
            // says more than that some files stayed.
            if (result.message != strings::LibraryFileNotMoved)
                why = result.message;
        }
    }
    if (changed) {
        if (CZM_TalvoControlMyLibraryTree* tree = GetTreeControl())
            tree->RefreshItemText(nullptr, &folder, false);
        // Shows the same folder again, so that the grid reads its files anew after the moves and
        // copies.
        owner_.ShowFolder(owner_.GetShownFolder());
    }
    if (notMoved)
        (void)MessageBoxById(DialogParent(), kAlertTitle, why);
    if (notCopied)
        (void)MessageBoxById(DialogParent(), kAlertTitle, strings::LibraryDropNotCopied);
    // What another copy took away leaves the listing: the files gone from the folder shown, the
    // folder dropped on when it is gone.
    if (why == strings::LibraryFolderGone)
        (void)owner_.BringUpToDate(folder);
    else if (why == strings::LibraryItemGone && owner_.GetShownFolder() != nullptr)
        (void)owner_.BringUpToDate(*owner_.GetShownFolder());
    return changed;
}

// The library is changed first and the tree only after success, so a refused move leaves the rows
// where they were.
bool CZM_TalvoMyLibraryTreeView::OnDropFolderOnFolder(CZM_TalvoFileEntry& folder, CZM_TalvoFileEntry& into)
{
    CZM_TalvoLibraryEdits* edits = owner_.GetEdits();
    CZM_TalvoControlMyLibraryTree* tree = GetTreeControl();
    if (edits == nullptr || tree == nullptr)
        return false;
    const CZM_LibraryEditResult result = edits->MoveFolder(folder, into);
    if (!result) {
        (void)MessageBoxById(DialogParent(), kAlertTitle, result.message);
        return false;
    }
    ZM_TVITEM* item = tree->FindItem(&folder);
    ZM_TVITEM* parent = tree->FindItem(&into);
    // Nothing is rearranged when a row is missing or already sits under the target. The result is
    // still true, because the library's move has succeeded.
    if (item != nullptr && parent != nullptr && item->parent != parent) {
        (void)tree->MoveItem(item, parent);
        (void)tree->SortItems();
        // The dragged folder stays the chosen one, at its new place, and the grid shows it.
        (void)tree->SelectItem(item);
        // Choosing the row may already have shown the folder through OnItemSelected; the check
        // avoids loading the grid twice.
        if (owner_.GetShownFolder() != &folder)
            owner_.ShowFolder(&folder);
    }
    return true;
}

// ---- The folder tree pane --------------------------------------------------------------------------

CZM_TalvoMyLibraryFolderTreeView::CZM_TalvoMyLibraryFolderTreeView(CZM_TalvoMyLibraryViewUI& owner)
    : CZM_TalvoMyLibraryTreeView(owner)
    , tree_(*this)
{ }

// The base runs first, so that the laid-out size is recorded before the tree is attached and
// anchored.
bool CZM_TalvoMyLibraryFolderTreeView::OnInitDialog()
{
    (void)CZM_TalvoMyLibraryTreeView::OnInitDialog();
    AttachControl(FourCharCode("tLib"), tree_);
    Anchors().AddControl(tree_, false, false, true, true);
    return true;
}
