// Distances along a polyline: the segment that holds a distance, segments of no length, and the
// lines past either end.
#include "objects/editing/polyline_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PolylineWalk, LocatesEveryDistanceOnTheSegmentThatHoldsIt)
{
    // Right 10, a repeated point, then down 20.
    const std::vector<CZM_PointD> points {{0, 0}, {10, 0}, {10, 0}, {10, 20}};
    const CZM_PolylineWalk walk(points);
    EXPECT_DOUBLE_EQ(walk.GetLength(), 30.0);

    struct Case {
        double distance;
        CZM_PointD point;
        CZM_PointD to;  // the end of the segment holding it
    };
    const Case cases[] = {
        {0.0, {0, 0}, {10, 0}},     {4.0, {4, 0}, {10, 0}},
        {10.0, {10, 0}, {10, 20}},  // a corner belongs to the segment leaving it
        {25.0, {10, 15}, {10, 20}}, {30.0, {10, 20}, {10, 20}},
        {-2.0, {-2, 0}, {10, 0}},  // before the start, on the first line
        {33.0, {10, 23}, {10, 20}},  // past the end, on the last line
    };
    for (const Case& c : cases) {
        const auto station = walk.Locate(c.distance);
        ASSERT_TRUE(station.has_value()) << c.distance;
        EXPECT_NEAR(station->point.x, c.point.x, 1e-12) << c.distance;
        EXPECT_NEAR(station->point.y, c.point.y, 1e-12) << c.distance;
        EXPECT_EQ(station->to, c.to) << c.distance;
    }
}

TEST(PolylineWalk, APolylineWithoutLengthHasNoPoints)
{
    const std::vector<CZM_PointD> one {{5, 5}};
    EXPECT_FALSE(CZM_PolylineWalk(one).Locate(0.0).has_value());
    const std::vector<CZM_PointD> same {{5, 5}, {5, 5}, {5, 5}};
    EXPECT_FALSE(CZM_PolylineWalk(same).Locate(0.0).has_value());
    // Leading segments of no length are skipped even before the start.
    const std::vector<CZM_PointD> late {{0, 0}, {0, 0}, {0, 8}};
    const auto station = CZM_PolylineWalk(late).Locate(-1.0);
    ASSERT_TRUE(station.has_value());
    EXPECT_DOUBLE_EQ(station->point.y, -1.0);
}

}  // namespace
