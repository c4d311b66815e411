/*
 * Feeds pointer strokes, given in inches, to the freehand and lasso recorders and checks the
 * fitted outlines that come back in units, 96 to the inch. Points are added first, the fitting
 * error is set next, and ToShape then reduces the points and fits cubics, or returns null when the
 * stroke never moved. The lasso takes the same path but closes its loop. The last test runs a
 * finished stroke through the simplified copy and compares the two boxes.
 */
#include "objects/object_shape_freehand.h"
#include "objects/object_shape_freehand_lasso.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/object_engine_shape.h"
#include "objects/simplified_copy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kInch = 96.0;

const CZM_TalvoPath& OnlyPath(const CZM_TalvoObjectShape& shape)
{
    // EXPECT is used because gtest's ASSERT macros return nothing and so cannot stand in a
    // function that returns a reference. The result points into the shape, which has to outlive
    // it.
    EXPECT_EQ(shape.GetPathList().GetPathCount(), 1);
    return *shape.GetPathList().GetPath(0);
}

/// Anchors of the path, control points left out.
std::vector<CZM_PointD> Anchors(const CZM_TalvoPath& path)
{
    std::vector<CZM_PointD> anchors;
    for (const auto& node : path.Nodes()) {
        if (!node->IsControlPoint()) {
            anchors.push_back(node->Point());
        }
    }
    return anchors;
}

}  // namespace

TEST(FreehandStrokeTest, PointsAreStoredInUnitsAndTheErrorIsNeverNegative)
{
    CZM_TalvoObjectShapeFreehand stroke;
    EXPECT_FALSE(stroke.GetLastPoint().has_value());
    EXPECT_EQ(stroke.GetFittingError(), 20.0);
    stroke.AddPoint(1.0, 0.5);
    EXPECT_EQ(stroke.GetLastPoint(), (CZM_PointD {96.0, 48.0}));
    stroke.SetFittingError(-3.0);
    EXPECT_EQ(stroke.GetFittingError(), 0.0);
}

TEST(FreehandStrokeTest, StrokeInOnePlaceMakesNothingAndZeroErrorFitsEveryReducedPair)
{
    // A click, and a press whose moves never left it.
    CZM_TalvoObjectShapeFreehand click;
    click.AddPoint(2.0, 2.0);
    EXPECT_EQ(click.ToShape(), nullptr);
    click.AddPoint(2.0, 2.0);
    click.AddPoint(2.0, 2.0);
    EXPECT_EQ(click.ToShape(), nullptr);
    // One unit of travel is a stroke.
    click.AddPoint(2.0 + 1.0 / kInch, 2.0);
    ASSERT_NE(click.ToShape(), nullptr);
    EXPECT_GT(click.ToShape()->GetWidth(), 0.0);

    // A zigzag whose corners all survive the reduction, with points on each leg that do not.
    CZM_TalvoObjectShapeFreehand zigzag;
    const std::vector<CZM_PointD> corners {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    // Each leg gives its start and its quarter points, never its end, since the next leg begins
    // there. That makes 12 points, and the final corner is added after the loop.
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            const CZM_PointD p = corners[i] + (corners[i + 1] - corners[i]) * (k / 4.0);
            zigzag.AddPoint(p.x, p.y);
        }
    }
    zigzag.AddPoint(3.0, 1.0);
    zigzag.SetFittingError(0.0);
    const auto fitted = zigzag.ToShape();
    const CZM_TalvoPath& path = OnlyPath(*fitted);
    // The start anchor counts once, and each of the three cubics adds two control points and an
    // anchor, giving 10 nodes.
    EXPECT_EQ(path.GetNodeCount(), 1 + 3 * 3) << "one cubic per leg";
    std::vector<CZM_PointD> expected;
    for (const CZM_PointD& corner : corners) {
        expected.push_back(corner * kInch);
    }
    EXPECT_EQ(Anchors(path), expected);
    EXPECT_FALSE(path.IsClosed());

    // A generous error smooths the same stroke into fewer cubics.
    zigzag.SetFittingError(100.0 * kInch);
    EXPECT_LT(OnlyPath(*zigzag.ToShape()).GetNodeCount(), path.GetNodeCount());
}

TEST(FreehandStrokeTest, JitterBelowOneUnitIsReducedAway)
{
    CZM_TalvoObjectShapeFreehand stroke;
    // The last index, 20, is even, so both ends lie at height 0 and the chord is flat.
    for (int i = 0; i <= 20; ++i) {
        stroke.AddPoint(i * 0.1, (i % 2) * 0.5 / kInch);  // half a unit off the chord
    }
    stroke.SetFittingError(0.0);
    EXPECT_EQ(Anchors(OnlyPath(*stroke.ToShape())).size(), 2U);
}

TEST(LassoStrokeTest, LoopIsClosedBetweenReleaseAndPress)
{
    CZM_TalvoObjectShapeFreehandLasso lasso;
    // The release at (0, 2) is not the press point, so the closing edge must come from the lasso.
    // The point (1, 0) lies midway along a straight edge.
    for (const CZM_PointD& p : {CZM_PointD {0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}) {
        lasso.AddPoint(p.x, p.y);
    }
    const auto shape = lasso.ToShape();
    const CZM_TalvoPath& loop = OnlyPath(*shape);
    EXPECT_TRUE(loop.IsClosed());
    const std::vector<CZM_PointD> anchors = Anchors(loop);
    ASSERT_GE(anchors.size(), 4U);
    EXPECT_EQ(anchors.front(), (CZM_PointD {0, 0}));
    EXPECT_EQ(anchors[1], (CZM_PointD {2 * kInch, 0})) << "the point on the straight edge is reduced";
    EXPECT_NEAR(shape->GetWidth(), 2.0, 1e-9);
    EXPECT_NE(lasso.NewInstance(), nullptr);
}

TEST(SimplifiedCopyTest, CopiesTheOutlineAsFittedCurvesWithoutTouchingTheSource)
{
    EXPECT_EQ(CreateSimplifiedObjectCopy(nullptr, 0.5), nullptr);
    CZM_TalvoObjectShapeFreehand stroke;
    for (int i = 0; i <= 40; ++i) {
        stroke.AddPoint(1.0 + i * 0.05, 1.0 + 0.3 * std::sin(i * 0.3));
    }
    const auto shape = stroke.ToShape();
    const auto copy = CreateSimplifiedObjectCopy(shape.get(), 0.0);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(copy->GetPathList().GetPathCount(), 0);
    // Left and width are in inches here, so the tolerance of 0.02 allows 1.92 units of drift.
    EXPECT_NEAR(copy->GetLeft(), shape->GetLeft(), 0.02);
    EXPECT_NEAR(copy->GetWidth(), shape->GetWidth(), 0.02);
    EXPECT_EQ(shape->GetPathList().GetPathCount(), 1) << "the source keeps its outline";
}
