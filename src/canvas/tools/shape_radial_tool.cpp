/*
 * Turns the unit corners a subclass supplies into a closed path around a centre. BuildOutline and
 * Follow only set the centre, radius and turn, then hand over to RebuildOutline, which does all
 * the drawing. Those three values outlast the drag, so a later option change can redraw the placed
 * shape from new corners alone.
 */
#include "canvas/tools/shape_radial_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "objects/object_shape.h"

#include <cmath>

void CZM_TalvoRadialShapeTool::RebuildOutline(CZM_TalvoObjectShape& shape)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const double c = std::cos(turn_);
    const double s = std::sin(turn_);
    shape.ClearPaths();
    CZM_TalvoPathList& paths = shape.GetPathList();
    const std::vector<CZM_PointD> corners = UnitOutline();
    if (!corners.empty()) {
        bool first = true;
        for (const CZM_PointD& p : corners) {
            // Rotates, scales, then shifts the corner, all in inches, before converting to path
            // units. With centre (1, 1), radius 2 and a quarter turn, corner (1, 0) lands at (1,
            // 3).
            const double x = (centre_.x + radius_ * (p.x * c - p.y * s)) * k;
            const double y = (centre_.y + radius_ * (p.x * s + p.y * c)) * k;
            if (first) {
                paths.MoveTo(x, y, CZM_PathEnd::AsIs);
                first = false;
            } else {
                paths.LineTo(x, y);
            }
        }
        paths.EndPath(CZM_PathEnd::Close);
    }
    shape.RefreshGeometry(CZM_TransformFlags::None);
}

void CZM_TalvoRadialShapeTool::BuildOutline(CZM_TalvoObjectShape& shape)
{
    const CZM_TalvoMatDragState& drag = Canvas().GetDragState();
    centre_ = drag.start;
    radius_ = 0.01;
    // A tiny unturned outline stands in until the first Follow replaces radius and turn.
    turn_ = 0.0;
    RebuildOutline(shape);
}

void CZM_TalvoRadialShapeTool::Follow(CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                                      const CZM_PointD& point, bool)
{
    centre_ = start;
    radius_ = std::hypot(point.x - start.x, point.y - start.y);
    turn_ = std::atan2(point.y - start.y, point.x - start.x);
    RebuildOutline(shape);
}

bool CZM_TalvoRadialShapeTool::KeepsShape(const CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                                          const CZM_PointD& last) const
{
    // Options that give no corner leave an empty outline: nothing to place.
    return shape.GetPathList().GetPathCount() > 0
        && (std::abs(start.x - last.x) >= kMinTravel || std::abs(start.y - last.y) >= kMinTravel);
}
