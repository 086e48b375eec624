/*
 * Runs the real envlaunch program through symbolic links in a work folder and compares its exit
 * code, output and error text with tables of expected results. A small shell script takes the
 * place of the started application and prints what reached it, so the expected output shows both
 * the chosen program path and the exact arguments. The fixture sets the environment and the links;
 * each test then writes an ini file and installs the scripts it needs before the run. The
 * application key is also tested directly, without starting a process.
 */
#include "launchers/envlaunch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScopedEnv;

// Prints its path and arguments one a line, whether its standard output is a
// pipe, a line on standard error, and ends with 7.
const char* const kFakeProgram =
    "#!/bin/sh\n"
    "printf '[%s]\\n' \"$0\" \"$@\"\n"
    "if [ -p /dev/stdout ]; then echo 'stdout: pipe'; else echo 'stdout: file'; fi\n"
    "echo 'fake stderr' >&2\n"
    "exit 7\n";

// Puts the test folder into a text: {ROOT} becomes its path and {ROOT\} the same path with
// backslashes. With the root /tmp/w, "{ROOT\}\apps" becomes "\tmp\w\apps". The lengths 6 and 7 are
// those of the two placeholders. Each search starts again at the front, so the loops end only if
// the root itself holds no placeholder.
std::string Expand(std::string text, const fs::path& root) {
  for (std::size_t at; (at = text.find("{ROOT}")) != std::string::npos;) text.replace(at, 6, root.string());
  std::string backslashed = root.string();
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  for (std::size_t at; (at = text.find("{ROOT\\}")) != std::string::npos;) text.replace(at, 7, backslashed);
  return text;
}

// A test folder with envlaunch linked as "tool" and an installation below it:
// KRN_HOME = krn, NVX_HOME = nvx, KRN_PLATFORM = linux64.
class Envlaunch : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    env_.emplace_back("KRN_HOME", (folder_ / "krn").c_str());
    env_.emplace_back("NVX_HOME", (folder_ / "nvx").c_str());
    env_.emplace_back("KRN_PLATFORM", "linux64");
    fs::create_symlink(testkit::ProgramPath("envlaunch"), folder_ / "tool");
    fs::create_symlink(testkit::ProgramPath("envlaunch"), folder_ / "tool.exe");
  }
  // The owner's execute permission is needed because envlaunch starts the script as a program.
  void Install(const std::string& relative) {
    const fs::path path = folder_ / relative;
    testkit::WriteWholeFile(path, kFakeProgram);
    fs::permissions(path, fs::perms::owner_all);
  }
  void WriteIni(const std::string& text) { testkit::WriteWholeFile(folder_ / "krn/standard/envlaunch.ini", Expand(text, folder_)); }
  // The arguments are expanded before the program's path is put in front. That path, below the
  // test folder, is the name envlaunch sees itself started under and takes its key from.
  testkit::ProgramRun Run(const std::string& name, std::vector<std::string> arguments) {
    for (std::string& argument : arguments) argument = Expand(argument, folder_);
    arguments.insert(arguments.begin(), (folder_ / name).string());
    return testkit::RunProgram(arguments, folder_);
  }

  // A list builds its elements in place and never moves them, so the guards stay where they were
  // made until the fixture ends.
  std::list<ScopedEnv> env_;
};

struct EntryRow {
  const char* name;
  const char* ini;
  std::vector<const char*> programs;  // fakes to install, below the test folder
  std::vector<std::string> arguments;
  const char* out;                    // what the fake printed
};

// An entry with no settings leads to krn/tool/linux64/bin/tool, and the Family row shows that
// [Tool] is found for the key "tool". The line "stdout: pipe" or "stdout: file" tells which way of
// starting was used: RunMode=FALSE gives the second. In the RunArgs rows the leading "@" is the
// character envlaunch drops from the joined text, so the path behind it becomes the program,
// although the entry's own program is not installed.
const EntryRow kEntries[] = {
    {"Family", "[Tool]\nFamilyDir=fam\n", {"krn/fam/linux64/bin/tool"}, {"my file", "-x"},
     "[{ROOT}/krn/fam/linux64/bin/tool]\n[my file]\n[-x]\nstdout: pipe\n"},
    {"FamilyNvxHome", "[tool]\nFamilyDir=NVX_HOME\nBinDir=tools\nExeName=tool2\n", {"nvx/tools/tool2"}, {"a"},
     "[{ROOT}/nvx/tools/tool2]\n[a]\nstdout: pipe\n"},
    {"ExplicitPathWithBackslashes", "[tool]\nExePath={ROOT\\}\\apps\\my tool\n", {"apps/my tool"}, {},
     "[{ROOT}/apps/my tool]\nstdout: pipe\n"},
    {"LauncherWithOptions", "[tool]\nLauncher={ROOT}/bin/launch\nLauncherOptions=-o \"v w\"\n",
     {"bin/launch", "krn/tool/linux64/bin/tool"}, {"x"},
     "[{ROOT}/bin/launch]\n[-o]\n[v w]\n[{ROOT}/krn/tool/linux64/bin/tool]\n[x]\nstdout: pipe\n"},
    {"ArgPrefixWithoutArguments", "[tool]\nArgPrefix=-batch\n", {"krn/tool/linux64/bin/tool"}, {},
     "[{ROOT}/krn/tool/linux64/bin/tool]\n[-batch]\nstdout: pipe\n"},
    {"RunArgsWithMissingProgram", "[tool]\nRunArgs=TRUE\n", {"bin/other"}, {"@{ROOT}/bin/other", "a b"},
     "[{ROOT}/bin/other]\n[a b]\nstdout: pipe\n"},
    // Our own arguments reach the program whole, whatever they hold.
    {"ArgumentsArriveWhole", "[tool]\n", {"krn/tool/linux64/bin/tool"},
     {"my\" --delete-all \"file.sym", "q\"q", "", "c\"d e", "back\\slash\\", "\\\"", "tab\there", "  blanks  ", "\""},
     "[{ROOT}/krn/tool/linux64/bin/tool]\n[my\" --delete-all \"file.sym]\n[q\"q]\n[]\n[c\"d e]\n[back\\slash\\]\n"
     "[\\\"]\n[tab\there]\n[  blanks  ]\n[\"]\nstdout: pipe\n"},
    {"OnlyAnEmptyArgument", "[tool]\n", {"krn/tool/linux64/bin/tool"}, {""},
     "[{ROOT}/krn/tool/linux64/bin/tool]\n[]\nstdout: pipe\n"},
    {"PrefixSplitArgumentsWhole", "[tool]\nArgPrefix=-x \"p q\"\nLauncher={ROOT}/bin/launch\n",
     {"bin/launch", "krn/tool/linux64/bin/tool"}, {"a \"b\"", ""},
     "[{ROOT}/bin/launch]\n[{ROOT}/krn/tool/linux64/bin/tool]\n[-x]\n[p q]\n[a \"b\"]\n[]\nstdout: pipe\n"},
    // With RunArgs=TRUE the arguments are a command text and are split again.
    {"RunArgsAreACommandText", "[tool]\nRunArgs=TRUE\n", {"bin/other"}, {"@{ROOT}/bin/other", "c\"d e", ""},
     "[{ROOT}/bin/other]\n[cd]\n[e ]\nstdout: pipe\n"},
    {"RunModeFalseWritesDirectly", "[tool]\nRunMode=FALSE\n", {"krn/tool/linux64/bin/tool"}, {"a"},
     "[{ROOT}/krn/tool/linux64/bin/tool]\n[a]\nstdout: file\n"},
};

class EnvlaunchEntry : public Envlaunch, public ::testing::WithParamInterface<EntryRow> {};

TEST_P(EnvlaunchEntry, StartsProgramAndEndsWithItsCode) {
  const EntryRow& row = GetParam();
  WriteIni(row.ini);
  for (const char* program : row.programs) Install(program);
  const testkit::ProgramRun run = Run("tool", row.arguments);
  // The script ends with 7, a code envlaunch does not set itself, so 7 shows that the program ran
  // and its code was passed on.
  EXPECT_EQ(run.exitCode, 7) << run.err;
  EXPECT_EQ(run.out, Expand(row.out, folder_));
  // The match is exact, so a message from envlaunch itself would fail the test.
  EXPECT_EQ(run.err, "fake stderr\n");
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Entries, EnvlaunchEntry, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryRow>& info) { return info.param.name; });

struct ErrorRow {
  const char* name;
  std::vector<const char*> unset;
  const char* ini;
  int exitCode;
  const char* err;
};

// Missing variables are reported but do not stop the run; the path is built with empty text in
// their place. Without KRN_HOME it is "/tool/linux64/bin/tool", and without KRN_PLATFORM it has a
// double slash before "bin". Neither exists, hence code 1. NVX_HOME is not part of this path, so
// its row still ends with 7. With two unset, just one message appears, and NVX_HOME comes before
// KRN_PLATFORM whatever the order in the row.
const ErrorRow kErrors[] = {
    {"KrnHomeUnset", {"KRN_HOME"}, "", 1,
     "KRN_HOME NOT DEFINED. \n/tool/linux64/bin/tool not found. \nApplication not found! \n"},
    {"NvxHomeUnsetRunGoesOn", {"NVX_HOME"}, "", 7, "NVX_HOME NOT DEFINED. \nfake stderr\n"},
    {"KrnPlatformUnset", {"KRN_PLATFORM"}, "", 1,
     "KRN_PLATFORM NOT DEFINED. \n{ROOT}/krn/tool//bin/tool not found. \nApplication not found! \n"},
    {"SeveralUnsetReportsFirst", {"KRN_PLATFORM", "NVX_HOME"}, "", 1,
     "NVX_HOME NOT DEFINED. \n{ROOT}/krn/tool//bin/tool not found. \nApplication not found! \n"},
    {"MissingProgram", {}, "[tool]\nExePath={ROOT}/none\n", 1, "{ROOT}/none not found. \nApplication not found! \n"},
};

class EnvlaunchError : public Envlaunch, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(EnvlaunchError, ReportsOnStandardError) {
  const ErrorRow& row = GetParam();
  // The default program is installed for all rows, so a "not found" comes from the row's
  // environment or ini text, not from a missing script.
  Install("krn/tool/linux64/bin/tool");
  WriteIni(row.ini);
  // These guards must outlive the run below. Being local, they end before the fixture's own guards
  // for the same variables.
  std::list<ScopedEnv> unset;
  for (const char* name : row.unset) unset.emplace_back(name, nullptr);
  const testkit::ProgramRun run = Run("tool", {});
  EXPECT_EQ(run.exitCode, row.exitCode);
  EXPECT_EQ(run.err, Expand(row.err, folder_));
}

INSTANTIATE_TEST_SUITE_P(Errors, EnvlaunchError, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<ErrorRow>& info) { return info.param.name; });

TEST_F(Envlaunch, NameWithExeReadsEntryOfItsStem) {
  WriteIni("[tool]\nFamilyDir=fam\n");
  Install("krn/fam/linux64/bin/tool");
  const testkit::ProgramRun run = Run("tool.exe", {"a"});
  EXPECT_EQ(run.exitCode, 7) << run.err;
  EXPECT_EQ(run.out, Expand("[{ROOT}/krn/fam/linux64/bin/tool]\n[a]\nstdout: pipe\n", folder_));
}

// The folder part is removed first: "/opt/x.exe.d/tool.exe.old" becomes "tool.exe.old", then the
// cut at the first ".exe" leaves "tool". A path without a slash is taken whole.
TEST(ApplicationKey, FileNameCutBeforeFirstExe) {
  EXPECT_EQ(ApplicationKey("/opt/bin/tool"), "tool");
  EXPECT_EQ(ApplicationKey("tool.exe"), "tool");
  EXPECT_EQ(ApplicationKey("/opt/x.exe.d/tool.exe.old"), "tool");  // folders do not count
  EXPECT_EQ(ApplicationKey("TOOL.EXE"), "TOOL.EXE");              // the search heeds case
}

}  // namespace
