/*
 * Exercises the canvas's stack of tools: a base tool, the hand pushed over it while space is held,
 * and the ways back. The canvas keeps the stack, the mode and the cursor, while the document
 * records a current tool of its own, so tests that depend on it set it first. Pushing the hand
 * writes that record and popping restores it. Tools are reference counted, and the counts show
 * whether the stack let go of what it held.
 */
#include "canvas/tools/mat_drag_state.h"
#include "tool_fixture.h"

#include "canvas/tools/tool_ui.h"

#include "document/document.h"

namespace {

using marlo::test::CanvasToolTest;

class ToolSwitchingTest : public CanvasToolTest {
protected:
    CZM_ToolKind DocumentTool() { return workspace_.GetDocument()->GetToolData().currentTool; }
};

TEST_F(ToolSwitchingTest, SpacePushesTheHandAndItsReleaseReturns)
{
    // The fixture selects the arrow on the canvas alone; the document's record is set here so that
    // the pop has the arrow to return to.
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::Arrow);
    EXPECT_TRUE(Canvas().OnSpaceKey());
    EXPECT_TRUE(Canvas().HasTemporaryTool());
    EXPECT_EQ(Canvas().GetCursorId(), 12);
    EXPECT_EQ(DocumentTool(), CZM_ToolKind::Hand);
    CZM_ToolKind below = CZM_ToolKind::Hand;
    EXPECT_EQ(Canvas().GetPreviousTool(&below), Canvas().GetTool(CZM_ToolKind::Arrow));
    EXPECT_EQ(below, CZM_ToolKind::Arrow);

    // Key repeat presses again: nothing more is pushed.
    Canvas().OnSpaceKey();
    // One pop is enough after two presses, which proves that the repeat pushed nothing.
    Canvas().PopTemporaryTool();
    EXPECT_FALSE(Canvas().HasTemporaryTool());
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::Arrow);
    EXPECT_EQ(Canvas().GetCursorId(), 1);
    EXPECT_EQ(DocumentTool(), CZM_ToolKind::Arrow);
    // One reference is left for the arrow's place at the base; a higher count would mean that the
    // push or the pop kept one.
    EXPECT_EQ(Canvas().GetTool(CZM_ToolKind::Arrow)->GetReferenceCount(), 1);
}

TEST_F(ToolSwitchingTest, SpaceLeavesThePenAndMovedDragsAlone)
{
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::DrawBezier);
    EXPECT_FALSE(Canvas().OnSpaceKey());
    EXPECT_FALSE(Canvas().HasTemporaryTool());

    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::Arrow);
    // A step count above zero marks a drag that has already moved, and the hand may not break into
    // it.
    Canvas().GetDragState().stepCount = 3;
    EXPECT_FALSE(Canvas().OnSpaceKey());
    Canvas().PopTemporaryTool();
    // Popping clears the drag's step count even though no temporary tool was on the stack.
    EXPECT_EQ(Canvas().GetDragState().stepCount, 0);
}

TEST_F(ToolSwitchingTest, SelectingWithReleaseEmptiesTheStack)
{
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::Arrow);
    Canvas().PushHandTool();
    ASSERT_TRUE(Canvas().HasTemporaryTool());
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    EXPECT_FALSE(Canvas().HasTemporaryTool());
    EXPECT_EQ(Canvas().GetBaseToolKind(), CZM_ToolKind::DrawBezier);
    // The hand and the arrow below it are both released, so the pen is the new base and not a
    // layer over the arrow.
    EXPECT_EQ(Canvas().GetTool(CZM_ToolKind::Arrow)->GetReferenceCount(), 0);
    EXPECT_EQ(Canvas().GetCurrentTool(), Canvas().GetTool(CZM_ToolKind::DrawBezier));
    EXPECT_EQ(Canvas().GetToolMode(), CZM_CanvasToolMode::Pen);
    EXPECT_EQ(Canvas().GetCursorId(), 11);
}

TEST_F(ToolSwitchingTest, KindsWithoutAToolKeepTheCurrentOne)
{
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    // Kind 5 has no tool object. The pen and its cursor stay, but the mode drops from Pen to
    // Normal.
    Canvas().SelectTool(static_cast<CZM_ToolKind>(5), true);
    EXPECT_EQ(Canvas().GetCurrentTool(), Canvas().GetTool(CZM_ToolKind::DrawBezier));
    EXPECT_EQ(Canvas().GetToolMode(), CZM_CanvasToolMode::Normal);
    EXPECT_EQ(Canvas().GetCursorId(), 11);
    EXPECT_FALSE(Canvas().PushToolKind(static_cast<CZM_ToolKind>(5)));  // already on top
}

TEST_F(ToolSwitchingTest, RevertingLeavesViewToolsForTheArrow)
{
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::Zoom);
    Canvas().RevertToDefaultTool();
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::Arrow);
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::DrawBezier);
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    Canvas().RevertToDefaultTool();
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::DrawBezier);
}

}  // namespace

namespace {

TEST_F(ToolSwitchingTest, TheHandDragsTheViewWhileSpaceIsHeld)
{
    // At zoom 3 the 12-inch mat is 12 x 96 x 3 = 3456 pixels wide, more than the 1400-pixel view,
    // so there is room to scroll.
    Canvas().SetZoom(3.0);
    Canvas().SetScrollPosition(400, 400);
    workspace_.GetDocument()->SetCurrentTool(CZM_ToolKind::Arrow);
    ASSERT_TRUE(Canvas().OnSpaceKey());
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::Hand);
    // Read back instead of assuming 400, so the checks hold wherever the scroll position settled.
    const int x0 = Canvas().GetScrollX();
    const int y0 = Canvas().GetScrollY();
    Canvas().OnMouseDown(500, 500, 0);
    Canvas().OnMouseMoved(450, 470, 0);
    Canvas().OnMouseMoved(400, 450, 0);
    Canvas().OnMouseReleased(400, 450, 0);
    // The scroll runs against the pointer: 500 to 400 is 100 pixels left, so the view scrolls 100
    // right, and 50 vertically in the same way.
    EXPECT_EQ(Canvas().GetScrollX(), x0 + 100);
    EXPECT_EQ(Canvas().GetScrollY(), y0 + 50);
    Canvas().PopTemporaryTool();
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::Arrow);
    EXPECT_TRUE(Selection().IsEmpty());  // the press scrolled and selected nothing
}

}  // namespace
