/*
 * Checks matrix composition under the row-vector convention and holds a shortcut for multiplying
 * by a translation to the general product. Multiply serves as the reference: the same factors go
 * through it and through ProductWithTranslation, and the nine entries are compared as bit
 * patterns. IsExactTranslation is tested as the gate for that shortcut, so a matrix it accepts
 * must also give a bit-identical product.
 */
#include "geometry/math/matrix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

TEST(MatrixTest, TheLeftFactorActsFirstOnRowVectors)
{
    CZM_Matrix product;
    // Scaling takes (1, 1) to (2, 3), then the translation adds (10, 20), giving (12, 23). With
    // the factors acting in the other order the result would be (22, 63).
    CZM_Matrix::Multiply(CZM_Matrix::Scaling(2.0, 3.0), CZM_Matrix::Translation(10.0, 20.0), product);
    const CZM_PointD mapped = product.Map({1.0, 1.0});
    EXPECT_DOUBLE_EQ(mapped.x, 12.0);
    EXPECT_DOUBLE_EQ(mapped.y, 23.0);

    const CZM_PointD turned = CZM_Matrix::Rotation(90.0).Map({1.0, 0.0});
    EXPECT_NEAR(turned.x, 0.0, 1e-12);
    EXPECT_NEAR(turned.y, 1.0, 1e-12);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(CZM_Matrix()));
    // A full turn is the identity only up to rounding, and IsIdentity must not absorb that
    // difference.
    EXPECT_FALSE(CZM_Matrix::IsIdentity(CZM_Matrix::Rotation(360.0)));
}

// The product with a translation written out must sum as Multiply does, entry by entry, whatever
// the matrix holds: zeros of either sign, infinities and NaNs, numbers too small or too large for
// the sums to come out exact.
TEST(MatrixTest, AProductWithATranslationSumsAsMultiplyDoes)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Fills the matrix row by row. The iterator advances once per entry, so a list must hold nine
    // values.
    const auto with = [](std::initializer_list<double> entries) {
        CZM_Matrix m;
        auto it = entries.begin();
        for (auto& row : m.m)
            for (double& entry : row)
                entry = *it++;
        return m;
    };
    // A shortcut that only touched the bottom row would fail here. The identity moved by an
    // infinite x has 1*1 + 0*0 + 0*inf in its first entry, which is NaN and not 1. The last matrix
    // has a nonzero third column, so there the offset reaches the upper rows as well.
    const std::vector<CZM_Matrix> matrices {
        CZM_Matrix(),
        CZM_Matrix::Translation(0.1, -0.3),
        CZM_Matrix::Rotation(30.0),
        with({-1, -0.0, 0, -0.0, 1, -0.0, -0.0, -0.0, 1}),
        with({1e308, 3, 0, -2, 1e-310, 0, 4.9e-324, -1e308, 1}),
        with({inf, 0, 0, 0, 1, 0, 5, -inf, 1}),
        with({1, nan, 0, 0, 1, 0, nan, 2, 1}),
        with({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}),
    };
    const std::vector<CZM_PointD> offsets {{0, 0},        {-0.0, -0.0}, {0.1, -0.3}, {1e308, -1e308},
                                           {4.9e-324, 0}, {inf, 1},     {nan, 0}};
    for (std::size_t k = 0; k < matrices.size(); ++k) {
        for (const CZM_PointD offset : offsets) {
            SCOPED_TRACE(testing::Message() << "matrix " << k << ", by " << offset.x << ", " << offset.y);
            CZM_Matrix multiplied;
            CZM_Matrix::Multiply(matrices[k], CZM_Matrix::Translation(offset.x, offset.y), multiplied);
            const CZM_Matrix written = CZM_Matrix::ProductWithTranslation(matrices[k], offset.x, offset.y);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    const double a = multiplied.m[i][j];
                    const double b = written.m[i][j];
                    // NaN equals nothing, itself included, so only its presence is compared.
                    // Elsewhere the bit comparison tells -0.0 from 0.0, which == would treat as
                    // equal.
                    if (std::isnan(a))
                        EXPECT_TRUE(std::isnan(b)) << i << j;
                    else
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << i << j;
                }
            }
        }
    }
}

// A matrix passes for an exact translation only where its product can be taken as a product with a
// translation: every entry but the offset the identity's own bits. Where it passes, that product
// is Multiply's to the bit.
TEST(MatrixTest, AnExactTranslationIsATranslationToTheBit)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Takes the matrix by value, so each case changes one entry of its own copy and moved stays
    // intact.
    const auto with = [](CZM_Matrix m, int i, int j, double entry) {
        m.m[i][j] = entry;
        return m;
    };
    const CZM_Matrix moved = CZM_Matrix::Translation(0.1, -0.3);
    // The offset itself may be anything, even NaN. A -0.0 in any other zero entry is rejected
    // although it compares equal to 0.0.
    const struct {
        const char* name;
        CZM_Matrix t;
        bool exact;
    } cases[] = {
        {"the identity", CZM_Matrix(), true},
        {"a translation", moved, true},
        {"by negative zeros", CZM_Matrix::Translation(-0.0, -0.0), true},
        {"by an infinity and a NaN", CZM_Matrix::Translation(inf, nan), true},
        {"a turn", CZM_Matrix::Rotation(30.0), false},
        {"a scaling", CZM_Matrix::Scaling(2.0, 1.0), false},
        {"a negative zero off the offset", with(moved, 0, 1, -0.0), false},
        {"a perspective column", with(moved, 0, 2, 0.5), false},
        {"a corner other than one", with(moved, 2, 2, 2.0), false},
    };
    // The 1e308 sits in the row that receives the offset, so large sums are compared too.
    const CZM_Matrix a = with(CZM_Matrix::Rotation(30.0), 2, 0, 1e308);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CZM_Matrix::IsExactTranslation(c.t), c.exact);
        if (!c.exact)
            continue;
        CZM_Matrix multiplied;
        CZM_Matrix::Multiply(a, c.t, multiplied);
        // With row vectors the offset lies in the bottom row, columns 0 and 1.
        const CZM_Matrix written = CZM_Matrix::ProductWithTranslation(a, c.t.m[2][0], c.t.m[2][1]);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (std::isnan(multiplied.m[i][j])) {
                    EXPECT_TRUE(std::isnan(written.m[i][j])) << i << j;
                } else {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(multiplied.m[i][j]),
                              std::bit_cast<std::uint64_t>(written.m[i][j]))
                        << i << j;
                }
            }
        }
    }
}
