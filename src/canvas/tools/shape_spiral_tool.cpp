/*
 * Draws a spiral from the centre and the pointer position, using the option settings read at each
 * build. Every drag step rebuilds a light polyline preview through BuildSpiral; FinishShape and
 * later option changes call it again with smoothing on. The centre and pointer position that
 * Follow stores are what those later builds start from, so Follow has to run before them.
 */
#include "canvas/tools/shape_spiral_tool.h"

#include "foundation/preferences/preferences.h"
#include "geometry/editing/spiral_builder.h"
#include "geometry/paths/curve_simplifier.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "objects/styles/style_record.h"

#include <cmath>

namespace {

constexpr double kUnits = 96.0;  // 1/96 inch per inch
constexpr double kPreviewSpacing = 0.5;  // 1/96 inch between the points of the preview

CZM_SpiralSettings CurrentSettings()
{
    const CZM_Preferences& preferences = ThePreferences();
    // Only the inner radius is a length, so it alone is converted from inches to path units.
    return {preferences.spiralTurns, preferences.spiralGrowth, preferences.spiralInnerRadius * kUnits,
            preferences.spiralClockwise};
}

}  // namespace

CZM_TalvoToolUI_ShapeSpiral::CZM_TalvoToolUI_ShapeSpiral(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoShapeDragTool(canvas)
{ }

void CZM_TalvoToolUI_ShapeSpiral::BuildSpiral(CZM_TalvoObjectShape& shape, CZM_PointD centre,
                                              CZM_PointD towards, bool smooth)
{
    const std::vector<CZM_PointD> points
        = BuildSpiralPoints(CurrentSettings(), centre * kUnits, towards * kUnits);
    shape.ClearPaths();
    // A single point draws no line; the shape then stays without a path and KeepsShape turns it
    // down.
    if (points.size() >= 2) {
        std::unique_ptr<CZM_TalvoPath> path;
        if (smooth) {
            path = CZM_CurveSimplifier().Simplify(points, kSmoothing);
        } else {
            // While dragging, a spiral of very fine steps is shown through its points half a unit
            // apart; the placed one is smoothed from every point.
            path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
            path->StartAt(points.front().x, points.front().y);
            CZM_PointD last = points.front();
            for (std::size_t i = 1; i < points.size(); ++i) {
                const CZM_PointD& p = points[i];
                // Distance is measured from the last point kept, so short steps add up: along a
                // nearly straight run of 0.2 unit steps, the third point, 0.6 away, is drawn. The
                // final point is always drawn so the preview reaches the spiral's true end.
                if (i + 1 == points.size() || std::hypot(p.x - last.x, p.y - last.y) >= kPreviewSpacing) {
                    path->LineTo(p.x, p.y);
                    last = p;
                }
            }
        }
        if (path != nullptr) {
            shape.GetPathList().AddPath(std::move(path));
        }
    }
    shape.RefreshGeometry(CZM_TransformFlags::None);
}

void CZM_TalvoToolUI_ShapeSpiral::BuildOutline(CZM_TalvoObjectShape& shape)
{
    // No path is made at the press; the first Follow draws one.
    shape.SetAuxiliaryValue(4);
}

void CZM_TalvoToolUI_ShapeSpiral::Follow(CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                                         const CZM_PointD& point, bool)
{
    centre_ = start;
    towards_ = point;
    BuildSpiral(shape, start, point, false);
}

bool CZM_TalvoToolUI_ShapeSpiral::KeepsShape(const CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                                             const CZM_PointD& last) const
{
    // The limit is in 1/96 inch, so the travel is converted first: 0.05 inch is 4.8 units and
    // counts as a move.
    const bool moved = std::fabs(start.x - last.x) * kUnits >= kClickDistance
        || std::fabs(start.y - last.y) * kUnits >= kClickDistance;
    return moved && shape.GetPathList().GetPathCount() > 0;
}

void CZM_TalvoToolUI_ShapeSpiral::FinishShape(CZM_TalvoObjectShape& shape)
{
    BuildSpiral(shape, centre_, towards_, true);
    CurrentStyleRecord().ApplyStrokeTo(shape);
    shape.SetFillType(CZM_FillType::None);
}

void CZM_TalvoToolUI_ShapeSpiral::RebuildOutline(CZM_TalvoObjectShape& shape)
{
    // Only the path is replaced here; stroke and fill are not set again.
    BuildSpiral(shape, centre_, towards_, true);
}
