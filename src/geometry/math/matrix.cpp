/*
 * Multiplies and inverts 3 x 3 matrices and builds the elementary transforms. The builders start
 * from the identity that a default CZM_Matrix holds and overwrite only the entries their transform
 * needs, so the third column stays 0, 0, 1.
 */
#include "geometry/math/matrix.h"

#include <cmath>
#include <numbers>

void CZM_Matrix::Multiply(const CZM_Matrix& a, const CZM_Matrix& b, CZM_Matrix& out)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                // ProductWithTranslation repeats this order of additions, from 0.0 upwards in k;
                // another order here would break its promise of equal bits.
                sum += a.m[i][k] * b.m[k][j];
            }
            out.m[i][j] = sum;
        }
    }
}

bool CZM_Matrix::IsIdentity(const CZM_Matrix& matrix)
{
    // Entry by entry, as comparing with an identity made for it would: asked of every object a
    // drawing paints.
    const auto& m = matrix.m;
    // A negative zero compares equal to 0.0 and passes, unlike in SameBits; a NaN fails.
    return m[0][0] == 1.0 && m[1][1] == 1.0 && m[2][2] == 1.0 && m[0][1] == 0.0 && m[0][2] == 0.0
        && m[1][0] == 0.0 && m[1][2] == 0.0 && m[2][0] == 0.0 && m[2][1] == 0.0;
}

bool CZM_Matrix::InvertAffine(const CZM_Matrix& matrix, CZM_Matrix& out)
{
    const auto& m = matrix.m;
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (det == 0.0 || !std::isfinite(det)) {
        return false;
    }
    CZM_Matrix inverse;
    inverse.m[0][0] = m[1][1] / det;
    inverse.m[0][1] = -m[0][1] / det;
    inverse.m[1][0] = -m[1][0] / det;
    inverse.m[1][1] = m[0][0] / det;
    // The inverse move is the old one sent through the inverted linear part and negated: scale 2
    // with move 6 gives 0.5 and -3.
    inverse.m[2][0] = -(m[2][0] * inverse.m[0][0] + m[2][1] * inverse.m[1][0]);
    inverse.m[2][1] = -(m[2][0] * inverse.m[0][1] + m[2][1] * inverse.m[1][1]);
    // Built in a local first, so `out` may be `matrix` itself.
    out = inverse;
    return true;
}

CZM_Matrix CZM_Matrix::Translation(double dx, double dy)
{
    CZM_Matrix result;
    result.m[2][0] = dx;
    result.m[2][1] = dy;
    return result;
}

CZM_Matrix CZM_Matrix::Scaling(double sx, double sy)
{
    CZM_Matrix result;
    result.m[0][0] = sx;
    result.m[1][1] = sy;
    return result;
}

CZM_Matrix CZM_Matrix::Rotation(double degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    CZM_Matrix result;
    result.m[0][0] = std::cos(radians);
    result.m[0][1] = std::sin(radians);
    result.m[1][0] = -std::sin(radians);
    result.m[1][1] = std::cos(radians);
    return result;
}
