// CZM_TalvoControlPropertiesSplitBar: the upright bar between the canvas and the properties area
// (control 'uPsp'). Dragging it sideways makes the properties area wider or narrower; the canvas
// takes or gives the difference through the window's layout.
#pragma once

#include "ui/controls/control_placeholder.h"

class CZM_TalvoControlPropertiesSplitBar : public CZM_ControlSplitBar {
public:
    static constexpr std::uint32_t kSignature = 0x75507370;  // 'uPsp'

    CZM_TalvoControlPropertiesSplitBar();

    /// The area the bar resizes: the properties parent view.
    void SetArea(QWidget* area) { area_ = area; }
    /// The leftmost and rightmost the bar's left edge may go, pixels in the window.
    void SetLimits(int minimum, int maximum) { SetPositionLimits(minimum, maximum); }
    /// The side bar right of the area, whose place sets the limits; not owned.
    void SetSideBar(QWidget* sideBar) { sideBar_ = sideBar; }
    /// The limits for where the side bar now is (the window's layout moves it as the window is
    /// resized): the properties area is at most 300 pixels less the bar, and the bar stays 50
    /// pixels from the window's left.
    void UpdateLimits();
    /// The bar's left edge in its window (GetLeft, of every control, is in its parent).
    int GetLeftInWindow() const;
    /// Where the bar's left edge goes when asked to `wanted`: within the limits.
    int ClampLeft(int wanted) const;

    bool TrackDrag(int x, int y, std::uint32_t modifiers) override;
    void OnDragStep(int x, int y) override;
    /// The area's width for a drag that moved the pointer `dx` pixels from where it was pressed.
    int WidthAfter(int dx) const;

private:
    QWidget* area_ = nullptr;  // not owned; the window's
    QWidget* sideBar_ = nullptr;  // not owned; the window's
    int pressX_ = 0;
    int startWidth_ = 0;
    int startLeft_ = 0;
};
