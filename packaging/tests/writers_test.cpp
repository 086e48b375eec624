// Every program that writes files, under the user's file-size limit and when
// stopped: a write past the limit fails with its reason and the program's
// failure code (it is not ended by SIGXFSZ), and a run stopped by SIGTERM
// ends as the signal ends a process; neither leaves a temporary file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "port/process.h"
#include "port/sanitizer.h"
#include "port/temporary_files.h"
#include "port/textfile.h"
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
     "genhdl/database.v/reg4.v: File too large"},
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

// `argv` started in `work` and not waited for, what it says going to
// said.txt there.
port::SpawnResult StartIn(const fs::path& work, const std::vector<std::string>& argv) {
  port::SpawnOptions options;
  options.workingDirectory = work.string();
  options.stdoutPath = (work / "said.txt").string();
  options.stderrPath = options.stdoutPath;
  options.wait = false;
  return port::Spawn(argv, options);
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
  port::SpawnResult started = StartIn(work, argv);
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

// --- What the suite did not make

// Every entry below `folder` (links not followed) with what it holds: a
// file its content, a folder "<folder>", a link "<link>".
std::map<std::string, std::string> Everything(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      found[name] = "<link>";
    } else if (entry.is_directory()) {
      found[name] = "<folder>";
    } else {
      found[name] = testkit::ReadWholeFile(entry.path());
    }
  }
  return found;
}

// The user's own entries of the shape the suite's temporary files had: a
// file, a folder with files, a hard link, a read-only folder, numbers that
// are no process id, a folder beside an output folder holding a module.
void MakeUsersEntries(const fs::path& folder) {
  testkit::WriteWholeFile(folder / ".thesis.2024.backup.tmp", "thesis");
  testkit::WriteWholeFile(folder / ".photos.31999.backup.tmp" / "beach.jpg", "photo");
  testkit::WriteWholeFile(folder / "notes.txt", "notes");
  fs::create_hard_link(folder / "notes.txt", folder / ".linked.99999.abcdef.tmp");
  testkit::WriteWholeFile(folder / ".readonly.99999.abcdef.tmp" / "kept.txt", "kept");
  fs::permissions(folder / ".readonly.99999.abcdef.tmp", fs::perms::owner_read | fs::perms::owner_exec);
  testkit::WriteWholeFile(folder / ".notes.txt.99999.abcdef.tmp", "draft");
  testkit::WriteWholeFile(folder / ".y.2147483648.abcdef.tmp", "y");
  testkit::WriteWholeFile(folder / ".mf.99999.q1w2e3.tmp" / "mine.v", "module mine; endmodule\n");
}

// What a run of the suite killed outright leaves in `folder`: a temporary
// file and a folder it was filling.
void LeaveKilledRunsFiles(const fs::path& folder) {
  const pid_t child = ::fork();
  if (child == 0) {
    port::AtomicFile file((folder / "result.txt").string());
    file.Write("half");
    port::AtomicFileSet set;
    if (set.StageFolder((folder / "modules").string()))
      for (int i = 0; i < 3; ++i) set.Add((folder / "modules" / ("m" + std::to_string(i) + ".v")).string()).Write("x");
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

std::vector<std::string> MarkedEntries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(port::kTemporaryMark, 0) == 0)
      found.push_back(entry.path().filename().string());
  return found;
}

struct SweepingRun {
  const char* name;
  const char* program;
  const char* example;
  std::vector<std::string> arguments;
  const char* folder;  // where it writes its result (verinet: genhdl/<out>)
};

class UsersEntries : public ::testing::TestWithParam<SweepingRun> {};

TEST_P(UsersEntries, SurviveARunInTheirFolderWhileAKilledRunsFilesGo) {
  const SweepingRun& run = GetParam();
  const fs::path work = PrepareWork(testkit::FreshTestFolder("writers"), run.example);
  ProgramEnvironment environment(work);
  const fs::path folder = work / run.folder;
  MakeUsersEntries(folder);
  const std::map<std::string, std::string> before = Everything(work);
  LeaveKilledRunsFiles(folder);
  ASSERT_EQ(MarkedEntries(folder).size(), 2u);
  std::vector<std::string> argv = {testkit::ProgramPath(run.program)};
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  const testkit::ProgramRun result = testkit::RunProgram(argv, work);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::map<std::string, std::string> after = Everything(work);
  for (const auto& [name, held] : before) {
    const auto found = after.find(name);
    ASSERT_NE(found, after.end()) << name << " was removed";
    EXPECT_EQ(found->second, held) << name;
  }
  EXPECT_EQ(MarkedEntries(folder), std::vector<std::string>{});
  fs::permissions(folder / ".readonly.99999.abcdef.tmp", fs::perms::owner_all);
}

const SweepingRun kSweepingRuns[] = {
    {"obmsgcmp", "obmsgcmp", "", {(kSource / "runtime/messages/oblib.h").string(), "lib.obm"}, ""},
    {"verinet_module_files", "verinet", "counter_hier",
     {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-mf", "-out=mf"}, "genhdl"},
};

INSTANTIATE_TEST_SUITE_P(Programs, UsersEntries, ::testing::ValuesIn(kSweepingRuns),
                         [](const ::testing::TestParamInfo<SweepingRun>& info) { return std::string(info.param.name); });

// --- A failed run into an existing folder

// A chain of `levels` blocks whose top block also holds `wide` buffers: the
// top's file is large, the others small, so a limit on the size of a file
// fails one file of the set and lets the others be written.
std::string WideChain(int levels, int wide) {
  std::string json = VhdlChain(levels);
  std::string buffers;
  for (int i = 0; i < wide; ++i)
    buffers += ", {\"label\": \"W" + std::to_string(i) +
               "\", \"name\": \"buf.1\", \"attributes\": {\"Simulation Model\": \"VHDL\"}, \"pins\": "
               "[{\"name\": \"A\", \"type\": \"input\", \"net\": \"A\"}, {\"name\": \"Y\", \"type\": \"output\", "
               "\"net\": \"B\"}]}";
  const std::string firstEnd = "\"net\": \"B\"}]}";  // the end of the top block's first buffer
  json.insert(json.find(firstEnd) + firstEnd.size(), buffers);
  return json;
}

struct FailedSetRun {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  const char* output;  // the folder of the run's files
  // How the second run fails: under a file-size limit, or on a small file
  // system mounted at the output folder.
  bool smallDisk;
};

class FailedSet : public ::testing::TestWithParam<FailedSetRun> {};

TEST_P(FailedSet, LeavesEveryOldFileAsItWasAndNothingNew) {
  const FailedSetRun& run = GetParam();
  const fs::path work = PrepareWork(testkit::FreshTestFolder("writers"), "");
  fs::create_directories(work / "database");
  ProgramEnvironment environment(work);
  testkit::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
  std::vector<std::string> argv = {testkit::ProgramPath(run.program)};
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  // The first run writes a small design: the old files.
  testkit::WriteWholeFile(work / "database/design.json", WideChain(3, 0));
  const testkit::ProgramRun first = testkit::RunProgram(argv, work);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const fs::path output = work / run.output;
  bool mounted = false;
  if (run.smallDisk) {
    // The output folder becomes a small file system holding the old files.
    // Only root mounts: others meet the file-size limit instead.
    const fs::path old = work / "old";
    fs::rename(output, old);
    fs::create_directory(output);
    mounted = ::mount("tmpfs", output.c_str(), "tmpfs", 0, "size=256k") == 0;
    fs::copy(old, output, fs::copy_options::recursive);
    fs::remove_all(old);
  }
  const std::map<std::string, std::string> before = Everything(output);
  // The second one a larger design, with more blocks and a large top file
  // that does not fit.
  testkit::WriteWholeFile(work / "database/design.json", WideChain(400, 2000));
  std::vector<std::string> limited = {"/bin/sh", "-c", mounted ? "exec \"$0\" \"$@\"" : "ulimit -f 64 && exec \"$0\" \"$@\""};
  limited.insert(limited.end(), argv.begin(), argv.end());
  const testkit::ProgramRun second = testkit::RunProgram(limited, work);
  const std::map<std::string, std::string> after = Everything(output);
  if (mounted) ::umount(output.c_str());
  EXPECT_EQ(second.exitCode, 1) << second.out << second.err;
  EXPECT_EQ(after, before);
  EXPECT_EQ(Temporaries(work), std::vector<std::string>{});
}

const FailedSetRun kFailedSetRuns[] = {
    {"netlister_file_size", "netlister", {"c0"}, "genhdl/c0", false},
    {"netlister_small_disk", "netlister", {"c0"}, "genhdl/c0", true},
    {"verinet_module_files_file_size", "verinet", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-mf", "-out=mf"}, "genhdl/mf", false},
    {"verinet_module_files_small_disk", "verinet", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-mf", "-out=mf"}, "genhdl/mf", true},
};

INSTANTIATE_TEST_SUITE_P(Programs, FailedSet, ::testing::ValuesIn(kFailedSetRuns),
                         [](const ::testing::TestParamInfo<FailedSetRun>& info) { return std::string(info.param.name); });

// --- A stop before the started program is known

// The netlister's SPICE run stopped at many moments of its first 100 ms:
// simwire, started or about to be, is stopped with it, so the netlist is
// the old one or the whole new one (the same, as the run is repeated),
// never one a simwire left running alone wrote without the header's lines.
TEST(StoppedSpiceRun, LeavesTheOldNetlistOrTheWholeNewOne) {
  const fs::path work = PrepareWork(testkit::FreshTestFolder("writers"), "");
  fs::copy_file(kSource / "netlist/spice/data/wirebench.cfg", work / "wirebench.cfg");
  fs::create_directories(work / "database");
  testkit::WriteWholeFile(work / "database/design.json", SpiceChain(300));
  testkit::WriteWholeFile(work / "sknetlister.ini", "[SpiceHeader]\n.temp 27\n");
  ProgramEnvironment environment(work);
  testkit::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
  const std::vector<std::string> argv = {testkit::ProgramPath("netlister"), "-spice", "top"};
  const testkit::ProgramRun first = testkit::RunProgram(argv, work);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  const fs::path netlist = work / "genhdl/top/top.cir";
  const std::string old = testkit::ReadWholeFile(netlist);
  ASSERT_NE(old.find("\n.temp 27\n"), std::string::npos) << old;
  const fs::path here = fs::canonical(work);
  for (int at = 0; at <= 100; at += 2) {
    port::SpawnResult started = StartIn(work, argv);
    ASSERT_TRUE(started.started) << started.error;
    std::this_thread::sleep_for(std::chrono::milliseconds(at));
    ::kill(started.pid, SIGTERM);
    port::WaitForExit(started);
    // A simwire left running would write its netlist a little later.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ProcessesIn(here).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ProcessesIn(here), std::vector<std::string>{}) << "stopped after " << at << " ms";
    EXPECT_EQ(testkit::ReadWholeFile(netlist), old) << "stopped after " << at << " ms";
    EXPECT_EQ(Temporaries(work), std::vector<std::string>{}) << "stopped after " << at << " ms";
  }
}

// --- Memory that runs out
//
// No program built with the address sanitizer starts under an address-space
// limit (its shadow memory alone is terabytes of address space): a
// sanitized build runs its unsanitized copies of the programs here.
#if !defined(PORT_SANITIZED) || defined(SKEDRA_UNSANITIZED_BIN_DIR)

std::string UnlimitedProgramPath(const char* program) {
#ifdef SKEDRA_UNSANITIZED_BIN_DIR
  return (fs::path(SKEDRA_UNSANITIZED_BIN_DIR) / program).string();
#else
  return testkit::ProgramPath(program);
#endif
}

// Each writing program under an address-space limit its design does not
// fit: it ends with its "not enough memory" failure and its failure code,
// never an abort, and leaves no temporary file (nor a folder it was
// filling).
struct MemoryRun {
  const char* name;
  const char* program;
  std::string (*design)(int levels);
  std::vector<std::string> arguments;
  const char* kilobytes;  // the limit (ulimit -v)
  int exitCode;
};

class MemoryLimit : public ::testing::TestWithParam<MemoryRun> {};

TEST_P(MemoryLimit, EndsWithTheProgramsFailureAndNoTemporary) {
  const MemoryRun& run = GetParam();
  const fs::path work = PrepareWork(testkit::FreshTestFolder("writers"), "");
  fs::copy_file(kSource / "netlist/spice/data/wirebench.cfg", work / "wirebench.cfg");
  fs::create_directories(work / "database");
  testkit::WriteWholeFile(work / "database/design.json", run.design(10000));
  ProgramEnvironment environment(work);
  std::vector<std::string> argv = {"/bin/sh", "-c", std::string("ulimit -v ") + run.kilobytes + " && exec \"$0\" \"$@\"",
                                   UnlimitedProgramPath(run.program)};
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  const testkit::ProgramRun result = testkit::RunProgram(argv, work);
  const std::string said = result.out + result.err;
  EXPECT_EQ(result.exitCode, run.exitCode) << said;
  EXPECT_NE(said.find("ot enough memory"), std::string::npos) << said;  // "Not" or "not"
  EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
  EXPECT_EQ(said.find("ot enough memory"), said.rfind("ot enough memory")) << said;  // said once
  EXPECT_EQ(FilesBeingMade(work), 0u) << said;
}

const MemoryRun kMemoryRuns[] = {
    {"netlister", "netlister", VhdlChain, {"c0"}, "60000", 1},
    {"netlister_one_file", "netlister", VhdlChain, {"-onefile", "c0"}, "60000", 1},
    {"verinet_module_files", "verinet", VhdlChain, {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-mf"}, "150000", 1},
    {"verinet", "verinet", VhdlChain, {"-kelmarPath=database", "-kelmarSnapshot=SkD"}, "80000", 1},
    {"simwire", "simwire", SpiceChain, {"-h", "-kwirebench.cfg", "top"}, "80000", 2},
    {"wirebench", "wirebench", SpiceChain, {"-j", "-h", "-kwirebench.cfg", "top", "project_path"}, "150000", 2},
};

INSTANTIATE_TEST_SUITE_P(Programs, MemoryLimit, ::testing::ValuesIn(kMemoryRuns),
                         [](const ::testing::TestParamInfo<MemoryRun>& info) { return std::string(info.param.name); });
#endif  // !PORT_SANITIZED || SKEDRA_UNSANITIZED_BIN_DIR

}  // namespace
