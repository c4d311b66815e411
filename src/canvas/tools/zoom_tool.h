// CZM_TalvoToolUI_Zoom: zooms the view: a click zooms in by 1.2 about the point (out by 0.8 with
// Option), a dragged band fills the view, and the trackpad's pinch follows the fingers. The space
// bar held during a band moves the band instead of growing it. It never changes the document.
#pragma once

#include "canvas/tools/zoom_gesture_tool.h"
#include "geometry/math/point.h"

class CZM_TalvoToolUI_Zoom : public CZM_TalvoZoomGestureTool {
public:
    /// The canvas's drag mode while a zoom band is dragged.
    static constexpr int kModeBand = 17;
    /// A band wider or taller than this (view pixels) zooms to itself; a smaller one is a click.
    static constexpr int kClickSlop = 10;
    static constexpr double kZoomInFactor = 1.2;
    static constexpr double kZoomOutFactor = 0.8;

    explicit CZM_TalvoToolUI_Zoom(CZM_TalvoToolCanvas& canvas);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    /// Command: the arrow tool for the moment; Option: the zoom-out tool.
    bool OnModifiersChanged(std::uint32_t modifiers) override;
    /// Escape during a band removes it without zooming.
    bool OnCancel() override;

    /// One step of the band to the view point.
    void TrackZoomRect(int x, int y);
    /// Ends the band: with `commit` zooms to it (or, for a click, about the press point);
    /// without, only repaints.
    void FinishZoomRect(bool commit, std::uint32_t modifiers);

    bool IsBandActive() const { return bandActive_; }

private:
    void Begin(int x, int y);
    void ShowPointer(double x, double y);

    bool bandActive_ = false;  // the band has grown past the click slop
};
