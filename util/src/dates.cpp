/*
 * Measures the time between two moments and writes dates as local time for people to read.
 * FormatDate asks DaysBetween how far back a time lies and picks "Today", "Yesterday" or the full
 * date. The current time comes from port::Now.
 */
#include "cpp/dates.h"

#include "port/clock.h"

namespace cpp {

namespace {

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

// strftime of the local time; each formatted part is limited to 127 characters.
std::string FormatLocal(std::time_t time, const char* format) {
  const std::tm local = LocalTime(time);
  char buffer[128];
  const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, n);
}

}  // namespace

long long SecondsBetween(const std::time_t* start, const std::time_t* end) {
  if (start == nullptr || end == nullptr) return 0;
  return static_cast<long long>(*end) - static_cast<long long>(*start);
}

// Division truncates toward zero: 119 seconds are 1 minute and -119 seconds are -1.
long long MinutesBetween(const std::time_t* start, const std::time_t* end) { return SecondsBetween(start, end) / 60; }

// Counts whole days, plus one when the clock hours show that a further midnight was passed. From
// 22:00 to 08:00 is 600 minutes, 0 whole days, but 22 > 8 makes it 1; from 08:00 to 22:00 stays 0.
// A start later than the end gives -1, which FormatDate shows as a full date.
int DaysBetween(const std::time_t* start, const std::time_t* end) {
  if (start == nullptr || end == nullptr) return 0;
  if (*start > *end) return -1;
  const long long minutes = MinutesBetween(start, end);
  const long long days = minutes / 1440;
  const int startHour = LocalTime(*start).tm_hour;
  const int endHour = LocalTime(*end).tm_hour;
  long long result = days;
  if (startHour > endHour) {
    result = days + 1;
  } else if (startHour == endHour && (minutes + 60) / 1440 == days + 1) {
    result = days + 1;  // the part of a day left over is at least 23 hours
  }
  return result > 0x7fffffff ? 0x7fffffff : static_cast<int>(result);
}

std::string FormatDate(const std::time_t* time) {
  if (time == nullptr) return std::string();
  const std::time_t now = port::Now();
  const int days = DaysBetween(time, &now);
  if (days == 0) return "Today " + FormatLocal(*time, "%H:%M");
  if (days == 1) return "Yesterday " + FormatLocal(*time, "%H:%M");
  return FormatLocal(*time, "%Y-%m-%d %H:%M");
}

std::string FormatToday() { return FormatLocal(port::Now(), "%b %d %Y"); }

}  // namespace cpp
