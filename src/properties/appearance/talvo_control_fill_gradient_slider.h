// CZM_TalvoControlFillGradientSlider: the row of stop markers under the gradient bar. A press on a
// marker picks that stop and a drag moves it along the track (after the pointer has left the press
// point by 3 pixels); dragging it below the slider and letting go removes it, as long as two stops
// remain. A press anywhere else adds a stop there, coloured as the ramp is at that point.
#pragma once

#include "properties/appearance/talvo_surface_control.h"

#include <cstdint>

class CZM_TalvoControlFillGradient;

class CZM_TalvoControlFillGradientSlider : public CZM_TalvoSurfaceControl {
public:
    /// The bar whose gradient and current stop this slider edits (not owned).
    explicit CZM_TalvoControlFillGradientSlider(CZM_TalvoControlFillGradient& preview);

    void Render() override;
    /// Renders again and marks the control for display.
    void Repaint() { Refresh(); }
    void DrawMarker(float offset, std::uint32_t color, bool selected);

    void OnPress(int x, int y, bool primary) override;
    void OnDrag(int x, int y) override;
    void OnRelease(int x, int y) override;

    /// The marker's x for an offset, and the offset (0..1) of an x.
    int MarkerX(float offset) const;
    float OffsetAt(int x) const;
    bool IsDraggingOut() const { return dragOut_; }

private:
    int TrackLeft() const { return 4; }
    int TrackRight() const { return SurfaceWidth() - 4; }
    int MarkerBottom() const { return SurfaceHeight() - 5; }

    CZM_TalvoControlFillGradient& preview_;
    int clickX_ = 0;
    bool tracking_ = false;  // a stop was picked and the button is down
    bool moved_ = false;  // the pointer left the press point by 3 pixels
    bool dragOut_ = false;
};
