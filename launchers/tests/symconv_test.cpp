#include "launchers/symconv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "automation/editor_automation.h"
#include "port/process.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScopedEnv;

const std::string kGreeting =
    "HELLO {EA4ABD71-84B0-11CE-8237-00001B4D36B5}\n"
    "CONVERSION {8E0609DD-208C-42B6-A1B0-00DAA3E45423}\n";
// The fake server's challenge is -123456789.
const std::string kHandshake =
    "HANDSHAKE 0\nHANDSHAKE " + std::to_string(automation::EditorHandshakeAnswer(-123456789)) + " correct\n";
const std::string kOpen = "OPEN \"my file.sym\" -x\n";
const std::string kFallback = "FALLBACK [my file.sym] [-x]\n";

void WriteExecutable(const fs::path& path, const std::string& text) {
  testkit::WriteWholeFile(path, text);
  fs::permissions(path, fs::perms::owner_all);
}

// A test installation (KRN_HOME is the test's folder, KRN_PLATFORM linux64)
// with the fake server as the schematic editor and a fake older editor; both
// record what happens in events.log.
class Symconv : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    std::string pattern = (fs::temp_directory_path() / "sksym-XXXXXX").string();  // socket paths are short
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    socketFolder_ = pattern;
    env_.emplace_back("XDG_RUNTIME_DIR", socketFolder_.c_str());
    env_.emplace_back("KRN_HOME", folder_.c_str());
    env_.emplace_back("KRN_PLATFORM", "linux64");
    env_.emplace_back("SKEDRA_FAKE_PENMARK_LOG", (folder_ / "events.log").c_str());
    settings_.socketPath = automation::ServerSocketPath().path;
    settings_.answerTimeout = std::chrono::milliseconds(2000);
  }
  void TearDown() override {
    automation::SocketEditorAutomation stopper(settings_);
    if (stopper.attachRunning() && stopper.conversion() && stopper.close())
      for (int tries = 0; tries < 250 && fs::exists(settings_.socketPath); ++tries)  // it removes its socket as it ends
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::error_code ignored;
    fs::remove_all(socketFolder_, ignored);
    InWorkFolder::TearDown();
  }

  void InstallEditor(const fs::path& program) {
    fs::create_directories(folder_ / "lb/linux64/bin");
    fs::create_symlink(program, folder_ / "lb/linux64/bin/penmark");
  }
  // Sleeps first, so that its line is there only when symconv waited for it.
  void InstallFallback() {
    WriteExecutable(folder_ / "symedit/linux64/symedit.exe_old",
                    "#!/bin/sh\nsleep 0.3\nline=FALLBACK\nfor a in \"$@\"; do line=\"$line [$a]\"; done\n"
                    "echo \"$line\" >>\"$SKEDRA_FAKE_PENMARK_LOG\"\n");
  }
  // The fake server, started by the test (it records "START" with no argument).
  void StartRunningServer() {
    port::SpawnOptions options;
    options.wait = false;
    options.stdoutPath = options.stderrPath = "/dev/null";
    ASSERT_TRUE(port::Spawn({testkit::ProgramPath("fake_penmark")}, options).started);
    for (int tries = 0; tries < 500 && !port::ConnectLocalSocket(settings_.socketPath).Ok(); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  bool ServerRunning() { return automation::SocketEditorAutomation(settings_).attachRunning(); }
  testkit::ProgramRun Run() {
    return testkit::RunProgram({testkit::ProgramPath("symconv"), "my file.sym", "-x"}, folder_);
  }
  std::string Events() { return testkit::ReadWholeFile(folder_ / "events.log"); }

  fs::path socketFolder_;
  std::list<ScopedEnv> env_;
  automation::AutomationSettings settings_;
};

TEST_F(Symconv, WithoutEditorRunsOlderEditorAndWaitsForIt) {
  InstallFallback();
  const testkit::ProgramRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Events(), kFallback);
}

TEST_F(Symconv, RunningEditorTakesCommandLineAndStaysOpen) {
  InstallEditor(testkit::ProgramPath("fake_penmark"));
  InstallFallback();
  StartRunningServer();
  const testkit::ProgramRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Events(), "START\n" + kGreeting + kHandshake + kOpen);
  EXPECT_TRUE(ServerRunning());
}

struct RefusalRow {
  const char* name;
  bool running;           // the test starts the server; else symconv does
  const char* variable;   // the fake server's behaviour
  const char* value;
  std::string events;     // after START
};

const RefusalRow kRefusals[] = {
    {"RunningRefusesAndIsNotClosed", true, "SKEDRA_FAKE_PENMARK_OPEN", "refuse", kGreeting + kHandshake + kOpen + kFallback},
    {"RunningBreaksDuringHandshake", true, "SKEDRA_FAKE_PENMARK_BREAK", "HANDSHAKE", kGreeting + "BREAK HANDSHAKE\n" + kFallback},
    {"StartedRefusesAndIsClosedFirst", false, "SKEDRA_FAKE_PENMARK_OPEN", "refuse",
     kGreeting + kHandshake + kOpen + "CLOSE\n" + kFallback},
    {"StartedBreaksDuringHandshakeAndIsClosed", false, "SKEDRA_FAKE_PENMARK_BREAK", "HANDSHAKE",
     kGreeting + "BREAK HANDSHAKE\n" + kGreeting + "CLOSE\n" + kFallback},
};

class SymconvRefusal : public Symconv, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(SymconvRefusal, OlderEditorRuns) {
  const RefusalRow& row = GetParam();
  ScopedEnv behaviour(row.variable, row.value);
  InstallEditor(testkit::ProgramPath("fake_penmark"));
  InstallFallback();
  if (row.running) StartRunningServer();
  const testkit::ProgramRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Events(), (row.running ? "START\n" : "START -automation\n") + row.events);
}

INSTANTIATE_TEST_SUITE_P(Editor, SymconvRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

TEST_F(Symconv, StartedEditorTakesCommandLineAndKeepsRunning) {
  InstallEditor(testkit::ProgramPath("fake_penmark"));
  const testkit::ProgramRun run = Run();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Events(), "START -automation\n" + kGreeting + kHandshake + kOpen);
  EXPECT_TRUE(ServerRunning());
}

struct FailureRow {
  const char* name;
  const char* unset;     // an environment variable
  bool editor;           // an editor that ends without serving
  bool fallback;
  const char* err;       // {HOME}: KRN_HOME
};

const FailureRow kFailures[] = {
    {"KrnHomeUnset", "KRN_HOME", false, true, "symconv: KRN_HOME is not set\n"},
    {"KrnPlatformUnset", "KRN_PLATFORM", false, true, "symconv: KRN_PLATFORM is not set\n"},
    {"ServerNeitherRunsNorStarts", nullptr, true, true,
     "symconv: the schematic editor's automation server is not available\n"},
    {"OlderEditorMissing", nullptr, false, false,
     "symconv: cannot start {HOME}/symedit/linux64/symedit.exe_old: No such file or directory\n"},
};

class SymconvFailure : public Symconv, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(SymconvFailure, ExitsOneWithItsMessage) {
  const FailureRow& row = GetParam();
  std::optional<ScopedEnv> unset;
  if (row.unset != nullptr) unset.emplace(row.unset, nullptr);
  if (row.editor) WriteExecutable(folder_ / "lb/linux64/bin/penmark", "#!/bin/sh\nexit 0\n");
  if (row.fallback) InstallFallback();
  const testkit::ProgramRun run = Run();
  EXPECT_EQ(run.exitCode, 1);
  std::string err = row.err;
  if (const std::size_t at = err.find("{HOME}"); at != std::string::npos) err.replace(at, 6, folder_.string());
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(Events(), "");  // nothing ran
}

INSTANTIATE_TEST_SUITE_P(Nothing, SymconvFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

}  // namespace
