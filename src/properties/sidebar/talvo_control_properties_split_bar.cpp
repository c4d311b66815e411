/*
 * Turns a sideways drag of the bar into a fixed width for the area to its right. TrackDrag notes
 * the pointer, the area's width and the bar's left edge at the press; every later step works out
 * the width from those three again, so a drag past a limit and back ends where it began.
 */
#include "properties/sidebar/talvo_control_properties_split_bar.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>

#include <algorithm>

CZM_TalvoControlPropertiesSplitBar::CZM_TalvoControlPropertiesSplitBar()
    : CZM_ControlSplitBar(kVertical)
{ }

bool CZM_TalvoControlPropertiesSplitBar::TrackDrag(int x, int y, std::uint32_t modifiers)
{
    (void)CZM_ControlSplitBar::TrackDrag(x, y, modifiers);
    UpdateLimits();
    // The bar moves with the drag, so the pointer is followed in screen coordinates.
    pressX_ = QCursor::pos().x();
    startWidth_ = area_ != nullptr ? area_->width() : 0;
    startLeft_ = GetLeftInWindow();
    return true;
}

void CZM_TalvoControlPropertiesSplitBar::UpdateLimits()
{
    if (sideBar_ == nullptr) {
        return;
    }
    constexpr int kWidestArea = 300;
    constexpr int kLeftmost = 50;
    const QWidget* window = sideBar_->window();
    const int left = window != nullptr ? sideBar_->mapTo(window, QPoint(0, 0)).x() : sideBar_->x();
    SetLimits(std::max(left - kWidestArea, kLeftmost), left - Thickness());
}

int CZM_TalvoControlPropertiesSplitBar::GetLeftInWindow() const
{
    const QWidget* bar = GetWidget();
    if (bar == nullptr) {
        return 0;
    }
    return bar->window() != nullptr ? bar->mapTo(bar->window(), QPoint(0, 0)).x() : bar->x();
}

int CZM_TalvoControlPropertiesSplitBar::ClampLeft(int wanted) const
{
    // std::clamp needs its low bound not above its high one. When the side bar sits so far left
    // that the limits cross, the inner max makes them equal and the minimum wins.
    return std::clamp(wanted, MinimumPosition(), std::max(MinimumPosition(), MaximumPosition()));
}

void CZM_TalvoControlPropertiesSplitBar::OnDragStep(int /*x*/, int /*y*/)
{
    if (area_ != nullptr) {
        area_->setFixedWidth(WidthAfter(QCursor::pos().x() - pressX_));
    }
}

int CZM_TalvoControlPropertiesSplitBar::WidthAfter(int dx) const
{
    // Dragging left widens the area to the right of the bar by what the bar moved.
    const int left = ClampLeft(startLeft_ + dx);
    // For example, width 200 with dx -30 gives 230 when no limit stops the bar.
    return std::max(0, startWidth_ - (left - startLeft_));
}
