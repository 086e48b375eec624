// What the settings hold by default, and what a generator takes from them.
#include <spice/CSpiceGen.h>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using Names = std::list<std::string>;

// The order matters too, since lists compare equal only element by element.
const Names kUNames = {"M", "L", "W", "S", "D", "LP", "PL", "WP", "PW", "LN",
                       "NL", "WN", "NW", "PSN", "PDN", "NPS", "NPD", "PSP", "PDP"};
const Names kPNames = {"AS", "AD", "ADP", "AND", "ASP", "ASN"};

// Every switch setting away from its default.
void SetEverything(SpiceSettings& s) {
  // The first word packs many one-letter switches together. The others carry a text that runs to
  // the end of the word, which is why each stands alone.
  for (const char* word : {"-hnq$8etxi+av9z7w", "-c40", "-oORD", "-yPRE", "-kmy.cfg", "-gh.inc", "-jtb/X1",
                           "-!name", "-=RES", "-.spi", "-@p.par", "-%out"}) {
    s.ParseSwitches(word);
  }
  // These members are set directly. ResetToDefaults must clear the first one and keep the other
  // three.
  s.voltraSubcktsLast = true;
  s.commandLine = "-h design ";
  s.databaseLocation = "database";
  s.AddLevel("L1");
}

// Takes the base settings, so the check covers values a configuration can change, apart from the
// switches.
void ExpectConfigurationDefaults(const SpiceSettings& c) {
  EXPECT_EQ(c.databaseLocation, "");
  EXPECT_EQ(c.stripChars, "@");
  EXPECT_EQ(c.stripComments, "*");
  EXPECT_EQ(c.elements, "ALL");
  EXPECT_EQ(c.commands, "ALL");
  EXPECT_TRUE(c.nodeAliases.empty());
  EXPECT_EQ(c.uParameterNames, kUNames);
  EXPECT_EQ(c.pParameterNames, kPNames);
  EXPECT_EQ(c.breakString, " ");
  EXPECT_EQ(c.continuation, "+");
  EXPECT_EQ(c.calcArea, 0);
}

TEST(Settings, DefaultsOfANewObject) {
  SpiceSettings s;
  EXPECT_EQ(s.flatten, 1);
  EXPECT_EQ(s.writeDictionary, 1);
  EXPECT_EQ(s.maxNameChars, 256);
  EXPECT_EQ(s.simulator, 1);
  EXPECT_TRUE(s.readModelFiles);
  EXPECT_EQ(s.probeKeyword, ".PROBE");
  EXPECT_EQ(s.loadAttribute, "LOAD");
  EXPECT_EQ(s.circuitExtension, "cir");
  EXPECT_TRUE(s.levels.empty());
  ExpectConfigurationDefaults(s);
}

TEST(Settings, GeneratorReadsTheSettingsItWasGivenAndStartsItsOwnState) {
  SpiceSettings s;
  SetEverything(s);
  CSpiceGen gen(s);
  // The generator refers to the caller's object, so the settings must outlive it. Here s is
  // declared first and therefore destroyed last.
  EXPECT_EQ(&gen.settings, &s);  // shared, not copied
  EXPECT_EQ(gen.settings.simulator, 3);
  EXPECT_EQ(gen.probeEveryNode, 1);  // -8 switches the run flag on
  EXPECT_EQ(gen.nodeCounter, 0);
  EXPECT_FALSE(gen.groundWritten);
  // The delimiters follow from simulator 3, which the switches have selected.
  EXPECT_EQ(gen.quoteOpen, "'");
  EXPECT_EQ(gen.quoteClose, "'");
  EXPECT_TRUE(gen.nodeMap.empty());
  EXPECT_FALSE(gen.modelSeen);
  EXPECT_EQ(gen.instanceNames.size(), 0u);
}

TEST(Settings, LevelsAreListedLatestFirstAndLookedUpByName) {
  SpiceSettings s;
  s.AddLevel("L1");
  s.AddLevel("L2");
  // A new name goes to the front of the list. Lookup compares with case, and the empty name is
  // never a level here.
  EXPECT_EQ(s.levels, (Names{"L2", "L1"}));
  EXPECT_TRUE(s.IsLevel("L1"));
  EXPECT_FALSE(s.IsLevel("l1"));
  EXPECT_FALSE(s.IsLevel(""));
}

TEST(Settings, ResetToDefaultsKeepsPathCommandLineLocationAndLevels) {
  SpiceSettings s;
  SetEverything(s);
  s.ResetToDefaults();
  // A new object serves as the reference, so a changed default needs no second edit in the lines
  // that compare against it.
  const SpiceSettings fresh;
  EXPECT_EQ(s.flatten, fresh.flatten);
  EXPECT_EQ(s.simulator, fresh.simulator);
  EXPECT_EQ(s.maxNameChars, fresh.maxNameChars);
  EXPECT_EQ(s.probeKeyword, fresh.probeKeyword);
  EXPECT_EQ(s.probeAllNodes, 0);
  EXPECT_EQ(s.loadAttribute, "LOAD");
  EXPECT_EQ(s.circuitExtension, "cir");
  EXPECT_EQ(s.configFile, "");
  EXPECT_EQ(s.outputFolder, "");
  EXPECT_FALSE(s.voltraSubcktsLast);
  EXPECT_TRUE(s.readModelFiles);
  // From here on come the values the reset must leave alone; the path was set by the -j switch.
  EXPECT_EQ(s.projectPath, "tb/X1");
  EXPECT_EQ(s.commandLine, "-h design ");
  EXPECT_EQ(s.databaseLocation, "database");
  EXPECT_TRUE(s.IsLevel("L1"));
}

TEST(Settings, SplitNameList) {
  struct Case {
    const char* text;
    Names expected;
  };
  // Blanks, tabs and line ends all separate names, and runs of them give no empty names. Names
  // found replace the old list, but a text without any name leaves it as it was.
  const Case cases[] = {
      {"AS  AD", {"AS", "AD"}},
      {" \tL\tW \n", {"L", "W"}},
      {"", {"keep"}},
      {"   ", {"keep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Names target{"keep"};
    SpiceSettings::SplitNameList(target, c.text);
    EXPECT_EQ(target, c.expected);
  }
}

TEST(Settings, FillDefaultParameterNamesLeavesOutTheOtherList) {
  Names target{"X"};
  // The defaults are appended behind X, which stays. Names are left out on an exact match only: AD
  // goes while ADP remains, and L, which is no P parameter, has no effect.
  SpiceSettings::FillDefaultParameterNames(SpiceSettings::kBuiltinPParameterNames, {"AD", "ASN", "L"}, target);
  EXPECT_EQ(target, (Names{"X", "AS", "ADP", "AND", "ASP"}));
}

}  // namespace
