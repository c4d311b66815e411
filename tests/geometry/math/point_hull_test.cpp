/*
 * Checks the convex hull builder first against exact expected rings, then against properties that
 * hold for any hull. Points are added one at a time, Build returns a closed ring whose first point
 * is repeated at the end, and Clear empties the builder for reuse.
 */
#include "geometry/math/point_hull.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using HullPoints = std::vector<CZM_PointHull::Point>;

TEST(PointHull, DropsInnerEdgeAndCollinearPoints)
{
    struct Case {
        HullPoints input;
        HullPoints hull;
    };
    // Order matters in the expected rings. Points all on one line give an out-and-back ring of
    // three entries, and a repeated input point appears once.
    const Case cases[] = {
        {{{0, 0}, {0, 2}, {2, 0}, {2, 2}, {1, 1}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {{{0, 0}, {2, 0}, {1, 0}}, {{0, 0}, {2, 0}, {0, 0}}},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}, {0, 4}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
    };
    for (const Case& c : cases) {
        CZM_PointHull hull;
        for (const auto& p : c.input)
            hull.AddPoint(p.x, p.y);
        EXPECT_EQ(hull.Build(), c.hull);
        hull.Clear();
        EXPECT_TRUE(hull.Build().empty());
    }
}

TEST(PointHull, RandomCloudsGiveStrictlyConvexHullsHoldingEveryPoint)
{
    // The fixed seed makes a failing cloud reproducible.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-1'000'000'000, 1'000'000'000);  // products pass 2^31
    for (int round = 0; round < 50; ++round) {
        CZM_PointHull hull;
        HullPoints cloud;
        for (int i = 0; i < 200; ++i) {
            cloud.push_back({coordinate(random), coordinate(random)});
            hull.AddPoint(cloud.back().x, cloud.back().y);
        }
        const HullPoints& result = hull.Build();
        // Four entries are a triangle plus its closing point.
        ASSERT_GE(result.size(), 4u);
        ASSERT_EQ(result.front(), result.back());
        // Positive when b lies to the left of the ray from o through a, with y upwards: (0, 0),
        // (2, 0), (2, 2) gives 4. Products here reach 4e18, hence the wide types.
        const auto cross = [](CZM_PointHull::Point o, CZM_PointHull::Point a, CZM_PointHull::Point b) {
            return static_cast<long double>(a.x - static_cast<std::int64_t>(o.x))
                * (b.y - static_cast<std::int64_t>(o.y))
                - static_cast<long double>(a.y - static_cast<std::int64_t>(o.y))
                * (b.x - static_cast<std::int64_t>(o.x));
        };
        for (std::size_t i = 0; i + 1 < result.size(); ++i) {
            const auto& a = result[i];
            const auto& b = result[i + 1];
            // The modulus skips the duplicate closing point. With 5 entries and i = 3, b is the
            // repeated first point and c is entry 5 % 4 = 1.
            const auto& c = result[(i + 2) % (result.size() - 1)];
            EXPECT_GT(cross(a, b, c), 0.0L) << "turns one way, strictly";
            // Zero is allowed because the edge's own ends belong to the cloud.
            for (const auto& p : cloud)
                EXPECT_GE(cross(a, b, p), 0.0L);
        }
    }
}
