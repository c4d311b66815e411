// Outlines drawn straight into the shape builder, without a program to run.
#include "postscript/postscript_shape_builder.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "postscript/postscript_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the shape builder by hand and reads the finished objects back as nodes in points. Drawing
// calls collect subpaths, ending a shape or resetting the paint state sets where one object stops
// and the next begins, and Finish hands the objects to a group. One test checks coordinates, the
// other how painted paths are grouped.
constexpr double kUnit = 96.0 / 72.0;  // internal units per point

struct Node {
    double x, y;
};

// Undoes the model's scale and its downward y axis, so a stored y of -26.67 reads as 20 points.
// Control points are listed along with end points, so one open curve gives four nodes.
std::vector<Node> Nodes(const CZM_TalvoObject& shape, int path)
{
    std::vector<Node> nodes;
    for (const auto& node : shape.GetPathList().GetPath(path)->Nodes()) {
        nodes.push_back({node->x / kUnit, -node->y / kUnit});  // back to points, y up
    }
    return nodes;
}

TEST(PostscriptShapeBuilder, DrawsOutlinesDirectlyInPointsWithRelativeAndQuadraticSteps)
{
    CZM_PostscriptShapeBuilder builder;
    builder.LineTo(5, 5);  // no subpath yet: nothing to draw on
    builder.MoveTo(10, 20);
    builder.RelativeLineTo(30, 0);
    // All three pairs are offsets from (40, 20), not from one another: controls (40, 30) and (40,
    // 40), end (10, 40).
    builder.RelativeCurveTo(0, 10, 0, 20, -30, 20);
    builder.ClosePath();
    builder.RelativeMoveTo(5, 5);  // from the closed subpath's start (10, 20)
    // The given control is stored unchanged as the second cubic control; raising a true quadratic
    // to a cubic would give (18.33, 35) and (23.33, 35) instead.
    builder.QuadraticCurveTo(20, 40, 30, 25);
    builder.EndShape();
    builder.MoveTo(0, 0);
    builder.CurveTo(0, 10, 10, 10, 10, 0);
    builder.EndShape();
    builder.EndShape();  // nothing drawn since: no empty shape

    CZM_TalvoObjectGroup group;
    builder.Finish(group);
    ASSERT_EQ(group.GetChildCount(), 2);
    const CZM_TalvoObject& first = *group.Children()[0];
    ASSERT_EQ(first.GetPathList().GetPathCount(), 2);
    EXPECT_TRUE(first.GetPathList().GetPath(0)->IsClosed());
    const std::vector<Node> outline = Nodes(first, 0);
    // Stops the test before indices up to 4 are read from a shorter list.
    ASSERT_GE(outline.size(), 5U);
    EXPECT_NEAR(outline[1].x, 40, 1e-9);
    EXPECT_NEAR(outline[1].y, 20, 1e-9);
    EXPECT_NEAR(outline[4].x, 10, 1e-9) << "the curve ends 30 left and 20 up of (40, 20)";
    EXPECT_NEAR(outline[4].y, 40, 1e-9);

    const std::vector<Node> quadratic = Nodes(first, 1);
    ASSERT_EQ(quadratic.size(), 4U);
    EXPECT_NEAR(quadratic[0].x, 15, 1e-9);
    EXPECT_NEAR(quadratic[0].y, 25, 1e-9);
    EXPECT_NEAR(quadratic[1].x, 15, 1e-9) << "its first control is the last point";
    EXPECT_NEAR(quadratic[1].y, 25, 1e-9);
    EXPECT_NEAR(quadratic[2].x, 20, 1e-9);
    EXPECT_NEAR(quadratic[2].y, 40, 1e-9);
    EXPECT_NEAR(quadratic[3].x, 30, 1e-9);
    EXPECT_FALSE(first.GetPathList().GetPath(1)->IsClosed());

    EXPECT_EQ(Nodes(*group.Children()[1], 0).size(), 4U);
}

TEST(PostscriptShapeBuilder, ACompoundPathGathersItsPaintsUntilThePaintStateIsReset)
{
    CZM_PostscriptShapeBuilder builder;
    CZM_PostscriptVM_Path path;
    path.SetCompoundCounter(1);  // "*u" was seen
    const auto paintSquare = [&](double x) {
        path.StartSubPath(x, 0);
        path.AddLine(x + 10, 0);
        path.AddLine(x + 10, 10);
        path.CloseSubPath();
        builder.PaintPathList2(path);
        path.Clear();
        path.SetCompoundCounter(path.GetCompoundCounter() + 1);
    };
    paintSquare(0);
    paintSquare(20);
    // The four paints differ only in x, so this call alone accounts for the split into two objects
    // of two paths.
    builder.ResetPaintState();
    paintSquare(40);
    paintSquare(60);
    CZM_TalvoObjectGroup group;
    builder.Finish(group);
    ASSERT_EQ(group.GetChildCount(), 2);
    EXPECT_EQ(group.Children()[0]->GetPathList().GetPathCount(), 2);
    EXPECT_EQ(group.Children()[1]->GetPathList().GetPathCount(), 2);
}

}  // namespace
