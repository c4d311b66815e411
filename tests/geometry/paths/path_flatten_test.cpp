#include "geometry/paths/path.h"

#include "geometry/math/plane_geometry.h"
#include "path_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>

using marlo::test::Circle;
using marlo::test::Polyline;

namespace {

std::vector<CZM_PointD> Points(const CZM_TalvoNodeBuffer& nodes)
{
    std::vector<CZM_PointD> points;
    for (const auto& node : nodes) {
        points.push_back(node->Point());
    }
    return points;
}

std::vector<CZM_PointD> Points(const CZM_TalvoPath& path)
{
    std::vector<CZM_PointD> points;
    for (const auto& node : path.Nodes()) {
        points.push_back(node->Point());
    }
    return points;
}

}  // namespace

TEST(PathFlattenTest, SubdividesLongLinesAndDropsShortOnes)
{
    auto path = Polyline({{0, 0}, {12, 0}, {16, 0}, {16, 20}});
    CZM_TalvoNodeBuffer nodes;
    const double length = path->FlattenToNodes(nodes, 5.0, 1.0, true);
    // 12 units: samples at 5 and 10, then the vertex. 4 units: nothing, but the next line starts
    // from its vertex. 20 units: 5, 10, 15 and the vertex at exactly 20.
    EXPECT_EQ(
        Points(nodes),
        (std::vector<CZM_PointD> {{0, 0}, {5, 0}, {10, 0}, {12, 0}, {16, 5}, {16, 10}, {16, 15}, {16, 20}}));
    EXPECT_DOUBLE_EQ(length, 36.0);

    auto copy = path->CopyFlattened(5.0, 1.0, false);
    EXPECT_EQ(Points(*copy), Points(*path)) << "without subdivision every vertex stays";
}

TEST(PathFlattenTest, DropsVerticesCloserThanHalfAUnit)
{
    auto path = Polyline({{0, 0}, {0.3, 0.2}, {10, 0}});
    CZM_TalvoNodeBuffer nodes;
    const double length = path->FlattenToNodes(nodes, 5.0, 1.0, false);
    EXPECT_EQ(Points(nodes), (std::vector<CZM_PointD> {{0, 0}, {10, 0}}));
    EXPECT_DOUBLE_EQ(length, 10.0) << "the dropped vertex adds no length";
}

TEST(PathFlattenTest, ShortCubicsKeepOnlyWhatEachMemberForces)
{
    auto path = Polyline({{0, 0}});
    path->CurveTo(1, 1, 2, 1, 3, 0);
    CZM_TalvoNodeBuffer nodes;
    path->FlattenToNodes(nodes, 5.0, 1.0, false);
    EXPECT_EQ(Points(nodes), (std::vector<CZM_PointD> {{0, 0}, {3, 0}})) << "the end is forced";

    auto copy = path->CopyFlattened(5.0, 1.0, false);
    EXPECT_EQ(Points(*copy), (std::vector<CZM_PointD> {{0, 0}})) << "the end is not forced";
}

TEST(PathFlattenTest, FactorScalesOutputButNotThresholds)
{
    auto path = Polyline({{0, 0}, {0.4, 0}, {1, 0}});
    CZM_TalvoNodeBuffer nodes;
    path->FlattenToNodes(nodes, 0.4, 100.0, false);
    EXPECT_EQ(Points(nodes), (std::vector<CZM_PointD> {{0, 0}, {100, 0}}));
}

TEST(PathFlattenTest, SamplesCurvesOnTheCurve)
{
    auto circle = Circle(0, 0, 50);
    CZM_TalvoNodeBuffer nodes;
    const double length = circle->FlattenToNodes(nodes, 5.0, 1.0, false);
    EXPECT_NEAR(length, 2.0 * M_PI * 50.0, 0.2);
    EXPECT_GT(nodes.size(), 55U);
    for (const auto& node : nodes) {
        EXPECT_NEAR(std::hypot(node->x, node->y), 50.0, 0.02);
    }

    circle->FlattenInPlace(5.0, 1.0, false);
    EXPECT_EQ(circle->GetNodeCount(), static_cast<int>(nodes.size()));
    EXPECT_TRUE(circle->IsClosed());
    EXPECT_NEAR(circle->GetHullBounds().left, -50.0, 1e-9);

    CZM_TalvoNodeBuffer original;
    auto moved = Circle(0, 0, 50);
    moved->GetNode(3)->x += 1000.0;  // current points disagree with the originals
    moved->FlattenOriginalToNodes(original, 5.0, 1.0);
    EXPECT_EQ(original.size(), nodes.size());
}

TEST(PathFlattenTest, ACurveAfterADroppedEndIsSampledFromItsOwnStart)
{
    // A refitted outline holds curves a fraction of a unit long: the first one's end lies too near
    // the start to be kept, and the long straight curve after it starts there all the same. Every
    // sample of that curve lies on y = 0.3, for the cutter and for the clipping road alike.
    for (const double factor : {1.0, 100.0}) {
        auto path = Polyline({{0, 0}});
        path->CurveTo(0.1, 0.1, 0.2, 0.2, 0.3, 0.3);
        path->CurveTo(30.0, 0.3, 70.0, 0.3, 100.3, 0.3);
        std::vector<CZM_PointD> points;
        const double length = path->FlattenToPoints(points, 0.4, factor, false);
        ASSERT_GT(points.size(), 100U);
        EXPECT_EQ(points.front(), (CZM_PointD {0, 0}));
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].y / factor, 0.3, 1e-9) << "sample " << i << " with factor " << factor;
        }
        EXPECT_NEAR(points.back().x / factor, 100.3, 1e-9);
        EXPECT_NEAR(length, 100.0 + std::hypot(0.3, 0.3), 1e-3);
    }
}

TEST(PathFlattenTest, SmoothRefitsTheOutlineWithCurves)
{
    auto polygon = std::make_unique<CZM_TalvoPath>();
    for (int i = 0; i <= 72; ++i) {
        const double a = i * M_PI / 36.0;
        const CZM_PointD p {100.0 * std::cos(a), 100.0 * std::sin(a)};
        if (i == 0) {
            polygon->StartAt(p.x, p.y);
        } else {
            polygon->LineTo(p.x, p.y);
        }
    }
    polygon->SetClosed(true);
    ASSERT_TRUE(polygon->Smooth());
    EXPECT_LT(polygon->GetNodeCount(), 73) << "fewer nodes than the polygon";
    EXPECT_TRUE(std::any_of(polygon->Nodes().begin(), polygon->Nodes().end(),
                            [](const auto& node) { return node->IsControlPoint(); }));
    EXPECT_TRUE(polygon->IsClosed());
    CZM_TalvoNodeBuffer samples;
    polygon->FlattenToNodes(samples, 1.0, 1.0, false);
    for (const auto& node : samples) {
        EXPECT_NEAR(std::hypot(node->x, node->y), 100.0, 1.0);
        EXPECT_FALSE(polygon->Holds(node.get()));
    }
    for (const auto& node : polygon->Nodes()) {
        EXPECT_TRUE(polygon->Holds(node.get()));
    }

    auto dot = Polyline({{5, 5}});
    EXPECT_FALSE(dot->Smooth());
    EXPECT_EQ(dot->GetNodeCount(), 1);
}

/// A closed regular polygon of `sides` round the origin.
std::unique_ptr<CZM_TalvoPath> RoundPolygon(double radius, int sides)
{
    auto polygon = std::make_unique<CZM_TalvoPath>();
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * M_PI * i / sides;
        if (i == 0) {
            polygon->StartAt(radius, 0.0);
        } else {
            polygon->LineTo(radius * std::cos(a), radius * std::sin(a));
        }
    }
    polygon->LineTo(radius, 0.0);
    polygon->SetClosed(true);
    return polygon;
}

/// Processor time, which the load of other programs does not stretch.
long long SmoothMilliseconds(CZM_TalvoPath& path)
{
    const std::clock_t started = std::clock();
    EXPECT_TRUE(path.Smooth());
    return static_cast<long long>(std::clock() - started) * 1000 / CLOCKS_PER_SEC;
}

TEST(PathFlattenTest, SmoothOfAVastOutlineTakesAboutAsLongAsOneOfEightyInches)
{
    // About 80 and 3,900 inches round: the first is sampled at the usual step, the second would
    // have given the fit over 12 million samples at it, and took fifty times as long.
    auto ordinary = RoundPolygon(1200.0, 2000);
    auto vast = RoundPolygon(60000.0, 2000);
    const long long ordinaryMs = std::max(1LL, SmoothMilliseconds(*ordinary));
    const long long vastMs = SmoothMilliseconds(*vast);
    EXPECT_LT(vastMs, 4 * ordinaryMs + 50) << "ordinary " << ordinaryMs << " ms, vast " << vastMs << " ms";

    CZM_TalvoNodeBuffer samples;
    vast->FlattenToNodes(samples, 2.0, 1.0, false);
    double worst = 0.0;
    for (const auto& node : samples) {
        worst = std::max(worst, std::fabs(std::hypot(node->x, node->y) - 60000.0));
    }
    EXPECT_LT(worst, 1.0) << "the refit stays within the fit's tolerance of the outline";
}
