// The shared pieces of the writers: attribute look-up, instance labels,
// declaration lines, default types and the file header.
#include <gtest/gtest.h>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

// Tests pieces of the generator that its writers build on, from attribute look-up and instance
// naming to single declaration lines and the file header. The fixture tests load a design, then
// call one generator method and compare its result, the text written to the output and, where a
// warning matters, standard error. Some tests fill the generator's net table or port buffers by
// hand first, since the method called reads them. Other tests use a generator without a design, or
// build a very deep one to prove that the walk does not recurse.
const char kDesign[] = R"json({"blocks": [{"name": "b",
  "nets": ["N", "N_1", "M"],
  "components": [
    {"label": "U1", "name": "g.1",
     "attributes": [["VHDL_GENERIC_A", "1", "definition"], ["VHDL_GENERIC_B", "2", "instance"],
                    ["VHDL_GENERIC_C", "3", "occurrence"], ["OTHER", "4", "instance"],
                    ["Ref Designator", "N"]]},
    {"label": "U2", "name": "g.1", "attributes": {"REFDES": "M"}},
    {"label": "U3", "name": "g.1"}]}]})json";

class SharedPieces : public testing::DesignFixture {
 protected:
  void SetUp() override { Load(kDesign, "[GlobalNetValues]\nVCC=\"'H'\"\n"); }
  std::vector<std::string> Names(const Kelmar::ListAttribute& list) {
    std::vector<std::string> names;
    for (const Kelmar::Attribute& attribute : list) names.push_back(attribute.GetName().str());
    return names;
  }
};

TEST_F(SharedPieces, AttributesByRequestedKind) {
  Kelmar::ListAttribute list;
  // The return value counts the matches of this call only, while the list goes on growing. Kind 0
  // finds the definition's attribute and kind 1 the instance's.
  EXPECT_EQ(gen.GetAttribute(Comp("b", "U1"), "VHDL_GENERIC*", 0, list), 1);
  EXPECT_EQ(gen.GetAttribute(Comp("b", "U1"), "VHDL_GENERIC*", 1, list), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"VHDL_GENERIC_A", "VHDL_GENERIC_B"}));
  // Kind 7 takes all three levels and puts them ahead of what the list already held, occurrence
  // first. The call returns 3 although the list now has five entries.
  EXPECT_EQ(gen.GetAttribute(Comp("b", "U1"), "VHDL_GENERIC*", 7, list), 3);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"VHDL_GENERIC_C", "VHDL_GENERIC_B", "VHDL_GENERIC_A",
                                                   "VHDL_GENERIC_A", "VHDL_GENERIC_B"}));
  ::testing::internal::CaptureStderr();
  // An unknown kind is reported, returns 0 and also clears the entries of earlier calls.
  EXPECT_EQ(gen.GetAttribute(Comp("b", "U1"), "VHDL_GENERIC*", 3, list), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Internal error: invalid attribute type (3) requested in VHDLgen::GetAttribute(component)\n");
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(SharedPieces, InstanceNamesStayClearOfNets) {
  // Names are checked against these nets, so they have to be in the table before InstanceName is
  // called.
  for (const char* net : {"N", "N_1", "M[3:0]"}) gen.blockNets.Add(netdata(net));
  gen.SetUseRefdes(true);
  // The designator N is taken by a net, and so is N_1, which leaves N_2.
  EXPECT_EQ(gen.InstanceName(Comp("b", "U1"), true), "N_2");
  // The bus M[3:0] blocks the bare name M as well, though the two texts differ.
  EXPECT_EQ(gen.InstanceName(Comp("b", "U2"), true), "M_1");
  EXPECT_EQ(gen.InstanceName(Comp("b", "U3"), false), "U3");
  // A label never widens the range of a bus it resembles.
  EXPECT_EQ(gen.blockNets.FindKey("M[]")->rangeText, "(3 downto 0)");
  // With designators switched off, the same component goes back to its label.
  gen.SetUseRefdes(false);
  EXPECT_EQ(gen.InstanceName(Comp("b", "U1"), true), "U1");
}

// A chain of blocks, each holding the next: far deeper than a walk by
// recursion could go (under the sanitizers a few thousand levels filled the
// stack). Every block is visited once, the deepest first.
class DeepHierarchy : public testing::DesignFixture {};

TEST_F(DeepHierarchy, AChainOfTwentyThousandBlocksIsWalkedWithoutRecursion) {
  constexpr int kDepth = 20000;
  std::string json = R"({"blocks": [)";
  for (int level = 0; level < kDepth; ++level) {
    if (level > 0) json += ",";
    json += R"({"name": "b)" + std::to_string(level) + R"(", "nets": ["N"])";
    // The last block holds no component, which ends the chain and makes the components one fewer
    // than the blocks.
    if (level + 1 < kDepth)
      json += R"(, "components": [{"label": "X", "block": "b)" + std::to_string(level + 1) + R"("}])";
    json += "}";
  }
  json += "]}";
  Load(json);
  // The counts below mean something only if the walk ran to its end, so a failure stops the test
  // here. One net per block gives 20000 entries, and the components give 19999.
  ASSERT_TRUE(gen.WalkHierarchy(Block("b0"), &VHDLgen::CollectDomainsAndGlobalNets));
  EXPECT_EQ(gen.netIdMap.Count(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(gen.componentIdMap.Count(), static_cast<std::size_t>(kDepth - 1));
  // The path must be back to empty, which shows that each level entered was also left.
  EXPECT_EQ(gen.instancePath, "");
}

struct DeclarationRow {
  const char* name;
  const char* text;
  NetKind kind;
  const char* type;
  const char* value;
  const char* line;
  const char* printed;
};

class Declarations : public testing::DesignFixture, public ::testing::WithParamInterface<DeclarationRow> {
 protected:
  void SetUp() override { Load(kDesign, "[GlobalNetValues]\nVCC=\"'H'\"\n"); }
};

TEST_P(Declarations, WriteOneLine) {
  const DeclarationRow& row = GetParam();
  // The alias rows need these two entries: a port P replaced by a buffer, and D(3) as an element
  // of an array. The alias of P then names P_buf, and D(3) is written as it stands instead of
  // being escaped like the reserved word in.
  gen.portBuffers["P"] = "P_buf";
  netdata element("D(3)");
  element.isArrayElement = true;
  element.SetVhdlName("D(3)");
  gen.blockNets.Add(std::move(element));
  netdata record(row.text);
  record.kind = row.kind;
  record.type = row.type;
  record.value = row.value;
  ::testing::internal::CaptureStderr();
  gen.WriteObjectDeclaration(record);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.printed);
  EXPECT_EQ(text.str(), row.line);
}

// A signal named GND or VDD gets '0' or '1' when it has no value, and the settings supply 'H' for
// VCC. The match is by exact case, and terminals get no value. A bare value for a vector is put in
// double quotes, while one already quoted or ending in 'left is kept. The list a,b counts its two
// names to get the range 0 to 1 and takes an array type without a warning; X falls back to
// std_logic with one.
const DeclarationRow kDeclarations[] = {
    {"GroundDefault", "GND", kSignal, "std_logic", "", "signal GND: std_logic := '0';\n", ""},
    {"PowerDefault", "VDD", kSignal, "std_logic", "", "signal VDD: std_logic := '1';\n", ""},
    {"PowerFromIni", "VCC", kSignal, "std_logic", "", "signal VCC: std_logic := 'H';\n", ""},
    {"LowerCaseNoDefault", "vdd", kSignal, "std_logic", "", "signal vdd: std_logic;\n", ""},
    {"TerminalNoDefault", "GND", kTerminal, "electrical", "", "terminal GND: electrical;\n", ""},
    {"ArrayValueQuoted", "D[3:0]", kSignal, "std_logic_vector", "0000",
     "signal D: std_logic_vector(3 downto 0) := \"0000\";\n", ""},
    {"QuotedValueKept", "Z", kSignal, "std_logic", "'Z'", "signal Z: std_logic := 'Z';\n", ""},
    {"LeftKept", "Z", kSignal, "std_logic", "std_logic'left", "signal Z: std_logic := std_logic'left;\n", ""},
    {"ListGetsArrayType", "a,b", kSignal, "", "", "signal \\a,b\\: std_logic_vector(0 to 1);\n", ""},
    {"NoType", "X", kSignal, "", "", "signal X: std_logic;\n", "Warning: net X has no type information specified\n"},
    {"AliasOfBufferedPort", "A", kAlias, "std_logic", "\\P\\", "alias  A: std_logic is P_buf;\n", ""},
    {"AliasOfElement", "B", kAlias, "std_logic", "D(3)", "alias  B: std_logic is D(3);\n", ""},
    {"AliasLegalised", "C", kAlias, "std_logic", "in", "alias  C: std_logic is \\in\\;\n", ""},
};
INSTANTIATE_TEST_SUITE_P(Lines, Declarations, ::testing::ValuesIn(kDeclarations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultTypes, ArrayTypeIsAVectorWithoutTheIniAndLongValuesAreCut) {
  VHDLgen gen;
  // Read once before any settings are given, so the built-in types show first.
  gen.ReadDefaultTypes();
  EXPECT_EQ(gen.defaultTypes.scalar, "std_logic");
  EXPECT_EQ(gen.defaultTypes.array, "std_logic_vector");
  const profile::IniFile ini =
      profile::IniFile::FromText("[DefaultTypes]\nSCALAR_TYPE=" + std::string(300, 'x') + "\nARRAY_TYPE=bits\n");
  // The path is only a name for the warning, as the settings come from the text above.
  gen.UseSettingsFile(ini, "/p/sknetlister.ini");
  ::testing::internal::CaptureStderr();
  gen.ReadDefaultTypes();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: SCALAR_TYPE value in /p/sknetlister.ini\nis longer than 254 characters.  Type string "
            "truncated.\n");
  EXPECT_EQ(gen.defaultTypes.scalar, std::string(254, 'x'));
  // Cutting the scalar type must not keep the array type from being read.
  EXPECT_EQ(gen.defaultTypes.array, "bits");
}

TEST(FileHeader, ThePackageLeavesOutItsOwnUseClause) {
  // A fixed clock makes the creation time in the header predictable.
  testkit::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
  VHDLgen gen;
  std::ostringstream text;
  gen.out = &text;
  gen.currentPath = "genhdl/top/top.vhd";
  gen.AddContextClause("library ieee;");
  // This clause brings its own line end and the writer adds another, which explains the extra
  // blank line expected after it; the library clause has none.
  gen.AddContextClause("USE work.gsigdecl.all;\n");
  gen.WriteFileHeader();
  // The same clauses are written again, but without the use of gsigdecl, since a package cannot
  // use itself.
  gen.WriteFileHeader(true);
  const std::string head =
      "-- genhdl/top/top.vhd\n-- Generated by SkSim netlister 1.0 build 697648\n"
      "-- File created Tue Nov 14 22:13:20 2023\n\nlibrary ieee;\n";
  EXPECT_EQ(text.str(), head + "USE work.gsigdecl.all;\n\n\n" + head + "\n");
}

}  // namespace
}  // namespace vhdlams
