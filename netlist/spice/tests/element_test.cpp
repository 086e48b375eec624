// Element texts from order templates and attributes, their defaults, and the
// registration of generator and probe components.
#include <spice/CSpiceComp.h>
#include "test_generator.h"
#include <spice/CSpiceGen.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netlist_fixture.h"

namespace {

using Notes = std::vector<std::string>;

struct TemplateCase {
  const char* what;
  CSpiceComp comp;
  const char* text;
  Notes notes;
};

// A term such as Model$ is replaced by the attribute's value, while a bare term with a value
// writes its name first. A prefixed term like W=$ vanishes with its prefix when the attribute is
// empty, so "Model$ L=$ W=$" gives "nch L=len". L and W come after the model, in that order, even
// where the template puts them first: "W$ L$ Model$" gives "nch a b". Missing VALUE, DCVAL and
// ACMAG values become 0, with one note each.
TEST(BuildElementText, TemplatesAndTerms) {
  const TemplateCase cases[] = {
      {"no template: Model$", Comp("D1", {{"MODEL", "1N4148"}}), "1N4148", {}},
      {"L set, W empty", Comp("M1", {{"ORDER", "Model$ L=$ W=$"}, {"MODEL", "nch"}, {"L", "len"}, {"W", ""}}),
       "nch L=len", {}},
      {"L and W follow the model", Comp("M2", {{"ORDER", "W$ L$ Model$"}, {"MODEL", "nch"}, {"L", "a"}, {"W", "b"}}),
       "nch a b", {}},
      {"bare term with a value", Comp("V1", {{"ORDER", "DC AC"}, {"DC", "five"}}), "DC five", {}},
      {"bare term without a value", Comp("V2", {{"ORDER", "DC"}}), " 0", {"*Warning: No Value For V2.Defaulting  to 0"}},
      {"empty VALUE", Comp("R3", {{"ORDER", "VALUE$"}, {"VALUE", " "}}), "0",
       {"*Warning: No value for R3. Defaulting to 0"}},
      {"DCVAL and ACMAG", Comp("I1", {{"ORDER", "DC DCVAL$ AC ACMAG$"}}), "0 0",
       {"*Warning: No value for I1. Defaulting to 0", "*Warning: No value for I1. Defaulting to 0"}},
      {"quoted literals keep their case", Comp("B1", {{"ORDER", "\"a\\tb\"\"abc\" Model$"}, {"MODEL", "m"}}),
       "a\tb abc m", {}},
      {"unclosed literal", Comp("B2", {{"ORDER", "Model$ \"tail"}, {"MODEL", "m"}}), "m tail", {}},
      {"only blanks are trimmed", Comp("B3", {{"ORDER", "\"\\t\" Model$ \"\\n\""}, {"MODEL", "m"}}), "\t m \n", {}},
      {"distribution", Comp("R4", {{"ORDER", "Distribution$"}, {"DISTRIBUTION", "GAUSS(Value$,0.1)"}, {"VALUE", "v"}}),
       "GAUSS(v,0.1)", {}},
      {"distribution without a value", Comp("R5", {{"ORDER", "Distribution$"}, {"DISTRIBUTION", "G(Value$)"}}),
       "G(0)", {"*Warning: No value for R5. Defaulting to 0"}},
      {"other attribute term", Comp("Q1", {{"ORDER", "Model$ AREA$"}, {"MODEL", "npn"}, {"AREA", "ar"}}),
       "npn ar", {}},
  };
  for (const auto& c : cases) {
    // A fresh generator for each row is needed because nothing here flushes pendingNotes, so one
    // row's notes would show up in the next comparison.
    TestGen<> gen;
    CSpiceComp comp = c.comp;
    gen.BuildElementText(comp);
    EXPECT_EQ(gen.elementText, c.text) << c.what;
    EXPECT_EQ(gen.pendingNotes, c.notes) << c.what;
  }
}

TEST(BuildElementText, ValuesAreFormatted) {
  TestGen<> gen;
  CSpiceComp comp = Comp("R1", {{"ORDER", "VALUE$ TC=$"}, {"VALUE", "1k"}, {"TC", "0.5"}});
  // The expected text is built with FormatValue itself, so this fixes how the pieces are joined,
  // but not the number format.
  const std::string value = gen.FormatValue(comp, "VALUE", "1k");
  const std::string tc = gen.FormatValue(comp, "TC", "0.5");
  gen.BuildElementText(comp);
  EXPECT_EQ(gen.elementText, value + " TC=" + tc);
}

TEST(BuildElementText, FirstChoiceTemplate) {
  TestGen<> gen;
  CSpiceComp comp = Comp("R1", {{"ORDER", "VALUE$"}, {"VALUE", "v"}, {"ALT", "\"alt\""}});
  // The name is matched ignoring case: alt selects the attribute ALT, whose content then serves as
  // the template in place of ORDER.
  gen.firstChoiceOrder = "alt";
  gen.BuildElementText(comp);
  EXPECT_EQ(gen.elementText, "alt");
  gen.firstChoiceOrder = "EXT=alt";  // selects nothing: ORDER holds
  gen.BuildElementText(comp);
  // The generator is reused, so the bare v also shows that a build replaces elementText instead of
  // appending to it.
  EXPECT_EQ(gen.elementText, "v");
  gen.firstChoiceOrder = "MISSING";
  gen.BuildElementText(comp);
  EXPECT_EQ(gen.elementText, "v");
}

// A term ending in [ writes the node of the net on that pin: VOUT gets the first number, 1, and
// GND gets 0. Dictionary lines are added at the front, so GND, met second, stands first.
TEST(BuildElementText, PinTermsWriteNodesAndDictionaryLines) {
  TestGen<> gen;
  CSpiceComp comp = Comp("E1", {{"ORDER", "OUT[ GND[ \"2\""}}, {{"OUT", Net("VOUT")}, {"GND", Net("GND")}});
  gen.BuildElementText(comp);
  EXPECT_EQ(gen.elementText, "1 0 2");
  EXPECT_EQ(gen.dictionaryEntries, (CSpiceGen::StringList{"* GND = 0", "* VOUT = 1"}));
}

// Model$ writes the value alone and the bare MODEL writes name and value, hence BJT1 twice in the
// text. Both terms name the same model, yet usedModels takes it once. Model texts are keyed by the
// lower-case name.
TEST(BuildElementText, ModelTermRecordsTheModelOnce) {
  TestGen<> gen;
  CSpiceComp comp = Comp("Q1", {{"ORDER", "Model$ MODEL"}, {"MODEL", "BJT1"}});
  comp.modelTexts["bjt1"] = ".model BJT1 NPN";
  gen.BuildElementText(comp);
  EXPECT_EQ(gen.elementText, "BJT1 MODEL BJT1");
  EXPECT_EQ(gen.usedModels, (std::vector<std::string>{"BJT1"}));
  EXPECT_EQ(gen.modelTexts["bjt1"], ".model BJT1 NPN");
  CSpiceComp other = Comp("Q2", {{"MODEL", "bjt1"}});
  gen.BuildElementText(other);
  EXPECT_EQ(gen.usedModels, (std::vector<std::string>{"BJT1"}));  // the first spelling stays
}

TEST(BuildElementText, DefaultsByElementLetter) {
  const struct {
    const char* instance;
    const char* name;
    const char* text;
    const char* note;
    const char* model;
  } cases[] = {
      {"R7", "resistor.1", "0", "*Warning: No Value For R7.Defaulting  to 0", nullptr},
      {"V1", "vsrc", "0", "*Warning: No Value For V1.Defaulting  to 0", nullptr},
      {"Q3", "NPN.1", "NPN", "*Warning: No Model For Q3.Defaulting  to NPN", "NPN"},
      {"D1", "diode", "", "*Warning: No Model For D1.Defaulting  to ", ""},
      {"r7", "resistor.1", "", "*Warning: No Value For r7.No Default", nullptr},
      {"U1", "chip.1", "", "*Warning: No Value For U1.No Default", nullptr},
  };
  for (const auto& c : cases) {
    TestGen<> gen;
    CSpiceComp comp = Comp(c.instance, {{"MODEL", ""}});
    // With the list cleared no attribute counts as empty, so the build takes the default by letter
    // rather than naming the missing attribute.
    comp.emptyAttributes.clear();
    comp.name = c.name;
    gen.BuildElementText(comp);
    // The default goes behind one blank, which the line then carries twice.
    EXPECT_EQ(gen.elementText, *c.text ? std::string(" ") + c.text : (c.model ? " " : "")) << c.instance;
    EXPECT_EQ(gen.pendingNotes, Notes{c.note}) << c.instance;
    if (c.model) {
      EXPECT_EQ(gen.usedModels, (std::vector<std::string>{c.model})) << c.instance;
    }
  }
}

TEST(BuildElementText, NoDefaultsForAlienSimulatorsAndBlocks) {
  TestGen<> gen;
  CSpiceComp block = Comp("X1", {}, {}, CSpiceComp::kBlockInstance);
  gen.BuildElementText(block);
  EXPECT_EQ(gen.elementText, "");
  gen.alienSimulator = 1;
  CSpiceComp leaf = Comp("R1", {});
  gen.BuildElementText(leaf);
  EXPECT_EQ(gen.elementText, "");
  EXPECT_TRUE(gen.pendingNotes.empty());
}

TEST(BuildElementText, EmptyAttributesNameTheMissingValue) {
  TestGen<> gen;
  CSpiceComp comp = Comp("Q1", {{"MODEL", ""}, {"AREA", ""}, {"BETA", "100"}});
  gen.BuildElementText(comp);
  EXPECT_EQ(gen.elementText, " MODEL");  // the last empty attribute in name order
  EXPECT_EQ(gen.pendingNotes, Notes{"*Error : No Model attribute found for component Q1"});
}

// Records are keyed by the GENERATOR value, so G2 takes the place of G1 under .TRAN, and an empty
// value adds no record.
TEST(RegisterGenerator, LaterComponentReplacesEarlier) {
  TestGen<> gen;
  CSpiceComp first = Comp("G1", {{"GENERATOR", ".TRAN"}});
  CSpiceComp second = Comp("G2", {{"GENERATOR", ".TRAN"}});
  CSpiceComp none = Comp("G3", {{"GENERATOR", ""}});
  gen.RegisterGenerator(first);
  gen.RegisterGenerator(second);
  gen.RegisterGenerator(none);
  ASSERT_EQ(gen.generatorRecords.size(), 1u);
  EXPECT_EQ(gen.generatorRecords[".TRAN"]->GetInstanceName(), "G2");
}

class RegisterProbe : public ::testing::Test {
 protected:
  // The console text is the return value, so RegisterProbe's own result comes back through the
  // reference. Googletest allows only one stdout capture at a time, so each is ended before
  // returning.
  std::string Console(CSpiceComp comp, bool& result) {
    testing::internal::CaptureStdout();
    result = gen_.RegisterProbe(comp);
    return testing::internal::GetCapturedStdout();
  }
  TestGen<> gen_;
  // Starts as true so that the first EXPECT_FALSE in VoltageProbes cannot pass without a call
  // having set it.
  bool result_ = true;
};

TEST_F(RegisterProbe, VoltageProbes) {
  // Mapping each net to itself keeps names in the output: the first node is put in brackets, the
  // second is not, and DB turns V into VDB.
  gen_.nodeMap = {{"A", "A"}, {"B", "B"}, {"C", "C"}};
  // One pin: the node; two pins: the voltage between them.
  CSpiceComp single = Comp("P1", {{"PROBE", "V"}}, {{"1", Net("A")}});
  single.pinCount = 1;
  EXPECT_EQ(Console(single, result_), "");
  EXPECT_FALSE(result_);
  CSpiceComp pair = Comp("P2", {{"PROBE", "DB"}}, {{"2", Net("B")}, {"1", Net("A")}});
  pair.pinCount = 2;
  Console(pair, result_);
  // Three pins: a warning, and the first two pins in name order.
  CSpiceComp three = Comp("P3", {{"PROBE", "V"}}, {{"3", Net("C")}, {"2", Net("B")}, {"1", Net("A")}});
  three.pinCount = 3;
  EXPECT_EQ(Console(three, result_), "warning");
  EXPECT_EQ(gen_.probeVariables,
            (CSpiceGen::StringMap{{"V([A])", "0"}, {"VDB([A],B)", "0"}, {"V([A],B)", "0"}}));
}

// The current sensor returns true, and its lower-case i is accepted. ALL sets probeEveryNode
// instead of adding a variable, and a voltage probe without pins prints an error and registers
// nothing.
TEST_F(RegisterProbe, CurrentSenseAllNodesAndPinless) {
  CSpiceComp sense = Comp("R1", {{"PROBE", "i"}}, {{"1", Net("A")}, {"2", Net("B")}});
  EXPECT_EQ(Console(sense, result_), "");
  EXPECT_TRUE(result_);
  CSpiceComp all = Comp("P1", {{"PROBE", "ALL"}});
  Console(all, result_);
  EXPECT_FALSE(result_);
  EXPECT_EQ(gen_.probeEveryNode, 1);
  CSpiceComp pinless = Comp("P2", {{"PROBE", "V"}});
  EXPECT_EQ(Console(pinless, result_), "error");
  EXPECT_TRUE(gen_.probeVariables.empty());
  CSpiceComp bare;
  EXPECT_FALSE(gen_.RegisterProbe(bare));
}

// The flat walk records pins but does not count them: the probe still counts.
TEST_F(RegisterProbe, FlatRecordsWithoutPinCount) {
  // OUT becomes node 1 and GND node 0; these numbers are written without the brackets that names
  // get.
  CSpiceComp flat = Comp("P1", {{"PROBE", "V"}}, {{"1", Net("OUT")}, {"2", Net("GND")}});
  ASSERT_EQ(flat.pinCount, 0);
  EXPECT_EQ(Console(flat, result_), "");
  EXPECT_EQ(gen_.probeVariables, (CSpiceGen::StringMap{{"V(1,0)", "0"}}));
}

}  // namespace
