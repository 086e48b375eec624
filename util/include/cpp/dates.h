#pragma once
// Short date texts of the symbol editor ("Today 10:30", "Yesterday 23:59",
// "2012-02-01 10:30"). "Now" is port::Now(), so SOURCE_DATE_EPOCH fixes it;
// times are shown in local time (localtime_r).
#include <ctime>
#include <string>

namespace cpp {

// end - start in seconds (0 when either is null).
long long SecondsBetween(const std::time_t* start, const std::time_t* end);
// The seconds divided by 60, truncated toward zero.
long long MinutesBetween(const std::time_t* start, const std::time_t* end);
// The number of local midnights between the two times; -1 when start lies after end.
int DaysBetween(const std::time_t* start, const std::time_t* end);
// "Today " or "Yesterday " and "%H:%M", else "%Y-%m-%d %H:%M" (also for a future time).
std::string FormatDate(const std::time_t* time);
// The current local date as "%b %d %Y" (Feb 01 2012).
std::string FormatToday();

}  // namespace cpp
