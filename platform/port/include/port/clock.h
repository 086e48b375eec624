#pragma once
// The one clock of the suite. Every time stamp that a program writes into an
// output comes from here, so that SOURCE_DATE_EPOCH makes outputs reproducible.
#include <ctime>
#include <string>

namespace port {

// Seconds since the epoch: SOURCE_DATE_EPOCH when it is set to a number,
// else the system clock.
std::time_t Now();

// Broken-down time of Now(): UTC when SOURCE_DATE_EPOCH is set, local time otherwise.
std::tm NowTm();

// Broken-down form of a time of Now(), in the same zone as NowTm: for a
// caller that needs the seconds and the broken-down time of one reading.
std::tm ClockTm(std::time_t time);

// Now() formatted with strftime.
std::string FormatNow(const char* strftimeFormat);

}  // namespace port
