/*
 * Checks the list of recent projects both as a submenu of a File menu and as a list saved and
 * restored between runs. Added paths move to the front, the menu's items follow that order, and a
 * command is turned back into a path by its distance from the first command number.
 */
#include "ui/menus/recent_files_menu.h"

#include "foundation/files/file_path.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

CZM_FilePath Path(const char* text)
{
    return CZM_FilePath(std::filesystem::path(text));
}

QStringList ItemTexts(CZM_Menu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.GetMenu()->actions()) {
        texts << action->text();
    }
    return texts;
}

TEST(RecentFilesMenuTest, TheNewestProjectComesFirstAndEachCommandFindsItsPath)
{
    CZM_Menu file;
    ASSERT_TRUE(file.CreateNew(1000, "File"));
    file.AppendItem(1, "Open");
    file.AppendItem(2, "Open Recent");
    CZM_RecentFilesMenu recent;
    EXPECT_FALSE(recent.AttachAsSubmenu(file, 2, 3000, 5000)) << "no third item";
    ASSERT_TRUE(recent.AttachAsSubmenu(file, 1, 3000, 5000));
    EXPECT_EQ(file.GetMenu()->actions().at(1)->menu(), recent.Menu().GetMenu());

    for (const char* name : {"/p/a.drelm4", "/p/b.drelm4", "/p/c.drelm4", "/p/a.drelm4"}) {
        recent.AddFile(Path(name), true);
    }
    // The list grows as a, then b a, then c b a. Adding a again moves it to the front instead of
    // listing it twice, which gives a c b.
    EXPECT_EQ(ItemTexts(recent.Menu()), (QStringList {"/p/a.drelm4", "/p/c.drelm4", "/p/b.drelm4"}));

    struct Case {
        std::uint32_t command;
        const char* path;  // null: not a command of this menu
    };
    // Commands count up from 5000 in menu order: 5000 is a, 5001 is c and 5002 is b. The numbers
    // just outside, 4999 and 5003, must give null.
    for (const Case& c : {Case {4999, nullptr}, Case {5000, "/p/a.drelm4"}, Case {5002, "/p/b.drelm4"},
                          Case {5003, nullptr}}) {
        const CZM_FilePath* found = recent.GetEntryForCommand(c.command);
        if (c.path == nullptr) {
            EXPECT_EQ(found, nullptr) << c.command;
        } else {
            ASSERT_NE(found, nullptr) << c.command;
            EXPECT_EQ(found->GetText(), c.path);
        }
    }

    recent.SetMaxCount(2, true);
    EXPECT_EQ(ItemTexts(recent.Menu()), (QStringList {"/p/a.drelm4", "/p/c.drelm4"}));
    EXPECT_EQ(recent.GetEntryForCommand(5002), nullptr) << "beyond the shown items";
}

TEST(RecentFilesMenuTest, CopyingOutAndBackKeepsTheNewestFirst)
{
    CZM_RecentFilesMenu recent;
    // No menu exists yet, so the entries are added without updating one; Refresh fills it later.
    recent.AddFile(Path("/p/old.drelm4"), false);
    recent.AddFile(Path("/p/new.drelm4"), false);
    CZM_RecentFileList saved;
    recent.CopyTo(saved);
    ASSERT_EQ(saved.GetCount(), 2U);
    EXPECT_EQ(saved.GetAt(1)->GetText(), "/p/new.drelm4") << "the preferences keep the newest last";

    CZM_RecentFilesMenu restarted;
    restarted.CopyFrom(saved);
    ASSERT_TRUE(restarted.Menu().CreateNew(3000, "tt"));
    restarted.Refresh();
    EXPECT_EQ(ItemTexts(restarted.Menu()), (QStringList {"/p/new.drelm4", "/p/old.drelm4"}));
}

}  // namespace
