// The rulers mark where the pointer is over the canvas, and the status bar gives that page point,
// and both keep following it when the pointer's place on the canvas changes with no motion of the
// pointer: the window moved under it, a panel beside the canvas hidden, the view scrolled by the
// wheel or zoomed by a key. Where the pointer is then not over the canvas, the rulers mark nothing
// and the status bar's position is empty.
#include "app/panels/talvo_status_bar_ui.h"
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// A point (inches) as the status bar's position field writes it, in the document's units.
std::string PositionText(CZM_PointD at, double unitFactor)
{
    char text[64];
    std::snprintf(text, sizeof text, " %.2f, %.2f", at.x * unitFactor, at.y * unitFactor);
    return text;
}

struct RulerMarksTest : ::testing::Test {
    void SetUp() override
    {
        // A window of its own size and place, which the window manager may move. The window
        // system brings the new geometry when it will, and the mat's fit follows the view's size:
        // the steps start once both have come.
        const QRect place(40, 40, 1100, 700);
        Window().showNormal();
        Window().setGeometry(place);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window().geometry() == place; }));
        Settle();
    }
    // The pointer goes back where it was: left over the canvas, it would rest over the windows
    // that later tests open, and mark their rulers as no motion of theirs did.
    void TearDown() override { QCursor::setPos(pointerBefore_); }

    QWidget& Window() { return *w.window.GetWindowRef(); }
    /// Runs the events until the canvas view keeps its size, its place on the screen, its zoom
    /// and its scroll for a while: a layout or a fit that follows a step may come on a timer.
    void Settle()
    {
        const auto now = [&] {
            int width = 0;
            int height = 0;
            int x = 0;
            int y = 0;
            w.Canvas().OnGetScrollInfo(width, height, x, y);
            return std::tuple(w.CanvasView()->mapToGlobal(QPoint()), w.CanvasView()->size(),
                              w.Canvas().GetZoom(), x, y);
        };
        auto last = now();
        for (int quiet = 0; quiet < 3;) {
            QTest::qWait(10);
            const auto next = now();
            quiet = next == last ? quiet + 1 : 0;
            last = next;
        }
    }
    /// Moves the window as the window manager does, and waits for the move to arrive.
    void MoveWindowBy(int dx, int dy)
    {
        const QPoint target = Window().pos() + QPoint(dx, dy);
        Window().move(target);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window().pos() == target; })) << "the window did not move";
        Settle();
    }
    /// Puts the pointer over the document point (inches), as a user's hand does. A layout or a
    /// fit that lands before the pointer's motion moves the canvas from under it, and the motion
    /// may tell of the place it had before: the hand follows the point until it stays there.
    void PointAt(double x, double y)
    {
        for (int tries = 0; tries < 5; ++tries) {
            QCursor::setPos(w.CanvasView()->mapToGlobal(w.At(x, y)));
            QApplication::processEvents();
            Settle();
            if (w.CanvasView()->mapFromGlobal(QCursor::pos()) == w.At(x, y)) {
                return;
            }
        }
        FAIL() << "the pointer did not stay at " << x << ", " << y;
    }
    /// The document point (inches) the pointer is over now, as the canvas lies on the screen now;
    /// none where it is not over the canvas.
    std::optional<CZM_PointD> UnderPointer()
    {
        const QPoint local = w.CanvasView()->mapFromGlobal(QCursor::pos());
        if (!w.CanvasView()->rect().contains(local)) {
            return std::nullopt;
        }
        CZM_PointD at;
        w.Canvas().ViewToDocument(local.x(), local.y(), at.x, at.y);
        return at;
    }
    std::string PositionShown() { return w.window.GetStatusBar()->GetFieldText(0).str(); }
    /// The rulers mark the point under the pointer, to the pixel, and the status bar gives it; or
    /// they mark nothing and the status bar's position is empty, where the point is none.
    void ExpectMarksUnderPointer(const std::string& step)
    {
        // Let the moves, the layout and the repaints the step asked for arrive, as the event loop
        // brings them.
        Settle();
        const std::optional<CZM_PointD> expected = UnderPointer();
        const std::optional<CZM_PointD> marks = w.Canvas().GetRulerMarks();
        EXPECT_EQ(PositionShown(), expected ? PositionText(*expected, w.Canvas().GetUnitFactor()) : "")
            << step;
        ASSERT_EQ(marks.has_value(), expected.has_value()) << step;
        if (expected) {
            const double pixel = 1.0 / (96 * w.Canvas().GetZoom());
            EXPECT_NEAR(marks->x, expected->x, pixel) << step;
            EXPECT_NEAR(marks->y, expected->y, pixel) << step;
        }
    }

    const QPoint pointerBefore_ = QCursor::pos();
    EditingWindow w;
};

TEST_F(RulerMarksTest, TheMarksFollowThePointerAsTheWindowMovesUnderIt)
{
    PointAt(4, 3);
    ExpectMarksUnderPointer("pointed at");
    ASSERT_TRUE(w.Canvas().GetRulerMarks().has_value());

    struct Move {
        const char* step;
        int dx;
        int dy;
        bool over;
    };
    for (const Move& move :
         {Move {"moved right and down", 60, 30, true}, Move {"moved back", -60, -30, true},
          Move {"moved up and left", -45, -20, true}, Move {"moved off the pointer", 2000, 0, false},
          Move {"moved back under it", -2000, 0, true}}) {
        MoveWindowBy(move.dx, move.dy);
        ExpectMarksUnderPointer(move.step);
        EXPECT_EQ(w.Canvas().GetRulerMarks().has_value(), move.over) << move.step;
    }
    // Moved right, the canvas brings a point further left under the pointer. (Off the screen
    // and back the window may have been laid out again, so the point is the one just before.)
    ASSERT_TRUE(w.Canvas().GetRulerMarks().has_value());
    const CZM_PointD before = *w.Canvas().GetRulerMarks();
    MoveWindowBy(60, 0);
    ExpectMarksUnderPointer("moved right again");
    ASSERT_TRUE(w.Canvas().GetRulerMarks().has_value());
    EXPECT_LT(w.Canvas().GetRulerMarks()->x, before.x);
}

TEST_F(RulerMarksTest, TheMarksFollowThePointerAsTheCanvasMovesInTheWindow)
{
    // The panel on the canvas's left: what the window shows just left of it.
    const QPoint canvasLeft = w.CanvasView()->mapTo(&Window(), QPoint(0, w.CanvasView()->height() / 2));
    QWidget* panel = Window().childAt(canvasLeft - QPoint(8, 0));
    while (panel != nullptr && panel->parentWidget() != nullptr
           && !panel->parentWidget()->isAncestorOf(w.CanvasView())) {
        panel = panel->parentWidget();
    }
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->isAncestorOf(w.CanvasView()));

    PointAt(4, 3);
    ExpectMarksUnderPointer("pointed at");
    const int before = w.CanvasView()->mapToGlobal(QPoint()).x();
    panel->hide();
    ExpectMarksUnderPointer("panel hidden");
    ASSERT_LT(w.CanvasView()->mapToGlobal(QPoint()).x(), before) << "the canvas took the panel's room";
    panel->show();
    ExpectMarksUnderPointer("panel shown again");
}

TEST_F(RulerMarksTest, TheMarksFollowThePointerAsTheViewZoomsOrScrolls)
{
    PointAt(1, 0.8);
    ExpectMarksUnderPointer("pointed at");
    ASSERT_TRUE(w.Canvas().GetRulerMarks().has_value());
    const CZM_PointD first = *w.Canvas().GetRulerMarks();

    // The canvas view is the viewport of the area whose bars scroll it.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w.CanvasView()->parentWidget());
    ASSERT_NE(area, nullptr);
    const QScrollBar* bar = area->verticalScrollBar();
    // Zoomed in until the mat is taller than the view, however wide the panels left it.
    for (int step = 0; step < 4 && (step == 0 || bar->value() >= bar->maximum()); ++step) {
        w.Keys(QKeySequence::ZoomIn);
        ExpectMarksUnderPointer("zoomed in by the key");
    }
    ASSERT_LT(bar->value(), bar->maximum()) << "no room to scroll";
    ASSERT_TRUE(w.Canvas().GetRulerMarks().has_value());
    EXPECT_NE(*w.Canvas().GetRulerMarks(), first) << "the zoom kept the point under the pointer";
    const CZM_PointD zoomed = *w.Canvas().GetRulerMarks();
    w.Wheel(zoomed.x, zoomed.y, -2, Qt::NoModifier);
    ExpectMarksUnderPointer("scrolled down by the wheel");
    ASSERT_TRUE(w.Canvas().GetRulerMarks().has_value());
    EXPECT_GT(w.Canvas().GetRulerMarks()->y, zoomed.y) << "the view did not scroll";
    w.Keys(QKeySequence::ZoomOut);
    ExpectMarksUnderPointer("zoomed out by the key");
}

// An edit under a pointer that keeps still shows where the selection now is, until the page point
// under the pointer changes; the pointer's position is in the document's units.
TEST_F(RulerMarksTest, AnEditUnderAStillPointerShowsTheSelectionUntilThePageMovesUnderThePointer)
{
    w.Document().SetUnits(CZM_DisplayUnits::Millimetres);
    ASSERT_TRUE(w.window.PlaceObject(RectInches(1, 1, 2, 2), CZM_PlaceFlags::KeepPosition, 0, 0));
    w.Keys(QKeySequence::SelectAll);
    PointAt(4, 3);
    ExpectMarksUnderPointer("pointed at");

    w.Key(Qt::Key_Right);
    Settle();
    const CZM_PointD origin = w.Page().GetSelection().GetOrigin();
    ASSERT_GT(origin.x, 1.0) << "the arrow key did not nudge";
    EXPECT_EQ(PositionShown(), PositionText(origin, 25.4)) << "nudged";
    MoveWindowBy(30, 20);
    ExpectMarksUnderPointer("moved under the pointer");
}

// Through a drag the tool keeps its own position in the status bar (the moving selection's), as
// the window moves under the pointer.
TEST_F(RulerMarksTest, ADragKeepsItsPositionInTheStatusBarAsTheWindowMoves)
{
    ASSERT_TRUE(w.window.PlaceObject(RectInches(1, 1, 2, 2), CZM_PlaceFlags::KeepPosition, 0, 0));
    w.Keys(QKeySequence::SelectAll);
    PointAt(1.5, 1.5);
    const QPoint press = w.At(1.5, 1.5);
    const QPoint step = w.At(3, 2.5);
    QTest::mousePress(w.CanvasView(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(w.CanvasView(), w.At(2.5, 2));
    QTest::mouseMove(w.CanvasView(), step);
    const double inch = 96 * w.Canvas().GetZoom();
    const std::string moving = PositionShown();
    ASSERT_EQ(moving,
              PositionText({1 + (step.x() - press.x()) / inch, 1 + (step.y() - press.y()) / inch}, 1.0))
        << "the drag shows the moving selection's corner";
    MoveWindowBy(30, 20);
    EXPECT_EQ(PositionShown(), moving) << "moved during the drag";
    QTest::mouseRelease(w.CanvasView(), Qt::LeftButton, Qt::NoModifier, step);
}

TEST_F(RulerMarksTest, TheMarksGoWhenThePointerLeavesTheCanvas)
{
    PointAt(4, 3);
    ExpectMarksUnderPointer("pointed at");
    ASSERT_TRUE(w.Canvas().GetRulerMarks().has_value());
    // Just below the canvas: over the panels under it.
    QCursor::setPos(
        w.CanvasView()->mapToGlobal(QPoint(w.CanvasView()->width() / 2, w.CanvasView()->height() + 4)));
    ExpectMarksUnderPointer("left the canvas");
    EXPECT_FALSE(w.Canvas().GetRulerMarks().has_value());
}

}  // namespace
