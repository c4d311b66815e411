/*
 * Sends paint, resize and mouse press events to a bare QWidget and checks which of them reach the
 * callbacks of the filter placed on it. QApplication::sendEvent delivers at once, so no window has
 * to be shown and the counters can be read straight after each send.
 */
#include "ui/controls/paint_resize_filter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Calls {
    int paints = 0;
    int resizes = 0;
    std::vector<std::pair<int, int>> presses;
};

bool SendPress(QWidget& widget, Qt::MouseButton button, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    // QWidget's own press handler ignores the event, so the accepted flag, not the return value
    // alone, tells a handled press from one that fell through.
    return QApplication::sendEvent(&widget, &press) && press.isAccepted();
}

TEST(PaintResizeFilter, TakesPaintsFollowsResizesAndPassesTheRest)
{
    QWidget widget;
    Calls calls;
    // Held by pointer so that the test can destroy the filter while the widget lives on.
    auto filter = std::make_unique<CZM_PaintResizeFilter>(
        widget, [&] { ++calls.paints; }, [&] { ++calls.resizes; });

    QPaintEvent paint(QRect(0, 0, 10, 10));
    QApplication::sendEvent(&widget, &paint);
    QResizeEvent resize(QSize(40, 30), QSize(10, 10));
    QApplication::sendEvent(&widget, &resize);
    EXPECT_EQ(calls.paints, 1);
    EXPECT_EQ(calls.resizes, 1);

    // Without a press handler a click is the widget's own: a plain widget ignores it.
    EXPECT_FALSE(SendPress(widget, Qt::LeftButton, QPointF(3, 4)));

    // Once the filter goes, the widget's events no longer reach the control.
    filter.reset();
    QApplication::sendEvent(&widget, &paint);
    EXPECT_EQ(calls.paints, 1);
}

TEST(PaintResizeFilter, HandsOnLeftPressesAndSwallowsTheOthers)
{
    QWidget widget;
    Calls calls;
    CZM_PaintResizeFilter filter(
        widget, [] {}, [] {}, [&](int x, int y) { calls.presses.emplace_back(x, y); });

    QMouseEvent left(QEvent::MouseButtonPress, QPointF(7, 9), widget.mapToGlobal(QPointF(7, 9)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &left);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &right);
    // The right press at (2, 2) must leave no entry, and the left one arrives as whole numbers.
    EXPECT_EQ(calls.presses, (std::vector<std::pair<int, int>> {{7, 9}}));
}

}  // namespace
