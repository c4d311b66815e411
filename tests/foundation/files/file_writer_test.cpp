/*
 * Checks that a file writer keeps its text away from the target until it is closed, and that a
 * failed write leaves the old file as it was. Each test opens a writer on a temporary path, chains
 * text into it and reads the target back from disk. Errors during writing are not checked at the
 * call: they surface in the result of closing.
 */
#include "foundation/files/file_path.h"
#include "foundation/files/file_writer.h"

#include "foundation/files/small_disk.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using marlo::test::ReadFileBytes;
using marlo::test::SmallDisk;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

TEST(FileWriterTest, ReplacesTheFileOnlyWhenAskedAndWhole)
{
    TempDir dir;
    const CZM_FilePath page(dir / "page.html");
    ASSERT_TRUE(WriteFileBytes(page, "old"));

    CZM_FileWriter writer;
    EXPECT_FALSE(writer.Open(page, nullptr, false));
    EXPECT_FALSE(writer.Open(CZM_FilePath(dir.path()), nullptr, true));
    EXPECT_EQ(ReadFileBytes(page), "old");

    ASSERT_TRUE(writer.Open(page, nullptr, true));
    writer.WriteText("<p>").WriteText("line\n\ttab").WriteText(std::string_view("</p>"));
    EXPECT_EQ(ReadFileBytes(page), "old");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadFileBytes(page), "<p>line\n\ttab</p>");
    // Closing again with nothing open still reports success.
    EXPECT_TRUE(writer.Close());

    ASSERT_TRUE(writer.Open(page, nullptr, true));
    // A null text marks the whole write as failed, and the valid text after it does not clear
    // that, so closing refuses and the earlier page stays.
    writer.WriteText("half").WriteText(static_cast<const char*>(nullptr)).WriteText("rest");
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(ReadFileBytes(page), "<p>line\n\ttab</p>");
}

TEST(FileWriterTest, ADestroyedWriterKeepsItsTextAndAppliesTheOptions)
{
    TempDir dir;
    const CZM_FilePath notes(dir / "notes.txt");
    {
        CZM_FileWriter writer;
        CZM_FileCreateOptions options = CZM_FileWriter::kTextFileOptions;
        options.lock = true;
        ASSERT_TRUE(writer.Open(notes, &options, false));
        // There is no explicit close: leaving the scope must write the text out.
        writer.WriteText("kept");
    }
    EXPECT_EQ(ReadFileBytes(notes), "kept");
    struct stat info { };
    ASSERT_EQ(stat(notes.GetCText(), &info), 0);
    // The mask 0222 covers the write bits of owner, group and others, and the lock option must
    // leave none of them set.
    EXPECT_EQ(info.st_mode & 0222, 0U);
}

TEST(FileWriterTest, CloseOnAFullDiskFailsAndKeepsTheOldFile)
{
    SmallDisk disk(64 * 1024);
    MARLO_REQUIRE_SMALL_DISK(disk);
    const CZM_FilePath page(disk / "index.html");
    ASSERT_TRUE(WriteFileBytes(page, "published"));
    CZM_FileWriter writer;
    ASSERT_TRUE(writer.Open(page, nullptr, true));
    // The disk holds 64 * 1024 = 65536 bytes, so 200000 characters cannot fit.
    writer.WriteText(std::string(200000, 'x'));
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(ReadFileBytes(page), "published");
}
