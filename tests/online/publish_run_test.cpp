#include "online/publish_run.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

using marlo::test::WriteFileBytes;

TEST(CleanOutputFolder, RemovesOnlyPublishingsFilesAndNeverFollowsALink)
{
    marlo::test::TempDir outside;
    ASSERT_TRUE(WriteFileBytes(outside / "precious.zip", "keep"));
    marlo::test::TempDir root;
    const auto folder = root / "out";
    std::filesystem::create_directories(folder / "collection");
    for (const char* name : {"a.talvo", "b.TALVOZ", "c.Zip", "collection/d.talvo"}) {
        ASSERT_TRUE(WriteFileBytes(folder / name, "x"));
    }
    ASSERT_TRUE(WriteFileBytes(folder / "notes.txt", "mine"));
    std::filesystem::create_directory_symlink(outside.path(), folder / "linked");
    std::filesystem::create_symlink(outside / "precious.zip", folder / "alias.zip");

    CleanOutputFolder(CZM_FilePath(folder));

    EXPECT_TRUE(std::filesystem::exists(outside / "precious.zip"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "linked"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "alias.zip"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.talvo"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.TALVOZ"));
    EXPECT_FALSE(std::filesystem::exists(folder / "c.Zip"));
    EXPECT_FALSE(std::filesystem::exists(folder / "collection")) << "an emptied subfolder goes";

    std::filesystem::remove(folder / "notes.txt");
    std::filesystem::remove(folder / "linked");
    std::filesystem::remove(folder / "alias.zip");
    CleanOutputFolder(CZM_FilePath(folder));
    EXPECT_FALSE(std::filesystem::exists(folder)) << "an emptied folder goes";
}
