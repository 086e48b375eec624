// What the settings hold by default, what a copy carries and what it shares.
#include <spice/CSpiceGen.h>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using Names = std::list<std::string>;

const Names kUNames = {"M", "L", "W", "S", "D", "LP", "PL", "WP", "PW", "LN",
                       "NL", "WN", "NW", "PSN", "PDN", "NPS", "NPD", "PSP", "PDP"};
const Names kPNames = {"AS", "AD", "ADP", "AND", "ASP", "ASN"};

// Every switch setting away from its default, every carried run-time field set.
void SetEverything(CSpiceGen& s) {
  for (const char* word : {"-hnq$8etxi+av9z7w", "-c40", "-oORD", "-yPRE", "-kmy.cfg", "-gh.inc", "-jtb/X1",
                           "-!name", "-=RES", "-.spi", "-@p.par", "-%out"}) {
    s.ParseSwitches(word);
  }
  s.voltraSubcktsLast = true;
  s.commandLine = "-h design ";
  s.databaseLocation = "database";
  s.netlistPath = "design.cir";
  s.elementText = "R1 1 2 1k";
  s.nodeCounter = 7;
  s.uniqueNameCounter = 5;
  s.groundWritten = true;
  s.modelTexts["nmos"] = ".model nmos nmos";
  // Configuration settings and other run-time state: never carried.
  s.stripChars = "#";
  s.elements = "R";
  s.nodeAliases["GND"] = "0";
  s.uParameterNames = {"L"};
  s.calcArea = 1;
  s.nodeMap["a"] = "1";
  s.modelSeen = true;
}

void ExpectSwitchSettingsCarried(const CSpiceGen& c, bool withProjectPath) {
  EXPECT_EQ(c.flatten, 0);
  EXPECT_EQ(c.useNodeNames, 1);
  EXPECT_EQ(c.writeDictionary, 0);
  EXPECT_EQ(c.dereplicate, 1);
  EXPECT_EQ(c.probeAllNodes, 1);
  EXPECT_EQ(c.dracula, 1);
  EXPECT_EQ(c.simulator, 3);
  EXPECT_EQ(c.attWirelist, 1);
  EXPECT_EQ(c.writeCrossReference, 1);
  EXPECT_EQ(c.ignorePrintProbe, 1);
  EXPECT_EQ(c.noDraculaSort, 1);
  EXPECT_EQ(c.alienSimulator, 1);
  EXPECT_EQ(c.verboseDictionary, 1);
  EXPECT_EQ(c.tractoAnalogDependencies, 1);
  EXPECT_FALSE(c.readModelFiles);
  EXPECT_EQ(c.includeSources, 1);
  EXPECT_EQ(c.probeKeyword, ".PRINT");
  EXPECT_EQ(c.maxNameChars, 40);
  EXPECT_EQ(c.firstChoiceOrder, "ORD");
  EXPECT_EQ(c.firstChoicePrefix, "PRE");
  EXPECT_EQ(c.configFile, "my.cfg");
  EXPECT_EQ(c.headerFile, "h.inc");
  EXPECT_EQ(c.projectPath, withProjectPath ? "tb/X1" : "");
  EXPECT_EQ(c.circuitName, "name");
  EXPECT_EQ(c.loadAttribute, "RES");
  EXPECT_EQ(c.circuitExtension, "spi");
  EXPECT_EQ(c.paramAttributeFile, "p.par");
  EXPECT_EQ(c.outputFolder, "out");
  EXPECT_TRUE(c.voltraSubcktsLast);
  EXPECT_EQ(c.commandLine, "-h design ");
  EXPECT_EQ(c.netlistPath, "design.cir");
  EXPECT_EQ(c.elementText, "R1 1 2 1k");
  EXPECT_EQ(c.nodeCounter, 7);
  EXPECT_TRUE(c.groundWritten);
  EXPECT_EQ(c.modelTexts.size(), 1u);
}

void ExpectConfigurationDefaults(const CSpiceGen& c) {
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
  EXPECT_TRUE(c.nodeMap.empty());
  EXPECT_FALSE(c.modelSeen);
}

TEST(Settings, DefaultsOfANewObject) {
  CSpiceGen s;
  EXPECT_EQ(s.flatten, 1);
  EXPECT_EQ(s.writeDictionary, 1);
  EXPECT_EQ(s.maxNameChars, 256);
  EXPECT_EQ(s.simulator, 1);
  EXPECT_TRUE(s.readModelFiles);
  EXPECT_EQ(s.probeKeyword, ".PROBE");
  EXPECT_EQ(s.loadAttribute, "LOAD");
  EXPECT_EQ(s.circuitExtension, "cir");
  EXPECT_EQ(s.quoteOpen, "'");
  EXPECT_EQ(s.quoteClose, "'");
  ASSERT_NE(s.levels, nullptr);
  ASSERT_NE(s.usedInstanceNames, nullptr);
  EXPECT_NE(static_cast<void*>(s.levels.get()), static_cast<void*>(s.usedInstanceNames.get()));
  ExpectConfigurationDefaults(s);
}

TEST(Settings, CopyCarriesSwitchSettingsOnly) {
  CSpiceGen s;
  SetEverything(s);
  CSpiceGen copy(s);
  ExpectSwitchSettingsCarried(copy, true);
  EXPECT_EQ(copy.uniqueNameCounter, 5);
  ExpectConfigurationDefaults(copy);
  EXPECT_EQ(copy.levels, s.levels);
  EXPECT_EQ(copy.usedInstanceNames, s.usedInstanceNames);
}

TEST(Settings, AssignmentCarriesAllButTheUniqueNameCounter) {
  CSpiceGen s;
  SetEverything(s);
  CSpiceGen target;
  target.uniqueNameCounter = 2;
  target = s;
  ExpectSwitchSettingsCarried(target, true);
  EXPECT_EQ(target.uniqueNameCounter, 2);
  ExpectConfigurationDefaults(target);
  EXPECT_EQ(target.levels, s.levels);
}

TEST(Settings, DialectTakeOverLeavesTheProjectPath) {
  CSpiceGen s;
  SetEverything(s);
  CSpiceGen dialect;
  dialect.CopySwitchSettings(s, /*withUniqueNameCounter=*/true, /*withProjectPath=*/false);
  ExpectSwitchSettingsCarried(dialect, false);
  EXPECT_EQ(dialect.uniqueNameCounter, 5);
}

TEST(Settings, SharedListsAreSeenThroughEveryCopy) {
  CSpiceGen s;
  CSpiceGen blockCopy(s);
  CSpiceGen componentCopy(blockCopy);
  componentCopy.AddLevel("L1");
  blockCopy.AddLevel("L2");
  componentCopy.usedInstanceNames->push_back("R1");
  EXPECT_EQ(*s.levels, (Names{"L2", "L1"}));
  EXPECT_EQ(*s.usedInstanceNames, (Names{"R1"}));
}

TEST(Settings, ResetToDefaultsKeepsPathCommandLineAndLocation) {
  CSpiceGen s;
  SetEverything(s);
  s.ResetToDefaults();
  CSpiceGen fresh;
  EXPECT_EQ(s.flatten, fresh.flatten);
  EXPECT_EQ(s.simulator, fresh.simulator);
  EXPECT_EQ(s.maxNameChars, fresh.maxNameChars);
  EXPECT_EQ(s.probeKeyword, fresh.probeKeyword);
  EXPECT_EQ(s.loadAttribute, "LOAD");
  EXPECT_EQ(s.circuitExtension, "cir");
  EXPECT_EQ(s.configFile, "");
  EXPECT_EQ(s.outputFolder, "");
  EXPECT_FALSE(s.voltraSubcktsLast);
  EXPECT_TRUE(s.readModelFiles);
  EXPECT_EQ(s.uniqueNameCounter, 0);
  EXPECT_EQ(s.nodeCounter, 0);
  EXPECT_FALSE(s.groundWritten);
  EXPECT_EQ(s.projectPath, "tb/X1");
  EXPECT_EQ(s.commandLine, "-h design ");
  EXPECT_EQ(s.databaseLocation, "database");
}

TEST(Settings, SplitNameList) {
  struct Case {
    const char* text;
    Names expected;
  };
  const Case cases[] = {
      {"AS  AD", {"AS", "AD"}},
      {" \tL\tW \n", {"L", "W"}},
      {"", {"keep"}},
      {"   ", {"keep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Names target{"keep"};
    CSpiceGen::SplitNameList(target, c.text);
    EXPECT_EQ(target, c.expected);
  }
}

TEST(Settings, FillDefaultParameterNamesLeavesOutTheOtherList) {
  Names target{"X"};
  CSpiceGen::FillDefaultParameterNames(CSpiceGen::kBuiltinPParameterNames, {"AD", "ASN", "L"}, target);
  EXPECT_EQ(target, (Names{"X", "AS", "ADP", "AND", "ASP"}));
}

}  // namespace
