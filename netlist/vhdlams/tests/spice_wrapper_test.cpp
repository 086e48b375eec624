// The wrapper files of components whose simulation model is a SPICE
// subcircuit: the architecture text, the file reference found in sym/ or in
// a library of the ini file, and the file written once per run beside the
// block file being written.
#include <gtest/gtest.h>

#include <filesystem>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// The subcircuit comes from Model and its file from MODEL or SPICEFILE. U6 and U7 name no file and
// depend on the libraries; U8 has neither a subcircuit nor a file.
const char kDesign[] = R"json({"blocks": [{"name": "top",
  "nets": ["IN", "OUT"],
  "components": [
    {"label": "U1", "name": "amp.1", "attributes": [["instance name", "amp"], ["Model", "OPAMP1"],
       ["$$NotCommonProperty_MODEL", "opamp.mod"], ["VHDL_GENERIC_GAIN", "real := 2.0"]],
     "pins": {"A": "IN", "Y": "OUT"}},
    {"label": "U2", "name": "amp.1", "attributes": [["instance name", "amp"], ["Model", "OPAMP1"]], "pins": {"A": "IN"}},
    {"label": "U3", "name": "amp.1", "attributes": [["instance name", "amp"], ["Model", "UPPER"],
       ["$$NotCommonProperty_MODEL", "opamp.MOD"]]},
    {"label": "U4", "name": "amp.1", "attributes": [["instance name", "amp"], ["Model", "MIXED"],
       ["$$NotCommonProperty_MODEL", "opamp.Mod"]]},
    {"label": "U5", "name": "amp.1", "attributes": [["instance name", "amp"], ["Model", "BARE"],
       ["$$NotCommonProperty_SPICEFILE", "models\\opamp"]]},
    {"label": "U6", "name": "flt.1", "attributes": [["instance name", "flt-2"], ["Model", "FILTER"],
       ["$$NotCommonProperty_VHDL_GENERIC_NAME", "STRING(1 TO 8) := ab"],
       ["$$NotCommonProperty_VHDL_GENERIC_RAW", "integer"], ["$$NotCommonProperty_VHDL_GENERIC_Q", "STRING := \"x\""],
       ["$$NotCommonProperty_VHDL_GENERIC_N", ":= 4"]],
     "pins": [{"name": "D[1:0]", "bus": "B[1:0]"}]},
    {"label": "U7", "name": "flt.1", "attributes": [["instance name", "flt"], ["Model", "SECOND"]]},
    {"label": "U8", "name": "flt.1", "attributes": [["instance name", "lost"]]}
  ],
  "buses": [{"label": "B[1:0]", "nets": ["IN", "OUT"]}]}]})json";

class SpiceWrappers : public testing::DesignFixture {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = testkit::FreshTestFolder("wrapper");
    // The tests use relative paths, so the current folder has to change before the first file is
    // written. The block file is opened at the end of SetUp because a wrapper is written while
    // that file is in progress.
    fs::current_path(folder);
    testkit::WriteWholeFile("sym/opamp.mod", ".SUBCKT OPAMP1 A Y\n.ENDS\n");
    testkit::WriteWholeFile("libs/one.spi", ".subckt filter a b\n.ends\n");
    testkit::WriteWholeFile("libs/two.spi", ".subckt FILTER a b\n.ends\n.subckt second a\n.ends\n");
    Load(kDesign);
    gen.MakeOutputFolder("top", false);
    gen.OpenVhdlFile("top.vhd");
    gen.Out() << "-- the block file\n";
  }
  void TearDown() override {
    // The test folder is left before it is removed, so that the process does not stay in a deleted
    // folder.
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  // Writes the wrapper of the component; what went to standard error.
  std::string Wrap(const char* label) {
    ::testing::internal::CaptureStderr();
    gen.WriteSpiceWrapper(Comp("top", label));
    return ::testing::internal::GetCapturedStderr();
  }
  static std::string Wrapper(const std::string& subcircuit) {
    return testkit::ReadWholeFile("genhdl/top/" + subcircuit + "_spicewrapper.vhd");
  }
  // The line after "component is" in a wrapper.
  static std::string Reference(const std::string& subcircuit) {
    const std::string text = Wrapper(subcircuit);
    // The line break belongs to the search text, because another line of a wrapper has the
    // subcircuit name right after "component is". The 13 below is the length of this text, so the
    // result is the next line with its indentation kept.
    const std::size_t at = text.find("component is\n");
    if (at == std::string::npos) return {};
    const std::size_t start = at + 13;
    return text.substr(start, text.find('\n', start) - start);
  }
  fs::path previous;
  fs::path folder;
};

TEST_F(SpiceWrappers, TheAmplifierWrapperAndTheBlockFileGoesOn) {
  EXPECT_EQ(Wrap("U1"), "");
  EXPECT_EQ(Wrap("U2"), "");  // the same subcircuit: nothing more
  gen.Out() << "-- still the block file\n";
  ASSERT_TRUE(gen.CloseOutputs());
  testkit::ExpectMatchesGolden(Wrapper("OPAMP1"), fs::path(SKEDRA_TEST_DATA) / "spice" / "OPAMP1_spicewrapper.vhd");
  EXPECT_EQ(gen.indent.Level(), 0);
  const std::string block = testkit::ReadWholeFile("genhdl/top/top.vhd");
  // The two lines have to be adjacent: the wrapper text went to its own file, and Out() leads to
  // the block file again afterwards.
  EXPECT_NE(block.find("-- the block file\n-- still the block file\n"), std::string::npos) << block;
}

TEST_F(SpiceWrappers, ModelFileNamesAndLibraries) {
  // The order counts: both libraries hold the subcircuit FILTER, and U6 gets the one added first,
  // although the name is in lower case there.
  gen.AddSpiceLibrary("libs/one.spi");
  gen.AddSpiceLibrary("libs\\two.spi");
  const struct {
    const char* label;
    const char* subcircuit;
    // The extension .MOD is taken as it is (U3), while .Mod gets .mod added (U4). A backslash
    // becomes a slash in a path under sym/ (U5) but stays in the name of a library (U7).
    const char* reference;
    const char* printed;
  } rows[] = {
      {"U3", "UPPER", "      \"../../sym/opamp.MOD\";", ""},
      {"U4", "MIXED", "      \"../../sym/opamp.Mod.mod\";",
       "Warning: subcircuit MIXED is neither in sym/opamp.Mod.mod nor in a library of [SpiceLibs]\n"},
      {"U5", "BARE", "      \"../../sym/models/opamp.mod\";",
       "Warning: subcircuit BARE is neither in sym/models/opamp.mod nor in a library of [SpiceLibs]\n"},
      {"U6", "FILTER", "      \"libs/one.spi\";",
       "Warning: component \\spice_flt-2\\ has attribute SIMMODEL=SPICE, but no MODEL OR SPICEFILE attribute.\n"},
      {"U7", "SECOND", "      \"libs\\two.spi\";",
       "Warning: component spice_flt has attribute SIMMODEL=SPICE, but no MODEL OR SPICEFILE attribute.\n"},
  };
  // An empty file is enough for U3 to pass without a warning, so a model file named with its
  // extension is not required to contain the subcircuit.
  testkit::WriteWholeFile("sym/opamp.MOD", "");
  for (const auto& row : rows) EXPECT_EQ(Wrap(row.label), row.printed) << row.label;
  ASSERT_TRUE(gen.CloseOutputs());
  for (const auto& row : rows) EXPECT_EQ(Reference(row.subcircuit), row.reference) << row.label;
}

TEST_F(SpiceWrappers, GenericsOfEveryFormAndABusPin) {
  gen.AddSpiceLibrary("libs/one.spi");
  Wrap("U6");
  ASSERT_TRUE(gen.CloseOutputs());
  const std::string text = Wrapper("FILTER");
  // NAME is padded to the length of STRING(1 TO 8), so ab gets six blanks, while Q keeps the
  // quotes it has. RAW has a type but no value after := and is left out; N has a value without a
  // type and is kept. The hyphen in flt-2 does not fit a plain VHDL identifier, hence the
  // backslashes.
  EXPECT_NE(text.find("begin\n   U6 : \\spice_flt-2\\\n"
                      "   generic map ( NAME => \"ab      \",\n"
                      "                 Q => \"x\",\n"
                      "                 N => 4 )\n"
                      "   port map ( D(1 downto 0) => D(1 downto 0) );\n\n"
                      "end architecture spice_subckt;\n"),
            std::string::npos)
      << text;
}

TEST_F(SpiceWrappers, NoGenericsAndNoPins) {
  Wrap("U8");  // neither "Model" nor a model file: the instance name serves for both
  ASSERT_TRUE(gen.CloseOutputs());
  const std::string text = Wrapper("lost");
  EXPECT_NE(text.find("of spice_lost : component is \"lost\";\n"), std::string::npos) << text;
  // The reference goes up two folders because the wrapper lies in genhdl/top, two levels below the
  // folder that holds sym/.
  EXPECT_NE(text.find("\"../../sym/lost.mod\";\n"), std::string::npos) << text;
  // Without generics the generic map is left out, but the port map is written even when it is
  // empty.
  EXPECT_NE(text.find("begin\n   U8 : spice_lost\n   port map (  );\n\n"), std::string::npos) << text;
}

TEST_F(SpiceWrappers, OneFileTakesTheWrapperInline) {
  // The block file opened in SetUp is closed first. The second generator then works on the same
  // snapshot, with an output folder of its own.
  gen.CloseOutputs();
  VHDLgen one;
  one.UseSettingsFile(settings, "sknetlister.ini");
  one.SetSnapshot(snapshot);
  one.SetOneFile(true);
  one.MakeOutputFolder("one", false);
  one.OpenVhdlFile("one.vhd");
  one.Out() << "-- before\n";
  one.WriteSpiceWrapper(Comp("top", "U1"));
  one.Out() << "-- after\n";
  ASSERT_TRUE(one.CloseOutputs());
  EXPECT_FALSE(fs::exists("genhdl/one/OPAMP1_spicewrapper.vhd"));
  const std::string text = testkit::ReadWholeFile("genhdl/one/one.vhd");
  // The path comment at the head of the wrapper names the block file here, and it follows the text
  // written before it without a gap.
  EXPECT_NE(text.find("-- before\n-- genhdl/one/one.vhd\n"), std::string::npos) << text;
  EXPECT_NE(text.find("end architecture spice_subckt;\n\n-- after\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vhdlams
