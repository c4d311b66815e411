// CZM_TalvoToolUI_Gradient: the gradient tool. The user drags a line across the mat, and on
// release the gradient fill of every selected object runs from the line's start to its end, as
// one undo step; objects without a gradient fill keep their fill. Escape during the drag applies
// the line drawn so far. A double click zooms in about the point, and the magnify gesture zooms
// as with the zoom tool.
#pragma once

#include "canvas/tools/zoom_gesture_tool.h"
#include "geometry/math/point.h"

class CZM_TalvoToolUI_Gradient : public CZM_TalvoZoomGestureTool {
public:
    /// The canvas's drag mode while the line is dragged.
    static constexpr int kModeGradientLine = 21;
    /// A double click zooms in by this factor.
    static constexpr double kDoubleClickZoom = 1.2;

    explicit CZM_TalvoToolUI_Gradient(CZM_TalvoToolCanvas& canvas);

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    bool OnCancel() override;

    /// Draws the line from its start to the view point (x, y).
    void TrackGradientLine(int x, int y);
    /// The selected objects' gradients follow the line; one undo step when any changed.
    void ApplyGradientLine();

private:
    void BeginLine(int x, int y);
    /// Applies and ends the drag when a line is being dragged.
    void FinishLine();
};
