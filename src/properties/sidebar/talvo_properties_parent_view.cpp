/*
 * Paints a two-tone title bar for each group and hands width changes on to the group list, which
 * places the bands. OnAttach installs an event filter on the widget; from then on the filter calls
 * Paint and Resized. Refresh only schedules a repaint, so drawing happens later, through that same
 * filter.
 */
#include "properties/sidebar/talvo_properties_parent_view.h"

#include "properties/sidebar/talvo_properties_group_list.h"
#include "ui/controls/paint_resize_filter.h"

#include <QLayout>
#include <QPainter>
#include <QWidget>

namespace {

const QColor kTitleTop(210, 233, 251);
const QColor kTitleBottom(178, 202, 251);

}  // namespace

CZM_TalvoPropertiesParentView::CZM_TalvoPropertiesParentView(CZM_TalvoPropertiesGroupList& groups)
    : groups_(groups)
{ }

// Defined here because the header only forward-declares QObject, the type that filter_ deletes.
CZM_TalvoPropertiesParentView::~CZM_TalvoPropertiesParentView() = default;

bool CZM_TalvoPropertiesParentView::OnAttach()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return false;
    }
    // The bands are placed by the groups, not by a layout.
    if (QLayout* layout = widget->layout()) {
        // Deleting an item frees the layout's wrapper, not the widget in it, so child widgets
        // outlive their old layout.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item;
        }
        delete layout;
    }
    filter_ = std::make_unique<CZM_PaintResizeFilter>(
        *widget, [this] { Paint(); }, [this] { Resized(); });
    return true;
}

void CZM_TalvoPropertiesParentView::SetBounds(const ZM_RECT& rect)
{
    CZM_Control::SetBounds(rect);
    groups_.LayoutToRect(rect.Width());
}

void CZM_TalvoPropertiesParentView::Resized()
{
    if (const QWidget* widget = GetWidget()) {
        groups_.LayoutToRect(widget->width());
    }
}

void CZM_TalvoPropertiesParentView::Refresh()
{
    if (QWidget* widget = GetWidget()) {
        widget->update();
    }
}

void CZM_TalvoPropertiesParentView::Paint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return;
    }
    QPainter painter(widget);
    painter.fillRect(widget->rect(), widget->palette().window());
    QFont font = widget->font();
    font.setBold(true);
    painter.setFont(font);
    const int width = widget->width();
    for (std::size_t i = 0; i < groups_.GetCount(); ++i) {
        const CZM_TalvoPropertiesGroup& group = groups_.GetGroup(i);
        const int top = group.GetTop();
        // The bar is two stripes of 11 pixels: with top at 40, rows 40 to 50 get the first colour
        // and rows 51 to 61 the second.
        painter.fillRect(0, top, width, 11, kTitleTop);
        painter.fillRect(0, top + 11, width, 11, kTitleBottom);
        if (const CZM_TalvoPropSideBarUI_Entry* entry = group.GetCurrentEntry()) {
            painter.setPen(Qt::black);
            // The label keeps 8 pixels free on both sides, hence width - 16.
            painter.drawText(QRect(8, top, width - 16, CZM_TalvoPropertiesGroup::kTitleHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(entry->GetLabel()));
        }
    }
}
