/*
 * Checks the line rewriting of CSpiceGen on text held in memory, from single values up to whole
 * element lines. The first tests cover how a value is classified and where a unit suffix ends;
 * later ones cover the delimiters, unit letters and geometry formulas applied to tokens and lines.
 * Most tests set switches directly on a TestGen and call one rewriting method, which edits its
 * string in place. What must survive from one line of an element to its "+" lines travels in the
 * generator, in a geometry string or in a pending flag, so those calls have to follow the order of
 * the lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "spice/CSpiceGen.h"
#include "test_generator.h"

namespace {

TEST(ClassifyValue, Classes) {
  // Upper-case 1E-6 is a plain number (1), but in lower-case 1e-6 the minus counts as an operator,
  // which gives 4 as for 2*x. Text with braces, quotes or a backslash gives 0. MIL and T are no
  // unit suffixes here, so 10MIL and 10T fall into the class of the name x. The empty value counts
  // as a number.
  const std::pair<const char*, int> cases[] = {
      {"10K", 1},  {"10meg", 1}, {"2.5u", 1},  {"1E-6", 1},  {".5", 1},   {"", 1},
      {"MEG", 3},  {"10MIL", 3}, {"x", 3},     {"10T", 3},   {"2*x", 4},  {"-1", 4},
      {"1e-6", 4}, {"{x}", 0},   {"a\\b", 0},  {"'x*2'", 0}, {"10K*2", 4}, {"3M)", 1},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(CSpiceGen::ClassifyValue(value), expected) << value;
}

TEST(UnitSuffixLength, SuffixNeedsADigitBeforeAndAnEndBehind) {
  // The second argument is the same text begun one character earlier, so the method can see what
  // stands before the suffix. A decimal point is accepted there like a digit, an x is not. An
  // operator may follow, as in meg*2 with length 3, but a further letter makes the length 0, as in
  // KX.
  EXPECT_EQ(CSpiceGen::UnitSuffixLength("K", "0K"), 1);
  EXPECT_EQ(CSpiceGen::UnitSuffixLength("meg*2", "5meg*2"), 3);
  EXPECT_EQ(CSpiceGen::UnitSuffixLength("M+1", ".M+1"), 1);
  EXPECT_EQ(CSpiceGen::UnitSuffixLength("MIL", "0MIL"), 0);
  EXPECT_EQ(CSpiceGen::UnitSuffixLength("T", "0T"), 0);
  EXPECT_EQ(CSpiceGen::UnitSuffixLength("K", "xK"), 0);
  EXPECT_EQ(CSpiceGen::UnitSuffixLength("KX", "0KX"), 0);
}

// One token, the dialect and NO_QUOTES setting it is rewritten under, and the token expected
// afterwards.
struct DelimitCase {
  int simulator;
  int noQuotes;
  const char* token;
  const char* expected;
};

TEST(DelimitParameterValue, PerDialect) {
  // Simulator 1 puts expressions and names in braces, 3 in single quotes, and 4 leaves them bare.
  // Simulator 2 quotes a bare expression but completes a half-open brace with a brace. Numbers
  // such as 10K, tokens without "=", and the MODEL and IS keys stay as they are, and noQuotes
  // switches the delimiters off for simulators 1 and 3.
  const DelimitCase cases[] = {
      {1, 0, "R=x*2", "R={x*2}"},
      {1, 0, "R=10K", "R=10K"},
      {1, 0, "R={x}", "R={x}"},
      {1, 0, "R={x", "R={x}"},
      {1, 0, "R=x}", "R={x}"},
      {1, 0, "R=x", "R={x}"},
      {1, 0, "MODEL=x*2", "MODEL=x*2"},
      {1, 0, "model=x*2", "model=x*2"},
      {1, 0, "$.MODEL=x*2", "$.MODEL=x*2"},
      {1, 0, "IS=X*2", "IS=X*2"},
      {1, 0, "nch", "nch"},
      {3, 0, "R=x*2", "R='x*2'"},
      {3, 0, "R='x", "R='x'"},
      {3, 0, "R={x}", "R='{x}'"},
      {2, 0, "R=x*2", "R='x*2'"},
      {2, 0, "R={x", "R={x}"},
      {2, 0, "R=x}", "R={x}"},
      {2, 0, "R={x}", "R={x}"},
      {4, 0, "R=x*2", "R=x*2"},
      {1, 1, "R=x*2", "R=x*2"},
      {3, 1, "R=x*2", "R=x*2"},
  };
  for (const DelimitCase& c : cases) {
    // A new generator for each row keeps one row's dialect from reaching the next.
    TestGen<> gen;
    gen.simulator = c.simulator;
    gen.noQuotes = c.noQuotes;
    std::string token = c.token;
    gen.DelimitParameterValue(token);
    EXPECT_EQ(token, c.expected) << "simulator " << c.simulator << " " << c.token;
  }
}

TEST(UnitLetters, AddedAndTakenOff) {
  TestGen<> gen;
  // W takes U and AS takes P, but only behind a number without a suffix: W=x is a name and W=10U
  // is complete. An exponent is no suffix, so W=1E-6 becomes W=1E-6U. Keys are compared with case,
  // which leaves w=10 alone.
  const std::pair<const char*, const char*> adding[] = {
      {"W=10", "W=10U"}, {"W=10U", "W=10U"}, {"W=x", "W=x"},   {"AS=5", "AS=5P"},
      {"R=5", "R=5"},    {"w=10", "w=10"},   {"W=1E-6", "W=1E-6U"}, {"W", "W"},
  };
  for (const auto& [token, expected] : adding) {
    std::string t = token;
    gen.ApplyUnitLetterToToken(t);
    EXPECT_EQ(t, expected) << token;
  }
  gen.dropUnitLetters = true;
  // Only the key's own letter comes off: AS=5U keeps its U because the letter of AS is P.
  const std::pair<const char*, const char*> dropping[] = {
      {"W=10U", "W=10"}, {"W=10", "W=10"}, {"AS=5P", "AS=5"}, {"AS=5U", "AS=5U"},
  };
  for (const auto& [token, expected] : dropping) {
    std::string t = token;
    gen.ApplyUnitLetterToToken(t);
    EXPECT_EQ(t, expected) << token;
  }
}

TEST(ElementLine, DraculaCleanups) {
  TestGen<> gen;
  gen.dracula = 1;
  gen.simulator = 3;
  // The trailing X goes only when a number stands in front of it, so M=2X becomes M=2 while M=AX
  // stays.
  std::string token = "M=2X";
  gen.CleanDraculaToken(token);
  EXPECT_EQ(token, "M=2");
  token = "M=AX";
  gen.CleanDraculaToken(token);
  EXPECT_EQ(token, "M=AX");
  token = "M=X";  // a name, not a multiplier
  gen.CleanDraculaToken(token);
  EXPECT_EQ(token, "M=X");
  token = "W='a*2'";
  gen.CleanDraculaToken(token);
  EXPECT_EQ(token, "W=a*2");

  // The NOT4ECAD mark empties the whole line. In the second line the quotes around x*2 are those
  // the dialect adds; they must still be there at the end although cleaning a token strips quotes.
  std::string line = "R1 a b 10 NOT4ECAD";
  gen.RewriteElementLine(line, "R");
  EXPECT_EQ(line, "");
  line = "R1  a   b R=x*2  M=2X";
  gen.RewriteElementLine(line, "R");
  EXPECT_EQ(line, "R1 a b R='x*2' M=2");
}

TEST(ElementLine, LettersOutsideTheSetOnlyLoseDoubleBlanks) {
  TestGen<> gen;
  std::string line = ".PARAM  x=a*2";
  gen.RewriteElementLine(line, ".");
  EXPECT_EQ(line, ".PARAM x=a*2");
  line = "R1 a  b R=x*2";
  // This switch makes an R line behave like one outside the set: the blanks shrink, but x*2 gets
  // no delimiters.
  gen.voltraSubcktsLast = true;
  gen.RewriteElementLine(line, "R");
  EXPECT_EQ(line, "R1 a b R=x*2");
}

// Runs RewriteDeviceLine over the lines of one element, as the pass does:
// parameters missing from the element are added on its last line.
std::vector<std::string> RewriteDevice(TestGen<>& gen, std::vector<std::string> lines) {
  // Lives as long as the element, so that a "+" line can use the W and L read from an earlier
  // line. A fresh string for each line would lose them.
  std::string geometry;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // Has to be set before the call: missing parameters are added only where no "+" line follows.
    gen.elementContinues = i + 1 < lines.size() && lines[i + 1].rfind("+", 0) == 0;
    // The rewritten line may end in a blank, which is cut off here so that the expected texts need
    // none.
    gen.RewriteDeviceLine(line, geometry);
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

TEST(DeviceLine, WlSplit) {
  TestGen<> gen;
  gen.wlSplit = 1;
  // Both "/" and "\" separate width from length. A single value is the width alone, and the name
  // WL splits into the names W and L, which then need delimiters.
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch WL=10/2"})[0], "M1 d g s b nch W=10U L=2U");
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch WL=10\\2"})[0], "M1 d g s b nch W=10U L=2U");
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch WL=5"})[0], "M1 d g s b nch W=5U");
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch WL=WL"})[0], "M1 d g s b nch W={W} L={L}");
  // The earlier W token receives the split width and is not written again.
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=3 WL=10/2"})[0], "M1 d g s b nch W=3U L=2U");
  for (int off : {0, 2}) {  // only WL_SPLIT 1 splits a MOS line
    gen.wlSplit = off;
    EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch WL=10/2"})[0], "M1 d g s b nch WL=10/2") << off;
  }

  std::string geometry;
  gen.wlSplit = 1;
  std::string line = "M1 d g s b nch WL=5";
  gen.RewriteDeviceLine(line, geometry);
  // The width 5 stands second and without its unit letter, ready to be put into a formula. The
  // line gives no length, and 1.0 stands in that place.
  EXPECT_EQ(geometry, "1.0,5");
}

TEST(DeviceLine, GeometryFormulas) {
  TestGen<> gen;
  gen.calcArea = 1;
  // W is replaced by the number without its unit letter, so W=10 gives 10*0.5 and not 10U*0.5.
  gen.asFormula = "W*0.5";
  // The AS of the "+" line is computed with the W of the first line.
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=10 L=2", "+ AS=1"}),
            (std::vector<std::string>{"M1 d g s b nch W=10U L=2U", "+ AS=10*0.5"}));
  // A missing parameter is added once, on the element's last line.
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=10 L=2", "+ M=2", "+ NRD=1"}),
            (std::vector<std::string>{"M1 d g s b nch W=10U L=2U", "+ M=2", "+ NRD=1 AS=10*0.5"}));
  // A name in W or L puts the formula between delimiters.
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=wn L=2"})[0], "M1 d g s b nch W={wn} L=2U AS={wn*0.5}");
  // With noQuotes both the W token and the formula lose their braces.
  gen.noQuotes = 1;
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=wn L=2"})[0], "M1 d g s b nch W=wn L=2U AS=wn*0.5");
  gen.noQuotes = 0;
  // Without CALC_AREA the tokens stay as written.
  gen.calcArea = 0;
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=10 AS=1"})[0], "M1 d g s b nch W=10U AS=1");
  // A geometry key without a formula keeps its value.
  gen.calcArea = 1;
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=10 PD=3"})[0], "M1 d g s b nch W=10U PD=3 AS=10*0.5");
}

TEST(DeviceLine, DraculaDropsGeometryTokensAndComputesTheMissingOnes) {
  TestGen<> gen;
  gen.dracula = 1;
  gen.simulator = 3;
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=4 L=1 AS=3 PD=2"})[0], "M1 d g s b nch W=4U L=1U");
  gen.calcArea = 1;
  // Only AD and PS have formulas here. The AS=3 of the line is dropped without a replacement,
  // while AD and PS are added with W as 4 and L as 1.
  gen.adFormula = "W*L";
  gen.psFormula = "2*(W+L)";
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=4 L=1 AS=3"})[0],
            "M1 d g s b nch W=4U L=1U AD=4*1 PS=2*(4+1)");
}

TEST(DeviceLine, TransSizeDropsParameters) {
  TestGen<> gen;
  gen.dropSizeParameters = true;
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b nch W=1 L=1"})[0], "M1 d g s b nch");
  // A model=... token is not a parameter for this purpose.
  EXPECT_EQ(RewriteDevice(gen, {"M1 d g s b model=nch W=1"})[0], "M1 d g s b model=nch");
  // The subcircuit line loses P=1 as well, and no PARAMS: keyword is written although one is still
  // pending, because no parameter is left to follow it.
  std::string line = "X1 a b sub P=1";
  bool pending = true;
  gen.RewriteSubcircuitLine(line, pending);
  EXPECT_EQ(line, "X1 a b sub ");
}

TEST(BipolarLine, EmitterAreaScaledByTheMultiplier) {
  TestGen<> gen;
  gen.simulator = 3;
  std::string out;
  // The tokens are worked through from left to right, so M must come before the $EA that uses it.
  // AREA is a name the method can't replace, which puts quotes around the whole product, while the
  // quotes around the plain number 3 are taken off.
  gen.RewriteBipolarParameters(out, {"M=4", "$EA=2*M"});
  EXPECT_EQ(out, "M=4 $EA=2*4 ");
  out.clear();
  gen.RewriteBipolarParameters(out, {"M=4", "$EA=2*M*AREA", "AREA='3'"});
  EXPECT_EQ(out, "M=4 $EA='2*4*AREA' AREA=3 ");
  out.clear();
  gen.RewriteBipolarParameters(out, {"M=k", "$EA=5"});
  EXPECT_EQ(out, "M='k' $EA=5 ");
  out.clear();
  gen.RewriteBipolarParameters(out, {"$EA=2*M", "M=4"});  // no multiplier yet
  EXPECT_EQ(out, "$EA=2*M M=4 ");

  // The same scaling has to happen when the line arrives through RewriteDeviceLine.
  gen.dracula = 1;
  std::string line = "Q1 c b e npn M=4 $EA=2*M";
  std::string geometry;
  gen.RewriteDeviceLine(line, geometry);
  EXPECT_EQ(line, "Q1 c b e npn M=4 $EA=2*4 ");
  // A bipolar line written in lower case is no MOS line: it gets no geometry parameters.
  gen.calcArea = 1;
  gen.asFormula = "W*L";
  line = "q2 c b e npn M=2 $EA=M*3";
  geometry.clear();
  gen.RewriteDeviceLine(line, geometry);
  EXPECT_EQ(line, "q2 c b e npn M=2 $EA=2*3 ");
}

TEST(HasForeignName, OnlyLWAndMAreKnown) {
  // Exponents and unit suffixes are no names: in 1E-6*w+3M only w is one, and it is known in
  // either case. MIL is no suffix, so 3MIL counts as foreign.
  EXPECT_FALSE(CSpiceGen::HasForeignName("2*L*W"));
  EXPECT_FALSE(CSpiceGen::HasForeignName("1E-6*w+3M"));
  EXPECT_FALSE(CSpiceGen::HasForeignName("10U*M"));
  EXPECT_TRUE(CSpiceGen::HasForeignName("2*AREA"));
  EXPECT_TRUE(CSpiceGen::HasForeignName("3MIL"));
}

// One subcircuit call or definition line with its dialect and WL_SPLIT setting. Expected texts
// carry no trailing blanks.
struct SubcktCase {
  int simulator;
  int wlSplit;
  const char* line;
  const char* expected;
};

TEST(SubcircuitLine, ParamsKeywordAndWlExpansion) {
  // Simulator 1 needs PARAMS: in front of the first parameter and must not get it twice; simulator
  // 3 has it removed. A split writes the length first. WL takes unit letters, but WL1 does not,
  // and the number in the value WL3 moves to the new names. With the split on, WL1=4 has no length
  // part and disappears.
  const SubcktCase cases[] = {
      {1, 0, "X1 a b sub R=1", "X1 a b sub PARAMS: R=1"},
      {1, 0, "X1 a b sub PARAMS: R=1", "X1 a b sub PARAMS: R=1"},
      {3, 0, "X1 a b sub PARAMS: R=1", "X1 a b sub R=1"},
      {3, 0, "X1 a b sub R=1", "X1 a b sub R=1"},
      {4, 0, "X1 a b sub R=1 C=", "X1 a b sub R=1 C="},
      {1, 0, ".SUBCKT sub a b R=1", ".SUBCKT sub a b PARAMS: R=1"},
      {3, 1, "X1 a b sub WL1=4/2", "X1 a b sub L1=2 W1=4"},
      {3, 1, "X1 a b sub WL=4/2", "X1 a b sub L=2U W=4U"},
      {3, 1, "X1 a b sub WL=WL3", "X1 a b sub L3=L3 W3=W3"},
      {3, 1, "X1 a b sub WL1=4", "X1 a b sub"},
      {3, 0, "X1 a b sub WL1=4", "X1 a b sub WL1=4"},
  };
  for (const SubcktCase& c : cases) {
    TestGen<> gen;
    gen.simulator = c.simulator;
    gen.wlSplit = c.wlSplit;
    std::string line = c.line;
    // Says that the element's keyword is still to be written; it starts true for each element.
    bool pending = true;
    EXPECT_EQ(gen.RewriteSubcircuitLine(line, pending), "");
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_EQ(line, c.expected) << c.line;
  }
}

TEST(SubcircuitLine, KeywordOnAnEarlierLineOfTheElement) {
  TestGen<> gen;
  // Shared by both calls: the PARAMS: on the first line clears it, so R=1 on the "+" line gets no
  // second keyword. The "+" line also leaves the element name at X1.
  bool pending = true;
  std::string first = "X1 a b PARAMS:";
  std::string second = "+ R=1 sub";
  gen.RewriteSubcircuitLine(first, pending);
  gen.RewriteSubcircuitLine(second, pending);
  EXPECT_EQ(second, "+ R=1 sub ");
  EXPECT_EQ(gen.currentElementName, "X1");
}

TEST(SubcircuitLine, DraculaNoSlashDropsSlashTokens) {
  TestGen<> gen;
  gen.simulator = 3;
  gen.dracula = 1;
  gen.noSlash = 1;
  // Only the "/" standing alone as a token is concerned.
  std::string line = "X1 a b / sub";
  bool pending = true;
  gen.RewriteSubcircuitLine(line, pending);
  EXPECT_EQ(line, "X1 a b sub ");
}

TEST(OrderModelTerms, LengthAndWidthFollowTheModel) {
  TestGen<> gen;
  // L$ and W$ move directly behind MODEL$, length first whatever their order before. Without
  // MODEL$ they go to the front, so "M N1 L$" becomes "L$ M N1". Terms match in either case and
  // come out in upper case.
  EXPECT_EQ(gen.OrderModelTerms("R L$ MODEL$ W$"), "R MODEL$ L$ W$");
  EXPECT_EQ(gen.OrderModelTerms("r l$ model$ w$"), "R MODEL$ L$ W$");
  EXPECT_EQ(gen.OrderModelTerms("W$ L$ MODEL$"), "MODEL$ L$ W$");
  EXPECT_EQ(gen.OrderModelTerms("M W$ MODEL$"), "M MODEL$ W$");
  EXPECT_EQ(gen.OrderModelTerms("M N1 L$"), "L$ M N1");
  EXPECT_EQ(gen.OrderModelTerms("L$ X W$"), "L$ W$ X");
  EXPECT_EQ(gen.OrderModelTerms("Q MODEL$"), "Q MODEL$");
}

TEST(CompactQuotedValues, BlanksInsideQuotesAndBraces) {
  TestGen<> gen;
  // All blanks between the delimiters go, not just those at the ends. A quote that is never closed
  // leaves its text as written, and so does a comment line.
  EXPECT_EQ(gen.CompactQuotedValues("M1 d g s b nch W=' 2 * x ' L=1"), "M1 d g s b nch W='2*x' L=1");
  EXPECT_EQ(gen.CompactQuotedValues("C1 1 0 C={2 *x } R='a + b'"), "C1 1 0 C={2*x} R='a+b'");
  EXPECT_EQ(gen.CompactQuotedValues("R1 1 0 R='a + b"), "R1 1 0 R='a + b");
  // The same text elsewhere in the line is no value and keeps its blanks (here node
  // names that compacting would merge); every quoted value is still found.
  EXPECT_EQ(gen.CompactQuotedValues("Xa + b a + b P='a + b' Q='c + d'"), "Xa + b a + b P='a+b' Q='c+d'");
  EXPECT_EQ(gen.CompactQuotedValues("R1 a 1 R=' 1' C={ 1} L=' 1'"), "R1 a 1 R='1' C={1} L='1'");
  EXPECT_EQ(gen.CompactQuotedValues("* W=' 2 * x '"), "* W=' 2 * x '");
  EXPECT_EQ(gen.CompactQuotedValues("R1 a b R='' C=' a b' X='"), "R1 a b R='' C='ab' X='");
}

TEST(LongValues, CostTheirLength) {
  // Lines and values of about a megabyte: rewriting them in place, or
  // copying the rest of a value at every unit letter, would take minutes.
  TestGen<> gen;
  std::string line = "X1 a b sub";
  std::string expected = line;
  // Twelve characters are added per round, about 1.2 million in all, with 100000 values to
  // compact.
  for (int i = 0; i < 100000; ++i) {
    line += " w=' 1 + 2 '";
    expected += " w='1+2'";
  }
  EXPECT_EQ(gen.CompactQuotedValues(line), expected);

  // 900000 characters with a unit letter in every third place. The W closing the second text
  // follows a digit but still counts as the known name.
  std::string sum;
  for (int i = 0; i < 300000; ++i) sum += "1k+";
  EXPECT_EQ(CSpiceGen::ClassifyValue(sum + "2"), CSpiceGen::kValueExpression);
  EXPECT_FALSE(CSpiceGen::HasForeignName(sum + "2W"));
}

}  // namespace
