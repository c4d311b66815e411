/*
 * Drives the canvas through its public cursor, mouse and context menu calls and checks what comes
 * out: the view widget's cursor shape, the objects the tools create and the actions a popup menu
 * holds. Cursor ids are passed as plain numbers, and the chosen cursor also matters to the tools,
 * because its offset is added to the pointer position before they see it.
 */
#include "tool_fixture.h"

#include "document/document.h"

#include "ui/base/four_char_code.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <map>

namespace {

using marlo::test::CanvasToolTest;

class CanvasCursorsTest : public CanvasToolTest { };

TEST_F(CanvasCursorsTest, ACursorIsAppliedOnceUnlessForced)
{
    QWidget* view = Canvas().GetViewRef();
    Canvas().SetCursor(12, false);
    ASSERT_EQ(view->cursor().shape(), Qt::BitmapCursor);  // the hand picture
    // Changing the widget's cursor behind the canvas's back makes a skipped call visible: the wait
    // cursor survives the repeated id and gives way only to the forced call.
    view->setCursor(Qt::WaitCursor);
    Canvas().SetCursor(12, false);
    EXPECT_EQ(view->cursor().shape(), Qt::WaitCursor);
    Canvas().SetCursor(12, true);
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(CanvasCursorsTest, AnEmptyRecordKeepsTheCursorButBecomesCurrent)
{
    QWidget* view = Canvas().GetViewRef();
    Canvas().SetCursor(5, false);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    Canvas().SetCursor(13, false);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(Canvas().GetCursorId(), 13);
    // Unlike 13, which leaves the shape alone, this id falls back to the arrow.
    Canvas().SetCursor(99, false);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CanvasCursorsTest, TheDropperHandsToolsPointsSixteenPixelsLower)
{
    // A tool sees the press at the pointer plus the cursor's offset: the pen starts its path
    // there.
    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    Canvas().SetCursor(27, false);
    Canvas().OnMouseDown(V(1), V(1) - 16, 0);
    Canvas().OnMouseReleased(V(1), V(1) - 16, 0);
    const CZM_TalvoObject* path = workspace_.GetDocument()->GetToolData().pathInProgress;
    ASSERT_NE(path, nullptr);
    // Path nodes count 96 units to the inch, so a press 16 pixels above the one-inch mark must
    // still give y = 96.
    EXPECT_NEAR(path->GetPathList().GetPath(0)->GetFirstNode()->y, 96.0, 0.6);
}

}  // namespace

TEST_F(CanvasCursorsTest, ADragStartsAndEndsUnderTheSameTip)
{
    // With a cursor whose tip is 16 pixels below the pointer, press, moves and release all reach
    // the tool shifted alike: the rectangle spans the inch the tip was dragged over.
    Canvas().SelectTool(CZM_ToolKind::ShapeRect, true);
    Canvas().SetCursor(27, false);
    Canvas().OnMouseDown(V(1), V(1) - 16, 0);
    Canvas().OnMouseMoved(V(1.5), V(1.5) - 16, 0);
    Canvas().OnMouseMoved(V(2), V(2) - 16, 0);
    Canvas().OnMouseReleased(V(2), V(2) - 16, 0);
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 1);
    const CZM_TalvoObject& shape = *Page().GetRoot().GetChild(0);
    EXPECT_NEAR(shape.GetTop(), 1.0, 0.011);
    EXPECT_NEAR(shape.GetHeight(), 1.0, 0.011);
    EXPECT_NEAR(shape.GetWidth(), 1.0, 0.011);
}

TEST_F(CanvasCursorsTest, TheObjectMenuOffersGroupingForSeveralObjects)
{
    CZM_TalvoObject* a = AddRect(1, 1, 2, 2);
    CZM_TalvoObject* b = AddRect(3, 3, 4, 4);
    Selection().Add(a, false, false);
    Selection().Add(b, false, false);
    std::map<std::uint32_t, bool> seen;
    // The timer has to be queued before the click, since the menu is open only while that call
    // runs; the callback records the actions by id and closes the menu so that the call can
    // return.
    QTimer::singleShot(0, [&seen] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                seen[action->data().toUInt()] = action->isEnabled();
            }
            menu->close();
        }
    });
    Canvas().OnContextMenuClick(V(1), V(1));
    ASSERT_FALSE(seen.empty());
    // Indexing the map gives false for an absent id, so this passes only if the action is both
    // present and enabled.
    EXPECT_TRUE(seen[FourCharCode("mObg")]);
    EXPECT_FALSE(seen[FourCharCode("mObu")]);
    EXPECT_EQ(workspace_.menuItemUpdates, 1);

    Selection().Clear();
    // Emptied so that entries from the first menu can't satisfy the check on the second.
    seen.clear();
    QTimer::singleShot(0, [&seen] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                seen[action->data().toUInt()] = action->isEnabled();
            }
            menu->close();
        }
    });
    Canvas().OnContextMenuClick(V(1), V(1));
    EXPECT_TRUE(seen.contains(FourCharCode("past")));  // the document menu
}
