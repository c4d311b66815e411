// CZM_Matrix: a 3 x 3 matrix of doubles stored row by row. Points are row vectors (x, y, 1), so a
// point maps as p x M, the translation sits in m[2][0] and m[2][1], and in A x B the matrix A acts
// first.
#pragma once

#include "geometry/math/point.h"

#include <bit>
#include <cstdint>

struct CZM_Matrix {
    double m[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

    void SetIdentity() { *this = CZM_Matrix(); }
    static void Copy(const CZM_Matrix& source, CZM_Matrix& destination) { destination = source; }
    /// out = a x b, each element summed from 0.0 in index order. out may not be a or b.
    static void Multiply(const CZM_Matrix& a, const CZM_Matrix& b, CZM_Matrix& out);
    /// a x b, as Multiply makes it.
    static CZM_Matrix Product(const CZM_Matrix& a, const CZM_Matrix& b)
    {
        CZM_Matrix out;
        Multiply(a, b, out);
        return out;
    }
    /// a x Translation(dx, dy), summed as Multiply sums it, to the bit: with the translation's
    /// ones and zeros written in, three products of the nine are left and no matrix is read.
    /// Translation(0, 0) is the identity, so (dx, dy) = (0, 0) gives a x the identity.
    static CZM_Matrix ProductWithTranslation(const CZM_Matrix& a, double dx, double dy)
    {
        CZM_Matrix out;
        for (int i = 0; i < 3; ++i) {
            // The columns of the translation are (1, 0, dx), (0, 1, dy) and (0, 0, 1). A product by
            // one is its factor; a product by zero stays, for its sign and for a NaN it makes.
            const double* row = a.m[i];
            out.m[i][0] = ((0.0 + row[0]) + row[1] * 0.0) + row[2] * dx;
            out.m[i][1] = ((0.0 + row[0] * 0.0) + row[1]) + row[2] * dy;
            out.m[i][2] = ((0.0 + row[0] * 0.0) + row[1] * 0.0) + row[2];
        }
        return out;
    }
    /// a x t, taken as ProductWithTranslation where `exactTranslation` tells that
    /// IsExactTranslation(t) holds, which a walk asks once for all its products: the same bits
    /// either way.
    static CZM_Matrix ProductKnowingTranslation(const CZM_Matrix& a, const CZM_Matrix& t,
                                                bool exactTranslation)
    {
        return exactTranslation ? ProductWithTranslation(a, t.m[2][0], t.m[2][1]) : Product(a, t);
    }
    /// Whether `t` is Translation(t.m[2][0], t.m[2][1]) to the bit, its other entries the
    /// identity's ones and positive zeros: a x t is then ProductWithTranslation(a, t.m[2][0],
    /// t.m[2][1]), bit for bit.
    static bool IsExactTranslation(const CZM_Matrix& t)
    {
        return SameBits(t, Translation(t.m[2][0], t.m[2][1]));
    }
    /// Exact comparison with the identity.
    static bool IsIdentity(const CZM_Matrix& matrix);
    /// Whether the matrices hold the same bits: matrices that only compare equal (a negative zero
    /// for a zero) may map a point to other bits.
    static bool SameBits(const CZM_Matrix& a, const CZM_Matrix& b)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (std::bit_cast<std::uint64_t>(a.m[row][column])
                    != std::bit_cast<std::uint64_t>(b.m[row][column]))
                    return false;
        return true;
    }
    /// Whether the matrices hold the same bits in every entry but the translation (m[2][0] and
    /// m[2][1]): a matrix that one changed by a move alone, and nothing else, gives the other.
    static bool SameBitsButTranslation(const CZM_Matrix& a, const CZM_Matrix& b)
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if ((row != 2 || column == 2)
                    && std::bit_cast<std::uint64_t>(a.m[row][column])
                        != std::bit_cast<std::uint64_t>(b.m[row][column]))
                    return false;
        return true;
    }
    /// The linear part and the third column are exactly the identity's: the matrix moves every
    /// point by (m[2][0], m[2][1]) and does nothing else.
    static bool IsTranslation(const CZM_Matrix& t)
    {
        const auto& m = t.m;
        return m[0][0] == 1.0 && m[0][1] == 0.0 && m[0][2] == 0.0 && m[1][0] == 0.0 && m[1][1] == 1.0
            && m[1][2] == 0.0 && m[2][2] == 1.0;
    }
    /// The inverse of the affine part (the third column is taken as 0, 0, 1); false, `out` left
    /// alone, when the matrix has none.
    [[nodiscard]] static bool InvertAffine(const CZM_Matrix& matrix, CZM_Matrix& out);

    static CZM_Matrix Translation(double dx, double dy);
    static CZM_Matrix Scaling(double sx, double sy);
    /// Rotation by the angle in degrees, counter-clockwise in a y-up frame.
    static CZM_Matrix Rotation(double degrees);

    /// The point as a row vector times this matrix (affine: the third column is ignored).
    CZM_PointD Map(CZM_PointD point) const
    {
        return {point.x * m[0][0] + point.y * m[1][0] + m[2][0],
                point.x * m[0][1] + point.y * m[1][1] + m[2][1]};
    }

    friend bool operator==(const CZM_Matrix&, const CZM_Matrix&) = default;
};
