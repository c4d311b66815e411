/*
 * Checks a menu loaded by name as it is edited, popped up, opened from a button and placed on a
 * menu bar. The fixture installs the test texts and then loads a fresh menu for each of its tests.
 * Items are addressed by position or by command, with a flag telling which. A test that opens a
 * menu queues a script first, because the opening call returns after the menu has closed; the
 * script chooses or closes, and the test then compares the result with what the handlers heard.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/control_button_menu.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kNew = FourCharCode("mNew");
constexpr std::uint32_t kDuplicate = FourCharCode("mDup");
constexpr std::uint32_t kSub = FourCharCode("mSub");

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(menu.LoadFromNib("IDR_TEST_MENU")); }
    // Declared before the menu, so the text table is in place when SetUp loads the menu and
    // outlives it.
    marlo::test::ScopedTestTexts texts;
    CZM_Menu menu;
};

TEST_F(MenuTest, ItemsAreFoundByPositionOrByTheirFirstCommand)
{
    EXPECT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(menu.FindCommand(kNew), 0);
    EXPECT_EQ(menu.FindCommand(FourCharCode("none")), -1);
    EXPECT_EQ(menu.GetMenu()->actions()[0]->text(), "First");
    EXPECT_EQ(menu.GetMenu()->actions()[0]->shortcut(), QKeySequence("Ctrl+N"));

    EXPECT_TRUE(menu.CheckItem(0, true, true));
    EXPECT_TRUE(menu.IsItemChecked(kNew, false));
    EXPECT_FALSE(menu.CheckItem(FourCharCode("none"), false, true));
    menu.UncheckAllItems();
    EXPECT_FALSE(menu.IsItemChecked(0, true));

    CZM_Menu sub;
    EXPECT_TRUE(menu.GetSubMenu(3, sub));
    EXPECT_EQ(sub.FindCommand(kSub), 0);
    CZM_Menu untouched;
    // Item 0 exists but opens no submenu: the call succeeds and leaves the target without a menu.
    // False is the answer for a position past the end, such as 9 among five items.
    EXPECT_TRUE(menu.GetSubMenu(0, untouched));
    EXPECT_EQ(untouched.GetMenu(), nullptr);
    EXPECT_FALSE(menu.GetSubMenu(9, untouched));

    EXPECT_TRUE(menu.SetItemTextById(StringId {4}, kDuplicate, false));
    EXPECT_EQ(menu.GetMenu()->actions()[1]->text(), "Go");
    // The new item goes in after position 0, so it is found at 1. The count goes from 5 to 6, back
    // to 5 with the deletion by command, and to 4 without the last item.
    EXPECT_TRUE(menu.InsertItem(0, FourCharCode("mIns"), "Inserted"));
    EXPECT_EQ(menu.FindCommand(FourCharCode("mIns")), 1);
    EXPECT_TRUE(menu.DeleteItem(FourCharCode("mIns"), false));
    EXPECT_TRUE(menu.DeleteLastItem());
    EXPECT_EQ(menu.GetItemCount(), 4);
}

TEST_F(MenuTest, EnablingByCommandReachesEveryItemCarryingIt)
{
    CZM_Menu sub;
    ASSERT_TRUE(menu.GetSubMenu(3, sub));
    EXPECT_TRUE(sub.EnableItem(kDuplicate, false, false));
    EXPECT_FALSE(sub.IsItemEnabled(1, true));
    EXPECT_FALSE(sub.IsItemEnabled(2, true));
    EXPECT_TRUE(sub.IsItemEnabled(0, true));

    CZM_Menu empty;
    EXPECT_FALSE(empty.EnableItem(kNew, false, true));
    EXPECT_EQ(empty.GetItemCount(), 0);
    EXPECT_EQ(empty.TrackPopup(0, 0), -1);
}

TEST_F(MenuTest, ItemRecordsCarryIcons)
{
    // The item records are built before icons are set. Five items have positions 0 to 4, so 5 is
    // refused.
    menu.BuildItemDrawList();
    EXPECT_TRUE(menu.SetItemIcon("tool.icns", 4));
    EXPECT_FALSE(menu.SetItemIcon("tool.icns", 5));
    EXPECT_FALSE(menu.GetMenu()->actions()[4]->icon().isNull());
    menu.DeleteAllItems();
    EXPECT_TRUE(menu.ItemRecords().empty());
}

TEST_F(MenuTest, PopUpReturnsTheChoiceAndOnlyTheLatestHandlerHearsIt)
{
    int firstHeard = 0;
    std::vector<unsigned long> heard;
    CZM_DialogDriver::WhenMenuOpens([](QMenu& shown) { shown.close(); });
    EXPECT_EQ(menu.TrackPopup(10, 10, [&](unsigned long) { ++firstHeard; }), -1);

    CZM_DialogDriver::WhenMenuOpens(
        [](QMenu& shown) { CZM_DialogDriver::ChooseMenuItem(shown, kDuplicate); });
    EXPECT_EQ(menu.TrackPopup(10, 10, [&](unsigned long command) { heard.push_back(command); }), kDuplicate);
    // The second pop-up's handler has replaced the first, which hears nothing although both belong
    // to the same menu.
    EXPECT_EQ(firstHeard, 0);
    EXPECT_EQ(heard, (std::vector<unsigned long> {kDuplicate}));
}

TEST_F(MenuTest, ButtonMenuTellsOfTheClickBeforeTheMenuAndOfSubmenuChoices)
{
    CZM_Dialog window;
    ASSERT_TRUE(window.CreateWindow(0, 0, 200, 100, WindowFlag::ShowNow, nullptr));
    CZM_ControlButtonMenu button;
    ASSERT_TRUE(button.Create(window, FourCharCode("bMnu"), {10, 10, 40, 40}, ""));
    std::vector<std::string> order;
    CZM_Menu sub;
    ASSERT_TRUE(menu.GetSubMenu(3, sub));
    button.ClickEvent().Subscribe([&](CZM_ControlButtonMenu*) {
        order.push_back("click");
        menu.EnableItem(kNew, false, false);  // the menu shows what the handler set
    });
    button.CommandEvent().Subscribe([&](unsigned long command) { order.push_back(FourCharText(command)); });
    // SetMenu hands back the menu set before it: null at first, then the one from the first call.
    EXPECT_EQ(button.SetMenu(menu, false), nullptr);
    EXPECT_EQ(button.SetMenu(menu, false), menu.GetMenu());

    bool newEnabled = true;
    CZM_DialogDriver::WhenMenuOpens([&](QMenu& shown) {
        newEnabled = shown.actions()[0]->isEnabled();
        // Item 3 opens the submenu, so the button must also pass on commands chosen in nested
        // menus.
        shown.actions()[3]->menu()->actions()[0]->trigger();
        shown.close();
    });
    static_cast<QToolButton*>(button.GetWidget())->showMenu();
    EXPECT_FALSE(newEnabled);
    EXPECT_EQ(order, (std::vector<std::string> {"click", "mSub"}));
}

TEST(MenuBar, CommandsOfTheBarReachTheWindowDialog)
{
    marlo::test::ScopedTestTexts texts;
    struct Window : CZM_Dialog {
        std::vector<std::uint32_t> commands;
        bool OnCommand(std::uint32_t command) override
        {
            commands.push_back(command);
            return true;
        }
    } window;
    ASSERT_TRUE(window.CreateWindow(0, 0, 200, 100, WindowFlag::ShowNow, nullptr));
    auto* bar = new QMenuBar(window.GetWindowRef());
    EXPECT_FALSE(LoadMenuBarFromNib("IDR_NO_SUCH_BAR", *bar));
    ASSERT_TRUE(LoadMenuBarFromNib("IDR_TEST_BAR", *bar));
    CZM_Menu file;
    // Loading the bar creates the menu with this id, so the bar has to be loaded before attaching.
    ASSERT_TRUE(file.AttachById(1001));
    file.GetMenu()->actions()[0]->trigger();
    EXPECT_EQ(window.commands, (std::vector<std::uint32_t> {kNew}));
}

}  // namespace
