/*
 * Takes outlines from path lists to engine paths and back. The first test pins down the commands,
 * the derivatives and the closed flags across both directions. The second runs a longer chain:
 * flatten, fill a graph, build the union, trace it, flatten evenly, refit cubics and convert back,
 * then checks the anchors against the true circles.
 */
#include "geometry/polygon/engine_path_conversion.h"

#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using K = EngineCommandKind;

std::vector<EngineCommandKind> Kinds(const EnginePath& path)
{
    std::vector<EngineCommandKind> kinds;
    for (const EnginePathCommand& command : path.Commands())
        kinds.push_back(command.kind);
    return kinds;
}

}  // namespace

TEST(EnginePathConversionTest, OutlinesCrossBothWaysWithDerivatives)
{
    CZM_TalvoPathList list;
    list.MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    list.LineTo(30.0, 0.0);
    list.CurveTo(40.0, 0.0, 40.0, 10.0, 40.0, 20.0);
    // The outline stops at (40, 20), away from its start, so closing yields a line back to (0, 0)
    // ahead of the Close command.
    list.EndPath(CZM_PathEnd::Close);
    list.MoveTo(100.0, 100.0, CZM_PathEnd::AsIs);  // a lone point: no segment, no command
    list.EndPath(CZM_PathEnd::AsIs);
    list.MoveTo(50.0, 50.0, CZM_PathEnd::AsIs);
    list.LineTo(60.0, 50.0);  // open
    list.EndPath(CZM_PathEnd::AsIs);

    EnginePath path;
    AppendPathListToEnginePath(list, path);
    ASSERT_EQ(Kinds(path), (std::vector {K::Move, K::Line, K::Cubic, K::Line, K::Close, K::Move, K::Line}));
    const EnginePathCommand& cubic = path.Commands()[2];
    EXPECT_EQ(cubic.startDerivative, CZM_PointD(30.0, 0.0));  // 3 x ((40, 0) - (30, 0))
    EXPECT_EQ(cubic.endDerivative, CZM_PointD(0.0, 30.0));  // 3 x ((40, 20) - (40, 10))

    CZM_TalvoPathList back;
    EXPECT_EQ(AppendEnginePathToPathList(path, back), 2);
    ASSERT_EQ(back.GetPathCount(), 2);
    EXPECT_TRUE(back.GetPath(0)->IsClosed());
    EXPECT_FALSE(back.GetPath(1)->IsClosed());
    const auto& nodes = back.GetPath(0)->Nodes();
    // Nodes 2 and 3 are the control points, rebuilt a third of each derivative away from the ends:
    // 30 + 30 / 3 = 40 and 20 - 30 / 3 = 10.
    ASSERT_GE(nodes.size(), 5u);
    EXPECT_TRUE(nodes[2]->IsControlPoint());
    EXPECT_NEAR(nodes[2]->x, 40.0, 1e-12);
    EXPECT_NEAR(nodes[3]->y, 10.0, 1e-12);
}

TEST(EnginePathConversionTest, UnitedOutlinesComeBackAsFewCurves)
{
    // Two overlapping circles of radius 48, each four cubics, united and refitted.
    CZM_TalvoPathList list;
    // Handle length for a quarter circle, about 26.5 at radius 48.
    const double k = 0.5522847498 * 48.0;
    for (const double cx : {0.0, 60.0}) {
        list.MoveTo(cx + 48.0, 0.0, CZM_PathEnd::AsIs);
        list.CurveTo(cx + 48.0, k, cx + k, 48.0, cx, 48.0);
        list.CurveTo(cx - k, 48.0, cx - 48.0, k, cx - 48.0, 0.0);
        list.CurveTo(cx - 48.0, -k, cx - k, -48.0, cx, -48.0);
        list.CurveTo(cx + k, -48.0, cx + 48.0, -k, cx + 48.0, 0.0);
        list.EndPath(CZM_PathEnd::Close);
    }
    EnginePath path;
    AppendPathListToEnginePath(list, path);
    path.Flatten(0.05);
    EngineShape graph;
    // Filling reads the flattened polyline, so Flatten has to come first.
    graph.FillFromPath(path, 0, false, true);
    EngineShape united;
    ASSERT_EQ(united.BuildFromGraph(graph, EngineFillRule::NonZero), EngineResult::Done);
    EnginePath outline;
    united.ConvertToPath(outline);
    // The traced outline holds only lines; cutting them into even points gives the fitter
    // something to follow.
    outline.FlattenEven(0.1);
    outline.FitCurvesToPolyline(0.1);
    CZM_TalvoPathList result;
    ASSERT_EQ(AppendEnginePathToPathList(outline, result), 1);
    const CZM_TalvoPath& contour = *result.GetPath(0);
    EXPECT_TRUE(contour.IsClosed());
    // A cubic costs three nodes, so this allows about forty curves.
    EXPECT_LT(contour.GetNodeCount(), 120);
    for (const auto& node : contour.Nodes()) {
        if (node->IsControlPoint())
            continue;
        // Every anchor lies on one of the two circles, outside the other.
        const double d0 = std::hypot(node->x, node->y);
        const double d1 = std::hypot(node->x - 60.0, node->y);
        EXPECT_NEAR(std::min(std::fabs(d0 - 48.0), std::fabs(d1 - 48.0)), 0.0, 0.15);
        EXPECT_GT(std::max(d0, d1), 48.0 - 0.15);
    }
}
