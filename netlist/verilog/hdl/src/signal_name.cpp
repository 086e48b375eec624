// Signal-name parsing, bit walks and the matcher over the pattern library.
#include "verinet/signal_name.h"

#include <patmatch/RegEx.h>

#include <cstdlib>
#include <limits>
#include <optional>

// ---------------------------------------------------------------------------
// CRegexMatcher

struct CRegexMatcher::Record {
  std::string pattern;
  std::unique_ptr<flow_utils::RegEx> compiled;
  std::int32_t options = -1;
  int compileCount = 0;
};

CRegexMatcher::CRegexMatcher(const std::string& pattern) : m_record(std::make_shared<Record>()) {
  m_record->pattern = pattern;
}

CRegexMatcher::GroupList CRegexMatcher::CreateGroupList() { return std::make_shared<std::vector<std::string>>(); }

std::string CRegexMatcher::GetGroup(const GroupList& groups, std::uint32_t i) { return groups->at(i); }

bool CRegexMatcher::SearchWithOptions(std::string_view text, const GroupList& groups, std::int32_t options) const {
  Record& record = *m_record;
  if (record.options != options || !record.compiled) {
    record.options = options;
    record.compiled = std::make_unique<flow_utils::RegEx>(record.pattern.c_str(), options);
    ++record.compileCount;
  }
  if (!record.compiled->Search(text)) return false;
  const int count = record.compiled->GroupCount();
  for (int i = 0; i < count; ++i) groups->push_back(record.compiled->Group(i));
  return true;
}

int CRegexMatcher::CompileCount() const { return m_record->compileCount; }

// ---------------------------------------------------------------------------
// SSignalName

SSignalName::SSignalName(std::string name, std::int32_t bit)
    : d_name(std::move(name)), d_first(bit), d_second(bit), d_width(1), d_kind(1) {}

namespace {

// |first - second| + 1, or nothing when it does not fit 32 bits.
std::optional<std::int32_t> RangeWidth(std::int64_t first, std::int64_t second) {
  const std::int64_t width = (first > second ? first - second : second - first) + 1;
  if (width > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(width);
}

// A run of decimal digits as an int, or nothing when it exceeds INT32_MAX.
std::optional<std::int32_t> ParseIndex(const std::string& digits) {
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Base name (letters, digits, _ / , .), then optionally an opening bracket,
// a number, optionally a run of . - : and a second number, a closing bracket
// and word characters. Compiled once for the process.
const CRegexMatcher& BusNamePattern() {
  static const CRegexMatcher matcher(
      "([\\w/,.]+)(([\\[\\(\\{\\<])(\\d+)([\\.\\-:]+(\\d+))?([\\]\\)\\}\\>])(\\w*)?)?");
  return matcher;
}

}  // namespace

SSignalName::SSignalName(std::string name, std::int32_t first, std::int32_t second)
    : d_descending(first > second ? 1 : 0),
      d_name(std::move(name)),
      d_first(first),
      d_second(second),
      d_width(RangeWidth(first, second).value_or(std::numeric_limits<std::int32_t>::max())),
      d_kind(1) {}

SSignalName::SSignalName(const std::string& text) : d_fullName(text) {
  auto plain = [&] {
    d_name = text;
    d_width = 1;
  };
  // Without an opening bracket the pattern can only match a plain name,
  // which parses as the whole text, like a text it does not match: most
  // pin and net names take this path, without the matcher.
  if (text.find_first_of("[({<") == std::string::npos) {
    plain();
    return;
  }
  const CRegexMatcher::GroupList groups = CRegexMatcher::CreateGroupList();
  if (!BusNamePattern().Search(text, groups)) {
    plain();
    return;
  }
  const auto group = [&](std::uint32_t i) -> const std::string& { return (*groups)[i]; };
  std::optional<std::int32_t> first = 0;
  std::optional<std::int32_t> second;
  if (!group(4).empty()) first = ParseIndex(group(4));
  if (!group(6).empty()) second = ParseIndex(group(6));
  const bool hasSecond = !group(6).empty();
  std::optional<std::int32_t> width;
  if (first && (!hasSecond || second)) width = RangeWidth(*first, hasSecond ? *second : *first);
  if (!width) {  // an index or width beyond 32 bits
    plain();
    return;
  }
  d_name = group(1);
  if (!group(3).empty()) {
    d_openBracket = group(3)[0];
    d_kind = 1;
  }
  d_first = *first;
  if (hasSecond) {
    d_second = *second;
    d_kind = 2;
  } else {
    d_second = d_first;
  }
  if (!group(7).empty()) d_closeBracket = group(7)[0];
  d_suffix = group(8);
  d_name += d_suffix;
  d_width = *width;
  if (group(3).empty() && group(4).empty() && group(6).empty() && group(7).empty()) d_name = text;
  d_descending = d_first > d_second ? 1 : 0;
  if (d_openBracket != 0 && RepeatsFirstOf(d_fullName, "[({<")) d_multiBracket = 1;
}

std::int32_t SSignalName::GetBitIndex(std::uint32_t i) const {
  // Wrapping arithmetic: the index is only asked for bits of the range.
  const auto first = static_cast<std::uint32_t>(d_first);
  return static_cast<std::int32_t>(d_descending == 0 ? first + i : first - i);
}

bool RepeatsFirstOf(std::string_view text, std::string_view set) {
  const std::size_t at = text.find_first_of(set);
  if (at == std::string_view::npos) return false;
  return text.find(text[at], at + 1) != std::string_view::npos;
}

// ---------------------------------------------------------------------------
// SBitIterator

// Steps wrap around (two's complement) instead of overflowing: the walk over
// a range that ends at INT32_MAX steps to INT32_MIN, which is its end.
SBitIterator::SBitIterator(std::int32_t first, std::int32_t second, std::int32_t width)
    : d_descending(second < first ? 1 : 0),
      d_current(first),
      d_end(static_cast<std::int32_t>(second < first ? static_cast<std::uint32_t>(first) - static_cast<std::uint32_t>(width)
                                                     : static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(width))) {}

void SBitIterator::Next() {
  const auto current = static_cast<std::uint32_t>(d_current);
  d_current = static_cast<std::int32_t>(d_descending ? current - 1u : current + 1u);
}
