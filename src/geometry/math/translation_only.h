// Whether a matrix does nothing but move what it maps.
#pragma once

#include "geometry/math/matrix.h"

/// The matrix's linear part and third column are those of the identity: it moves every point by
/// (m[2][0], m[2][1]) and does nothing else.
inline bool IsTranslationOnly(const CZM_Matrix& t)
{
    const auto& m = t.m;
    return m[0][0] == 1.0 && m[0][1] == 0.0 && m[0][2] == 0.0 && m[1][0] == 0.0 && m[1][1] == 1.0
        && m[1][2] == 0.0 && m[2][2] == 1.0;
}
