#include "foundation/files/safe_file_writer.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

TEST(SafeFileWriterTest, ReplacesTheTargetOnlyOnCommit)
{
    TempDir dir;
    const auto target = dir / "project.drelm4";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    {
        CZM_SafeFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(std::string(200000, 'n')));
        EXPECT_EQ(ReadFileBytes(target), "old");
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadFileBytes(target).size(), 200000U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SafeFileWriterTest, AnUncommittedWriterLeavesNothingBehind)
{
    TempDir dir;
    const auto target = dir / "a.xml";
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    {
        CZM_SafeFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new"));
    }
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SafeFileWriterTest, FailsWhereTheFolderIsMissingAndKeepsPermissionsOfTheTarget)
{
    TempDir dir;
    EXPECT_FALSE(CZM_SafeFileWriter::WriteWholeFile(dir / "missing" / "a.txt", "x"));

    const auto secret = dir / "secret";
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(secret, "1", 0600));
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(secret, "2"));
    struct stat info { };
    ASSERT_EQ(stat(secret.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(ReadFileBytes(secret), "2");
}

TEST(SafeFileWriterTest, WritesThroughALinkToTheFileItNames)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "real", "old"));
    std::filesystem::create_symlink(dir / "real", dir / "link");
    ASSERT_TRUE(CZM_SafeFileWriter::WriteWholeFile(dir / "link", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadFileBytes(dir / "real"), "new");
}
