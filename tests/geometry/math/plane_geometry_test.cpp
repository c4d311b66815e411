/*
 * Pins down the results of the plane geometry helpers on small hand-checked figures, with emphasis
 * on degenerate input. Several helpers write through output arguments, so the tests preload those
 * with known values to see whether a call wrote them. Coincident points, feet beyond a segment's
 * end and reversed ranges each have an expected result.
 */
#include "geometry/math/plane_geometry.h"

#include <gtest/gtest.h>

TEST(PlaneGeometryTest, ClassifiesSegmentCrossings)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        CZM_SegmentCrossing expected;
        double x, y;  // written only for a crossing
    };
    // Touching at an end point counts as a crossing. In the last case the lines y = x and x + y =
    // 10 meet at (5, 5), past the first segment's end at (1, 1), so the answer is None.
    const Case cases[] = {
        {"crossing", 0, 0, 10, 10, 0, 10, 10, 0, CZM_SegmentCrossing::Crossing, 5, 5},
        {"shared end point", 0, 0, 10, 0, 10, 0, 10, 5, CZM_SegmentCrossing::Crossing, 10, 0},
        {"parallel on different lines", 0, 0, 10, 0, 0, 1, 10, 1, CZM_SegmentCrossing::Parallel, -1, -1},
        {"overlapping collinear", 0, 0, 10, 0, 5, 0, 15, 0, CZM_SegmentCrossing::Collinear, -1, -1},
        {"lines cross outside a segment", 0, 0, 1, 1, 10, 0, 9, 1, CZM_SegmentCrossing::None, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows without a crossing expect -1, which shows that the outputs were left unwritten.
        double x = -1.0;
        double y = -1.0;
        EXPECT_EQ(SegmentIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y), c.expected);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

TEST(PlaneGeometryTest, MeasuresDistancesToSegmentsAndClampsToTheirEnds)
{
    CZM_PointD foot {-7.0, -7.0};
    EXPECT_DOUBLE_EQ(DistanceToSegment({3.0, 4.0}, {0.0, 0.0}, {0.0, 0.0}, &foot), 5.0);
    EXPECT_EQ(foot, CZM_PointD(-7.0, -7.0)) << "a zero-length segment leaves the foot alone";

    // The perpendicular foot would be (13, 0), past the end, so it is clamped to (10, 0) and the
    // distance is that of a 3-4-5 triangle.
    EXPECT_DOUBLE_EQ(DistanceToSegment({13.0, 4.0}, {0.0, 0.0}, {10.0, 0.0}, &foot), 5.0);
    EXPECT_EQ(foot, CZM_PointD(10.0, 0.0));
    EXPECT_DOUBLE_EQ(DistanceToSegment({4.0, 3.0}, {0.0, 0.0}, {10.0, 0.0}, &foot), 3.0);
    EXPECT_EQ(foot, CZM_PointD(4.0, 0.0));

    double x = 0.0;
    double y = 0.0;
    // The last argument chooses between clamping to the segment and using the whole line: the foot
    // at x = -5 becomes 0 only when it is true.
    ProjectPointOnSegment(-5.0, 2.0, 0.0, 0.0, 10.0, 0.0, x, y, true);
    EXPECT_EQ(CZM_PointD(x, y), CZM_PointD(0.0, 0.0));
    ProjectPointOnSegment(-5.0, 2.0, 0.0, 0.0, 10.0, 0.0, x, y, false);
    EXPECT_EQ(CZM_PointD(x, y), CZM_PointD(-5.0, 0.0));
}

TEST(PlaneGeometryTest, MovesAndOffsetsPoints)
{
    CZM_PointD out;
    // Coincident points give no direction, so the result is the point itself.
    OffsetPointPerpendicular({2.0, 3.0}, {2.0, 3.0}, 5.0, out, true);
    EXPECT_EQ(out, CZM_PointD(2.0, 3.0));
    // For a direction along positive x, true offsets towards negative y and false towards positive
    // y, starting from the first point.
    OffsetPointPerpendicular({0.0, 0.0}, {10.0, 0.0}, 2.0, out, true);
    EXPECT_EQ(out, CZM_PointD(0.0, -2.0));
    OffsetPointPerpendicular({0.0, 0.0}, {10.0, 0.0}, 2.0, out, false);
    EXPECT_EQ(out, CZM_PointD(0.0, 2.0));

    // The first two points give only the direction, here (0, 1); the third is what moves, from (1,
    // 1) by 2 to (1, 3). Without a direction it stays put.
    MovePointAlong({0.0, 0.0}, {0.0, 4.0}, {1.0, 1.0}, 2.0, out);
    EXPECT_EQ(out, CZM_PointD(1.0, 3.0));
    MovePointAlong({1.0, 1.0}, {1.0, 1.0}, {5.0, 5.0}, 2.0, out);
    EXPECT_EQ(out, CZM_PointD(5.0, 5.0));
    // The distance may exceed the segment: the unit direction (0.6, 0.8) times 10 gives (6, 8).
    PointAlongLine({0.0, 0.0}, {3.0, 4.0}, 10.0, out);
    EXPECT_EQ(out, CZM_PointD(6.0, 8.0));
    PointMidpoint({2.0, 2.0}, {4.0, 6.0}, out);
    EXPECT_EQ(out, CZM_PointD(3.0, 4.0));
}

TEST(PlaneGeometryTest, AngleBetweenDirectionsIsNotNormalised)
{
    EXPECT_NEAR(AngleBetweenDirections(0, 0, 1, 0, 0, 0, 0, 1), 90.0, 1e-12);
    EXPECT_NEAR(AngleBetweenDirections(0, 0, 0, 1, 0, 0, 1, 0), -90.0, 1e-12);
    // The directions lie near -179.994 and 179.994 degrees. Their plain difference is kept, not
    // the equivalent turn of about -0.011.
    EXPECT_NEAR(AngleBetweenDirections(0, 0, -1, -0.0001, 0, 0, -1, 0.0001), 359.98854, 1e-4);
}

TEST(PlaneGeometryTest, RandomIntInRangeStaysInRange)
{
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(RandomIntInRange(7, 7), 7);
        // The bounds may come in either order, and both ends are allowed results.
        const int r = RandomIntInRange(5, -3);
        EXPECT_GE(r, -3);
        EXPECT_LE(r, 5);
    }
}
