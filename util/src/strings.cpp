/*
 * Holds the text helpers for trimming, splitting, joining, replacing, comparing and matching. Text
 * comparisons without case end in CompareFolded and searches without case in FindFolded, after
 * View has turned null pointers into empty text. Two further orders serve names with numbers:
 * NaturalCompare weighs digit runs throughout the text, CompareNumbered the trailing one.
 * WildcardMatch fills a table from the end of the pattern and handles alternatives separated by
 * commas. Split, SplitAny and SplitToSet add to the caller's container and return its whole size,
 * earlier content included.
 */
#include "cpp/strings.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "cpp/numbers.h"
#include "port/text.h"

namespace cpp {

namespace {

std::string_view TrimLeftView(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsSpace(text[b])) ++b;
  return text.substr(b);
}

std::string_view TrimRightView(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsSpace(text[e - 1])) --e;
  return text.substr(0, e);
}

// A null pointer counts as empty text, in the narrow and wide forms alike.
std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }
std::wstring_view View(const wchar_t* text) { return text ? std::wstring_view(text) : std::wstring_view(); }

// Folds A to Z alone and works on unsigned values, so a byte above 127 stays as it is and sorts
// after the ASCII characters.
template <typename Char>
unsigned long FoldLower(Char c) {
  const auto u = static_cast<std::make_unsigned_t<Char>>(c);
  return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u;
}

// The difference of the first differing characters folded to lower case,
// compared unsigned; a prefix is smaller.
template <typename Char>
int CompareFolded(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned long ca = FoldLower(a[i]);
    const unsigned long cb = FoldLower(b[i]);
    if (ca != cb) return ca < cb ? -static_cast<int>(cb - ca > INT_MAX ? INT_MAX : cb - ca)
                                 : static_cast<int>(ca - cb > INT_MAX ? INT_MAX : ca - cb);
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int FindFolded(std::string_view text, std::string_view pattern) {
  // An empty pattern is found at 0, except in an empty text, where nothing is found.
  if (pattern.empty()) return text.empty() ? -1 : 0;
  if (pattern.size() > text.size()) return -1;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < pattern.size() && LowerChar(text[i + k]) == LowerChar(pattern[k])) ++k;
    if (k == pattern.size()) return i > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(i);
  }
  return -1;
}

int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

// --- Case, trimming and quoting

std::string ToLower(const std::string& text) { return port::Lower(text); }
std::string ToUpper(const std::string& text) { return port::Upper(text); }
std::string TrimLeft(const std::string& text) { return std::string(TrimLeftView(text)); }
std::string TrimRight(const std::string& text) { return std::string(TrimRightView(text)); }
std::string Trim(const std::string& text) { return std::string(TrimLeftView(TrimRightView(text))); }

// Each quote is removed independently of the other, unlike Unquote, which needs both: "ab without
// a closing quote still gives ab. Blanks inside the quotes stay.
std::string TrimUnquote(const std::string& text) {
  std::string_view t = TrimLeftView(TrimRightView(text));
  if (!t.empty() && t.front() == '"') t.remove_prefix(1);
  if (!t.empty() && t.back() == '"') t.remove_suffix(1);
  return std::string(t);
}

std::string Unquote(const std::string& text) {
  if (text.empty() || text.front() != '"' || text.back() != '"') return text;
  if (text.size() == 1) return std::string();
  return text.substr(1, text.size() - 2);
}

// Empty text stays empty rather than becoming two quotes, and inner quotes are not escaped.
std::string Quote(const std::string& text) { return text.empty() ? std::string() : '"' + text + '"'; }

// --- Splitting and joining

std::size_t Split(std::vector<std::string>& pieces, const std::string& text, char separator) {
  if (text.empty()) return pieces.size();
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find(separator, begin);
    if (end == std::string::npos) {
      pieces.emplace_back(text, begin);
      break;
    }
    pieces.emplace_back(text, begin, end - begin);
    begin = end + 1;
  }
  return pieces.size();
}

std::size_t SplitAny(std::vector<std::string>& pieces, const std::string& text, const std::string& separators,
                     bool skipEmpty) {
  if (text.empty()) return pieces.size();
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = separators.empty() ? std::string::npos : text.find_first_of(separators, begin);
    if (end == std::string::npos) {
      pieces.emplace_back(text, begin);  // the last piece is always appended
      break;
    }
    if (!skipEmpty || end > begin) pieces.emplace_back(text, begin, end - begin);
    begin = end + 1;
  }
  return pieces.size();
}

std::size_t SplitToSet(std::set<std::string>& pieces, const std::string& text, char separator) {
  std::vector<std::string> list;
  Split(list, text, separator);
  for (auto& piece : list) pieces.insert(std::move(piece));
  return pieces.size();
}

// Drops every empty piece, also the last, which SplitAny would keep: a;;b; gives a and b.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> all;
  Split(all, text, ';');
  std::vector<std::string> pieces;
  for (auto& piece : all)
    if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// Cuts at the first separator, so a=b=c gives a and b=c. The result counts the halves that are not
// empty: =x gives 1 with an empty first half. Both halves are cleared before text is read, so text
// must not be one of them.
int SplitPair(std::pair<std::string, std::string>& pair, const std::string& text, char separator) {
  pair.first.clear();
  pair.second.clear();
  if (text.empty()) return 0;
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) {
    pair.first = text;
  } else {
    pair.first = text.substr(0, at);
    pair.second = text.substr(at + 1);
  }
  return (pair.first.empty() ? 0 : 1) + (pair.second.empty() ? 0 : 1);
}

namespace {
template <typename Range>
void JoinRange(std::string* out, const Range& elements, char separator) {
  if (out == nullptr) return;
  // A flag rather than a test for empty output, so that empty elements keep their separator and
  // existing content of out gets none after it.
  bool first = true;
  for (const std::string& element : elements) {
    if (!first) *out += separator;
    *out += element;
    first = false;
  }
}
}  // namespace

void Join(std::string* out, const std::vector<std::string>& elements, char separator) {
  JoinRange(out, elements, separator);
}
void Join(std::string* out, const std::set<std::string>& elements, char separator) {
  JoinRange(out, elements, separator);
}

// --- Replacing and removing

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern matches at every position without moving on, and the loop would not end.
  if (from.empty()) return text;
  std::string result;
  std::size_t begin = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, begin)) {
    result.append(text, begin, at - begin);
    result += to;
    // Continues after the match in the source, so inserted text is not searched again: replacing
    // aa by a in aaa gives aa.
    begin = at + from.size();
  }
  result.append(text, begin);
  return result;
}

std::string ReplaceChar(const std::string& text, char from, char to) {
  std::string result = text;
  std::replace(result.begin(), result.end(), from, to);
  return result;
}

std::string RemoveChar(const std::string& text, char c) {
  std::string result = text;
  RemoveChar(&result, c);
  return result;
}

void RemoveChar(std::string* text, char c) {
  if (text) text->erase(std::remove(text->begin(), text->end(), c), text->end());
}

std::string RemoveChars(const std::string& text, const std::string& chars) {
  std::string result;
  for (char c : text)
    if (chars.find(c) == std::string::npos) result += c;
  return result;
}

std::string RemoveLineBreaks(const std::string& text) {
  std::string result = text;
  RemoveLineBreaks(&result);
  return result;
}

void RemoveLineBreaks(std::string* text) {
  if (text) text->erase(std::remove_if(text->begin(), text->end(), [](char c) { return c == '\r' || c == '\n'; }),
                        text->end());
}

std::string RemoveLeadingTilde(const std::string& text) {
  return !text.empty() && text[0] == '~' ? text.substr(1) : text;
}

std::string PadLeft(const std::string& text, std::size_t width, char fill) {
  return text.size() < width ? std::string(width - text.size(), fill) + text : text;
}

// --- Comparisons and searches

bool EqualNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }
bool EqualNoCase(const char* a, const std::string& b) { return CompareFolded(View(a), std::string_view(b)) == 0; }
bool EqualNoCase(const std::string& a, const char* b) { return CompareFolded(std::string_view(a), View(b)) == 0; }
bool EqualNoCase(const char* a, const char* b) { return CompareFolded(View(a), View(b)) == 0; }
bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return CompareNoCase(a, b) == 0; }
bool EqualNoCase(const wchar_t* a, const std::wstring& b) { return CompareNoCase(a, b) == 0; }
bool EqualNoCase(const std::wstring& a, const wchar_t* b) { return CompareNoCase(a, b) == 0; }

int CompareNoCase(const std::string& a, const std::string& b) {
  return CompareFolded(std::string_view(a), std::string_view(b));
}
int CompareNoCase(const char* a, const std::string& b) { return CompareFolded(View(a), std::string_view(b)); }
int CompareNoCase(const std::string& a, const char* b) { return CompareFolded(std::string_view(a), View(b)); }
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  return CompareFolded(std::wstring_view(a), std::wstring_view(b));
}
int CompareNoCase(const wchar_t* a, const std::wstring& b) { return CompareFolded(View(a), std::wstring_view(b)); }
int CompareNoCase(const std::wstring& a, const wchar_t* b) { return CompareFolded(std::wstring_view(a), View(b)); }
int CompareNoCase(std::string_view a, std::string_view b) { return CompareFolded(a, b); }

bool CharEqualNoCase(char a, char b) { return LowerChar(a) == LowerChar(b); }
bool CharEqual(char a, char b, bool caseSensitive) { return caseSensitive ? a == b : UpperChar(a) == UpperChar(b); }

int FindNoCase(const std::string& text, const std::string& pattern) { return FindFolded(text, pattern); }
int FindNoCase(const char* text, const std::string& pattern) { return FindFolded(View(text), pattern); }
int FindNoCase(const std::string& text, const char* pattern) { return FindFolded(text, View(pattern)); }
int FindNoCase(const char* text, const char* pattern) { return FindFolded(View(text), View(pattern)); }

// Compares runs of digits by value and the rest character by character, so img2 comes before
// img10. Digits count as a number only where both texts have one at the cursor; a against 1 is an
// ordinary character comparison.
int NaturalCompare(const std::string& a, const std::string& b, bool caseSensitive) {
  const std::size_t na = a.size();
  const std::size_t nb = b.size();
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    // Character phase, until both cursors stand on a digit.
    while (!(i < na && j < nb && IsDigit(a[i]) && IsDigit(b[j]))) {
      // One text is used up, and the shorter whole text comes first; this also settles leading
      // zeros, with a1 before a01.
      if (i >= na || j >= nb) return ClampToInt(static_cast<long long>(na) - static_cast<long long>(nb));
      int ca = static_cast<signed char>(a[i]);
      int cb = static_cast<signed char>(b[j]);
      if (!caseSensitive) {
        ca = static_cast<signed char>(LowerChar(static_cast<char>(ca)));
        cb = static_cast<signed char>(LowerChar(static_cast<char>(cb)));
      }
      ++i;
      ++j;
      if (ca != cb) return ca - cb;
    }
    // Number phase: leading zeros skipped (a last zero stays), then the
    // longer run of significant digits wins, else the first differing digit.
    while (b[j] == '0' && j + 1 < nb && IsDigit(b[j + 1])) ++j;
    while (a[i] == '0' && i + 1 < na && IsDigit(a[i + 1])) ++i;
    int r = 0;
    for (;;) {
      // Remembers the first difference, but length decides before it: for 12 against 9 r is
      // negative, yet a has a digit left and 1 is returned; for 19 against 21 the lengths agree
      // and r decides.
      if (r == 0) r = a[i] - b[j];
      ++i;
      ++j;
      // b is tested first; if its run goes on while that of a has ended, a is the smaller number.
      if (j >= nb || !IsDigit(b[j])) break;
      if (i >= na || !IsDigit(a[i])) return -1;
    }
    if (i < na && IsDigit(a[i])) return 1;
    if (r != 0) return r;
  }
}

namespace {

// Where a name's trailing number starts; npos when it has none. The number
// may be followed by one bracket.
std::size_t TrailingNumberStart(const std::string& text) {
  // Turns away a lone bracket, so that stepping back over one below cannot go under index 0.
  if (text.empty() || (text.size() == 1 && !IsDigit(text[0]))) return std::string::npos;
  std::size_t end = text.size() - 1;
  if (IsBracket(text[end])) --end;
  if (!IsDigit(text[end])) return std::string::npos;
  // For Item(12) end stands on the 2 and start moves back to 5, where the 1 is.
  std::size_t start = end;
  while (start > 0 && IsDigit(text[start - 1])) --start;
  return start;
}

int ComparePrefixes(const std::string& a, std::size_t la, const std::string& b, std::size_t lb) {
  const std::size_t n = std::min(la, lb);
  const int r = CompareFolded(std::string_view(a).substr(0, n), std::string_view(b).substr(0, n));
  if (r != 0) return r;
  if (la == lb) return 0;
  return la > lb ? 1 : -1;
}

}  // namespace

// part2 comes before part10: the prefixes are equal without case, then 2 and 10 are compared as
// numbers. Equal numbers written differently, as in a1 and a01, are left to the plain comparison.
int CompareNumbered(const std::string& a, const std::string& b) {
  const std::size_t na = TrailingNumberStart(a);
  const std::size_t nb = TrailingNumberStart(b);
  if (na == std::string::npos && nb == std::string::npos) return CompareNoCase(a, b);
  // A text without a number counts as if its number started at its last character.
  const std::size_t sa = na != std::string::npos ? na : (a.empty() ? 0 : a.size() - 1);
  const std::size_t sb = nb != std::string::npos ? nb : (b.empty() ? 0 : b.size() - 1);
  const int prefix = ComparePrefixes(a, sa, b, sb);
  if (prefix != 0) return prefix;
  if (sa == sb) {
    // ToInt stops at a closing bracket and gives 0 for a text without a number; the difference of
    // two clamped ints fits in 64 bits.
    const long long va = ToInt(a.substr(sa));
    const long long vb = ToInt(b.substr(sb));
    if (va != vb) return ClampToInt(va - vb);
  }
  return CompareNoCase(a, b);
}

// Compares bytes as signed on every platform, so those above 127 come before ASCII, the reverse of
// CompareNoCase.
bool LessThan(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<signed char>(x) < static_cast<signed char>(y);
  });
}

namespace {

bool ClassMatches(std::string_view members, char c, bool caseSensitive) {
  // The ends may come in either order: z-a matches like a-z.
  const auto inRange = [](int v, int x, int y) { return std::min(x, y) <= v && v <= std::max(x, y); };
  for (std::size_t i = 0; i < members.size();) {
    // A '-' makes a range when it has a member on both sides; in a- or -a it stands for itself.
    if (i + 2 < members.size() && members[i + 1] == '-') {
      const char x = members[i];
      const char y = members[i + 2];
      if (inRange(static_cast<signed char>(c), static_cast<signed char>(x), static_cast<signed char>(y)))
        return true;
      // Case is ignored for ranges between letters only, so that a range such as 0-Z is not
      // widened.
      if (!caseSensitive && IsAlpha(c) && IsAlpha(x) && IsAlpha(y) &&
          inRange(UpperChar(c), UpperChar(x), UpperChar(y)))
        return true;
      i += 3;
    } else {
      if (CharEqual(members[i], c, caseSensitive)) return true;
      ++i;
    }
  }
  return false;
}

}  // namespace

// The walk over the pattern is a function of (pattern position, text
// position); it is tabled here from the end of the pattern backwards, so that
// '*' never retries the same position twice.
bool WildcardMatch(const std::string& pattern, const std::string& text, bool caseSensitive) {
  // Handled apart because an empty class in the walk needs a character and would refuse the empty
  // text.
  if (pattern == "[]") return text.empty();
  const std::size_t m = pattern.size();
  const std::size_t n = text.size();
  // nextComma[p]: the first ',' at or after p (m when none).
  std::vector<std::size_t> nextComma(m + 1, m);
  for (std::size_t p = m; p-- > 0;) nextComma[p] = pattern[p] == ',' ? p : nextComma[p + 1];
  // classEnd[p] for a '[' at p: its ']' (m when none); rows kept for after a class.
  std::vector<std::size_t> classEnd(m, m);
  std::unordered_map<std::size_t, std::vector<char>> keptRows;
  for (std::size_t p = 0; p < m; ++p) {
    if (pattern[p] != '[') continue;
    // The search begins right after the '[', so [] is an empty class; an unclosed '[' keeps m and
    // matches no character.
    const std::size_t close = pattern.find(']', p + 1);
    if (close == std::string::npos) continue;
    classEnd[p] = close;
    keptRows.emplace(close + 1, std::vector<char>());
  }
  std::vector<char> atStart(m + 1, 0);  // the walk from (p, 0) for every p
  std::vector<char> next(n + 1, 0);     // row p + 1
  std::vector<char> row(n + 1, 0);
  for (std::size_t t = 0; t <= n; ++t) row[t] = t == n;
  atStart[m] = row[0];
  // The loop below starts at m - 1, so the row for a class that ends the pattern is stored here.
  if (keptRows.count(m)) keptRows[m] = row;
  for (std::size_t p = m; p-- > 0;) {
    // Row p + 1 becomes next and the older buffer is overwritten; two rows suffice except for a
    // class, which jumps further ahead and reads a kept row.
    std::swap(next, row);
    // Giving up an alternative resumes after the next ',' at the text's start.
    const std::size_t comma = nextComma[p];
    // The comma is at p or later, so the start after it is already computed. With a*,b and text b,
    // the a fails and the walk starts again at b.
    const char giveUp = comma < m ? atStart[comma + 1] : 0;
    const char c = pattern[p];
    const std::vector<char>* afterClass = nullptr;
    if (c == '[' && classEnd[p] < m) afterClass = &keptRows[classEnd[p] + 1];
    // Runs from the end of the text down, because '*' reads row[t + 1] of the current row.
    for (std::size_t t = n + 1; t-- > 0;) {
      const bool textLeft = t < n;
      char r;
      switch (c) {
        case '*':
          // Either '*' takes nothing and the pattern moves on, or it takes one character and
          // stays; at the end of the text the alternative is given up.
          r = next[t] ? 1 : (textLeft ? row[t + 1] : giveUp);
          break;
        case '?':
          r = textLeft ? next[t + 1] : giveUp;
          break;
        case ',':
          // An alternative that reached its comma with the text used up matches; otherwise the
          // next one starts over at the beginning of the text.
          r = !textLeft ? 1 : atStart[p + 1];
          break;
        case '[':
          if (afterClass && textLeft &&
              ClassMatches(std::string_view(pattern).substr(p + 1, classEnd[p] - p - 1), text[t], caseSensitive))
            r = (*afterClass)[t + 1];
          else
            r = giveUp;
          break;
        default:
          r = textLeft && CharEqual(c, text[t], caseSensitive) ? next[t + 1] : giveUp;
          break;
      }
      row[t] = r;
    }
    atStart[p] = row[0];
    if (auto kept = keptRows.find(p); kept != keptRows.end()) kept->second = row;
  }
  return atStart[0] != 0;
}

bool IsValidRegex(const std::string& text) {
  try {
    // Built solely for the exception that a malformed expression throws.
    boost::regex expression(text, boost::regex::perl);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// --- Character and text tests

bool IsInteger(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || IsDigit(c); });
}

bool IsNumber(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || c == '.' || IsDigit(c); });
}

bool IsBoolText(const std::string& text) {
  return EqualNoCase(text, "true") || EqualNoCase(text, "false") || IsInteger(text);
}

bool IsIdentChar(char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; }
bool IsAscii(int code) { return code < 128; }
// strchr also finds the terminating zero, so '\0' is excluded separately.
bool IsBracket(char c) { return std::strchr("()<>[]{}", c) != nullptr && c != '\0'; }

}  // namespace cpp
