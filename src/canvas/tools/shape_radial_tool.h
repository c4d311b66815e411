// CZM_TalvoRadialShapeTool: the base of the star and polygon tools, which draw a regular shape
// from its centre: the press fixes the centre, the distance to the pointer is the outer radius and
// the direction to the pointer turns the shape so that its first corner points at the pointer.
// While the tool stays selected, a change of its options rebuilds the shape placed last with the
// same centre, size and turn. A drag within 4/96 inch both ways places nothing.
#pragma once

#include "canvas/tools/shape_drag_tool.h"

#include <vector>

class CZM_TalvoRadialShapeTool : public CZM_TalvoShapeDragTool {
public:
    /// Below this travel (inches) along both axes a drag places nothing.
    static constexpr double kMinTravel = 4.0 / 96.0;

protected:
    explicit CZM_TalvoRadialShapeTool(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoShapeDragTool(canvas)
    { }

    /// The corners for an outer radius of 1 about (0, 0), the first at angle 0 (to the right),
    /// the others clockwise on screen; empty when the options give no corner.
    virtual std::vector<CZM_PointD> UnitOutline() const = 0;

    void BuildOutline(CZM_TalvoObjectShape& shape) override;
    bool SizesAtPress() const override { return false; }
    void Follow(CZM_TalvoObjectShape& shape, const CZM_PointD& start, const CZM_PointD& point,
                bool shift) override;
    bool KeepsShape(const CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                    const CZM_PointD& last) const override;
    bool FollowsOptions() const override { return true; }
    void RebuildOutline(CZM_TalvoObjectShape& shape) override;

private:
    CZM_PointD centre_;  // inches
    double radius_ = 0.01;  // inches, outer
    double turn_ = 0.0;  // radians, clockwise on screen
};
