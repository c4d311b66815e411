// The mapping of the distort tool: a projective matrix that takes a reference rectangle onto a
// convex quadrilateral, corner for corner, and the convexity test that keeps the quadrilateral
// usable.
//
// Units: whatever the caller uses for both (the distort tool passes 1/96 inch); y grows downward.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/perspective.h"
#include "geometry/math/point.h"

#include <array>
#include <optional>
#include <span>

/// How a closed polygon turns, by the test of Schorn and Fisher.
enum class CZM_PolygonShape : int {
    Empty = 0,
    NotConvex = 1,
    NotConvexDegenerate = 2,  // no turn at all, but the direction reverses more than twice
    ConvexDegenerate = 3,  // one or two points, all equal, or all on one line
    ConvexPositive = 4,  // every turn with a positive cross product
    ConvexNegative = 5,
};

/// The shape of the closed polygon through the points in order.
CZM_PolygonShape ClassifyPolygon(std::span<const CZM_PointD> points);

/// The corners top-left, top-right, bottom-right, bottom-left form a strictly convex quadrilateral.
bool IsConvexQuad(const std::array<CZM_PointD, 4>& corners);

/// The matrix that maps the rectangle's corners onto the four corners (top-left, top-right,
/// bottom-right, bottom-left). None when the rectangle has no area or the quadrilateral is not
/// strictly convex, where the mapping would send points to infinity.
std::optional<CZM_PerspectiveMatrix> QuadMapping(const CZM_Bounds& rectangle,
                                                 const std::array<CZM_PointD, 4>& corners);
