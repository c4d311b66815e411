#include "app/workspace/help_commands.h"
#include "app/workspace/workspace_dialog.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/files/file_path.h"
#include "foundation/preferences/preferences.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/menus/menu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using marlo::test::TempDir;

TEST(HelpCommandsTest, TheHelpDocumentFollowsTheLanguageWhenItsFileExists)
{
    TempDir folder;
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "Marlo Help DE.pdf", "%PDF-1.4"));
    EXPECT_EQ(HelpDocumentPath(folder.path(), ""), folder / "Marlo Help.pdf");
    EXPECT_EQ(HelpDocumentPath(folder.path(), "EN"), folder / "Marlo Help.pdf");
    EXPECT_EQ(HelpDocumentPath(folder.path(), "DE"), folder / "Marlo Help DE.pdf");
    EXPECT_EQ(HelpDocumentPath(folder.path(), "FR"), folder / "Marlo Help.pdf");
}

TEST(HelpCommandsTest, TheGuideIsFoundInTheDataFolderThenBesideTheBuiltProgram)
{
    TempDir tree;
    const std::filesystem::path data = tree / "share" / "marlo";
    const std::filesystem::path program = tree / "bin";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(tree / "help");
    // Neither holds the guide: the data folder is named, and Help stays disabled.
    EXPECT_EQ(HelpFolder(data, program), data);

    ASSERT_TRUE(marlo::test::WriteFileBytes(tree / "help" / "Marlo Help.pdf", "%PDF-1.4"));
    EXPECT_EQ(HelpFolder(data, program), tree / "help");
    EXPECT_EQ(HelpFolder(data, program / ""), tree / "help");

    ASSERT_TRUE(marlo::test::WriteFileBytes(data / "Marlo Help.pdf", "%PDF-1.4"));
    EXPECT_EQ(HelpFolder(data, program), data);
}

// The build lays the guide out beside the test programs, so Help opens it from a built tree.
TEST(HelpCommandsTest, HelpIsEnabledOnTheGuideTheBuildMade)
{
    CZM_FilePath program;
    ASSERT_TRUE(CZM_FilePath::SetToApplicationFolder(program));
    const std::filesystem::path resources = marlo::test::SourcePath("resources");
    const std::filesystem::path guide = HelpDocumentPath(HelpFolder(resources, program.GetFsPath()), "EN");
    EXPECT_EQ(guide.filename(), "Marlo Help.pdf");
    std::string start(5, '\0');
    std::ifstream(guide, std::ios::binary).read(start.data(), 5);
    EXPECT_EQ(start, "%PDF-") << guide;

    TempDir temp;
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    ThePreferences().SetDefaults();
    CZM_TalvoWorkspaceDialog window {{resources, temp / "Desktop", temp / "Marlo"}};
    ASSERT_TRUE(window.CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                      CZM_TalvoWorkspaceDialog::kDialogNumber));
    const auto state = window.Commands().StateOf(FourCharCode("help"));
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->enabled);
}

TEST(HelpCommandsTest, TheSystemInformationStartsWithTheVersionAndThePaths)
{
    const CZM_HelpPlaces places {"/nowhere", "/home/someone/Desktop"};
    const std::string text = SystemInfoText(nullptr, places);
    EXPECT_EQ(text.rfind("TALVO: 4;57\n[App]: ", 0), 0u);
    EXPECT_NE(text.find("[Desktop] /home/someone/Desktop\n"), std::string::npos);
    EXPECT_NE(text.find("CUTTER: NA"), std::string::npos);
    EXPECT_LT(text.find("[SYSTEM]"), text.find("[FTDI]"));
}

TEST(HelpCommandsTest, ThePageMenuKeepsItsOwnItemsAndListsThePagesWithinThePageCommands)
{
    CZM_TalvoDocument document;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    }
    QMenu menu;
    menu.addAction("New Page");
    menu.addSeparator();
    const auto commands = [&menu] {
        std::vector<std::uint32_t> found;
        for (const QAction* action : menu.actions()) {
            found.push_back(MenuItemCommand(action));
        }
        return found;
    };

    BuildPageMenu(menu, 2, &document);
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_EQ(menu.actions()[0]->text(), "New Page");
    EXPECT_EQ(menu.actions()[3]->text().toStdString(), document.GetPageAt(1)->GetName().str());
    const std::vector<std::uint32_t> listed = commands();
    EXPECT_EQ(std::vector<std::uint32_t>(listed.begin() + 2, listed.end()),
              (std::vector<std::uint32_t> {6500, 6501, 6502}));

    // Building again replaces the page items instead of adding to them.
    ASSERT_TRUE(document.DeletePageAt(2));
    BuildPageMenu(menu, 2, &document);
    EXPECT_EQ(menu.actions().size(), 4);
    BuildPageMenu(menu, 2, nullptr);
    EXPECT_EQ(menu.actions().size(), 2);

    for (int i = 2; i < 120; ++i) {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    }
    BuildPageMenu(menu, 2, &document);
    ASSERT_EQ(menu.actions().size(), 102);
    EXPECT_EQ(commands().back(), 6599u);  // never 6600, the first cutter's command
}

}  // namespace
