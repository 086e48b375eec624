// Texts, Indexes and results of the design-database client.
#include <cctype>
#include <cstdio>

#include "kelmar/Kelmar.h"
#include "model.h"

namespace Kelmar {

namespace {

// The cast to unsigned char is required: std::tolower is undefined for a negative value other than
// EOF, and a plain char above 0x7F may be negative.
char Fold(char c, bool ignoreCase) {
  return ignoreCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
}

// '*' any run, '?' any one character; iterative with one backtrack point.
bool WildMatch(std::string_view text, std::string_view pattern, bool ignoreCase) {
  // starP stays npos until a '*' is met, which tells the third branch below whether there is
  // anything to go back to.
  std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The '*' first stands for an empty run; starT records where its run would end.
      starP = p++;
      starT = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || Fold(pattern[p], ignoreCase) == Fold(text[t], ignoreCase))) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last '*' takes one more character and matching resumes after it. "aab"
      // against "*ab": 'a' matches, the second 'a' fails against 'b', so t goes back to 1 and "ab"
      // matches.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up, so only trailing '*' could still match; anything else left in the pattern
  // means failure.
  return p == pattern.size();
}

int CompareText(std::string_view a, std::string_view b, bool ignoreCase) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(Fold(a[i], ignoreCase));
    unsigned char y = static_cast<unsigned char>(Fold(b[i], ignoreCase));
    // Bytes compare as unsigned, so those above 0x7F order after ASCII whether or not char is
    // signed.
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// "(library)_name" -> "name"; other names unchanged.
std::string_view WithoutLibrary(std::string_view name) {
  // "(lib)_amp" has its ')' at 4 and '_' at 5, so the result starts at 6: "amp". Without the "_"
  // directly after the ')' the name is returned whole.
  if (name.empty() || name[0] != '(') return name;
  std::size_t close = name.find(')');
  if (close == std::string_view::npos || close + 1 >= name.size() || name[close + 1] != '_') return name;
  return name.substr(close + 2);
}

int CompareOne(std::string_view name, std::string_view other, int flags) {
  bool ignoreCase = flags & SP_IGNORE_CASE;
  // `other` is the pattern here. A pattern has no order, so a mismatch is plainly 1 and the sign
  // means something only without SP_WILDCARD.
  if (flags & SP_WILDCARD) return WildMatch(name, other, ignoreCase) ? 0 : 1;
  return CompareText(name, other, ignoreCase);
}

// Indexed by the value of EPinType, 0 to 20; the bounds in PinTypeName and PinTypeFromText must
// change together with this table.
const char* const kPinTypeNames[] = {
    "none",   "input",      "output",  "bidirectional", "tristate", "opencollector", "openemitter",
    "power",  "ground",     "analog",  "behavioral",    "any",      "digital",       "noconnect",
    "buffer", "cespin",     "linkage", "terminal",      "inquantity", "outquantity", "forwardpcb",
};

}  // namespace

namespace detail {

int CompareName(std::string_view name, std::string_view other, int searchParams) {
  int r = CompareOne(name, other, searchParams);
  // Only `name` loses its library prefix, never `other`; if that does not match either, the result
  // of the full names stands.
  if (r != 0 && (searchParams & SP_IGNORE_LIBRARY)) {
    std::string_view plain = WithoutLibrary(name);
    if (plain.size() != name.size() && CompareOne(plain, other, searchParams) == 0) return 0;
  }
  return r;
}

}  // namespace detail

int String::Compare(const String& other, int searchParams) const {
  return detail::CompareName(m_text, other.m_text, searchParams);
}

std::string Index::ToString() const {
  return std::to_string(m_first) + "." + std::to_string(GetNumber()) + "." + std::to_string(GetType());
}

bool Index::Parse(std::string_view text, Index& index) {
  index = Index();
  std::uint64_t numbers[3] = {0, 0, 0};
  std::size_t pos = 0;
  for (int n = 0; n < 3; ++n) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    std::size_t start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      numbers[n] = numbers[n] * 10 + static_cast<unsigned>(text[pos] - '0');
      // Checked after each digit, so the 64-bit sum cannot overflow before it is refused.
      if (numbers[n] > 0xFFFFFFFFull) return false;
      ++pos;
    }
    if (pos == start) return false;
    if (n < 2) {
      while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
      // Blanks alone do not separate: "5 . 1 . 2" parses, "5 1 2" does not.
      if (pos >= text.size() || std::isdigit(static_cast<unsigned char>(text[pos]))) return false;
      ++pos;  // one separating character
    }
  }
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos != text.size() || numbers[1] > 0xFFFFFF || numbers[2] > 0xFF) return false;
  index = Index(static_cast<std::uint32_t>(numbers[0]), static_cast<std::uint32_t>(numbers[1]),
                static_cast<std::uint32_t>(numbers[2]));
  return true;
}

Result Result::Failure(long code, std::string description) {
  Result r;
  // Code 0 means success to GetDescription, so a failure must never carry it.
  r.m_code = code ? code : E_KELMAR_INVALID;
  r.m_text = std::move(description);
  return r;
}

Result Result::Failure(long code, const char* before, std::string_view subject, const char* after) {
  Result r;
  r.m_code = code ? code : E_KELMAR_INVALID;
  r.m_text = subject;
  r.m_before = before;
  r.m_after = after;
  return r;
}

String Result::GetDescription(bool verbose) const {
  if (m_code == 0) return String();
  std::string text;
  if (verbose) {
    char code[32];
    // The mask keeps eight digits where long has 64 bits and a negative code would be
    // sign-extended.
    std::snprintf(code, sizeof code, "error 0x%08lX: ", static_cast<unsigned long>(m_code) & 0xFFFFFFFFul);
    text = code;
  }
  if (m_before) text += m_before;
  text += m_text;
  if (m_after) text += m_after;
  return String(std::move(text));
}

const char* PinTypeName(EPinType type) {
  int t = static_cast<int>(type);
  return t >= 0 && t <= 20 ? kPinTypeNames[t] : "";
}

// Returns -1 for an unknown name; 0 is a valid result ("none").
int PinTypeFromText(std::string_view text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int t = 0; t <= 20; ++t)
    if (lower == kPinTypeNames[t]) return t;
  if (lower == "in") return PT_INPUT;
  if (lower == "out") return PT_OUTPUT;
  if (lower == "inout" || lower == "bi" || lower == "bidir") return PT_BIDIRECTIONAL;
  if (lower == "tri") return PT_TRISTATE;
  if (lower == "in_quantity") return PT_INQUANTITY;
  if (lower == "out_quantity") return PT_OUTQUANTITY;
  return -1;
}

}  // namespace Kelmar
