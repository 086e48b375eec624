// VHDL identifiers, index conversion and checks, ranges, based integers, indentation.
#include "vhdlams/vhdl_names.h"

#include <gtest/gtest.h>

#include <sstream>

#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

// Checks the helpers that turn design labels into VHDL names and ranges, along with index checks,
// number parsing, indentation and message formatting. Most checks are tables whose rows run as
// separate tests; the smaller helpers are called directly. Several helpers treat the same label
// differently: one converts it, one warns about it, one only empties its brackets and one decides
// whether it is a single name. A change to how brackets or radix letters are read can therefore
// show up in more than one table.
std::string RowName(std::string text) {
  std::string name;
  for (unsigned char c : text) name += std::isalnum(c) ? static_cast<char>(c) : '_';
  return name.empty() ? "empty" : name;
}

// Rows carry a name of their own because the texts include bytes and signs that would be lost in a
// test name.
struct WordCase {
  const char* name;
  std::string text;
  bool reserved;
  bool legal;
};

class VhdlWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(VhdlWord, ReservedAndLegal) {
  const WordCase& row = GetParam();
  EXPECT_EQ(IsVhdlReservedWord(row.text), row.reserved);
  EXPECT_EQ(IsLegalVhdlIdentifier(row.text), row.legal);
}

// A reserved word is not a legal identifier, whatever its case, but a word that is not reserved
// can still be illegal. Bytes above 127 are judged as Latin-1: C4 is a letter, while D7 and F7 are
// the multiplication and division signs. The literal with D7 is split in two because the b after
// it would otherwise be read as another hex digit.
const WordCase kWords[] = {
    {"upper_reserved", "SIGNAL", true, false},
    {"lower_reserved", "signal", true, false},
    {"longest_reserved", "Configuration", true, false},
    {"last_reserved", "xor", true, false},
    {"reserved_since_2008", "force", true, false},
    {"longest_reserved_since_2008", "Restrict_Guarantee", true, false},
    {"not_reserved_before_its_underscore", "vunit_a", false, true},
    {"suffixed", "Signal_1", false, true},
    {"double_underscore", "a__b", false, false},
    {"trailing_underscore", "a_", false, false},
    {"leading_digit", "1a", false, false},
    {"dollar", "a$", false, false},
    {"empty_is_legal", "", false, true},
    {"latin1_letter", "\xC4nderung", false, true},
    {"multiplication_sign", "a\xD7" "b", false, false},
    {"division_sign", "\xF7", false, false},
    {"leading_underscore", "_a", false, false},
};
INSTANTIATE_TEST_SUITE_P(Words, VhdlWord, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.name); });

struct LegalizeCase {
  std::string text;
  std::string identifier;
  std::string range;
};

class Legalize : public ::testing::TestWithParam<LegalizeCase> {};

TEST_P(Legalize, GivesIdentifierAndRange) {
  const VhdlName name = LegalizeVhdlName(GetParam().text);
  EXPECT_EQ(name.identifier, GetParam().identifier);
  EXPECT_EQ(name.range, GetParam().range);
}

// The order of the bounds chooses the direction: 7 and 0 give downto, 0 and 7 give to. With a
// radix the bounds become based literals and are compared in that base, so octal 7 to 10 goes up.
// A reserved word or a name with text after its bracket is put between backslashes, yet its range
// is still returned. An unknown radix leaves both results empty. Bounds too large for an int must
// be ordered without converting them to one; among negative ones, -00012 is below -3.
const LegalizeCase kLegalize[] = {
    {"D[7:0]", "D", "(7 downto 0)"},
    {"D[0:7]", "D", "(0 to 7)"},
    {"D[3]", "D", "(3)"},
    {"D[]", "D", ""},
    {"D(3:1)", "D", "(3 downto 1)"},
    {"B[F:0/H]", "B", "(16#F# downto 16#0#)"},
    {"B[7:10/O]", "B", "(8#7# to 8#10#)"},
    {"B[1:0/X]", "", ""},
    {"in[3]", "\\in\\", "(3)"},
    {"A[1]X", "\\A[1]X\\", "(1)"},
    {"[3]", "\\[3]\\", ""},
    {"a+b", "\\a+b\\", ""},
    {"A]1[", "\\A]1[\\", ""},
    {"Clock", "Clock", ""},
    {"a,b,c", "\\a,b,c\\", ""},
    // Indexes beyond int keep their order, however long.
    {"D[2147483648:2147483647]", "D", "(2147483648 downto 2147483647)"},
    {"D[99999999999999999998:99999999999999999999]", "D", "(99999999999999999998 to 99999999999999999999)"},
    {"D[-00012:-3]", "D", "(-00012 to -3)"},
    {"B[1FFFFFFFF:1FFFFFFFE/H]", "B", "(16#1FFFFFFFF# downto 16#1FFFFFFFE#)"},
};
INSTANTIATE_TEST_SUITE_P(Names, Legalize, ::testing::ValuesIn(kLegalize),
                         [](const auto& info) { return RowName(info.param.text) + "_" + std::to_string(info.index); });

TEST(ConvertIndexedName, ReportsMalformedRadix) {
  // The outputs start with other text so that a successful call has to overwrite the range.
  std::string identifier = "x", range = "y";
  EXPECT_EQ(ConvertIndexedName("B[1:0/X]", identifier, range), kMalformedIndex);
  // A slash with no letter after it is as malformed as an unknown letter.
  EXPECT_EQ(ConvertIndexedName("B[1:0/]", identifier, range), kMalformedIndex);
  EXPECT_EQ(ConvertIndexedName("B[1:0/H]", identifier, range), kConverted);
  EXPECT_EQ(range, "(16#1# downto 16#0#)");
}

struct ValidateCase {
  std::string text;
  std::string error;  // printed on standard error; empty when the text passes
};

class Validate : public ::testing::TestWithParam<ValidateCase> {};

// ValidateIndexedNames prints its warning and returns false, while CheckIndexedNames hands back a
// value exactly when the text fails. The two must agree on each row.
TEST_P(Validate, PrintsTheFirstFault) {
  ::testing::internal::CaptureStderr();
  const bool passed = ValidateIndexedNames(GetParam().text);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(passed, GetParam().error.empty());
  EXPECT_EQ(printed, GetParam().error);
  EXPECT_EQ(CheckIndexedNames(GetParam().text).has_value(), !passed);
}

// Only one warning is printed, even when several names in a list are at fault, and it quotes the
// whole text rather than the name concerned. An opening bracket that is never closed passes.
const ValidateCase kValidate[] = {
    {"A[1][2]", "Warning: A[1][2] has multiple '['\n"},
    {"A(1)(2)", "Warning: A(1)(2) has multiple '('\n"},
    {"A(2:1)x)", "Warning: A(2:1)x) has multiple ']'\n"},
    {"A]1[", "Warning: A]1[ has a ']' before a '['\n"},
    {"A)1(", "Warning: A)1( has a ')' before a '('\n"},
    {"A[3/HH]", "Warning: A[3/HH] does not have exactly one radix character\n"},
    {"A[3/]", "Warning: A[3/] does not have exactly one radix character\n"},
    {"A[3/D]", "Warning: A[3/D] has an invalid radix character\n"},
    {"A[G/H]", "Warning: A[G/H] has invalid characters (G) in its array index\n"},
    {"A[21/B]", "Warning: A[21/B] has invalid characters (2) in its array index\n"},
    {"A[12/B]", ""},
    {"A[1G/H]", ""},
    {"A[F:0/H]", ""},
    {"A[3", ""},
    {"D[7:0]", ""},
    {"plain", ""},
    {"ok[1],A[1][2],B]1[", "Warning: ok[1],A[1][2],B]1[ has multiple '['\n"},
    {"a,b,c", ""},
};
// The index keeps test names unique: A[1][2] and A(1)(2) both turn into A_1__2_.
INSTANTIATE_TEST_SUITE_P(Texts, Validate, ::testing::ValuesIn(kValidate),
                         [](const auto& info) { return RowName(info.param.text) + "_" + std::to_string(info.index); });

// Text after the brackets stays, and a bracket left open gets its partner, so D[3 and D[3] give
// the same result.
TEST(StripIndexContents, KeepsTheBracketPair) {
  EXPECT_EQ(StripIndexContents("D[7:0]"), "D[]");
  EXPECT_EQ(StripIndexContents("D(3)"), "D()");
  EXPECT_EQ(StripIndexContents("D[3]X"), "D[]X");
  EXPECT_EQ(StripIndexContents("D[3"), "D[]");
  EXPECT_EQ(StripIndexContents("CLK"), "CLK");
}

TEST(ParseRange, ReadsBoundsAndDirection) {
  // A single index is a range from itself to itself, going up. Without a direction word the bounds
  // decide, so 3 and 1 give downto. Based bounds are converted, 16#F# to 15.
  const struct {
    const char* text;
    int left;
    RangeDirection direction;
    int right;
  } rows[] = {
      {"(7 downto 0)", 7, kDownto, 0},
      {"(0 to 3)", 0, kTo, 3},
      {"(5)", 5, kTo, 5},
      {"", 0, kNoDirection, 0},
      {"(16#F# downto 16#0#)", 15, kDownto, 0},
      {"(3 1)", 3, kDownto, 1},
  };
  for (const auto& row : rows) {
    const ParsedRange range = ParseRange(row.text);
    EXPECT_EQ(range.left, row.left) << row.text;
    EXPECT_EQ(range.direction, row.direction) << row.text;
    EXPECT_EQ(range.right, row.right) << row.text;
  }
}

// The closing hash may be missing: 8#17 is 1 * 8 + 7 = 15. Text that is no number and a base of 99
// both give 0, so a caller cannot tell them from a real zero. Values too large for an int stop at
// its maximum.
TEST(ParseBasedInteger, ReadsDecimalAndBasedNumbers) {
  EXPECT_EQ(ParseBasedInteger("16#FF#"), 255);
  EXPECT_EQ(ParseBasedInteger("16#ff#"), 255);
  EXPECT_EQ(ParseBasedInteger("2#101#"), 5);
  EXPECT_EQ(ParseBasedInteger("8#17"), 15);
  EXPECT_EQ(ParseBasedInteger("42"), 42);
  EXPECT_EQ(ParseBasedInteger("-3"), -3);
  EXPECT_EQ(ParseBasedInteger("x"), 0);
  EXPECT_EQ(ParseBasedInteger("99#1#"), 0);
  EXPECT_EQ(ParseBasedInteger("99999999999999999999"), 2147483647);
}

TEST(Indentation, MovesByStepOrCountNeverBelowZero) {
  // The step is 3, so the increment gives 3 and adding 9 gives 12 blanks. Taking off 10 leaves 2,
  // and one more step down stops at 0 instead of -1.
  Indentation indent(3);
  std::ostringstream out;
  ++indent;
  indent += 9;
  out << indent << "x";
  EXPECT_EQ(out.str(), std::string(12, ' ') + "x");
  indent -= 10;
  EXPECT_EQ(indent.Level(), 2);
  --indent;
  EXPECT_EQ(indent.Level(), 0);
  indent -= 5;
  EXPECT_EQ(indent.Level(), 0);
}

// Labels that read as one name whatever their commas and brackets say.
struct LabelCase {
  const char* label;
  bool plain;
};
class PlainLabels : public ::testing::TestWithParam<LabelCase> {};
TEST_P(PlainLabels, AreOneName) { EXPECT_EQ(IsPlainLabel(GetParam().label), GetParam().plain); }
// A label that is an ordinary indexed name, such as D[3] or B[F:0/H], is not plain, because its
// brackets do mean an index. D[x:0] is plain, since x is no number and no radix is given.
const LabelCase kLabels[] = {
    {"a,b", true},   {"a(b)", true},  {"((Y))", true}, {"m[1][2]", true}, {"A[1]X", true},
    {"(3)", true},   {"D[x:0]", true}, {"a(1,2)", true}, {"plain", false}, {"D[3]", false},
    {"D(7:0)", false}, {"D[-1:-2]", false}, {"B[F:0/H]", false}, {"a)b", false},
};
INSTANTIATE_TEST_SUITE_P(Texts, PlainLabels, ::testing::ValuesIn(kLabels),
                         [](const auto& info) { return RowName(info.param.label) + "_" + std::to_string(info.index); });

TEST(Messages, FormatTextsAndNumbers) {
  EXPECT_EQ(FormatMessage(kMsgInvalidIndexCharacters, {"A[G/H]", "G"}),
            "Warning: A[G/H] has invalid characters (G) in its array index\n");
  // Width, left alignment and zero filling work as in printf. The last %s has no argument left and
  // prints nothing.
  EXPECT_EQ(FormatText("%-4s|%03d|%5d|%%|%s", {"ab", 7, -2}), "ab  |007|   -2|%|");
  // A number is accepted for %s, but a text given for %d prints 0.
  EXPECT_EQ(FormatText("%s %d", {42, "x"}), "42 0");
  // Unknown conversions and a lone percent sign at the end are copied as they stand.
  EXPECT_EQ(FormatText("%x %", {}), "%x %");
  EXPECT_EQ(MessageText(46), nullptr);
}

}  // namespace
}  // namespace vhdlams
