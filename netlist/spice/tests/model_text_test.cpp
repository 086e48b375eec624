// Generated model text: ".model" cards from mapped generics, and the
// per-instance blocks of "sym/<model>-param.txt".
#include <spice/CSpiceComp.h>
#include <spice/model_mapping.h>

#include "design_fixture.h"
#include "netlist_fixture.h"
#include "workdir_fixture.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

namespace {

void AddGeneric(CSpiceComp& comp, const std::string& name, const std::string& defaultValue,
                const std::string& mappedValue, const std::string& attributeValue) {
  auto generic = std::make_shared<ModelGeneric>();
  generic->name = name;
  generic->defaultValue = defaultValue;
  generic->mappedValue = mappedValue;
  generic->attributeName = attributeValue.empty() ? "" : "ATTR_" + name;
  generic->attributeValue = attributeValue;
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  comp.modelGenerics[key] = generic;
}

CSpiceComp Transistor() {
  CSpiceComp comp;
  comp.label = "M1";
  AddGeneric(comp, "VTO", "0.5", "", "0.7");
  AddGeneric(comp, "KP", "1u", "20u", "");
  return comp;
}

TEST(ModelCard, GenericsInNameOrder) {
  CSpiceComp comp = Transistor();
  comp.WriteModelGenerics("NMOS", "NCh", true);
  EXPECT_EQ(comp.modelTexts, (CSpiceComp::StringMap{{"nch", ".model NCh NMOS\n+ KP=20u\n+ VTO=0.7\n"}}));
}

TEST(ModelCard, TypeDecidesCardBlockOrNothing) {
  const struct {
    const char* type;
    bool attributeDriven;
    const char* card;  // nullptr: no card
  } cases[] = {
      {"NMOS(LEVEL=1", true, ".model m NMOS(LEVEL=1\n+ KP=20u\n+ VTO=0.7\n+ W=2\n )\n"},
      {"(NMOS", true, ".model m (NMOS\n+ KP=20u\n+ VTO=0.7\n+ W=2\n"},
      {"  PMOS\t", true, ".model m PMOS\n+ KP=20u\n+ VTO=0.7\n+ W=2\n"},
      {"NMOS", false, nullptr},  // no generic takes a component attribute
      {"", true, nullptr},
      {"subckt", true, nullptr},  // neither a card type nor a subcircuit type
  };
  for (const auto& c : cases) {
    CSpiceComp comp = Transistor();
    AddGeneric(comp, "W", "2", "", "");  // only its default: listed with it
    comp.WriteModelGenerics(c.type, "m", c.attributeDriven);
    if (c.card == nullptr) {
      EXPECT_TRUE(comp.modelTexts.empty()) << "[" << c.type << "] " << (comp.modelTexts.empty() ? "" : comp.modelTexts.begin()->second);
    } else {
      EXPECT_EQ(comp.modelTexts["m"], c.card) << c.type;
    }
  }
}

class ParameterBlocks : public InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    std::filesystem::create_directory("sym");
  }

  static CSpiceComp Instance(const std::string& uniqueName, const std::string& gain) {
    CSpiceComp comp;
    comp.label = "U1";
    comp.uniqueName = uniqueName;
    AddGeneric(comp, "Gain", "1", gain, "");
    AddGeneric(comp, "Rin", "", "", "");  // no value: no line (its default is not used)
    AddGeneric(comp, "Bw", "", "1e6", "");
    return comp;
  }
};

TEST_F(ParameterBlocks, CreatedAppendedAndRewritten) {
  Instance("$7I3", "10").WriteModelGenerics("Subckt", "Amp", false);
  EXPECT_EQ(ReadFile("sym/Amp-param.txt"), "\n*amp $7i3\n+ Bw=1e6\n+ Gain=10\n*end");

  // A second instance is appended; the header $7i31 contains $7i3 but is not its block.
  Instance("$7I31", "20").WriteModelGenerics("SGX-Subckt", "Amp", true);
  EXPECT_EQ(ReadFile("sym/Amp-param.txt"),
            "\n*amp $7i3\n+ Bw=1e6\n+ Gain=10\n*end\n*amp $7i31\n+ Bw=1e6\n+ Gain=20\n*end");

  // Netlisting the first instance again: the others' lines first, its new block last.
  Instance("$7I3", "30").WriteModelGenerics("Subckt", "Amp", false);
  EXPECT_EQ(ReadFile("sym/Amp-param.txt"), "*amp $7i31\n+ Bw=1e6\n+ Gain=20\n*end\n\n*amp $7i3\n+ Bw=1e6\n+ Gain=30\n*end");
  // Nothing else is left in the folder (the rewrite went through a temporary file).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("sym"), std::filesystem::directory_iterator()), 1);
}

TEST_F(ParameterBlocks, OtherLinesOfTheOwnBlockAreKept) {
  WriteFile("sym/Amp-param.txt", "* notes\n\n*amp $7i3\n+ Old=1\nstray\n*end\r\n+ outside\n");
  Instance("$7I3", "5").WriteModelGenerics("Subckt", "Amp", false);
  EXPECT_EQ(ReadFile("sym/Amp-param.txt"), "* notes\nstray\n+ outside\n\n*amp $7i3\n+ Bw=1e6\n+ Gain=5\n*end");
}

TEST_F(ParameterBlocks, ModelNameThatLeavesTheFolderIsRefused) {
  for (const char* model : {"../Amp", "sub/Amp", "..\\Amp", "a..b"}) {
    CSpiceComp comp = Instance("$7I3", "10");
    comp.WriteModelGenerics("Subckt", model, false);
    EXPECT_EQ(comp.fillWarnings,
              (std::list<std::string>{"*Warning: Model " + std::string(model) +
                                      " of U1 names no file in sym: no parameter block written"}));
  }
  EXPECT_FALSE(std::filesystem::exists("Amp-param.txt"));
  EXPECT_TRUE(std::filesystem::is_empty("sym"));
}

// Any other model name makes one file name in "sym".
TEST_F(ParameterBlocks, ModelNameMakesOneFileNameInTheFolder) {
  const struct {
    std::string model;
    std::string file;
  } kRows[] = {{"", "_"}, {".", "_."}, {"a\tb", "a_b"}, {"a\x7f" "b", "a_b"}, {"a\nb", "a_b"}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.file);
    CSpiceComp comp = Instance("$7I3", "10");
    comp.WriteModelGenerics("Subckt", row.model, false);
    EXPECT_TRUE(comp.fillWarnings.empty());
    EXPECT_FALSE(comp.paramFileFailed);
    EXPECT_TRUE(std::filesystem::is_regular_file("sym/" + row.file + "-param.txt"));
  }
  // Nothing beside the folder, nothing below it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
  for (const auto& entry : std::filesystem::directory_iterator("sym")) EXPECT_TRUE(entry.is_regular_file());
}

// The warning reaches the netlist as a note behind the component's line.
class MappingWarningInNetlist : public NetlistFixture<> {};

TEST_F(MappingWarningInNetlist, FollowsTheElementLine) {
  CSpiceComp comp =
      Comp("R1", {{"PREFIX", "R"}, {"ORDER", "VALUE$"}, {"VALUE", "1"}}, {{"1", Net("A")}, {"2", Net("B")}});
  comp.fillWarnings.push_back("*Warning: Model ../x of R1 names no file in sym: no parameter block written");
  ::testing::internal::CaptureStdout();
  gen_.WriteComponent(&comp);
  const std::string console = ::testing::internal::GetCapturedStdout();
  const std::string text = Written();
  const std::size_t element = text.find("R1 ");
  const std::size_t warning = text.find("*Warning: Model ../x of R1 names no file in sym");
  ASSERT_NE(element, std::string::npos) << text;
  EXPECT_NE(warning, std::string::npos) << text;
  EXPECT_GT(warning, element) << text;
  EXPECT_NE(console.find("*Warning: Model ../x"), std::string::npos) << console;
}

// A parameter file that cannot be written is reported and marks the record,
// so that the run writes no netlist; what stands in its place stays.
TEST_F(ParameterBlocks, FolderInPlaceOfTheFileIsLeftAloneAndReported) {
  std::filesystem::create_directory("sym/Amp-param.txt");
  CSpiceComp comp = Instance("$7I3", "10");
  ::testing::internal::CaptureStdout();
  comp.WriteModelGenerics("Subckt", "Amp", false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error: Could not write data file sym/Amp-param.txt: not a regular file\n");
  EXPECT_TRUE(comp.paramFileFailed);
  EXPECT_TRUE(std::filesystem::is_directory("sym/Amp-param.txt"));
}

TEST_F(ParameterBlocks, MissingFolderWritesNothingAndIsReported) {
  std::filesystem::remove("sym");
  CSpiceComp comp = Instance("$7I3", "10");
  ::testing::internal::CaptureStdout();
  comp.WriteModelGenerics("Subckt", "Amp", false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error: Could not write data file sym/Amp-param.txt: No such file or directory\n");
  EXPECT_TRUE(comp.paramFileFailed);
  EXPECT_FALSE(std::filesystem::exists("sym"));
}

}  // namespace
