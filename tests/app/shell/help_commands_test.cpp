#include "app/workspace/help_commands.h"
#include "document/document.h"
#include "document/page.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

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

TEST(HelpCommandsTest, TheSystemInformationStartsWithTheVersionAndThePaths)
{
    const CZM_HelpPlaces places {"/nowhere", "/home/someone/Desktop"};
    const std::string text = SystemInfoText(nullptr, places);
    EXPECT_EQ(text.rfind("TALVO: 4;57\n[App]: ", 0), 0u);
    EXPECT_NE(text.find("[Desktop] /home/someone/Desktop\n"), std::string::npos);
    EXPECT_NE(text.find("CUTTER: NA"), std::string::npos);
    EXPECT_LT(text.find("[SYSTEM]"), text.find("[FTDI]"));
}

TEST(HelpCommandsTest, ThePageMenuNamesEachPageWithinThePageCommands)
{
    CZM_TalvoDocument document;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    }
    const auto items = PageMenuItems(&document);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].first, 6500u);
    EXPECT_EQ(items[2].first, 6502u);
    EXPECT_EQ(items[1].second, document.GetPageAt(1)->GetName().str());
    EXPECT_TRUE(PageMenuItems(nullptr).empty());

    for (int i = 3; i < 120; ++i) {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    }
    const auto many = PageMenuItems(&document);
    ASSERT_EQ(many.size(), 100u);
    EXPECT_EQ(many.back().first, 6599u);  // never 6600, the first cutter's command
}

}  // namespace
