// Snap to Grid while drawing, and where View › Grid Settings… leads: a rectangle drawn with the
// grid on starts and ends on grid lines, and the grid's settings open where the grid is set, the
// side bar following at once.
#include "app/shell/editing_window.h"
#include "foundation/preferences/preferences.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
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

TEST(GridSnapTest, GridSettingsRepaintsTheSideBarAtOnce)
{
    EditingWindow w;
    w.window.SelectToolById(CZM_ToolKind::ShapeRect);
    w.Drag(2, 2, 4, 4);
    CZM_TalvoPropSideBarUI* sideBar = w.window.GetPropSideBar();
    ASSERT_NE(sideBar, nullptr);
    CZM_TalvoPropSideBarUI_Entry& document = sideBar->GetEntry(CZM_PropertiesEntryKind::Document);
    ASSERT_NE(document.GetGroup(), nullptr);
    ASSERT_NE(document.GetGroup()->GetCurrentEntry(), &document) << "the drawn shape shows its position";
    ASSERT_TRUE(w.Choose(FourCharCode("mGrc")));
    EXPECT_EQ(document.GetGroup()->GetCurrentEntry(), &document);
    // The side bar shows the picture it painted last: the Document icon must be the marked one.
    const QImage shown = sideBar->Surface().copy();
    sideBar->Redraw();
    EXPECT_TRUE(shown == sideBar->Surface()) << "the side bar still marks the section shown before";
}

}  // namespace
