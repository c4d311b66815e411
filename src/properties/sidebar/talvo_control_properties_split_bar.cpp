#include "properties/sidebar/talvo_control_properties_split_bar.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>

CZM_TalvoControlPropertiesSplitBar::CZM_TalvoControlPropertiesSplitBar()
    : CZM_ControlSplitBar(kVertical)
{ }

bool CZM_TalvoControlPropertiesSplitBar::TrackDrag(int x, int y, std::uint32_t modifiers)
{
    (void)CZM_ControlSplitBar::TrackDrag(x, y, modifiers);
    // The bar moves with the drag, so the pointer is followed in screen coordinates.
    pressX_ = QCursor::pos().x();
    startWidth_ = area_ != nullptr ? area_->width() : 0;
    return true;
}

void CZM_TalvoControlPropertiesSplitBar::OnDragStep(int /*x*/, int /*y*/)
{
    if (area_ != nullptr) {
        area_->setFixedWidth(WidthAfter(QCursor::pos().x() - pressX_));
    }
}

int CZM_TalvoControlPropertiesSplitBar::WidthAfter(int dx) const
{
    // Dragging left widens the area to the right of the bar.
    const int wanted = startWidth_ - dx;
    return std::clamp(wanted, MinimumPosition(), std::max(MinimumPosition(), MaximumPosition()));
}
