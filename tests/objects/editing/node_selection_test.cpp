/*
 * Exercises selecting, moving, converting and deleting path nodes on small hand-built paths. A
 * path is handed to a counting object, nodes are toggled into a selection by index, an operation
 * runs, and the outcome is read back from the path's own nodes. Indices run over anchors and
 * handles alike, so the expected values depend on the exact order in which a path was built.
 * Offsets given to MoveSelectedNodes come out multiplied by 96 in path coordinates, while
 * MoveNodeBy takes path coordinates directly. The counters on the object show how often an owner
 * was called.
 */
#include "../../geometry/editing/editing_fixtures.h"
#include "../../geometry/paths/path_fixtures.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "selection_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using marlo::test::At;
using marlo::test::CountingShape;
using marlo::test::LinksValid;
using marlo::test::Polyline;
using marlo::test::Shape;
using marlo::test::Square;

namespace {

/// An open path of two cubics meeting at (10, 0), handles (7, -3) and (14, 2) around it.
CZM_TalvoPath* AddTwoCubics(CountingShape& object, CZM_NodeKind middleKind = CZM_NodeKind::Cusp)
{
    // The nodes end up as anchor 0, handles 1 and 2, anchor 3, handles 4 and 5, anchor 6. The
    // tests address them by these indices, so adding a segment in front would shift them all.
    auto path = std::make_unique<CZM_TalvoPath>();
    path->StartAt(0, 0);
    path->CurveTo(2, -4, 7, -3, 10, 0);
    path->CurveTo(14, 2, 18, 4, 20, 0);
    path->GetNode(3)->kind = middleKind;
    // The object takes ownership of the path; the returned pointer is only borrowed and must not
    // outlive the object.
    return object.GetPathList().AddPath(std::move(path));
}

}  // namespace

TEST(NodeSelectionTest, ToggleAddsKeepsAndRemovesAnchors)
{
    CountingShape object;
    CZM_TalvoPath* path = AddTwoCubics(object);
    CZM_TalvoPathNode* anchor = path->GetNode(3);
    CZM_TalvoNodeSelection selection;

    selection.ToggleNode(&object, anchor, path, CZM_NodeToggle::Add);
    selection.ToggleNode(&object, anchor, path, CZM_NodeToggle::Add);
    EXPECT_EQ(selection.Count(), 1) << "selected once";
    EXPECT_TRUE(anchor->selected);

    // A handle of a selected anchor adds a second entry for that anchor.
    selection.ToggleNode(&object, path->GetNode(4), path, CZM_NodeToggle::Add);
    ASSERT_EQ(selection.Count(), 2);
    EXPECT_EQ(selection.Entries()[1]->anchor, anchor);
    EXPECT_EQ(selection.Entries()[1]->control, path->GetNode(4));
    // Neither call may add an entry: the first names a handle while handles are ignored, the
    // second has no owning object.
    selection.ToggleNode(&object, path->GetNode(1), path, CZM_NodeToggle::IgnoreControls);
    selection.ToggleNode(nullptr, path->GetNode(0), path, CZM_NodeToggle::Add);
    EXPECT_EQ(selection.Count(), 2);

    // Toggling the anchor removes only the entry made for the anchor itself. The entry for handle
    // 4 moves up to index 0 and keeps the anchor's selected flag set until it goes too.
    selection.ToggleNode(&object, anchor, path, CZM_NodeToggle::Toggle);
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Entries()[0]->control, path->GetNode(4)) << "the others keep their order";
    EXPECT_TRUE(anchor->selected) << "still selected through its handle";
    selection.ToggleNode(&object, anchor, path, CZM_NodeToggle::Toggle);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(anchor->selected);

    selection.ToggleNode(&object, path->GetNode(0), path, CZM_NodeToggle::Add);
    EXPECT_TRUE(selection.IsSingleAnchorWithHandles());
    selection.ToggleNode(&object, path->GetNode(6), path, CZM_NodeToggle::Add);
    EXPECT_FALSE(selection.IsSingleAnchorWithHandles());
    selection.ClearControlNodes();
    selection.Clear();
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(path->GetNode(0)->selected);
    // With nothing selected, both conversions report zero changed nodes.
    EXPECT_EQ(selection.SetNodeKind(CZM_NodeKind::Smooth), 0);
    EXPECT_EQ(selection.MakeSelectedNodesCusp(), 0);
}

TEST(NodeSelectionTest, MovingAHandleTurnsTheOppositeOneByTheAnchorKind)
{
    struct Case {
        CZM_NodeKind kind;
        double oppositeLength;  // of the handle at (7, -3) after the move
        bool turned;
    };
    // Distance from the handle (7, -3) to the anchor (10, 0): 3 across and 3 down, so the square
    // root of 9 + 9.
    const double own = std::sqrt(18.0);
    for (const Case& c : {Case {CZM_NodeKind::Symmetric, 4.0, true}, Case {CZM_NodeKind::Smooth, own, true},
                          Case {CZM_NodeKind::Cusp, own, false}}) {
        CountingShape object;
        CZM_TalvoPath* path = AddTwoCubics(object, c.kind);
        CZM_TalvoNodeSelection selection;
        selection.ToggleNode(&object, path->GetNode(4), path, CZM_NodeToggle::Add);
        // Scaled by 96 the offset is (-4, 2), which takes (14, 2) to (10, 4), 4 units from the
        // anchor. A symmetric anchor gives the opposite handle that length too, a smooth one only
        // turns it and keeps its own length, and a cusp leaves it alone.
        selection.MoveSelectedNodes(-4.0 / 96.0, 2.0 / 96.0);  // the handle to (10, 4)
        EXPECT_EQ(At(*path, 4), CZM_PointD(10, 4));
        const CZM_PointD opposite = At(*path, 2);
        EXPECT_NEAR(std::hypot(opposite.x - 10, opposite.y), c.oppositeLength, 1e-12);
        if (c.turned) {
            EXPECT_NEAR(opposite.x, 10, 1e-12) << "straight above the anchor";
        } else {
            EXPECT_EQ(opposite, CZM_PointD(7, -3));
        }
    }
}

TEST(NodeSelectionTest, MoveNodeByChecksThatTheOppositeNodeIsAHandle)
{
    // The first cubic's handles around a symmetric anchor that has a line on its other side.
    CountingShape object;
    // Nodes are anchors 0 and 1, handles 2 and 3, anchor 4. Seen from handle 2 across anchor 1,
    // the neighbour is anchor 0, which a symmetric kind must not drag along.
    auto source = Polyline({{0, 0}, {10, 0}});
    source->CurveTo(12, 2, 18, 2, 20, 0);
    source->GetNode(1)->kind = CZM_NodeKind::Symmetric;
    CZM_TalvoPath* path = object.GetPathList().AddPath(std::move(source));
    CZM_TalvoNodeSelection::MoveNodeBy(*path->GetNode(2), 0, 3);
    EXPECT_EQ(At(*path, 2), CZM_PointD(12, 5));
    EXPECT_EQ(At(*path, 0), CZM_PointD(0, 0)) << "an anchor across it is not a handle";
    EXPECT_EQ(path->GetNode(0)->OriginalPoint(), CZM_PointD(0, 0));
}

TEST(NodeSelectionTest, AnchorsCarryTheirHandlesAndCornersMoveAlone)
{
    CountingShape object;
    CZM_TalvoPath* curves = AddTwoCubics(object);
    CZM_TalvoPath* lines = object.GetPathList().AddPath(Polyline({{0, 50}, {10, 50}, {20, 50}}));
    lines->GetNode(1)->kind = CZM_NodeKind::Corner;
    CZM_TalvoNodeSelection selection;
    selection.ToggleNode(&object, curves->GetNode(3), curves, CZM_NodeToggle::Add);
    selection.ToggleNode(&object, lines->GetNode(1), lines, CZM_NodeToggle::Add);
    // The same anchor once more, through its handle: each node still moves once.
    selection.ToggleNode(&object, curves->GetNode(4), curves, CZM_NodeToggle::Add);
    // A shift of 96 units to the right. Anchor 3 takes handles 2 and 4 with it, so handle 4 is
    // reached both that way and through its own entry.
    selection.MoveSelectedNodes(1.0, 0.0);

    EXPECT_EQ(At(*curves, 2), CZM_PointD(7 + 96, -3));
    EXPECT_EQ(At(*curves, 3), CZM_PointD(10 + 96, 0));
    EXPECT_EQ(At(*curves, 4), CZM_PointD(14 + 96, 2)) << "moved once, not twice";
    // This handle belongs to the anchor at the start of the path, which is not selected.
    EXPECT_EQ(At(*curves, 1), CZM_PointD(2, -4));
    EXPECT_EQ(At(*lines, 1), CZM_PointD(10 + 96, 50));
    EXPECT_EQ(At(*lines, 0), CZM_PointD(0, 50));
    // The rightmost point is now handle 4 at 110, beyond the moved anchor at 106, so the hull
    // counts handles as well.
    EXPECT_EQ(curves->GetHullBounds().right, 14 + 96) << "each path's boxes recomputed";
}

TEST(NodeSelectionTest, MovingAnEndOfAClosedPathMovesItsTwin)
{
    // A closed path stores its start point twice, as first and last node. Moving either one must
    // move both, or the outline would come apart.
    for (const bool moveLast : {true, false}) {
        CountingShape object;
        CZM_TalvoPath* square = object.GetPathList().AddPath(Square(0, 0, 10));
        CZM_TalvoPathNode* node = moveLast ? square->GetLastNode() : square->GetFirstNode();
        CZM_TalvoNodeSelection selection;
        selection.ToggleNode(&object, node, square, CZM_NodeToggle::Add);
        // Scaled by 96 this is (24, 48), and the corner starts at (0, 0).
        selection.MoveSelectedNodes(0.25, 0.5);
        EXPECT_EQ(square->GetFirstNode()->Point(), CZM_PointD(24, 48));
        EXPECT_EQ(square->GetLastNode()->OriginalPoint(), CZM_PointD(24, 48));
        EXPECT_TRUE(LinksValid(*square));
        EXPECT_TRUE(square->IsClosed());
    }
}

TEST(NodeSelectionTest, SelectAllThenConvertEveryNode)
{
    CountingShape object;
    CZM_TalvoPath* square = object.GetPathList().AddPath(Square(0, 0, 10));
    CZM_TalvoNodeSelection selection;
    // As select-all does: every node but a closed path's first, control points ignored.
    for (int i = 1; i < square->GetNodeCount(); ++i) {
        selection.ToggleNode(&object, square->GetNode(i), square, CZM_NodeToggle::IgnoreControls);
    }
    // The square has five nodes, the last repeating the first, so starting at 1 still covers each
    // corner once.
    EXPECT_EQ(selection.Count(), 4);
    EXPECT_EQ(selection.SetNodeKind(CZM_NodeKind::Smooth), 4);
    // Each of the four straight sides has gained two handles: five anchors and eight handles.
    EXPECT_EQ(Shape(*square), "AccAccAccAccA");
    EXPECT_TRUE(LinksValid(*square));
    EXPECT_TRUE(square->IsClosed());
    EXPECT_EQ(selection.MakeSelectedNodesCusp(), 4);
    // The first node was not selected; it has to match the last node, its twin, which was.
    EXPECT_EQ(square->GetFirstNode()->kind, CZM_NodeKind::Cusp);
    selection.ExpandOwnerStyles();
    // Four entries share one owner, which is expanded only once.
    EXPECT_EQ(object.expandCalls, 1);
}

TEST(NodeSelectionTest, DeletingNodesRemovesFinishedPathsAndReportsEmptiedObjects)
{
    CountingShape lonely;  // its only path loses all but one anchor
    CountingShape busy;  // keeps a path of three anchors
    CZM_TalvoPath* doomed = lonely.GetPathList().AddPath(Polyline({{0, 0}, {10, 0}, {20, 0}}));
    CZM_TalvoPath* kept = busy.GetPathList().AddPath(Polyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    CZM_TalvoNodeSelection selection;
    selection.ToggleNode(&lonely, doomed->GetNode(0), doomed, CZM_NodeToggle::Add);
    selection.ToggleNode(&lonely, doomed->GetNode(1), doomed, CZM_NodeToggle::Add);
    selection.ToggleNode(&busy, kept->GetNode(1), kept, CZM_NodeToggle::Add);

    std::vector<CZM_TalvoObject*> emptied;
    CZM_TalvoNodeSelection::PathOwners survivors;
    // Two of the three anchors of the first path go, and the single one left cannot form a
    // segment, so the whole path is removed and its object reported as emptied. The other path
    // drops from four anchors to three and stays in the map with its owner.
    selection.DeleteSelectedNodes(emptied, &survivors);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(lonely.GetPathList().GetPathCount(), 0);
    ASSERT_EQ(emptied.size(), 1U);
    EXPECT_EQ(emptied[0], &lonely);
    EXPECT_EQ(survivors.size(), 1U) << "the finished path left the map";
    EXPECT_EQ(survivors.at(kept), &busy);
    EXPECT_EQ(Shape(*kept), "AAA");
    EXPECT_TRUE(LinksValid(*kept));
    EXPECT_EQ(lonely.refreshCalls, 2);
    EXPECT_EQ(busy.pathGroupCalls, 1);
}

TEST(NodeSelectionTest, AnAnchorListedTwiceIsDeletedOnce)
{
    CountingShape object;
    CZM_TalvoPath* path = AddTwoCubics(object);
    // Two more anchors follow the curves, so a mistaken second deletion would show up as a missing
    // anchor.
    path->LineTo(30, 0);
    path->LineTo(40, 0);
    CZM_TalvoNodeSelection selection;
    selection.ToggleNode(&object, path->GetNode(3), path, CZM_NodeToggle::Add);
    selection.ToggleNode(&object, path->GetNode(4), path, CZM_NodeToggle::Add);  // its handle
    std::vector<CZM_TalvoObject*> emptied;
    selection.DeleteSelectedNodes(emptied);
    // Nine nodes become six: the two cubics around the removed anchor merge into one, which costs
    // the anchor and two handles.
    EXPECT_EQ(Shape(*path), "AccAAA") << "only the one anchor went";
    EXPECT_TRUE(LinksValid(*path));
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(object.refreshCalls, 1);
}
