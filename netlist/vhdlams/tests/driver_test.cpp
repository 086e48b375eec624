// The netlister's entry: switches, usage, ini file, design database, exit codes.
#include "vhdlams/driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "kelmar/Queries.h"
#include "port/command_line.h"
#include "profile/Profile.h"
#include "testkit/test_files.h"
#include "testkit/unprivileged.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// Calls the parser as main would, with a program name in front. The pointers in argv point into
// args, so args must not grow once they are taken. Messages are captured on every call and are
// dropped when printed is null, so a test that cares about them has to ask.
NetlisterOptions Parse(std::vector<std::string> args, std::string* printed = nullptr) {
  args.insert(args.begin(), "netlister");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  ::testing::internal::CaptureStderr();
  NetlisterOptions options = ParseNetlisterArguments(static_cast<int>(argv.size()), argv.data());
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (printed) *printed = err;
  return options;
}

TEST(NetlisterSwitches, UnknownSwitchWarnsAndParsingGoesOn) {
  std::string printed;
  // The unknown switch takes no value with it: top after -x is still read as the design.
  const NetlisterOptions options = Parse({"-x", "top"}, &printed);
  EXPECT_EQ(printed, "Error: Unrecognized option '-x'\n");
  EXPECT_EQ(options.designName, "top");
  EXPECT_TRUE(options.unknownSwitch);
  EXPECT_FALSE(options.usageRequested);
}

TEST(NetlisterSwitches, ValuesKeepTheirCaseAndNamesAreLowered) {
  // Switch names match in any case (-LEVELS, -Path) and their values stay as typed, but the design
  // name is lowered: Top becomes top.
  const NetlisterOptions options = Parse({"-LEVELS", "1,2", "-Path", "Some/Dir", "-AMSVER", "2009.2X", "Top"});
  EXPECT_EQ(options.levels, "1,2");
  EXPECT_EQ(options.path, "Some/Dir");
  EXPECT_EQ(options.amsVersion, "2009.2X");
  EXPECT_EQ(options.designName, "top");
}

TEST(NetlisterSwitches, LastPlainArgumentIsTheDesign) {
  EXPECT_EQ(Parse({"a", "b"}).designName, "b");
}

TEST(NetlisterSwitches, FlagsAndAMissingValue) {
  // Two traps in one line: -source is a plain flag and must not swallow d, and -levels stands last
  // with nothing behind it, which has to give an empty value rather than a read past the end of
  // argv.
  const NetlisterOptions options =
      Parse({"-gensym", "-spice", "-refdes", "-onefile", "-dereplicate", "-noend", "-source", "d", "-levels"});
  EXPECT_TRUE(options.generateSymbol && options.useRefdes && options.oneFile && options.dereplicate &&
              options.baseMode && options.source);
  EXPECT_EQ(options.language, Language::kSpice);
  EXPECT_EQ(options.levels, "");
  EXPECT_EQ(options.designName, "d");
  // The two language switches exclude each other, and the later one wins.
  EXPECT_EQ(Parse({"-spice", "-vhdl", "d"}).language, Language::kVhdlAms);
}

TEST(NetlisterSwitches, HelpStopsParsingButAPathValueIsNoSwitch) {
  EXPECT_TRUE(Parse({"top", "-HX", "-x"}).usageRequested);
  EXPECT_TRUE(Parse({}).usageRequested);
  // A switch that takes a value takes the next argument whatever it looks like, so -help is the
  // path here and top is still found as the design.
  const NetlisterOptions options = Parse({"-path", "-help", "top"});
  EXPECT_FALSE(options.usageRequested);
  EXPECT_EQ(options.path, "-help");
}

// Each switch the parser knows, with a value where it takes one: the usage
// names it (with its value), and the parser takes it without a word.
struct SwitchRow {
  const char* name;
  const char* flag;
  const char* value;  // nullptr: the switch takes none
};

// A switch added to the usage needs a row here, or NamesNoOtherSwitch fails. The first field
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
const SwitchRow kSwitchRows[] = {
    {"amsver", "-amsver", "2009.2"}, {"dereplicate", "-dereplicate", nullptr}, {"gensym", "-gensym", nullptr},
    {"levels", "-levels", "a,b"},    {"noend", "-noend", nullptr},             {"onefile", "-onefile", nullptr},
    {"path", "-path", "proj"},       {"refdes", "-refdes", nullptr},           {"source", "-source", nullptr},
    {"spice", "-spice", nullptr},    {"vhdl", "-vhdl", nullptr},
};

class UsageSwitch : public ::testing::TestWithParam<SwitchRow> {};

TEST_P(UsageSwitch, IsNamedByTheUsageAndKnownToTheParser) {
  const SwitchRow& row = GetParam();
  const std::string usage = UsageText("netlister");
  // A usage line is a tab, the flag, then a blank before a value or a tab before the description.
  // Matching that last character also keeps a flag from being found as the mere beginning of a
  // longer one.
  EXPECT_NE(usage.find(std::string("\n\t") + row.flag + (row.value ? " " : "\t")), std::string::npos) << usage;
  std::vector<std::string> args{row.flag};
  if (row.value) args.push_back(row.value);
  // The design goes last, so a flag without a value that wrongly took an argument would swallow
  // top and leave designName empty.
  args.push_back("top");
  std::string printed;
  const NetlisterOptions options = Parse(args, &printed);
  EXPECT_EQ(printed, "");
  EXPECT_FALSE(options.unknownSwitch || options.usageRequested);
  EXPECT_EQ(options.designName, "top");
}

INSTANTIATE_TEST_SUITE_P(Netlister, UsageSwitch, ::testing::ValuesIn(kSwitchRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The usage names no switch but those of the table, the help switch and the
// two every program answers.
TEST(NetlisterUsage, NamesNoOtherSwitch) {
  std::set<std::string> known{"-help", "--help", "--version"};
  for (const SwitchRow& row : kSwitchRows) known.insert(row.flag);
  const std::string usage = UsageText("netlister");
  // Captures a run of small letters and hyphens that opens an indented line, so switches mentioned
  // inside a description do not count. The iterator below keeps positions in usage, which is why
  // the text is held in a variable.
  const std::regex named(R"(\n\t(-[-a-z]+))");
  for (std::sregex_iterator it(usage.begin(), usage.end(), named), end; it != end; ++it)
    EXPECT_TRUE(known.count((*it)[1].str())) << (*it)[1].str() << " is named by the usage only";
}

struct ContextCase {
  const char* name;
  const char* version;
  bool newerSectionPresent;
  const char* expected;
};

class ContextClauseChoice : public ::testing::TestWithParam<ContextCase> {};

// Versions compare character by character, not as numbers. 2009.10 ranks below 2009.2 because its
// sixth character, 1, is less than 2, and 10 ranks below because it starts with 1. An equal
// version counts as new enough.
TEST_P(ContextClauseChoice, ByTheVersionAsAByteString) {
  std::string text = "[ContextClauses]\nlibrary ieee;\nuse ieee.std_logic_1164.all;\n";
  if (GetParam().newerSectionPresent) text += "[ContextClauses2009.2]\nlibrary ieee;\nuse ieee.newer.all;\n";
  const profile::IniFile ini = profile::IniFile::FromText(text);
  VHDLgen gen;
  ReadContextClauses(gen, ini, GetParam().version);
  EXPECT_EQ(ContextClauseSection(ini, GetParam().version), std::string(GetParam().expected));
  // Two clauses, not four: one section replaces the other, they are not added together. The last
  // clause tells which one was read.
  EXPECT_EQ(gen.contextClauses.size(), 2u);
  EXPECT_EQ(gen.contextClauses.back(), std::string(GetParam().expected) == "ContextClauses"
                                           ? "use ieee.std_logic_1164.all;"
                                           : "use ieee.newer.all;");
}

// The last row has a version that is new enough but an ini file without the newer section, and
// must fall back to the plain one.
const ContextCase kContextCases[] = {
    {"v2010_1", "2010.1", true, "ContextClauses2009.2"},
    {"v2009_2", "2009.2", true, "ContextClauses2009.2"},
    {"v2009_10", "2009.10", true, "ContextClauses"},
    {"v10", "10", true, "ContextClauses"},
    {"empty", "", true, "ContextClauses"},
    {"newer_section_absent", "2010.1", false, "ContextClauses"},
};
INSTANTIATE_TEST_SUITE_P(Versions, ContextClauseChoice, ::testing::ValuesIn(kContextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Look-ups through the shared query constants, on the fixture design.
class DesignLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    Kelmar::ProjectData project;
    // The fixture database is opened where it lies, not from a copy, so tests on this class should
    // only look things up.
    project.databasePath = std::string(SKEDRA_TEST_DATA) + "/driver/database";
    ASSERT_TRUE(database.OpenCDB(project));
    ASSERT_TRUE(database.GetSnapshotByName("SkD", snapshot));
  }
  std::vector<std::string> FindBlocks(const char* designName) {
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snapshot->FindBlock(designName, Kelmar::Query::kNameIgnoringCase, blocks);
    std::vector<std::string> names;
    for (const auto& block : blocks) names.push_back(block.GetName().str());
    return names;
  }
  Kelmar::CDBPI database;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
};

TEST_F(DesignLookups, DesignNameFindsItsBlockIgnoringCaseAndNoPattern) {
  EXPECT_EQ(FindBlocks("top"), std::vector<std::string>{"Top"});
  // The star is an ordinary character in a design name. Taken as a pattern, a* would still match
  // A*, but so would other names beginning with a.
  EXPECT_EQ(FindBlocks("a*"), std::vector<std::string>{"A*"});
  EXPECT_EQ(FindBlocks("lib:and2"), std::vector<std::string>{"lib:and2"});
}

TEST_F(DesignLookups, GenericPatternSelectsTheNamesBeginningWithIt) {
  Kelmar::ListT<Kelmar::BlockInfo> blocks;
  // The exact query needs the stored spelling, Top; top would only be found by the query that
  // ignores case.
  snapshot->FindBlock("Top", Kelmar::Query::kExactName, blocks);
  Kelmar::ContainerT<Kelmar::IBlock> top;
  ASSERT_TRUE(snapshot->GetBlock(blocks.GetFirst().GetIndex(), top));
  Kelmar::IteratorT<Kelmar::IComp> comps;
  top->GetIterComps(Kelmar::Query::kAllComponents, comps);
  Kelmar::ListAttribute attributes;
  // Reads the attributes of the component the iterator stands on, the first of the block. Here the
  // star in VHDL_GENERIC* does act as a pattern, unlike in a design name.
  comps->GetAttributes(attributes);
  std::vector<std::string> selected;
  for (const Kelmar::Attribute& attribute : attributes)
    if (Kelmar::Query::AttributeNameMatches(attribute.GetName(), "VHDL_GENERIC*"))
      selected.push_back(attribute.GetName().str());
  EXPECT_EQ(selected, std::vector<std::string>{"VHDL_GENERIC_A"});
}

// Runs of the program in a fresh folder.
class NetlisterProgram : public ::testing::Test {
 protected:
  void SetUp() override { folder = testkit::FreshTestFolder("netlister"); }
  void TearDown() override { fs::remove_all(folder); }
  // The target folder already exists, so the contents of driver land directly in it and the
  // database ends up as folder/database, next to the ini file a test may write.
  void CopyFixture() { fs::copy(fs::path(SKEDRA_TEST_DATA) / "driver", folder, fs::copy_options::recursive); }
  // With `unprivileged`, the program runs as the unprivileged user (testkit/unprivileged.h).
  testkit::ProgramRun Run(std::vector<std::string> args, bool unprivileged = false) {
    args.insert(args.begin(), testkit::ProgramPath("netlister"));
    // The switch of user wraps the finished command, so the program path must already be in front
    // of the arguments.
    if (unprivileged) args = testkit::AsUnprivilegedUser(std::move(args));
    return testkit::RunProgram(args, folder);
  }
  // Lists regular files only and leaves out the database the fixture brings; an empty folder left
  // by a run does not show. The order is whatever the file system gives, so the list is compared
  // with an earlier one of the same folder or checked for being empty.
  std::vector<std::string> FilesWritten() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().string().find("/database/") == std::string::npos)
        names.push_back(fs::relative(entry.path(), folder).string());
    return names;
  }
  fs::path folder;
};

TEST_F(NetlisterProgram, UsageOnNoArgumentAndOnEveryHelpSwitch) {
  const std::string program = testkit::ProgramPath("netlister");
  // These forms count as a failed call and print on standard error, while --help succeeds and
  // prints on standard output. The last row shows that a help switch counts after a design name
  // too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"-help"}, std::vector<std::string>{"top", "-hx"}}) {
    const testkit::ProgramRun run = Run(args);
    EXPECT_EQ(run.exitCode, kExitFailed);
    // The usage names the program by the path it was started with, so the expected text is built
    // from the full path.
    EXPECT_EQ(run.err, UsageText(program));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(NetlisterProgram, HelpAndVersionOnStandardOutput) {
  const testkit::ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.exitCode, kExitDone);
  EXPECT_EQ(help.out, UsageText(testkit::ProgramPath("netlister")));
  EXPECT_EQ(help.err, "");
  // --version is answered even behind a design name, and with the bare program name instead of its
  // path.
  const testkit::ProgramRun version = Run({"top", "--version"});
  EXPECT_EQ(version.exitCode, kExitDone);
  EXPECT_EQ(version.out, port::VersionText("netlister"));
  EXPECT_TRUE(FilesWritten().empty());
}

// "-level" for "-levels" would netlist the level's name as the design.
TEST_F(NetlisterProgram, UnknownSwitchEndsTheRunBeforeAnythingIsWritten) {
  CopyFixture();
  testkit::WriteWholeFile(folder / "sknetlister.ini", "[ContextClauses]\nlibrary ieee;\n");
  // The database and a readable ini file are in place, so the switch alone can be what stops this
  // run.
  const std::vector<std::string> before = FilesWritten();
  const testkit::ProgramRun run = Run({"top", "-level", "top"});
  EXPECT_EQ(run.exitCode, kExitFailed);
  EXPECT_EQ(run.err, "Error: Unrecognized option '-level'\n");
  EXPECT_EQ(FilesWritten(), before);
}

TEST_F(NetlisterProgram, SpiceWithoutADesignWritesNothing) {
  // The folder has no ini file either, yet no warning about it appears: the missing design is
  // noticed before the ini file is looked for.
  const testkit::ProgramRun run = Run({"-spice"});
  EXPECT_EQ(run.exitCode, kExitFailed);
  EXPECT_EQ(run.err, "Error: must specify schematic to netlist\n");
  EXPECT_TRUE(FilesWritten().empty());
}

TEST_F(NetlisterProgram, MissingIniFileAndUnknownDesign) {
  CopyFixture();
  const testkit::ProgramRun run = Run({"nosuchdesign"});
  EXPECT_EQ(run.exitCode, kExitFailed);
  // A missing ini file does not end the run, which goes on to the database and fails there on the
  // name. The exact text fixes the order of the three messages.
  EXPECT_EQ(run.err,
            "Warning: could not access sknetlister.ini.\nFunctionality may be limited.\n"
            "Error: the design has no block named 'nosuchdesign'\n"
            "Error: Unable to load design 'nosuchdesign'.\nExiting.\n");
}

TEST_F(NetlisterProgram, FolderWithoutDatabase) {
  // With an ini file present the warning about it stays away, and only the missing database is
  // reported.
  testkit::WriteWholeFile(folder / "sknetlister.ini", "[ContextClauses]\nlibrary ieee;\n");
  const testkit::ProgramRun run = Run({"top"});
  EXPECT_EQ(run.exitCode, kExitFailed);
  EXPECT_EQ(run.err,
            "Error: database: cannot read the design file: No such file or directory\n"
            "Error: Unable to load design 'top'.\nExiting.\n");
}

TEST_F(NetlisterProgram, SymbolWithoutExtension) {
  CopyFixture();
  testkit::WriteWholeFile(folder / "sknetlister.ini", "[ContextClauses]\nlibrary ieee;\n");
  // lib:and2 does exist as a block in the fixture, so the failure comes from the form of the name
  // and not from a failed look-up.
  const testkit::ProgramRun run = Run({"-gensym", "lib:and2"});
  EXPECT_EQ(run.exitCode, kExitFailed);
  EXPECT_EQ(run.err, "Error: The symbol name must contain the file extension such as '.1'\n");
}

TEST_F(NetlisterProgram, LeftOverIniRewriteIsRemoved) {
  CopyFixture();
  testkit::WriteWholeFile(folder / "sknetlister.ini", "[ContextClauses]\nlibrary ieee;\n");
  testkit::WriteWholeFile(folder / "sknetlister.initmp", "half written");
  // The unknown design makes this run fail, and the left-over must be gone all the same: removing
  // it does not depend on a successful netlist.
  Run({"nosuchdesign"});
  EXPECT_FALSE(fs::exists(folder / "sknetlister.initmp"));
}

// Only a regular file is a left-over rewrite: what else bears the name is
// judged without being opened (a FIFO would block the run) and stays.
TEST_F(NetlisterProgram, ALeftOverNameThatIsNoFileStays) {
  CopyFixture();
  testkit::WriteWholeFile(folder / "sknetlister.ini", "[ContextClauses]\nlibrary ieee;\n");
  const fs::path leftOver = folder / "sknetlister.initmp";
  ASSERT_EQ(::mkfifo(leftOver.c_str(), 0600), 0);
  EXPECT_EQ(Run({"nosuchdesign"}).exitCode, kExitFailed);
  EXPECT_TRUE(fs::is_fifo(leftOver));
  // Each kind in turn takes the same name, so the one before has to go first.
  fs::remove(leftOver);
  // A device node of the test's own (as /dev/null), where the system lets one be made.
  if (::mknod(leftOver.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
    Run({"nosuchdesign"});
    EXPECT_TRUE(fs::is_character_file(leftOver));
    fs::remove(leftOver);
  }
  // The link points to a regular file, so a check that followed it would take it for a left-over.
  // The link itself must be judged, and both it and the ini file have to survive.
  fs::create_symlink(folder / "sknetlister.ini", leftOver);
  Run({"nosuchdesign"});
  EXPECT_TRUE(fs::is_symlink(leftOver));
  EXPECT_TRUE(fs::exists(folder / "sknetlister.ini"));
}

// An ini file that is there but cannot be read fails the run with the
// reason: without its context clauses the netlist would not compile. A
// missing one is only a warning (MissingIniFileAndUnknownDesign).
struct UnreadableIniCase {
  const char* name;
  // A plain function pointer, so the lambdas of the table cannot capture; what they need they work
  // out from the ini path.
  void (*make)(const fs::path& ini);
  const char* reason;
};

const UnreadableIniCase kUnreadableIniCases[] = {
    {"folder", [](const fs::path& ini) { fs::create_directory(ini); }, "not a regular file"},
    {"fifo", [](const fs::path& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); }, "not a regular file"},
    {"link_to_a_folder",
     [](const fs::path& ini) {
       // The target is made beside the ini file, inside the test's folder, so TearDown removes it
       // along with the rest.
       fs::create_directory(ini.parent_path() / "elsewhere");
       fs::create_directory_symlink(ini.parent_path() / "elsewhere", ini);
     },
     "not a regular file"},
    {"no_permission",
     [](const fs::path& ini) {
       // The content is valid, which leaves the permissions as the only reason to fail.
       testkit::WriteWholeFile(ini, "[ContextClauses]\nlibrary ieee;\n");
       fs::permissions(ini, fs::perms::none);
     },
     "cannot open the file: Permission denied"},
};

// NetlisterProgram is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnreadableIni : public NetlisterProgram, public ::testing::WithParamInterface<UnreadableIniCase> {};

TEST_P(UnreadableIni, FailsTheRunWithTheReason) {
  const UnreadableIniCase& row = GetParam();
  // Root reads a mode-000 file: that row runs the program as the unprivileged user.
  const bool unprivileged = std::string(row.name) == "no_permission";
  if (unprivileged) ASSERT_TRUE(testkit::OpenToUnprivilegedUser(folder));
  CopyFixture();
  // The fixture has no sknetlister.ini of its own, so the name is still free for whatever the row
  // creates there.
  row.make(folder / "sknetlister.ini");
  const testkit::ProgramRun run = Run({"top"}, unprivileged);
  EXPECT_EQ(run.exitCode, kExitFailed);
  // The path as found: in full when the search took it, as named when it passed it over.
  const std::string tail = std::string("sknetlister.ini: ") + row.reason + ".\n";
  // The start and the end of the message are compared separately because the path between them may
  // be full or short. The single newline then proves that this is the only message: the run
  // stopped before it looked for the design.
  EXPECT_EQ(run.err.rfind("Error: Unable to read ", 0), 0u) << run.err;
  EXPECT_TRUE(run.err.size() >= tail.size() && run.err.compare(run.err.size() - tail.size(), tail.size(), tail) == 0)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(fs::exists(folder / "genhdl"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableIni, ::testing::ValuesIn(kUnreadableIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhdlams
