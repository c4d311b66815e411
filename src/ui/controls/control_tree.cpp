/*
 * Keeps a hierarchy of item records and mirrors it as rows of a Qt tree widget. A row stores its
 * record's id, and two maps lead from the id to the record and to the row. Inserting, deleting and
 * moving change records, rows and maps together, with updating_ set so that the widget's selection
 * signals are not taken for the user's. What the user does comes back as ids read from the rows,
 * which are looked up and passed to the virtual hooks or to MoveItem. OnAttach has to run first,
 * as it wires the signals and starts the numbering.
 */
#include "ui/controls/control_tree.h"

#include "ui/dialogs/dialog.h"
#include "ui/resources/cursor.h"

#include <QCursor>
#include <QDropEvent>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

// The role under which a row holds its record's id. TreeDropFilter spells out the same value, so
// the two must change together.
constexpr int kIdRole = Qt::UserRole + 2;

/// A row that sorts by its text without regard to case, as people read names.
class CaseBlindRow final : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row outside a tree has no sort column and compares by its first. Without regard to
        // case "apple" comes before "Banana", while plain code order would put the capital first.
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

/// Turns drops of the tree's own rows into moves of its records.
class TreeDropFilter final : public QObject {
public:
    TreeDropFilter(CZM_ControlTree& tree, QTreeWidget& widget)
        : tree_(tree)
        , widget_(widget)
    { }
    // Returns true for the tree's own drags, so the widget's built-in drop handling does not run;
    // it would move rows without their records. Other events, and drags from elsewhere, go on to
    // the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove
            && event->type() != QEvent::Drop) {
            return false;
        }
        // Enter and move events derive from QDropEvent, so the cast holds for all three types.
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() != &widget_) {
            return false;
        }
        // The same bits OnDragCursor tests: 0x800 for Alt (Option) and 0x100 for ControlModifier,
        // which on macOS is the Command key by default.
        std::uint32_t modifiers = 0;
        if (drop->modifiers() & Qt::AltModifier) {
            modifiers |= 0x800;
        }
        if (drop->modifiers() & Qt::ControlModifier) {
            modifiers |= 0x100;
        }
        if (event->type() != QEvent::Drop) {
            if (tree_.OnDragCursor(modifiers)) {
                drop->acceptProposedAction();
            }
            return true;
        }
        std::vector<std::int32_t> ids;
        for (QTreeWidgetItem* row : widget_.selectedItems()) {
            ids.push_back(row->data(0, Qt::UserRole + 2).toInt());
        }
        // The filter sits on the viewport, so the position is already in the coordinates itemAt
        // expects. Empty space gives no row and so target 0, the top level; no item has that id,
        // since ids start at 1.
        QTreeWidgetItem* target = widget_.itemAt(drop->position().toPoint());
        tree_.CanAcceptDrag(ids, target != nullptr ? target->data(0, Qt::UserRole + 2).toInt() : 0);
        // With a move action the view that began the drag would remove the dragged rows once it
        // ends.
        drop->setDropAction(Qt::IgnoreAction);  // the rows have moved already
        drop->accept();
        return true;
    }

private:
    CZM_ControlTree& tree_;
    QTreeWidget& widget_;
};

// Defined here because the header only declares QObject, which the unique_ptrs must be able to
// delete.
CZM_ControlTree::CZM_ControlTree() = default;

CZM_ControlTree::~CZM_ControlTree()
{
    // The connections go first, so that clearing the rows cannot call handlers of a control that
    // is being destroyed.
    connections_.reset();
    if (auto* tree = WidgetAs<QTreeWidget>(); tree != nullptr && dropFilter_) {
        tree->viewport()->removeEventFilter(dropFilter_.get());
    }
    if (auto* tree = WidgetAs<QTreeWidget>()) {
        const QSignalBlocker quiet(tree);
        tree->clear();
    }
}

bool CZM_ControlTree::OnAttach()
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return false;
    }
    // Starts at 1 because 0 stands for "nothing selected" and, as a drop target, for the top
    // level.
    nextId_ = 1;
    lastSelectedId_ = 0;
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->header()->setMinimumSectionSize(20);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connections_ = std::make_unique<QObject>();
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, connections_.get(), [this, tree] {
        // Changes made by the control's own methods are not the user's and must not reach
        // OnItemSelected.
        if (updating_) {
            return;
        }
        const QList<QTreeWidgetItem*> selected = tree->selectedItems();
        // An emptied selection leaves lastSelectedId_ as it was; GetSelectedItem asks the widget
        // first for that reason.
        if (!selected.isEmpty()) {
            OnSelectionChanged(selected.front()->data(0, kIdRole).toInt());
        }
    });
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, connections_.get(),
                     [this, tree](QPoint at) {
                         // The menu is for the row under the pointer, else for the selected row; the
                         // selection stays.
                         ZM_TVITEM* item = nullptr;
                         if (QTreeWidgetItem* row = tree->itemAt(at)) {
                             item = FindItem(row->data(0, kIdRole).toInt());
                         } else {
                             item = GetSelectedItem();
                         }
                         if (item != nullptr) {
                             // The position comes in viewport coordinates, so it is the viewport
                             // that maps it to the screen.
                             const QPoint global = tree->viewport()->mapToGlobal(at);
                             OnContextMenu(item, global.x(), global.y(), 0);
                         }
                     });
    // Runs last, so a derived class finds the tree ready to take items; its result decides whether
    // the attach succeeds.
    return OnTreeAttached();
}

void CZM_ControlTree::GetItemData(const ZM_TVITEM& record, QTreeWidgetItem& row) const
{
    row.setText(0, record.text != nullptr ? QString::fromStdString(record.ownText) : QString());
    row.setIcon(0,
                record.image >= 0 && std::size_t(record.image) < images_.size()
                    ? images_[std::size_t(record.image)]
                    : QIcon());
    row.setData(0, kIdRole, record.id);
}

// Null for a null record and for one without a row, so callers test the result before using it.
QTreeWidgetItem* CZM_ControlTree::RowOf(const ZM_TVITEM* record) const
{
    if (record == nullptr) {
        return nullptr;
    }
    const auto found = rows_.find(record->id);
    return found == rows_.end() ? nullptr : found->second;
}

ZM_TVITEM* CZM_ControlTree::InsertItem(const ZM_TVINSERT& insert)
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr || insert.item == nullptr) {
        return nullptr;
    }
    const ZM_TVITEM& from = *insert.item;
    auto record = std::make_unique<ZM_TVITEM>();
    record->handle = record.get();
    record->mask = from.mask;
    // The text is copied, so the caller's buffer may go afterwards. The pointer into ownText holds
    // because the record stays at one heap address and cannot be copied.
    if ((from.mask & ZM_TVITEM::kText) && from.text != nullptr) {
        record->ownText = from.text;
        record->text = record->ownText.c_str();
    }
    // A field counts only if its mask bit is set: mask 0x01 takes the text and leaves both images
    // at -1 and the param at 0.
    record->image = (from.mask & ZM_TVITEM::kImage) ? from.image : -1;
    record->selectedImage = (from.mask & ZM_TVITEM::kSelectedImage) ? from.selectedImage : -1;
    record->param = (from.mask & ZM_TVITEM::kParam) ? from.param : 0;
    record->id = nextId_++;
    ZM_TVITEM* handle = record.get();
    // The values 0 to 3 stand for the top level and are not addresses, so this is settled before
    // the parent is used. Any other value must be the handle of a live item in this tree.
    const bool top = reinterpret_cast<std::uintptr_t>(insert.parent) <= 3;
    auto* row = new CaseBlindRow;
    GetItemData(*handle, *row);
    // Saves the old value and puts it back later instead of writing false, so a call made during
    // another update does not lift that update's guard.
    const bool wasUpdating = std::exchange(updating_, true);
    if (top) {
        top_.push_back(std::move(record));
        tree->addTopLevelItem(row);
    } else {
        handle->parent = insert.parent;
        insert.parent->children.push_back(std::move(record));
        if (QTreeWidgetItem* parentRow = RowOf(insert.parent)) {
            parentRow->addChild(row);
        }
    }
    updating_ = wasUpdating;
    byId_[handle->id] = handle;
    rows_[handle->id] = row;
    return handle;
}

bool CZM_ControlTree::SetItem(const ZM_TVITEM& item)
{
    ZM_TVITEM* record = item.handle;
    // The id is read through the handle, so it must point at a live record. Comparing addresses
    // then turns away another tree's record: both trees number from 1, so the id alone could
    // match. Such a call changes nothing and still returns true.
    if (record == nullptr || FindItem(record->id) != record) {
        return true;
    }
    if (item.mask & ZM_TVITEM::kText) {
        record->ownText = item.text != nullptr ? item.text : "";
        // A null text empties the row and comes back from GetItem as null, not as an empty string.
        record->text = item.text != nullptr ? record->ownText.c_str() : nullptr;
    }
    if (item.mask & ZM_TVITEM::kParam) {
        record->param = item.param;
    }
    if (QTreeWidgetItem* row = RowOf(record)) {
        GetItemData(*record, *row);
    }
    return true;
}

bool CZM_ControlTree::GetItem(ZM_TVITEM& item) const
{
    const ZM_TVITEM* record = item.handle;
    if (record == nullptr || FindItem(record->id) != record) {
        return false;
    }
    item.idOut = record->id;
    if (item.mask & ZM_TVITEM::kText) {
        // Lends the record's own copy: the pointer holds until the item's text is changed or the
        // item is deleted.
        item.text = record->text;
    }
    if (item.mask & ZM_TVITEM::kParam) {
        item.param = record->param;
    }
    return true;
}

// Takes the record and everything below it out of both maps without freeing anything. It must run
// while the records still exist, because it reads their ids and children.
void CZM_ControlTree::Forget(ZM_TVITEM& record)
{
    for (const auto& child : record.children) {
        Forget(*child);
    }
    byId_.erase(record.id);
    rows_.erase(record.id);
    if (lastSelectedId_ == record.id) {
        lastSelectedId_ = 0;
    }
}

bool CZM_ControlTree::DeleteItem(ZM_TVITEM* handle)
{
    if (handle == nullptr || FindItem(handle->id) != handle) {
        return false;
    }
    auto& siblings = handle->parent != nullptr ? handle->parent->children : top_;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [handle](const auto& sibling) { return sibling.get() == handle; });
    if (found == siblings.end()) {
        return false;
    }
    const bool wasUpdating = std::exchange(updating_, true);
    // The order matters: RowOf needs the map entry, so the row goes before Forget, and Forget
    // reads the record, so the erase that destroys it and its children comes last.
    delete RowOf(handle);  // takes the rows of the whole subtree with it
    updating_ = wasUpdating;
    Forget(*handle);
    siblings.erase(found);
    return true;
}

bool CZM_ControlTree::DeleteAllItems()
{
    if (auto* tree = WidgetAs<QTreeWidget>()) {
        const QSignalBlocker quiet(tree);
        tree->clear();
    }
    top_.clear();
    byId_.clear();
    rows_.clear();
    // Numbering restarts, so ids kept from before may name new items; the old handles are gone.
    // The images stay.
    nextId_ = 1;
    lastSelectedId_ = 0;
    return true;
}

bool CZM_ControlTree::SelectItem(ZM_TVITEM* handle)
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return false;
    }
    // Selecting from code is silent: with the guard set, OnItemSelected is not called.
    const bool wasUpdating = std::exchange(updating_, true);
    tree->clearSelection();
    // Null, or a handle that is not this tree's, leaves nothing selected and returns false;
    // clearing with null therefore returns false as well.
    QTreeWidgetItem* row = handle != nullptr && FindItem(handle->id) == handle ? RowOf(handle) : nullptr;
    if (row != nullptr) {
        for (ZM_TVITEM* ancestor = handle->parent; ancestor != nullptr; ancestor = ancestor->parent) {
            if (QTreeWidgetItem* open = RowOf(ancestor)) {
                open->setExpanded(true);
            }
        }
        row->setSelected(true);
        tree->scrollToItem(row);
        lastSelectedId_ = handle->id;
    }
    updating_ = wasUpdating;
    return row != nullptr;
}

ZM_TVITEM* CZM_ControlTree::GetSelectedItem() const
{
    auto* tree = WidgetAs<QTreeWidget>();
    // The widget tells whether anything is selected, and lastSelectedId_ tells which item it is.
    if (tree == nullptr || tree->selectedItems().isEmpty()) {
        return nullptr;
    }
    return FindItem(lastSelectedId_);
}

// Null asks for the first top-level item. Any other handle is used without a lookup and must be
// live.
ZM_TVITEM* CZM_ControlTree::GetChild(ZM_TVITEM* handle) const
{
    const auto& list = handle != nullptr ? handle->children : top_;
    return list.empty() ? nullptr : list.front().get();
}

ZM_TVITEM* CZM_ControlTree::GetNextSibling(ZM_TVITEM* handle) const
{
    if (handle == nullptr || FindItem(handle->id) != handle) {
        return nullptr;
    }
    const auto& siblings = handle->parent != nullptr ? handle->parent->children : top_;
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. The last
    // sibling has no next and gives null.
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
        if (siblings[i].get() == handle) {
            return siblings[i + 1].get();
        }
    }
    return nullptr;
}

ZM_TVITEM* CZM_ControlTree::FindItem(std::int32_t id) const
{
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

bool CZM_ControlTree::SortItems()
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return false;
    }
    // Sorts the rows, not the records: GetChild and GetNextSibling keep following the records'
    // order. Sorting is not left switched on, so rows added later go last.
    tree->sortItems(0, Qt::AscendingOrder);
    return true;
}

// Returns the count, not the index: the first call returns 1, and its icon is image 0.
int CZM_ControlTree::AddImage(const QIcon& icon)
{
    images_.push_back(icon);
    return int(images_.size());
}

void CZM_ControlTree::OnSelectionChanged(std::int32_t id)
{
    // Recorded before the suppression test, so GetSelectedItem stays right while the hook is
    // silent.
    lastSelectedId_ = id;
    if (suppressSelection_) {
        return;
    }
    if (ZM_TVITEM* item = FindItem(id)) {
        OnItemSelected(item);
    }
}

bool CZM_ControlTree::OnDragCursor(std::uint32_t modifiers)
{
    const bool option = (modifiers & 0x800) != 0;
    const bool command = (modifiers & 0x100) != 0;
    // 0x900 gives the alias arrow, 0x800 the copy arrow, and 0x100 alone the plain arrow.
    const int cursor = option && command ? ThemeCursor::AliasArrow
        : option                         ? ThemeCursor::CopyArrow
                                         : ThemeCursor::Arrow;
    if (QWidget* widget = GetWidget()) {
        widget->setCursor(ThemeCursorShape(cursor));
    }
    return true;
}

bool CZM_ControlTree::MoveItem(ZM_TVITEM* item, ZM_TVITEM* newParent)
{
    if (item == nullptr || FindItem(item->id) != item
        || (newParent != nullptr && FindItem(newParent->id) != newParent)) {
        return false;
    }
    // Climbs from the new parent to the top. Meeting the item on the way means the move would make
    // it its own ancestor, and the branch would hang from nothing but itself.
    for (ZM_TVITEM* above = newParent; above != nullptr; above = above->parent) {
        if (above == item) {
            return false;  // into itself or below itself
        }
    }
    auto& from = item->parent != nullptr ? item->parent->children : top_;
    const auto found = std::find_if(from.begin(), from.end(),
                                    [item](const auto& sibling) { return sibling.get() == item; });
    if (found == from.end()) {
        return false;
    }
    // Only the ownership moves; the record keeps its address, so handles to it and its children
    // stay good.
    std::unique_ptr<ZM_TVITEM> owned = std::move(*found);
    from.erase(found);
    item->parent = newParent;
    auto* tree = WidgetAs<QTreeWidget>();
    QTreeWidgetItem* row = RowOf(item);
    const bool wasUpdating = std::exchange(updating_, true);
    if (row != nullptr && tree != nullptr) {
        if (QTreeWidgetItem* oldParent = row->parent()) {
            // Neither way of taking a row out deletes it, and its child rows come along.
            oldParent->removeChild(row);
        } else {
            tree->takeTopLevelItem(tree->indexOfTopLevelItem(row));
        }
        if (QTreeWidgetItem* parentRow = RowOf(newParent)) {
            parentRow->addChild(row);
        } else {
            tree->addTopLevelItem(row);
        }
    }
    updating_ = wasUpdating;
    (newParent != nullptr ? newParent->children : top_).push_back(std::move(owned));
    return true;
}

// Carries out the move instead of only answering. A target id that is not found counts as the top
// level, and an item that cannot move is skipped while the rest go on. Ids 3 and 5 end up last in
// that order.
bool CZM_ControlTree::CanAcceptDrag(const std::vector<std::int32_t>& ids, std::int32_t target)
{
    ZM_TVITEM* parent = target != 0 ? FindItem(target) : nullptr;
    for (const std::int32_t id : ids) {
        MoveItem(FindItem(id), parent);
    }
    return true;
}

void CZM_ControlTree::EnableDragging(bool on)
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return;
    }
    tree->setDragEnabled(on);
    tree->setAcceptDrops(on);
    tree->viewport()->setAcceptDrops(on);
    tree->setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // Made once and kept when dragging is switched off, since the widget then takes no drops. It
    // goes on the viewport because that is where a scroll area receives its drag events.
    if (on && !dropFilter_) {
        dropFilter_ = std::make_unique<TreeDropFilter>(*this, *tree);
        tree->viewport()->installEventFilter(dropFilter_.get());
    }
}
