// CZM_TalvoToolUI_ShapeRectRounded: draws a rectangle with rounded corners by dragging its box;
// Shift draws a square. The corner radius is the preference the option bar edits; while the tool
// stays selected, a change of the radius rebuilds the rounded rectangle placed last. A drag that
// stays within 4/96 inch both ways places nothing.
#pragma once

#include "canvas/tools/shape_drag_tool.h"

class CZM_TalvoToolUI_ShapeRectRounded : public CZM_TalvoShapeDragTool {
public:
    /// Below this travel (inches) along both axes a drag places nothing.
    static constexpr double kMinTravel = 4.0 / 96.0;

    explicit CZM_TalvoToolUI_ShapeRectRounded(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoShapeDragTool(canvas)
    { }

protected:
    void BuildOutline(CZM_TalvoObjectShape& shape) override;
    void FitToBox(CZM_TalvoObjectShape& shape, const CZM_Bounds& box) override;
    bool KeepsShape(const CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                    const CZM_PointD& last) const override;
    bool FollowsOptions() const override { return true; }
    /// Replaces the shape's outline by the tool's rectangle with the current radius.
    void RebuildOutline(CZM_TalvoObjectShape& shape) override;

private:
    CZM_Bounds rect_ {0.0, 0.0, 0.96, 0.96};  // 1/96 inch once a drag step has set it
};
