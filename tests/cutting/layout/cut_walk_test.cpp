/*
 * Holds a slow, direct version of the cut ordering and demands that the indexed walk gives the
 * same order on seeded random layouts. The direct walk borrows the anchor and distance functions
 * from the header instead of restating them, so a separate table pins the distance with
 * hand-worked boxes.
 */
#include "cutting/layout/cut_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

/// The walk by plain scans over every unvisited piece, as the rule reads.
std::vector<std::size_t> PlainWalk(const std::vector<CZM_Bounds>& boxes, CZM_CutSortMode mode, double band,
                                   double threshold)
{
    const std::size_t n = boxes.size();
    std::vector<std::size_t> order;
    if (n < 2) {
        for (std::size_t i = 0; i < n; ++i) {
            order.push_back(i);
        }
        return order;
    }
    std::vector<bool> visited(n, false);
    // Gives n once nothing is left unvisited. Both calls below run while a piece remains, so the
    // result can index boxes. The test for n also takes the first unvisited piece without a
    // comparison.
    const auto anchor = [&]() {
        std::size_t best = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (!visited[i] && (best == n || CZM_CutWalkAnchorReplaces(mode, boxes[best], boxes[i], band))) {
                best = i;
            }
        }
        return best;
    };
    const bool vertical = mode == CZM_CutSortMode::TopLeft || mode == CZM_CutSortMode::BottomRight;
    std::size_t current = anchor();
    visited[current] = true;
    order.push_back(current);
    while (order.size() < n) {
        std::size_t nearest = n;
        double nearestDistance = 0.0;
        CZM_CutWalkDistance lastMeasured;
        for (std::size_t i = 0; i < n; ++i) {
            if (visited[i]) {
                continue;
            }
            lastMeasured = CZM_CutWalkMeasure(boxes[i], boxes[current]);
            // The strict comparison leaves a tie with the lower index. Ties are frequent on the
            // lattice, and the orders are compared element by element, so the indexed walk must
            // settle them the same way.
            if (nearest == n || lastMeasured.d < nearestDistance) {
                nearest = i;
                nearestDistance = lastMeasured.d;
            }
        }
        const std::size_t corner = anchor();
        std::size_t chosen = corner;
        // lastMeasured belongs to the unvisited box with the highest index, not to the nearest
        // piece or the corner piece. The indexed walk must take its offset from that same box for
        // the orders to agree.
        const double offset = vertical ? lastMeasured.offsetY : lastMeasured.offsetX;
        if (corner != nearest && CZM_CutWalkMeasure(boxes[corner], boxes[current]).d > nearestDistance
            && offset < threshold) {
            chosen = nearest;
        }
        visited[chosen] = true;
        order.push_back(chosen);
        current = chosen;
    }
    return order;
}

/// Pieces on a coarse lattice (so that tops, edges and distances tie often), of mixed sizes, with
/// a few that cover most of the layout.
std::vector<CZM_Bounds> RandomLayout(std::mt19937& random, int count)
{
    std::uniform_int_distribution<int> cell(0, 40);
    std::uniform_int_distribution<int> size(1, 6);
    std::uniform_int_distribution<int> large(0, 60);
    std::vector<CZM_Bounds> boxes;
    for (int i = 0; i < count; ++i) {
        const double x = 24.0 * cell(random);
        const double y = 24.0 * cell(random);
        // Width and height each have a 1 in 61 chance of being 900. The size is drawn only in the
        // other case, so the number of draws per box varies.
        const double w = large(random) == 0 ? 900.0 : 12.0 * size(random);
        const double h = large(random) == 0 ? 900.0 : 12.0 * size(random);
        boxes.push_back({x, y, x + w, y + h});
    }
    return boxes;
}

TEST(CutWalk, IndexedWalkGivesThePlainOrder)
{
    std::mt19937 random(20261228);
    for (CZM_CutSortMode mode : {CZM_CutSortMode::TopLeft, CZM_CutSortMode::BottomRight,
                                 CZM_CutSortMode::Left, CZM_CutSortMode::Right}) {
        for (int count : {0, 1, 2, 3, 17, 200, 900}) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " count " << count);
                // The generator runs on across modes, counts and rounds, so the layouts differ
                // from each other.
                const std::vector<CZM_Bounds> boxes = RandomLayout(random, count);
                ASSERT_EQ(CZM_CutWalkOrder(boxes, mode, 96.0, 296.0), PlainWalk(boxes, mode, 96.0, 296.0));
            }
        }
    }
}

TEST(CutWalk, DistanceMeasuresTheNearEdgesAndReportsWholeOffsets)
{
    const CZM_Bounds current {100, 100, 200, 200};
    struct Case {
        CZM_Bounds candidate;
        double d, offsetX, offsetY;
    };
    for (const Case& c : {
             // For the second box the gap across is 300 - 200 = 100 and the tops differ by 110 -
             // 100 = 10, giving the root of 10100. In the third the gap of 60.5 enters d in full,
             // while offsetY reports 60.
             Case {{0, 0, 50, 50}, 70.710678, 50, 50},  // above left: corner to corner
             Case {{300, 110, 400, 150}, 100.498756, 100, 10},  // right, overlapping rows: nearer top edges
             Case {{120, 260.5, 180, 300},
                   63.720091,
                   20,
                   60},  // below, overlapping columns: the gap, left edges
             Case {{110, 120, 190, 180}, 80.622577, 10, 80},  // inside: the far edge
         }) {
        const CZM_CutWalkDistance got = CZM_CutWalkMeasure(c.candidate, current);
        EXPECT_NEAR(got.d, c.d, 1e-5);
        EXPECT_EQ(got.offsetX, c.offsetX);
        EXPECT_EQ(got.offsetY, c.offsetY);
    }
}

}  // namespace
