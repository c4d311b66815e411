#include "canvas/palette/talvo_tools_dialog.h"
#include "canvas/palette/talvo_tools_extras_dialog.h"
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

/// Runs the event loop for the time given, so that timers fire.
void Wait(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint global)
{
    const QPointF local = widget->mapFromGlobal(global);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class ToolsPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(palette.CreateModeless(CZM_TalvoToolsDialog::kWindowName, nullptr,
                                           CZM_TalvoToolsDialog::kDialogNumber));
        palette.Show();
        workspace.selectedTools.clear();
    }

    CZM_TalvoToolsButton& Button(K kind) { return *palette.FindButton(kind); }
    QPoint Centre(K kind) { return Button(kind).GetWidget()->mapToGlobal(QPoint(16, 16)); }
    /// A global point in the middle of a row of the button's variants list.
    QPoint Row(K kind, int row)
    {
        QWidget* list = Button(kind).GetExtras()->GetWindowRef();
        return list->mapToGlobal(QPoint(100, row * CZM_TalvoToolsExtrasDialog::kRowHeight + 14));
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoToolsDialog palette {workspace};
};

TEST_F(ToolsPaletteTest, AQuickClickSelectsTheButtonsToolAndNeverOpensTheVariants)
{
    QWidget* text = Button(K::Text).GetWidget();
    SendMouse(text, QEvent::MouseButtonPress, Centre(K::Text));
    SendMouse(text, QEvent::MouseButtonRelease, Centre(K::Text));
    Wait(CZM_TalvoToolsButton::kHoldDelayMs + 100);
    EXPECT_EQ(workspace.selectedTools, (std::vector<K> {K::Text}));
    EXPECT_EQ(palette.GetActiveButton(), &Button(K::Text));
    EXPECT_TRUE(Button(K::Text).GetToolRecord());
    EXPECT_FALSE(Button(K::Arrow).GetToolRecord());
    EXPECT_FALSE(Button(K::Text).GetExtras()->IsVisible());
}

TEST_F(ToolsPaletteTest, HoldingOpensTheVariantsAndReleasingOverARowPicksIt)
{
    QWidget* text = Button(K::Text).GetWidget();
    SendMouse(text, QEvent::MouseButtonPress, Centre(K::Text));
    Wait(CZM_TalvoToolsButton::kHoldDelayMs + 100);
    CZM_TalvoToolsExtrasDialog& list = *Button(K::Text).GetExtras();
    ASSERT_TRUE(list.IsVisible());
    EXPECT_EQ(list.GetRowCount(), 4);
    SendMouse(text, QEvent::MouseMove, Row(K::Text, 2));
    EXPECT_EQ(list.GetHighlightKind(), K::TextPath);
    SendMouse(text, QEvent::MouseButtonRelease, Row(K::Text, 2));
    EXPECT_FALSE(list.IsVisible());
    EXPECT_EQ(Button(K::Text).GetCurrentToolKind(), K::TextPath);
    EXPECT_EQ(workspace.selectedTools, (std::vector<K> {K::Text, K::TextPath}));

    // A later press goes straight to the chosen variant.
    SendMouse(text, QEvent::MouseButtonPress, Centre(K::Text));
    SendMouse(text, QEvent::MouseButtonRelease, Centre(K::Text));
    EXPECT_EQ(workspace.selectedTools.back(), K::TextPath);
}

TEST_F(ToolsPaletteTest, ReleasingOutsideTheRowsHidesTheListAndKeepsTheVariant)
{
    QWidget* shapes = Button(K::ShapeRect).GetWidget();
    for (const int row : {-1, 7, 40}) {  // above the list, just below its last row, far below
        SendMouse(shapes, QEvent::MouseButtonPress, Centre(K::ShapeRect));
        Wait(CZM_TalvoToolsButton::kHoldDelayMs + 100);
        ASSERT_TRUE(Button(K::ShapeRect).GetExtras()->IsVisible());
        SendMouse(shapes, QEvent::MouseButtonRelease, Row(K::ShapeRect, row));
        EXPECT_FALSE(Button(K::ShapeRect).GetExtras()->IsVisible()) << row;
        EXPECT_EQ(Button(K::ShapeRect).GetCurrentToolKind(), K::ShapeRect) << row;
    }
}

TEST_F(ToolsPaletteTest, OnlyTheTextKnifeAndShapeButtonsHaveVariants)
{
    for (const K kind :
         {K::Arrow, K::ArrowNode, K::Zoom, K::ZoomOut, K::Hand, K::DrawBezier, K::Distort, K::Dropper,
          K::Freehand, K::Lasso, K::Brush, K::Erase, K::Gradient, K::Ruler, K::Crop, K::Stencil}) {
        EXPECT_FALSE(Button(kind).HasVariants()) << int(kind);
        EXPECT_EQ(Button(kind).GetExtras(), nullptr) << int(kind);
    }
    EXPECT_EQ(Button(K::Text).GetToolList().size(), 4u);
    EXPECT_EQ(Button(K::Cut).GetToolList().size(), 2u);
    EXPECT_EQ(Button(K::ShapeRect).GetToolList().size(), 7u);
}

TEST_F(ToolsPaletteTest, AToolChosenElsewhereShowsOnTheButtonThatOffersIt)
{
    struct Case {
        K tool;
        K button;
    };
    for (const Case c : {Case {K::ShapeRoundRect, K::ShapeRect}, Case {K::ShapePolygon, K::ShapeRect},
                         Case {K::ShapeSpiral, K::ShapeRect}, Case {K::TextArch, K::Text},
                         Case {K::Crop, K::Cut}, Case {K::Hand, K::Hand}, Case {K::Arrow, K::Arrow}}) {
        palette.ActivateToolButton(c.tool);
        EXPECT_EQ(palette.GetActiveButton(), &Button(c.button)) << int(c.tool);
        EXPECT_EQ(Button(c.button).GetCurrentToolKind(), c.tool) << int(c.tool);
        EXPECT_TRUE(Button(c.button).GetToolRecord());
    }
    EXPECT_FALSE(Button(K::ShapeRect).GetToolRecord());
    EXPECT_TRUE(workspace.selectedTools.empty());  // showing a tool never chooses one
}

TEST_F(ToolsPaletteTest, TheTextButtonsOwnCodeStopsAtThePalette)
{
    EXPECT_TRUE(palette.OnCommand(FourCharCode("bTxt")));
    EXPECT_FALSE(palette.OnCommand(FourCharCode("bArw")));
}

}  // namespace
