#include "app/shell/main_window_fixture.h"
#include "app/workspace/document_session.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_fixtures.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using marlo::test::WindowFixture;

QScrollBar* VerticalBarOfTheLayersList(WindowFixture& f)
{
    QWidget* view = CZM_DialogDriver(f.window).Find(FourCharCode("uLys"));
    if (view == nullptr)
        return nullptr;
    QScrollBar* bar = nullptr;
    for (QScrollBar* each : view->findChildren<QScrollBar*>())
        if (each->orientation() == Qt::Vertical)
            bar = each;
    return bar;
}

// Shapes placed on the page become rows of the layers list, and its scroll bar reaches the last
// of them; deleting them shrinks the bar again.
TEST(LayersPanel, TheScrollBarFollowsTheRowsThatEditsAddAndRemove)
{
    WindowFixture f;
    QScrollBar* bar = VerticalBarOfTheLayersList(f);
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

// A step that adds a row or takes one away leaves the scroll bar at the new range as it ends,
// before the list paints: a bar set while the list paints is painted again in a pass of its own,
// one frame after the rows.
TEST(LayersPanel, TheScrollBarTakesTheRangeOfAStepsRowsBeforeTheListPaints)
{
    WindowFixture f;
    f.window.ShowWorkspace();
    QScrollBar* bar = VerticalBarOfTheLayersList(f);
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(
            f.window.Session().PlaceObject(marlo::test::MakeRect(0, 0, 1, 1), CZM_PlaceFlags::None, 0, 0));
    f.window.RefreshProperties(false);
    QApplication::processEvents();
    const int before = bar->maximum();
    ASSERT_GT(before, 0);
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    page.GetSelection().Clear();
    page.GetSelection().Add(page.GetRoot().GetChild(0), false, false);
    (void)f.window.OnSelectionChanged(&page.GetSelection(), 0);
    QApplication::processEvents();

    const struct {
        const char* step;
        std::uint32_t command;
        int rows;
    } steps[] = {{"the layers list's duplicate", cmd::LayerDuplicate, 1},
                 {"its undo", cmd::Undo, 0},
                 {"its redo", cmd::Redo, 1},
                 {"the delete of the copy", cmd::Delete, 0}};
    for (const auto& each : steps) {
        (void)f.window.OnCommand(each.command);
        EXPECT_EQ(bar->maximum(), before + each.rows) << each.step;
        QApplication::processEvents();
        EXPECT_EQ(bar->maximum(), before + each.rows) << each.step << ", painted";
    }
}

}  // namespace
