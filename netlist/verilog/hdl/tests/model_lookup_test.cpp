/*
 * Checks how a component's attributes lead to its simulation model: reading ports and generics
 * from the mapping files, splitting a model name into library, entity and architecture, and
 * classifying a component by its attributes. The lookup tests share one design and a copied sym
 * folder, and each picks the component whose attributes reach the case it wants. The last two
 * groups run from tables of rows. Lookups return the generics and fill the ports and the model
 * name through reference arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <verinet/attributes.h>

#include "hdl/model_lookup.h"
#include "hdl/settings_file.h"
#include "model_fixture.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

using Kelmar::AT_DEFINITION;
using Kelmar::AT_INSTANCE;
using Kelmar::AT_OCCURRENCE;

// A design whose components name the models of tests/data/mapping, opened
// in a work folder that holds the mapping files.
class ModelLookup : public WithFactoryInFolder {
 protected:
  // The base SetUp comes first because it provides the current folder that the relative path sym
  // is copied into. U1 and U2 share a part number but only U1 names a VHDL File; U3 and U4 differ
  // in the same way for a compiled library. The U5 and U6 components name a mapping file that does
  // not exist.
  void SetUp() override {
    WithFactoryInFolder::SetUp();
    fs::copy(std::string(SKEDRA_TEST_DATA) + "/mapping/sym", "sym", fs::copy_options::recursive);
    Kelmar::DesignBuilder design;
    auto top = design.AddBlock("top");
    top.Net("N");
    top.AddComp("U1", "dff").Partition("lib").Attr("Part Number", "FF-1").Attr("VHDL Model", "work.DFF(rtl)")
        .Attr("VHDL File", "hdl/dff.v");
    top.AddComp("U2", "dff").Partition("lib").Attr("Part Number", "FF-1").Attr("VHDL Model", "DFF");
    top.AddComp("U3", "fir").Attr("Part Number", "DSP-1").Attr("VHDL Model", "dsp.fir").Attr("VHDL File", "fir.v");
    top.AddComp("U4", "fir").Attr("Part Number", "DSP-1").Attr("VHDL Model", "dsp.fir");
    top.AddComp("U5", "dff").Attr("Simulation Mapping", "missing/${VERINET_TEST_NONE}map.xml");
    top.AddComp("U6", "dff").Attr("Simulation Mapping", "missing/${VERINET_TEST_NONE}map.xml");
    auto other = design.AddBlock("other");
    other.AddComp("U5", "dff").Attr("$$NotCommonProperty_Simulation Mapping", "missing/${VERINET_TEST_NONE}map.xml");
    ASSERT_TRUE(design_.Open(design));
  }

  Kelmar::ContainerT<Kelmar::IComp> Comp(const std::string& block, const std::string& label) {
    return design_.Comp(block, label);
  }

  TestDesign design_;
};

TEST_F(ModelLookup, PortsAndGenericsOfTheModelsFile) {
  EXPECT_TRUE(ModelsInfoFileExists());
  std::vector<ModelPortRecord> ports;
  std::string model;
  // The two generics show both forms of a default: delay has a value, and its default is that same
  // 2 ns, while width has an empty value and keeps a default of its own, 8.
  const auto generics = ReadSimulationMapping(Comp("top", "U1"), ports, model);
  EXPECT_EQ(model, "DFF");
  ASSERT_EQ(ports.size(), 2u);  // the unassigned entries give none
  EXPECT_EQ(ports[0].pinName, "D");
  EXPECT_EQ(ports[0].mode, "in");
  EXPECT_EQ(ports[0].modelName, "DFF");
  EXPECT_EQ(ports[1].pinName, "Q(3)");
  EXPECT_EQ(ports[1].portName, "Q(3)");
  ASSERT_EQ(generics.size(), 2u);
  EXPECT_EQ(generics[0].name, "delay");
  EXPECT_EQ(generics[0].value, "2 ns");
  EXPECT_EQ(generics[0].defaultValue, "2 ns");
  EXPECT_EQ(generics[0].type, "time");
  EXPECT_EQ(generics[1].name, "width");
  EXPECT_EQ(generics[1].value, "");
  EXPECT_EQ(generics[1].defaultValue, "8");
}

TEST_F(ModelLookup, InstanceValuesWithTheModelsFilesDefaults) {
  // The instance's own value wins over the Models file: delay is 3 ns here, with the file's 2 ns
  // as its default. For width the file has no value, and the default is 4, not the 8 that the
  // file's own reading gives.
  const auto component = GetComponentModel(Comp("top", "U1"));
  EXPECT_EQ(ComponentInstancePath(Comp("top", "U1")), "$1I1");
  EXPECT_EQ(component.instanceModelName, "DFF");
  ASSERT_EQ(component.instanceGenerics.size(), 2u);
  EXPECT_EQ(component.instanceGenerics[0].name, "delay");
  EXPECT_EQ(component.instanceGenerics[0].value, "3 ns");
  EXPECT_EQ(component.instanceGenerics[0].defaultValue, "2 ns");  // the Models file's value
  EXPECT_EQ(component.instanceGenerics[1].defaultValue, "4");     // no value there: DefValue
  // At the symbol level the symbol's first instance serves.
  std::string model;
  EXPECT_EQ(ReadInstancesInfo(Comp("top", "U1"), true, "", model).size(), 2u);
}

TEST_F(ModelLookup, ASymbolWithoutMatchingModelGivesTheModelNameOnly) {
  std::vector<ModelPortRecord> ports;
  std::string model;
  EXPECT_TRUE(ReadSimulationMapping(Comp("top", "U2"), ports, model).empty());
  EXPECT_TRUE(ports.empty());
  // The name is filled in even though no ports or generics are found, so a caller cannot take a
  // non-empty model name as a sign of a match.
  EXPECT_EQ(model, "DFF");
}

TEST_F(ModelLookup, CompiledLibrariesAreRecordedAndOnlyOneMatchesWithoutItsFile) {
  std::vector<ModelPortRecord> ports;
  std::string model;
  ReadSimulationMapping(Comp("top", "U3"), ports, model);  // isSimwellCompiled 2: its ModelFile counts
  EXPECT_EQ(model, "fir");
  std::ostringstream vmaps;
  kelmar2hdl::CSMPvmapsContainer::Instance().Write(vmaps);
  EXPECT_EQ(vmaps.str(),
            "        <vmap>\n            <logicalName  value = \"dsp\" />\n"
            "            <physicalName value = \"c:/libs/dsp\" />\n        </vmap>\n");
  // Without a VHDL File only the model with isSimwellCompiled exactly 1 matches.
  verinet::ResetRunContext();
  // The reset ends the run that the fixture prepared, so the factory and the UID manager are set
  // up again before the next lookup.
  InstallVerilogFactory();
  InitUIDManager(design_.Snapshot());
  ReadSimulationMapping(Comp("top", "U4"), ports, model);
  std::ostringstream second;
  kelmar2hdl::CSMPvmapsContainer::Instance().Write(second);
  // Searching for dsp1 tells the two libraries apart: the path recorded for U3, c:/libs/dsp, does
  // not contain it.
  EXPECT_NE(second.str().find("c:/libs/dsp1"), std::string::npos) << second.str();
}

TEST_F(ModelLookup, AMissingMappingFileIsReportedOncePerText) {
  std::vector<ModelPortRecord> ports;
  std::string model;
  ::testing::internal::CaptureStderr();
  // Four lookups give two warnings, because repeats are judged by the whole warning text. The
  // block is not part of that text, so U5 of the other block adds nothing, while U6 differs by its
  // label. The variable is written as ${...} in the attribute but appears as %...% in the warning.
  ReadSimulationMapping(Comp("top", "U5"), ports, model);
  ReadSimulationMapping(Comp("top", "U5"), ports, model);
  ReadSimulationMapping(Comp("other", "U5"), ports, model);  // same label, same file: the same text
  ReadSimulationMapping(Comp("top", "U6"), ports, model);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: Could not open Mapping file missing/%VERINET_TEST_NONE%map.xml For Component U5\n"
            "Warning: Could not open Mapping file missing/%VERINET_TEST_NONE%map.xml For Component U6\n");
  EXPECT_EQ(model, "");
}

TEST_F(ModelLookup, WithoutModelsFile) {
  // The folder is removed after the design was opened, so the lookups must cope with a file that
  // is gone by the time they are called.
  fs::remove_all("sym");
  EXPECT_FALSE(ModelsInfoFileExists());
  std::vector<ModelPortRecord> ports;
  std::string model;
  EXPECT_TRUE(ReadSimulationMapping(Comp("top", "U1"), ports, model).empty());
  EXPECT_TRUE(ReadInstancesInfo(Comp("top", "U1"), false, "", model).empty());
}

TEST_F(ModelLookup, AFileWithoutRootElementGivesNothingSilently) {
  // This replaces the copied file, so it exists but cannot be parsed into a root element. Unlike a
  // missing mapping file, that case must print nothing on either stream.
  testkit::WriteWholeFile("sym/Models_Info.xml", "not xml at all");
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  std::vector<ModelPortRecord> ports;
  std::string model;
  EXPECT_TRUE(ReadSimulationMapping(Comp("top", "U1"), ports, model).empty());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// One model name with the expected return value and the parts expected afterwards.
struct ParseRow {
  const char* label;
  std::string text;
  bool matches;
  std::string library, entity, architecture;
};

class ModelNames : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ModelNames, Split) {
  // The dashes tell an untouched argument from one set to empty. A failed parse must leave all
  // three as they were, as the NoName row expects, while a successful one clears the parts that
  // are absent: nand2 alone gives an empty library and architecture.
  std::string library = "-", entity = "-", architecture = "-";
  EXPECT_EQ(ParseModelName(GetParam().text, library, entity, architecture), GetParam().matches);
  EXPECT_EQ(library, GetParam().library);
  EXPECT_EQ(entity, GetParam().entity);
  EXPECT_EQ(architecture, GetParam().architecture);
}

const ParseRow kParseRows[] = {
    {"Full", "work.nand2(rtl)", true, "work", "nand2", "rtl"},
    {"Extended", "lib.\\my cell\\", true, "lib", "\\my cell\\", ""},
    {"EntityOnly", "nand2", true, "", "nand2", ""},
    {"Blanks", "lib.ent ( arch )", true, "lib", "ent", "arch "},  // the blank after the name stays
    {"NoName", "(rtl)", false, "-", "-", "-"},
};

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Models, ModelNames, ::testing::ValuesIn(kParseRows),
                         [](const ::testing::TestParamInfo<ParseRow>& info) { return std::string(info.param.label); });

// The attributes to put on one component, each with its kind, and the class expected: 0 for
// neither attribute, 1 when the top level mark decides, 2 when a model attribute decides.
struct ClassRow {
  const char* label;
  std::vector<std::pair<std::string, Kelmar::EAttributeType>> attributes;
  int expected;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one of WithFactory.
class HdlComponents : public WithFactory, public ::testing::WithParamInterface<ClassRow> {};

TEST_P(HdlComponents, Classify) {
  Kelmar::DesignBuilder builder;
  auto comp = builder.AddBlock("top").AddComp("U1", "x");
  for (const auto& [name, type] : GetParam().attributes) comp.Attr(name, "v", type);
  TestDesign design;
  ASSERT_TRUE(design.Open(builder));
  EXPECT_EQ(ClassifyHdlComponent(design.Comp("top", "U1")), GetParam().expected);
}

// Must stay above kClassRows, whose rows copy it during static initialization, which runs in order
// of definition within a file.
const std::string kTop = "$$Internal_702 HDL Top Level";

// Occurrence attributes are considered before instance ones, and those before definition ones;
// only within one kind does the top level mark win over a model. So a model on the instance beats
// a mark on the definition and gives 2, but with both on the occurrence the result is 1.
const ClassRow kClassRows[] = {
    {"None", {{"OTHER", AT_INSTANCE}}, 0},
    {"ModelOfKind2OverTopOfKind1", {{"VHDL Model", AT_INSTANCE}, {kTop, AT_DEFINITION}}, 2},
    {"BothOfKind3", {{"VHDL Model", AT_OCCURRENCE}, {kTop, AT_OCCURRENCE}}, 1},
    {"VerilogModelOfKind1", {{"Verilog Model", AT_DEFINITION}}, 2},
    {"TopOfKind1", {{kTop, AT_DEFINITION}}, 1},
    {"Kind3BeforeKind2", {{kTop, AT_INSTANCE}, {"VHDL Model", AT_OCCURRENCE}}, 2},
};

INSTANTIATE_TEST_SUITE_P(Attributes, HdlComponents, ::testing::ValuesIn(kClassRows),
                         [](const ::testing::TestParamInfo<ClassRow>& info) { return std::string(info.param.label); });

}  // namespace
