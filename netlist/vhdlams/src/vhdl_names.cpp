// VHDL identifiers, ranges and index checks.
#include "vhdlams/vhdl_names.h"

#include <algorithm>
#include <array>
#include <climits>
#include <unordered_set>
#include <vector>

#include "port/text.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

// Entries must start with a capital letter and hold at most 18 characters, because
// IsVhdlReservedWord indexes its table by the first letter and rejects longer words. The array
// size must match the list: too few entries would leave empty views, whose first character that
// table would read.
constexpr std::array<std::string_view, 128> kReservedWords = {
    "ABS",       "ACCESS",     "ACROSS",    "AFTER",     "ALIAS",     "ALL",       "AND",       "ARCHITECTURE",
    "ARRAY",     "ASSERT",     "ATTRIBUTE", "BEGIN",     "BLOCK",     "BODY",      "BREAK",     "BUFFER",
    "BUS",       "CASE",       "COMPONENT", "CONFIGURATION", "CONSTANT", "DISCONNECT", "DOWNTO",  "ELSE",
    "ELSIF",     "END",        "ENTITY",    "EXIT",      "FILE",      "FOR",       "FUNCTION",  "GENERATE",
    "GENERIC",   "GROUP",      "GUARDED",   "IF",        "IMPURE",    "IN",        "INERTIAL",  "INOUT",
    "IS",        "LABEL",      "LIBRARY",   "LIMIT",     "LINKAGE",   "LITERAL",   "LOOP",      "MAP",
    "MOD",       "NAND",       "NATURE",    "NEW",       "NEXT",      "NOISE",     "NOR",       "NOT",
    "NULL",      "OF",         "ON",        "OPEN",      "OR",        "OTHERS",    "OUT",       "PACKAGE",
    "PORT",      "POSTPONED",  "PROCEDURAL", "PROCEDURE", "PROCESS",  "PROTECTED", "PURE",      "QUANTITY",
    "RANGE",     "RECORD",     "REFERENCE", "REGISTER",  "REJECT",    "REM",       "REPORT",    "RETURN",
    "ROL",       "ROR",        "SELECT",    "SEVERITY",  "SIGNAL",    "SHARED",    "SLA",       "SLL",
    "SPECTRUM",  "SRA",        "SRL",       "SUBNATURE", "SUBTYPE",   "TERMINAL",  "THEN",      "THROUGH",
    "TO",        "TOLERANCE",  "TRANSPORT", "TYPE",      "UNAFFECTED", "UNITS",    "UNTIL",     "USE",
    "VARIABLE",  "WAIT",       "WHEN",      "WHILE",     "WITH",      "XNOR",      "XOR",
    // Reserved since VHDL-2008: a name of the design must be legal in both standards.
    "ASSUME",    "ASSUME_GUARANTEE", "CONTEXT", "COVER",   "DEFAULT",   "FAIRNESS",  "FORCE",     "PARAMETER",
    "PROPERTY",  "RELEASE",    "RESTRICT",  "RESTRICT_GUARANTEE", "SEQUENCE", "STRONG", "VMODE",   "VPROP",
    "VUNIT"};

// Accepts the accented letters of Latin-1 as well; 215 and 247 are its multiplication and division
// signs. The cast matters because plain char may be signed, which would make those bytes negative.
bool IsLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 192 && u != 215 && u != 247);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// An extended identifier holds graphic characters only, a backslash written
// twice: a control byte (class 4) is written as '#' and its two hex digits.
std::string ExtendedIdentifier(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 2);
  // The surrounding backslashes are part of an extended identifier: a\b becomes \a\\b\, and a tab
  // inside the text becomes #09.
  out += '\\';
  for (const char c : text) {
    // Unsigned, so that bytes from 128 up compare correctly and u >> 4 is a valid index into kHex.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (u < 32 || (u >= 127 && u < 160)) {
      out += '#';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '\\';
  return out;
}

namespace {

std::string Extended(std::string_view text) { return ExtendedIdentifier(text); }

// Covers radixes up to 36 with letters of either case. The 99 is above all of them, so any other
// character ends a number.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

// Saturates instead of wrapping, so an index too large for int keeps its sign and becomes the
// nearest limit.
int Clamp(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// An optionally signed integer in `radix` after leading blanks, read up to the
// first character that is not a digit of the radix (like strtol).
int ReadInteger(std::string_view text, int radix) {
  std::size_t i = 0;
  while (i < text.size() && port::IsSpace(text[i])) ++i;
  // A sign is taken once, after the blanks. A text without digits, such as "-", reads as 0.
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= radix) break;
    // Past 2^40 further digits are ignored. The value is then already beyond int, so Clamp gives
    // the limit, and one more multiplication by 36 below that bound still fits long long.
    if (value < (1LL << 40)) value = value * radix + digit;
  }
  return Clamp(negative ? -value : value);
}

// How two indexes in `radix` compare (-1, 0, 1), read as ReadInteger reads
// them but exactly, however many digits they have: 2147483648 is above
// 2147483647 and 99999999999 above 99999999998, though both clamp alike.
int CompareIntegers(std::string_view a, std::string_view b, int radix) {
  struct Digits {
    bool negative = false;
    std::string_view digits;  // without leading zeros
  };
  // Reduces the text to a sign and its significant digits, so that numbers of any length can be
  // compared without converting them: " -007" becomes negative with digits "7".
  const auto read = [radix](std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && port::IsSpace(text[i])) ++i;
    Digits value;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) value.negative = text[i++] == '-';
    std::size_t end = i;
    while (end < text.size() && DigitValue(text[end]) < radix) ++end;
    while (i < end && text[i] == '0') ++i;
    value.digits = text.substr(i, end - i);
    // Minus zero must equal zero, otherwise "-0" would sort below "0".
    if (value.digits.empty()) value.negative = false;
    return value;
  };
  const Digits x = read(a);
  const Digits y = read(b);
  if (x.negative != y.negative) return x.negative ? -1 : 1;
  int magnitude = 0;
  // With leading zeros gone, more digits mean a larger magnitude.
  if (x.digits.size() != y.digits.size()) {
    magnitude = x.digits.size() < y.digits.size() ? -1 : 1;
  } else {
    // At equal length the first differing digit decides. DigitValue makes "f" and "F" equal.
    for (std::size_t i = 0; i < x.digits.size() && magnitude == 0; ++i) {
      const int dx = DigitValue(x.digits[i]);
      const int dy = DigitValue(y.digits[i]);
      if (dx != dy) magnitude = dx < dy ? -1 : 1;
    }
  }
  // Among negative numbers the larger magnitude is the smaller number: -5 against -3 has magnitude
  // 1 and gives -1.
  return x.negative ? -magnitude : magnitude;
}

void RemoveAll(std::string& text, char c) { text.erase(std::remove(text.begin(), text.end(), c), text.end()); }

}  // namespace

// The span refers to a static table and stays valid for the whole run. Its names are in lower
// case, so a comparison with names of a design has to ignore case, as VHDL does.
std::span<const std::string_view> NamesVisibleInEveryUnit() {
  static constexpr std::string_view kVisible[] = {
      "std_logic", "std_ulogic", "std_logic_vector", "std_ulogic_vector", "bit", "bit_vector", "boolean",
      "integer", "natural", "positive", "real", "time", "string", "character", "severity_level", "work",
      "ieee", "std", "std_logic_1164", "numeric_std", "numeric_bit", "standard", "textio", "gsigdecl"};
  return kVisible;
}

// The names of NamesVisibleInEveryUnit are not repeated here, so a caller concerned with both
// kinds must ask both. The set is built at the first call and holds views of string literals; its
// hash and equality must agree on which spellings are the same, or lookups would miss.
bool IsDeclaredInEveryUnitsContext(std::string_view name) {
  static const std::unordered_set<std::string_view, port::IHash, port::IEqual> declared = {
      // std.standard: enumeration literals (the control characters too), the units of time, types,
      // subprograms, an attribute
      "fs", "ps", "ns", "us", "ms", "sec", "min", "hr", "false", "true", "note", "warning", "error", "failure", "read_mode", "write_mode", "append_mode", "open_ok",
      "status_error", "name_error", "mode_error", "delay_length", "file_open_kind", "file_open_status",
      "boolean_vector", "integer_vector", "real_vector", "time_vector", "now", "foreign", "to_string", "minimum",
      "maximum", "rising_edge", "falling_edge", "to_ostring", "to_hstring", "nul", "soh", "stx", "etx", "eot", "enq",
      "ack", "bel", "bs", "ht", "lf", "vt", "ff", "cr", "so", "si", "dle", "dc1", "dc2", "dc3", "dc4", "nak", "syn",
      "etb", "can", "em", "sub", "esc", "fsp", "gsp", "rsp", "usp", "del", "c128", "c129", "c130", "c131", "c132",
      "c133", "c134", "c135", "c136", "c137", "c138", "c139", "c140", "c141", "c142", "c143", "c144", "c145", "c146",
      "c147", "c148", "c149", "c150", "c151", "c152", "c153", "c154", "c155", "c156", "c157", "c158", "c159",
      // ieee.std_logic_1164
      "resolved", "x01", "x01z", "ux01", "ux01z", "to_bit", "to_bitvector", "to_stdulogic", "to_stdlogicvector",
      "to_stdulogicvector", "to_x01", "to_x01z", "to_ux01", "is_x", "to_01", "to_bit_vector", "to_bv",
      "to_std_logic_vector", "to_slv", "to_std_ulogic_vector", "to_sulv", "to_bstring", "to_binary_string",
      "to_octal_string", "to_hex_string", "read", "write", "bread", "bwrite", "binary_read", "binary_write", "oread",
      "owrite", "octal_read", "octal_write", "hread", "hwrite", "hex_read", "hex_write"};
  return declared.count(name) != 0;
}

// Folds the word to upper case and compares it with the reserved words of the same first letter,
// so "Signal" and "SIGNAL" are both found.
bool IsVhdlReservedWord(std::string_view word) {
  // The reserved words by their first letter. Every one is 2 to 18 letters
  // and underscores long: most names of a design (N17, U204) are told apart
  // at their first byte that is neither, without hashing them.
  static const std::array<std::vector<std::string_view>, 26> byLetter = [] {
    std::array<std::vector<std::string_view>, 26> table;
    for (const std::string_view reserved : kReservedWords) table[reserved[0] - 'A'].push_back(reserved);
    return table;
  }();
  constexpr std::size_t kLongest = 18;  // RESTRICT_GUARANTEE
  // The length test also protects the code below: it keeps writes inside upper and makes sure
  // upper[0] exists.
  if (word.size() < 2 || word.size() > kLongest) return false;
  char upper[kLongest];
  for (std::size_t i = 0; i < word.size(); ++i) {
    upper[i] = port::UpperChar(word[i]);
    // An underscore is refused as the first character because upper[0] - 'A' must be a valid table
    // index.
    if ((upper[i] < 'A' || upper[i] > 'Z') && (upper[i] != '_' || i == 0)) return false;
  }
  const std::string_view folded(upper, word.size());
  for (const std::string_view reserved : byLetter[upper[0] - 'A'])
    if (reserved == folded) return true;
  return false;
}

// Follows the rule for basic identifiers: a letter first, then letters, digits and single
// underscores between them. "A_1" passes; "A__B", "A_" and "1A" fail, and so does "Signal" as a
// reserved word.
bool IsLegalVhdlIdentifier(std::string_view text) {
  // An empty text counts as legal, so LegalizeVhdlName returns it unchanged instead of writing an
  // empty extended identifier.
  if (text.empty()) return true;
  if (!IsLetter(text[0])) return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      // The end is tested first, so text[i + 1] is not read past the last character.
      if (i + 1 == text.size() || text[i + 1] == '_') return false;
    } else if (!IsLetter(c) && !IsDigit(c)) {
      return false;
    }
  }
  return !IsVhdlReservedWord(text);
}

// A legal name passes through with an empty range; other names are split into identifier and
// range, so "D[7:0]" gives D and "(7 downto 0)".
VhdlName LegalizeVhdlName(std::string_view name) {
  VhdlName result;
  if (IsLegalVhdlIdentifier(name)) {
    result.identifier = name;
  } else if (ConvertIndexedName(name, result.identifier, result.range) != kConverted) {
    // Drops whatever the failed conversion left, so callers see either a complete result or an
    // empty one.
    result = VhdlName();
  }
  return result;
}

int ConvertIndexedName(std::string_view text, std::string& identifier, std::string& range) {
  identifier.clear();
  range.clear();
  std::size_t open = text.find('[');
  std::size_t close = text.find(']');
  // Parentheses are considered when the text has no square bracket at all; one stray '[' is enough
  // to rule them out.
  if (open == std::string_view::npos && close == std::string_view::npos) {
    open = text.find('(');
    close = text.find(')');
  }
  // Without a proper pair there is no index, and the whole text becomes an extended identifier.
  // This still counts as converted.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    identifier = Extended(text);
    return kConverted;
  }
  const std::string_view index = text.substr(open + 1, close - open - 1);
  const bool trailing = close + 1 < text.size();
  // "[3]" has no base name in front, so the brackets are taken as part of the name.
  if (open == 0 && !trailing) {
    identifier = Extended(text);
    return kConverted;
  }
  if (trailing) {
    // With text after the closing bracket the identifier keeps the whole name, brackets included;
    // the index is still read below for the range.
    identifier = Extended(text);
  } else {
    const std::string_view base = text.substr(0, open);
    if (IsLegalVhdlIdentifier(base)) {
      identifier = base;
    } else {
      std::string ignoredRange;
      // The base is shorter than the text, so the recursion ends. A range found inside the base is
      // not passed on.
      if (ConvertIndexedName(base, identifier, ignoredRange) != kConverted) return kMalformedIndex;
    }
  }
  // Empty brackets name no element: "A[]" gives A without a range.
  if (index.empty()) return kConverted;

  // Fields: first[:second[:ignored]], the last one optionally ending in /H, /O or /B.
  std::string_view first = index;
  std::string_view second;
  bool hasSecond = false;
  if (const std::size_t colon = index.find(':'); colon != std::string_view::npos) {
    first = index.substr(0, colon);
    second = index.substr(colon + 1);
    second = second.substr(0, second.find(':'));
    hasSecond = true;
  }
  // A reference, so that cutting off the radix suffix below changes first or second itself.
  std::string_view& last = hasSecond ? second : first;
  int radix = 10;
  if (const std::size_t slash = last.find('/'); slash != std::string_view::npos) {
    const std::string_view letter = last.substr(slash + 1);
    if (letter == "H") {
      radix = 16;
    } else if (letter == "O") {
      radix = 8;
    } else if (letter == "B") {
      radix = 2;
    } else {
      // Other letters, lower case included, are refused. The identifier is already filled by now
      // and must be emptied; range has not been written yet.
      identifier.clear();
      return kMalformedIndex;
    }
    last = last.substr(0, slash);
  }
  // Has to follow the removal of the suffix, or the copy would be missing the cut. A single index
  // then compares equal to itself and takes the last branch.
  if (!hasSecond) second = first;
  const int order = CompareIntegers(first, second, radix);
  // Digits are copied as written, so leading zeros survive. Outside decimal they become a based
  // literal: F in radix 16 is 16#F#.
  const auto field = [radix](std::string_view digits) {
    return radix == 10 ? std::string(digits) : std::to_string(radix) + "#" + std::string(digits) + "#";
  };
  // The order of the bounds picks the direction: "0:7" gives "(0 to 7)" and "F:0/H" gives "(16#F#
  // downto 16#0#)". Equal bounds such as "3:3" collapse to "(3)".
  if (order < 0) {
    range = "(" + field(first) + " to " + field(second) + ")";
  } else if (order > 0) {
    range = "(" + field(first) + " downto " + field(second) + ")";
  } else {
    range = "(" + field(first) + ")";
  }
  return kConverted;
}

// Checks the names of a comma-separated list from left to right and returns the first fault, or
// nullopt if none is found. It does not print anything; ValidateIndexedNames does that.
std::optional<IndexedNameFault> CheckIndexedNames(std::string_view text) {
  std::size_t start = 0;
  // The comparison includes the end so that an empty text or the part after a last comma is
  // visited once; start then becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    start = comma + 1;

    // As in ConvertIndexedName, square brackets come first. Once one is found, parentheses in the
    // same item count as ordinary characters.
    bool paren = false;
    std::size_t open = item.find('[');
    if (open == std::string_view::npos) {
      open = item.find('(');
      paren = true;
    }
    if (open == std::string_view::npos) continue;
    const char openChar = paren ? '(' : '[';
    const char closeChar = paren ? ')' : ']';
    if (item.find(openChar, open + 1) != std::string_view::npos)
      return IndexedNameFault{paren ? kMsgMultipleParen : kMsgMultipleBracket, {}};
    std::string index;
    if (const std::size_t close = item.find(closeChar); close != std::string_view::npos) {
      if (item.find(closeChar, close + 1) != std::string_view::npos) return IndexedNameFault{kMsgMultipleClosing, {}};
      if (close <= open) return IndexedNameFault{paren ? kMsgClosingParenFirst : kMsgClosingBracketFirst, {}};
      index = item.substr(open + 1, close - open - 1);
    }
    int radix = 10;
    if (const std::size_t slash = index.find('/'); slash != std::string::npos) {
      // Exactly one character must follow the slash, so "3/" and "3/HH" both fail.
      if (index.size() - slash - 1 != 1) return IndexedNameFault{kMsgRadixCount, {}};
      const char letter = index[slash + 1];
      if (letter == 'B') {
        radix = 2;
      } else if (letter == 'O') {
        radix = 8;
      } else if (letter == 'H') {
        radix = 16;
      } else {
        return IndexedNameFault{kMsgInvalidRadix, {}};
      }
      // The suffix is taken out before the digits are checked, as '/' and a letter such as H would
      // otherwise count as invalid characters.
      RemoveAll(index, letter);
      RemoveAll(index, '/');
    }
    // Colons part the fields and are not digits, so they are removed before the check.
    RemoveAll(index, ':');
    if (radix != 10) {
      const std::string_view digits = std::string_view("0123456789ABCDEF").substr(0, radix);
      // Measures the characters ahead of the first digit of the radix: "G1/H" reports "G". If
      // there is no such digit the whole index is reported. Decimal indexes skip this check.
      const std::size_t run = std::min(index.find_first_of(digits), index.size());
      if (run > 0) return IndexedNameFault{kMsgInvalidIndexCharacters, index.substr(0, run)};
    }
  }
  return std::nullopt;
}

// Returns true when no fault was found; otherwise prints one message, for the first fault.
bool ValidateIndexedNames(std::string_view text) {
  const std::optional<IndexedNameFault> fault = CheckIndexedNames(text);
  if (!fault) return true;
  // This message takes the offending characters as a second argument; the others take the text
  // alone.
  if (fault->message == kMsgInvalidIndexCharacters) {
    PrintMessage(fault->message, {text, fault->characters});
  } else {
    PrintMessage(fault->message, {text});
  }
  return false;
}

// True for a label with a comma, or one whose brackets cannot be read as an index, such as "A[x]"
// or "[3]". False for a readable index such as "D[7:0]", and also for a label without any opening
// bracket.
bool IsPlainLabel(std::string_view label) {
  if (label.find(',') != std::string_view::npos) return true;
  const std::size_t open = label.find_first_of("[(");
  if (open == std::string_view::npos) return false;
  const char close = label[open] == '[' ? ']' : ')';
  // The comma test above has already returned for lists, so CheckIndexedNames sees the label as a
  // single name here.
  if (open == 0 || label.back() != close || CheckIndexedNames(label)) return true;
  // The index: fields of digits (a sign first) parted by colons, or in a
  // radix up to "/H", "/O" or "/B".
  std::string_view index = label.substr(open + 1, label.size() - open - 2);
  std::string_view digits = "0123456789";
  // CheckIndexedNames has already vetted the radix letter, so the suffix can simply be cut.
  // Hexadecimal digits are then accepted whichever radix was given.
  if (const std::size_t slash = index.find('/'); slash != std::string_view::npos) {
    index = index.substr(0, slash);
    digits = "0123456789ABCDEFabcdef";
  }
  bool fieldStart = true;
  for (const char c : index) {
    if (c == ':') {
      // A sign is allowed once at the start of a field: "-1:3" is an index, while "1-3" is not.
      fieldStart = true;
    } else if ((c == '-' || c == '+') && fieldStart) {
      fieldStart = false;
    } else if (digits.find(c) != std::string_view::npos) {
      fieldStart = false;
    } else {
      return true;
    }
  }
  return false;
}

// Empties the first pair of brackets and keeps the text around it: "D[7:0]X" becomes "D[]X".
// Without an opening bracket the text is returned unchanged; without a closing one the rest is
// dropped, so "D[7" becomes "D[]".
std::string StripIndexContents(std::string_view text) {
  char openChar = '[', closeChar = ']';
  std::size_t open = text.find('[');
  if (open == std::string_view::npos) {
    openChar = '(';
    closeChar = ')';
    open = text.find('(');
  }
  if (open == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, open));
  out += openChar;
  out += closeChar;
  // The search starts behind the opening bracket, so an earlier closing one is not taken for its
  // partner.
  if (const std::size_t close = text.find(closeChar, open + 1); close != std::string_view::npos)
    out.append(text.substr(close + 1));
  return out;
}

// Reads back the range texts that ConvertIndexedName writes: "(7 downto 0)" gives left 7, right 0
// and kDowto direction. An empty text returns a ParsedRange as constructed.
ParsedRange ParseRange(std::string_view range) {
  std::string text(range);
  RemoveAll(text, '(');
  RemoveAll(text, ')');
  ParsedRange parsed;
  if (text.empty()) return parsed;
  const std::size_t firstBlank = text.find(' ');
  // No blank means a single index, so both bounds are equal: "(3)" is 3 to 3.
  if (firstBlank == std::string::npos) {
    parsed.left = parsed.right = ParseBasedInteger(text);
    parsed.direction = kTo;
    return parsed;
  }
  const std::size_t lastBlank = text.rfind(' ');
  parsed.left = ParseBasedInteger(std::string_view(text).substr(0, firstBlank));
  parsed.right = ParseBasedInteger(std::string_view(text).substr(lastBlank + 1));
  const std::string_view word =
      firstBlank < lastBlank ? std::string_view(text).substr(firstBlank + 1, lastBlank - firstBlank - 1) : "";
  // The first letter decides, in lower case as ConvertIndexedName writes it. Anything but 't', or
  // no word at all, counts as downto.
  parsed.direction = !word.empty() && word[0] == 't' ? kTo : kDownto;
  return parsed;
}

// Reads plain decimal or a based literal: "16#1F#" gives 31. The closing '#' is not a digit and
// ends the loop.
int ParseBasedInteger(std::string_view text) {
  const std::size_t hash = text.find('#');
  if (hash == std::string_view::npos) return ReadInteger(text, 10);
  const int base = ReadInteger(text.substr(0, hash), 10);
  // DigitValue knows digits up to 35, so a base above 36 has no meaning here; such a text reads as
  // 0.
  if (base < 2 || base > 36) return 0;
  long long value = 0;
  for (const char c : text.substr(hash + 1)) {
    const int digit = DigitValue(c);
    if (digit >= base) break;
    // The same bound as in ReadInteger: it prevents overflow, and Clamp then yields INT_MAX.
    if (value < (1LL << 40)) value = value * base + digit;
  }
  return Clamp(value);
}

void Indentation::Write(std::ostream& out) const {
  static constexpr std::string_view kBlanks = "                                ";
  // The depth is capped on output while level_ keeps the full value, so later decreases still
  // return to the right column. The max keeps the cap above zero when step_ is 0. Deep indents are
  // written in pieces as long as kBlanks.
  for (int left = std::min(level_, kDeepestLevel * std::max(step_, 1)); left > 0; left -= static_cast<int>(kBlanks.size()))
    out.write(kBlanks.data(), std::min(left, static_cast<int>(kBlanks.size())));
}

Indentation& Indentation::operator+=(int count) {
  level_ = std::max(0, level_ + count);
  return *this;
}

// Stopping at zero loses the excess: from level 2, taking 4 away and adding 4 again ends at 4, so
// increases and decreases should be paired.
Indentation& Indentation::operator-=(int count) {
  level_ = std::max(0, level_ - count);
  return *this;
}

}  // namespace vhdlams
