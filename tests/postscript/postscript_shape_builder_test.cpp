// Outlines drawn straight into the shape builder, without a program to run.
#include "postscript/postscript_shape_builder.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "postscript/postscript_path.h"
#include "postscript/postscript_shape_supply.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr double kUnit = 96.0 / 72.0;  // internal units per point

struct Node {
    double x, y;
};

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
    builder.RelativeCurveTo(0, 10, 0, 20, -30, 20);
    builder.ClosePath();
    builder.RelativeMoveTo(5, 5);  // from the closed subpath's start (10, 20)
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

namespace {

TEST(PostscriptShapeSupply, GivesEachShapeOnceAndNewWhetherMadeAheadOrNot)
{
    // Past the shapes made at once, a thread makes them ahead in batches: every one given is a
    // distinct default shape, numbered in the order given as if made then. A supply let go stops
    // cleanly whether its thread is making a batch (just started) or waiting with one made.
    for (const std::size_t taken : {CZM_PsShapeSupply::kMadeAtOnce, CZM_PsShapeSupply::kMadeAtOnce + 1,
                                    CZM_PsShapeSupply::kMadeAtOnce + 3 * CZM_PsShapeSupply::kBatch + 7}) {
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
        {
            CZM_PsShapeSupply supply;
            for (std::size_t i = 0; i < taken; ++i) {
                shapes.push_back(supply.Take());
                if (i + 1 == CZM_PsShapeSupply::kMadeAtOnce && taken > i + 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a batch made
            }
        }
        std::set<const CZM_TalvoObject*> distinct;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const auto& shape = shapes[i];
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->GetId(), shapes.front()->GetId() + static_cast<int>(i));
            EXPECT_EQ(shape->GetKind(), CZM_ObjectKind::Shape);
            EXPECT_EQ(shape->GetPathList().GetPathCount(), 0);
            EXPECT_EQ(shape->GetParent(), nullptr);
            distinct.insert(shape.get());
        }
        EXPECT_EQ(distinct.size(), taken);
    }
}

}  // namespace
