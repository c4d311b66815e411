// CZM_TalvoToolUI_ShapeSpiral: draws an open spiral from its centre. The press fixes the centre,
// the distance to the pointer is the outer radius and the direction to it is where the spiral
// starts; turns, growth, inner radius and direction come from the spiral's option section. On
// release the spiral's polyline is smoothed into curves and placed, stroked and unfilled, as one
// undo step; later option changes rebuild the spiral placed last, as an undo step of their own.
// A click, or a spiral with no point outside its inner radius, places nothing.
#pragma once

#include "canvas/tools/shape_drag_tool.h"

#include <vector>

class CZM_TalvoToolUI_ShapeSpiral : public CZM_TalvoShapeDragTool {
public:
    /// A drag shorter than this on both axes (1/96 inch) is a click.
    static constexpr double kClickDistance = 4.0;
    /// The smoothing threshold of the finished spiral, 1/96 inch.
    static constexpr double kSmoothing = 0.2;

    explicit CZM_TalvoToolUI_ShapeSpiral(CZM_TalvoToolCanvas& canvas);

    /// The spiral's outline from the centre towards the point (inches), smoothed; empty for none.
    static void BuildSpiral(CZM_TalvoObjectShape& shape, CZM_PointD centre, CZM_PointD towards, bool smooth);

protected:
    void BuildOutline(CZM_TalvoObjectShape& shape) override;
    bool SizesAtPress() const override { return false; }
    void Follow(CZM_TalvoObjectShape& shape, const CZM_PointD& start, const CZM_PointD& point,
                bool shift) override;
    bool KeepsShape(const CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                    const CZM_PointD& last) const override;
    /// Smooths the spiral and gives it the stroke of the current style and no fill.
    void FinishShape(CZM_TalvoObjectShape& shape) override;
    bool FollowsOptions() const override { return true; }
    void RebuildOutline(CZM_TalvoObjectShape& shape) override;

private:
    CZM_PointD centre_;  // inches, of the last drag
    CZM_PointD towards_;
};
