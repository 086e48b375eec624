// The installed suite: `cmake --install` into a scratch prefix gives a tree
// in which every program finds what it reads beside itself. Each program runs
// once from the build and once from the prefix on the same input; the two
// runs must agree (exit code, output with the program folder masked, every
// file written).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = SKEDRA_SOURCE_DIR;

// A run of a program: its arguments, and what the work folder holds first.
struct Step {
  std::vector<std::string> arguments;
};

struct Case {
  const char* name;
  const char* program;
  const char* example;  // folder under examples/ copied into the work folder, or ""
  std::vector<Step> steps;
};

// One installation for the whole program, made before the first test.
class Installation : public ::testing::Environment {
 public:
  void SetUp() override {
    prefix = testkit::FreshTestFolder("install") / "prefix";
    const testkit::ProgramRun run =
        testkit::RunProgram({SKEDRA_CMAKE, "--install", SKEDRA_BUILD_DIR, "--prefix", prefix.string()}, ".");
    installed = run.exitCode == 0;
    log = run.out + run.err;
  }

  static inline fs::path prefix;
  static inline bool installed = false;
  static inline std::string log;
};

[[maybe_unused]] ::testing::Environment* const kInstallation =
    ::testing::AddGlobalTestEnvironment(new Installation);

class Installed : public ::testing::TestWithParam<Case> {
 protected:
  static const fs::path& Prefix() { return Installation::prefix; }

  // Runs every step with the program of `bin` in a fresh work folder; the
  // output of all steps, and then every file left in the folder.
  static std::string Outcome(const Case& c, const fs::path& bin, const fs::path& work) {
    fs::create_directories(work / "krn_home" / "standard");
    fs::copy_file(kSource / "netlist/spice/data/wirebench.cfg", work / "krn_home/standard/wirebench.cfg");
    if (*c.example != '\0') fs::copy(kSource / "examples" / c.example, work, fs::copy_options::recursive);
    const fs::path krnHome = work / "krn_home";
    testkit::ScopedEnv home("KRN_HOME", krnHome.c_str());
    testkit::ScopedEnv config("XDG_CONFIG_HOME", (work / "config").c_str());
    testkit::ScopedEnv display("DISPLAY", nullptr);
    testkit::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    testkit::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");

    const std::map<std::string, fs::path> before = Files(work);
    std::string outcome;
    for (const Step& step : c.steps) {
      std::vector<std::string> argv{(bin / c.program).string()};
      argv.insert(argv.end(), step.arguments.begin(), step.arguments.end());
      const testkit::ProgramRun run = testkit::RunProgram(argv, work);
      outcome += "exit " + std::to_string(run.exitCode) + " signal " + std::to_string(run.signal) + "\n";
      outcome += "out:\n" + run.out + "err:\n" + run.err;
    }
    for (const auto& [name, path] : Files(work)) {
      const auto old = before.find(name);
      const std::string text = testkit::ReadWholeFile(path);
      if (old == before.end() || testkit::ReadWholeFile(old->second) != text)
        outcome += "file " + name + ":\n" + text;
    }
    return Masked(Masked(outcome, bin.string(), "<bin>"), work.string(), "<work>");
  }

  // Every regular file under `folder`, by its path inside it.
  static std::map<std::string, fs::path> Files(const fs::path& folder) {
    std::map<std::string, fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = entry.path();
    return files;
  }

  static std::string Masked(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  }

};

TEST_P(Installed, RunsAsFromTheBuild) {
  ASSERT_TRUE(Installation::installed) << Installation::log;
  const Case& c = GetParam();
  ASSERT_TRUE(fs::is_regular_file(Prefix() / "bin" / c.program)) << c.program << " is not installed";
  const fs::path work = testkit::FreshTestFolder("runs");
  const std::string fromBuild = Outcome(c, SKEDRA_BIN_DIR, work / "build");
  const std::string fromPrefix = Outcome(c, Prefix() / "bin", work / "prefix");
  EXPECT_EQ(fromPrefix, fromBuild);
}

const Case kCases[] = {
    {"simwire_rc_flat", "simwire", "rc_flat", {{{"-n", "rc_tb"}}}},
    {"netlister_usage", "netlister", "", {{{}}}},
    {"netlister_counter", "netlister", "counter_vhdl", {{{"counter4_tb"}}}},
    {"verinet_counter", "verinet", "counter_hier", {{{"-kelmarPath=database", "-kelmarSnapshot=SkD"}}}},
    {"wirebench_batch", "wirebench", "rc_flat", {{{"-j", "-p", "-n", "rc_tb", "project_path"}}}},
    {"symexport_usage", "symexport", "", {{{"-?"}}}},
    {"symedit_version", "symedit", "", {{{"-version"}}}},
    {"symedit_round_trip",
     "symedit",
     "symedit",
     {{{"-noini", "-file", "and2.sym", "-execute", "symbol attribute set VALUE 74HC08; symbol save"}},
      {{"-noini", "-file", "and2.sym", "-execute", "puts [symbol attribute get VALUE]"}}}},
    {"symconv_usage", "symconv", "", {{{}}}},
    {"envlaunch_usage", "envlaunch", "", {{{}}}},
    {"obmsgcmp_usage", "obmsgcmp", "", {{{}}}},
};

INSTANTIATE_TEST_SUITE_P(Programs, Installed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the programs read beside themselves is in the tree, and nothing of
// the tests, benchmarks or generators is.
TEST(InstalledTree, HoldsTheProgramsFilesAndNothingElse) {
  const fs::path& prefix = Installation::prefix;
  ASSERT_TRUE(Installation::installed) << Installation::log;
  for (const char* file : {"bin/help/trans/SK_FILE_EXPORT_ANALOG_NL_BASIC.html", "lib/oblib.obm", "lib/ovlib.obm",
                           "data/commonprops.txt", "data/commands.txt", "data/bitmaps/symedit.png",
                           "tcl/symeditinit.tcl", "help/symedit.html"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  std::vector<std::string> programs;
  for (const auto& entry : fs::directory_iterator(prefix / "bin"))
    if (entry.is_regular_file()) programs.push_back(entry.path().filename().string());
  std::sort(programs.begin(), programs.end());
  EXPECT_EQ(programs, (std::vector<std::string>{"envlaunch", "netlister", "obmsgcmp", "simwire", "symconv",
                                                "symedit", "symexport", "verinet", "wirebench"}));
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(prefix)) top.push_back(entry.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"bin", "data", "help", "lib", "tcl"}));
}

}  // namespace
