// The SPICE header file made from the ini sections, the sources file of base
// mode, and simwire's start with its argument vector and its end.
#include "vhdlams/spice_side_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "profile/Profile.h"
#include "testkit/test_files.h"
#include "vhdlams/driver.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

struct TempFileCase {
  const char* name;
  const char* ini;
  bool baseMode;
  bool headerForSimwire;
  std::vector<std::string> libraries;
};

const TempFileCase kTempFileCases[] = {
    {"libs", "[SpiceLibs]\nlib1.spi\n", false, true, {"lib1.spi"}},
    {"base_libs", "[SpiceLibs]\nnot.spi\n[SpiceLibsBase]\nlib1.spi\nmodels\\lib2.spi\n", true, true,
     {"lib1.spi", "models/lib2.spi"}},
    {"monte_carlo", "[MonteCarlo]\nR_dist = gauss 0.05\n[MonteCarloBase]\nC_dist = unif 0.1\n", false, true, {}},
    {"monte_carlo_base", "[MonteCarlo]\nR_dist = gauss 0.05\n[MonteCarloBase]\nC_dist = unif 0.1\n", true, true, {}},
    {"header", "[SpiceHeader]\n.include conv.spi\n.param vdd=5\n[SpiceHeaderBase]\nbase only\n", false, true, {}},
    {"header_base", "[SpiceHeader]\nnot base\n[SpiceHeaderBase]\n.include base.spi\n", true, true, {}},
    {"none", "[Other]\nx=1\n", false, false, {}},
};

class TempFile : public testkit::InWorkFolder, public ::testing::WithParamInterface<TempFileCase> {};

TEST_P(TempFile, WrittenFromTheIniSections) {
  const TempFileCase& row = GetParam();
  testkit::WriteWholeFile("lib1.spi", "* library\n.LIB TT\n.model n nmos\n.endl\n.lib ff\n.endl\n");
  testkit::WriteWholeFile("models/lib2.spi", ".lib slow\n");
  std::vector<std::string> libraries;
  const SpiceSideFiles files =
      WriteSpiceSideFiles("top", row.baseMode, profile::IniFile::FromText(row.ini), "", libraries);
  EXPECT_EQ(files.tempFile, "top.tempfile");
  EXPECT_EQ(files.headerForSimwire, row.headerForSimwire);
  EXPECT_EQ(libraries, row.libraries);
  testkit::ExpectMatchesGolden(testkit::ReadWholeFile("top.tempfile"),
                               fs::path(SKEDRA_TEST_DATA) / "spice" / (std::string(row.name) + ".tempfile"));
}

INSTANTIATE_TEST_SUITE_P(Sections, TempFile, ::testing::ValuesIn(kTempFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibSections, EveryDotLibLineLowerCased) {
  const fs::path folder = testkit::FreshTestFolder("libsections");
  testkit::WriteWholeFile(folder / "l.spi", ".LIB TT\r\n.lib\n  .lib x\n.library Y\n");
  std::vector<std::string> names;
  EXPECT_TRUE(CollectLibSections((folder / "l.spi").string(), names));
  EXPECT_EQ(names, (std::vector<std::string>{" tt", "", "rary y"}));
  EXPECT_FALSE(CollectLibSections((folder / "missing.spi").string(), names));
  fs::remove_all(folder);
}

class BaseSources : public testkit::InWorkFolder {
 protected:
  static constexpr const char* kIni =
      "[ContextClauses]\nlibrary ieee;\n\n[BaseSource]\n; the sources\nV1 in 0 1\n\nV2 x 0 2\n[basesource]\nV3 y 0 3\n"
      "[SpiceLibs]\nlib1.spi\n";
  SpiceSideFiles Write() {
    testkit::WriteWholeFile("sknetlister.ini", kIni);
    profile::IniFile ini;
    ini.Load("sknetlister.ini");
    std::vector<std::string> libraries;
    return WriteSpiceSideFiles("top", true, ini, "sknetlister.ini", libraries);
  }
  static constexpr const char* kSources = "genhdl/top/top_sources.spi";
};

TEST_F(BaseSources, AFirstRunWritesTheSourcesAndEmptiesTheSection) {
  const SpiceSideFiles files = Write();
  EXPECT_TRUE(files.iniChanged);
  EXPECT_TRUE(files.headerForSimwire);
  EXPECT_EQ(testkit::ReadWholeFile(kSources), "V1 in 0 1\nV2 x 0 2\nV3 y 0 3\n");
  EXPECT_EQ(testkit::ReadWholeFile("sknetlister.ini"),
            "[ContextClauses]\nlibrary ieee;\n\n[BaseSource]\n; the sources\n\n[basesource]\n[SpiceLibs]\nlib1.spi");
}

TEST_F(BaseSources, AnExistingSourcesFileKeepsItsContent) {
  testkit::WriteWholeFile(kSources, "* kept\n");
  EXPECT_TRUE(Write().iniChanged);
  EXPECT_EQ(testkit::ReadWholeFile(kSources), "* kept\n");
  EXPECT_EQ(profile::IniFile().Load("sknetlister.ini"), true);
  profile::IniFile ini;
  ini.Load("sknetlister.ini");
  EXPECT_FALSE(ini.HasSection("BaseSource"));
}

TEST_F(BaseSources, TheIniKeepsItsSourcesWhenTheFileCannotBeWritten) {
  testkit::WriteWholeFile("genhdl", "a file where the folder should be");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Write().iniChanged);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Warning: the sources file genhdl/top/top_sources.spi"),
            std::string::npos);
  EXPECT_EQ(testkit::ReadWholeFile("sknetlister.ini"), kIni);
}

TEST(SimwireCommand, WordsWithShellCharactersAreQuoted) {
  EXPECT_EQ(CommandLineText({"/bin/simwire", "-_", "-h", "-L1,2", "top", "-jC:\\p"}),
            "/bin/simwire -_ -h -L1,2 top '-jC:\\p'");
  EXPECT_EQ(CommandLineText({"simwire", "a;b c", "it's", "-$"}), "simwire 'a;b c' 'it'\\''s' '-$'");
}

// A fake simwire under $KRN_HOME/$KRN_LB/$KRN_PLATFORM/bin writes its
// arguments, one a line, and ends with the status written beside it.
class SimwireStart : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    bin = folder_ / "krn" / "lb" / "plat" / "bin";
    fs::create_directories(bin);
    testkit::WriteWholeFile(bin / "simwire",
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                            "status=$(cat \"$0.status\")\n"
                            "if [ \"$status\" = signal ]; then kill -TERM $$; fi\nexit \"$status\"\n");
    fs::permissions(bin / "simwire", fs::perms::owner_all);
    fs::create_directory("project");
    fs::current_path("project");
  }
  int Run(std::vector<const char*> args, const char* status) {
    testkit::WriteWholeFile(bin / "simwire.status", status);
    args.insert(args.begin(), "netlister");
    ::testing::internal::CaptureStderr();
    const int code = RunVhdlNetlister(static_cast<int>(args.size()), args.data());
    printed = ::testing::internal::GetCapturedStderr();
    return code;
  }
  std::vector<std::string> Arguments() const {
    std::vector<std::string> words;
    std::ifstream in(bin / "simwire.args");
    for (std::string line; std::getline(in, line);) words.push_back(line);
    return words;
  }
  fs::path bin;
  std::string printed;
  testkit::ScopedEnv home{"KRN_HOME", nullptr};
  testkit::ScopedEnv lb{"KRN_LB", "lb"};
  testkit::ScopedEnv platform{"KRN_PLATFORM", "plat"};
  testkit::ScopedEnv wdir{"WDIR", nullptr};
};

TEST_F(SimwireStart, ArgumentVectorOfTheSwitches) {
  testkit::ScopedEnv krn("KRN_HOME", (folder_ / "krn").c_str());
  testkit::WriteWholeFile("sknetlister.ini", "[SpiceLibs]\nlib1.spi\n");
  testkit::WriteWholeFile("wirebench.cfg", "");
  EXPECT_EQ(Run({"-spice", "-levels", "1,2", "-path", "C:\\p", "top"}, "0"), kExitDone);
  const std::string config = (fs::current_path() / "wirebench.cfg").string();
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-_", "-h", "-L1,2", "-k" + config, "-gtop.tempfile", "top",
                                                   "-jC:\\p"}));
  EXPECT_EQ(printed, "Generating Spice with command " + (bin / "simwire").string() + " -_ -h -L1,2 -k" + config +
                         " -gtop.tempfile top '-jC:\\p'\n");
  EXPECT_FALSE(fs::exists("top.tempfile"));

  fs::remove("wirebench.cfg");
  fs::remove("sknetlister.ini");
  EXPECT_EQ(Run({"-spice", "-dereplicate", "-source", "-noend", "top"}, "0"), kExitDone);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-__", "-.spi", "-h", "-$", "-7", "top"}));
}

TEST_F(SimwireStart, EveryEndButZeroFailsTheRun) {
  testkit::ScopedEnv krn("KRN_HOME", (folder_ / "krn").c_str());
  const struct {
    const char* status;
    int exitCode;
    bool tempFileKept;
  } rows[] = {{"2", kExitFailed, true}, {"1", kExitFailed, false}, {"signal", kExitFailed, false},
              {"0", kExitDone, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(Run({"-spice", "top"}, row.status), row.exitCode) << row.status;
    EXPECT_EQ(fs::exists("top.tempfile"), row.tempFileKept) << row.status;
    EXPECT_EQ(printed.find("Error: Spice netlist generation failed\n") != std::string::npos,
              row.exitCode == kExitFailed)
        << row.status << ": " << printed;
    fs::remove("top.tempfile");
  }
}

TEST_F(SimwireStart, AMissingProgramFailsTheRun) {
  // Neither under the variables nor beside this test program.
  testkit::ScopedEnv krn("KRN_HOME", (folder_ / "nothing").c_str());
  EXPECT_EQ(Run({"-spice", "top"}, "0"), kExitFailed);
  EXPECT_NE(printed.find("Error: Spice netlist generation failed\n"), std::string::npos);
  EXPECT_FALSE(fs::exists("top.tempfile"));
}

TEST_F(SimwireStart, ADesignNameIsOneWordAndNeverACommand) {
  testkit::ScopedEnv krn("KRN_HOME", (folder_ / "krn").c_str());
  EXPECT_EQ(Run({"-spice", "a;b c", "-path", "$(touch x) y"}, "0"), kExitDone);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-_", "-h", "a;b c", "-j$(touch x) y"}));
  EXPECT_NE(printed.find(" -h 'a;b c' '-j$(touch x) y'\n"), std::string::npos);
  EXPECT_FALSE(fs::exists("x"));
}

}  // namespace
}  // namespace vhdlams

namespace vhdlams {
namespace {

// The built netlister starts the built simwire on the mixed-signal example:
// found beside it, or through the three variables.
class SpiceExample : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testkit::FreshTestFolder("spice_example");
    folder = root / "amp";
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "vams_mixed", folder, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root); }
  void ExpectNetlist(const testkit::ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(testkit::ReadWholeFile(folder / "genhdl/amp_tb/amp_tb.cir").find("\n.lib lib/models.lib\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "amp_tb.tempfile"));
  }
  fs::path root;
  fs::path folder;
  testkit::ScopedEnv wdir{"WDIR", nullptr};
};

TEST_F(SpiceExample, SimwireBesideTheNetlister) {
  testkit::ScopedEnv home("KRN_HOME", nullptr);
  testkit::ScopedEnv lb("KRN_LB", nullptr);
  testkit::ScopedEnv platform("KRN_PLATFORM", nullptr);
  ExpectNetlist(testkit::RunProgram({testkit::ProgramPath("netlister"), "-spice", "amp_tb"}, folder));
}

TEST_F(SpiceExample, SimwireOfTheInstallation) {
  const fs::path bin = root / "krn" / "lb" / "plat" / "bin";
  fs::create_directories(bin);
  fs::create_symlink(testkit::ProgramPath("simwire"), bin / "simwire");
  testkit::ScopedEnv home("KRN_HOME", (root / "krn").c_str());
  testkit::ScopedEnv lb("KRN_LB", "lb");
  testkit::ScopedEnv platform("KRN_PLATFORM", "plat");
  const testkit::ProgramRun run = testkit::RunProgram({testkit::ProgramPath("netlister"), "-spice", "amp_tb"}, folder);
  ExpectNetlist(run);
  EXPECT_NE(run.err.find("Generating Spice with command " + (bin / "simwire").string() + " -_ -h"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace vhdlams
