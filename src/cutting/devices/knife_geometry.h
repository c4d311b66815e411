// Plane helpers of the drag-knife preparation: directions in degrees and unit vectors, in the exact
// forms the HPGL command builder relies on.
#pragma once

#include "geometry/math/point.h"

#include <cmath>
#include <numbers>

namespace knife {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

/// The angle of a vector from atan2, in degrees (-180, 180].
inline double Direction(CZM_PointD v)
{
    return std::atan2(v.y, v.x) * kDegreesPerRadian;
}

/// The same brought into [0, 360).
inline double Direction360(CZM_PointD v)
{
    double a = Direction(v);
    while (a < 0.0) {
        a += 360.0;
    }
    return a;
}

inline double Length(CZM_PointD v)
{
    return std::hypot(v.x, v.y);
}

/// The vector scaled to length 1; the zero vector for a zero-length one.
inline CZM_PointD Unit(CZM_PointD v)
{
    const double length = Length(v);
    if (length == 0.0) {
        return {0.0, 0.0};
    }
    return {v.x / length, v.y / length};
}

}  // namespace knife
