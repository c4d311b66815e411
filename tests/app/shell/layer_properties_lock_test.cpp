// Layer › Properties… on the selected object: once it locks or hides the object, the object leaves
// the selection, so a drag or an arrow key on the canvas no longer moves it.
#include "app/shell/editing_window.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::EditingWindow;

struct Case {
    const char* what;
    std::uint32_t box;  // the check box the user clicks in the dialog
    bool locked;
    bool visible;
};

TEST(LayerPropertiesLockTest, ALockedOrHiddenObjectLeavesTheSelectionAndStaysWhereItWas)
{
    for (const Case& c : {Case {"locked", FourCharCode("cLpl"), true, true},
                          Case {"hidden", FourCharCode("cLps"), false, false}}) {
        EditingWindow w;
        w.window.SelectToolById(CZM_ToolKind::ShapeRect);
        w.Drag(1, 1, 2, 2);
        w.Drag(4, 4, 6, 5);
        w.window.SelectToolById(CZM_ToolKind::Arrow);
        w.CanvasView()->setFocus(Qt::OtherFocusReason);
        w.Click(5, 4.5);
        ASSERT_EQ(w.Page().GetSelection().GetCount(), 1) << c.what;
        CZM_TalvoObject& object = *w.Page().GetSelection().GetAt(0);
        const double left = object.GetLeft();
        const double top = object.GetTop();
        const int before = w.UndoPosition();

        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Click(c.box)) << c.what;
            EXPECT_TRUE(d.Click(CommonCommand::Ok)) << c.what;
        });
        ASSERT_TRUE(w.Choose(FourCharCode("mLyp"))) << c.what;
        EXPECT_EQ(object.IsLocked(), c.locked) << c.what;
        EXPECT_EQ(object.IsVisible(), c.visible) << c.what;
        EXPECT_EQ(w.UndoPosition(), before + 1) << c.what;
        EXPECT_TRUE(w.Page().GetSelection().IsEmpty()) << c.what;

        w.Key(Qt::Key_Right);
        w.Drag(5, 4.5, 7, 6.5);
        EXPECT_DOUBLE_EQ(object.GetLeft(), left) << c.what;
        EXPECT_DOUBLE_EQ(object.GetTop(), top) << c.what;
    }
}

}  // namespace
