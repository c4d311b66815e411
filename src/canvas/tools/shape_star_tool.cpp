/*
 * Computes a star's corners for the radial base, alternating between the unit circle and the inner
 * radius.
 */
#include "canvas/tools/shape_star_tool.h"

#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"

#include <cmath>
#include <numbers>

std::vector<CZM_PointD> CZM_TalvoToolUI_ShapeStar::UnitOutline() const
{
    const int points = ThePreferences().shapeStarPoints;
    const double inner = ThePreferences().shapeStarRadius;
    std::vector<CZM_PointD> corners;
    if (points <= 0 || !std::isfinite(inner)) {
        return corners;
    }
    corners.reserve(std::size_t(2 * points));
    for (int i = 0; i < 2 * points; ++i) {
        // Five points give ten corners 36 degrees apart, the even ones being tips. An inner radius
        // of 1 puts all ten on the circle.
        const double r = i % 2 == 0 ? 1.0 : inner;
        const double a = std::numbers::pi / points * i;
        corners.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return corners;
}

void CZM_TalvoToolUI_ShapeStar::BuildOutline(CZM_TalvoObjectShape& shape)
{
    CZM_TalvoRadialShapeTool::BuildOutline(shape);
    shape.SetAuxiliaryValue(2);
}
