/*
 * Checks how raw design names become legal Verilog identifiers, and how the object factory builds
 * names and port directions. One table of raw names drives a test per row, and the last test
 * legalises the same table into a module that iverilog and verilator must accept, so a new row is
 * also tried on real tools. The direct classification of a name is compared with a second,
 * pattern-based one over printable names and near misses of the reserved words.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <verinet/signal_name.h>

#include "hdl/names.h"
#include "model_fixture.h"
#include "testkit/test_files.h"

namespace {

using verinet::CVerilogObjectFactory;
using verinet::NameForm;
using verinet::VerilogName;

struct LegalRow {
  // Becomes part of the test name, so GoogleTest needs it unique in the table and made of letters,
  // digits and underscores.
  const char* label;
  std::string raw;
  std::string legal;
};

class Legalize : public ::testing::TestWithParam<LegalRow> {};

TEST_P(Legalize, GivesALegalIdentifier) { EXPECT_EQ(VerilogName::Legalize(GetParam().raw), GetParam().legal); }

// An escaped identifier runs up to the next white space, so each escaped result ends in a blank,
// and blanks or tabs inside become underscores. Replacement goes byte by byte: the two bytes after
// Q give two underscores. Some reserved words take a v in front instead of the escape, as in
// vsuper.
const LegalRow kLegalRows[] = {
    {"Plain", "CLK", "CLK"},
    {"DigitFirst", "2X", "\\2X "},
    {"Brackets", "A[3]", "\\A[3] "},
    {"Keyword", "module", "\\module "},
    {"KeywordOtherCase", "Module", "Module"},
    {"Extended", "\\ab\\", "\\ab\\ "},
    {"ExtendedWithBlank", "\\my cell\\", "\\my_cell\\ "},
    {"Blank", "A B", "\\A_B "},
    {"UnderscoreFirst", "_x", "\\_x "},
    {"Verilog2001Keyword", "real", "\\real "},
    {"GenerateKeyword", "generate", "\\generate "},
    {"KeywordEvenEscaped", "super", "vsuper"},
    {"ClassOfTheStdPackage", "process", "vprocess"},
    {"ThisKeyword", "this", "vthis"},
    {"KeywordEvenEscapedOtherCase", "Super", "Super"},
    {"Tab", "A\tB", "\\A_B "},
    {"NonAscii", "Q\xc3\xa9", "\\Q__ "},
    {"Empty", "", "\\_ "},
    {"LoneBackslash", "\\", "\\\\ "},
    {"DigitsAndUnderscoresKept", "a_1_2", "a_1_2"},
    {"Dollar", "a$b", "\\a$b "},
};

// The prefix puts the rows in the suite Names/Legalize, apart from the plain TEST(Legalize, ...)
// below.
INSTANTIATE_TEST_SUITE_P(Names, Legalize, ::testing::ValuesIn(kLegalRows),
                         [](const ::testing::TestParamInfo<LegalRow>& info) { return std::string(info.param.label); });

// The three patterns the legaliser stands for: an extended name kept whole,
// a name without special characters that starts with a letter, anything
// else escaped. The direct character test must agree on printable names.
NameForm ClassifyByPatterns(const std::string& raw) {
  // Needs two backslashes, so a lone one falls through to kEscaped.
  static const CRegexMatcher extended("^\\\\.*\\\\$");
  // Underscore is missing here on purpose of the result: a_b_9 stays plain, while _x fails on
  // letterFirst. Tabs and non-ASCII bytes are missing too, so these patterns hold for printable
  // names only.
  static const CRegexMatcher special("[!\"#$%&'()\\*\\+,-\\./:;<=>\\?@\\[\\]\\\\\\^`{\\|}~ ]+");
  static const CRegexMatcher letterFirst("^[a-zA-Z].*");
  auto groups = CRegexMatcher::CreateGroupList();
  if (extended.Search(raw, groups)) return NameForm::kExtended;
  if (!special.SearchPlain(raw, groups) && letterFirst.Search(raw, groups) &&
      verinet::BuildVerilogReservedWords().count(raw) == 0)
    return NameForm::kPlain;
  return NameForm::kEscaped;
}

TEST(Legalize, TheCharacterTestDecidesAsThePatterns) {
  std::vector<std::string> names = {"CLK", "2X", "A[3]", "module", "Module", "\\ab\\", "A B", "_x", "real",
                                    "a_b_9", "Z", "z9_", "\\", "\\\\", "\\a", "a\\", "\\a b\\", "a-b", "a.b",
                                    "a~", "x{1}", "`define", "'q", "\"s\"", "#1", "wire", "Wire", ""};
  // Puts each printable ASCII character alone, last and in the middle, since a digit is plain
  // after a letter but not in front.
  for (char c = ' '; c < 127; ++c) {
    names.push_back(std::string(1, c));
    names.push_back(std::string("a") + c);
    names.push_back(std::string("a") + c + "b");
  }
  // Every keyword and its near misses: longer, shorter, capitalised.
  for (const std::string& word : verinet::BuildVerilogReservedWords()) {
    names.push_back(word);
    names.push_back(word + "x");
    names.push_back(word.substr(0, word.size() - 1));
    // The arithmetic holds only for words that start with a lower-case letter. A near miss that is
    // itself reserved does no harm, because the expected form is computed and not listed.
    names.push_back(static_cast<char>(word[0] - 'a' + 'A') + word.substr(1));
  }
  for (const std::string& name : names)
    EXPECT_EQ(verinet::ClassifyName(name), ClassifyByPatterns(name)) << "'" << name << "'";
}

TEST(ReservedWords, NinetyNinePlusTheLaterAndTheSystemVerilogKeywords) {
  const auto& words = verinet::BuildVerilogReservedWords();
  // The size is exact, 248 words, so adding or dropping a reserved word means changing this sum.
  EXPECT_EQ(words.size(), 99u + 25u + 124u);
  for (const char* word : {"ifnone", "uwire", "logic", "bit", "int", "always_ff", "interface", "global", "within"})
    EXPECT_EQ(words.count(word), 1u) << word;
}

TEST(ObjectFactory, PortDirections) {
  CVerilogObjectFactory defaults;
  struct Row {
    int type;
    std::string preset, expected;
  };
  // An empty preset is filled from the type, with input for types such as 7, 20 and 0 that have no
  // direction of their own here. The preset "wire" survives the call.
  for (const Row& row : {Row{1, "", "input"}, Row{2, "", "output"}, Row{3, "", "inout"}, Row{9, "", "inout"},
                         Row{11, "", "inout"}, Row{17, "", "inout"}, Row{7, "", "input"}, Row{20, "", "input"},
                         Row{7, "wire", "wire"}, Row{0, "", "input"}}) {
    std::string direction = row.preset;
    EXPECT_TRUE(defaults.GetPortDirection(row.type, direction));
    EXPECT_EQ(direction, row.expected) << row.type;
  }
  // An entry in the map beats the built-in direction, so 9 gives output instead of inout. An empty
  // entry counts as none, and 1 falls back to input.
  auto map = std::make_shared<PortTypeMap>();
  (*map)[9] = "output";
  (*map)[1] = "";
  CVerilogObjectFactory withOptions(map);
  std::string direction;
  withOptions.GetPortDirection(9, direction);
  EXPECT_EQ(direction, "output");
  // The argument is read as well as written, so the previous "output" must not be passed in again.
  direction.clear();
  withOptions.GetPortDirection(1, direction);
  EXPECT_EQ(direction, "input");
}

TEST(ObjectFactory, NamesBitsAndStrings) {
  CVerilogObjectFactory factory;
  EXPECT_EQ(factory.MakeBitName("D", 3), "D[3]");
  // The index follows the blank that ends the escaped name; without that blank, [0] would be part
  // of the identifier.
  EXPECT_EQ(factory.MakeBitName("my bus", 0), "\\my_bus [0]");
  EXPECT_EQ(factory.CreateName("A B")->GetName(), "\\A_B ");
  EXPECT_EQ(factory.CreateVerbatimName("A B")->GetName(), "A B");
  EXPECT_STREQ(factory.CreateName("CLK")->c_str(), "CLK");
  EXPECT_EQ(factory.EscapeString("a\nb\n"), "a\\nb\\n");
  // B sorts before a by character code (66 against 97); an order that ignores case would give the
  // opposite.
  EXPECT_TRUE(factory.LessName("B", "a"));
  EXPECT_FALSE(factory.EqualName("a", "A"));
  EXPECT_TRUE(factory.IsCaseSensitive());
}

// Removes one leading backslash and the closing blank, and keeps an inner backslash such as the
// one ending ab. The blank goes even when there is no escape, and the original characters behind
// underscores do not come back.
TEST(Names, UnescapeName) {
  EXPECT_EQ(UnescapeName(""), "");
  EXPECT_EQ(UnescapeName("\\A_B "), "A_B");
  EXPECT_EQ(UnescapeName("\\ab\\ "), "ab\\");
  EXPECT_EQ(UnescapeName("\\"), "");
  EXPECT_EQ(UnescapeName("CLK"), "CLK");
  EXPECT_EQ(UnescapeName("CLK "), "CLK");
}

TEST_F(WithFactory, TheRunsFactoryIsReplacedAndGone) {
  ASSERT_TRUE(kelmar2hdl::GetObjectFactory());
  verinet::ResetRunContext();
  EXPECT_FALSE(kelmar2hdl::GetObjectFactory());
}

TEST(Names, GetBlockNameThrowsTheFailure) {
  Kelmar::ContainerT<Kelmar::IBlock> invalid;
  EXPECT_THROW(GetBlockName(invalid), Kelmar::Result);
}

// Icarus Verilog accepts a module that declares a wire for every name of the
// table, legalised.
TEST(Names, IcarusVerilogAcceptsTheLegalNames) {
  const auto folder = testkit::FreshTestFolder("names");
  // A set, because "A B" and "A\tB" both become the same identifier, and declaring a wire twice
  // would be an error.
  std::set<std::string> legal;
  for (const LegalRow& row : kLegalRows) legal.insert(VerilogName::Legalize(row.raw));
  std::string text = "module names;\n";
  // The blank that ends an escaped name also keeps the semicolon out of it.
  for (const std::string& name : legal) text += "    wire " + name + ";\n";
  text += "endmodule\n";
  testkit::WriteWholeFile(folder / "names.v", text);
  const auto run = testkit::RunProgram({"iverilog", "-g2005", "-o", (folder / "names.vvp").string(), "names.v"}, folder);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err << text;
  const auto lint = testkit::RunProgram({"verilator", "--lint-only", "-Wno-DECLFILENAME", "-Wno-UNUSED", "names.v"}, folder);
  EXPECT_EQ(lint.exitCode, 0) << lint.out << lint.err;
  std::filesystem::remove_all(folder);
}

}  // namespace
