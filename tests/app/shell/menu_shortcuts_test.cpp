// The menu bar's keys as this desktop expands them: no key belongs to two items (Qt would fire
// neither), and the keys that once collided reach their one item through the window's shortcuts.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QKeySequence>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

TEST(MenuShortcutsTest, NoKeyBelongsToTwoMenuItems)
{
    EditingWindow w;
    std::map<std::string, std::set<std::string>> owners;  // key, the texts of its items
    const auto items = marlo::test::MenuBarItems(*w.window.GetWindowRef());
    ASSERT_GT(items.size(), 100u);
    for (const QAction* item : items) {
        for (const QKeySequence& keys : item->shortcuts()) {
            owners[keys.toString().toStdString()].insert(FourCharText(item->data().toUInt()) + " "
                                                         + item->text().toStdString());
        }
    }
    ASSERT_TRUE(owners.contains("Ctrl+Z"));
    for (const auto& [keys, items] : owners) {
        EXPECT_EQ(items.size(), 1u) << keys << " belongs to " << testing::PrintToString(items);
    }
}

TEST(MenuShortcutsTest, CtrlDOpensDuplicateAndDelDeletes)
{
    EditingWindow w;
    ASSERT_TRUE(w.Page().AddLayer(RectInches(1, 1, 2, 2), CZM_LayerFlags::None, nullptr));
    w.window.SelectToolById(CZM_ToolKind::Arrow);
    w.Click(1.5, 1.5);
    ASSERT_EQ(w.Page().GetSelection().GetCount(), 1);
    std::string opened;
    CZM_DialogDriver::WhenModalOpens([&opened](CZM_DialogDriver& d) {
        opened = d.Window()->windowTitle().toStdString();
        (void)d.CloseBox();
    });
    w.Keys(QKeySequence("Ctrl+D"));
    EXPECT_NE(opened.find("Duplicate"), std::string::npos) << opened;
    EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 1);
    w.Keys(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 0);
}

}  // namespace
