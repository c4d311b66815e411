// What a user sees change is what Undo takes back, one step at a time: hiding and locking from the
// keyboard and from the layers list are steps of their own, named in the Edit menu.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_control_layers_ui.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/text/object_group_text.h"
#include "ui/base/four_char_code.h"
#include "ui/menus/menu.h"
#include "ui/testing/dialog_driver.h"

#include <QAction>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// Two squares, the back one nudged a tenth of an inch to the right as the step before.
struct TwoSquares : EditingWindow {
    TwoSquares()
    {
        for (const double left : {1.0, 4.0}) {
            EXPECT_TRUE(Page().AddLayer(RectInches(left, 1, left + 1, 2), CZM_LayerFlags::None, nullptr));
        }
        window.SelectToolById(CZM_ToolKind::Arrow);
        Select(Back());
        Key(Qt::Key_Right);
        EXPECT_NEAR(Back().GetLeft(), 1.1, 1e-9);
    }
    CZM_TalvoObject& Back() { return *Page().GetRoot().GetChild(0); }
    void Select(CZM_TalvoObject& object)
    {
        Page().GetSelection().Clear();
        Page().GetSelection().Add(&object, false, false);
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
    }
    std::string UndoTitle()
    {
        window.UpdateMenus();
        for (QAction* action : window.GetWindowRef()->findChildren<QAction*>()) {
            if (MenuItemCommand(action) == FourCharCodeFromText("undV")) {
                return action->text().toStdString();
            }
        }
        return "no Undo item";
    }
    /// A click on the back square's row of the layers list (the front object's row is the first),
    /// `x` pixels from the row's left edge: the eye is at 4 to 20, the lock at 21 to 36.
    void ClickBackRow(int x)
    {
        CZM_TalvoControlLayers* list = window.GetLayersControl()->GetLayersList();
        ASSERT_NE(list, nullptr);
        list->Refresh(false);
        QTest::mouseClick(list->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, CZM_TalvoControlLayersUI::kRowHeight * 3 / 2));
    }
};

TEST(UndoStepsTest, HidingAndLockingAreStepsOfTheirOwn)
{
    struct Case {
        const char* name;
        std::function<void(TwoSquares&)> act;
        const char* title;
        bool visible;  // the back square's, afterwards
        bool locked;
    };
    const Case cases[] = {
        {"Ctrl+3", [](TwoSquares& w) { w.Keys(QKeySequence("Ctrl+3")); }, "Undo (Hide)", false, false},
        {"Ctrl+2", [](TwoSquares& w) { w.Keys(QKeySequence("Ctrl+2")); }, "Undo (Lock)", true, true},
        {"eye in the layers list", [](TwoSquares& w) { w.ClickBackRow(12); }, "Undo (Hide)", false, false},
        {"lock in the layers list", [](TwoSquares& w) { w.ClickBackRow(28); }, "Undo (Lock)", true, true},
    };
    for (const Case& c : cases) {
        TwoSquares w;
        const int steps = w.UndoPosition();
        c.act(w);
        EXPECT_EQ(w.Back().IsVisible(), c.visible) << c.name;
        EXPECT_EQ(w.Back().IsLocked(), c.locked) << c.name;
        EXPECT_EQ(w.UndoPosition(), steps + 1) << c.name;
        EXPECT_TRUE(w.window.Session().HasUnsavedChanges()) << c.name;
        EXPECT_NE(w.UndoTitle().find(c.title), std::string::npos) << c.name << ": " << w.UndoTitle();
        // Ctrl+Z takes back the hiding only; the nudge before it stays.
        w.CanvasView()->setFocus(Qt::OtherFocusReason);
        w.Keys(QKeySequence::Undo);
        EXPECT_TRUE(w.Back().IsVisible()) << c.name;
        EXPECT_FALSE(w.Back().IsLocked()) << c.name;
        EXPECT_NEAR(w.Back().GetLeft(), 1.1, 1e-9) << c.name;
        w.Keys(QKeySequence("Ctrl+Y"));
        EXPECT_EQ(w.Back().IsVisible(), c.visible) << c.name << " redone";
        EXPECT_EQ(w.Back().IsLocked(), c.locked) << c.name << " redone";
    }
}

TEST(UndoStepsTest, CancelInTheScaleWindowPutsBackKeepProportionsAndOKIsOneStep)
{
    for (const bool ok : {false, true}) {
        TwoSquares w;
        CZM_TalvoObject& square = w.Back();
        const bool keep = square.GetKeepAspectRatio();
        const double width = square.GetWidth();
        const int steps = w.UndoPosition();
        CZM_DialogDriver::WhenModalOpens([ok, keep](CZM_DialogDriver& d) {
            // The box starts as the window last left it: it is made to differ from the square.
            if (d.IsChecked(FourCharCode("cOsp")) == keep) {
                EXPECT_TRUE(d.Click(FourCharCode("cOsp")));
            }
            EXPECT_TRUE(d.Type(FourCharCode("eOsw"), "2"));
            EXPECT_TRUE(d.Click(ok ? FourCharCode("ok  ") : FourCharCode("not!")));
        });
        ASSERT_TRUE(w.Choose(FourCharCode("mOts")));
        if (!ok) {
            EXPECT_EQ(w.Back().GetKeepAspectRatio(), keep) << "Cancel";
            EXPECT_NEAR(w.Back().GetWidth(), width, 1e-9) << "Cancel";
            EXPECT_EQ(w.UndoPosition(), steps);
            continue;
        }
        EXPECT_NE(w.Back().GetKeepAspectRatio(), keep);
        EXPECT_EQ(w.UndoPosition(), steps + 1);
        QApplication::setActiveWindow(w.window.GetWindowRef());
        w.CanvasView()->setFocus(Qt::OtherFocusReason);
        w.Keys(QKeySequence::Undo);
        EXPECT_NEAR(w.Back().GetWidth(), width, 1e-9) << "undone";
    }
}

TEST(UndoStepsTest, UndoingTypingTakesBackAWordAtATime)
{
    EditingWindow w;
    w.window.SelectToolById(CZM_ToolKind::Text);
    w.Click(2, 2);
    QTest::keyClicks(w.CanvasView(), "hi there");
    const auto typed = [&w] {
        std::string out;
        (void)w.window.GetSelectedText(out);
        return out;
    };
    ASSERT_EQ(typed(), "hi_there");  // a space reads as "_"
    // The typing goes on in the text left: its caret shows, blinking, where the next letter goes.
    const auto caretShown = [&w](const char* when) {
        const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(w.Page().GetSingleSelectedObject());
        ASSERT_NE(text, nullptr) << when;
        EXPECT_TRUE(w.Canvas().IsBlinking()) << when;
        CZM_Bounds caret;
        text->GetCaretRect(caret.left, caret.top, caret.right, caret.bottom);
        EXPECT_EQ(w.Canvas().GetRubberBandRect(), caret) << when;
    };
    w.Keys(QKeySequence::Undo);
    EXPECT_EQ(typed(), "hi_");
    caretShown("after the undo");
    w.Keys(QKeySequence::Undo);
    EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 0);
    EXPECT_FALSE(w.window.Session().CanUndo());
    w.Keys(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(typed(), "hi_");
    w.Keys(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(typed(), "hi_there");
    caretShown("after the redo");
}

// A new text's only letter typed and rubbed out leaves no empty text for undo to bring back,
// however the text is left: undo gives back the letter, then nothing; redo does the same again.
TEST(UndoStepsTest, UndoingTheRubOutOfANewTextsOnlyLetterGivesBackTheLetter)
{
    for (const bool byArrowKey : {true, false}) {
        SCOPED_TRACE(byArrowKey ? "left by the arrow tool's key" : "left by a click on the mat");
        EditingWindow w;
        w.window.SelectToolById(CZM_ToolKind::Text);
        w.Click(2, 2);
        QTest::keyClicks(w.CanvasView(), "h");
        QTest::keyClick(w.CanvasView(), Qt::Key_Backspace);
        if (byArrowKey) {
            QTest::keyClick(w.CanvasView(), Qt::Key_Escape);
        } else {
            w.Click(6, 6);
        }
        const auto& root = w.Page().GetRoot();
        const auto letters = [&root]() -> std::string {
            if (root.GetChildCount() == 0)
                return "no text";
            const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(root.GetChild(0));
            return text != nullptr ? std::to_string(text->GetGlyphCount()) + " letters" : "another object";
        };
        EXPECT_EQ(letters(), "no text");
        w.Keys(QKeySequence::Undo);
        EXPECT_EQ(letters(), "1 letters");
        w.Keys(QKeySequence::Undo);
        EXPECT_EQ(letters(), "no text");
        EXPECT_FALSE(w.window.Session().CanUndo());
        w.Keys(QKeySequence("Ctrl+Y"));
        EXPECT_EQ(letters(), "1 letters");
        w.Keys(QKeySequence("Ctrl+Y"));
        EXPECT_EQ(letters(), "no text");
        EXPECT_FALSE(w.window.Session().CanRedo());
    }
}

TEST(UndoStepsTest, AfterCtrlZThePenGoesOnFromTheRestoredEnd)
{
    EditingWindow w;
    w.window.SelectToolById(CZM_ToolKind::DrawBezier);
    w.Click(1, 1);
    w.Click(3, 1);
    w.Click(3, 3);
    ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1);
    // Ctrl is held for the shortcut: the canvas shows the arrow meanwhile.
    w.Keys(QKeySequence::Undo);
    EXPECT_EQ(w.window.GetMatControl()->GetBaseToolKind(), CZM_ToolKind::DrawBezier);
    EXPECT_NE(w.Document().GetToolData().pathInProgress, nullptr) << "the pen lets go of the path";
    w.Click(1, 3);
    w.Key(Qt::Key_Return);
    ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1) << "a second path was started";
    const CZM_TalvoPath& path = *w.Page().GetRoot().GetChild(0)->GetPathList().GetPath(0);
    int anchors = 0;
    for (const auto& node : path.Nodes()) {
        anchors += node->IsAnchor() ? 1 : 0;
    }
    EXPECT_EQ(anchors, 3);  // (1, 1), (3, 1) and the new (1, 3)
    EXPECT_NEAR(path.GetLastNode()->y, 3 * 96.0, 4.0);  // within the pixels of the click
}

}  // namespace
