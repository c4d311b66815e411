/*
 * Checks how polygons are classified by their turns and how a rectangle is mapped in perspective
 * onto a quadrilateral. QuadMapping yields an optional mapping, which must be tested before
 * MapPerspectivePoint applies it to a point. Corners correspond by index, starting at the
 * rectangle's (10, 20).
 */
#include "geometry/math/quad_mapping.h"

#include <gtest/gtest.h>

#include <vector>

TEST(QuadMapping, ClassifiesPolygonsByHowTheyTurn)
{
    using S = CZM_PolygonShape;
    // Each corner turns the same way, the first with cross product 4*2 - 0*0 = 8. Reversing the
    // order flips the sign.
    const std::vector<CZM_PointD> rect {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    EXPECT_EQ(ClassifyPolygon(rect), S::ConvexPositive);
    const std::vector<CZM_PointD> reversed {{0, 0}, {0, 2}, {4, 2}, {4, 0}};
    EXPECT_EQ(ClassifyPolygon(reversed), S::ConvexNegative);
    // The cross products are -8, -8, 8 and 8, so the turns disagree.
    const std::vector<CZM_PointD> bowTie {{0, 0}, {4, 2}, {4, 0}, {0, 2}};
    EXPECT_EQ(ClassifyPolygon(bowTie), S::NotConvex);
    const std::vector<CZM_PointD> line {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    const S onLine = ClassifyPolygon(line);
    // Either degenerate answer is accepted for points on one line.
    EXPECT_TRUE(onLine == S::ConvexDegenerate || onLine == S::NotConvexDegenerate);
    EXPECT_EQ(ClassifyPolygon(std::vector<CZM_PointD> {}), S::Empty);
    EXPECT_EQ(ClassifyPolygon(std::vector<CZM_PointD> {{1, 1}, {2, 2}}), S::ConvexDegenerate);
}

TEST(QuadMapping, MapsTheRectangleCornerForCornerAndKeepsLinesStraight)
{
    const CZM_Bounds rect {10, 20, 110, 70};
    const std::array<CZM_PointD, 4> same {{{10, 20}, {110, 20}, {110, 70}, {10, 70}}};
    const auto identity = QuadMapping(rect, same);
    ASSERT_TRUE(identity.has_value());
    double x = 0;
    double y = 0;
    MapPerspectivePoint(*identity, 37, 41, x, y);
    EXPECT_NEAR(x, 37, 1e-9);
    EXPECT_NEAR(y, 41, 1e-9);

    // The top-right corner raised by 96: the corners land where asked.
    const std::array<CZM_PointD, 4> raised {{{10, 20}, {110, -76}, {110, 70}, {10, 70}}};
    const auto m = QuadMapping(rect, raised);
    ASSERT_TRUE(m.has_value());
    // Listed in the same corner order as raised, so source i must land on target i.
    const CZM_PointD sources[4] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (int i = 0; i < 4; ++i) {
        MapPerspectivePoint(*m, sources[i].x, sources[i].y, x, y);
        EXPECT_NEAR(x, raised[static_cast<std::size_t>(i)].x, 1e-9);
        EXPECT_NEAR(y, raised[static_cast<std::size_t>(i)].y, 1e-9);
    }
    // The middle of the left edge stays on that edge; the bottom edge does not move.
    MapPerspectivePoint(*m, 10, 45, x, y);
    // Only x is checked, since a perspective mapping keeps a point on its line but may slide it
    // along.
    EXPECT_NEAR(x, 10, 1e-9);
    MapPerspectivePoint(*m, 60, 70, x, y);
    EXPECT_NEAR(y, 70, 1e-9);

    // Degenerate quadrilaterals and empty rectangles give no mapping at all.
    EXPECT_FALSE(QuadMapping(rect, {{{10, 20}, {110, 20}, {110, 20}, {10, 70}}}).has_value());
    // Left and right are both 5, so the rectangle has no width.
    EXPECT_FALSE(QuadMapping({5, 5, 5, 9}, same).has_value());
    // The corner (60, 30) lies inside the triangle of the other three, so the quadrilateral is not
    // convex.
    EXPECT_FALSE(QuadMapping(rect, {{{10, 20}, {110, 20}, {60, 30}, {10, 70}}}).has_value());
}
