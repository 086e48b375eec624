/*
 * Checks how definition lines are split, validated, stored and queried, and how values are tested
 * against a definition. The static functions are called directly on strings, while the repository
 * tests write their text to a file and load it, so they cover the file path too. A helper builds a
 * valid line of exactly 17 tokens, which lets a case vary one token and leave the rest valid.
 * Rejected lines and checked values are tables run through parameterised suites. The last test
 * loads the definitions file of the source tree, so its expected count has to follow that file.
 */
#include "prop/CommonProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace {

using prop::CCommonPropertiersRepository;
using prop::SPropertyDefinition;

// One definition line with the given tokens in their places.
std::string Line(const std::string& id, const std::string& kinds, const std::string& name,
                 const std::string& height = "0.1in", const std::string& flags = "1",
                 const std::string& valueKind = "3", const std::string& tail = "") {
  // Counting from 0, the name is token 6, the height 7, the flags 13 and the value kind 14; the
  // closing "0 0" are tokens 15 and 16. The tail is appended as it is, so it needs its own leading
  // blank to become token 17, and a name with a blank must bring its own quotes.
  return "*TEXTPROP " + id + " " + kinds + " 8 \"Caption\" 2 " + name + " " + height +
         " VISIBLE SINGLE NOTEMPLATE \"x\" 0 " + flags + " " + valueKind + " 0 0" + tail;
}

TEST(CommonProperties, Points) {
  EXPECT_EQ(CCommonPropertiersRepository::toPoints("0.5in"), 36);
  EXPECT_EQ(CCommonPropertiersRepository::toPoints("12.7mm"), 36);
  // A bare number has no unit and a bare unit has no number; the pattern needs both.
  EXPECT_EQ(CCommonPropertiersRepository::toPoints("36"), 0);
  EXPECT_EQ(CCommonPropertiersRepository::toPoints("in"), 0);
  // floor(x + 0.5 - 1e-6): an exact half rounds down.
  EXPECT_EQ(CCommonPropertiersRepository::toPoints("0.0625in"), 4);
}

// Each call shortens the same string, so the expectations depend on their order.
TEST(CommonProperties, Tokens) {
  std::string text = "\"Part Number\"   PIN  \"\"  rest";
  EXPECT_EQ(CCommonPropertiersRepository::firstToken(text), "Part Number");
  EXPECT_EQ(text, "PIN  \"\"  rest");
  EXPECT_EQ(CCommonPropertiersRepository::firstToken(text), "PIN");
  // An empty quoted pair is no quoted part: it is a plain token.
  EXPECT_EQ(CCommonPropertiersRepository::firstToken(text), "\"\"");
  EXPECT_EQ(CCommonPropertiersRepository::firstToken(text), "rest");
  EXPECT_EQ(text, "");
  // An exhausted text keeps giving "", which a caller cannot tell from a quoted blank by the token
  // alone.
  EXPECT_EQ(CCommonPropertiersRepository::firstToken(text), "");
}

// The line has 18 tokens with blanks around it, and its values differ from the defaults of the
// structure, so a field that was not read would show.
TEST(CommonProperties, ReadsEveryFieldOfALine) {
  SPropertyDefinition d;
  ASSERT_TRUE(CCommonPropertiersRepository::parseLine(
      "  *TEXTPROP 12 CELL|PIN 8 \"Part Number\" 2 \"Part Number\" 12.7mm INVISIBLE MULTIPLE TEMPLATE "
      "\"extra text\" 5 1 1 0 0 3  ",
      d));
  EXPECT_EQ(d.id, 12);
  // CELL is 2 and PIN is 4.
  EXPECT_EQ(d.kinds, 6);
  EXPECT_EQ(d.firstSize, 8);
  EXPECT_EQ(d.caption, "Part Number");
  EXPECT_EQ(d.secondSize, 2);
  EXPECT_EQ(d.name, "Part Number");
  EXPECT_EQ(d.height, 36);
  EXPECT_FALSE(d.visible);
  EXPECT_TRUE(d.multiple);
  EXPECT_EQ(d.extraText, "extra text");
  EXPECT_EQ(d.numberA, 5);
  EXPECT_EQ(d.flags, 1);
  EXPECT_EQ(d.valueKind, 1);
  EXPECT_EQ(d.propertyClass, 3);
  EXPECT_TRUE(CCommonPropertiersRepository::isNumericClass(d));

  ASSERT_TRUE(CCommonPropertiersRepository::parseLine(Line("1", "NET", "N"), d));
  // The object still held class 3 from the line before, so 1 also shows that parseLine starts from
  // fresh defaults.
  EXPECT_EQ(d.propertyClass, 1);  // no token 17
  // NET sets both of its bits, 8 and 16.
  EXPECT_EQ(d.kinds, 24);
  EXPECT_FALSE(CCommonPropertiersRepository::isNumericClass(d));
  ASSERT_TRUE(CCommonPropertiersRepository::parseLine(Line("1", "NET", "N", "0.1in", "1", "3", " abc"), d));
  EXPECT_EQ(d.propertyClass, 0);  // a class that is no integer keeps the line
}

// The name becomes the suffix of the test's name, where googletest accepts only letters, digits
// and underscores and wants no duplicates.
struct LineCase {
  const char* name;
  std::string line;
};

class InvalidLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(InvalidLine, IsSkipped) {
  SPropertyDefinition d;
  EXPECT_FALSE(CCommonPropertiersRepository::parseLine(GetParam().line, d));
}

// The cases fail at different steps. "NotFirstWord" and "Empty" fail the prefix test;
// "OtherRecord" passes it and falls on its token count of 3. "EmptyQuotedName" has a name that is
// trimmed to nothing, and "SixteenTokens" lacks just the last integer.
const LineCase kInvalidLines[] = {
    {"HeightWithoutUnit", Line("1", "PIN", "P", "36")},
    {"SixteenTokens", "*TEXTPROP 1 PIN 8 \"C\" 2 P 0.1in VISIBLE SINGLE NOTEMPLATE \"x\" 0 1 3 0"},
    {"IdNotDecimal", Line("1a", "PIN", "P")},
    {"NoKindWord", Line("1", "WIRE", "P")},
    {"LowerCaseKind", Line("1", "pin", "P")},
    {"EmptyQuotedName", Line("1", "PIN", "\" \"")},
    {"BadVisibility", "*TEXTPROP 1 PIN 8 \"C\" 2 P 0.1in SHOWN SINGLE NOTEMPLATE \"x\" 0 1 3 0 0"},
    {"BadTemplateWord", "*TEXTPROP 1 PIN 8 \"C\" 2 P 0.1in VISIBLE SINGLE TEMPLATES \"x\" 0 1 3 0 0"},
    {"NotFirstWord", "# *TEXTPROP"},
    {"OtherRecord", "*TEXTPROPS 1 PIN"},
    {"Empty", ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, InvalidLine, ::testing::ValuesIn(kInvalidLines),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// googletest builds a new fixture for each test, so each starts with an empty repository.
class Repository : public testkit::InWorkFolder {
 protected:
  // Loading adds to what the repository holds, so a second call in one test would merge with the
  // first.
  void Load(const std::string& text) {
    testkit::WriteWholeFile("props.txt", text);
    repository.load("props.txt");
  }
  CCommonPropertiersRepository repository;
};

TEST_F(Repository, LoadsValidLinesAndTheLaterDefinitionWins) {
  Load(Line("1", "CELL", "REFDES") + "\r\n" +            //
       "; a comment line\n" +                            //
       Line("2", "PIN", "VALUE", "36") + "\n" +          // invalid: kept out
       Line("3", "CELL|PIN", "\"Part Number\"") + "\n" +  //
       Line("4", "CELL", "REFDES", "0.2in") + "\n");
  // Of five lines, the comment and VALUE (a height without a unit) are dropped, and the two REFDES
  // lines share one entry.
  EXPECT_EQ(repository.count(), 2u);
  EXPECT_TRUE(repository.contains("Part Number"));
  EXPECT_FALSE(repository.contains("VALUE"));
  EXPECT_EQ(repository.get("REFDES").id, 4);
  // 0.2in is 14.4 points and gives 14; the replaced line's 0.1in would have given 7.
  EXPECT_EQ(repository.get("REFDES").height, 14);
  EXPECT_THROW(repository.get("VALUE"), std::out_of_range);
}

TEST_F(Repository, MissingFileAddsNothing) {
  repository.load("absent.txt");
  EXPECT_EQ(repository.count(), 0u);
}

TEST_F(Repository, NamesByKindFlagsAndClass) {
  Load(Line("1", "NET", "B_NET") + "\n" +                              // flags 1
       Line("2", "CELL|PIN", "A_CELLPIN") + "\n" +                     // flags 1
       Line("3", "PIN", "C_HIDDEN", "0.1in", "2") + "\n" +             // flags without bit 0
       Line("4", "PIN", "D_CLASS2", "0.1in", "0", "3", " 2") + "\n" +  // flags 0, class 2
       Line("5", "PIN", "E_CLASS3", "0.1in", "0", "3", " 3") + "\n" +  // flags 0, class 3
       Line("6", "BORDER", "F_BORDER") + "\n" + Line("1", "LOOSE", "G_SAMEID") + "\n");
  using V = std::vector<std::string>;
  // The same property answers to either net bit alone.
  EXPECT_EQ(repository.names(8), V{"B_NET"});
  EXPECT_EQ(repository.names(16), V{"B_NET"});
  // C_HIDDEN is out because flags of 2 are neither odd nor 0, and E_CLASS3 because flags of 0 need
  // class 2.
  EXPECT_EQ(repository.names(4), (V{"A_CELLPIN", "D_CLASS2"}));
  EXPECT_EQ(repository.names(2 | 32), (V{"A_CELLPIN", "F_BORDER"}));
  EXPECT_EQ(repository.names(0), V{});
  // G_SAMEID has id 1 as well but sorts later.
  EXPECT_EQ(repository.nameOfId(1), "B_NET");  // the first in name order
  // The id lookup ignores flags and class, so it finds a property that names() leaves out.
  EXPECT_EQ(repository.nameOfId(5), "E_CLASS3");
  EXPECT_EQ(repository.nameOfId(99), "");
}

struct ValueCase {
  const char* name;
  int valueKind;
  std::string value;
  bool ok;
  const char* error;
};

class CheckValue : public ::testing::TestWithParam<ValueCase> {};

// The sizes 8 and 2 set a limit of 16. The preset error text shows that an accepted value leaves
// the caller's string alone.
TEST_P(CheckValue, AnswersAndError) {
  SPropertyDefinition d;
  d.firstSize = 8;
  d.secondSize = 2;
  d.valueKind = GetParam().valueKind;
  std::string error = "untouched";
  EXPECT_EQ(CCommonPropertiersRepository::checkValue(GetParam().value, d, error), GetParam().ok);
  EXPECT_EQ(error, GetParam().ok ? "untouched" : GetParam().error);
}

// 16 and 17 characters sit on either side of the limit. "TooLongBeforeKind" would fail as an int
// as well, so its message shows which test runs first. Kind 7 has no rule beyond the length.
const ValueCase kValues[] = {
    {"SixteenCharacters", 3, std::string(16, 'x'), true, ""},
    {"SeventeenCharacters", 3, std::string(17, 'x'), false, "too long value"},
    {"TooLongBeforeKind", 1, std::string(17, '1'), false, "too long value"},
    {"Integer", 1, "-12", true, ""},
    {"IntegerWithLetter", 1, "12a", false, "expected integer value"},
    {"IntegerEmpty", 1, "", true, ""},
    {"Real", 2, "1.5e3", true, ""},
    {"RealWithLetter", 2, "1.5x", false, "expected real value"},
    {"OtherKind", 7, "anything", true, ""},
};

INSTANTIATE_TEST_SUITE_P(Values, CheckValue, ::testing::ValuesIn(kValues),
                         [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// The product is 2^60, which fits a long long but not an int.
TEST(CommonProperties, HugeSizesDoNotOverflow) {
  SPropertyDefinition d;
  d.firstSize = 1 << 30;
  d.secondSize = 1 << 30;
  std::string error;
  EXPECT_TRUE(CCommonPropertiersRepository::checkValue("abc", d, error));
}

}  // namespace

namespace {

// The count is of distinct names, so an invalid line or a repeated name in the file would make it
// fall short of the number of lines.
TEST(CommonProperties, ShippedDefinitionsAreAllValid) {
  CCommonPropertiersRepository repository;
  repository.load(std::string(SKEDRA_SOURCE_DIR) + "/symedit/data/commonprops.txt");
  EXPECT_EQ(repository.count(), 14u);
  for (const char* name : {"REFDES", "VALUE", "Part Number", "PKG_TYPE", "ALT_PKG_LST"})
    EXPECT_TRUE(repository.contains(name)) << name;
}

}  // namespace
