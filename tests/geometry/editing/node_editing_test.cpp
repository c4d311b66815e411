/*
 * Runs node and segment edits on small paths and compares the resulting nodes with positions
 * worked out by hand. A path is a flat run of nodes in which a line adds one anchor and a cubic
 * adds two control points and an anchor, so indexes shift when an edit inserts or drops handles.
 * Segment drags go through a hit object that borrows the path and its two end nodes, needs the
 * grab point before it is dragged, and takes pointer positions in inches of 96 units.
 */
#include "../paths/path_fixtures.h"
#include "editing_fixtures.h"
#include "geometry/paths/path_hit.h"

#include <gtest/gtest.h>

#include <cmath>

using marlo::test::At;
using marlo::test::LinksValid;
using marlo::test::Polyline;
using marlo::test::Shape;
using marlo::test::Square;

namespace {

/// Two cubics meeting at (10, 0): incoming handle at (7, -3), outgoing at (14, 2).
std::unique_ptr<CZM_TalvoPath> TwoCubics()
{
    // Seven nodes: anchors at indexes 0, 3 and 6, handles at 1, 2, 4 and 5. Node 3 is the joint,
    // so 2 is its incoming and 4 its outgoing handle.
    auto path = std::make_unique<CZM_TalvoPath>();
    path->StartAt(0, 0);
    path->CurveTo(2, -4, 7, -3, 10, 0);
    path->CurveTo(14, 2, 18, 4, 20, 0);
    return path;
}

/// Lines from (0, 0) to (5, 0) and from (10, 0) to (15, 0), a cubic between them.
std::unique_ptr<CZM_TalvoPath> LineCubicLine()
{
    auto path = Polyline({{0, 0}, {5, 0}});
    path->CurveTo(6, 1, 8, 1, 10, 0);
    path->LineTo(15, 0);
    return path;
}

double Distance(CZM_PointD a, CZM_PointD b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TEST(NodeEditingTest, CornerHidesHandlesOnTheNodeAndCuspShowsThemAgain)
{
    auto path = TwoCubics();
    CZM_TalvoPathNode* node = path->GetNode(3);
    ASSERT_TRUE(path->SetNodeKind(node, CZM_NodeKind::Corner));
    EXPECT_EQ(node->kind, CZM_NodeKind::Corner);
    for (int i : {2, 4}) {
        EXPECT_EQ(At(*path, i), CZM_PointD(10, 0));
        EXPECT_EQ(path->GetNode(i)->OriginalPoint(), CZM_PointD(10, 0));
        EXPECT_FALSE(path->GetNode(i)->visible);
    }
    // Pulling handle 2 onto the anchor flattens the first cubic: its smallest y goes from below
    // -2.6 to -16/9, about -1.78, so a box kept from before the edit would fail here.
    EXPECT_EQ(path->GetTightBounds().top, path->ComputeTightBounds().top) << "bounds recomputed";

    // Corner has overwritten the handle positions, so Cusp can't bring back (7, -3) and (14, 2);
    // it only makes the handles visible where they lie.
    ASSERT_TRUE(path->SetNodeKind(node, CZM_NodeKind::Cusp));
    EXPECT_EQ(Shape(*path), "AccAccA") << "cubics on both sides gain no nodes";
    for (int i : {2, 4}) {
        EXPECT_EQ(At(*path, i), CZM_PointD(10, 0));
        EXPECT_TRUE(path->GetNode(i)->visible);
    }
    EXPECT_TRUE(LinksValid(*path));
}

TEST(NodeEditingTest, SmoothAndSymmetricConversionsOfANodeBetweenLines)
{
    // Lines of lengths 4 and 8 along the x axis: the handles come out horizontal, a quarter of
    // the adjacent lengths long (symmetric: both as long as the incoming quarter).
    struct Case {
        CZM_NodeKind kind;
        double incoming;
        double outgoing;
    };
    // Smooth takes a quarter of each line: 4 / 4 = 1 puts the incoming handle at x = 3, and 8 / 4
    // = 2 puts the outgoing one at x = 6. Symmetric reuses the incoming 1, so the outgoing handle
    // lies at x = 5.
    for (const Case& c : {Case {CZM_NodeKind::Smooth, 1.0, 2.0}, Case {CZM_NodeKind::Symmetric, 1.0, 1.0}}) {
        auto path = Polyline({{0, 0}, {4, 0}, {12, 0}});
        ASSERT_TRUE(path->SetNodeKind(path->GetNode(1), c.kind));
        ASSERT_EQ(Shape(*path), "AccAccA");
        EXPECT_EQ(At(*path, 1), CZM_PointD(0, 0));
        EXPECT_EQ(At(*path, 2), CZM_PointD(4 - c.incoming, 0));
        EXPECT_EQ(At(*path, 4), CZM_PointD(4 + c.outgoing, 0));
        EXPECT_EQ(At(*path, 5), CZM_PointD(12, 0));
        EXPECT_EQ(path->GetNode(3)->kind, c.kind);
        EXPECT_TRUE(LinksValid(*path));
    }
}

TEST(NodeEditingTest, SmoothAndSymmetricConversionsBetweenCubicsAlignTheOutgoingHandle)
{
    const CZM_PointD anchor(10, 0);
    const CZM_PointD cin(7, -3);
    // Unit direction from the incoming handle through the anchor: (3, 3) divided by sqrt(18),
    // about (0.707, 0.707). Both kinds put the outgoing handle on this line.
    const CZM_PointD unit = (anchor - cin) * (1.0 / Distance(anchor, cin));

    auto symmetric = TwoCubics();
    ASSERT_TRUE(symmetric->SetNodeKind(symmetric->GetNode(3), CZM_NodeKind::Symmetric));
    EXPECT_EQ(At(*symmetric, 2), cin) << "the incoming handle stays";
    EXPECT_NEAR(At(*symmetric, 4).x, 13.0, 1e-12) << "mirror of the incoming handle";
    EXPECT_NEAR(At(*symmetric, 4).y, 3.0, 1e-12);

    auto smooth = TwoCubics();
    // Read before the conversion, which moves node 4. The length sqrt(20) is kept and only the
    // direction changes, so (14, 2) ends near (13.16, 3.16).
    const double outgoing = Distance(At(*smooth, 4), anchor);
    ASSERT_TRUE(smooth->SetNodeKind(smooth->GetNode(3), CZM_NodeKind::Smooth));
    const CZM_PointD expected = anchor + unit * outgoing;
    EXPECT_NEAR(At(*smooth, 4).x, expected.x, 1e-12);
    EXPECT_NEAR(At(*smooth, 4).y, expected.y, 1e-12);
    EXPECT_EQ(Shape(*smooth), "AccAccA");
}

TEST(NodeEditingTest, EndNodesConvertTogetherOnlyOnClosedPaths)
{
    // An open path's first node has no incoming segment: its far end is someone else.
    auto open = Polyline({{0, 0}, {10, 0}, {10, 10}});
    // The new cubic on the first segment has its handles a quarter in from each end, 10 / 4 = 2.5.
    // Unlike in the smooth conversion of a middle node, the far handle doesn't sit on its anchor.
    ASSERT_TRUE(open->SetNodeKind(open->GetFirstNode(), CZM_NodeKind::Cusp));
    EXPECT_EQ(Shape(*open), "AccAA");
    EXPECT_EQ(At(*open, 1), CZM_PointD(2.5, 0));
    EXPECT_EQ(At(*open, 2), CZM_PointD(7.5, 0));
    EXPECT_EQ(open->GetLastNode()->kind, CZM_NodeKind::Cusp);
    EXPECT_EQ(At(*open, 4), CZM_PointD(10, 10)) << "the far end is left alone";

    auto last = Polyline({{0, 0}, {10, 0}, {10, 10}});
    ASSERT_TRUE(last->SetNodeKind(last->GetLastNode(), CZM_NodeKind::Symmetric));
    EXPECT_EQ(Shape(*last), "AAA") << "one segment only: nothing to align";
    EXPECT_EQ(last->GetFirstNode()->kind, CZM_NodeKind::Cusp);

    // On a closed square the first and last node are one corner: both segments bend.
    auto closed = Square(0, 0, 10);
    // The closed square has five nodes, with 0 and 4 on the same corner. Handles go into the first
    // and the last segment, so the last node moves from index 4 to 8 and the last segment's
    // handles are 6 and 7.
    ASSERT_TRUE(closed->SetNodeKind(closed->GetLastNode(), CZM_NodeKind::Cusp));
    EXPECT_EQ(Shape(*closed), "AccAAAccA");
    EXPECT_EQ(closed->GetFirstNode()->kind, CZM_NodeKind::Cusp);
    EXPECT_EQ(At(*closed, 1), CZM_PointD(2.5, 0));
    EXPECT_EQ(At(*closed, 6), CZM_PointD(0, 7.5));
    EXPECT_TRUE(LinksValid(*closed));
    EXPECT_TRUE(closed->IsClosed());

    // This time the edit enters through the first node and has to reach the last. Handles 1 and 7
    // belong to the shared corner and collapse onto it; 2 and 6 belong to the neighbouring
    // corners.
    ASSERT_TRUE(closed->SetNodeKind(closed->GetFirstNode(), CZM_NodeKind::Corner));
    EXPECT_EQ(closed->GetLastNode()->kind, CZM_NodeKind::Corner);
    EXPECT_EQ(At(*closed, 1), CZM_PointD(0, 0));
    EXPECT_EQ(At(*closed, 7), CZM_PointD(0, 0));
    EXPECT_TRUE(LinksValid(*closed));
}

TEST(NodeEditingTest, ConversionsThatCannotApplyChangeNothing)
{
    auto path = TwoCubics();
    auto other = TwoCubics();
    auto tiny = Polyline({{0, 0}, {5, 0}});
    EXPECT_FALSE(path->SetNodeKind(path->GetNode(1), CZM_NodeKind::Corner)) << "a control point";
    EXPECT_FALSE(path->SetNodeKind(other->GetNode(3), CZM_NodeKind::Corner)) << "another path's node";
    EXPECT_FALSE(path->SetNodeKind(nullptr, CZM_NodeKind::Corner));
    EXPECT_FALSE(tiny->SetNodeKind(tiny->GetNode(0), CZM_NodeKind::Cusp)) << "fewer than three nodes";
    EXPECT_FALSE(path->MakeNodeCusp(path->GetNode(2)));
    // Checked after all the refusals, so that a call which returned false but had already inserted
    // or moved nodes would show.
    EXPECT_EQ(Shape(*path), "AccAccA");
    EXPECT_EQ(Shape(*tiny), "AA");
    EXPECT_EQ(At(*path, 4), CZM_PointD(14, 2));
}

TEST(NodeEditingTest, MakeNodeCuspShowsHandlesWithoutMovingThem)
{
    auto path = TwoCubics();
    ASSERT_TRUE(path->SetNodeKind(path->GetNode(3), CZM_NodeKind::Corner));
    ASSERT_TRUE(path->MakeNodeCusp(path->GetNode(3)));
    EXPECT_EQ(path->GetNode(3)->kind, CZM_NodeKind::Cusp);
    EXPECT_TRUE(path->GetNode(2)->visible);
    EXPECT_EQ(At(*path, 2), CZM_PointD(10, 0));
}

TEST(NodeEditingTest, DeleteNodeJoinsTheNeighbours)
{
    struct Case {
        const char* what;
        std::unique_ptr<CZM_TalvoPath> path;
        int node;
        const char* shape;
    };
    Case cases[] = {
        {"between two cubics", TwoCubics(), 3, "AccA"},
        {"between lines", Polyline({{0, 0}, {5, 0}, {10, 0}}), 1, "AA"},
        {"line in, cubic out", LineCubicLine(), 1, "AAA"},
        {"cubic in, line out", LineCubicLine(), 4, "AAA"},
        {"the first node, a cubic after it", TwoCubics(), 0, "AccA"},
        {"the last node, a cubic before it", TwoCubics(), 6, "AccA"},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.path->DeleteNode(c.path->GetNode(c.node))) << c.what;
        EXPECT_EQ(Shape(*c.path), c.shape) << c.what;
        EXPECT_TRUE(LinksValid(*c.path)) << c.what;
    }
    // The middle of two cubics leaves one cubic with the outer handles.
    EXPECT_EQ(At(*cases[0].path, 1), CZM_PointD(2, -4));
    EXPECT_EQ(At(*cases[0].path, 2), CZM_PointD(18, 4));
    // Next to a cubic, the cubic goes with the node and a line joins what is left.
    EXPECT_EQ(At(*cases[2].path, 1), CZM_PointD(10, 0));
    // Deleting (10, 0) also drops both handles of the cubic before it, leaving (0, 0), (5, 0) and
    // (15, 0).
    EXPECT_EQ(At(*cases[3].path, 1), CZM_PointD(5, 0));
    EXPECT_EQ(At(*cases[4].path, 0), CZM_PointD(10, 0));
}

TEST(NodeEditingTest, DeletingAnEndOfAClosedPathKeepsItClosed)
{
    auto first = Square(0, 0, 10);
    // Five nodes become four: (10, 0), (10, 10), (0, 10) and a last node that has to move from (0,
    // 0) to (10, 0), or the path would no longer end on its start.
    ASSERT_TRUE(first->DeleteNode(first->GetFirstNode()));
    EXPECT_EQ(Shape(*first), "AAAA");
    EXPECT_EQ(first->GetLastNode()->Point(), CZM_PointD(10, 0)) << "the closing node follows the new start";
    EXPECT_TRUE(LinksValid(*first));

    auto last = Square(0, 0, 10);
    ASSERT_TRUE(last->DeleteNode(last->GetLastNode()));
    EXPECT_EQ(last->GetFirstNode()->Point(), CZM_PointD(0, 10));
    EXPECT_TRUE(LinksValid(*last));

    auto lone = Polyline({{3, 3}});
    EXPECT_FALSE(lone->DeleteNode(lone->GetFirstNode())) << "no neighbours";
    EXPECT_FALSE(last->DeleteNode(nullptr));
    EXPECT_FALSE(last->DeleteNode(first->GetNode(1)));
}

TEST(NodeEditingTest, RemoveLastSegmentTakesAWholeCubicOrOneAnchor)
{
    auto cubic = TwoCubics();
    ASSERT_TRUE(cubic->RemoveLastSegment());
    EXPECT_EQ(Shape(*cubic), "AccA");
    // The three nodes behind it are gone, so a link left in place would point at a node no longer
    // in the path.
    EXPECT_EQ(cubic->GetLastNode()->next, nullptr);

    auto line = Polyline({{0, 0}, {5, 0}, {9, 0}});
    ASSERT_TRUE(line->RemoveLastSegment());
    EXPECT_EQ(Shape(*line), "AA");

    auto single = Polyline({{0, 0}});
    EXPECT_FALSE(single->RemoveLastSegment());
}

TEST(NodeEditingTest, MoveHandleTurnsTheOppositeHandleByTheAnchorKind)
{
    struct Case {
        CZM_NodeKind kind;
        CZM_PointD opposite;
    };
    // The outgoing handle moves to (10, 4), straight below the anchor at distance 4; the incoming
    // one, at distance sqrt(18), ends straight above it.
    const double incoming = std::sqrt(18.0);
    for (const Case& c :
         {Case {CZM_NodeKind::Cusp, {7, -3}}, Case {CZM_NodeKind::Corner, {7, -3}},
          Case {CZM_NodeKind::Smooth, {10, -incoming}}, Case {CZM_NodeKind::Symmetric, {10, -4}}}) {
        auto path = TwoCubics();
        // Set directly because SetNodeKind would also move the handles, for example onto the
        // anchor for Corner.
        path->GetNode(3)->kind = c.kind;
        CZM_TalvoPath::MoveHandle(*path->GetNode(4), 10, 4);
        EXPECT_EQ(path->GetNode(4)->OriginalPoint(), CZM_PointD(10, 4));
        EXPECT_NEAR(At(*path, 2).x, c.opposite.x, 1e-12) << static_cast<int>(c.kind);
        EXPECT_NEAR(At(*path, 2).y, c.opposite.y, 1e-12) << static_cast<int>(c.kind);
        EXPECT_EQ(path->GetNode(2)->OriginalPoint(), At(*path, 2));
    }

    // The first handle of a path has no opposite: only it moves.
    auto path = TwoCubics();
    path->GetNode(0)->kind = CZM_NodeKind::Symmetric;
    CZM_TalvoPath::MoveHandle(*path->GetNode(1), 1, 1);
    EXPECT_EQ(At(*path, 1), CZM_PointD(1, 1));
    CZM_TalvoPath::MoveHandle(*path->GetNode(0), 5, 5);
    EXPECT_EQ(At(*path, 0), CZM_PointD(0, 0)) << "an anchor is not a handle";
}

TEST(SegmentDragTest, AGrabbedCubicBendsSoThatTheGrabbedPointFollows)
{
    // A symmetric cubic: its nearest point to its own midpoint is t = 0.5.
    auto path = std::make_unique<CZM_TalvoPath>();
    path->StartAt(0, 0);
    path->CurveTo(96, 96, 192, 96, 288, 0);
    CZM_TalvoPathHit hit;
    hit.path = path.get();
    hit.startNode = path->GetNode(0);
    hit.endNode = path->GetNode(3);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which gives (144, 72), or (1.5, 0.75) in
    // the inches that the drag calls take.
    const CZM_PointD middle = EvaluateCubicPoint({0, 0}, {96, 96}, {192, 96}, {288, 0}, 0.5F);
    hit.BeginSegmentDrag(middle.x / 96.0, middle.y / 96.0);
    ASSERT_TRUE(hit.segment.has_value());
    EXPECT_NEAR(hit.parameter, 0.5, 1e-9);

    // w = 0.5 at t = 0.5: each handle moves by 96 * 0.5 / 0.375 = 128 units.
    hit.DragSegment(middle.x / 96.0, middle.y / 96.0 + 1.0);
    // A pointer step of 1.0 is 96 units. The middle has to follow it exactly: each handle has
    // weight 0.375 there, and 2 * 0.375 * 128 = 96.
    EXPECT_NEAR(path->GetNode(1)->y, 96 + 128, 1e-9);
    EXPECT_NEAR(path->GetNode(2)->y, 96 + 128, 1e-9);
    EXPECT_EQ(path->GetNode(1)->originalY, path->GetNode(1)->y);
    // Drags measure from the grab: the same pointer position gives the same shape.
    hit.DragSegment(middle.x / 96.0, middle.y / 96.0 + 1.0);
    EXPECT_NEAR(path->GetNode(1)->y, 96 + 128, 1e-9);
    EXPECT_GT(path->GetHullBounds().bottom, 200.0) << "bounds recomputed";

    // A grab at the very start still bends the curve by a bounded amount.
    hit.BeginSegmentDrag(0, 0);
    // At t = 0 both handle weights are zero, so dividing by them without a limit would give
    // infinite coordinates.
    hit.DragSegment(0, 1);
    for (int i : {1, 2}) {
        EXPECT_TRUE(std::isfinite(path->GetNode(i)->x) && std::isfinite(path->GetNode(i)->y));
    }
    EXPECT_EQ(At(*path, 0), CZM_PointD(0, 0)) << "the anchors stay";
}

TEST(SegmentDragTest, ALineMovesWithThePointerAndKeepsAClosedPathClosed)
{
    CZM_TalvoPathList list;
    CZM_TalvoPath* square = list.AddPath(Square(0, 0, 96));
    CZM_TalvoPathHit hit;
    hit.path = square;
    hit.startNode = square->GetNode(0);
    hit.endNode = square->GetNode(1);
    // Grabs the middle of the top edge at (48, 0). A line has no cubic to remember, so the segment
    // stays empty.
    hit.BeginSegmentDrag(0.5, 0);
    EXPECT_FALSE(hit.segment.has_value());
    hit.DragSegment(0.5, -0.5);
    // The first drag moves the line by -48; this one adds only the -48 since then. Measuring from
    // the grab again, as the cubic does, would end at -144.
    hit.DragSegment(0.5, -1.0);  // incremental: another half inch
    EXPECT_EQ(At(*square, 0), CZM_PointD(0, -96));
    EXPECT_EQ(At(*square, 1), CZM_PointD(96, -96));
    // The hit names nodes 0 and 1 only, yet the closing node has to follow node 0 for the path to
    // stay closed.
    EXPECT_EQ(square->GetLastNode()->OriginalPoint(), CZM_PointD(0, -96));
    EXPECT_TRUE(LinksValid(*square));
    EXPECT_EQ(list.GetHullBounds().top, -96) << "the list's boxes follow";
}
