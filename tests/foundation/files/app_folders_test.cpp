#include "foundation/files/app_folders.h"

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Folder = CZM_AppFolders::Folder;
using marlo::test::ScopedVariable;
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
