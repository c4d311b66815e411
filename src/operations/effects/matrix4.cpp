/*
 * Builds, combines and applies the matrices for rotations about the three axes. With row vectors
 * the leftmost factor acts first, so Matrix4RotateXYZ keeps what m already does and then turns
 * about x, y and z in that order.
 */
#include "operations/effects/matrix4.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

void Matrix4Identity(CZM_Matrix4& m)
{
    m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void Matrix4Multiply(const CZM_Matrix4& a, const CZM_Matrix4& b, CZM_Matrix4& c)
{
    // Collected in a local so that c may be the same matrix as a or b; Matrix4RotateXYZ relies on
    // this when it multiplies m into itself.
    CZM_Matrix4 product {};
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += a[r * 4 + k] * b[k * 4 + col];
            }
            product[r * 4 + col] = sum;
        }
    }
    c = product;
}

void Matrix4RotateXYZ(CZM_Matrix4& m, double ax, double ay, double az)
{
    const double x = ax * kRadiansPerDegree;
    const double y = ay * kRadiansPerDegree;
    const double z = az * kRadiansPerDegree;
    // Row-vector form: at 90 degrees this takes (0, 1, 0) to (0, 0, 1).
    const CZM_Matrix4 rx {1, 0, 0, 0, 0, std::cos(x), std::sin(x), 0, 0, -std::sin(x), std::cos(x),
                          0, 0, 0, 0, 1};
    const CZM_Matrix4 ry {std::cos(y), 0, -std::sin(y), 0, 0, 1, 0, 0,
                          std::sin(y), 0, std::cos(y),  0, 0, 0, 0, 1};
    const CZM_Matrix4 rz {std::cos(z), std::sin(z), 0, 0, -std::sin(z), std::cos(z), 0, 0, 0, 0, 1, 0,
                          0,           0,           0, 1};
    CZM_Matrix4 xy {};
    Matrix4Multiply(rx, ry, xy);
    CZM_Matrix4 xyz {};
    Matrix4Multiply(xy, rz, xyz);
    Matrix4Multiply(m, xyz, m);
}

void Matrix4TransformPoint(const CZM_Matrix4& m, double& x, double& y, double& z)
{
    // All four sums need the old coordinates, so x, y and z are overwritten only afterwards.
    // Elements 12 to 14 hold the translation.
    const double px = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double py = m[1] * x + m[5] * y + m[9] * z + m[13];
    const double pz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    x = px / w;
    y = py / w;
    z = pz / w;
}
