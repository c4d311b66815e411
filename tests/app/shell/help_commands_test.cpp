#include "app/workspace/help_commands.h"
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

}  // namespace
