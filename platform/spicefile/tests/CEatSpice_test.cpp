// Reading subcircuit definitions and their calls from SPICE text.
#include <spicefile/CEatSpice.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(CEatSpice, ReadsDefinitionsCallsAndContinuationLines) {
  CEatSpice reader;
  reader.EatText(
      "* opamp models\n"
      ".SUBCKT OpAmp inp inn\n"
      "+ out vcc vee PARAMS: gain=1e5\n"
      "X1 inp inn\n"
      "* a comment between a line and its continuation\n"
      "+ n1 Stage  ; the input stage\n"
      "Xout n1 out OUTSTAGE\n"
      "R1 out 0 1k\n"
      ".ENDS OpAmp\n"
      ".subckt stage a b c\n"
      ".ends\n",
      "models.lib");
  const CSubckt* opamp = reader.FindSubcktByName("opamp");
  ASSERT_NE(opamp, nullptr);
  EXPECT_EQ(opamp->name, "OpAmp");
  EXPECT_EQ(opamp->ports, (Words{"inp", "inn", "out", "vcc", "vee"}));
  EXPECT_EQ(opamp->line, 2);
  EXPECT_EQ(opamp->file, "models.lib");
  ASSERT_EQ(opamp->calls.size(), 2u);
  // The X1 call spans a comment line and loses its ';' comment, leaving the words X1, inp, inn, n1
  // and Stage.
  EXPECT_EQ(opamp->calls.at("X1"), "Stage");
  EXPECT_EQ(opamp->calls.at("Xout"), "OUTSTAGE");

  EXPECT_NE(reader.FindSubcktByName("STAGE"), nullptr);
  // OUTSTAGE is called but not defined, and a call alone creates no record.
  EXPECT_EQ(reader.FindSubcktByName("outstage"), nullptr);
  EXPECT_EQ(reader.FindSubcktByName(""), nullptr);
}

TEST(CEatSpice, NestedDefinitionsKeepTheirOwnCalls) {
  CEatSpice reader;
  reader.EatText(
      ".subckt outer a b\n"
      ".subckt inner x y\n"
      "xdeep x y leaf\n"
      ".ends inner\n"
      "xi a b inner\n"
      ".ends outer\n"
      // An unclosed definition at the end still counts.
      ".subckt open p\n"
      "x9 p self\n",
      "nested");
  const CSubckt* outer = reader.FindSubcktByName("outer");
  const CSubckt* inner = reader.FindSubcktByName("inner");
  const CSubckt* open = reader.FindSubcktByName("open");
  ASSERT_TRUE(outer && inner && open);
  // The whole map is compared, so xdeep slipping from the inner to the outer definition would fail
  // here.
  EXPECT_EQ(outer->calls, (std::map<std::string, std::string>{{"xi", "inner"}}));
  EXPECT_EQ(inner->calls, (std::map<std::string, std::string>{{"xdeep", "leaf"}}));
  EXPECT_EQ(open->calls.at("x9"), "self");
}

TEST(CEatSpice, CalledSubcktNameSkipsParametersAndParentheses) {
  // "w = 2u" has to be joined before the name is picked, or 2u would be the last plain word.
  // "l=f(1, 2)" stays one word despite its comma and blank, and its '=' makes it a parameter. In
  // "X1" and "X1 w=1" nothing is left after the instance name.
  const struct {
    const char* line;
    const char* called;
  } cases[] = {
      {"X1 a b opamp", "opamp"},
      {"X1 a b opamp gain=10 w = 2u", "opamp"},
      {"X1 a b opamp PARAMS: gain=10 fc = {2*pi}", "opamp"},
      {"X1 (a b) opamp l=f(1, 2)", "opamp"},
      {"X1 a b sub params:x=1", "sub"},
      {"X1", ""},
      {"X1 w=1", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CEatSpice::CalledSubcktName(CEatSpice::SplitWords(c.line)), c.called) << c.line;
}

TEST(CEatSpice, SplitWordsKeepsGroupsTogether) {
  // Comma and tab separate words, while the blanks within braces and quotes and the comma in
  // V(1,2) are kept.
  EXPECT_EQ(CEatSpice::SplitWords("R1 a,b {x + 1} 'q r' V(1,2)\tw= 3"),
            (Words{"R1", "a", "b", "{x + 1}", "'q r'", "V(1,2)", "w=3"}));
  EXPECT_EQ(CEatSpice::SplitWords("  "), Words{});
  // An unclosed brace takes the rest of the line and does not lose the word.
  EXPECT_EQ(CEatSpice::SplitWords("x {unclosed"), (Words{"x", "{unclosed"}));
}

TEST(CEatSpice, EatFileReadsFilesAndReportsMissingOnes) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("eatspice_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bjt.mod").string();
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // EatFile opens it.
  std::ofstream(path) << ".SUBCKT BJT1 c b e\r\nXq c b e core\r\n.ENDS\r\n";
  CEatSpice reader;
  EXPECT_TRUE(reader.EatFile(path, 0));
  const CSubckt* bjt = reader.FindSubcktByName("bjt1");
  ASSERT_NE(bjt, nullptr);
  // The lines end in CRLF, so a '\r' kept on the last port would show here.
  EXPECT_EQ(bjt->ports, (Words{"c", "b", "e"}));
  EXPECT_EQ(bjt->calls.at("Xq"), "core");
  EXPECT_FALSE(reader.EatFile((dir / "missing.mod").string(), 0));
  EXPECT_FALSE(reader.EatFile(dir.string(), 0));
  // The two failed reads leave the subcircuit read before them in place and add none.
  EXPECT_EQ(reader.Subckts().size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
