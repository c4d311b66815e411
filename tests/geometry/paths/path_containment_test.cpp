/*
 * Covers whether one path lies inside another, whether a point lies inside a path, and which
 * segment is nearest to a point. Small fixed shapes pin down the edge rules, the box tolerance and
 * the inner mark that a containment test can leave on a path. The last test then classifies whole
 * lists of random shapes and compares the marks, path by path, with Shapely's answers for the same
 * polygons.
 */
#include "geometry/paths/path.h"

#include "geometry/paths/path_hit.h"
#include "geometry/paths/path_list.h"
#include "path_fixtures.h"
#include "shapely_oracle.h"

#include <gtest/gtest.h>

#include <random>

using marlo::test::Circle;
using marlo::test::Polyline;
using marlo::test::Square;

TEST(PathContainmentTest, SquareInsideSquare)
{
    auto outer = Square(0, 0, 100);
    auto inner = Square(20, 20, 30);
    // A successful call also marks its second path as inner, so this failing one must leave the
    // outer square unmarked.
    EXPECT_FALSE(CZM_TalvoPath::Contains(*inner, *outer, true));
    EXPECT_FALSE(outer->IsInner());
    EXPECT_TRUE(CZM_TalvoPath::Contains(*outer, *inner, true));
    EXPECT_TRUE(inner->IsInner());
    EXPECT_TRUE(CZM_TalvoPath::Contains(*outer, *Square(20, 20, 30), false));

    auto open = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Polyline does not do this itself, whereas Square does.
    open->RecomputeBounds();
    EXPECT_FALSE(CZM_TalvoPath::Contains(*open, *Square(20, 20, 30), true))
        << "an open path contains nothing";
    EXPECT_TRUE(CZM_TalvoPath::AnyPointInside(*open, *Square(20, 20, 30))) << "but is tested as a polygon";
    EXPECT_FALSE(CZM_TalvoPath::AnyPointInside(*open, *Square(200, 20, 30)));
}

TEST(PathContainmentTest, TolerantBoxesAllowTwentyUnitsOfOvershoot)
{
    // 15 units out on the left, 10 inside on the other sides: the box passes and the polygon
    // test decides, here against the vertex that sticks out.
    auto outer = Square(0, 0, 100);
    auto overshoot = Polyline({{-15, 50}, {10, 10}, {90, 50}, {10, 90}});
    overshoot->Close();
    overshoot->RecomputeBounds();
    EXPECT_FALSE(CZM_TalvoPath::Contains(*outer, *overshoot, true));

    // Only the box sticks out (as a glyph's overshoot does); the contour's samples are inside.
    auto box = Square(10, 10, 80);
    // This replaces the stored box while the nodes stay between 10 and 90. A left edge at -15 is
    // 15 units past the outer square's and passes; at -25 it is 25 past and fails, though the
    // contour is the same.
    box->SetTightBounds({-15, 10, 90, 90});
    EXPECT_TRUE(CZM_TalvoPath::Contains(*outer, *box, true));
    box->SetTightBounds({-25, 10, 90, 90});
    EXPECT_FALSE(CZM_TalvoPath::Contains(*outer, *box, true)) << "more than 20 units out";
    EXPECT_FALSE(CZM_TalvoPath::Contains(*outer, *Square(-5, 10, 50), false));
}

TEST(PathContainmentTest, PointTestsUseHalfOpenEdges)
{
    // Counting the minimum edges but not the maximum ones gives a point on the border between two
    // adjoining squares to just one of them.
    auto square = Square(0, 0, 10);
    EXPECT_TRUE(square->ContainsPointRaw(5, 0)) << "minimum y edge";
    EXPECT_TRUE(square->ContainsPointRaw(0, 5)) << "minimum x edge";
    EXPECT_FALSE(square->ContainsPointRaw(5, 10)) << "maximum y edge";
    EXPECT_FALSE(square->ContainsPointRaw(10, 5)) << "maximum x edge";
    EXPECT_FALSE(CZM_TalvoPath().ContainsPointRaw(0, 0));
}

TEST(PathContainmentTest, HitTestsFindTheNearestSegment)
{
    auto path = Polyline({{0, 0}, {100, 0}});
    // The curve appends three nodes: 0 and 1 are the line's ends, 2 and 3 the control points, and
    // 4 the curve's end.
    path->CurveTo(100, 50, 150, 100, 200, 100);
    CZM_TalvoPathHit hit;
    double distance = -1.0;
    EXPECT_TRUE(path->HitTestSegments(50, 3, &hit, 4.0, &distance));
    EXPECT_EQ(hit.segmentKind, CZM_SegmentKind::Line);
    EXPECT_EQ(hit.startNode, path->GetNode(0));
    EXPECT_EQ(CZM_PointD(hit.hitX, hit.hitY), CZM_PointD(50, 0));
    EXPECT_DOUBLE_EQ(distance, 3.0);

    EXPECT_TRUE(path->HitTestSegments(200, 110, &hit, 4.0, &distance)) << "measured, if not within reach";
    EXPECT_EQ(hit.segmentKind, CZM_SegmentKind::Cubic);
    EXPECT_EQ(hit.control1, path->GetNode(2));
    EXPECT_EQ(hit.endNode, path->GetNode(4));
    EXPECT_NEAR(distance, 10.0, 1e-6);

    EXPECT_TRUE(path->HitTestOutline(50, 3, &hit, 4.0, CZM_HitTest::Plain));
    EXPECT_FALSE(path->HitTestOutline(50, 5, nullptr, 4.0, CZM_HitTest::Plain));
    // The point is 1 unit from the end of the cubic, which is the last segment; with that skipped,
    // the line is far beyond the reach of 4.
    EXPECT_FALSE(path->HitTestOutline(200, 101, nullptr, 4.0, CZM_HitTest::SkipLastSegment));
    EXPECT_TRUE(path->HitTestOutline(200, 101, nullptr, 4.0, CZM_HitTest::Plain));
    path->SetContainment(CZM_Containment::Inner);
    // The point lies right on the line, so it is the inner mark that rules out the hit.
    EXPECT_FALSE(path->HitTestOutline(50, 0, nullptr, 4.0, CZM_HitTest::OuterOnly));

    // A single node makes no segment, so there is nothing to measure even at the node itself.
    auto dot = Polyline({{0, 0}});
    EXPECT_FALSE(dot->HitTestSegments(0, 0, &hit, 4.0, &distance));
}

// Random circles and squares scattered so that many nest: every path that lies inside another
// must be classified as a hole, and nothing else, exactly as Shapely sees the same polygons.
TEST(PathContainmentTest, ClassificationAgreesWithShapely)
{
    if (!marlo::test::HasCheckingPython()) {
        GTEST_SKIP() << "no checking Python";
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(0.0, 1000.0);
    std::uniform_real_distribution<double> size(10.0, 400.0);
    for (int round = 0; round < 3; ++round) {
        CZM_TalvoPathList list;
        for (int i = 0; i < 80; ++i) {
            const double x = position(random);
            const double y = position(random);
            // Dividing by 1 to 4 in turn mixes large shapes with small ones that can fall inside
            // them: a size of 400 becomes 400, 200, 133 or 100.
            const double s = size(random) / (1 + i % 4);
            list.AddPath(i % 2 == 0 ? Circle(x, y, s / 2.0) : Square(x - s / 2.0, y - s / 2.0, s));
        }
        std::vector<std::vector<CZM_PointD>> polygons;
        for (const CZM_TalvoPath* path : list.Paths()) {
            // Polygon i comes from path i, and the comparison below relies on that shared index.
            polygons.push_back(path->ContainmentPolygon());
        }
        const auto answers = marlo::test::AskShapely(polygons, {}, {});
        ASSERT_TRUE(answers.has_value());
        ASSERT_EQ(answers->inner.size(), polygons.size());

        list.ClassifyContainment();
        int holes = 0;
        for (int i = 0; i < list.GetPathCount(); ++i) {
            EXPECT_EQ(list.GetPath(i)->IsInner(), answers->inner[i] == 1)
                << "round " << round << " path " << i;
            holes += answers->inner[i];
        }
        // Without a minimum number of holes, a scatter with no nesting would agree trivially and
        // prove nothing about inner paths.
        EXPECT_GT(holes, 5) << "the scatter nests shapes";
    }
}
