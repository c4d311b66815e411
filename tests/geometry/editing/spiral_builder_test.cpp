/*
 * Checks the points generated for a spiral from its centre, a point that sets the outer radius and
 * the starting direction, and the settings. The even spiral is compared with exact positions,
 * since its radius grows by the same step for each degree. The inner radius and uneven growth are
 * tested by the rules their first and last points must keep.
 */
#include "geometry/editing/spiral_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double Radius(CZM_PointD p, CZM_PointD centre)
{
    return std::hypot(p.x - centre.x, p.y - centre.y);
}

}  // namespace

TEST(SpiralBuilder, EvenSpiralHasAPointPerDegreeAndEndsOneDegreeShort)
{
    const CZM_PointD centre {100, 100};
    const std::vector<CZM_PointD> points = BuildSpiralPoints({}, centre, {196, 100});
    // The default settings give 1080 points, three turns at one per degree.
    ASSERT_EQ(points.size(), 1080U);
    EXPECT_EQ(points.front(), centre);
    // The radius grows by 96 / 1080 per point from 0 at index 0, so the last one, index 1079,
    // stops one step short of 96, at about 95.91.
    EXPECT_NEAR(Radius(points.back(), centre), 96.0 * 1079.0 / 1080.0, 1e-9);
    // The second point: one step out, one degree clockwise on screen (y grows downward) from the
    // ray to +x.
    const double a = 3.14159265358979 / 180.0;
    EXPECT_NEAR(points[1].x, centre.x + 96.0 / 1080.0 * std::cos(a), 1e-9);
    EXPECT_NEAR(points[1].y, centre.y + 96.0 / 1080.0 * std::sin(a), 1e-9);

    CZM_SpiralSettings anticlockwise;
    anticlockwise.clockwise = false;
    const std::vector<CZM_PointD> mirrored = BuildSpiralPoints(anticlockwise, centre, {196, 100});
    ASSERT_EQ(mirrored.size(), points.size());
    // Reversing the direction mirrors the spiral in the horizontal line through the centre: y
    // offsets change sign and x stays.
    EXPECT_NEAR(mirrored[500].y - centre.y, -(points[500].y - centre.y), 1e-9);
    EXPECT_NEAR(mirrored[500].x, points[500].x, 1e-9);
}

TEST(SpiralBuilder, InnerRadiusLeavesOutTheMiddleAndCanLeaveNothing)
{
    CZM_SpiralSettings settings;
    settings.innerRadius = 48.0;
    const std::vector<CZM_PointD> points = BuildSpiralPoints(settings, {0, 0}, {96, 0});
    ASSERT_FALSE(points.empty());
    // The list starts with the last point still inside the inner radius, so the drawn line reaches
    // the circle without a gap. With steps of about 0.089, the first radius lies between about
    // 47.91 and 48.
    EXPECT_GE(Radius(points.front(), {0, 0}) + 96.0 / 1080.0, 48.0 - 1e-9);
    EXPECT_LT(Radius(points.front(), {0, 0}), 48.0);
    // An inner radius beyond the outer one, 96, leaves nothing to draw.
    settings.innerRadius = 200.0;
    EXPECT_TRUE(BuildSpiralPoints(settings, {0, 0}, {96, 0}).empty());
    settings.turns = 0.0;
    EXPECT_TRUE(BuildSpiralPoints(settings, {0, 0}, {96, 0}).empty());
}

TEST(SpiralBuilder, UnevenSpiralEndsWithTheFirstPointBeyondTheOuterRadius)
{
    CZM_SpiralSettings settings;
    settings.growth = 2.0;
    const std::vector<CZM_PointD> points = BuildSpiralPoints(settings, {0, 0}, {96, 0});
    // Stops here on a shorter list, because `points.size() - 2` below is unsigned and would wrap
    // round.
    ASSERT_GE(points.size(), 2U);
    // Exactly one point may pass the outer radius, so the curve reaches it before ending.
    EXPECT_GT(Radius(points.back(), {0, 0}), 96.0);
    EXPECT_LE(Radius(points[points.size() - 2], {0, 0}), 96.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(Radius(points[i], {0, 0}), Radius(points[i - 1], {0, 0}));
    }
}
