// Snap to Grid while drawing, and where View › Grid Settings… leads: a rectangle drawn with the
// grid on starts and ends on grid lines, and the grid's settings open where the grid is set.
#include "app/shell/editing_window.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using marlo::test::EditingWindow;

/// How far the value lies from the nearest multiple of the step.
double OffGrid(double value, double step)
{
    return std::abs(value - std::round(value / step) * step);
}

TEST(GridSnapTest, ARectangleDrawnWithSnapToGridStartsAndEndsOnTheGrid)
{
    for (const bool snap : {true, false}) {
        EditingWindow w;
        ThePreferences().snapGrid = snap;
        ThePreferences().snapObjects = false;
        const double step = ThePreferences().GetGridSpacing();
        ASSERT_GT(step, 0.0);
        w.window.SelectToolById(CZM_ToolKind::ShapeRect);
        // Off the grid lines by a third of a step at both corners.
        w.Drag(2 + step / 3, 1 + step / 3, 4 + step / 3, 3 + step / 3);
        ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 1) << snap;
        const CZM_TalvoObject& drawn = *w.Page().GetRoot().GetChild(0);
        const double right = drawn.GetLeft() + drawn.GetWidth();
        const double bottom = drawn.GetTop() + drawn.GetHeight();
        for (const double edge : {drawn.GetLeft(), drawn.GetTop(), right, bottom}) {
            EXPECT_EQ(OffGrid(edge, step) < 1e-6, snap) << "edge " << edge << (snap ? " with" : " without");
        }
    }
    ThePreferences().snapGrid = false;
}

TEST(GridSnapTest, GridSettingsOpensTheDocumentSectionAtTheGridDistance)
{
    EditingWindow w;
    QTest::qWait(100);  // the window settles as it does at start
    // Were a window to open, the watch would close it; it ends before the next test runs.
    auto windowOpened = std::make_shared<bool>(false);
    CZM_DialogDriver::WhenModalOpens(
        [windowOpened](CZM_DialogDriver& d) {
            *windowOpened = true;
            (void)d.CloseBox();
        },
        100);
    ASSERT_TRUE(w.Choose(FourCharCode("mGrc")));
    QWidget* field = CZM_DialogDriver(w.window.GetWindowRef()).Find(FourCharCode("eGrd"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisibleTo(w.window.GetWindowRef()));
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::qWait(200);
    EXPECT_FALSE(*windowOpened) << "a window without grid settings opened";
}

}  // namespace
