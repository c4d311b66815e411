#include "geometry/math/matrix.h"

#include <gtest/gtest.h>

TEST(MatrixTest, TheLeftFactorActsFirstOnRowVectors)
{
    CZM_Matrix product;
    CZM_Matrix::Multiply(CZM_Matrix::Scaling(2.0, 3.0), CZM_Matrix::Translation(10.0, 20.0), product);
    const CZM_PointD mapped = product.Map({1.0, 1.0});
    EXPECT_DOUBLE_EQ(mapped.x, 12.0);
    EXPECT_DOUBLE_EQ(mapped.y, 23.0);

    const CZM_PointD turned = CZM_Matrix::Rotation(90.0).Map({1.0, 0.0});
    EXPECT_NEAR(turned.x, 0.0, 1e-12);
    EXPECT_NEAR(turned.y, 1.0, 1e-12);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(CZM_Matrix()));
    EXPECT_FALSE(CZM_Matrix::IsIdentity(CZM_Matrix::Rotation(360.0)));
}
