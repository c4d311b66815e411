/*
 * Splits a system clock moment into local calendar fields through localtime_r, or takes the fields
 * as given, without checking their ranges.
 */
#include "foundation/system/date_time.h"

#include <ctime>

CZM_DateTime::CZM_DateTime()
{
    SetNow();
}

void CZM_DateTime::SetNow()
{
    SetFromUTCDateTime(std::chrono::system_clock::now());
}

void CZM_DateTime::SetFromUTCDateTime(std::chrono::system_clock::time_point moment)
{
    // floor rounds down even before 1970, where half a second before the epoch becomes -1, not 0.
    const std::time_t seconds
        = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(moment));
    std::tm local {};
    if (localtime_r(&seconds, &local) == nullptr) {
        // A failed conversion keeps the earlier fields.
        return;
    }
    year_ = local.tm_year + 1900;
    month_ = local.tm_mon + 1;
    day_ = local.tm_mday;
    hour_ = local.tm_hour;
    minute_ = local.tm_min;
    second_ = local.tm_sec;
}

void CZM_DateTime::SetDate(int month, int day, int year)
{
    month_ = month;
    day_ = day;
    year_ = year;
}

void CZM_DateTime::SetTime(int hour, int minute, int second)
{
    hour_ = hour;
    minute_ = minute;
    second_ = second;
}
