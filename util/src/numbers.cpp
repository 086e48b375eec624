/*
 * Turns text into numbers and numbers into text. Reading comes in a lenient form, which takes a
 * leading number and gives 0 when there is none, and a strict one through lexical_cast, whose
 * exception TryParseInt turns into a bool. FormatFixed and FormatGroupedFixed share
 * AbsoluteFixedDigits for the magnitude and add the sign themselves, so they turn away NaN and
 * infinity before calling it. The rounding helpers differ in where they send halves.
 */
#include "cpp/numbers.h"

#include <boost/lexical_cast.hpp>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

#include "cpp/strings.h"

namespace cpp {

namespace {

// Blanks and one sign may come before the digits; text without digits gives 0, and anything after
// them is ignored.
template <typename Int>
Int ReadLeadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate toward the sign so that the smallest value fits, and clamp.
  Int value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    if (negative) {
      // For int and value -214748364, a next digit 8 gives the limit -214748364 and passes, making
      // the exact minimum; a 9 gives -214748363 and clamps.
      if (value < (std::numeric_limits<Int>::min() + digit) / 10) return std::numeric_limits<Int>::min();
      value = value * 10 - digit;
    } else {
      if (value > (std::numeric_limits<Int>::max() - digit) / 10) return std::numeric_limits<Int>::max();
      value = value * 10 + digit;
    }
  }
  return value;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The decimal digits of |value| at `precision` fractional digits (correctly rounded).
std::string FixedDigits(double value, int precision) {
  // The largest double has 309 digits before the point, so 330 leaves room for them and the point
  // at every precision.
  std::string buffer(330 + precision, '\0');
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                    std::chars_format::fixed, precision);
  buffer.resize(result.ptr - buffer.data());
  return buffer;
}

// |value| rounded half away from zero to `decimals` places, judged on its exact
// decimal expansion; value must be finite.
std::string AbsoluteFixedDigits(double value, int decimals) {
  constexpr int kExact = 1100;  // beyond every fractional digit a double has
  decimals = std::clamp(decimals, 0, kExact - 1);
  // A few guard digits decide the rounding, unless they read exactly "5000...":
  // then the value may lie just below or on the half, and the exact expansion
  // (at most 1074 fractional digits) decides.
  std::string buffer = FixedDigits(value, decimals + 20);
  std::size_t point = buffer.find('.');
  // 0.125 at 2 decimals reads 5000... here and is expanded exactly, giving 0.13; 1.005 is stored
  // slightly low, shows a 4 and gives 1.00.
  if (buffer[point + 1 + decimals] == '5' &&
      buffer.find_first_not_of('0', point + 2 + decimals) == std::string::npos) {
    buffer = FixedDigits(value, kExact);
    point = buffer.find('.');
  }
  std::string all = buffer.substr(0, point) + buffer.substr(point + 1, decimals);
  if (buffer[point + 1 + decimals] >= '5') {
    // 9.99 at 1 decimal carries through 99 to 00 and gains a leading 1; counting the integer
    // digits afterwards puts the point right, at 10.0.
    std::size_t k = all.size();
    while (k > 0 && all[k - 1] == '9') all[--k] = '0';
    if (k == 0)
      all.insert(all.begin(), '1');
    else
      ++all[k - 1];
  }
  const std::size_t integerDigits = all.size() - decimals;
  return all.substr(0, integerDigits) + '.' + all.substr(integerDigits);
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

std::string GroupDigits(const std::string& digits) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever a multiple of three digits remains: 1234567 becomes 1 234 567.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

int ToInt(const std::string& text) { return ReadLeadingInteger<int>(text); }
long ToLong(const std::string& text) { return ReadLeadingInteger<long>(text); }

double ToDouble(const std::string& text) { return strtod_l(text.c_str(), nullptr, CLocale()); }

double ParseDouble(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  return value;
}

// The whole text must be the number: a stray blank or an overflow throws bad_lexical_cast.
int ParseInt(const std::string& text) { return boost::lexical_cast<int>(text); }
int ParseInt(const std::wstring& text) { return boost::lexical_cast<int>(text); }

bool TryParseInt(const std::string& text, int& value) {
  try {
    // The throw comes before the assignment, so value keeps its old content on failure.
    value = ParseInt(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string ToString(int value) { return std::to_string(value); }
std::string ToString(long value) { return std::to_string(value); }
std::string ToString(long long value) { return std::to_string(value); }
std::string ToString(unsigned int value) { return std::to_string(value); }
std::string ToString(unsigned long value) { return std::to_string(value); }
std::string ToString(unsigned long long value) { return std::to_string(value); }
std::string ToString(bool value) { return value ? "true" : "false"; }

std::string ToString(double value) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

std::wstring ToWString(int value) { return std::to_wstring(value); }

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return (value < 0 ? "-" : "") + AbsoluteFixedDigits(value, decimals);
}

std::string FormatDouble(double value) {
  std::string text = FormatFixed(value, 10);
  if (text.find('.') == std::string::npos) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string FormatGrouped(int value) {
  // Widened first, because the negated INT_MIN does not fit an int.
  const long long wide = value;
  return (wide < 0 ? "-" : "") + GroupDigits(std::to_string(wide < 0 ? -wide : wide));
}

std::string FormatGroupedFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  const std::string digits = AbsoluteFixedDigits(value, decimals);
  const std::size_t point = digits.find('.');
  return (value < 0 ? "-" : "") + GroupDigits(digits.substr(0, point)) + digits.substr(point);
}

// 1536 bytes give 1.50 KB; megabytes are taken from whole kilobytes, so the odd bytes are dropped.
std::string FormatSize(int bytes) {
  const int kb = bytes / 1024;
  const int mb = kb / 1024;
  if (mb < 1 && kb < 1) return FormatGrouped(bytes) + " bytes";
  if (mb < 1) return FormatGroupedFixed(bytes / 1024.0, 2) + " KB";
  return FormatGroupedFixed(kb / 1024.0, 2) + " MB";
}

int Round(double value) {
  // The small bias sends halves and values barely above them down: 2.5 gives 2, where RoundToWhole
  // gives 3.
  const double rounded = std::floor(value + 0.5 - 1e-6);
  if (std::isnan(rounded)) return 0;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

double RoundToWhole(double value) { return std::floor(value + 0.5); }
double IntToDouble(int value) { return static_cast<double>(value); }
int Abs(int value) { return value == INT_MIN ? INT_MAX : (value < 0 ? -value : value); }

}  // namespace cpp
