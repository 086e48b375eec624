// The run sequence of simwire: usage text, missing design, configuration
// failures and their exit codes, run in the program itself.
#include <spice/CSpiceGen.h>

#include <kelmar/Kelmar.h>
#include <port/command_line.h>
#include <port/process.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <vector>
#include "testkit/test_files.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

// Runs simwire in a folder of its own.
class Simwire : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("simwire_run").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  struct Run {
    int exitCode = -1;
    std::string out;
    std::string err;
  };

  Run Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(SKEDRA_BIN_DIR) + "/simwire"};
    argv.insert(argv.end(), args.begin(), args.end());
    port::SpawnOptions options;
    options.workingDirectory = folder_;
    options.stdoutPath = folder_ + "/.stdout";
    options.stderrPath = folder_ + "/.stderr";
    const port::SpawnResult result = port::Spawn(argv, options);
    EXPECT_TRUE(result.started) << result.error;
    Run run;
    run.exitCode = result.exitCode;
    run.out = ReadWholeFile(options.stdoutPath);
    run.err = ReadWholeFile(options.stderrPath);
    fs::remove(options.stdoutPath);
    fs::remove(options.stderrPath);
    return run;
  }

  // A design database "database" in the run folder with the testbench "tb".
  void WriteDesign() {
    Kelmar::DesignBuilder design;
    Kelmar::DesignBuilder::Block tb = design.AddBlock("tb");
    tb.Net("IN").Net("GND", true);
    tb.AddComp("R1", "resistor").Attr("PREFIX", "R").Attr("VALUE", "1k").Pin("1", "IN").Pin("2", "GND");
    fs::create_directories(folder_ + "/database");
    ASSERT_TRUE(design.Write(folder_ + "/database/design.json"));
  }

  void WriteConfig(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }

  std::string folder_;
};

TEST_F(Simwire, UsageTextForNoArgumentAndHelpWords) {
  const std::string usage = ReadWholeFile(SKEDRA_TEST_DATA "/usage.txt");
  ASSERT_FALSE(usage.empty());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"-?"}, {"-help"}, {"design", "-help"}, {"-x", "-?", "design"}, {"--help"}, {"-p", "--help", "d"}}) {
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    const Run run = Start(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, usage);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(Simwire, VersionOnStandardOutput) {
  const Run run = Start({"-p", "--version", "design"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, port::VersionText("simwire"));
  EXPECT_EQ(run.err, "");
}

TEST_F(Simwire, NoDesignNameMeansNoNetlist) {
  const Run run = Start({"-p", "-x"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "Database Required\n");
}

TEST_F(Simwire, DesignThatCannotBeOpenedMeansNoNetlist) {
  const Run run = Start({"tb"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out.rfind("Couldn't Open KELMAR DataBase\n", 0), 0u) << run.out;
}

TEST_F(Simwire, HostileDatabaseMeansNoNetlistAndNoHang) {
  // A device and a FIFO are refused without being read; a file nested far
  // too deeply is refused at its place without exhausting the stack.
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"zero", "Couldn't Open KELMAR DataBase\ndatabase/design.json is not a regular file\n"},
      {"fifo", "Couldn't Open KELMAR DataBase\ndatabase/design.json is not a regular file\n"},
      {"nested", "Couldn't Open KELMAR DataBase\ndatabase/design.json:1:282: nested too deeply "
                 "(more than 256 levels of arrays and objects)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder_ + "/database/design.json";
    fs::remove_all(folder_ + "/database");
    fs::create_directories(folder_ + "/database");
    if (std::string(c.name) == "zero") fs::create_symlink("/dev/zero", file);
    if (std::string(c.name) == "fifo") {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (std::string(c.name) == "nested")
      std::ofstream(file) << "{\"blocks\": [], \"comment\": " << std::string(130000, '[') << std::string(130000, ']')
                          << "}";
    const Run run = Start({"-h", "tb"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, c.message);
  }
}

TEST_F(Simwire, UnknownTestbenchMeansNoNetlist) {
  WriteDesign();
  WriteConfig("site.cfg", "| empty\n");
  for (const char* hierarchy : {"-f", "-h"}) {
    SCOPED_TRACE(hierarchy);
    const Run run = Start({hierarchy, "-ksite.cfg", "nosuchblock"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "Testbench does not exist \n");
  }
}

TEST_F(Simwire, ConfigurationFailuresEndWithOne) {
  WriteDesign();
  const Run missing = Start({"-kmissing.cfg", "tb"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "Error: No Configuration File Found missing.cfg\n");
  // The configuration file is read after the design was opened and walked,
  // and before any netlist file is written.
  for (const auto& entry : fs::recursive_directory_iterator(folder_))
    EXPECT_NE(entry.path().extension(), ".cir") << entry.path();
  const Run noTestbench = Start({"-kmissing.cfg", "nosuchblock"});
  EXPECT_EQ(noTestbench.exitCode, 2);
  EXPECT_EQ(noTestbench.out, "Testbench does not exist \n");

  // Without -k the file comes from $KRN_HOME/standard, and the message names it.
  fs::create_directories(folder_ + "/empty_home");
  ::setenv("KRN_HOME", (folder_ + "/empty_home").c_str(), 1);
  const Run noSite = Start({"tb"});
  ::unsetenv("KRN_HOME");
  EXPECT_EQ(noSite.exitCode, 1);
  EXPECT_EQ(noSite.out, "Error: No Configuration File Found " + folder_ + "/empty_home/standard/wirebench.cfg\n");

  WriteConfig("both.cfg", "UPARNAMS L W\nPPARNAMS W AS\n");
  const Run both = Start({"-kboth.cfg", "tb"});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.out,
            "Error: The same attribute is listed in both UPARNAMS and PPARNAMS keys in configuration file:\nW\n");
}

// The build's programs find the commented configuration file beside them,
// in the standard folder above bin, as an installation's do: the example RC
// filter is netlisted with no KRN_HOME.
TEST_F(Simwire, TheBuildsOwnConfigurationWithoutKrnHome) {
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples/rc_flat/database", folder_ + "/database");
  ::unsetenv("KRN_HOME");
  const Run run = Start({"rc_tb"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string standard = fs::canonical(SKEDRA_BIN_DIR).parent_path().string() + "/standard/wirebench.cfg";
  EXPECT_EQ(ReadWholeFile(standard), ReadWholeFile(SKEDRA_SOURCE_DIR "/netlist/spice/data/wirebench.cfg"));
  const std::string netlist = ReadWholeFile(folder_ + "/rc_tb.cir");
  EXPECT_NE(netlist.find("* ConfigFile:  " + standard + "\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\nR1 1 2 "), std::string::npos) << netlist;
}

// Switches are single characters: a word of the long form other than
// --help and --version is refused, not read as a run of switch letters
// (--verbose was -v -e -r -b -o, a Dracula wirelist with exit 0).
TEST_F(Simwire, LongFormWordsAreRefused) {
  WriteDesign();
  WriteConfig("site.cfg", "| site\n");
  for (const char* word : {"--verbose", "--", "--HELP", "--hierarchical"}) {
    SCOPED_TRACE(word);
    const Run run = Start({"-ksite.cfg", word, "tb"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("simwire: unknown option '") + word + "'\n");
    EXPECT_FALSE(fs::exists(folder_ + "/tb.cir"));
  }
  EXPECT_EQ(Start({"-ksite.cfg", "-verbose", "tb"}).exitCode, 0);  // one dash: the letters, as ever
}

// A netlist that cannot be created (its folder is a plain file) is a run
// without netlist; the later passes do not run on it.
TEST_F(Simwire, NetlistThatCannotBeCreatedEndsWithTwo) {
  WriteDesign();
  WriteConfig("site.cfg", "| site\n");
  WriteConfig("out", "a plain file\n");
  const Run run = Start({"-%out", "-ksite.cfg", "tb"});
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_EQ(run.out, "Error: Could not open data file out/tb.cir: Not a directory\n");
  EXPECT_EQ(ReadWholeFile(folder_ + "/out"), "a plain file\n");
}

TEST_F(Simwire, CompleteRunEndsWithZero) {
  WriteDesign();
  WriteConfig("site.cfg", "GND_NAME 0\nx GND\n");
  for (const char* dialect : {"-p", "-_", "-m", "-e", "-s"}) {
    SCOPED_TRACE(dialect);
    const Run run = Start({dialect, "-ksite.cfg", "tb"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
  }
}

// Runs started while it lives write at most `bytes` to any one file: writes
// past that fail with EFBIG (SIGXFSZ ignored), as on a full disk. Only the
// soft limit changes, so it is raised back afterwards; a started program
// inherits both the limit and the ignored signal.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  struct rlimit saved_ {};
  void (*previousHandler_)(int) = nullptr;
};

struct WriteFailureCase {
  const char* name;
  std::vector<std::string> switches;
  rlim_t limit;
  // Result files there before the run (path -> content); each stays as it was.
  std::map<std::string, std::string> before;
  const char* failedFile;  // the file the error names
};

class SimwireWriteFailure : public Simwire, public ::testing::WithParamInterface<WriteFailureCase> {};

// Every file of the folder (the run's own capture files aside) with its content.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name == ".stdout" || name == ".stderr" || name.rfind("database/", 0) == 0) continue;
    files[name] = ReadWholeFile(entry.path());
  }
  return files;
}

TEST_P(SimwireWriteFailure, EndsWithTwoAndLeavesThePreviousFiles) {
  const WriteFailureCase& c = GetParam();
  // Large enough that its netlist and side files pass the limit.
  Kelmar::DesignBuilder design;
  Kelmar::DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("GND", true);
  for (int i = 0; i < 200; ++i) {
    const std::string net = "NODE" + std::to_string(i);
    tb.Net(net);
    tb.AddComp("R" + std::to_string(i), "resistor")
        .Attr("PREFIX", "R")
        .Attr("ORDER", "VALUE$")
        .Attr("VALUE", "1k")
        .Pin("1", net)
        .Pin("2", "GND");
  }
  fs::create_directories(folder_ + "/database");
  ASSERT_TRUE(design.Write(folder_ + "/database/design.json"));
  WriteConfig("site.cfg", "| site\n");
  for (const auto& [path, text] : c.before) WriteWholeFile(folder_ + "/" + path, text);
  std::map<std::string, std::string> expected = FilesIn(folder_);

  std::vector<std::string> args = c.switches;
  args.push_back("-ksite.cfg");
  args.push_back("tb");
  // The output comes through a pipe: the limit holds for files only.
  std::vector<std::string> argv{std::string(SKEDRA_BIN_DIR) + "/simwire"};
  argv.insert(argv.end(), args.begin(), args.end());
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  port::SpawnOptions options;
  options.workingDirectory = folder_;
  options.stdoutFd = out[1];
  options.wait = false;
  port::SpawnResult started;
  {
    ScopedFileSizeLimit limit(c.limit);
    started = port::Spawn(argv, options);
  }
  ::close(out[1]);
  ASSERT_TRUE(started.started) << started.error;
  Run run;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  port::WaitForExit(started);
  run.exitCode = started.exitCode;
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.out.find(std::string("Error: Could not write data file ") + c.failedFile + ": File too large\n"),
            std::string::npos)
      << run.out;
  // The previous files byte for byte, no new netlist, no temporary file left.
  EXPECT_EQ(FilesIn(folder_), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SimwireWriteFailure,
    ::testing::Values(
        WriteFailureCase{"NetlistKeepsThePreviousOne", {"-p"}, 2048, {{"tb.cir", "previous netlist\n"}}, "tb.cir"},
        WriteFailureCase{"NoNetlistWhenThereWasNone", {"-p"}, 2048, {}, "tb.cir"},
        WriteFailureCase{"HierarchicalNetlist", {"-s", "-h"}, 2048, {{"tb.cir", "previous netlist\n"}}, "tb.cir"},
        WriteFailureCase{"CrossReference", {"-x"}, 4, {{"tb.xrf", "old\n"}, {"tb.cir", "previous\n"}}, "tb.xrf"},
        WriteFailureCase{"MixedSignalNetlistAndItsUidMap",
                         {"-_"},
                         2048,
                         {{"genhdl/tb/tb.cir", "previous netlist\n"}, {"genhdl/tb/netUidMap", "r1 $1I1\n"}},
                         "genhdl/tb/tb.cir"}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& info) { return info.param.name; });

struct DesignNameCase {
  const char* name;
  std::string block;     // the testbench's name in the design file
  std::string fileName;  // what its netlist is called
};

class SimwireDesignName : public Simwire, public ::testing::WithParamInterface<DesignNameCase> {};

// A name from the design file makes one file name in the project folder, in
// every form: nothing is written into any folder above it.
TEST_P(SimwireDesignName, NamesOneFileInsideTheProjectFolder) {
  const DesignNameCase& c = GetParam();
  const std::string project = folder_ + "/work/project";
  Kelmar::DesignBuilder design;
  Kelmar::DesignBuilder::Block sub = design.AddBlock(c.block + "_sub");
  sub.Net("A").Port("A", Kelmar::PT_ANALOG, "A").Net("GND", true);
  sub.AddComp("R1", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", "A").Pin("2", "GND");
  Kelmar::DesignBuilder::Block tb = design.AddBlock(c.block);
  tb.Net("IN").Net("GND", true);
  tb.AddInstance("X1", c.block + "_sub").Attr("PREFIX", "X").Pin("A", "IN");
  fs::create_directories(project + "/database");
  ASSERT_TRUE(design.Write(project + "/database/design.json"));
  std::ofstream(project + "/site.cfg") << "| site\n";
  const std::string root = folder_;
  folder_ = project;
  for (const std::vector<std::string>& form : std::vector<std::vector<std::string>>{{"-p"}, {"-p", "-h"}, {"-_"}}) {
    SCOPED_TRACE(form.back());
    std::vector<std::string> args = form;
    args.push_back("-ksite.cfg");
    args.push_back(c.block);
    const Run run = Start(args);
    EXPECT_EQ(run.exitCode, 0) << run.out;
  }
  folder_ = root;
  EXPECT_TRUE(fs::is_regular_file(project + "/" + c.fileName + ".cir")) << c.fileName;
  EXPECT_TRUE(fs::is_regular_file(project + "/genhdl/" + c.fileName + "/" + c.fileName + ".cir")) << c.fileName;
  EXPECT_TRUE(fs::is_regular_file(project + "/genhdl/" + c.fileName + "/netUidMap")) << c.fileName;
  // The folders above the project hold nothing but the way to it.
  std::vector<std::string> above;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    if (path.rfind(project, 0) != 0) above.push_back(fs::relative(path, root).string());
  }
  EXPECT_EQ(above, (std::vector<std::string>{"work"}));
}

INSTANTIATE_TEST_SUITE_P(
    Unsafe, SimwireDesignName,
    ::testing::Values(DesignNameCase{"ParentFolders", "../../x", ".._.._x"},
                      DesignNameCase{"Slash", "a/b", "a_b"},
                      DesignNameCase{"Backslash", "a\\b", "a_b"},
                      DesignNameCase{"DotDot", "..", "_.."},
                      DesignNameCase{"Dot", ".", "_."},
                      DesignNameCase{"Tab", "a\tb", "a_b"},
                      DesignNameCase{"Delete", "a\x7f" "b", "a_b"},
                      DesignNameCase{"Plain", "tb", "tb"}),
    [](const ::testing::TestParamInfo<DesignNameCase>& info) { return info.param.name; });

TEST_F(Simwire, SecondRunInOneProcessStartsFromTheDefaults) {
  // The dialog front end calls the driver again in the same process: the -k
  // of the first run must not leak into the second.
  WriteDesign();
  fs::create_directories(folder_ + "/home/standard");
  std::ofstream(folder_ + "/home/standard/wirebench.cfg") << "| site\n";
  const char* oldHome = std::getenv("KRN_HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("KRN_HOME", (folder_ + "/home").c_str(), 1);
  const fs::path oldFolder = fs::current_path();
  fs::current_path(folder_);

  const char* first[] = {"simwire", "-kmissing.cfg", "-h", "tb"};
  const char* second[] = {"simwire", "tb"};
  testing::internal::CaptureStdout();
  const int firstResult = RunSpiceNetlister(4, first);
  const std::string firstOut = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  const int secondResult = RunSpiceNetlister(2, second);
  const std::string secondOut = testing::internal::GetCapturedStdout();

  fs::current_path(oldFolder);
  if (oldHome) {
    ::setenv("KRN_HOME", savedHome.c_str(), 1);
  } else {
    ::unsetenv("KRN_HOME");
  }
  EXPECT_EQ(firstResult, 1);
  EXPECT_EQ(firstOut, "Error: No Configuration File Found missing.cfg\n");
  EXPECT_EQ(secondResult, 0) << secondOut;
  EXPECT_EQ(secondOut.find("Error"), std::string::npos) << secondOut;
}

// Two designs whose global nets and shunts differ, netlisted one after the
// other in one process (as the dialog front end does): each netlist equals
// the one a fresh process writes, so nothing of the first run reaches the
// second.
TEST_F(Simwire, ASecondRunInOneProcessSeesNothingOfTheFirst) {
  const auto write = [&](const std::string& folder, const std::string& global, const std::string& merged) {
    Kelmar::DesignBuilder design;
    Kelmar::DesignBuilder::Block sub = design.AddBlock("sub");
    sub.Net("A").Net(global, true).Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
    sub.AddComp("R1", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", global).Pin("2", "A");
    Kelmar::DesignBuilder::Block tb = design.AddBlock("tb");
    tb.Net(global, true).Net("OUT").Net(merged).Net("GND", true);
    tb.AddComp("S1", "short").Attr("$$NotCommonProperty_EXCLUDE", "shunt").Pin("1", "OUT").Pin("2", merged);
    tb.AddComp("V1", "vdc").Attr("PREFIX", "V").Attr("ORDER", "VALUE$").Attr("VALUE", "DC 5").Pin("+", global).Pin("-", "GND");
    tb.AddComp("RL", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", merged).Pin("2", "GND");
    tb.AddInstance("X1", "sub").Attr("PREFIX", "X").Pin("A", "OUT");
    fs::create_directories(folder + "/database");
    ASSERT_TRUE(design.Write(folder + "/database/design.json"));
    std::ofstream(folder + "/site.cfg") << "| site\n";
  };
  const std::string root = folder_;
  write(root + "/first", "VDD", "LOAD");
  write(root + "/second", "VCC", "SINK");

  const std::vector<std::vector<std::string>> forms{{"-s", "-h", "-n"}, {"-m", "-h"}, {"-p", "-h", "-n"}};
  const fs::path oldFolder = fs::current_path();
  for (const std::vector<std::string>& form : forms) {
    SCOPED_TRACE(form[0]);
    std::map<std::string, std::string> inProcess;
    for (const char* design : {"first", "second"}) {
      fs::current_path(root + "/" + design);
      std::vector<const char*> argv{"simwire"};
      for (const std::string& word : form) argv.push_back(word.c_str());
      argv.push_back("-ksite.cfg");
      argv.push_back("tb");
      testing::internal::CaptureStdout();
      EXPECT_EQ(RunSpiceNetlister(static_cast<int>(argv.size()), argv.data()), 0);
      testing::internal::GetCapturedStdout();
      inProcess[design] = ReadWholeFile("tb.cir");
    }
    fs::current_path(oldFolder);
    for (const char* design : {"first", "second"}) {
      folder_ = root + "/" + design;
      std::vector<std::string> args = form;
      args.push_back("-ksite.cfg");
      args.push_back("tb");
      const Run run = Start(args);
      EXPECT_EQ(run.exitCode, 0) << run.out;
      EXPECT_EQ(inProcess[design], ReadWholeFile(folder_ + "/tb.cir")) << design;
    }
    folder_ = root;
  }
}

}  // namespace
