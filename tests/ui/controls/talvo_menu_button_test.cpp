/*
 * Drives a menu button in a real window and checks what its click and command events deliver. The
 * fixture creates the window, then the button in it, then loads the menu, and subscribes listeners
 * that count clicks and collect chosen commands. The tests click the button or trigger menu items
 * directly, then compare what the listeners and the window received.
 */
#include "ui/base/four_char_code.h"
#include "ui/controls/talvo_menu_button.h"
#include "ui/dialogs/dialog.h"
#include "ui/menus/menu.h"
#include "ui/test_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t kButton = FourCharCode("bMnu");

/// A window that records the commands it receives.
class CommandWindow : public CZM_Dialog {
public:
    std::vector<std::uint32_t> commands;
    bool OnCommand(std::uint32_t command) override
    {
        commands.push_back(command);
        return true;
    }
};

class MenuButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateWindow(0, 0, 200, 100, WindowFlag::ShowNow, nullptr));
        ASSERT_TRUE(button.Create(window, kButton, ZM_RECT {10, 10, 34, 34}, {}));
        ASSERT_TRUE(menu.LoadFromNib("IDR_TEST_MENU"));
        button.ClickedEvent().Subscribe([this](CZM_TalvoMenuButton*) { ++clicks; });
        button.CommandEvent().Subscribe([this](unsigned long command) { chosen.push_back(command); });
    }
    void TearDown() override
    {
        // A click can leave the menu open, so it is hidden before the fixture's members are
        // destroyed.
        if (QMenu* shown = button.GetMenu()) {
            shown->hide();
        }
    }

    /// Triggers the item with the command in the menu or its submenus, as a choice would.
    static void Choose(QMenu& in, std::uint32_t command)
    {
        for (QAction* action : in.actions()) {
            if (action->menu() != nullptr) {
                Choose(*action->menu(), command);
            } else if (MenuItemCommand(action) == command) {
                // The return ends this level alone: a caller that came in through a submenu goes
                // on with its next item, so a command present in two menus would be triggered
                // twice.
                action->activate(QAction::Trigger);
                return;
            }
        }
    }

    // Declared first, so it is destroyed last and outlives the window, button and menu.
    marlo::test::ScopedTestTexts texts;
    CommandWindow window;
    CZM_TalvoMenuButton button;
    CZM_Menu menu;
    int clicks = 0;
    std::vector<unsigned long> chosen;
};

TEST_F(MenuButtonTest, AClickFiresTheEventUnlessTheHandlerTakesItAndOpensTheMenuEither)
{
    // SetMenu returns the menu it replaces, and there is none yet.
    ASSERT_EQ(button.SetMenu(menu, false), nullptr);
    qobject_cast<QAbstractButton*>(button.GetWidget())->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu.GetMenu()->isVisible());
    menu.GetMenu()->hide();

    int handled = 0;
    // The handler raises the counter from 0 to 1 and returns true, which takes the click: the
    // event count stays at 1, yet the menu opens all the same.
    button.SetMenuHandler(
        [](CZM_TalvoMenuButton*, void* context) { return ++*static_cast<int*>(context) > 0; }, &handled);
    qobject_cast<QAbstractButton*>(button.GetWidget())->click();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu.GetMenu()->isVisible());
}

TEST_F(MenuButtonTest, ASubmenuChoiceDeliversTheSubmenuItemsCommandToListenersAndTheWindow)
{
    button.SetMenu(menu, true);
    EXPECT_TRUE(button.GetFlag());
    Choose(*menu.GetMenu(), FourCharCode("mSub"));
    Choose(*menu.GetMenu(), FourCharCode("mLst"));
    EXPECT_EQ(chosen, (std::vector<unsigned long> {FourCharCode("mSub"), FourCharCode("mLst")}));
    EXPECT_EQ(window.commands, (std::vector<std::uint32_t> {FourCharCode("mSub"), FourCharCode("mLst")}));
}

TEST_F(MenuButtonTest, AnEventFiredFromItsOwnListenerDoesNothing)
{
    int nested = 0;
    // This listener joins the fixture's own. If the nested call fired again, the two would call
    // each other without end; instead one click gives one run of each.
    button.ClickedEvent().Subscribe([this, &nested](CZM_TalvoMenuButton*) {
        ++nested;
        button.Click();  // fires again from inside the listener
    });
    button.Click();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuButtonTest, ASecondMenuReplacesTheFirstAndHandsItBack)
{
    CZM_Menu second;
    ASSERT_TRUE(second.LoadFromNib("IDR_TEST_MENU"));
    ASSERT_EQ(button.SetMenu(menu, false), nullptr);
    EXPECT_EQ(button.SetMenu(second, false), menu.GetMenu());
    Choose(*menu.GetMenu(), FourCharCode("mNew"));  // the first menu no longer reaches the button
    Choose(*second.GetMenu(), FourCharCode("mNew"));
    // One entry, though both menus were triggered: it came from the second.
    EXPECT_EQ(chosen, (std::vector<unsigned long> {FourCharCode("mNew")}));
    // A menu that was never loaded is refused: the result is null and the second menu stays in
    // place.
    CZM_Menu unbuilt;
    EXPECT_EQ(button.SetMenu(unbuilt, false), nullptr);
    EXPECT_EQ(button.GetMenu(), second.GetMenu());
}

}  // namespace
