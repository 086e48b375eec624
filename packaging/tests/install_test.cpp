// The installed suite: `cmake --install` into a scratch prefix, which is then
// copied to another folder and the first removed, gives a tree in which every
// program finds what it reads (data, configuration, message catalogues)
// beside itself. Each program runs once from the build and once from the
// moved prefix on the same input; the prefix runs see neither the build tree
// nor the source tree (each has an empty file system mounted over it, in a
// mount namespace of the run's own) and have no KRN_HOME. The two runs must
// agree (exit code, output with the program and installation folders masked,
// every file written).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "port/command_line.h"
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

// One installation for the whole program, made before the first test, and
// moved: the folder it was installed into is gone when the programs run.
class Installation : public ::testing::Environment {
 public:
  void SetUp() override {
    const fs::path folder = testkit::FreshTestFolder("install");
    const fs::path first = folder / "first";
    const testkit::ProgramRun run =
        testkit::RunProgram({SKEDRA_CMAKE, "--install", SKEDRA_BUILD_DIR, "--prefix", first.string()}, ".");
    log = run.out + run.err;
    if (run.exitCode != 0) return;
    prefix = folder / "moved";
    // The sanitizers' suppressions, where the runs out of reach of the source tree see them.
    suppressions = folder / "lsan-suppressions.txt";
    std::error_code error;
    fs::copy_file(kSource / "scripts/lsan-suppressions.txt", suppressions, error);
    fs::copy(first, prefix, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error) fs::remove_all(first, error);
    installed = !error;
    if (error) log += "cannot move the installation: " + error.message();
  }

  static inline fs::path prefix;
  static inline fs::path suppressions;
  static inline bool installed = false;
  static inline std::string log;
};

[[maybe_unused]] ::testing::Environment* const kInstallation =
    ::testing::AddGlobalTestEnvironment(new Installation);

class Installed : public ::testing::TestWithParam<Case> {
 public:
  static const fs::path& Prefix() { return Installation::prefix; }

  // Runs every step with the program of `bin` in a fresh work folder; the
  // output of all steps, and then every file left in the folder. The build's
  // programs that read simwire's configuration find it through KRN_HOME; the
  // installed ones run without it, and out of reach of the build and source trees.
  static std::string Outcome(const Case& c, const fs::path& bin, const fs::path& work, bool installed) {
    fs::create_directories(work);
    const fs::path krnHome = work / "krn_home";
    const std::string program = c.program;
    const bool home = !installed && (program == "simwire" || program == "netlister" || program == "wirebench");
    if (home) {
      fs::create_directories(krnHome / "standard");
      fs::copy_file(kSource / "netlist/spice/data/wirebench.cfg", krnHome / "standard/wirebench.cfg");
    }
    if (*c.example != '\0') fs::copy(kSource / "examples" / c.example, work, fs::copy_options::recursive);
    testkit::ScopedEnv krn("KRN_HOME", home ? krnHome.c_str() : nullptr);
    const std::string lsan = "suppressions=" + Installation::suppressions.string();
    testkit::ScopedEnv leaks("LSAN_OPTIONS", lsan.c_str());
    testkit::ScopedEnv config("XDG_CONFIG_HOME", (work / "config").c_str());
    testkit::ScopedEnv display("DISPLAY", nullptr);
    testkit::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    testkit::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");

    const std::map<std::string, fs::path> before = Files(work);
    std::string outcome;
    for (const Step& step : c.steps) {
      std::vector<std::string> argv{(bin / c.program).string()};
      argv.insert(argv.end(), step.arguments.begin(), step.arguments.end());
      const testkit::ProgramRun run = testkit::RunProgram(installed ? OutOfReach(argv) : argv, work);
      outcome += "exit " + std::to_string(run.exitCode) + " signal " + std::to_string(run.signal) + "\n";
      outcome += "out:\n" + run.out + "err:\n" + run.err;
    }
    for (const auto& [name, path] : Files(work)) {
      const auto old = before.find(name);
      const std::string text = testkit::ReadWholeFile(path);
      if (old == before.end() || testkit::ReadWholeFile(old->second) != text)
        outcome += "file " + name + ":\n" + text;
    }
    outcome = Masked(outcome, bin.string(), "<bin>");
    outcome = Masked(outcome, installed ? Installation::prefix.string() : krnHome.string(), "<installation>");
    return Masked(outcome, work.string(), "<work>");
  }

  // `argv` run in a mount namespace of its own in which the build and the
  // source trees are empty.
  static std::vector<std::string> OutOfReach(const std::vector<std::string>& argv) {
    std::vector<std::string> wrapped{"unshare", "--map-root-user", "--mount", "/bin/sh", "-c",
                                     "mount -t tmpfs none \"$2\" && if [ -e \"$1\" ]; then mount -t tmpfs none "
                                     "\"$1\"; fi && shift 2 && exec \"$@\"",
                                     "sh", SKEDRA_BUILD_DIR, kSource.string()};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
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
  const std::string fromBuild = Outcome(c, SKEDRA_BIN_DIR, work / "build", false);
  const std::string fromPrefix = Outcome(c, Prefix() / "bin", work / "prefix", true);
  EXPECT_EQ(fromPrefix, fromBuild);
}

// The runs from the prefix cannot reach the build or the source tree: what
// they find, they find in the installation.
TEST(OutOfReach, TheBuildAndSourceTreesAreEmptyThere) {
  const fs::path work = testkit::FreshTestFolder("reach");
  const std::string build = SKEDRA_BUILD_DIR, source = kSource.string();
  ASSERT_NE(work.string().rfind(build, 0), 0u) << "the temporary folder lies in the build tree";
  ASSERT_NE(work.string().rfind(source, 0), 0u) << "the temporary folder lies in the source tree";
  const testkit::ProgramRun run = testkit::RunProgram(
      Installed::OutOfReach({"/bin/sh", "-c",
                             "for d in \"$0\" \"$1\"; do [ ! -e \"$d\" ] || ls -A \"$d\"; done; "
                             "test ! -e \"$0/CMakeCache.txt\" && test ! -e \"$1/CMakeLists.txt\"",
                             build, source}),
      work);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
}

const Case kCases[] = {
    // simwire on every example design, with the installed configuration file.
    {"simwire_rc_flat", "simwire", "rc_flat", {{{"-n", "rc_tb"}}}},
    {"simwire_rc_hier", "simwire", "rc_hier", {{{"-h", "rc_chain_tb"}}}},
    {"simwire_counter_hier", "simwire", "counter_hier", {{{"-h", "-z", "counter4_tb"}}}},
    {"simwire_counter_vhdl", "simwire", "counter_vhdl", {{{"-z", "counter4_tb"}}}},
    {"simwire_mixed", "simwire", "mixed", {{{"-_", "tb"}}}},
    {"simwire_vams_mixed", "simwire", "vams_mixed", {{{"-_", "tb"}}}},
    {"simwire_verilog_mix", "simwire", "verilog_mix", {{{"-z", "sys-top"}}}},
    {"netlister_spice", "netlister", "counter_vhdl", {{{"-spice", "counter4_tb"}}}},
    {"netlister_usage", "netlister", "", {{{}}}},
    {"netlister_counter", "netlister", "counter_vhdl", {{{"counter4_tb"}}}},
    {"verinet_counter", "verinet", "counter_hier", {{{"-kelmarPath=database", "-kelmarSnapshot=SkD"}}}},
    {"wirebench_batch", "wirebench", "rc_flat", {{{"-j", "-p", "-n", "rc_tb", "project_path"}}}},
    {"symexport_usage", "symexport", "", {{{"-?"}}}},
    {"hkpcat_usage", "hkpcat", "", {{{}}}},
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
                           "tcl/symeditinit.tcl", "help/symedit.html", "standard/wirebench.cfg"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  std::vector<std::string> programs;
  for (const auto& entry : fs::directory_iterator(prefix / "bin"))
    if (entry.is_regular_file()) programs.push_back(entry.path().filename().string());
  std::sort(programs.begin(), programs.end());
  EXPECT_EQ(programs, (std::vector<std::string>{"envlaunch", "hkpcat", "netlister", "obmsgcmp", "simwire", "symconv",
                                                "symedit", "symexport", "verinet", "wirebench"}));
  std::vector<std::string> top;
  for (const auto& entry : fs::directory_iterator(prefix)) top.push_back(entry.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"bin", "data", "help", "lib", "standard", "tcl"}));
}

// The package's conffiles, which an upgrade keeps as the site edited them,
// are files the installation has: simwire's configuration file among them.
TEST(InstalledTree, ThePackagesConffilesAreInstalledFiles) {
  ASSERT_TRUE(Installation::installed) << Installation::log;
  const std::string conffiles = testkit::ReadWholeFile(fs::path(SKEDRA_BUILD_DIR) / "packaging/debian/conffiles");
  const std::string packagePrefix = "/opt/skedra/";
  std::vector<std::string> listed;
  for (std::size_t at = 0; at < conffiles.size();) {
    const std::size_t end = conffiles.find('\n', at);
    const std::string line = conffiles.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? conffiles.size() : end + 1;
    ASSERT_EQ(line.rfind(packagePrefix, 0), 0u) << line;
    listed.push_back(line.substr(packagePrefix.size()));
    EXPECT_TRUE(fs::is_regular_file(Installation::prefix / listed.back())) << line;
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"standard/wirebench.cfg"}));
}

}  // namespace
