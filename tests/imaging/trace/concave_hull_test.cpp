/*
 * Computes concave hulls from the ink pixels of small masks and checks which points the outline
 * visits. HullOf turns each zero byte into a point at its column and row and runs the hull with a
 * fixed second argument of 5, so the expected numbers hold for that value. The last test reaches
 * the same hull through the tracer's mode 3, where lines, dots and blank masks must still end with
 * an Ok status.
 */
#include "imaging/trace/concave_hull.h"
#include "imaging/trace/trace_bitmap4.h"

#include "geometry/paths/path_list.h"
#include "trace_test_support.h"

#include <gtest/gtest.h>

using namespace marlo::test;

namespace {

std::vector<CZM_PointD> HullOf(const Mask& mask)
{
    std::vector<CZM_PointD> points;
    for (int y = 0; y < mask.Height(); ++y) {
        for (int x = 0; x < mask.Width(); ++x) {
            if (mask.Bytes()[static_cast<std::size_t>(y) * mask.Width() + x] == 0) {
                points.push_back({double(x), double(y)});
            }
        }
    }
    std::vector<CZM_PointD> hull;
    CZM_ConcaveHull().Compute(points, 5, hull);
    return hull;
}

// Exact comparison works because hull points are taken from the input, whose coordinates are small
// whole numbers that a double holds exactly.
bool Contains(const std::vector<CZM_PointD>& hull, double x, double y)
{
    return std::any_of(hull.begin(), hull.end(), [&](const CZM_PointD& p) { return p.x == x && p.y == y; });
}

}  // namespace

TEST(ConcaveHull, FilledSquareDigsBackItsLongBorders)
{
    Mask square(10, 10);
    square.Fill(0, 0, 10, 10);
    const std::vector<CZM_PointD> hull = HullOf(square);
    // The outline is closed by repeating its first point, (9, 9). Coordinates are pixel positions,
    // so a side of ten pixels runs from 0 to 9, and each side keeps one undivided step of 4, such
    // as (9, 9) to (5, 9).
    const std::vector<CZM_PointD> expected
        = {{9, 9}, {5, 9}, {4, 9}, {3, 9}, {2, 9}, {1, 9}, {0, 9}, {0, 5}, {0, 4},
           {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
           {9, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 9}};
    // The sizes must match before the loop, which indexes both lists by the same counter.
    ASSERT_EQ(hull.size(), expected.size());
    for (std::size_t i = 0; i < hull.size(); ++i) {
        EXPECT_EQ(hull[i].x, expected[i].x) << i;
        EXPECT_EQ(hull[i].y, expected[i].y) << i;
    }
}

TEST(ConcaveHull, NotchesAreFollowedOnlyWithinTheSearchReach)
{
    Mask shallow(20, 20);
    shallow.Fill(0, 0, 20, 20).Fill(5, 0, 15, 5, 255);
    const auto hull = HullOf(shallow);
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>> {{4, 0}, {4, 1}, {5, 5}, {10, 5}, {14, 5}, {15, 1}}) {
        EXPECT_TRUE(Contains(hull, x, y)) << x << "," << y;
    }
    Mask deep(20, 20);
    deep.Fill(0, 0, 20, 20).Fill(5, 0, 15, 15, 255);
    const auto straight = HullOf(deep);
    const auto at = std::find_if(straight.begin(), straight.end(),
                                 [](const CZM_PointD& p) { return p.x == 4 && p.y == 0; });
    ASSERT_NE(at, straight.end());
    ASSERT_NE(at + 1, straight.end());
    // The deep notch is 10 wide like the shallow one but 15 deep, and the hull bridges its mouth
    // in one step from (4, 0) to (15, 0).
    EXPECT_EQ((at + 1)->x, 15);
    EXPECT_EQ((at + 1)->y, 0);
    // Even where it bridges a gap, the hull's corners stay on ink pixels.
    for (const CZM_PointD& p : straight) {
        EXPECT_EQ(deep.Bytes()[static_cast<std::size_t>(p.y) * 20 + static_cast<std::size_t>(p.x)], 0);
    }
}

TEST(ConcaveHull, TracerModeThreeAndDegenerateInputs)
{
    CZM_TraceSettings settings;
    settings.mode = 3;
    CZM_TraceBitmap4 tracer;
    Mask line(30, 5);
    line.Fill(2, 2, 28, 3);  // one row: no area, the cell size falls back to 1 and digging ends
    ASSERT_EQ(tracer.Trace(line.Bytes(), 30, 5, 8, 30, {}, settings), CZM_TraceStatus::Ok);
    ASSERT_EQ(tracer.GetResult()->GetPathCount(), 1);
    const CZM_Bounds box = tracer.GetResult()->GetPath(0)->ComputeTightBounds();
    EXPECT_EQ(box.left, 2);
    // The row covers columns 2 to 27. The box ends at 27, not 28, because the hull joins pixel
    // positions and not their outer edges.
    EXPECT_EQ(box.right, 27);

    Mask dot(5, 5);
    dot.Fill(2, 2, 3, 3);
    ASSERT_EQ(tracer.Trace(dot.Bytes(), 5, 5, 8, 5, {}, settings), CZM_TraceStatus::Ok);
    EXPECT_EQ(tracer.GetResult()->GetPathCount(), 0);
    Mask none(5, 5);
    ASSERT_EQ(tracer.Trace(none.Bytes(), 5, 5, 8, 5, {}, settings), CZM_TraceStatus::Ok);
    EXPECT_EQ(tracer.GetResult()->GetPathCount(), 0);

    EXPECT_TRUE(CZM_ConcaveHull::SegmentsIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    // The lines through these two segments do meet, at (0, 0), but that point lies outside the
    // second segment.
    EXPECT_FALSE(CZM_ConcaveHull::SegmentsIntersect({0, 0}, {4, 4}, {6, 0}, {10, 0}));
}
