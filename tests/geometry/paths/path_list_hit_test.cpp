/*
 * Checks hit testing on path lists: whether a point falls inside an outline, how far it lies from
 * the nearest segment, and which nodes sit near a point or in a rectangle. The tests build small
 * lists with known geometry and try points just inside and just outside each limit. Outline and
 * segment queries take storage units, while node queries take inches, so their offsets are divided
 * by `kInch`. The last test compares parity and distance with answers from Shapely on random
 * shapes.
 */
#include "geometry/paths/drawing_settings.h"
#include "geometry/paths/outline_reach.h"
#include "geometry/paths/path_list.h"
#include "path_fixtures.h"
#include "shapely_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using marlo::test::Circle;
using marlo::test::Polyline;
using marlo::test::Square;

namespace {

constexpr double kInch = kStorageUnitsPerInch;

/// A ring: a square of side 100 with a square hole of side 60.
void AddRing(CZM_TalvoPathList& list)
{
    list.AddPath(Square(0, 0, 100));
    list.AddPath(Square(20, 20, 60));
}

}  // namespace

TEST(PathListHitTest, OutlineHitsFollowTheEvenOddRule)
{
    CZM_TalvoPathList list;
    AddRing(list);
    // Even-odd counting: (10, 50) lies in the outer square only, one path and so odd, while (50,
    // 50) lies in both squares, two paths and so even. With the hole skipped the count at (50, 50)
    // drops to one, which makes it a hit.
    EXPECT_TRUE(list.HitTestOutline(10, 50, CZM_HitTest::Plain)) << "in the ring";
    EXPECT_FALSE(list.HitTestOutline(50, 50, CZM_HitTest::Plain)) << "in the hole";
    EXPECT_TRUE(list.HitTestOutline(50, 50, CZM_HitTest::OuterOnly)) << "the hole is skipped";
    EXPECT_FALSE(list.HitTestOutline(150, 50, CZM_HitTest::OuterOnly));

    // An open path hits within 4 units, 5 when widened by the default extra of 1.
    list.AddPath(Polyline({{200, 0}, {300, 0}}));
    EXPECT_TRUE(list.HitTestOutline(250, 3.9, CZM_HitTest::Plain));
    EXPECT_FALSE(list.HitTestOutline(250, 4.5, CZM_HitTest::Plain));
    EXPECT_TRUE(list.HitTestOutline(250, 4.5, CZM_HitTest::Wide));
    EXPECT_FALSE(list.HitTestOutline(250, 5.5, CZM_HitTest::Wide));

    // The hole's top edge at y = 20 is 1 unit from the point and within the tolerance of 2. With
    // the hole left out, the nearest edge is the outer square's at y = 0, 21 units away.
    EXPECT_TRUE(list.HitTestAnyOutline(50, 21, nullptr, 2.0, CZM_HitTest::Plain));
    EXPECT_FALSE(list.HitTestAnyOutline(50, 21, nullptr, 2.0, CZM_HitTest::OuterOnly));
    EXPECT_FALSE(CZM_TalvoPathList().HitTestOutline(0, 0, CZM_HitTest::Plain));
}

TEST(PathListHitTest, AnOutlineMayBeHitNearItsHullOrWhereverItsHullLeavesOutAPath)
{
    const double reach = OutlineHitTolerance(CZM_HitTest::Wide);
    CZM_TalvoPathList square;
    square.AddPath(Square(300, 300, 10));
    EXPECT_TRUE(MayHitOutline(square, 305, 305, reach));
    EXPECT_TRUE(MayHitOutline(square, 300 - reach, 305, reach)) << "within the reach of its edge";
    EXPECT_FALSE(MayHitOutline(square, 1, 1, reach)) << "far from it, at the origin";

    // A path whose nodes all lie on the origin, appended after another, leaves the hull as the
    // first made it; a move takes it elsewhere, and it is hit there.
    CZM_TalvoPathList dotted;
    dotted.AddPath(Square(300, 300, 10));
    // Both nodes lie on the origin, so the path's hull is an all-zero box, and the list does not
    // unite such a box for a path after the first. The list's hull stays at 300 to 310.
    dotted.AddPath(Polyline({{0, 0}, {0, 0}}));
    ASSERT_TRUE(dotted.HullMayLeaveOutAPath());
    // While a path may be missing from the hull, the quick check has to answer yes everywhere,
    // even at (-200, 400); a no would hide the path before the exact test ran.
    for (const CZM_PointD at : {CZM_PointD {1, 1}, CZM_PointD {-200, 400}}) {
        EXPECT_TRUE(MayHitOutline(dotted, at.x, at.y, reach)) << at.x << "," << at.y;
    }
    EXPECT_TRUE(dotted.HitTestOutline(1, 1, CZM_HitTest::Wide));
    // The move carries the dot from (0, 0) to (500, 0), so (501, 1) is about 1.4 units from it and
    // within the wide tolerance of 5.
    dotted.TranslateQuietly(500, 0);
    ASSERT_TRUE(dotted.HitTestOutline(501, 1, CZM_HitTest::Wide));
    EXPECT_TRUE(MayHitOutline(dotted, 501, 1, reach));
    dotted.RecomputeBounds();
    EXPECT_FALSE(dotted.HullMayLeaveOutAPath()) << "the boxes united over every path";
    EXPECT_TRUE(MayHitOutline(dotted, 501, 1, reach));
    // The recomputed hull starts at x = 500, so the point (1, 1) can be ruled out again.
    EXPECT_FALSE(MayHitOutline(dotted, 1, 1, reach));
}

TEST(PathListHitTest, SegmentHitsStopAtTheFirstPathWithinReach)
{
    CZM_TalvoPathList list;
    AddRing(list);
    CZM_TalvoPathHit hit;
    double distance = -1.0;
    // The hole's top edge is 2 units away, within the reach of 3, and the outer square's is 22
    // away, so path 1 is reported.
    EXPECT_TRUE(list.HitTestSegments(50, 22, hit, 3.0, CZM_HitTest::Plain, &distance));
    EXPECT_EQ(hit.path, list.GetPath(1));
    EXPECT_DOUBLE_EQ(distance, 2.0);

    // A true result does not mean the point is within reach: here the nearest edge is 5 units away
    // against a reach of 3. A caller has to compare the distance itself.
    EXPECT_TRUE(list.HitTestSegments(50, 15, hit, 3.0, CZM_HitTest::Plain, &distance))
        << "measured, out of reach";
    EXPECT_DOUBLE_EQ(distance, 5.0);
    EXPECT_EQ(hit.path, list.GetPath(1));

    EXPECT_TRUE(list.HitTestSegments(50, 22, hit, 3.0, CZM_HitTest::OuterOnly, &distance));
    EXPECT_DOUBLE_EQ(distance, 22.0);

    // The hit path's control point is grabbable when no segment is within reach.
    auto pen = Polyline({{0, 0}});
    pen->CurveTo(300, 300, 310, 310, 320, 320);
    list.SetHitPath(pen.get());
    // The pen path is not in the list, and the ring is far away, so the hit comes from the control
    // point at (300, 300), 1 unit from the query.
    EXPECT_TRUE(list.HitTestSegments(301, 300, hit, 3.0, CZM_HitTest::Plain, &distance));
    EXPECT_EQ(hit.segmentKind, CZM_SegmentKind::Cubic);
    EXPECT_EQ(CZM_PointD(hit.hitX, hit.hitY), CZM_PointD(300, 300));
    EXPECT_DOUBLE_EQ(distance, 1.0);
}

TEST(PathListHitTest, NodeSearchesSkipTheFirstNodeOfClosedPaths)
{
    CZM_TalvoPathList list;
    list.AddPath(Square(0, 0, 96));
    CZM_TalvoPathNode* corner = list.FindNodeAt(0, 0, CZM_NodeSearch::Plain);
    // A closed square has five nodes, the first and the last at the same corner. The first is
    // passed over so that the corner is found once; skipping the last node as well leaves nothing
    // to find there.
    EXPECT_EQ(corner, list.GetPath(0)->GetLastNode()) << "the closing node, not the first";
    EXPECT_EQ(list.FindNodeAt(0, 0, CZM_NodeSearch::SkipLastNode), nullptr);
    EXPECT_EQ(list.FindNodeAt(1.0, 1.0, CZM_NodeSearch::Plain), list.GetPath(0)->GetNode(2));
    EXPECT_EQ(list.FindNodeAt(1.0 + 4.0 / kInch, 1.0, CZM_NodeSearch::Plain), nullptr) << "3 units at most";

    list.GetPath(0)->GetNode(2)->selected = true;
    EXPECT_EQ(list.FindNodeAt(1.0, 1.0, CZM_NodeSearch::SkipSelected), nullptr);
    double distance = -1.0;
    // This search reaches further than `FindNodeAt`: 5 units away is found, 8 is not. The position
    // goes in as inches, but the distance comes back in storage units.
    EXPECT_EQ(list.FindNearestNode(1.0 + 5.0 / kInch, 1.0, CZM_NodeSearch::Plain, &distance),
              list.GetPath(0)->GetNode(2));
    EXPECT_NEAR(distance, 5.0, 1e-9);
    EXPECT_EQ(list.FindNearestNode(1.0 + 8.0 / kInch, 1.0, CZM_NodeSearch::Plain, &distance), nullptr);
}

TEST(PathListHitTest, CollectsNodesInARectangleByTheFlags)
{
    CZM_TalvoPathList list;
    auto path = Polyline({{0, 0}});
    path->CurveTo(10, 0, 20, 0, 30, 0);
    path->LineTo(40, 0);
    list.AddPath(std::move(path));
    CZM_TalvoPath* curve = list.GetPath(0);
    curve->GetNode(1)->handleMark = true;
    curve->GetNode(3)->selected = true;
    curve->GetNode(4)->visible = false;

    const auto collect = [&](CZM_NodeSearch flags) {
        std::vector<CZM_TalvoPathNode*> nodes;
        list.CollectNodesInRect(-1.0 / kInch, -1.0 / kInch, 50.0 / kInch, 2.0 / kInch, nodes, flags);
        std::vector<int> indices;
        for (const CZM_TalvoPathNode* node : nodes) {
            indices.push_back(static_cast<int>(*curve->IndexOf(node)));
        }
        return indices;
    };
    EXPECT_EQ(collect(CZM_NodeSearch::Plain), (std::vector<int> {0, 1, 2, 3}));
    EXPECT_EQ(collect(CZM_NodeSearch::AnchorsOnly), (std::vector<int> {0, 3}));
    EXPECT_EQ(collect(CZM_NodeSearch::MarkedHandlesOnly), (std::vector<int> {0, 1, 3}));
    // Node 3 goes because it is selected, but the unmarked handle 2 is back, so the marked-handle
    // filter has no effect when combined with `SkipSelected`.
    EXPECT_EQ(collect(CZM_NodeSearch::SkipSelected | CZM_NodeSearch::MarkedHandlesOnly),
              (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(collect(CZM_NodeSearch::SkipLastNode), (std::vector<int> {0, 1, 2, 3}));

    std::vector<CZM_TalvoPathNode*> nodes {nullptr};
    // The rectangle holds no node, yet the result is 1: the return value is the size of the
    // vector, including the null entry that was there before.
    EXPECT_EQ(list.CollectNodesInRect(10, 10, 1, 1, nodes, CZM_NodeSearch::Plain), 1)
        << "appends to the vector";
}

// Random nested polygons and circles: the outline hit test's parity and the segment distances
// agree with Shapely at random points.
TEST(PathListHitTest, HitsAgreeWithShapely)
{
    if (!marlo::test::HasCheckingPython()) {
        GTEST_SKIP() << "no checking Python";
    }
    // The fixed seed makes runs repeatable. All shapes and queries draw from this one generator in
    // turn, so an added draw changes everything after it.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    CZM_TalvoPathList polygons;
    CZM_TalvoPathList circles;
    std::vector<std::vector<CZM_PointD>> rings;
    for (int i = 0; i < 30; ++i) {
        // A star-shaped polygon around a random centre: simple, often concave.
        const CZM_PointD centre {unit(random) * 800, unit(random) * 800};
        const double radius = 20 + unit(random) * 200;
        const int corners = 3 + i % 7;
        auto path = std::make_unique<CZM_TalvoPath>();
        std::vector<CZM_PointD> ring;
        for (int k = 0; k < corners; ++k) {
            // Each corner stays within the first 80 percent of its own sector, so the angles keep
            // increasing and the ring cannot cross itself. With 4 corners, corner 1 lies between
            // 90 and 162 degrees and corner 2 starts at 180.
            const double angle = 2 * M_PI * (k + 0.8 * unit(random)) / corners;
            const double r = radius * (0.4 + 0.6 * unit(random));
            ring.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
            if (k == 0) {
                path->StartAt(ring.back().x, ring.back().y);
            } else {
                path->LineTo(ring.back().x, ring.back().y);
            }
        }
        path->Close();
        path->RecomputeBounds();
        polygons.AddPath(std::move(path));
        rings.push_back(ring);
        circles.AddPath(Circle(unit(random) * 800, unit(random) * 800, 10 + unit(random) * 100));
    }
    std::vector<std::vector<CZM_PointD>> outlines;
    // Shapely works on straight segments, so the circles are passed to it as finely flattened
    // outlines. That is why the distances are compared with a tolerance.
    for (const CZM_TalvoPath* circle : circles.Paths()) {
        auto fine = circle->CopyFlattened(0.1, 1.0, false);
        std::vector<CZM_PointD> points;
        for (const auto& node : fine->Nodes()) {
            points.push_back(node->Point());
        }
        outlines.push_back(points);
    }
    std::vector<CZM_PointD> queries;
    for (int i = 0; i < 400; ++i) {
        queries.push_back({unit(random) * 1000 - 100, unit(random) * 1000 - 100});
    }
    const auto answers = marlo::test::AskShapely(rings, outlines, queries);
    ASSERT_TRUE(answers.has_value());
    ASSERT_EQ(answers->parity.size(), queries.size());

    int inside = 0;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const CZM_PointD q = queries[i];
        EXPECT_EQ(polygons.HitTestOutline(q.x, q.y, CZM_HitTest::Plain), answers->parity[i] == 1)
            << "point " << i;
        inside += answers->parity[i];
        CZM_TalvoPathHit hit;
        double distance = -1.0;
        // With a reach of 0 the search does not stop early at a nearby circle, so the distance is
        // the smallest over the whole list, as Shapely reports it.
        ASSERT_TRUE(circles.HitTestSegments(q.x, q.y, hit, 0.0, CZM_HitTest::Plain, &distance));
        EXPECT_NEAR(distance, answers->distance[i], 2e-3) << "point " << i;
    }
    // Guards against a hollow pass: if nearly every point lay outside, a hit test that always said
    // no would agree with Shapely.
    EXPECT_GT(inside, 20);
}
