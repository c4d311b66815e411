/*
 * Checks the path container end to end: closing, copying, reversing, transforming, measuring and
 * turning into commands. Tests build paths from the fixtures or node by node, act on them, then
 * read back points, flags and boxes. A node holds a current point beside an original one, so
 * several tests drive the two apart to see which of them a method reads. The nodes sit in a vector
 * and are also linked to their neighbours, so edits are followed by a check of the links.
 */
#include "geometry/paths/path.h"

#include "geometry/paths/path_list.h"
#include "path_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::Polyline;
using marlo::test::Square;

namespace {

std::vector<CZM_PointD> Points(const CZM_TalvoPath& path)
{
    std::vector<CZM_PointD> points;
    for (const auto& node : path.Nodes()) {
        points.push_back(node->Point());
    }
    return points;
}

/// Every node's links agree with the vector order, and every node is the path's.
void ExpectLinked(const CZM_TalvoPath& path)
{
    // Even a closed path is expected to have null links at both ends: the closing anchor repeats
    // the start, and the chain is no ring.
    const auto& nodes = path.Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_TRUE(path.Holds(nodes[i].get())) << "node " << i;
        EXPECT_EQ(nodes[i]->prev, i > 0 ? nodes[i - 1].get() : nullptr) << "node " << i;
        EXPECT_EQ(nodes[i]->next, i + 1 < nodes.size() ? nodes[i + 1].get() : nullptr) << "node " << i;
    }
}

}  // namespace

TEST(PathTest, ClosingAddsOneClosingAnchorOnce)
{
    // Four anchors become five nodes, the fifth at (0, 0), while CountAnchors stays at 4 because
    // it leaves the closing anchor out.
    auto path = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    path->Close();
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(path->GetNodeCount(), 5);
    EXPECT_EQ(path->CountAnchors(), 4);
    EXPECT_EQ(path->GetLastNode()->Point(), CZM_PointD(0, 0));
    path->Close();
    EXPECT_EQ(path->GetNodeCount(), 5);
    ExpectLinked(*path);

    // A last anchor already on the start is snapped and no node is added.
    auto triangle = Polyline({{0, 0}, {10, 0}, {5, 5}, {0, 0}});
    triangle->GetLastNode()->originalX = 0.25;  // a stale original point is replaced too
    triangle->Close();
    EXPECT_EQ(triangle->GetNodeCount(), 4);
    EXPECT_EQ(triangle->GetLastNode()->originalX, 0.0);

    auto dot = Polyline({{1, 1}});
    dot->Close();
    EXPECT_FALSE(dot->IsClosed()) << "one anchor cannot close";
}

TEST(PathTest, CloseIfEndsMeetDropsRepeatedEndAnchors)
{
    // The end (0.32, 0.25) lies about 0.41 from the start, near enough to close; below, 0.6 is too
    // far and the path must stay as it was.
    auto path = Polyline({{0, 0}, {10, 0}, {10, 10}, {0.3, 0.2}, {0.32, 0.25}});
    EXPECT_TRUE(path->CloseIfEndsMeet());
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(path->GetNodeCount(), 4) << "the anchor 0.05 before the end repeats it";
    ExpectLinked(*path);

    auto apart = Polyline({{0, 0}, {10, 0}, {10, 10}, {0.6, 0}});
    EXPECT_FALSE(apart->CloseIfEndsMeet());
    EXPECT_FALSE(apart->IsClosed());
    EXPECT_EQ(apart->GetNodeCount(), 4);
}

// A closing cubic whose second control point lies near its start is a real side (it bulges out to
// the first control point) and must stay; only a cubic collapsed onto its start is dropped.
TEST(PathTest, CloseIfEndsMeetKeepsARealClosingCurve)
{
    auto petal = Polyline({{0, 0}, {50, 0}, {50, 50}});
    // The second control point (50.05, 50.05) is 0.07 from the curve's start (50, 50), but the
    // first, (0, 60), is far off. Three anchors and the three nodes of the cubic make the 6 that
    // must survive.
    petal->CurveTo(0, 60, 50.05, 50.05, 0.2, 0.1);
    ASSERT_TRUE(petal->CloseIfEndsMeet());
    EXPECT_EQ(petal->GetNodeCount(), 6) << "the closing side is cut";

    auto degenerate = Polyline({{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0.2}});
    // All three points of this cubic lie within 0.06 of its start (0, 0.2). They must go together,
    // 8 nodes down to 5, since a control point left at the end would belong to no curve.
    degenerate->CurveTo(0.02, 0.21, 0.01, 0.22, 0.03, 0.25);
    ASSERT_TRUE(degenerate->CloseIfEndsMeet());
    EXPECT_EQ(degenerate->GetNodeCount(), 5) << "the collapsed cubic is gone";
    EXPECT_EQ(degenerate->GetLastNode()->Point(), CZM_PointD(0, 0.2));
    ExpectLinked(*degenerate);
}

TEST(PathTest, CurveBuildersKeepTheHullUntilBoundsAreRecomputed)
{
    auto path = Polyline({{0, 0}});
    path->CurveTo(0, 100, 100, 100, 100, 0);
    EXPECT_EQ(path->GetNodeCount(), 4);
    EXPECT_EQ(path->GetHullBounds(), (CZM_Bounds {0, 0, 100, 100}));
    EXPECT_EQ(path->GetTightBounds(), path->GetHullBounds());
    path->RecomputeBounds();
    EXPECT_EQ(path->GetHullBounds(), (CZM_Bounds {0, 0, 100, 100}));
    // The height of this curve is 300t(1 - t), which peaks at 75 when t is 0.5, while its control
    // points reach 100.
    EXPECT_NEAR(path->GetTightBounds().bottom, 75.0, 1e-9);

    CZM_TalvoPath empty;
    empty.CurveTo(1, 1, 2, 2, 3, 3);
    EXPECT_EQ(empty.GetNodeCount(), 0);
}

TEST(PathTest, CopiesFollowTheirFlags)
{
    auto source = Square(0, 0, 10);
    for (const auto& node : source->Nodes()) {
        node->originalX = node->x - 100.0;  // a transformed path: originals differ
    }
    source->SetPierce(true);
    source->SetColor(0x123456);

    auto plain = CZM_TalvoPath::Copy(*source, CZM_PathCopy::Plain);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Points(*plain), Points(*source));
    EXPECT_EQ(plain->GetNode(1)->originalX, source->GetNode(1)->originalX);
    EXPECT_TRUE(plain->IsClosed());
    EXPECT_TRUE(plain->IsPierce());
    EXPECT_EQ(plain->GetColor(), 0xffffffU);
    EXPECT_EQ(plain->GetTightBounds(), source->GetTightBounds());
    ExpectLinked(*plain);

    auto baked = CZM_TalvoPath::Copy(*source, CZM_PathCopy::BakeCurrent);
    EXPECT_EQ(baked->GetNode(1)->originalX, source->GetNode(1)->x);

    source->SetContainment(CZM_Containment::Inner);
    EXPECT_EQ(CZM_TalvoPath::Copy(*source, CZM_PathCopy::SkipInner), nullptr);
    EXPECT_NE(CZM_TalvoPath::Copy(*source, CZM_PathCopy::Plain), nullptr);

    // The original points become the current ones here, the opposite of BakeCurrent. The colour
    // carries over, the Inner mark falls back to Outer, and the tight box is left at zero.
    auto record = CZM_TalvoPath::CreateFromPointRecord(*source);
    EXPECT_EQ(record->GetNode(1)->x, source->GetNode(1)->originalX);
    EXPECT_EQ(record->GetContainment(), CZM_Containment::Outer);
    EXPECT_EQ(record->GetColor(), 0x123456U);
    EXPECT_TRUE(record->GetTightBounds().IsAllZero());
}

TEST(PathTest, ReverseRelinksWithoutMovingPoints)
{
    auto path = Polyline({{0, 0}, {10, 0}});
    // The nodes run anchor, anchor, control, control, anchor. After the reversal index 1 holds the
    // control point (20, 10), so node types must travel with their points.
    path->CurveTo(20, 0, 20, 10, 10, 10);
    path->Reverse();
    EXPECT_EQ(Points(*path), (std::vector<CZM_PointD> {{10, 10}, {20, 10}, {20, 0}, {10, 0}, {0, 0}}));
    EXPECT_TRUE(path->GetNode(1)->IsControlPoint());
    ExpectLinked(*path);
}

TEST(PathTest, TransformsReadTheOriginalPoints)
{
    auto path = Square(0, 0, 10);
    path->ApplyMatrix(CZM_Matrix::Scaling(2.0, 3.0));
    // From the original (10, 10) this gives (15, 10); applied on top of the scaling it would give
    // (25, 30).
    path->ApplyMatrix(CZM_Matrix::Translation(5.0, 0.0));
    EXPECT_EQ(path->GetNode(2)->Point(), CZM_PointD(15, 10)) << "the second transform replaces the first";
    EXPECT_EQ(path->GetTightBounds(), (CZM_Bounds {5, 0, 15, 10}));
    EXPECT_EQ(path->GetNode(2)->OriginalPoint(), CZM_PointD(10, 10));

    // Committing makes (15, 10) the new original, so doubling x gives 30 rather than 20.
    path->CommitPoints();
    path->ApplyMatrix(CZM_Matrix::Scaling(2.0, 1.0));
    EXPECT_EQ(path->GetNode(2)->Point(), CZM_PointD(30, 10));

    // Translate moves current and original together: (30, 10) becomes (31, 12) and (15, 10)
    // becomes (16, 12).
    path->Translate(1.0, 2.0);
    EXPECT_EQ(path->GetNode(2)->OriginalPoint(), CZM_PointD(16, 12));
    EXPECT_EQ(path->GetHullBounds(), (CZM_Bounds {11, 2, 31, 12}));

    // Works from the original (16, 12): subtracting (1, 2) gives (15, 10), and y is then measured
    // back from 100, giving 90.
    path->Rebase(1.0, 2.0, 100.0, true);
    EXPECT_EQ(path->GetNode(2)->Point(), CZM_PointD(15, 90));
    EXPECT_EQ(path->GetTightBounds(), (CZM_Bounds {5, 90, 15, 100}));
}

// A transform maps every node from its original point as the matrix maps a point, to the bit, and
// its boxes are those measured afresh on the mapped points, whether the path is lines alone or the
// lines come before, between or after the curves that make the tight box differ from the hull.
TEST(PathTest, ATransformLeavesTheBoxesAMeasureGives)
{
    std::vector<std::unique_ptr<CZM_TalvoPath>> paths;
    paths.push_back(Square(0, 0, 10));
    paths.push_back(Polyline({{0, 0}, {10, 0}}));
    paths.back()->CurveTo(20, 0, 20, 40, 10, 40);
    paths.back()->LineTo(-30, 50);
    paths.back()->LineTo(-5, 60);
    paths.push_back(Polyline({{0, 0}}));
    paths.back()->CurveTo(0, 100, 100, 100, 100, 0);
    paths.back()->LineTo(50, -20);
    paths.back()->CurveTo(40, -90, 10, -90, 0, 0);
    const CZM_Matrix turned
        = CZM_Matrix::Product(CZM_Matrix::Rotation(30.0), CZM_Matrix::Translation(7.5, -2.25));
    for (std::size_t k = 0; k < paths.size(); ++k) {
        SCOPED_TRACE(k);
        CZM_TalvoPath& path = *paths[k];
        path.ApplyMatrix(turned);
        for (const auto& node : path.Nodes())
            EXPECT_EQ(node->Point(), turned.Map(node->OriginalPoint()));
        const CZM_Bounds hull = path.GetHullBounds();
        const CZM_Bounds tight = path.GetTightBounds();
        path.RecomputeBounds();
        EXPECT_EQ(hull, path.GetHullBounds());
        EXPECT_EQ(tight, path.GetTightBounds());
    }
    EXPECT_NE(paths[1]->GetTightBounds(), paths[1]->GetHullBounds()) << "the curve's controls reach past it";
}

TEST(PathTest, LengthAndCommandsIgnoreStrayControlPoints)
{
    auto path = std::make_unique<CZM_TalvoPath>();
    // Added directly, since CurveTo would supply a whole cubic; this control point has no anchor
    // before it, and the one at (99, 99) has none after it.
    path->AddNode(std::make_unique<CZM_TalvoPathNode>(-5, -5, CZM_NodeType::Control));
    path->AddNode(std::make_unique<CZM_TalvoPathNode>(0, 0));
    path->LineTo(30, 40);
    path->CurveTo(30, 40, 60, 80, 60, 80);
    path->AddNode(std::make_unique<CZM_TalvoPathNode>(99, 99, CZM_NodeType::Control));
    // 50 for the line and 50 for the cubic, whose control points sit on its ends and make it
    // straight.
    EXPECT_NEAR(path->GetLength(), 100.0, 1e-3);

    CZM_TalvoPathCommandList commands;
    path->ToCommands(commands);
    ASSERT_EQ(commands.size(), 3U);
    EXPECT_EQ(commands[0]->GetKind(), CZM_TalvoPathCommand::Kind::Move);
    EXPECT_EQ(static_cast<const CZM_TalvoPathCommandMove&>(*commands[0]).point, CZM_PointD(0, 0));
    EXPECT_EQ(commands[1]->GetKind(), CZM_TalvoPathCommand::Kind::Line);
    const auto& cubic = static_cast<const CZM_TalvoPathCommandCubic&>(*commands[2]);
    EXPECT_EQ(cubic.start, CZM_PointD(30, 40));
    EXPECT_EQ(cubic.end, CZM_PointD(60, 80));
}

TEST(PathTest, CountsAnchorsAndFindsThemFromEitherEnd)
{
    auto path = Polyline({{0, 0}});
    path->CurveTo(1, 1, 2, 2, 3, 3);
    path->LineTo(4, 4);
    EXPECT_EQ(path->GetAnchorFromStart(1)->Point(), CZM_PointD(3, 3));
    EXPECT_EQ(path->GetAnchorFromEnd(0)->Point(), CZM_PointD(4, 4));
    // The index counts anchors from 0, and nodes 0, 3 and 4 are the three anchors, so 3 is past
    // the last.
    EXPECT_EQ(path->GetAnchorFromEnd(3), nullptr);
    EXPECT_FALSE(path->HasAtMostOneAnchor());
    EXPECT_TRUE(path->GetNode(3)->HasHandles());
    EXPECT_FALSE(path->GetNode(4)->HasHandles());
    // A control point belongs to the anchor it stands next to: node 1 to the curve's start, node 2
    // to its end.
    EXPECT_EQ(path->GetNode(1)->GetAnchor(), path->GetNode(0));
    EXPECT_EQ(path->GetNode(2)->GetAnchor(), path->GetNode(3));
    EXPECT_EQ(path->GetNode(1)->NextAnchor(), path->GetNode(3));
    EXPECT_EQ(path->GetNode(4)->PrevAnchor(), path->GetNode(3));

    auto closedDot = Polyline({{0, 0}, {0, 0}});
    closedDot->SetClosed(true);
    EXPECT_TRUE(closedDot->HasAtMostOneAnchor());
}
