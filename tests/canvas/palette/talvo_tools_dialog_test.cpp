/*
 * Tests the tools palette by sending left-button mouse events straight to its button widgets and
 * reading back what was chosen. The choices land in the fake workspace's selectedTools, in order,
 * while the buttons tell which tool is current and which button is lit. SetUp shows the palette
 * and then empties that record, so a test counts from zero. A hold has to press, let real time
 * pass in the event loop, move and then release; a quick click releases before any waiting. The
 * remaining tests call the palette directly and send no mouse events.
 */
#include "canvas/palette/talvo_tools_dialog.h"
#include "canvas/palette/talvo_tools_extras_dialog.h"
#include "canvas/tools/canvas_tools.h"
#include "ui/base/four_char_code.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

using K = CZM_ToolKind;

/// The kinds of the buttons that have a control of their own.
constexpr K kBoundKinds[] = {K::Arrow, K::ArrowNode, K::Text,     K::Zoom,     K::Hand,   K::DrawBezier,
                             K::Cut,   K::Dropper,   K::Freehand, K::Brush,    K::Erase,  K::Lasso,
                             K::Ruler, K::ShapeRect, K::Distort,  K::Gradient, K::Stencil};

/// Runs the event loop for the time given, so that timers fire.
void Wait(int milliseconds)
{
    // processEvents returns when nothing is pending, so the loop polls until the clock runs out. A
    // plain sleep would not do: the hold timer fires only while events are processed.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Takes a global point because a drag can end over another window while its events still go to the
// widget that was pressed; the local position may then lie outside that widget. sendEvent delivers
// before it returns, so the event can live on the stack and checks can follow directly.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint global)
{
    const QPointF local = widget->mapFromGlobal(global);
    // Qt reports the buttons held after the event: none once the left one is released, the left
    // one for a press or a move.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class ToolsPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and the test body is then not run on a window that was
        // never made.
        ASSERT_TRUE(palette.CreateModeless(CZM_TalvoToolsDialog::kWindowName, nullptr,
                                           CZM_TalvoToolsDialog::kDialogNumber));
        palette.Show();
        workspace.selectedTools.clear();
    }

    // Dereferences the lookup unchecked, so the kind must be one the palette has a button for.
    CZM_TalvoToolsButton& Button(K kind) { return *palette.FindButton(kind); }
    QPoint Centre(K kind) { return Button(kind).GetWidget()->mapToGlobal(QPoint(16, 16)); }
    /// A global point in the middle of a row of the button's variants list.
    QPoint Row(K kind, int row)
    {
        // Row 0 gives a point 14 pixels below the list's top, row 2 one two row heights further
        // down. Nothing clamps the row: -1 lands above the list as long as a row is taller than 14
        // pixels, and the row count itself lands just past the last row.
        QWidget* list = Button(kind).GetExtras()->GetWindowRef();
        return list->mapToGlobal(QPoint(100, row * CZM_TalvoToolsExtrasDialog::kRowHeight + 14));
    }

    // Declared before the palette, which is built from it: members are destroyed in reverse order,
    // so the workspace outlives the palette.
    CZM_FakeWorkspace workspace;
    CZM_TalvoToolsDialog palette {workspace};
};

TEST_F(ToolsPaletteTest, AQuickClickSelectsTheButtonsToolAndNeverOpensTheVariants)
{
    QWidget* shapes = Button(K::ShapeRect).GetWidget();
    SendMouse(shapes, QEvent::MouseButtonPress, Centre(K::ShapeRect));
    SendMouse(shapes, QEvent::MouseButtonRelease, Centre(K::ShapeRect));
    // Waiting past the hold delay after the release shows that the press no longer counts as a
    // hold. Checked at once, the list would be closed in either case.
    Wait(CZM_TalvoToolsButton::kHoldDelayMs + 100);
    EXPECT_EQ(workspace.selectedTools, (std::vector<K> {K::ShapeRect}));
    EXPECT_EQ(palette.GetActiveButton(), &Button(K::ShapeRect));
    EXPECT_TRUE(Button(K::ShapeRect).GetToolRecord());
    EXPECT_FALSE(Button(K::Arrow).GetToolRecord());
    EXPECT_FALSE(Button(K::ShapeRect).GetExtras()->IsVisible());
}

// Every button the palette shows, clicked, chooses its own tool and lights up alone.
TEST_F(ToolsPaletteTest, EveryShownButtonClickedChoosesItsTool)
{
    int clicked = 0;
    for (const K kind : kBoundKinds) {
        CZM_TalvoToolsButton& button = Button(kind);
        if (!button.GetWidget()->isVisible()) {
            continue;  // offers no tool the program has
        }
        // Each pass expects exactly one choice, so those of the buttons before it must go.
        workspace.selectedTools.clear();
        SendMouse(button.GetWidget(), QEvent::MouseButtonPress, Centre(kind));
        SendMouse(button.GetWidget(), QEvent::MouseButtonRelease, Centre(kind));
        EXPECT_EQ(workspace.selectedTools, (std::vector<K> {button.GetCurrentToolKind()})) << int(kind);
        EXPECT_EQ(palette.GetActiveButton(), &button) << int(kind);
        for (const K other : kBoundKinds) {
            // Also shows that the button lit by the previous pass goes out.
            EXPECT_EQ(Button(other).GetToolRecord(), other == kind) << int(kind) << " " << int(other);
        }
        ++clicked;
    }
    // Hidden buttons are skipped above; without this floor the test would pass with nothing
    // clicked.
    EXPECT_GE(clicked, 10);
}

TEST_F(ToolsPaletteTest, HoldingOpensTheVariantsAndReleasingOverARowPicksIt)
{
    QWidget* shapes = Button(K::ShapeRect).GetWidget();
    SendMouse(shapes, QEvent::MouseButtonPress, Centre(K::ShapeRect));
    // The button is still down when the delay ends, and that is what opens the list.
    Wait(CZM_TalvoToolsButton::kHoldDelayMs + 100);
    CZM_TalvoToolsExtrasDialog& list = *Button(K::ShapeRect).GetExtras();
    ASSERT_TRUE(list.IsVisible());
    ASSERT_GE(list.GetRowCount(), 4);
    // The move goes to the pressed button, though the point lies over the list. Row 2 is the third
    // entry, after ShapeRect and ShapeRoundRect.
    SendMouse(shapes, QEvent::MouseMove, Row(K::ShapeRect, 2));
    EXPECT_EQ(list.GetHighlightKind(), K::ShapeCircle);
    SendMouse(shapes, QEvent::MouseButtonRelease, Row(K::ShapeRect, 2));
    EXPECT_FALSE(list.IsVisible());
    EXPECT_EQ(Button(K::ShapeRect).GetCurrentToolKind(), K::ShapeCircle);
    // A hold leaves two choices: the button's own tool first, then the variant picked at release.
    EXPECT_EQ(workspace.selectedTools, (std::vector<K> {K::ShapeRect, K::ShapeCircle}));

    // A later press goes straight to the chosen variant.
    SendMouse(shapes, QEvent::MouseButtonPress, Centre(K::ShapeRect));
    SendMouse(shapes, QEvent::MouseButtonRelease, Centre(K::ShapeRect));
    EXPECT_EQ(workspace.selectedTools.back(), K::ShapeCircle);
}

TEST_F(ToolsPaletteTest, ReleasingOutsideTheRowsHidesTheListAndKeepsTheVariant)
{
    QWidget* shapes = Button(K::ShapeRect).GetWidget();
    const int rows = Button(K::ShapeRect).GetExtras()->GetRowCount();
    for (const int row : {-1, rows, 40}) {  // above the list, just below its last row, far below
        // Each pass needs a new hold, since the release before it closed the list.
        SendMouse(shapes, QEvent::MouseButtonPress, Centre(K::ShapeRect));
        Wait(CZM_TalvoToolsButton::kHoldDelayMs + 100);
        ASSERT_TRUE(Button(K::ShapeRect).GetExtras()->IsVisible());
        SendMouse(shapes, QEvent::MouseMove, Row(K::ShapeRect, row));
        SendMouse(shapes, QEvent::MouseButtonRelease, Row(K::ShapeRect, row));
        EXPECT_FALSE(Button(K::ShapeRect).GetExtras()->IsVisible()) << row;
        EXPECT_EQ(Button(K::ShapeRect).GetCurrentToolKind(), K::ShapeRect) << row;
    }
}

TEST_F(ToolsPaletteTest, ThePaletteOffersOnlyTheToolsTheProgramHas)
{
    for (const K bound : kBoundKinds) {
        CZM_TalvoToolsButton& button = Button(bound);
        // Stays false for an empty tool list, which must go with a hidden button. In Qt a child
        // widget is visible only while its window is, so the check relies on the palette having
        // been shown.
        bool anyBuilt = false;
        for (const auto& variant : button.GetToolList()) {
            EXPECT_TRUE(CZM_CanvasTools::HasTool(variant->kind)) << int(variant->kind);
            anyBuilt = true;
        }
        EXPECT_EQ(button.GetWidget()->isVisible(), anyBuilt) << int(bound);
    }
    for (const K kind : {K::Arrow, K::Zoom, K::Hand, K::DrawBezier, K::ShapeRect}) {
        EXPECT_TRUE(Button(kind).GetWidget()->isVisible()) << int(kind);
    }
    // The shape button lists the shapes in their fixed order, the missing ones left out.
    std::vector<K> shapes;
    for (const auto& variant : Button(K::ShapeRect).GetToolList()) {
        shapes.push_back(variant->kind);
    }
    // Must be fatal: begin() + 4 is valid only with at least four entries.
    ASSERT_GE(shapes.size(), 4u);
    EXPECT_EQ(std::vector<K>(shapes.begin(), shapes.begin() + 4),
              (std::vector<K> {K::ShapeRect, K::ShapeRoundRect, K::ShapeCircle, K::ShapeTriangle}));
    EXPECT_EQ(Button(K::Zoom).GetToolList().size(), 1u);
    EXPECT_FALSE(Button(K::Zoom).HasVariants());
}

TEST_F(ToolsPaletteTest, AToolChosenElsewhereShowsOnTheButtonThatOffersIt)
{
    struct Case {
        K tool;
        K button;
    };
    // The first two cases share a button, so the second must change the variant of one that is
    // already lit. Arrow comes last, which leaves the shape button dark for the check after the
    // loop.
    for (const Case c : {Case {K::ShapeRoundRect, K::ShapeRect}, Case {K::ShapeTriangle, K::ShapeRect},
                         Case {K::Hand, K::Hand}, Case {K::Arrow, K::Arrow}}) {
        palette.ActivateToolButton(c.tool);
        EXPECT_EQ(palette.GetActiveButton(), &Button(c.button)) << int(c.tool);
        EXPECT_EQ(Button(c.button).GetCurrentToolKind(), c.tool) << int(c.tool);
        EXPECT_TRUE(Button(c.button).GetToolRecord());
    }
    EXPECT_FALSE(Button(K::ShapeRect).GetToolRecord());
    EXPECT_TRUE(workspace.selectedTools.empty());  // showing a tool never chooses one
}

TEST_F(ToolsPaletteTest, EveryToolKindMapsToTheButtonThatShowsIt)
{
    EXPECT_EQ(&palette.GetArrowButton(), &Button(K::Arrow));
    EXPECT_EQ(&palette.GetNodeButton(), &Button(K::ArrowNode));
    struct Case {
        K tool;
        K button;
    };
    // Variants such as TextArch and Crop map to another kind's button, while ZoomOut maps to its
    // own and not to Zoom's, although kBoundKinds leaves it out.
    for (const Case c :
         {Case {K::ArrowNode, K::ArrowNode}, Case {K::TextArch, K::Text}, Case {K::TextVertical, K::Text},
          Case {K::ShapeSpiral, K::ShapeRect}, Case {K::Crop, K::Cut}, Case {K::ZoomOut, K::ZoomOut},
          Case {K::Stencil, K::Stencil}}) {
        EXPECT_EQ(&palette.GetButtonForTool(c.tool), &Button(c.button)) << int(c.tool);
    }
}

TEST_F(ToolsPaletteTest, TheTextButtonsOwnCodeStopsAtThePalette)
{
    // The two codes must come out differently: true for the one the palette keeps to itself, false
    // for the one it does not.
    EXPECT_TRUE(palette.OnCommand(FourCharCode("bTxt")));
    EXPECT_FALSE(palette.OnCommand(FourCharCode("bArw")));
}

}  // namespace
