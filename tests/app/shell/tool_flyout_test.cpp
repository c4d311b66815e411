// The tools palette's variant list in the main window, worked with the mouse: a hold that never
// moves leaves the list open for a click, so the row that opened under the pointer is never
// picked by the release.
#include "app/shell/editing_window.h"
#include "canvas/palette/talvo_tools_button.h"
#include "canvas/palette/talvo_tools_extras_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using marlo::test::EditingWindow;
using K = CZM_ToolKind;
constexpr int kRow = CZM_TalvoToolsExtrasDialog::kRowHeight;

struct FlyoutWindow : EditingWindow {
    FlyoutWindow()
    {
        button = CZM_DialogDriver(window.GetWindowRef()).Find(FourCharCode("bTxt"));
        EXPECT_NE(button, nullptr);
    }
    /// The variants list that shows (the only frameless tool window), or null.
    QWidget* List()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowType() == Qt::Tool
                && top->windowFlags().testFlag(Qt::FramelessWindowHint)) {
                return top;
            }
        }
        return nullptr;
    }
    K Tool() { return Canvas().GetCurrentToolKind(); }
    QPoint Middle() { return button->rect().center(); }
    /// Holds the button down past the hold delay without moving; the list that opened, or null.
    QWidget* Hold()
    {
        if (button == nullptr) {
            return nullptr;
        }
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, Middle());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < CZM_TalvoToolsButton::kHoldDelayMs + 100) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return List();
    }
    /// A point of the list's row, in the list's pixels.
    static QPoint Row(int row) { return {100, row * kRow + kRow / 2}; }
    /// Whether the row is drawn lit: the list's own picture, sampled beside the row's text.
    static bool Lit(QWidget* list, int row)
    {
        const QColor shade = list->grab().toImage().pixelColor(list->width() - 4, row * kRow + kRow / 2);
        return shade != list->palette().color(QPalette::Window);
    }

    QWidget* button = nullptr;
};

TEST(ToolFlyoutTest, AStillHoldLeavesTheListOpenAndAClickOnARowPicksIt)
{
    FlyoutWindow w;
    QWidget* list = w.Hold();
    ASSERT_NE(list, nullptr);
    // The list opens over the button, so the release lands on one of its rows; it picks none.
    ASSERT_TRUE(list->geometry().contains(w.button->mapToGlobal(w.Middle())));
    const K held = w.Tool();
    QTest::mouseRelease(w.button, Qt::LeftButton, Qt::NoModifier, w.Middle());
    EXPECT_EQ(w.List(), list);
    EXPECT_EQ(w.Tool(), held);

    // The rows are text, vertical text, text on a path, text on an arc: pick one not chosen.
    // The row under the pointer lights up as the pointer passes over it, no button held.
    const bool vertical = held == K::TextVertical;
    for (const int row : {3, vertical ? 2 : 1}) {
        QTest::mouseMove(list->windowHandle(), FlyoutWindow::Row(row));  // as the window system sends it
        EXPECT_TRUE(FlyoutWindow::Lit(list, row)) << row;
        EXPECT_FALSE(FlyoutWindow::Lit(list, 0)) << row;
    }
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, FlyoutWindow::Row(vertical ? 2 : 1));
    const K picked = vertical ? K::TextPath : K::TextVertical;
    EXPECT_EQ(w.List(), nullptr);
    EXPECT_EQ(w.Tool(), picked);

    // A quick click on the button then chooses the variant picked.
    w.window.SelectToolById(K::Arrow);
    QTest::mouseClick(w.button, Qt::LeftButton, Qt::NoModifier, w.Middle());
    EXPECT_EQ(w.Tool(), picked);
}

TEST(ToolFlyoutTest, AListLeftOpenClosesOnAClickElsewhereOrEscapeAndKeepsTheVariant)
{
    struct Case {
        const char* name;
        void (*close)(FlyoutWindow&);
    };
    const Case cases[] = {
        {"click on the canvas",
         [](FlyoutWindow& w) {
             QTest::mouseClick(w.CanvasView(), Qt::LeftButton, Qt::NoModifier, w.At(2, 2));
         }},
        {"Escape", [](FlyoutWindow& w) { w.Key(Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        FlyoutWindow w;
        ASSERT_NE(w.button, nullptr);
        QTest::mouseClick(w.button, Qt::LeftButton, Qt::NoModifier, w.Middle());
        const K shown = w.Tool();
        ASSERT_NE(w.Hold(), nullptr) << c.name;
        QTest::mouseRelease(w.button, Qt::LeftButton, Qt::NoModifier, w.Middle());
        ASSERT_NE(w.List(), nullptr) << c.name;
        c.close(w);
        EXPECT_EQ(w.List(), nullptr) << c.name;
        w.window.SelectToolById(K::Arrow);
        QTest::mouseClick(w.button, Qt::LeftButton, Qt::NoModifier, w.Middle());
        EXPECT_EQ(w.Tool(), shown) << c.name;
    }
}

TEST(ToolFlyoutTest, DraggingOntoARowAndReleasingPicksItAtOnce)
{
    FlyoutWindow w;
    QWidget* list = w.Hold();
    ASSERT_NE(list, nullptr);
    const QPoint third = w.button->mapFromGlobal(list->mapToGlobal(FlyoutWindow::Row(2)));
    QTest::mouseMove(w.button, third);
    QTest::mouseRelease(w.button, Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(w.List(), nullptr);
    EXPECT_EQ(w.Tool(), K::TextPath);
}

}  // namespace
