// Every program that writes files, under the user's file-size limit and when
// stopped: a write past the limit fails with its reason and the program's
// failure code (it is not ended by SIGXFSZ), and a run stopped by SIGTERM
// ends as the signal ends a process; neither leaves a temporary file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "port/process.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = SKEDRA_SOURCE_DIR;

// The entries under `folder` that are temporary files of a writer.
bool IsTemporaryName(const std::string& name) {
  return name.size() > 4 && name[0] == '.' && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string()))
      found.push_back(fs::relative(entry.path(), folder).string());
  return found;
}

// The files a run is making: temporaries, and the files of a folder it
// fills under a temporary name.
std::size_t FilesBeingMade(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (IsTemporaryName(it->path().filename().string())) {
      ++count;
      continue;
    }
    for (const auto& part : fs::relative(it->path(), folder))
      if (IsTemporaryName(part.string())) {
        ++count;
        break;
      }
  }
  return count;
}

// A work folder as the programs find it in a project: an example's files
// and the installation's SPICE configuration.
fs::path PrepareWork(const fs::path& work, const char* example) {
  fs::create_directories(work / "krn_home" / "standard");
  fs::copy_file(kSource / "netlist/spice/data/wirebench.cfg", work / "krn_home/standard/wirebench.cfg");
  if (*example != '\0') fs::copy(kSource / "examples" / example, work, fs::copy_options::recursive);
  return work;
}

class ProgramEnvironment {
 public:
  explicit ProgramEnvironment(const fs::path& work)
      : home_("KRN_HOME", (work / "krn_home").c_str()),
        config_("XDG_CONFIG_HOME", (work / "config").c_str()),
        display_("DISPLAY", nullptr),
        wayland_("WAYLAND_DISPLAY", nullptr),
        platform_("QT_QPA_PLATFORM", "offscreen") {}

 private:
  testkit::ScopedEnv home_, config_, display_, wayland_, platform_;
};

// --- The file-size limit

struct LimitedRun {
  const char* name;
  const char* program;
  const char* example;
  std::vector<std::string> arguments;
  int exitCode;      // the program's own code for a result it could not write
  const char* said;  // in what it says
};

class FileSizeLimit : public ::testing::TestWithParam<LimitedRun> {};

TEST_P(FileSizeLimit, FailsTheWriteWithItsReasonAndLeavesNoTemporary) {
  const LimitedRun& run = GetParam();
  const fs::path work = PrepareWork(testkit::FreshTestFolder("writers"), run.example);
  ProgramEnvironment environment(work);
  // No file of the program may grow at all, so the first write of every
  // file fails; what it says goes through a pipe, out of the limit's reach,
  // and its status follows on a line of its own.
  std::vector<std::string> argv = {"/bin/sh", "-c",
                                   "{ (ulimit -f 0 && exec \"$0\" \"$@\"); echo \"status $?\"; } 2>&1 | cat",
                                   testkit::ProgramPath(run.program)};
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  const testkit::ProgramRun result = testkit::RunProgram(argv, work);
  const std::string& said = result.out;
  const std::size_t status = said.rfind("status ");
  ASSERT_NE(status, std::string::npos) << said << result.err;
  EXPECT_EQ(said.substr(status), "status " + std::to_string(run.exitCode) + "\n") << said;  // not 128 + SIGXFSZ
  EXPECT_NE(said.find(run.said), std::string::npos) << said;
  EXPECT_EQ(Temporaries(work), std::vector<std::string>{}) << said;
}

const LimitedRun kLimitedRuns[] = {
    {"simwire", "simwire", "rc_flat", {"-n", "rc_tb"}, 2, "Could not write data file rc_tb.cir"},
    {"netlister", "netlister", "counter_vhdl", {"counter4_tb"}, 1,
     "Failed to write file genhdl/counter4_tb/reg4.vhd: File too large"},
    {"netlister_spice", "netlister", "vams_mixed", {"-spice", "top"}, 1, "File too large"},
    {"verinet", "verinet", "counter_hier", {"-kelmarPath=database", "-kelmarSnapshot=SkD"}, 1,
     "cannot write genhdl/database.v: File too large"},
    {"verinet_module_files", "verinet", "counter_hier", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-mf"}, 1,
     "cannot write genhdl/database.v/reg4.v: File too large"},
    {"wirebench", "wirebench", "rc_flat", {"-j", "-p", "-n", "rc_tb", "project_path"}, 2,
     "Could not write data file rc_tb.cir"},
    {"obmsgcmp", "obmsgcmp", "", {(kSource / "runtime/messages/oblib.h").string(), "lib.obm"}, 3,
     "writing the catalogue failed: File too large"},
    {"symexport_parts_file", "symexport", "symexport",
     {"-symbol", "proj", "-file", "parts.tmp", "-hkp", "parts.hkp", "-notimestamp"}, 1,
     "Cannot write parts.hkp: File too large"},
    {"symedit", "symedit", "symedit", {"-noini", "-file", "and2.sym", "-execute", "symbol save"}, 1,
     "cannot write symbol file and2.sym: File too large"},
};

INSTANTIATE_TEST_SUITE_P(Programs, FileSizeLimit, ::testing::ValuesIn(kLimitedRuns),
                         [](const ::testing::TestParamInfo<LimitedRun>& info) { return std::string(info.param.name); });

// --- A stopped run

// A chain of `levels` blocks, each holding the next: the deepest design the
// programs meet, and one whose run writes for a while.
std::string VhdlChain(int levels) {
  std::string json = "{\"blocks\": [";
  for (int i = 0; i < levels; ++i) {
    if (i > 0) json += ",";
    json += "{\"name\": \"c" + std::to_string(i) +
            "\", \"nets\": [\"A\", \"B\"], \"ports\": [{\"name\": \"A\", \"type\": \"input\"}], \"components\": ["
            "{\"label\": \"U1\", \"name\": \"buf.1\", \"attributes\": {\"Simulation Model\": \"VHDL\"}, \"pins\": "
            "[{\"name\": \"A\", \"type\": \"input\", \"net\": \"A\"}, {\"name\": \"Y\", \"type\": \"output\", "
            "\"net\": \"B\"}]}";
    if (i + 1 < levels)
      json += ", {\"label\": \"X\", \"block\": \"c" + std::to_string(i + 1) +
              "\", \"pins\": [{\"name\": \"A\", \"type\": \"input\", \"net\": \"B\"}]}";
    json += "]}";
  }
  return json + "]}\n";
}

std::string SpiceChain(int levels) {
  const std::string resistor = R"("name": "resistor", "attributes": {"PREFIX": "R", "ORDER": "VALUE$", "VALUE": "1k"})";
  std::string json = R"({"blocks": [{"name": "top", "nets": [{"label": "GND", "global": true, "type": "ground"}, "IN", "OUT"], "components": [)";
  json += "{\"label\": \"R0\", " + resistor + ", \"pins\": {\"1\": \"IN\", \"2\": \"GND\"}},";
  json += R"({"label": "X1", "block": "b1", "pins": {"A": "IN", "Y": "OUT"}}]})";
  for (int i = 1; i <= levels; ++i) {
    json += ",\n{\"name\": \"b" + std::to_string(i) + R"(", "nets": ["A", "M", "Y"], "ports": ["A", "Y"], "components": [)";
    json += "{\"label\": \"R1\", " + resistor + ", \"pins\": {\"1\": \"A\", \"2\": \"M\"}}";
    if (i < levels)
      json += ",{\"label\": \"X1\", \"block\": \"b" + std::to_string(i + 1) + R"(", "pins": {"A": "M", "Y": "Y"}})";
    json += "]}";
  }
  return json + "]}\n";
}

struct StoppedRun {
  const char* name;
  const char* program;
  std::string (*design)(int levels);
  std::vector<std::string> arguments;
  std::size_t writing;  // temporary files at once that show it is well into its writing
  const char* ini = nullptr;  // the netlister's sknetlister.ini, when the run needs one
};

// The processes whose current folder is `folder`: a program that a stopped
// run started and left running.
std::vector<std::string> ProcessesIn(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::directory_iterator("/proc", error); it != fs::directory_iterator(); it.increment(error)) {
    const std::string pid = it->path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    if (fs::read_symlink(it->path() / "cwd", gone) == folder) found.push_back(pid);
  }
  return found;
}

class StoppedRuns : public ::testing::TestWithParam<StoppedRun> {};

TEST_P(StoppedRuns, LeaveNoTemporaryFile) {
  constexpr int kLevels = 10000;
  const StoppedRun& run = GetParam();
  const fs::path work = PrepareWork(testkit::FreshTestFolder("writers"), "");
  fs::copy_file(kSource / "netlist/spice/data/wirebench.cfg", work / "wirebench.cfg");
  fs::create_directories(work / "database");
  testkit::WriteWholeFile(work / "database/design.json", run.design(kLevels));
  if (run.ini != nullptr) testkit::WriteWholeFile(work / "sknetlister.ini", run.ini);
  ProgramEnvironment environment(work);
  std::vector<std::string> argv = {testkit::ProgramPath(run.program)};
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  port::SpawnOptions options;
  options.workingDirectory = work.string();
  options.stdoutPath = (work / "said.txt").string();
  options.stderrPath = options.stdoutPath;
  options.wait = false;
  port::SpawnResult started = port::Spawn(argv, options);
  ASSERT_TRUE(started.started) << started.error;
  // Stopped while it writes: once it holds as many temporary files as the
  // row asks for.
  bool writing = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  while (!writing && !port::HasExited(started) && std::chrono::steady_clock::now() < deadline) {
    writing = FilesBeingMade(work) >= run.writing;
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (writing) ::kill(started.pid, SIGTERM);
  if (!writing && !port::HasExited(started)) ::kill(started.pid, SIGKILL);
  port::WaitForExit(started);
  ASSERT_TRUE(writing) << "no temporary file was seen; the run ended with " << started.exitCode << "\n"
                       << testkit::ReadWholeFile(work / "said.txt");
  EXPECT_EQ(started.signal, SIGTERM) << testkit::ReadWholeFile(work / "said.txt");
  EXPECT_EQ(Temporaries(work), std::vector<std::string>{});
  // A program the run started was stopped with it, and removed its own files.
  EXPECT_EQ(ProcessesIn(fs::canonical(work)), std::vector<std::string>{});
}

const StoppedRun kStoppedRuns[] = {
    {"netlister", "netlister", VhdlChain, {"c0"}, 100},
    {"verinet_module_files", "verinet", VhdlChain, {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-mf"}, 100},
    {"simwire", "simwire", SpiceChain, {"-kwirebench.cfg", "top"}, 1},
    {"simwire_hierarchical", "simwire", SpiceChain, {"-h", "-kwirebench.cfg", "top"}, 1},
    // Its SPICE header file and the netlist simwire writes.
    {"netlister_spice", "netlister", SpiceChain, {"-spice", "top"}, 2, "[SpiceHeader]\n.temp 27\n"},
};

INSTANTIATE_TEST_SUITE_P(Programs, StoppedRuns, ::testing::ValuesIn(kStoppedRuns),
                         [](const ::testing::TestParamInfo<StoppedRun>& info) { return std::string(info.param.name); });

// --- Long names

// A file name that fits the file system (255 bytes) has a temporary name
// that fits too: a block is written as "<name>.vhd" or "<name>.v" of 251
// bytes.
std::string LongBlockDesign(const std::string& name) {
  const std::string buffer =
      R"({"label": "U1", "name": "buf.1", "attributes": {"Simulation Model": "VHDL"}, "pins": [{"name": "A", "type": "input", "net": "A"}, {"name": "Y", "type": "output", "net": "B"}]})";
  return R"({"blocks": [{"name": "top", "nets": ["A", "B"], "components": [)" + buffer +
         R"(, {"label": "X", "block": ")" + name + R"(", "pins": [{"name": "A", "type": "input", "net": "B"}]}]},)" +
         R"({"name": ")" + name + R"(", "nets": ["A", "B"], "ports": [{"name": "A", "type": "input"}], "components": [)" +
         buffer + "]}]}\n";
}

struct LongNameRun {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  const char* written;  // the block's file, inside the work folder, before the name
  const char* extension;
};

class LongBlockNames : public ::testing::TestWithParam<LongNameRun> {};

TEST_P(LongBlockNames, AreWritten) {
  const LongNameRun& run = GetParam();
  const std::string block = "b" + std::string(250 - std::string(run.extension).size(), 'x');
  const fs::path work = PrepareWork(testkit::FreshTestFolder("writers"), "");
  fs::create_directories(work / "database");
  testkit::WriteWholeFile(work / "database/design.json", LongBlockDesign(block));
  ProgramEnvironment environment(work);
  std::vector<std::string> argv = {testkit::ProgramPath(run.program)};
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  const testkit::ProgramRun result = testkit::RunProgram(argv, work);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  const fs::path file = work / run.written / (block + run.extension);
  ASSERT_EQ(file.filename().string().size(), 251u);
  EXPECT_TRUE(fs::is_regular_file(file)) << result.out << result.err;
  EXPECT_NE(testkit::ReadWholeFile(file).find(block), std::string::npos);
  EXPECT_EQ(Temporaries(work), std::vector<std::string>{});
}

const LongNameRun kLongNameRuns[] = {
    {"netlister", "netlister", {"top"}, "genhdl/top", ".vhd"},
    {"verinet_module_files", "verinet", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-mf"}, "genhdl/database.v", ".v"},
};

INSTANTIATE_TEST_SUITE_P(Programs, LongBlockNames, ::testing::ValuesIn(kLongNameRuns),
                         [](const ::testing::TestParamInfo<LongNameRun>& info) { return std::string(info.param.name); });

}  // namespace
