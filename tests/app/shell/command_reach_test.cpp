// The main window's command table against its menus and buttons: every item of the menus the
// window shows has a handler, and every handler is reached by a menu item or a button, except the
// few that tools/command_codes.json lists with their reasons.
#include "app/startup/startup.h"
#include "app/workspace/menu_bar.h"
#include "app/workspace/workspace_dialog.h"
#include "command_codes.h"
#include "foundation/preferences/preferences.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using marlo::test::SourcePath;
using marlo::test::TempDir;

// The menu files whose items go to the main window's command table: the menu bar, the canvas's
// context menus and the layers panel's menu.
constexpr std::array<std::string_view, 4> kWindowMenus {"IDR_MENU4", "IDR_CMENU_DOCUMENT", "IDR_CMENU_OBJECT",
                                                        "IDR_MENU_LAYERS"};

std::unique_ptr<CZM_TalvoWorkspaceDialog> OpenWindow(const TempDir& temp, const fs::path& resources)
{
    auto window = std::make_unique<CZM_TalvoWorkspaceDialog>(
        CZM_TalvoWorkspaceDialog::Places {resources, temp / "Desktop", temp / "Marlo"});
    EXPECT_TRUE(window->CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                       CZM_TalvoWorkspaceDialog::kDialogNumber));
    return window;
}

/// The program's resources, with a string folder for every language a command 'mlXX' offers, so
/// that the Language menu lists them all.
fs::path ResourcesWithEveryLanguage(const fs::path& folder, const std::vector<std::uint32_t>& commands)
{
    const fs::path source = SourcePath("resources");
    fs::create_directories(folder / "strings");
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "strings") {
            fs::create_directory_symlink(entry.path(), folder / entry.path().filename());
        }
    }
    fs::create_directory_symlink(source / "strings" / "English", folder / "strings" / "English");
    for (const std::uint32_t command : commands) {
        const std::string text = FourCharText(command);
        if (text.starts_with("ml")) {
            if (const std::string_view language = LanguageFolderName(text.substr(2)); !language.empty()) {
                fs::create_directory(folder / "strings" / language);
            }
        }
    }
    return folder;
}

std::string Quoted(std::uint32_t command)
{
    return "'" + FourCharText(command) + "'";
}

template <typename List, typename Value> bool Holds(const List& list, const Value& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(CommandReach, EveryMenuItemHasAHandlerAndEveryHandlerIsReached)
{
    TempDir temp;
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    ThePreferences().SetDefaults();
    std::vector<std::uint32_t> handlers;
    {
        const auto plain = OpenWindow(temp, SourcePath("resources"));
        handlers = plain->Commands().Codes();
    }
    ASSERT_FALSE(handlers.empty());
    const auto window = OpenWindow(temp, ResourcesWithEveryLanguage(temp / "resources", handlers));
    const CZM_CommandTable& table = window->Commands();
    ASSERT_EQ(table.Codes(), handlers);

    std::set<std::uint32_t> menuItems;
    for (const cmd::MenuItem& item : cmd::kMenuItems) {
        if (Holds(kWindowMenus, item.menu)) {
            menuItems.insert(item.command);
        }
    }
    for (const std::uint32_t command : menuItems) {
        EXPECT_EQ(table.Contains(command), !Holds(cmd::kUnhandledMenuItems, command))
            << Quoted(command)
            << (table.Contains(command) ? " has a handler: take it off the unhandled list"
                                        : " is a menu item with no handler");
    }

    // The menu bar as built (its lists too), and the buttons of the window and its panels, whose
    // clicks reach the window's command table.
    std::set<std::uint32_t> reached = menuItems;
    for (const std::uint32_t command : window->MenuBar().AllCommands()) {
        reached.insert(command);
    }
    for (const QAbstractButton* button : window->GetWindowRef()->findChildren<QAbstractButton*>()) {
        if (const std::uint32_t code
            = FourCharCodeFromText(button->property("sig").toString().toStdString())) {
            reached.insert(code);
        }
    }
    for (const std::uint32_t command : handlers) {
        EXPECT_EQ(reached.contains(command), !Holds(cmd::kUnreachedHandlers, command))
            << Quoted(command)
            << (reached.contains(command) ? " is reached: take it off the unreached list"
                                          : " has a handler that no menu item or button reaches");
    }
}

}  // namespace
