/*
 * Checks that a file URL reports its file's modification time as local calendar fields. The test
 * stamps a temporary file with a fixed UTC moment, lets the C library convert the same moment to
 * local time, and compares the two field by field. It then asks again for paths that have no file
 * and expects a refusal that leaves the date alone.
 */
#include "foundation/files/file_url.h"
#include "foundation/system/date_time.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

TEST(FileURL, GivesTheContentsModificationDateInTheLocalZone)
{
    marlo::test::TempDir folder;
    const std::filesystem::path file = folder / "heart.svg";
    ASSERT_TRUE(marlo::test::WriteFileBytes(file, "<svg/>"));
    // 2024-02-29 12:34:56 UTC, a moment whose local date every zone can tell.
    const auto moment = std::chrono::sys_days {std::chrono::year {2024} / 2 / 29} + std::chrono::hours {12}
        + std::chrono::minutes {34} + std::chrono::seconds {56};
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(moment));
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local {};
    ASSERT_NE(localtime_r(&seconds, &local), nullptr);

    CZM_FileURL url;
    url.SetPath(CZM_FilePath(file));
    CZM_DateTime date;
    ASSERT_TRUE(url.GetModificationDate(date));
    // The C library counts years from 1900 and months from 0, so 2024 arrives as 124 and February
    // as 1.
    EXPECT_EQ(date.GetYear(), local.tm_year + 1900);
    EXPECT_EQ(date.GetMonth(), local.tm_mon + 1);
    EXPECT_EQ(date.GetDay(), local.tm_mday);
    EXPECT_EQ(date.GetHour(), local.tm_hour);
    EXPECT_EQ(date.GetMinute(), local.tm_min);
    // The seconds can be a literal because zone offsets in 2024 are whole minutes.
    EXPECT_EQ(date.GetSecond(), 56);

    // Neither a missing file nor no file at all changes the date.
    date.SetDate(1, 2, 2001);
    url.SetPath(CZM_FilePath(folder / "gone.svg"));
    EXPECT_FALSE(url.GetModificationDate(date));
    url.SetPath(CZM_FilePath());
    EXPECT_FALSE(url.GetModificationDate(date));
    EXPECT_EQ(date.GetYear(), 2001);
}
