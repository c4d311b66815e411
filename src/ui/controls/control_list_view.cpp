#include "ui/controls/control_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

constexpr int kExtraRole = Qt::UserRole + 1;

}  // namespace

/// Draws progress cells, and custom cells through the list's OnDrawItem.
class ListViewDelegate final : public QStyledItemDelegate {
public:
    ListViewDelegate(CZM_ControlListView& list, QObject* parent)
        : QStyledItemDelegate(parent)
        , list_(list)
    { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto kind = list_.KindOfColumn(index.column());
        if (kind == CZM_ControlListView::ColumnKind::Progress) {
            QStyledItemDelegate::paint(painter, option, QModelIndex());
            QStyleOptionProgressBar bar;
            bar.rect = option.rect.adjusted(2, 3, -2, -3);
            bar.minimum = 0;
            bar.maximum = 100;
            bar.progress = index.data(kExtraRole).toInt();
            bar.state = option.state | QStyle::State_Horizontal;
            QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
            return;
        }
        if (kind == CZM_ControlListView::ColumnKind::Custom) {
            painter->save();
            const bool drawn = list_.OnDrawItem(index.row(), index.column(), *painter, option.rect);
            painter->restore();
            if (drawn) {
                return;
            }
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    CZM_ControlListView& list_;
};

bool CZM_IconList::Add(std::unique_ptr<CZM_Icon> icon)
{
    if (!icon) {
        return false;
    }
    icons_.push_back(std::move(icon));
    return true;
}

const CZM_Icon* CZM_IconList::At(int index) const
{
    return index >= 0 && std::size_t(index) < icons_.size() ? icons_[std::size_t(index)].get() : nullptr;
}

CZM_ControlListView::CZM_ControlListView() = default;
CZM_ControlListView::~CZM_ControlListView() = default;

bool CZM_ControlListView::OnAttach()
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return false;
    }
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setItemDelegate(new ListViewDelegate(*this, tree));
    connections_ = std::make_unique<QObject>();
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, connections_.get(),
                     [this] { SelectionChanged(); });
    QObject::connect(tree, &QTreeWidget::itemChanged, connections_.get(),
                     [this, tree](QTreeWidgetItem* item, int column) {
                         // Our own writes change items too; finding the row is a search of
                         // every row, so it waits until the change is the user's.
                         if (!updating_) {
                             UserChangedItem(tree->indexOfTopLevelItem(item), column);
                         }
                     });
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, connections_.get(),
                     [this, tree](QPoint at) {
                         inContextClick_ = true;
                         if (QTreeWidgetItem* item = tree->itemAt(at)) {
                             if (!item->isSelected()) {
                                 tree->setCurrentItem(item);  // the click selects its row, as a user expects
                             }
                         }
                         const int row = GetSelectedRow();
                         if (row >= 0) {
                             OnContextMenu(row);
                         }
                         inContextClick_ = false;
                     });
    ShowColumns();
    return true;
}

CZM_ControlListView::ColumnKind CZM_ControlListView::KindOfColumn(int column) const
{
    return column >= 0 && std::size_t(column) < columns_.size() ? columns_[std::size_t(column)].kind
                                                                : ColumnKind::Text;
}

void CZM_ControlListView::ShowColumns()
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return;
    }
    const QSignalBlocker quiet(tree);
    tree->setColumnCount(int(columns_.size()));
    QStringList titles;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ZM_LVCOLUMN& column = columns_[i].description;
        titles << ((column.mask & ZM_LVCOLUMN::kTitle) ? QString::fromStdString(column.title.str())
                                                       : QString());
    }
    tree->setHeaderLabels(titles);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& column = columns_[i];
        const int width = column.kind == ColumnKind::CheckBox ? 30
            : (column.description.mask & ZM_LVCOLUMN::kWidth) ? column.description.width
                                                              : 100;
        tree->setColumnWidth(int(i), width);
        const bool centred = column.kind == ColumnKind::CheckBox || column.kind == ColumnKind::Progress;
        const bool right = (column.description.format & ZM_LVCOLUMN::kRightAlignHeader) != 0;
        tree->headerItem()->setTextAlignment(int(i),
                                             centred     ? Qt::AlignCenter
                                                 : right ? (Qt::AlignRight | Qt::AlignVCenter)
                                                         : (Qt::AlignLeft | Qt::AlignVCenter));
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        ShowRow(row);
    }
}

int CZM_ControlListView::InsertColumn(int index, const ZM_LVCOLUMN& description)
{
    Column column;
    column.description = description;
    const std::uint32_t mask = description.mask;
    if (mask & ZM_LVCOLUMN::kCustom) {
        column.kind = ColumnKind::Custom;
    } else if ((mask & (ZM_LVCOLUMN::kIcon | ZM_LVCOLUMN::kTitle))
               == (ZM_LVCOLUMN::kIcon | ZM_LVCOLUMN::kTitle)) {
        column.kind = ColumnKind::IconText;
    } else if (mask & ZM_LVCOLUMN::kIcon) {
        column.kind = ColumnKind::Icon;
    } else if (mask & ZM_LVCOLUMN::kCheckBox) {
        column.kind = ColumnKind::CheckBox;
    } else if (mask & ZM_LVCOLUMN::kProgress) {
        column.kind = ColumnKind::Progress;
    }
    const int at = index < 0 || index >= GetColumnCount() ? GetColumnCount() : index;
    columns_.insert(columns_.begin() + at, std::move(column));
    for (const auto& row : rows_) {
        row->cells.insert(
            row->cells.begin() + std::min<std::ptrdiff_t>(at, std::ptrdiff_t(row->cells.size())), Cell {});
        row->cells.resize(columns_.size());
    }
    ShowColumns();
    return at;
}

void CZM_ControlListView::ShowRow(int row)
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr || row < 0 || row >= GetRowCount()) {
        return;
    }
    QTreeWidgetItem* item = tree->topLevelItem(row);
    if (item == nullptr) {
        return;
    }
    const bool wasUpdating = std::exchange(updating_, true);
    const Row& record = *rows_[std::size_t(row)];
    for (std::size_t column = 0; column < record.cells.size() && column < columns_.size(); ++column) {
        const Cell& cell = record.cells[column];
        const int c = int(column);
        const ColumnKind kind = columns_[column].kind;
        item->setText(c,
                      (cell.mask & ZM_LVITEM::kText) && kind != ColumnKind::Icon
                          ? QString::fromStdString(cell.text.str())
                          : QString());
        const CZM_Icon* icon = (cell.mask & ZM_LVITEM::kImage) ? icons_.At(cell.image) : nullptr;
        item->setIcon(c,
                      icon == nullptr          ? QIcon()
                          : icon->HasIconRef() ? icon->IconRef()
                                               : QIcon(QPixmap::fromImage(icon->Image())));
        if (kind == ColumnKind::CheckBox || (cell.mask & ZM_LVITEM::kCheck)) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(c, cell.checkState != 0 ? Qt::Checked : Qt::Unchecked);
        }
        item->setData(c, kExtraRole, cell.extraValue);
    }
    updating_ = wasUpdating;
}

int CZM_ControlListView::AddRow(const ZM_LVITEM& item)
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return -1;
    }
    auto row = std::make_unique<Row>();
    row->cells.resize(std::max<std::size_t>(columns_.size(), 1));
    Cell& first = row->cells.front();
    first.mask = item.mask;
    if ((item.mask & ZM_LVITEM::kText) && item.text != nullptr) {
        first.text = CZM_String(item.text);
    }
    first.param = (item.mask & ZM_LVITEM::kParam) ? item.param : 0;
    first.image = (item.mask & ZM_LVITEM::kImage) ? item.image : 0;
    first.checkState = (item.mask & ZM_LVITEM::kCheck) ? item.checkState : 0;
    const int position = int(std::min(std::uint32_t(item.row), std::uint32_t(rows_.size())));
    rows_.insert(rows_.begin() + position, std::move(row));
    selectedNow_.insert(selectedNow_.begin() + position, 0);
    {
        const bool wasUpdating = std::exchange(updating_, true);
        const QSignalBlocker quiet(tree);
        tree->insertTopLevelItem(position, new QTreeWidgetItem);
        updating_ = wasUpdating;
    }
    ShowRow(position);
    return position;
}

int CZM_ControlListView::ColumnIndex(std::int32_t column) const
{
    return column >= kFirstColumnProperty ? column - kFirstColumnProperty : column;
}

bool CZM_ControlListView::SetItem(const ZM_LVITEM& item)
{
    const int column = ColumnIndex(item.column);
    if (item.row < 0 || item.row >= GetRowCount() || column < 0) {
        return false;
    }
    Row& row = *rows_[std::size_t(item.row)];
    if (std::size_t(column) >= row.cells.size()) {
        return false;
    }
    Cell& cell = row.cells[std::size_t(column)];
    cell.mask = item.mask;
    if (item.mask & ZM_LVITEM::kText) {
        cell.text = CZM_String(item.text != nullptr ? item.text : "");
    }
    if (item.mask & ZM_LVITEM::kParam) {
        cell.param = item.param;
    }
    if (item.mask & ZM_LVITEM::kImage) {
        cell.image = item.image;
    }
    if (item.mask & ZM_LVITEM::kCheck) {
        cell.checkState = item.checkState;
    }
    if (item.mask & ZM_LVITEM::kExtra) {
        cell.extraValue = item.extraValue;
    }
    ShowRow(item.row);
    return !IsUnbound();
}

bool CZM_ControlListView::GetItem(ZM_LVITEM& item) const
{
    const int column = ColumnIndex(item.column);
    if (item.row < 0 || item.row >= GetRowCount() || column < 0) {
        return false;
    }
    const Row& row = *rows_[std::size_t(item.row)];
    if (std::size_t(column) >= row.cells.size()) {
        return false;
    }
    const Cell& cell = row.cells[std::size_t(column)];
    if (item.mask & ZM_LVITEM::kText) {
        item.text = cell.text.GetText();
    }
    if (item.mask & ZM_LVITEM::kParam) {
        item.param = cell.param;
    }
    if (item.mask & ZM_LVITEM::kCheck) {
        item.checkState = cell.checkState;
    }
    return true;
}

bool CZM_ControlListView::DeleteAllItems()
{
    if (auto* tree = WidgetAs<QTreeWidget>()) {
        const QSignalBlocker quiet(tree);
        tree->clear();
    }
    rows_.clear();
    selectedNow_.clear();
    return true;
}

bool CZM_ControlListView::SetSelectedRows(const int* rows, int count, bool select)
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return false;
    }
    const bool wasUpdating = std::exchange(updating_, true);
    tree->clearSelection();
    if (select) {
        for (int i = 0; i < count; ++i) {
            if (QTreeWidgetItem* item = tree->topLevelItem(rows[i])) {
                item->setSelected(true);
            }
        }
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        selectedNow_[std::size_t(row)] = tree->topLevelItem(row)->isSelected() ? 1 : 0;
    }
    updating_ = wasUpdating;
    return true;
}

bool CZM_ControlListView::SetSelection(int row, bool select)
{
    return SetSelectedRows(&row, 1, select);
}

bool CZM_ControlListView::ClearSelection()
{
    return SetSelectedRows(nullptr, 0, false);
}

int CZM_ControlListView::GetSelectedRow() const
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (tree == nullptr) {
        return -1;
    }
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        if (tree->topLevelItem(row)->isSelected()) {
            return row;
        }
    }
    return -1;
}

int CZM_ControlListView::GetSelectedRows(int* rows) const
{
    auto* tree = WidgetAs<QTreeWidget>();
    int count = 0;
    for (int row = 0; tree != nullptr && row < tree->topLevelItemCount(); ++row) {
        if (tree->topLevelItem(row)->isSelected()) {
            if (rows != nullptr) {
                rows[count] = row;
            }
            ++count;
        }
    }
    return count;
}

void CZM_ControlListView::NotifyRowSelected(int row)
{
    if (row < 0 || row >= GetRowCount() || rows_[std::size_t(row)]->cells.empty()) {
        selected_.Fire(nullptr);
        return;
    }
    ZM_LVITEM item;
    item.row = row;
    selected_.Fire(&item);
}

void CZM_ControlListView::UserChangedItem(int row, int column)
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (updating_ || tree == nullptr || row < 0 || row >= GetRowCount() || column < 0) {
        return;
    }
    Row& record = *rows_[std::size_t(row)];
    if (std::size_t(column) < record.cells.size()) {
        Cell& cell = record.cells[std::size_t(column)];
        if ((cell.mask & ZM_LVITEM::kCheck) || KindOfColumn(column) == ColumnKind::CheckBox) {
            cell.checkState = tree->topLevelItem(row)->checkState(column) == Qt::Checked ? 1 : 0;
        }
    }
}

void CZM_ControlListView::SelectionChanged()
{
    auto* tree = WidgetAs<QTreeWidget>();
    if (updating_ || tree == nullptr) {
        return;
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        const char now = tree->topLevelItem(row)->isSelected() ? 1 : 0;
        if (now == selectedNow_[std::size_t(row)]) {
            continue;
        }
        selectedNow_[std::size_t(row)] = now;
        ZM_LVITEM item;
        item.row = row;
        (now != 0 ? selected_ : deselected_).Fire(&item);
    }
    selectionChanged_.Fire(this);
}
