#pragma once
// VHDL names from schematic names: reserved words, legal identifiers,
// conversion of indexed names (D[7:0], A(3), B[F:0/H]) into an identifier and
// a VHDL range, the check of index syntax with its messages, range and based
// integer parsing, and the indentation record of the writers.
//
// Character classes are by unsigned byte value: letters are A-Z, a-z and the
// bytes 192 to 255 except 215 and 247. Names have no length limit.
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace vhdlams {

// One of the reserved words of VHDL-AMS or of VHDL-2008, in any case.
bool IsVhdlReservedWord(std::string_view word);

// The names every unit the netlister writes sees besides its own
// declarations: the types and packages of its context clauses, the
// libraries, and the package of the global nets.
std::span<const std::string_view> NamesVisibleInEveryUnit();

// Whether `name` is another name the context of every unit declares (in
// std.standard and ieee.std_logic_1164 of VHDL-93 or VHDL-2008: the
// subprograms, the enumeration literals, the types the netlister does not
// write). A unit's own declaration of it hides that one; a signal of the
// global-nets package, which every unit uses as well, makes it ambiguous.
bool IsDeclaredInEveryUnitsContext(std::string_view name);

// A basic identifier that is not reserved: a letter, then letters, digits and
// single underscores, not ending in an underscore. The empty text counts as legal.
bool IsLegalVhdlIdentifier(std::string_view text);

// The two texts of a schematic name in VHDL: the identifier and the range
// ("(7 downto 0)", or empty for a scalar). Both are empty when the index is malformed.
struct VhdlName {
  std::string identifier;
  std::string range;
};
VhdlName LegalizeVhdlName(std::string_view name);

// The text as an extended identifier: between backslashes, a backslash
// doubled, a control byte written as '#' and two hex digits.
std::string ExtendedIdentifier(std::string_view text);

// Results of ConvertIndexedName.
enum ConvertStatus : int { kConverted = 0, kMalformedIndex = 1 };

// Converts a name that is not a legal identifier: the text before an index in
// brackets (or, without brackets, parentheses) becomes the identifier (an
// extended identifier \...\ when it cannot be made legal), the index the
// range. A radix letter after '/' (H, O, B) writes based literals.
int ConvertIndexedName(std::string_view text, std::string& identifier, std::string& range);

// The first fault of a comma-separated list of indexed names: the message
// number and, for message 22, the offending characters.
struct IndexedNameFault {
  int message;
  std::string characters;
};
std::optional<IndexedNameFault> CheckIndexedNames(std::string_view text);

// CheckIndexedNames, printing the message of the first fault (with the whole
// text) on standard error. True when every item passes.
bool ValidateIndexedNames(std::string_view text);

// Whether a label is one name however it reads: it holds a comma (no list
// of nets), or a bracket or parenthesis that is no index of a base (a(b),
// ((Y)), m[1][2], A[1]X). A net so labelled is a net of its own, written
// as an extended identifier.
bool IsPlainLabel(std::string_view label);

// The name with the contents of its index removed: D[7:0] gives D[], D(3) gives D().
std::string StripIndexContents(std::string_view text);

// Direction of a range (the numbers of the net records).
enum RangeDirection : int { kTo = 0, kDownto = 1, kNoDirection = 2 };

struct ParsedRange {
  int left = 0;
  RangeDirection direction = kNoDirection;
  int right = 0;
};
// Reads "(7 downto 0)", "(0 to 3)" or "(5)"; the empty text gives 0, none, 0.
ParsedRange ParseRange(std::string_view range);

// A decimal integer, or a based one "16#FF#" (the digits read up to the
// first that is not a digit of the base). Values beyond int are clamped.
int ParseBasedInteger(std::string_view text);

// Indentation of written lines: `level` blanks, raised and lowered by `step`
// or by a given count of blanks, never below 0. No more than kDeepestLevel
// steps are written, so that text nested deeper grows no wider.
class Indentation {
 public:
  static constexpr int kDeepestLevel = 32;
  explicit Indentation(int step = 3) : step_(step) {}
  int Step() const { return step_; }
  int Level() const { return level_; }
  void Write(std::ostream& out) const;
  Indentation& operator++() { return *this += step_; }
  Indentation& operator--() { return *this -= step_; }
  Indentation& operator+=(int count);
  Indentation& operator-=(int count);

 private:
  int step_;
  int level_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Indentation& indent) {
  indent.Write(out);
  return out;
}

}  // namespace vhdlams
