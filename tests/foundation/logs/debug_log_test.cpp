/*
 * Checks a log whose file is also its switch: lines go out only while the file exists, unless the
 * log was told to create it. Each test points a log at a file in its own temporary folder, writes
 * lines and reads the file back whole, so order, line ends and leftovers of older content are all
 * compared. Two small parsers check the parts that depend on the clock, the dated file name and
 * the elapsed time, by their form instead of their value.
 */
#include "foundation/logs/debug_log.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

/// True for "d.dddddd" with any number of digits before the point and six after it.
bool IsSixDecimals(std::string_view number)
{
    // For "0.000123" the point is at 1 and 8 - 1 - 1 = 6 digits follow. ".123456" fails for having
    // nothing before the point. The test for npos has to come first, as the iterators below are
    // worked out from `point`.
    const auto point = number.find('.');
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return point != std::string_view::npos && point > 0 && number.size() - point - 1 == 6
        && std::all_of(number.begin(), number.begin() + point, digit)
        && std::all_of(number.begin() + point + 1, number.end(), digit);
}

/// True for "TALLY_" + year, month, day, hour, minute and second parted by hyphens + ".txt".
bool IsDatedName(const std::string& name)
{
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    char rest[8] = {};
    // All seven fields must be read, so the numbers are looked at only once they have been set.
    // %7s leaves room for the closing zero in `rest`, and anything between the seconds and ".txt"
    // lands there and fails the comparison. A second of 60 is let through, as a leap second has
    // it.
    return std::sscanf(name.c_str(), "TALLY_%d-%d-%d-%d-%d-%d%7s", &year, &month, &day, &hour, &minute,
                       &second, rest)
        == 7
        && std::string(rest) == ".txt" && year >= 2024 && month >= 1 && month <= 12 && day >= 1 && day <= 31
        && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 61;
}

// The order is whatever the directory iterator gives, so comparing two of these lists is
// meaningful only for a folder with a single entry, as in the rotation test.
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
    // Opening without creating succeeds though the file is missing, and leaves it missing.
    ASSERT_TRUE(log.Open(temp / "cut.txt", false));
    log.Queue("queued %d", 1);
    log.Log("not written");
    EXPECT_FALSE(std::filesystem::exists(temp / "cut.txt"));

    ASSERT_TRUE(WriteFileBytes(temp / "cut.txt", "old\n"));  // the user switches the log on
    // Queued lines outlast the time the log is off, while lines given to Log() in that time are
    // dropped. The next Log() that finds the file writes the queue first, in order, and then its
    // own line.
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
    // Creating a log does not create its folder, so a missing one makes Open() fail.
    EXPECT_FALSE(opened.Open(temp / "missing" / "a.txt", true));

    CZM_DebugLog bound;
    bound.SetFile(temp / "b.txt");
    EXPECT_EQ(ReadFileBytes(temp / "b.txt"), "stale\n");  // nothing happens before the first line
    // The first line replaces the stale content and later ones are appended; emptying the file at
    // each line would lose "first".
    bound.Log("first");
    bound.Log("second");
    EXPECT_EQ(ReadFileBytes(temp / "b.txt"), "first\nsecond\n");

    // Long enough to show that a formatted line is not cut to a small fixed size.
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
    // The line after the request lands in the renamed file behind the old content, and no file is
    // left under the old name.
    log.Log("new");

    const auto files = FilesIn(temp.path());
    ASSERT_EQ(files.size(), 1U);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(IsDatedName(name)) << name;
    EXPECT_EQ(ReadFileBytes(files[0]), "old\nnew\n");
    // The log has to follow its file to the new name, or the next line would look for the old one.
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
    const std::string written = ReadFileBytes(temp / "timing.txt");
    ASSERT_TRUE(written.ends_with(" sec\n\n")) << written;
    // " sec\n\n" is six characters, so "0.000012 sec\n\n" is cut to "0.000012". The assertion
    // before it guarantees that the text is at least that long; otherwise the subtraction would
    // wrap around.
    EXPECT_TRUE(IsSixDecimals(std::string_view(written).substr(0, written.size() - 6))) << written;
}

}  // namespace
