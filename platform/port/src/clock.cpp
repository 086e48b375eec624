/*
 * Gives the current time, or the fixed one that SOURCE_DATE_EPOCH holds, so that a time written
 * into output can be repeated. The variable is read again at each call, and a usable value also
 * switches the broken-down time from the local zone to UTC.
 */
#include "port/clock.h"

#include <cerrno>
#include <cstdlib>

namespace port {
namespace {

bool EpochFromEnvironment(std::time_t& out) {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 0) return false;
  out = static_cast<std::time_t>(value);
  return true;
}

}  // namespace

std::time_t Now() {
  std::time_t t;
  if (EpochFromEnvironment(t)) return t;
  return std::time(nullptr);
}

std::tm NowTm() { return ClockTm(Now()); }

std::tm ClockTm(std::time_t time) {
  std::time_t ignored;
  std::tm out{};
  if (EpochFromEnvironment(ignored))
    gmtime_r(&time, &out);
  else
    localtime_r(&time, &out);
  return out;
}

std::string FormatNow(const char* strftimeFormat) {
  std::tm tm = NowTm();
  char buffer[256];
  std::size_t n = std::strftime(buffer, sizeof buffer, strftimeFormat, &tm);
  // strftime returns 0 when the text does not fit the buffer, which gives an empty string.
  return std::string(buffer, n);
}

}  // namespace port
