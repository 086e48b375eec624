// The SPICE header file made from the ini sections, the sources file of base
// mode, and simwire's start with its argument vector and its end.
#include "vhdlams/spice_side_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "profile/Profile.h"
#include "testkit/test_files.h"
#include "vhdlams/driver.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// The text of the run's header, read through its descriptor.
std::string HeaderText(const SpiceSideFiles& files) {
  return files.header.IsOpen() ? testkit::ReadWholeFile("/proc/self/fd/" + std::to_string(files.header.Get())) : "";
}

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

// The entries of the current folder.
std::vector<std::string> FolderEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(TempFile, WrittenFromTheIniSections) {
  const TempFileCase& row = GetParam();
  testkit::WriteWholeFile("lib1.spi", "* library\n.LIB TT\n.model n nmos\n.endl\n.lib ff\n.endl\n");
  testkit::WriteWholeFile("models/lib2.spi", ".lib slow\n");
  std::vector<std::string> libraries;
  auto files = std::make_unique<SpiceSideFiles>(
      WriteSpiceSideFiles("top", row.baseMode, profile::IniFile::FromText(row.ini), "", libraries));
  EXPECT_EQ(files->headerForSimwire, row.headerForSimwire);
  EXPECT_FALSE(files->headerFailed);
  EXPECT_EQ(libraries, row.libraries);
  // Without anything to hand over no header is made. simwire reads it
  // from its descriptor 3, under a name that is the same in every run.
  const std::string header = files->HeaderFile();
  EXPECT_EQ(header, row.headerForSimwire ? "/dev/fd/3" : "");
  testkit::ExpectMatchesGolden(HeaderText(*files),
                               fs::path(SKEDRA_TEST_DATA) / "spice" / (std::string(row.name) + ".tempfile"));
  // The run's own file has no name in the folder: nothing stays behind.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"lib1.spi", "models"}));
  files.reset();
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"lib1.spi", "models"}));
}

class HeaderFile : public testkit::InWorkFolder {};

// Two runs of one design at once each get a header of their own.
TEST_F(HeaderFile, RunsOfOneDesignShareNoHeaderFile) {
  std::vector<std::string> libraries;
  const auto ini = profile::IniFile::FromText("[SpiceLibs]\nfirst.lib\n");
  const SpiceSideFiles first = WriteSpiceSideFiles("top", false, ini, "", libraries);
  const SpiceSideFiles second =
      WriteSpiceSideFiles("top", false, profile::IniFile::FromText("[SpiceLibs]\nsecond.lib\n"), "", libraries);
  EXPECT_NE(HeaderText(first).find(".lib first.lib\n"), std::string::npos);
  EXPECT_NE(HeaderText(second).find(".lib second.lib\n"), std::string::npos);
}

// What stands at "<design>.tempfile" is never looked at: a read-only file,
// a FIFO or a folder there neither stops the run nor is changed. A header
// that cannot be written (the folder is not writable) is reported and not
// handed over.
TEST_F(HeaderFile, WhatStandsAtTheNameStaysAsItIs) {
  const auto ini = profile::IniFile::FromText("[SpiceHeader]\n.temp 27\n");
  std::vector<std::string> libraries;
  const auto check = [&](const char* what) {
    ::testing::internal::CaptureStderr();
    const SpiceSideFiles files = WriteSpiceSideFiles("top", false, ini, "", libraries);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << what;
    EXPECT_FALSE(files.headerFailed) << what;
    EXPECT_EQ(HeaderText(files), "*Models for Voltra<->VHDL-AMS data conversion \n.temp 27\n") << what;
  };
  testkit::WriteWholeFile("top.tempfile", "* stale\n");
  fs::permissions("top.tempfile", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  check("read-only file");
  EXPECT_EQ(testkit::ReadWholeFile("top.tempfile"), "* stale\n");
  fs::remove("top.tempfile");
  ASSERT_EQ(::mkfifo("top.tempfile", 0600), 0);
  check("FIFO");
  EXPECT_TRUE(fs::is_fifo("top.tempfile"));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"top.tempfile"});
  fs::remove("top.tempfile");

  if (::geteuid() != 0) {  // root writes into any folder
    fs::create_directories("locked");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path before = fs::current_path();
    fs::current_path("locked");
    ::testing::internal::CaptureStderr();
    const SpiceSideFiles files = WriteSpiceSideFiles("top", false, ini, "", libraries);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: Unable to open temp file top.tempfile: Permission denied.  Spice libraries cannot be imported.\n");
    EXPECT_TRUE(files.headerFailed);
    EXPECT_FALSE(files.headerForSimwire);
    EXPECT_EQ(files.HeaderFile(), "");
    fs::current_path(before);
    fs::permissions("locked", fs::perms::owner_all);
  }
  // Without anything to hand over nothing is made, and nothing fails.
  const SpiceSideFiles none = WriteSpiceSideFiles("top", false, profile::IniFile::FromText("[Other]\nx=1\n"), "", libraries);
  EXPECT_FALSE(none.headerFailed);
}

INSTANTIATE_TEST_SUITE_P(Sections, TempFile, ::testing::ValuesIn(kTempFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibSections, EveryDotLibLineLowerCased) {
  const fs::path folder = testkit::FreshTestFolder("libsections");
  testkit::WriteWholeFile(folder / "l.spi", ".LIB TT\r\n.lib\n  .lib x\n.library Y\n");
  std::vector<std::string> names;
  EXPECT_TRUE(CollectLibSections((folder / "l.spi").string(), names));
  EXPECT_EQ(names, (std::vector<std::string>{" tt", "", "rary y"}));
  std::string problem;
  EXPECT_FALSE(CollectLibSections((folder / "missing.spi").string(), names, &problem));
  EXPECT_EQ(problem, "cannot open the file: No such file or directory");
  fs::remove_all(folder);
}

// A library file that is a FIFO would wait for a writer for ever: it is
// reported, and the run goes on without its sections.
TEST_F(HeaderFile, ALibraryThatIsNoRegularFileIsReported) {
  ASSERT_EQ(::mkfifo("fifo.lib", 0600), 0);
  testkit::WriteWholeFile("good.lib", ".lib tt\n");
  std::vector<std::string> libraries;
  ::testing::internal::CaptureStderr();
  const SpiceSideFiles files = WriteSpiceSideFiles(
      "top", true, profile::IniFile::FromText("[SpiceLibsBase]\nfifo.lib\ngood.lib\n"), "", libraries);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Warning: the library file fifo.lib cannot be read (not a regular file); none of its sections is "
            "listed.\n");
  const std::string header = HeaderText(files);
  EXPECT_EQ(header.find("fifo.lib"), std::string::npos) << header;
  EXPECT_NE(header.find(".lib \"good.lib\" tt\n"), std::string::npos) << header;
  EXPECT_EQ(libraries, (std::vector<std::string>{"fifo.lib", "good.lib"}));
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

// The ini keeps its sources when no regular sources file holds them after
// the run: the file could not be made (a file where its folder should be),
// or something else stands at its name (a FIFO, a device node, a folder),
// which is left as it is and never taken for the sources file.
struct SourcesPlace {
  const char* name;
  void (*make)();
};

class SourcesNotWritten : public BaseSources, public ::testing::WithParamInterface<SourcesPlace> {};

TEST_P(SourcesNotWritten, TheIniKeepsItsSources) {
  GetParam().make();
  struct stat before {};
  const bool placed = ::lstat(kSources, &before) == 0;
  ::alarm(30);  // a FIFO written through would hold the run here
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Write().iniChanged);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::alarm(0);
  EXPECT_NE(said.find("Warning: the sources file genhdl/top/top_sources.spi could not be written"), std::string::npos)
      << said;
  EXPECT_EQ(testkit::ReadWholeFile("sknetlister.ini"), kIni);
  struct stat after {};
  EXPECT_EQ(::lstat(kSources, &after) == 0, placed);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SourcesNotWritten,
    ::testing::Values(
        SourcesPlace{"FileWhereTheFolderShouldBe",
                     [] { testkit::WriteWholeFile("genhdl", "a file where the folder should be"); }},
        SourcesPlace{"Fifo",
                     [] {
                       fs::create_directories("genhdl/top");
                       ASSERT_EQ(::mkfifo("genhdl/top/top_sources.spi", 0644), 0);
                     }},
        SourcesPlace{"DeviceNode",
                     [] {
                       fs::create_directories("genhdl/top");
                       ASSERT_EQ(::mknod("genhdl/top/top_sources.spi", S_IFCHR | 0666, ::makedev(1, 3)), 0);
                     }},
        SourcesPlace{"Folder", [] { fs::create_directories("genhdl/top/top_sources.spi"); }}),
    [](const ::testing::TestParamInfo<SourcesPlace>& info) { return std::string(info.param.name); });

TEST(SimwireCommand, WordsWithShellCharactersAreQuoted) {
  EXPECT_EQ(CommandLineText({"/bin/simwire", "-_", "-h", "-L1,2", "top", "-jC:\\p"}),
            "/bin/simwire -_ -h -L1,2 top '-jC:\\p'");
  EXPECT_EQ(CommandLineText({"simwire", "a;b c", "it's", "-$"}), "simwire 'a;b c' 'it'\\''s' '-$'");
}

// A fake simwire under $KRN_HOME/$KRN_LB/$KRN_PLATFORM/bin writes its
// arguments, one a line, copies the header file it is given beside them, and
// ends with the status written beside it.
class SimwireStart : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    bin = folder_ / "krn" / "lb" / "plat" / "bin";
    fs::create_directories(bin);
    testkit::WriteWholeFile(bin / "simwire",
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                            "rm -f \"$0.header\"\n"
                            "for a in \"$@\"; do case $a in -g*) cat \"${a#-g}\" > \"$0.header\";; esac; done\n"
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
  // The arguments, one a word.
  std::vector<std::string> Arguments() const {
    std::vector<std::string> words;
    std::ifstream in(bin / "simwire.args");
    for (std::string line; std::getline(in, line);) words.push_back(line);
    return words;
  }
  // The entries of the project folder.
  static std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
  // The header comes on descriptor 3: the same words in every run.
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-_", "-h", "-L1,2", "-k" + config, "-g/dev/fd/3", "top",
                                                   "-jC:\\p"}));
  EXPECT_EQ(printed, "Generating Spice with command " + (bin / "simwire").string() + " -_ -h -L1,2 -k" + config +
                         " -g/dev/fd/3 top '-jC:\\p'\n");
  EXPECT_NE(testkit::ReadWholeFile(bin / "simwire.header").find("\n.lib lib1.spi\n"), std::string::npos);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"sknetlister.ini", "wirebench.cfg"}));

  fs::remove("wirebench.cfg");
  fs::remove("sknetlister.ini");
  EXPECT_EQ(Run({"-spice", "-dereplicate", "-source", "-noend", "top"}, "0"), kExitDone);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-__", "-.spi", "-h", "-$", "-7", "top"}));
}

// However simwire ends, the run removes the header file it made, and only that.
TEST_F(SimwireStart, EveryEndButZeroFailsTheRun) {
  testkit::ScopedEnv krn("KRN_HOME", (folder_ / "krn").c_str());
  testkit::WriteWholeFile("sknetlister.ini", "[SpiceHeader]\n.temp 27\n");
  const struct {
    const char* status;
    int exitCode;
  } rows[] = {{"2", kExitFailed}, {"1", kExitFailed}, {"signal", kExitFailed}, {"0", kExitDone}};
  for (const auto& row : rows) {
    EXPECT_EQ(Run({"-spice", "top"}, row.status), row.exitCode) << row.status;
    EXPECT_EQ(Entries(), std::vector<std::string>{"sknetlister.ini"}) << row.status;
    EXPECT_EQ(testkit::ReadWholeFile(bin / "simwire.header"), "*Models for Voltra<->VHDL-AMS data conversion \n.temp 27\n");
    EXPECT_EQ(printed.find("Error: Spice netlist generation failed\n") != std::string::npos,
              row.exitCode == kExitFailed)
        << row.status << ": " << printed;
  }
}

// A header that cannot be written fails the run before simwire starts: its
// netlist would lack the header's lines. What stands at "<design>.tempfile"
// is never looked at.
TEST_F(SimwireStart, AHeaderThatCannotBeWrittenFailsTheRun) {
  testkit::ScopedEnv krn("KRN_HOME", (folder_ / "krn").c_str());
  testkit::WriteWholeFile("sknetlister.ini", "[SpiceHeader]\n.temp 27\n");
  ASSERT_EQ(::mkfifo("top.tempfile", 0600), 0);
  EXPECT_EQ(Run({"-spice", "top"}, "0"), kExitDone) << printed;
  EXPECT_EQ(testkit::ReadWholeFile(bin / "simwire.header"), "*Models for Voltra<->VHDL-AMS data conversion \n.temp 27\n");
  EXPECT_TRUE(fs::is_fifo("top.tempfile"));
  fs::remove("top.tempfile");
  fs::remove(bin / "simwire.args");
  if (::geteuid() == 0) return;  // root writes into any folder
  fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(Run({"-spice", "top"}, "0"), kExitFailed);
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_EQ(printed,
            "Error: Unable to open temp file top.tempfile: Permission denied.  Spice libraries cannot be imported.\n"
            "Error: Spice netlist generation failed\n");
  EXPECT_FALSE(fs::exists(bin / "simwire.args"));
}

TEST_F(SimwireStart, AMissingProgramFailsTheRun) {
  // Neither under the variables nor beside this test program.
  testkit::ScopedEnv krn("KRN_HOME", (folder_ / "nothing").c_str());
  testkit::WriteWholeFile("sknetlister.ini", "[SpiceHeader]\n.temp 27\n");
  EXPECT_EQ(Run({"-spice", "top"}, "0"), kExitFailed);
  EXPECT_NE(printed.find("Error: Spice netlist generation failed\n"), std::string::npos);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sknetlister.ini"});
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

// The header is named alike in every run, so two runs of one design write
// the same netlist, byte for byte.
TEST_F(SpiceExample, TwoRunsWriteTheSameNetlist) {
  testkit::ScopedEnv home("KRN_HOME", nullptr);
  testkit::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
  ExpectNetlist(testkit::RunProgram({testkit::ProgramPath("netlister"), "-spice", "amp_tb"}, folder));
  const std::string first = testkit::ReadWholeFile(folder / "genhdl/amp_tb/amp_tb.cir");
  EXPECT_NE(first.find("wirebench.cfg -g/dev/fd/3 amp_tb\n"), std::string::npos) << first;
  ExpectNetlist(testkit::RunProgram({testkit::ProgramPath("netlister"), "-spice", "amp_tb"}, folder));
  EXPECT_EQ(testkit::ReadWholeFile(folder / "genhdl/amp_tb/amp_tb.cir"), first);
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

// A FIFO in place of a model or library file would wait for a writer for
// ever: every program that reads it goes on without it, with a message.
struct FifoCase {
  const char* name;
  const char* fifo;  // in the example's folder
  std::vector<std::string> command;  // the program (in the build) and its switches
  const char* message;
};

const FifoCase kFifoCases[] = {
    {"simwire_pspice_model", "sym/opamp1.mod", {"simwire", "-p", "-kwirebench.cfg", "amp_tb"},
     "*Warning: Could not open data file sym/opamp1.mod: not a regular file\n"},
    {"simwire_voltra_model", "sym/opamp1.mod", {"simwire", "-_", "-kwirebench.cfg", "amp_tb"},
     "*Warning: Could not open data file sym/opamp1.mod: not a regular file\n"},
    {"netlister_spice_model", "sym/opamp1.mod", {"netlister", "-spice", "amp_tb"},
     "*Warning: Could not open data file sym/opamp1.mod: not a regular file\n"},
    {"netlister_base_library", "lib/models.lib", {"netlister", "-spice", "-noend", "amp_tb"},
     "Warning: the library file lib/models.lib cannot be read (not a regular file); none of its sections is "
     "listed.\n"},
};

class FifoInput : public SpiceExample, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(FifoInput, EndsAtOnceWithAMessage) {
  const FifoCase& row = GetParam();
  testkit::ScopedEnv home("KRN_HOME", nullptr);
  fs::remove(folder / row.fifo);
  ASSERT_EQ(::mkfifo((folder / row.fifo).c_str(), 0600), 0);
  std::vector<std::string> argv = row.command;
  argv.front() = testkit::ProgramPath(argv.front());
  const testkit::ProgramRun run = testkit::RunProgram(argv, folder);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE((run.out + run.err).find(row.message), std::string::npos) << run.out << run.err;
  EXPECT_TRUE(fs::is_fifo(folder / row.fifo));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FifoInput, ::testing::ValuesIn(kFifoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs of one design in one folder at once, as a parallel make starts
// them, twenty times: each run hands simwire a header of its own, so every
// netlist has the header's lines and no header file is left.
TEST_F(SpiceExample, RunsAtOnceEachHandTheirOwnHeader) {
  testkit::ScopedEnv home("KRN_HOME", nullptr);
  const char* script =
      "i=0\n"
      "while [ $i -lt 20 ]; do\n"
      "  \"$1\" -spice amp_tb > a.log 2>&1 & pid=$!\n"
      "  \"$1\" -spice amp_tb > b.log 2>&1; b=$?\n"
      "  wait $pid; a=$?\n"
      "  echo \"$a $b\"\n"
      "  grep -h 'No Header' a.log b.log\n"
      "  cp genhdl/amp_tb/amp_tb.cir net$i.cir\n"
      "  i=$((i + 1))\n"
      "done\n";
  const testkit::ProgramRun run =
      testkit::RunProgram({"/bin/sh", "-c", script, "sh", testkit::ProgramPath("netlister")}, folder);
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += "0 0\n";
  EXPECT_EQ(run.out, expected) << run.err;
  for (int i = 0; i < 20; ++i) {
    const std::string netlist = testkit::ReadWholeFile(folder / ("net" + std::to_string(i) + ".cir"));
    for (const char* line : {"\n.param rdev=0.05\n", "\n.lib lib/models.lib\n", "\n.temp 27\n"})
      EXPECT_NE(netlist.find(line), std::string::npos) << i << ": " << line;
  }
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find("tempfile"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace vhdlams
