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
    /// The narrowest and widest the area may become, pixels.
    void SetLimits(int minimum, int maximum) { SetPositionLimits(minimum, maximum); }

    bool TrackDrag(int x, int y, std::uint32_t modifiers) override;
    void OnDragStep(int x, int y) override;
    /// The area's width for a drag that moved the pointer `dx` pixels from where it was pressed.
    int WidthAfter(int dx) const;

private:
    QWidget* area_ = nullptr;  // not owned; the window's
    int pressX_ = 0;
    int startWidth_ = 0;
};
