#include "foundation/files/app_folders.h"

#include "foundation/files/small_disk.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Folder = CZM_AppFolders::Folder;
using marlo::test::ScopedVariable;
using marlo::test::SmallDisk;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

TEST(AppFoldersTest, FindsAndCreatesSetsById)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    EXPECT_EQ(CZM_AppFolders::Get(0), nullptr);
    EXPECT_EQ(CZM_AppFolders::GetCurrent(), nullptr);

    CZM_AppFolders& main = CZM_AppFolders::GetOrCreate(0);
    EXPECT_EQ(CZM_AppFolders::Get(0), &main);
    EXPECT_EQ(CZM_AppFolders::GetCurrent(), &main);
    const std::string temp = CZM_FilePath::GetTempSubfolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(main.GetFolder(Folder::Assets).GetText(), temp + "Assets");
    EXPECT_EQ(main.GetFolder(Folder::DeviceTest).GetText(), temp + "dtest");
    EXPECT_TRUE(main.GetFolder(Folder::User).IsEmpty());

    CZM_AppFolders& other = CZM_AppFolders::GetOrCreate(5);
    EXPECT_NE(&other, &main);
    EXPECT_EQ(other.GetId(), 5);
    EXPECT_EQ(CZM_AppFolders::GetCurrent(), &other);
    EXPECT_EQ(CZM_AppFolders::Get(7), nullptr);
    EXPECT_EQ(&CZM_AppFolders::GetOrCreate(0), &main);
    EXPECT_EQ(CZM_AppFolders::GetCurrent(), &main);
}

TEST(AppFoldersTest, CreatesPrivateWorkingFoldersThatOutliveTheTemporaryOnes)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", (dir / "tmp").native());
    ScopedVariable data("XDG_DATA_HOME", (dir / "data").native());
    fs::create_directory(dir / "tmp");
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("Marlo"));

    CZM_AppFolders folders;
    folders.GetFolder(Folder::Assets).SetToTempFile("Assets", true);
    folders.GetFolder(Folder::DeviceTest).SetToTempFile("dtest", true);
    const CZM_FilePath user = CZM_AppFolders::DefaultUserFolder();
    EXPECT_EQ(user.GetText(), (dir / "data" / "Marlo").native());
    folders.FillFromUserFolder(user);
    ASSERT_TRUE(folders.CreateFolders());

    const std::string home = user.GetText();
    EXPECT_EQ(folders.GetFolder(Folder::Recovery).GetText(), home + "/Data/MARLO/Recovery/");
    EXPECT_EQ(folders.GetFolder(Folder::Logs).GetText(), home + "/Logs/");
    EXPECT_EQ(folders.GetFolder(Folder::Favorites).GetText(), home + "/Data/Favorites/");
    for (std::size_t i = 0; i < CZM_AppFolders::kFolderCount; ++i) {
        const auto folder = static_cast<Folder>(i);
        if (folder == Folder::Installed) {
            continue;  // the installed data is there already and never made
        }
        const CZM_FilePath& path = folders.GetFolder(folder);
        const bool created = folder != Folder::SharedData && folder != Folder::Palettes
            && folder != Folder::UserMats && folder != Folder::Unused;
        EXPECT_EQ(path.IsFolder(), created) << i << " " << path.GetText();
        if (created) {
            struct stat info { };
            ASSERT_EQ(stat(path.GetCText(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700U) << path.GetText();
        }
    }

    ASSERT_TRUE(WriteFileBytes(fs::path(folders.GetFolder(Folder::Assets).GetText()) / "pat_1_1.png", "x"));
    fs::create_directory(fs::path(folders.GetFolder(Folder::Assets).GetText()) / "keep");
    EXPECT_TRUE(CZM_AppFolders::ClearAssets(folders.GetFolder(Folder::Assets)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.GetFolder(Folder::Assets).GetFsPath()), {}), 1);

    CZM_FilePath library;
    folders.GetLibraryFolder(library);
    EXPECT_EQ(library.GetText(), folders.GetFolder(Folder::Installed).GetText() + "Library");
}

TEST(AppFoldersTest, StopsWhenTheUserFolderCannotBeMade)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    ASSERT_TRUE(WriteFileBytes(dir / "blocked", "a file where a folder should be"));
    CZM_AppFolders folders;
    folders.FillFromUserFolder(CZM_FilePath(dir / "blocked" / "Marlo"));
    EXPECT_FALSE(folders.CreateFolders());
    EXPECT_FALSE(folders.GetFolder(Folder::Logs).Exists());
    EXPECT_FALSE(folders.GetFolder(Folder::Designs).Exists());

    CZM_AppFolders empty;
    EXPECT_FALSE(empty.CreateFolders());
}

TEST(AppFoldersTest, AQuitEmptiesOnlyAssetsInThisCopysOwnTemporaryFolder)
{
    TempDir dir;
    ScopedVariable tmp("TMPDIR", dir.path());
    ASSERT_TRUE(CZM_FilePath::SetTempSubfolder("Marlo"));
    CZM_FilePath own;
    own.SetToTempFile("Assets", true);
    CZM_FilePath shared;  // where a copy without a temporary folder of its own keeps them
    shared.SetToTempFile("Assets", false);
    const struct {
        CZM_FilePath folder;
        bool emptied;
    } cases[] = {
        {own, true},
        {shared, false},
        {CZM_FilePath(dir / "Pictures"), false},
        {CZM_FilePath(own.GetText() + "/../../Pictures"), false},
        {CZM_FilePath(), false},
    };
    for (const auto& [folder, emptied] : cases) {
        const fs::path picture = folder.GetFsPath() / "pat_1_1.png";
        if (!folder.IsEmpty()) {
            fs::create_directories(folder.GetFsPath());
            ASSERT_TRUE(WriteFileBytes(picture, "pixels"));
        }
        EXPECT_EQ(CZM_AppFolders::ClearAssets(folder), emptied) << folder.GetText();
        EXPECT_EQ(fs::exists(picture), !emptied && !folder.IsEmpty()) << folder.GetText();
    }
    EXPECT_TRUE(CZM_FilePath::RemoveTempSubfolder());
}

TEST(AppFoldersTest, ACopyThatCannotMakeItsTemporaryFolderLeavesTheSharedAssetsAlone)
{
    // A temporary folder on a disk with room for nothing more: the user's folder, the Assets
    // another copy in the same plight shares, and that copy's pattern picture.
    SmallDisk disk(1 << 20, 4);
    MARLO_REQUIRE_SMALL_DISK(disk);
    ScopedVariable tmp("TMPDIR", disk.path());
    const fs::path user = disk.path() / ("marlo-" + std::to_string(::getuid()));
    ASSERT_TRUE(fs::create_directory(user));
    fs::permissions(user, fs::perms::owner_all);
    ASSERT_TRUE(fs::create_directory(user / "Assets"));
    ASSERT_TRUE(WriteFileBytes(user / "Assets" / "pat_1_1.png", "another copy's pattern"));

    // This copy starts in a child process, with no temporary folder of its own yet (one an
    // earlier test of this program made is forgotten, and removed if it is still there) and its
    // own table of folders.
    (void)CZM_FilePath::RemoveTempSubfolder();
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        const CZM_AppFolders& folders = CZM_AppFolders::GetOrCreate(31);
        const CZM_FilePath& assets = folders.GetFolder(Folder::Assets);
        if (!CZM_FilePath::GetTempSubfolder().empty() || assets.GetFsPath() != user / "Assets")
            ::_exit(2);  // the disk had room after all, or the copy uses another folder
        ::_exit(CZM_AppFolders::ClearAssets(assets) ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the quit reports no folder emptied";
    EXPECT_TRUE(fs::exists(user / "Assets" / "pat_1_1.png"));
}
