#include "app/workspace/commands/user_resource_commands.h"

#include "command_fixture.h"
#include "foundation/files/small_disk.h"
#include "foundation/preferences/preferences.h"
#include "string_ids/doc_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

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
}

// A named pipe would hold the font reader in its open for ever, and the copy passed it over as empty.
TEST_F(UserResources, APipeIsRefusedAsAFontAndAsALibraryPackage)
{
    std::filesystem::create_directories(temp / "library");
    for (const char* name : {"pipe.ttf", "pipe.vosk2"})
        ASSERT_EQ(::mkfifo((temp / name).c_str(), 0600), 0);
    EXPECT_FALSE(resources.AddFontFile(temp / "pipe.ttf"));
    EXPECT_FALSE(resources.InstallLibraryPackage(temp / "pipe.vosk2", CZM_FilePath(temp / "library")));
    EXPECT_EQ(window.errors, (std::vector<StringId> {strings::DocumentNotAFile, strings::DocumentNotAFile}));
    EXPECT_FALSE(std::filesystem::exists(temp / "library" / "pipe.vosk2"));
}

/// Library › Install Library Package… as the menu sends it, into the library folder that the
/// preferences name.
class LibraryPackageInstall : public UserResources {
protected:
    LibraryPackageInstall() { RegisterUserResourceCommands(table, resources); }
    ~LibraryPackageInstall() override { static_cast<CZM_PreferenceSettings&>(ThePreferences()) = saved_; }

    /// Installs the package into the folder; the one error it shows, with its first argument.
    std::pair<StringId, std::string> FailedInstall(const std::filesystem::path& package,
                                                   const std::filesystem::path& folder)
    {
        window.errors.clear();
        window.errorArguments.clear();
        window.fileChoice = package;
        ThePreferences().userLibraryFolder = CZM_FilePath(folder);
        Send("mLct");
        EXPECT_EQ(window.errors.size(), 1u) << folder;
        if (window.errors.empty())
            return {};
        return {window.errors[0], window.errorArguments[0].empty() ? "" : window.errorArguments[0][0]};
    }

    CZM_PreferenceSettings saved_ = ThePreferences();
};

// A copy that fails says why, as a save does, and the package already in the library stays.
TEST_F(LibraryPackageInstall, AFailedCopySaysWhyAndKeepsTheInstalledPackage)
{
    const std::filesystem::path package = temp / "shapes.vosk2";
    ASSERT_TRUE(WriteFileBytes(package, std::string(256 * 1024, 'n')));

    using Failure = std::pair<StringId, std::string>;
    EXPECT_EQ(FailedInstall(package, temp / "missing" / "library"),
              Failure(strings::LibraryPackageFolderMissing, (temp / "missing" / "library").string()));
    // A file where the folder should be is no missing folder.
    ASSERT_TRUE(WriteFileBytes(temp / "library file", "x"));
    EXPECT_EQ(FailedInstall(package, temp / "library file"),
              Failure(strings::LibraryPackageFolderIsFile, (temp / "library file").string()));

    marlo::test::SmallDisk locked(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(locked);
    ASSERT_TRUE(WriteFileBytes(locked / "shapes.vosk2", "installed"));
    ASSERT_TRUE(locked.MakeReadOnly());
    EXPECT_EQ(FailedInstall(package, locked.path()),
              Failure(strings::LibraryPackageReadOnlyDisk, locked.path().string()));
    EXPECT_EQ(marlo::test::ReadFileBytes(locked / "shapes.vosk2"), "installed");

    // Too small for the new package: the one installed before gets its place back.
    marlo::test::SmallDisk full(64 * 1024);
    ASSERT_TRUE(WriteFileBytes(full / "shapes.vosk2", "installed"));
    EXPECT_EQ(FailedInstall(package, full.path()).first, strings::LibraryPackageDiskFull);
    EXPECT_TRUE(window.errorArguments[0][0].ends_with(" KB")) << window.errorArguments[0][0];
    EXPECT_EQ(marlo::test::ReadFileBytes(full / "shapes.vosk2"), "installed");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(full.path()), {}), 1);

    marlo::test::SmallDisk crowded(1 << 20, 4);
    for (int i = 0; i < 16 && WriteFileBytes(crowded / std::to_string(i), ""); ++i) { }
    EXPECT_EQ(FailedInstall(package, crowded.path()).first, strings::LibraryPackageNoMoreFiles);
    EXPECT_FALSE(std::filesystem::exists(crowded / "shapes.vosk2"));

    // A package gone since it was chosen tells nothing of the library folder: the package is missing.
    EXPECT_EQ(FailedInstall(temp / "gone.vosk2", temp.path()),
              Failure(strings::DocumentFileMissing, "gone.vosk2"));
}

}  // namespace
