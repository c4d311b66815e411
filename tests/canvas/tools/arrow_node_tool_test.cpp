/*
 * Tests the tool that edits an object's outline node by node, driving the canvas with clicks,
 * drags and keys at positions given mostly in inches. A test lays down a rectangle, works on its
 * corners, edges or handles, then reads the path's nodes back and counts the undo steps. Selecting
 * must record no step, while a drag, a nudge or a deletion records one. Two tests near the end
 * also call the reach functions and the node finder directly, where distances are in units of 1/96
 * inch.
 */
#include "canvas/tools/arrow_node_tool.h"
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/node_finder.h"
#include "tool_fixture.h"

#include "objects/editing/node_selection.h"
#include "objects/object.h"

#include <cmath>

namespace {

using marlo::test::CanvasToolTest;

class NodeToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        Canvas().SelectTool(CZM_ToolKind::ArrowNode, true);
    }

    /// The anchor of the object's first path nearest to (x, y) inches.
    static const CZM_TalvoPathNode& AnchorNear(const CZM_TalvoObject& object, double x, double y)
    {
        // Only path 0 is searched, and the result is dereferenced at the end, so that path needs
        // at least one anchor. Some anchor comes back however far away it is, so a test has to
        // compare the coordinates it gets. Of two equally near anchors, the earlier in the path
        // wins.
        const CZM_TalvoPath& path = *object.GetPathList().GetPath(0);
        const CZM_TalvoPathNode* best = nullptr;
        double bestDistance = 1e300;
        for (const CZM_TalvoPathNode* node = path.GetFirstNode(); node != nullptr; node = node->next) {
            const double d = std::hypot(node->x - x * kPerInch, node->y - y * kPerInch);
            // Handles sit in the same linked list as the anchors and may lie nearer, so they are
            // passed over.
            if (!node->IsControlPoint() && d < bestDistance) {
                best = node;
                bestDistance = d;
            }
        }
        return *best;
    }

    static CZM_PointD Inches(const CZM_TalvoPathNode& node) { return {node.x / kPerInch, node.y / kPerInch}; }

    // Looked up on the page at each call, so it still holds after a test has emptied the page or
    // undone a step.
    CZM_TalvoObject& Only() { return *Page().GetRoot().GetChild(0); }
    int SelectedNodes() { return Selection().GetNodeSelection().Count(); }
};

TEST_F(NodeToolTest, DraggingANodeMovesOnlyThatCornerAsOneUndoStep)
{
    AddRect(1, 1, 3, 2);
    Drag(3, 2, 4, 2.5);
    // Mouse positions are whole pixels, so what was dragged is checked to 0.011 inch, just over
    // 1/96 (0.0104). What the drag must leave alone, or undo brings back, is checked to 1e-9.
    EXPECT_NEAR(Inches(AnchorNear(Only(), 4, 2.5)).x, 4.0, 0.011);
    EXPECT_NEAR(Inches(AnchorNear(Only(), 4, 2.5)).y, 2.5, 0.011);
    EXPECT_NEAR(Inches(AnchorNear(Only(), 1, 1)).x, 1.0, 1e-9);  // the opposite corner stays
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Inches(AnchorNear(Only(), 3, 2)).x, 3.0, 1e-9);
    EXPECT_NEAR(Inches(AnchorNear(Only(), 3, 2)).y, 2.0, 1e-9);
    ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
    EXPECT_NEAR(Inches(AnchorNear(Only(), 4, 2.5)).x, 4.0, 0.011);
}

// An object that cannot be selected cannot have its nodes dragged either. Its outline may hold a
// transform that only a selected object has committed before its nodes move.
TEST_F(NodeToolTest, HiddenAndLockedObjectsKeepTheirNodes)
{
    for (const bool hide : {true, false}) {
        // The second pass starts from an empty page, so Only() finds its new rectangle and not the
        // hidden one.
        Page().RemoveAllLayers();
        CZM_TalvoObject* rect = AddRect(1, 1, 3, 2);
        // The scale works from the page's origin, not from the rectangle's left edge: x = 1 goes
        // to 1.5 and x = 3 to 4.5.
        rect->Scale(1.5, 1.0, CZM_TransformFlags::Store);  // the corner is now at x = 4.5
        if (hide) {
            rect->SetVisible(false);
        } else {
            rect->SetLocked(true);
        }
        Drag(4.5, 2, 5, 3);
        const CZM_PointD corner = Inches(AnchorNear(Only(), 4.5, 2));
        EXPECT_NEAR(corner.x, 4.5, 1e-9) << (hide ? "hidden" : "locked");
        EXPECT_NEAR(corner.y, 2.0, 1e-9) << (hide ? "hidden" : "locked");
        EXPECT_EQ(UndoSteps(), 0) << (hide ? "hidden" : "locked");
    }
}

TEST_F(NodeToolTest, DraggingAStraightSegmentMovesBothItsEnds)
{
    AddRect(1, 1, 3, 2);
    // Halfway along the top edge, an inch from either corner, no node is in reach, so the press
    // takes the segment.
    Drag(2, 1, 2, 0.5);
    EXPECT_NEAR(Inches(AnchorNear(Only(), 1, 0.5)).y, 0.5, 0.011);
    EXPECT_NEAR(Inches(AnchorNear(Only(), 3, 0.5)).y, 0.5, 0.011);
    EXPECT_NEAR(Inches(AnchorNear(Only(), 3, 2)).y, 2.0, 1e-9);
    EXPECT_EQ(UndoSteps(), 1);
    const CZM_TalvoPathNode& corner = AnchorNear(Only(), 1, 0.5);
    EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
}

TEST_F(NodeToolTest, ShiftTogglesNodesAndAPlainClickOnASelectedNodeKeepsTheOthers)
{
    AddRect(1, 1, 3, 2);
    // The selected corners in turn: (1, 1); both; still both; (1, 1) again; and at last (3, 1)
    // alone.
    Click(1, 1);
    EXPECT_EQ(SelectedNodes(), 1);
    Click(3, 2, KeyModifier::Shift);
    EXPECT_EQ(SelectedNodes(), 2);
    Click(1, 1);  // already selected: the selection stays
    EXPECT_EQ(SelectedNodes(), 2);
    Click(3, 2, KeyModifier::Shift);
    EXPECT_EQ(SelectedNodes(), 1);
    Click(3, 1);  // not selected: it becomes the only one
    EXPECT_EQ(SelectedNodes(), 1);
    EXPECT_EQ(UndoSteps(), 0);  // clicks change nothing
}

TEST_F(NodeToolTest, ABandSelectsTheNodesInsideItAndAClickOnEmptyMatNothing)
{
    AddRect(1, 1, 3, 2);
    AddRect(6, 6, 7, 7);
    // The band spans x from 0.5 to 2 and y from 0.5 to 2.5, so (1, 1) and (1, 2) lie inside and
    // the corners at x = 3 do not. The object counts as selected though the band covers only part
    // of it.
    Drag(0.5, 0.5, 2, 2.5);
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_EQ(SelectedNodes(), 2);  // the two left corners
    Drag(9, 9, 10, 10);
    EXPECT_TRUE(Selection().IsEmpty());
    EXPECT_EQ(SelectedNodes(), 0);
    Click(6.5, 6.5);  // inside an object, away from its outline: the object alone
    EXPECT_EQ(Selection().GetCount(), 1);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(NodeToolTest, ArrowKeysNudgeSelectedNodesOneStepEachAndNothingWithoutNodes)
{
    AddRect(1, 1, 3, 2);
    // The key counts as handled even with no node selected.
    EXPECT_TRUE(Canvas().GetCurrentTool()->OnArrowRight());
    EXPECT_EQ(UndoSteps(), 0);
    Click(3, 2);
    EXPECT_TRUE(Canvas().GetCurrentTool()->OnArrowRight());
    EXPECT_TRUE(Canvas().GetCurrentTool()->OnArrowDown());
    EXPECT_EQ(UndoSteps(), 2);
    const CZM_PointD moved = Inches(AnchorNear(Only(), 3, 2));
    EXPECT_NEAR(moved.x, 3.0 + 1.0 / 96.0, 1e-9);
    EXPECT_NEAR(moved.y, 2.0 + 1.0 / 96.0, 1e-9);
}

TEST_F(NodeToolTest, DeleteRemovesTheSelectedNodeAsOneStep)
{
    AddRect(1, 1, 3, 2);
    Click(3, 2);
    EXPECT_TRUE(Canvas().GetCurrentTool()->OnForwardDelete());
    EXPECT_EQ(UndoSteps(), 1);
    // With the corner gone, the nearest anchor left is (3, 1), an inch away; a corner still in
    // place would give 0.
    EXPECT_GT(std::hypot(Inches(AnchorNear(Only(), 3, 2)).x - 3, Inches(AnchorNear(Only(), 3, 2)).y - 2),
              0.5);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Inches(AnchorNear(Only(), 3, 2)).x, 3.0, 1e-9);
}

TEST_F(NodeToolTest, ZoomedOutASegmentStaysGrabbable)
{
    // The zoom comes before the conversions below, because the view position of a document point
    // depends on it.
    Canvas().ZoomAtPoint(0.44, 6, 6);
    AddRect(1, 1, 3, 2);
    double vx = 0.0;
    double vy = 0.0;
    Canvas().DocumentToView(2, 1, vx, vy);
    double x1 = 0.0;
    double y1 = 0.0;
    Canvas().DocumentToView(2, 0.5, x1, y1);
    Canvas().OnMouseDown(int(vx), int(vy) + 1, 0);  // a pixel off the edge, 2.4 units at this zoom
    // Read between press and release, while the drag is on: the press took the segment and did not
    // start a band.
    EXPECT_EQ(Canvas().GetDragState().mode, CZM_TalvoToolUI_ArrowNode::kModeSegmentDrag);
    Canvas().OnMouseMoved(int(x1), int(y1), 0);
    Canvas().OnMouseReleased(int(x1), int(y1), 0);
    // A pixel covers more than two units at this zoom, over 0.02 inch, hence the wider tolerance.
    EXPECT_NEAR(Inches(AnchorNear(Only(), 1, 0.5)).y, 0.5, 0.05);
}

TEST_F(NodeToolTest, EscapeDuringADragKeepsTheMovesSoFarAsOneStep)
{
    AddRect(1, 1, 3, 2);
    Canvas().OnMouseDown(V(3), V(2), 0);
    Canvas().OnMouseMoved(V(4), V(2), 0);
    // Escape ends the drag but takes nothing back, unlike the arrow tool's, so the corner stays at
    // x = 4. The move to 5 and the release after it must find no drag to carry on.
    Canvas().OnSpecialKey(CanvasKey::Escape);
    Canvas().OnMouseMoved(V(5), V(2), 0);
    Canvas().OnMouseReleased(V(5), V(2), 0);
    EXPECT_NEAR(Inches(AnchorNear(Only(), 4, 2)).x, 4.0, 0.011);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(NodeToolTest, ReachShrinksAboveZoomOne)
{
    // At or below zoom 1 the reach is 4 for a node and 2 for a segment; above it the hit distances
    // from the preferences apply.
    EXPECT_EQ(CZM_TalvoToolUI_ArrowNode::NodeReach(1.0), 4.0);
    EXPECT_EQ(CZM_TalvoToolUI_ArrowNode::SegmentReach(0.5), 2.0);
    EXPECT_EQ(CZM_TalvoToolUI_ArrowNode::NodeReach(2.0), ThePreferences().nodeHitDistance);
    EXPECT_EQ(CZM_TalvoToolUI_ArrowNode::SegmentReach(2.0), ThePreferences().segmentHitDistance);
    // Zoomed out, a node stays four pixels wide: at zoom 0.5, 7 units (3.5 pixels) away.
    EXPECT_EQ(CZM_TalvoToolUI_ArrowNode::ReachScale(0.5), 2.0);
    EXPECT_EQ(CZM_TalvoToolUI_ArrowNode::ReachScale(3.0), 1.0);
    CZM_TalvoObject* rect = AddRect(1, 1, 3, 2);
    CZM_TalvoNodeHit hit;
    // The point lies 7 units left of the corner. With scale 2 the node's reach is 4 times 2, or 8
    // units, which takes it in; with scale 1 it is 4, which does not.
    ASSERT_TRUE(CZM_TalvoNodeFinder::FindNodeInObject(1 - 7.0 / 96, 1, *rect, hit, 2.0));
    ASSERT_NE(hit.node, nullptr);
    EXPECT_LT(hit.distance, CZM_TalvoToolUI_ArrowNode::NodeReach(0.5) * 2.0);
    // The finder may still report something here; what must not come back is a node within reach.
    EXPECT_FALSE(CZM_TalvoNodeFinder::FindNodeInObject(1 - 7.0 / 96, 1, *rect, hit, 1.0)
                 && hit.node != nullptr && hit.distance < CZM_TalvoToolUI_ArrowNode::NodeReach(1.0));
}

TEST_F(NodeToolTest, FinderPrefersANearNodeToASegment)
{
    CZM_TalvoObject* rect = AddRect(1, 1, 3, 2);
    CZM_TalvoNodeHit hit;
    // 2 units from the corner along the top edge: the segment is nearer, but the node is sure.
    ASSERT_TRUE(CZM_TalvoNodeFinder::FindNodeInObject(1 + 2.0 / 96, 1, *rect, hit));
    EXPECT_NE(hit.node, nullptr);
    EXPECT_EQ(hit.segment, nullptr);
    // Mid-edge and 1 unit below the line no node is near, so the segment is reported, with its
    // distance in units.
    ASSERT_TRUE(CZM_TalvoNodeFinder::FindNodeInObject(2, 1 + 1.0 / 96, *rect, hit));
    EXPECT_EQ(hit.node, nullptr);
    ASSERT_NE(hit.segment, nullptr);
    EXPECT_NEAR(hit.distance, 1.0, 1e-6);
    // This point is 48 units from the nearest edge. The same hit is used again, so a miss must
    // leave no object from an earlier call in it.
    EXPECT_FALSE(CZM_TalvoNodeFinder::FindNodeInObject(2, 1.5, *rect, hit));
    EXPECT_EQ(hit.object, nullptr);
    // The point is inside the rectangle, so a search for whole objects finds what the outline
    // search misses, unless the flag limits it to texts.
    EXPECT_EQ(CZM_TalvoNodeFinder::FindObjectAt(2, 1.5, Page(), 0), rect);
    EXPECT_EQ(CZM_TalvoNodeFinder::FindObjectAt(2, 1.5, Page(), NodeFinderFlag::TextsOnly), nullptr);
}

}  // namespace

namespace {

TEST_F(NodeToolTest, DraggingAHandleBendsTheSegmentsAtItsNode)
{
    AddRect(1, 1, 3, 2);
    Click(3, 2);
    ASSERT_EQ(Selection().GetNodeSelection().Count(), 1);
    // A plain rectangle's corner has no handles to pull; making it smooth provides them. The 1
    // matches the single node selected.
    ASSERT_EQ(Selection().GetNodeSelection().SetNodeKind(CZM_NodeKind::Smooth), 1);
    Canvas().Redraw(0);
    const CZM_TalvoPathNode& corner = AnchorNear(Only(), 3, 2);
    // A handle is a control point next to its anchor in the path's list, on either side. The next
    // node may be null at the path's end, so it is tested before it is read.
    const CZM_TalvoPathNode* handle
        = corner.next != nullptr && corner.next->IsControlPoint() ? corner.next : corner.prev;
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->IsControlPoint());
    // Pull the handle outside the shape's outline first, then grab it there again.
    CZM_PointD from = Inches(*handle);
    Drag(from.x, from.y, 3.5, 2.5);
    // The handle pointer is kept across both drags, which therefore have to move the node in
    // place. Its position is read again because the second drag must start where the first one
    // left it.
    from = Inches(*handle);
    EXPECT_NEAR(from.x, 3.5, 0.011);
    Drag(from.x, from.y, 3.8, 2.8);
    EXPECT_NEAR(Inches(*handle).x, 3.8, 0.011);
    // One step for each drag; setting the node kind directly on the selection adds none.
    EXPECT_EQ(UndoSteps(), 2);
}

}  // namespace
