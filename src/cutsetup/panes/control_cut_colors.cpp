/*
 * Draws swatches and labels for colour groups and keeps a checkable, reorderable list in step with
 * the groups it was given. Fill goes from the groups to the rows; the list's itemChanged and
 * rowsMoved signals bring edits back through OnItemChanged and OnRowsMoved, which then run the
 * change hook. A row's number is also its group's index, so a move has to reach both sides. The
 * two directions share filling_, which keeps a rebuild from being taken for the user's edits.
 * OnAttach makes the connections, so edits reach the groups only after it has run.
 */
#include "cutsetup/panes/control_cut_colors.h"

#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <cstdio>
#include <string>

#include "string_ids/cut_dialog.h"

namespace {

constexpr int kSwatchSize = 16;

/// The group's colour as Qt takes it; colours are packed 0x00BBGGRR.
QColor SwatchColor(const CZM_TalvoCutByColor::ColorGroup& group)
{
    // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0, an orange.
    const std::uint32_t packed = group.color;
    return QColor(int(packed & 0xff), int((packed >> 8) & 0xff), int((packed >> 16) & 0xff));
}

}  // namespace

QPixmap CutColorSwatch(const CZM_TalvoCutByColor::ColorGroup& group, int size)
{
    QPixmap picture(size, size);
    // A new pixmap's pixels are undefined until filled, and the NoColor box paints no interior of
    // its own.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    using Kind = CZM_TalvoCutByColor::GroupKind;
    if (group.kind == Kind::Color) {
        painter.setBrush(SwatchColor(group));
    } else if (group.kind == Kind::Gradient) {
        QLinearGradient ramp(0, 0, size, 0);
        ramp.setColorAt(0, Qt::white);
        ramp.setColorAt(1, Qt::darkGray);
        painter.setBrush(ramp);
    } else if (group.kind == Kind::Pattern || group.kind == Kind::Images) {
        painter.setBrush(QBrush(Qt::darkGray, Qt::DiagCrossPattern));
    } else {
        painter.setBrush(Qt::NoBrush);
    }
    // The one-pixel outline falls on the right and bottom edges too, so a 16-pixel swatch needs a
    // rectangle of 15 to keep them inside the picture.
    painter.drawRect(0, 0, size - 1, size - 1);
    if (group.kind == Kind::NoColor) {
        painter.drawLine(1, size - 2, size - 2, 1);
    }
    return picture;
}

std::string CutColorGroupLabel(const CZM_TalvoCutByColor::ColorGroup& group)
{
    using Kind = CZM_TalvoCutByColor::GroupKind;
    std::string label;
    switch (group.kind) {
    case Kind::Color: {
        // Eight characters hold '#', six digits and the closing null; 0x000080FF is written as
        // #FF8000, red first.
        std::array<char, 8> hex {};
        std::snprintf(hex.data(), hex.size(), "#%02X%02X%02X", unsigned(group.color & 0xff),
                      unsigned((group.color >> 8) & 0xff), unsigned((group.color >> 16) & 0xff));
        label = hex.data();
        break;
    }
    case Kind::Pattern:
        label = UiText(strings::CutColorPattern);
        break;
    case Kind::Gradient:
        label = UiText(strings::CutColorGradient);
        break;
    case Kind::Images:
        label = UiText(strings::CutColorImages);
        break;
    case Kind::NoColor:
        label = UiText(strings::CutColorNone);
        break;
    }
    // Only a count of exactly one takes the singular text; an empty group goes through the plural
    // with "0".
    const std::size_t count = group.objects.size();
    const std::string objects = count == 1
        ? UiText(strings::CutColorOneObject)
        : FillFormat(UiText(strings::CutColorObjects), {std::to_string(count)});
    return label + " \xE2\x80\x94 " + objects;  // an em dash between colour and count
}

CZM_TalvoControlCutColors::CZM_TalvoControlCutColors() = default;
CZM_TalvoControlCutColors::~CZM_TalvoControlCutColors() = default;

bool CZM_TalvoControlCutColors::OnAttach()
{
    auto* list = WidgetAs<QListWidget>();
    if (list == nullptr) {
        return false;
    }
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(kSwatchSize, kSwatchSize));
    // This object is the context of both connections, so replacing or destroying it disconnects
    // them. Attaching again therefore does not leave a second set behind that would store each
    // edit twice.
    connections_ = std::make_unique<QObject>();
    QObject::connect(list, &QListWidget::itemChanged, connections_.get(),
                     [this, list](QListWidgetItem* item) { OnItemChanged(list->row(item)); });
    // Qt gives the destination as the row to land before, counted before the move: dragging row 0
    // below row 2 reports 3. The last-row argument is ignored because single selection moves one
    // row at a time.
    QObject::connect(list->model(), &QAbstractItemModel::rowsMoved, connections_.get(),
                     [this](const QModelIndex&, int first, int, const QModelIndex&, int destination) {
                         OnRowsMoved(first, destination);
                     });
    return true;
}

void CZM_TalvoControlCutColors::SetGroups(CZM_TalvoCutByColor::CUT_COLOR_GROUPS* groups)
{
    groups_ = groups;
    Fill();
}

void CZM_TalvoControlCutColors::Fill()
{
    auto* list = WidgetAs<QListWidget>();
    if (list == nullptr) {
        return;
    }
    // Setting an item's flags already emits itemChanged, before its check state is set. Without
    // this guard OnItemChanged would store that row as unchecked, and the group's own value would
    // be lost before it is read below.
    filling_ = true;
    list->clear();
    const int count = groups_ != nullptr ? groups_->GetGroupCount() : 0;
    for (int i = 0; i < count; ++i) {
        const CZM_TalvoCutByColor::ColorGroup& group = *groups_->GetGroup(i);
        auto* item = new QListWidgetItem(QIcon(CutColorSwatch(group, kSwatchSize)),
                                         QString::fromStdString(CutColorGroupLabel(group)), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                       | Qt::ItemIsDragEnabled);
        item->setCheckState(group.checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void CZM_TalvoControlCutColors::SetAllChecked(bool checked)
{
    if (groups_ == nullptr) {
        return;
    }
    // The groups are changed first and the rows rebuilt from them. As Fill suppresses
    // OnItemChanged, the change hook does not run for this call.
    for (int i = 0; i < groups_->GetGroupCount(); ++i) {
        groups_->GetGroup(i)->checked = checked;
    }
    Fill();
}

int CZM_TalvoControlCutColors::GetRowCount() const
{
    auto* list = WidgetAs<QListWidget>();
    return list != nullptr ? list->count() : 0;
}

bool CZM_TalvoControlCutColors::IsRowChecked(int row) const
{
    auto* list = WidgetAs<QListWidget>();
    // QListWidget returns null for a row out of range, which reads as unchecked.
    QListWidgetItem* item = list != nullptr ? list->item(row) : nullptr;
    return item != nullptr && item->checkState() == Qt::Checked;
}

void CZM_TalvoControlCutColors::SetRowChecked(int row, bool checked)
{
    auto* list = WidgetAs<QListWidget>();
    if (QListWidgetItem* item = list != nullptr ? list->item(row) : nullptr) {
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);  // OnItemChanged stores it
    }
}

bool CZM_TalvoControlCutColors::MoveRow(int from, int to)
{
    auto* list = WidgetAs<QListWidget>();
    // A `to` equal to the count is valid and means the end of the list, while `from` must name an
    // existing row.
    if (list == nullptr || from < 0 || from >= list->count() || to < 0 || to > list->count()) {
        return false;
    }
    // The same move a drop makes, so the groups follow through OnRowsMoved.
    return list->model()->moveRow(QModelIndex(), from, QModelIndex(), to);
}

void CZM_TalvoControlCutColors::OnItemChanged(int row)
{
    if (filling_ || groups_ == nullptr) {
        return;
    }
    if (CZM_TalvoCutByColor::ColorGroup* group = groups_->GetGroup(row)) {
        group->checked = IsRowChecked(row);
        if (changed_) {
            changed_();
        }
    }
}

void CZM_TalvoControlCutColors::OnRowsMoved(int from, int to)
{
    // The hook runs only if the groups accepted the move.
    if (groups_ != nullptr && groups_->MoveGroup(from, to) && changed_) {
        changed_();
    }
}
