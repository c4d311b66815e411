// The perspective mapping of the perspective effect: a 3 x 3 matrix of nine doubles m0..m8 in row
// order, applied to a point as w = m2 x + m5 y + m8, x' = (m0 x + m3 y + m6) / w,
// y' = (m1 x + m4 y + m7) / w.
#pragma once

#include <array>

using CZM_PerspectiveMatrix = std::array<double, 9>;

inline void MapPerspectivePoint(const CZM_PerspectiveMatrix& m, double x, double y, double& outX,
                                double& outY)
{
    const double w = m[2] * x + m[5] * y + m[8];
    outX = (m[0] * x + m[3] * y + m[6]) / w;
    outY = (m[1] * x + m[4] * y + m[7]) / w;
}
