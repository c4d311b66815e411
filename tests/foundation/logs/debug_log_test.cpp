#include "foundation/logs/debug_log.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        files.push_back(item.path());
    }
    return files;
}

TEST(DebugLogTest, WritesOnlyWhileItsFileExists)
{
    TempDir temp;
    CZM_DebugLog log;
    ASSERT_TRUE(log.Open(temp / "cut.txt", false));
    log.Queue("queued %d", 1);
    log.Log("not written");
    EXPECT_FALSE(std::filesystem::exists(temp / "cut.txt"));

    ASSERT_TRUE(WriteFileBytes(temp / "cut.txt", "old\n"));  // the user switches the log on
    log.Queue("queued %d", 2);
    log.Log("line %s", "one");
    log.Log("line two");
    EXPECT_EQ(ReadFileBytes(temp / "cut.txt"), "old\nqueued 1\nqueued 2\nline one\nline two\n");

    std::filesystem::remove(temp / "cut.txt");  // and off again
    log.Log("after");
    EXPECT_FALSE(std::filesystem::exists(temp / "cut.txt"));
}

TEST(DebugLogTest, CreatingLogsStartAfresh)
{
    TempDir temp;
    ASSERT_TRUE(WriteFileBytes(temp / "a.txt", "stale\n"));
    ASSERT_TRUE(WriteFileBytes(temp / "b.txt", "stale\n"));

    CZM_DebugLog opened;
    ASSERT_TRUE(opened.Open(temp / "a.txt", true));
    EXPECT_EQ(ReadFileBytes(temp / "a.txt"), "");
    EXPECT_FALSE(opened.Open(temp / "missing" / "a.txt", true));

    CZM_DebugLog bound;
    bound.SetFile(temp / "b.txt");
    EXPECT_EQ(ReadFileBytes(temp / "b.txt"), "stale\n");  // nothing happens before the first line
    bound.Log("first");
    bound.Log("second");
    EXPECT_EQ(ReadFileBytes(temp / "b.txt"), "first\nsecond\n");

    const std::string longLine(20000, 'x');
    bound.Log("%s", longLine.c_str());
    EXPECT_EQ(ReadFileBytes(temp / "b.txt"), "first\nsecond\n" + longLine + "\n");
}

TEST(DebugLogTest, RotationMovesTheFileOnceToADatedName)
{
    TempDir temp;
    ASSERT_TRUE(WriteFileBytes(temp / "TALLY.txt", "old\n"));
    CZM_DebugLog log;
    ASSERT_TRUE(log.Open(temp / "TALLY.txt", false));
    log.RequestRotation();
    log.Log("new");

    const auto files = FilesIn(temp.path());
    ASSERT_EQ(files.size(), 1U);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(TALLY_\d{4}(-\d{1,2}){5}\.txt)"))) << name;
    EXPECT_EQ(ReadFileBytes(files[0]), "old\nnew\n");
    EXPECT_EQ(log.GetPath(), files[0]);

    log.RequestRotation();  // once only
    log.Log("more");
    EXPECT_EQ(FilesIn(temp.path()), files);
    EXPECT_EQ(ReadFileBytes(files[0]), "old\nnew\nmore\n");
}

TEST(DebugLogTest, ElapsedTimeIsAFixedPointLineAndABlankOne)
{
    TempDir temp;
    CZM_DebugLog log;
    log.SetFile(temp / "timing.txt");
    log.StartTimer();
    log.LogElapsed(true);
    EXPECT_TRUE(std::regex_match(ReadFileBytes(temp / "timing.txt"), std::regex(R"(0\.\d{6} sec\n\n)")))
        << ReadFileBytes(temp / "timing.txt");
}

}  // namespace
