#include "projectfile/undo/undo_files.h"

#include "foundation/files/file_release.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

// A working folder goes whole, its large files too (their blocks on the releasing thread), but
// never what its links lead to: a linked file or folder outside stays as it was.
TEST(UndoFilesTest, RemoveTreeTakesLargeFilesButNothingBehindALink)
{
    TempDir dir;
    const std::string large(static_cast<std::size_t>(CZM_FileRelease::kWorthBytes) * 2, 'x');
    const fs::path outside = dir / "outside";
    fs::create_directories(outside / "folder");
    ASSERT_TRUE(WriteFileBytes(outside / "page", large));
    ASSERT_TRUE(WriteFileBytes(outside / "folder" / "page", large));

    const fs::path tree = dir / "working";
    fs::create_directories(tree / "steps");
    ASSERT_TRUE(WriteFileBytes(tree / "_sa_1_0", large));
    ASSERT_TRUE(WriteFileBytes(tree / "_talvoauto_0", "index"));
    ASSERT_TRUE(WriteFileBytes(tree / "steps" / "step", large));
    fs::create_symlink(outside / "page", tree / "linked_page");
    fs::create_directory_symlink(outside / "folder", tree / "linked_folder");

    EXPECT_TRUE(undo_files::RemoveTree(tree));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    CZM_FileRelease::Wait();
    EXPECT_EQ(ReadFileBytes(outside / "page"), large);
    EXPECT_EQ(ReadFileBytes(outside / "folder" / "page"), large);

    EXPECT_TRUE(undo_files::RemoveTree(tree));  // a missing tree is gone already
}
