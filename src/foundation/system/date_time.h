// CZM_DateTime: a calendar moment in the system's time zone, split into its date and time fields.
// Rotated log names and the support report are stamped with it.
#pragma once

#include <chrono>
#include <cstdint>

class CZM_DateTime {
public:
    /// The current moment.
    CZM_DateTime();

    void SetNow();
    /// The moment, shown in the system time zone.
    void SetFromUTCDateTime(std::chrono::system_clock::time_point moment);
    /// Set these fields alone; the others keep their values.
    void SetDate(int month, int day, int year);
    void SetTime(int hour, int minute, int second);

    int GetYear() const { return year_; }
    int GetMonth() const { return month_; }  // 1 to 12
    int GetDay() const { return day_; }  // 1 to 31
    int GetHour() const { return hour_; }  // 0 to 23
    int GetMinute() const { return minute_; }
    int GetSecond() const { return second_; }  // whole seconds, the fraction cut off

private:
    int year_ = 0;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};
