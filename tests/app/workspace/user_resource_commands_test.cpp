#include "app/workspace/commands/user_resource_commands.h"

#include "command_fixture.h"
#include "string_ids/doc_commands.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::CommandFixture;
using marlo::test::WriteFileBytes;

class UserResources : public CommandFixture, public ::testing::Test {
protected:
    UserResources()
        : resources(window)
    { }

    CZM_UserResources resources;
};

TEST_F(UserResources, AFontFileIsConfirmedOnlyTheFirstTime)
{
    std::filesystem::path font;
    for (const char* installed : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                  "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(installed))
            font = installed;
    if (font.empty())
        GTEST_SKIP() << "no font file installed where the test looks";
    EXPECT_TRUE(resources.AddFontFile(font));
    EXPECT_TRUE(resources.AddFontFile(font));
    EXPECT_EQ(window.notes.size(), 1u);
    EXPECT_EQ(resources.GetAddedFontFiles().size(), 1u);
}

TEST_F(UserResources, AFileThatIsNoFontIsRefused)
{
    const std::filesystem::path bogus = temp / "bogus.ttf";
    ASSERT_TRUE(WriteFileBytes(bogus, "not a font"));
    EXPECT_FALSE(resources.AddFontFile(bogus));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::FontFileUnreadable);
    EXPECT_TRUE(resources.GetAddedFontFiles().empty());
}

TEST_F(UserResources, LibraryPackagesAreCopiedIntoTheLibraryFolder)
{
    const std::filesystem::path package = temp / "shapes.vosk2";
    ASSERT_TRUE(WriteFileBytes(package, "package"));
    std::filesystem::create_directories(temp / "library");
    EXPECT_TRUE(resources.InstallLibraryPackage(package, CZM_FilePath(temp / "library")));
    EXPECT_TRUE(std::filesystem::exists(temp / "library" / "shapes.vosk2"));
    EXPECT_FALSE(resources.InstallLibraryPackage(package, CZM_FilePath(temp / "missing" / "library")));
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::LibraryPackageNotCopied);
}

}  // namespace
