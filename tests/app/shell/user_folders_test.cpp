/*
 * Exercises the user's folders on real directories, each test under its own temporary root.
 * CreateUserFolders lays out the tree and hands back the folder table that the tests read their
 * paths from. The save chooser is asked without that table and must still agree with it, so the
 * call also sets what the chooser looks up. The pen sets are merged from the program's resources
 * and the user's folder.
 */
#include "app/workspace/file_choosers.h"
#include "app/workspace/user_folders.h"
#include "foundation/files/app_folders.h"
#include "objects/pens/pen_set_group.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using marlo::test::TempDir;
namespace fs = std::filesystem;

TEST(UserFoldersTest, OldPresetsMoveAndTheirFolderGoesOnlyWhenEmpty)
{
    TempDir temp;
    const fs::path old = temp / "shared" / "Presets";
    fs::create_directories(old / "Nested");
    ASSERT_TRUE(marlo::test::WriteFileBytes(old / "Blade_A.xml", "<a/>"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(old / "Cut_B.XML", "<b/>"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(old / "notes.txt", "keep"));
    // The count is of preset files moved: the extension matches in either case, so "Cut_B.XML"
    // counts, while notes.txt and the subfolder do not.
    EXPECT_EQ(MoveOldPresets(old, temp / "Presets"), 2);
    EXPECT_TRUE(fs::exists(temp / "Presets" / "Blade_A.xml"));
    EXPECT_TRUE(fs::exists(temp / "Presets" / "Cut_B.XML"));
    EXPECT_TRUE(fs::exists(old / "notes.txt"));  // nothing the move did not take is lost
    EXPECT_TRUE(fs::exists(old / "Nested"));

    // With the leftovers gone, the next move empties the old folder, which then goes too. It also
    // has to cope with a destination that already exists.
    fs::remove(old / "notes.txt");
    fs::remove(old / "Nested");
    ASSERT_TRUE(marlo::test::WriteFileBytes(old / "Blade_C.xml", "<c/>"));
    EXPECT_EQ(MoveOldPresets(old, temp / "Presets"), 1);
    EXPECT_FALSE(fs::exists(old));
    // A source folder that no longer exists gives 0, not an error.
    EXPECT_EQ(MoveOldPresets(old, temp / "Presets"), 0);
}

TEST(UserFoldersTest, TheUserFoldersAreCreatedPrivate)
{
    TempDir temp;
    const CZM_AppFolders& folders = CreateUserFolders(temp / "Marlo");
    const fs::path projects = folders.GetFolder(CZM_AppFolders::Folder::Projects).GetFsPath();
    EXPECT_TRUE(fs::is_directory(projects)) << projects;
    EXPECT_TRUE(fs::is_directory(folders.GetFolder(CZM_AppFolders::Folder::Recovery).GetFsPath()));
    struct stat info { };
    ASSERT_EQ(::stat((temp / "Marlo").c_str(), &info), 0);
    // The mask keeps the group's and others' bits: mode 0700 gives 0, while 0755 would give 055
    // and fail.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST(UserFoldersTest, TheSaveChooserStartsInTheProjectsFolderTheLibraryLists)
{
    TempDir temp;
    const CZM_AppFolders& folders = CreateUserFolders(temp / "Marlo");
    const fs::path projects = folders.GetFolder(CZM_AppFolders::Folder::Projects).GetFsPath();
    EXPECT_EQ(CZM_FileChoosers::ProjectsFolder().GetFsPath(), projects);
    const CZM_FileDialogOptions options
        = CZM_FileChoosers::ProjectSaveOptions("Card.mq4", CZM_FileChoosers::ProjectsFolder());
    EXPECT_EQ(options.startFolder.GetFsPath(), projects);
}

TEST(UserFoldersTest, TheShippedStandardPensAndTheUsersSetsMakeTheProgramsPenSets)
{
    TempDir temp;
    CZM_AppFolders& folders = CreateUserFolders(temp / "user");
    const fs::path userPens = folders.GetFolder(CZM_AppFolders::Folder::Pens).GetFsPath();
    // The set has to be on disk before LoadPenSetsInto reads the folder.
    ASSERT_TRUE(
        marlo::test::WriteFileBytes(userPens / "Mine.pens",
                                    "<xml><pen_set name=\"Mes stylos\" lock=\"false\" ><pen r=\"1\" g=\"2\" "
                                    "b=\"3\" name=\"Gris\" /></pen_set></xml>"));
    CZM_TalvoPenSetGroup pens(-2);
    LoadPenSetsInto(pens, folders, marlo::test::SourcePath("resources"));
    const CZM_TalvoPenSetGroup* group = &pens;
    // One set comes from the resources and one from Mine.pens. The shipped one is the default and
    // locked; the user's follows at index 1, and the group's folder is the user's, not the
    // resources.
    ASSERT_EQ(group->GetSetCount(), 2);
    ASSERT_NE(group->GetDefaultSet(), nullptr);
    EXPECT_EQ(group->GetDefaultSet()->GetName().str(), "Standard");
    EXPECT_TRUE(group->GetDefaultSet()->IsLocked());
    EXPECT_EQ(group->SetAt(1)->GetName().str(), "Mes stylos");
    EXPECT_EQ(group->GetFolder().GetFsPath(), userPens);
    // Splitting a cut by pen finds a pen for any colour now.
    EXPECT_NE(group->FindNearestPen(0x00FF00FF), nullptr);
}

}  // namespace
