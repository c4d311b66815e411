/*
 * Redraws the rounded rectangle at its real size on every drag step instead of stretching one
 * outline, so the corner radius stays the same whatever the box's proportions. FitToBox records
 * the box in rect_ and RebuildOutline draws from it, which also serves a later radius change.
 */
#include "canvas/tools/shape_rect_rounded_tool.h"

#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"

#include <cmath>

namespace {

/// Inches; a negative or non-finite setting draws square corners.
double CornerRadius()
{
    const double radius = ThePreferences().shapeRoundRectRadius;
    return std::isfinite(radius) && radius > 0.0 ? radius : 0.0;
}

}  // namespace

void CZM_TalvoToolUI_ShapeRectRounded::RebuildOutline(CZM_TalvoObjectShape& shape)
{
    shape.ClearPaths();
    shape.GetPathList().AddRoundedRectangle(rect_, CZM_TalvoObject::kUnitsPerInch * CornerRadius());
    shape.RefreshGeometry(CZM_TransformFlags::None);
}

void CZM_TalvoToolUI_ShapeRectRounded::BuildOutline(CZM_TalvoObjectShape& shape)
{
    // 0.96 units is 0.01 inch, a small start before the first box arrives.
    rect_ = {0.0, 0.0, 0.96, 0.96};
    RebuildOutline(shape);
}

void CZM_TalvoToolUI_ShapeRectRounded::FitToBox(CZM_TalvoObjectShape& shape, const CZM_Bounds& box)
{
    // The outline is drawn where the box is; the shape's transform stays the identity.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    rect_ = {box.left * k, box.top * k, box.right * k, box.bottom * k};
    RebuildOutline(shape);
}

bool CZM_TalvoToolUI_ShapeRectRounded::KeepsShape(const CZM_TalvoObjectShape&, const CZM_PointD& start,
                                                  const CZM_PointD& last) const
{
    // One axis is enough: 0.05 by 0 inch is kept, 0.04 by 0.04 is not.
    return std::abs(start.x - last.x) >= kMinTravel || std::abs(start.y - last.y) >= kMinTravel;
}
