/*
 * Computes a regular polygon's corners on the unit circle for the radial base to size, turn and
 * place.
 */
#include "canvas/tools/shape_polygon_tool.h"

#include "foundation/preferences/preferences.h"

#include <cmath>
#include <numbers>

std::vector<CZM_PointD> CZM_TalvoToolUI_ShapePolygon::UnitOutline() const
{
    const int count = ThePreferences().shapePolygonCorners;
    std::vector<CZM_PointD> corners;
    // No corners means an empty outline, which KeepsShape refuses to place.
    if (count <= 0) {
        return corners;
    }
    corners.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double a = i * 2.0 * std::numbers::pi / count;
        corners.push_back({std::cos(a), std::sin(a)});
    }
    return corners;
}
