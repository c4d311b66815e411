/*
 * Checks how a UTC moment is split into local calendar fields and how the setters change them.
 * Local time depends on the process-wide TZ variable, so each test holds a guard that sets it and
 * puts the former value back on leaving the scope.
 */
#include "foundation/system/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

/// Sets the process time zone for one test. POSIX zone rules need no time-zone database.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The text is copied because getenv's pointer may not survive the setenv below.
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; changing the variable alone may leave the former
        // rules in use.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from being set to an empty text: the
    // destructor then removes the variable.
    std::optional<std::string> old_;
};

TEST(DateTimeTest, ShowsAMomentInTheSystemTimeZone)
{
    // 2015-06-30 23:59:59.750 UTC
    const auto moment = std::chrono::sys_days {std::chrono::year {2015} / 6 / 30} + std::chrono::hours {23}
        + std::chrono::minutes {59} + std::chrono::milliseconds {59'750};
    struct Case {
        const char* zone;
        int year, month, day, hour;
    };
    // POSIX offsets count westward, so CET-1 is one hour ahead of UTC. With summer time, 23:59
    // plus 2 hours is 01:59 on the next day, in July; New York's 23 - 4 gives 19.
    for (const Case& c : {Case {"UTC", 2015, 6, 30, 23}, Case {"CET-1CEST,M3.5.0,M10.5.0/3", 2015, 7, 1, 1},
                          Case {"EST5EDT,M3.2.0,M11.1.0", 2015, 6, 30, 19}}) {
        // Must precede the conversion, and ends with each pass so the next zone starts from the
        // original setting.
        ScopedTimeZone zone(c.zone);
        CZM_DateTime date;
        date.SetFromUTCDateTime(moment);
        EXPECT_EQ(date.GetYear(), c.year) << c.zone;
        EXPECT_EQ(date.GetMonth(), c.month) << c.zone;
        EXPECT_EQ(date.GetDay(), c.day) << c.zone;
        EXPECT_EQ(date.GetHour(), c.hour) << c.zone;
        EXPECT_EQ(date.GetMinute(), 59) << c.zone;
        EXPECT_EQ(date.GetSecond(), 59) << c.zone;  // the fraction is cut off
    }
}

TEST(DateTimeTest, SettersChangeOnlyTheirFields)
{
    ScopedTimeZone zone("UTC");
    CZM_DateTime date;
    date.SetFromUTCDateTime(std::chrono::sys_days {std::chrono::year {2020} / 2 / 29}
                            + std::chrono::hours {8});
    date.SetTime(13, 14, 15);
    EXPECT_EQ(date.GetDay(), 29);
    EXPECT_EQ(date.GetHour(), 13);
    // The order is month, day, year.
    date.SetDate(12, 24, 2026);
    EXPECT_EQ(date.GetYear(), 2026);
    EXPECT_EQ(date.GetSecond(), 15);
}

}  // namespace
