// The curve of a DXF SPLINE given by the points it passes through (its fit points) and no
// control points: the cubic spline through them, parameterised by the distances between them,
// twice continuously differentiable, with the end tangents the entity gives or, without them,
// directions estimated from the first and last chords as drawing programs estimate them.
#pragma once

#include "geometry/math/point.h"

#include <optional>
#include <span>
#include <vector>

struct CZM_BezierSegment {
    CZM_PointD start;
    CZM_PointD control1;
    CZM_PointD control2;
    CZM_PointD end;
};

/// One cubic segment from each fit point to the next (repeated points count once); empty for
/// fewer than two distinct points. Tangents give directions only; their lengths do not matter.
std::vector<CZM_BezierSegment> FitSplineThrough(std::span<const CZM_PointD> points,
                                                std::optional<CZM_PointD> startTangent,
                                                std::optional<CZM_PointD> endTangent);
