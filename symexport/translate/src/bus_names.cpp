// Bus and indexed names: recognising the notations, splitting, expanding and
// rewriting brackets.
#include "translate/bus_names.h"

#include <boost/regex.hpp>
#include <charconv>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace {

using boost::regex;
// Keeps ^ and $ at the two ends of the text only, so a name with an embedded line break cannot
// match on one of its lines.
const auto kOneLine = boost::match_default | boost::match_single_line;

bool Match(const std::string& text, const regex& expression, boost::smatch& m) {
  return boost::regex_match(text, m, expression, kOneLine);
}

bool Search(const std::string& text, const regex& expression, boost::smatch& m) {
  return boost::regex_search(text, m, expression, kOneLine);
}

// The decimal number of the whole text (an optional '-' and digits); false
// when it does not fit an int.
bool ToNumber(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  // from_chars takes no blanks and no '+', and reports a number beyond int as an error; the ptr
  // test rejects text that is only partly a number. Empty text fails too.
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end;
}

// `whole` splits a name into base and index part, and `group` then finds one bracketed number in
// that index part. Both must use the bracket given in `open`.
struct BracketNotation {
  int code;
  char open;  // every index group starts with it
  regex whole;
  regex group;
};

// The order decides when several notations fit: "A<0>[1]" is taken by the square form, with base
// "A<0>" and index 1. The expressions are compiled on the first call and then shared.
const std::vector<BracketNotation>& BracketNotations() {
  static const std::vector<BracketNotation> notations = {
      {kSquare, '[', regex(R"(^([^\[]+)([0-9\[\]\-]+)$)"), regex(R"(\[([\-]?[0-9]+)\])")},
      {kRound, '(', regex(R"(^([^\(]+)([0-9\(\)\-]+)$)"), regex(R"(\(([\-]?[0-9]+)\))")},
      {kAngle, '<', regex(R"(^([^<]+)([0-9<>\-]+)$)"), regex(R"(<([\-]?[0-9]+)>)")},
      {kCurly, '{', regex(R"(^([^\{]+)(\{[0-9\{\}\-]+\})$)"), regex(R"(\{([\-]?[0-9]+)\})")},
  };
  return notations;
}

bool TryBrackets(const std::string& name, const BracketNotation& notation, std::string& base, std::vector<int>& indices) {
  // The index part must be used up by groups, each opened by the bracket: a
  // name without it cannot match (a plain name costs no regular expression).
  if (name.find(notation.open) == std::string::npos) return false;
  boost::smatch m;
  // The base needs at least one character and runs up to the first opening bracket, so "A12[3]"
  // keeps "A12". A range such as "[0:7]" fails here because of its colon; ParseBusName reads
  // those.
  if (!Match(name, notation.whole, m)) return false;
  base = m[1];
  const std::string rest = m[2];
  // The remaining index part is rest[from..]: each number found anywhere in it
  // drops as many characters as it has, and its two brackets, from its front.
  std::size_t from = 0;
  boost::smatch g;
  while (from < rest.size() && boost::regex_search(rest.cbegin() + from, rest.cend(), g, notation.group, kOneLine)) {
    const std::string number = g[1];
    int value = 0;
    if (!ToNumber(number, value)) return false;
    indices.push_back(value);
    from = std::min(rest.size(), from + number.size() + 2);
  }
  // For "A[3][12]" the position goes from 0 to 3 to 7, the full length, and the name matches.
  // "A[3]4" stops at 3 of 4 and is refused, though 3 is already in `indices`, so callers must
  // discard the outputs of a failed try.
  return from == rest.size();
}

bool TryUnderscore(const std::string& name, std::string& base, std::vector<int>& indices) {
  static const regex expression(R"(^(.+)_([0-9]+)$)");
  std::string rest = name;
  std::vector<int> reversed;
  boost::smatch m;
  // Indices are peeled off from the right: "A_1_2" gives 2, then 1, and leaves "A". After ten of
  // them, whatever remains stays in the base.
  for (int taken = 0; taken < 10 && Match(rest, expression, m); ++taken) {
    int value = 0;
    if (!ToNumber(m[2], value)) return false;
    reversed.push_back(value);
    rest = m[1];
  }
  if (reversed.empty()) return false;
  base = rest;
  // Collected last to first, the indices are turned back into reading order.
  indices.assign(reversed.rbegin(), reversed.rend());
  return true;
}

bool TryTrailingDigits(const std::string& name, std::string& base, std::vector<int>& indices) {
  // The base must end in a non-digit, so the whole run of digits becomes the index: "D12" gives
  // "D" and 12. A name of digits alone does not match.
  static const regex expression(R"(^(.*[^0-9])([0-9]+)$)");
  boost::smatch m;
  int value = 0;
  if (!Match(name, expression, m) || !ToNumber(m[2], value)) return false;
  base = m[1];
  indices.push_back(value);
  return true;
}

}  // namespace

std::string GetBusBaseName(const std::string& name) {
  // Without a bracket find_first_of gives npos, and the minimum then keeps the whole name.
  return name.substr(0, std::min(name.size(), name.find_first_of("<({[")));
}

// Works on local results, so the caller's base, indices and notation change only when the name is
// recognised. -1 stands for no match, which requires every notation code to be non-negative.
bool ClassifyIndexedName(const std::string& name, std::string& base, std::vector<int>& indices, int& notation,
                         bool allowPlain) {
  std::string foundBase;
  std::vector<int> found;
  int code = -1;
  for (const BracketNotation& bracket : BracketNotations()) {
    // A failed try may have left some indices behind.
    found.clear();
    if (TryBrackets(name, bracket, foundBase, found)) {
      code = bracket.code;
      break;
    }
  }
  if (code < 0 && allowPlain) {
    found.clear();
    // Must come before the trailing digits, which would also accept "A_3" but with the base "A_".
    if (TryUnderscore(name, foundBase, found)) {
      code = kUnderscore;
    } else {
      found.clear();
      if (TryTrailingDigits(name, foundBase, found)) code = kTrailingDigits;
    }
  }
  if (code < 0) return false;
  base = std::move(foundBase);
  indices = std::move(found);
  notation = code;
  return true;
}

bool SplitIndexedName(const std::string& name, std::string& base, std::vector<int>& indices, bool allowPlain) {
  int notation = 0;
  return ClassifyIndexedName(name, base, indices, notation, allowPlain);
}

// Rewrites a name piece by piece from the left. The first character of `pattern` is skipped and
// the rest is written once per index: "A<3>" with the pattern "x[0]" becomes "A[3]".
std::string FormatIndexedName(const std::string& name, const std::string& pattern, bool allowPlain) {
  static const std::vector<regex> pieces = {
      regex(R"(^([^\[]+)(\[[0-9\[\]\-]+\]))"), regex(R"(^([^\(]+)(\([0-9\(\)\-]+\)))"),
      regex(R"(^([^<]+)(<[0-9<>\-]+>))"),      regex(R"(^([^\{]+)([0-9\{\}\-]+))"),
      regex(R"(^(.+)_([0-9]+))"),              regex(R"(^(.*[^0-9])([0-9]+))"),
  };
  std::string result;
  std::string rest = name;
  for (;;) {
    boost::smatch m;
    bool found = false;
    for (const regex& expression : pieces)
      if (Search(rest, expression, m)) {
        found = true;
        break;
      }
    if (!found) break;
    const std::string piece = std::string(m[1]) + std::string(m[2]);
    rest.erase(0, piece.size());

    std::string base;
    std::vector<int> indices;
    int notation = 0;
    // The test for an empty pattern also protects substr(1) below, which would throw on an empty
    // string.
    if (!pattern.empty() && ClassifyIndexedName(piece, base, indices, notation, allowPlain)) {
      result += base;
      const std::string tail = pattern.substr(1);
      for (int index : indices) {
        std::string part = tail;
        // Only the first '0' is replaced by the index; a tail without one is repeated unchanged.
        if (auto zero = part.find('0'); zero != std::string::npos) part.replace(zero, 1, std::to_string(index));
        result += part;
      }
    } else {
      result += piece;
    }
  }
  return result + rest;
}

// Appends to `ranges` rather than replacing them, and leaves both outputs alone when it returns
// false. "A[0:7][3:0]" gives "A" with (0,7) and (3,0), each range keeping its written direction.
bool ParseBusName(const std::string& name, std::string& base, std::vector<BusRange>& ranges) {
  // Every notation opens its range with one of these: a name without them needs no pattern match.
  if (name.find_first_of("[(<") == std::string::npos) return false;
  struct BusNotation {
    regex name;
    regex range;
  };
  static const std::vector<BusNotation> notations = {
      {regex(R"(^([^\[^\]]+)(\[.+)$)"), regex(R"(^[\[](\d+):(\d+)[\]](.*)$)")},
      {regex(R"(^([^\(^\)]+)(\(.+)$)"), regex(R"(^[\(](\d+):(\d+)[\)](.*)$)")},
      {regex(R"(^([^<^>]+)(<.+)$)"), regex(R"(^<(\d+):(\d+)>(.*)$)")},
      {regex(R"(^([^\[^\]]+)(\[.+)$)"), regex(R"(^[\[](\d+)\.\.(\d+)[\]](.*)$)")},
  };
  for (const BusNotation& notation : notations) {
    boost::smatch m;
    if (!Match(name, notation.name, m)) continue;
    // The range groups are read from the rest of the name in place: a long
    // name costs no copy per group.
    std::string::const_iterator rest = m[2].first;
    const std::string::const_iterator end = name.cend();
    std::vector<BusRange> found;
    bool fits = true;
    boost::smatch r;
    // Each match hands its remaining text to the next round, until that text no longer starts with
    // a range. Text left over does not undo the ranges already found.
    while (boost::regex_match(rest, end, r, notation.range, kOneLine)) {
      int first = 0;
      int second = 0;
      if (!ToNumber(r[1], first) || !ToNumber(r[2], second)) {
        fits = false;  // a number beyond the int range: the notation does not match
        break;
      }
      found.emplace_back(first, second);
      rest = r[3].first;
    }
    // Going on to the next notation is what lets "A[0..7]" reach the last entry after the colon
    // form with the same bracket found no range.
    if (!fits || found.empty()) continue;
    base = m[1];
    ranges.insert(ranges.end(), found.begin(), found.end());
    return true;
  }
  return false;
}

bool IsBusName(const std::string& name) {
  std::string base;
  std::vector<BusRange> ranges;
  return ParseBusName(name, base, ranges);
}

namespace {

// Limits expansion, which builds a string per member; GetBusWidth only counts and does not use it.
constexpr long long kMaxBusMembers = 1048576;

// The number of members of the ranges, computed in 64 bits and stopped as
// soon as it passes `limit`.
long long CountMembers(const std::vector<BusRange>& ranges, long long limit) {
  long long width = 1;
  for (const BusRange& range : ranges) {
    // Widening before the subtraction avoids int overflow. The product stays within 64 bits
    // because the width so far is at most `limit`, which callers keep within int. <0:7><3:0> gives
    // 8 * 4 = 32.
    width *= std::llabs(static_cast<long long>(range.second) - range.first) + 1;
    if (width > limit) return width;
  }
  return width;
}

}  // namespace

int GetBusWidth(const std::string& name) {
  std::string base;
  std::vector<BusRange> ranges;
  if (!ParseBusName(name, base, ranges)) return 1;
  // A width beyond int is reported as INT_MAX, not as an error.
  return static_cast<int>(std::min<long long>(CountMembers(ranges, INT_MAX), INT_MAX));
}

namespace {

long long CheckedMembers(const std::string& name, const std::vector<BusRange>& ranges) {
  const long long count = CountMembers(ranges, kMaxBusMembers);
  if (count > kMaxBusMembers)
    throw std::length_error("bus name " + name + " has more than " + std::to_string(kMaxBusMembers) + " members");
  return count;
}

}  // namespace

// Throws std::length_error for a bus that ExpandBusName would refuse; a name that is no bus
// passes.
void CheckBusWidth(const std::string& name) {
  std::string base;
  std::vector<BusRange> ranges;
  if (ParseBusName(name, base, ranges)) CheckedMembers(name, ranges);
}

void ExpandBusName(const std::string& name, std::vector<std::string>& members) {
  std::string base;
  std::vector<BusRange> ranges;
  if (!ParseBusName(name, base, ranges)) return;
  // Checked before the reserve, so an oversized bus throws with `members` untouched.
  const long long count = CheckedMembers(name, ranges);
  members.reserve(members.size() + static_cast<std::size_t>(count));
  // An odometer over the ranges, the last range turning fastest.
  std::vector<long long> current(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) current[i] = ranges[i].first;
  // "A[0:1][3:2]" gives A<0><3>, A<0><2>, A<1><3>, A<1><2>: angle brackets whatever the notation
  // read. The loop relies on ParseBusName having found at least one range, since its only exit is
  // the first range wrapping round.
  for (;;) {
    std::string member = base;
    for (long long index : current) member += "<" + std::to_string(index) + ">";
    members.push_back(std::move(member));
    std::size_t digit = ranges.size();
    while (digit > 0) {
      --digit;
      const long long first = ranges[digit].first, last = ranges[digit].second;
      if (current[digit] != last) {
        current[digit] += first < last ? 1 : -1;
        break;
      }
      // This range is used up: it restarts and the carry moves to the range on its left.
      current[digit] = first;
      if (digit == 0) return;
    }
  }
}

std::string ConvertBusBrackets(const std::string& name, const std::string& brackets) {
  // Most names hold no bracket at all; they need no pattern match.
  if (name.find_first_of("({<[") == std::string::npos) return name;
  static const regex expression(R"(([^(^)^>^<^{^}^\[^\]]*)[({<\[]([^(^)^>^<^{^}^\[^\]]+)[)}>\]](.*))");
  std::string rest = name;
  std::string converted;
  boost::smatch m;
  // One bracketed group is converted per round: "A(0)(1)" with "<>" gives "A<0>", then "<1>".
  // After 100 groups the rest is appended as it stands.
  for (int count = 0; count < 100 && !rest.empty() && Match(rest, expression, m); ++count) {
    converted += m[1];
    // An empty `brackets` drops the brackets and keeps their content.
    if (!brackets.empty()) converted += brackets[0];
    converted += m[2];
    if (brackets.size() > 1) converted += brackets[1];
    // The match points into `rest`, so the tail is copied out before `rest` is overwritten.
    std::string tail = m[3];
    rest = std::move(tail);
  }
  // A converted group always has content, so an empty result means that nothing matched, as with
  // "A()".
  return converted.empty() ? name : converted + rest;
}
