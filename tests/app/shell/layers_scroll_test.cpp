#include "app/shell/main_window_fixture.h"
#include "app/workspace/document_session.h"
#include "document/page.h"
#include "objects/object_fixtures.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using marlo::test::WindowFixture;

// Shapes placed on the page become rows of the layers list, and its scroll bar reaches the last
// of them; deleting them shrinks the bar again.
TEST(LayersPanel, TheScrollBarFollowsTheRowsThatEditsAddAndRemove)
{
    WindowFixture f;
    CZM_DialogDriver driver(f.window);
    QWidget* view = driver.Find(FourCharCode("uLys"));
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = nullptr;
    for (QScrollBar* each : view->findChildren<QScrollBar*>())
        if (each->orientation() == Qt::Vertical)
            bar = each;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(
            f.window.Session().PlaceObject(marlo::test::MakeRect(0, 0, 1, 1), CZM_PlaceFlags::None, 0, 0));
    f.window.RefreshProperties(false);
    EXPECT_GT(bar->maximum(), 0) << "the rows beyond the list's height can be scrolled to";

    f.window.GetCurrentPage()->SetAllSelected(true);
    ASSERT_TRUE(f.window.DeleteSelection());
    EXPECT_EQ(bar->maximum(), 0);
}

}  // namespace
