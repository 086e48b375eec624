// The configuration file "wirebench.cfg".
#include <spice/SpiceSettings.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <string>
#include <unistd.h>
#include <vector>
#include "testkit/test_files.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

using Names = std::list<std::string>;

// These names are expected when the file has no UPARNAMS line. std::list compares element by
// element, so their order matters too.
const Names kUNames = {"M", "L", "W", "S", "D", "LP", "PL", "WP", "PW", "LN",
                       "NL", "WN", "NW", "PSN", "PDN", "NPS", "NPD", "PSP", "PDP"};
const Names kPNames = {"AS", "AD", "ADP", "AND", "ASP", "ASN"};

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("simwire_cfg").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes `text` as a configuration file, reads it into `gen` and answers
  // whether the run must stop; `out` receives what was printed.
  bool Read(SpiceSettings& gen, const std::string& text, std::string* out = nullptr) {
    const std::string path = folder_ + "/wirebench.cfg";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is read. Binary mode keeps the "\r\n" of one case as it is.
    std::ofstream(path, std::ios::binary) << text;
    gen.configFile = path;
    testing::internal::CaptureStdout();
    const bool stop = gen.ReadConfigurationFile();
    const std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return stop;
  }

  std::string folder_;
};

TEST_F(ConfigFile, Keys) {
  struct Case {
    std::string text;
    std::function<void(const SpiceSettings&)> check;
  };
  const std::vector<Case> cases = {
      {"| comment\n|GND_NAME 0\n\n", [](const SpiceSettings& g) {
         EXPECT_TRUE(g.nodeAliases.empty());
         EXPECT_EQ(g.stripChars, "@");
         EXPECT_EQ(g.elements, "ALL");
         EXPECT_EQ(g.uParameterNames, kUNames);
         EXPECT_EQ(g.pParameterNames, kPNames);
       }},
      {"GND_NAME 0\nx GND\n", [](const SpiceSettings& g) {
         EXPECT_EQ(g.nodeAliases, (SpiceSettings::StringMap{{"GND", "0"}}));
       }},
      // Names pair with the partner line's words after its first; the partner
      // line is consumed even when it looks like a key line.
      {"  VDD_NAME vdd vcc extra\r\nSTRIP_CHARS VDD VCC\nNAME a\nx A\nNAME b\nx A\n", [](const SpiceSettings& g) {
         // VDD and VCC from the partner line become the keys for vdd and vcc; extra has no
         // counterpart and is dropped. A is mapped to a, then to b, and the later pair wins.
         EXPECT_EQ(g.nodeAliases, (SpiceSettings::StringMap{{"VDD", "vdd"}, {"VCC", "vcc"}, {"A", "b"}}));
         EXPECT_EQ(g.stripChars, "@");
       }},
      {"GND_NAME 0", [](const SpiceSettings& g) { EXPECT_TRUE(g.nodeAliases.empty()); }},
      {"gnd_name 0\nx GND\nelements R\n", [](const SpiceSettings& g) {
         // Keys are matched with their case, so these lower-case ones change nothing.
         EXPECT_TRUE(g.nodeAliases.empty());
         EXPECT_EQ(g.elements, "ALL");
       }},
      {"CALC_AREA 1\nWL_SPLIT 2x\nNOSLASH abc\nNOQUOTES 3\n", [](const SpiceSettings& g) {
         // Numbers are read from the leading digits: 2x gives 2 and abc gives 0. They are not
         // reduced to 0 or 1, as the 3 shows.
         EXPECT_EQ(g.calcArea, 1);
         EXPECT_EQ(g.wlSplit, 2);
         EXPECT_EQ(g.noSlash, 0);
         EXPECT_EQ(g.noQuotes, 3);
       }},
      {"STRIP_CHARS #$ more\nSTRIP_COMS ;\nELEMENTS R C\nCONTINUE ++\nBREAKSTRING ~\n", [](const SpiceSettings& g) {
         // These values end at the first blank: "#$ more" gives "#$" and "R C" gives "R".
         // BREAKSTRING gets a blank added to its word.
         EXPECT_EQ(g.stripChars, "#$");
         EXPECT_EQ(g.stripComments, ";");
         EXPECT_EQ(g.elements, "R");
         EXPECT_EQ(g.continuation, "++");
         EXPECT_EQ(g.breakString, "~ ");
       }},
      // Rest-of-line values keep their blanks; the last of a key wins.
      {"STRIP COMMENTS  SIZES\nCOMMANDS .tran  .ac\nAD W*5u\nAS  W*5u\nPD 2*(W+5u)\nPS x\nNRD 1/W\nNRS 2/W\n"
       "AD 2*W\nCOMMANDS\n",
       [](const SpiceSettings& g) {
         EXPECT_EQ(g.stripText, "COMMENTS  SIZES");
         EXPECT_EQ(g.commands, "");
         EXPECT_EQ(g.adFormula, "2*W");
         // One blank after the key is the separator; the second already belongs to the value.
         EXPECT_EQ(g.asFormula, " W*5u");
         EXPECT_EQ(g.pdFormula, "2*(W+5u)");
         EXPECT_EQ(g.psFormula, "x");
         EXPECT_EQ(g.nrdFormula, "1/W");
         EXPECT_EQ(g.nrsFormula, "2/W");
       }},
      {"ADD\nCALC_RES 1\nCSDF 1\nSUFFIX2EE 1\nNOEQUATION 1\nLINELENGHT 80\nACCURACY 3\nUNKNOWN x\n",
       [](const SpiceSettings& g) {
         EXPECT_EQ(g.stripChars, "@");
         EXPECT_EQ(g.breakString, " ");
         EXPECT_EQ(g.uParameterNames, kUNames);
       }},
      {"UPARNAMS L W\n", [](const SpiceSettings& g) {
         // The line replaces the default list instead of adding to it, and leaves the other list
         // alone.
         EXPECT_EQ(g.uParameterNames, (Names{"L", "W"}));
         EXPECT_EQ(g.pParameterNames, kPNames);
       }},
      {"PPARNAMS AS AD L \n", [](const SpiceSettings& g) {
         // L is a default of the other list; naming it in PPARNAMS moves it over instead of
         // reporting a clash.
         Names u = kUNames;
         u.remove("L");
         EXPECT_EQ(g.uParameterNames, u);
         EXPECT_EQ(g.pParameterNames, (Names{"AS", "AD", "L"}));
       }},
      {"UPARNAMS\nPPARNAMS   \n", [](const SpiceSettings& g) {
         EXPECT_TRUE(g.uParameterNames.empty());
         EXPECT_TRUE(g.pParameterNames.empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SpiceSettings gen;
    std::string out;
    EXPECT_FALSE(Read(gen, c.text, &out));
    EXPECT_EQ(out, "");
    c.check(gen);
  }
}

// Here both lists come from the file, so a shared name is an error, unlike a clash with a default
// name. The shared names are printed one to a line; L is in one list and is not among them.
TEST_F(ConfigFile, SameNameInBothListsStopsTheRun) {
  SpiceSettings gen;
  std::string out;
  EXPECT_TRUE(Read(gen, "UPARNAMS L W AS\nPPARNAMS W AS\n", &out));
  EXPECT_EQ(out,
            "Error: The same attribute is listed in both UPARNAMS and PPARNAMS keys in configuration file:\n"
            "W\nAS\n");
}

TEST_F(ConfigFile, MissingFileStopsTheRun) {
  SpiceSettings gen;
  // A value that is not a default shows that the list is reset even when no file can be read.
  gen.uParameterNames = {"X"};
  gen.configFile = folder_ + "/missing.cfg";
  testing::internal::CaptureStdout();
  EXPECT_TRUE(gen.ReadConfigurationFile());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: No Configuration File Found " + folder_ + "/missing.cfg\n");
  EXPECT_EQ(gen.uParameterNames, kUNames);

  // A folder is no configuration file either.
  gen.configFile = folder_;
  // On Linux, opening a folder as a stream can succeed, so a failed open alone would not detect
  // this case.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(gen.ReadConfigurationFile());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: No Configuration File Found " + folder_ + "\n");
}

TEST_F(ConfigFile, DefaultFileUnderKrnHome) {
  const char* old = std::getenv("KRN_HOME");
  // The value is copied because setenv and unsetenv may invalidate the pointer from getenv;
  // afterwards old tells only whether the variable was set.
  const std::string saved = old ? old : "";
  fs::create_directories(folder_ + "/standard");
  std::ofstream(folder_ + "/standard/wirebench.cfg") << "ELEMENTS R\n";
  ::setenv("KRN_HOME", folder_.c_str(), 1);
  SpiceSettings gen;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(gen.ReadConfigurationFile());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gen.configFile, folder_ + "/standard/wirebench.cfg");
  EXPECT_EQ(gen.elements, "R");

  // Without KRN_HOME: the standard folder above the program's own folder
  // (the build folder, where the build puts the commented file).
  ::unsetenv("KRN_HOME");
  SpiceSettings without;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(without.ReadConfigurationFile());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // canonical resolves links and throws if the path does not exist, so the program's folder must
  // be there when the test runs.
  EXPECT_EQ(without.configFile, fs::canonical(SKEDRA_BIN_DIR).parent_path().string() + "/standard/wirebench.cfg");
  // The environment belongs to the whole process, so later tests would see the change. If the
  // variable was not set before, the unsetenv above has already restored that state.
  if (old) ::setenv("KRN_HOME", saved.c_str(), 1);
}

TEST_F(ConfigFile, NameFromTheSwitchIsFoundRegardlessOfCase) {
  fs::create_directories(folder_ + "/Site");
  std::ofstream(folder_ + "/Site/Wirebench.cfg") << "ELEMENTS C\n";
  SpiceSettings gen;
  // Backslashes as separators and a different case in folder and file name must still lead to
  // Site/Wirebench.cfg.
  gen.configFile = folder_ + "\\site\\wirebench.CFG";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(gen.ReadConfigurationFile());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // C differs from the default ALL, which proves that the file was read.
  EXPECT_EQ(gen.elements, "C");
}

}  // namespace
