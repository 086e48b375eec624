// Two real processes: a window run, and later starts with the same instance
// id that hand their command lines over to it. The window run shows what it
// holds through a further hand-over whose script prints on its standard
// output.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "port/local_socket.h"
#include "port/process.h"
#include "program_folders.h"
#include "testkit/test_files.h"
#include "widgets/single_application.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kId = "hand-over-test";
// Generous: a loaded machine running a sanitizer build starts slowly.
constexpr auto kStartLimit = std::chrono::seconds(120);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class HandOverProcesses : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    folders_ = std::make_unique<symedit_test::ProgramFolders>(folder_);
    offscreen_ = std::make_unique<testkit::ScopedEnv>("QT_QPA_PLATFORM", "offscreen");
    fs::copy_file(std::string(SKEDRA_SOURCE_DIR) + "/examples/symedit/and2.sym", folder_ / "and2.sym");
  }
  void TearDown() override {
    // Whatever happened, the window run does not outlive the test.
    if (first_.started && !port::HasExited(first_)) {
      ::kill(first_.pid, SIGKILL);
      port::WaitForExit(first_);
    }
    offscreen_.reset();
    folders_.reset();
    InWorkFolder::TearDown();
  }

  // Starts the window run and waits until its socket answers and its window
  // is up (it writes its command line then); false when it ended first or
  // the limit passed.
  ::testing::AssertionResult StartFirst() {
    port::SpawnOptions options;
    options.workingDirectory = folder_.string();
    options.stdoutPath = (folder_ / "first.out").string();
    options.stderrPath = (folder_ / "first.err").string();
    options.wait = false;
    first_ = port::Spawn({program_, "-gui", "-symeditid", kId}, options);
    if (!first_.started) return ::testing::AssertionFailure() << first_.error;
    const port::PathResult socket = port::PrivateSocketPath(qtu::singleInstanceSocketName(kId));
    if (!socket.Ok()) return ::testing::AssertionFailure() << socket.error;
    const auto deadline = Clock::now() + kStartLimit;
    while (Clock::now() < deadline) {
      if (port::HasExited(first_))
        return ::testing::AssertionFailure() << "the window run ended with " << first_.exitCode << ": "
                                             << testkit::ReadWholeFile(folder_ / "first.err");
      if (port::ConnectLocalSocket(socket.path).fd.IsOpen() &&
          FirstOut().find(" -symeditid " + std::string(kId)) != std::string::npos)
        return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "the window run did not come up";
  }

  // A later start with the same id.
  testkit::ProgramRun Second(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {program_, "-symeditid", kId});
    return testkit::RunProgram(arguments, folder_);
  }

  // What the window run holds: its symbols, then its active one, as it
  // prints them for a further hand-over.
  std::vector<std::string> Shown() {
    const std::size_t before = FirstOut().size();
    const auto run = Second({"-execute", "puts [symbol list]; puts [symbol active]"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");  // handed over, not run by the later start itself
    return Lines(FirstOut().substr(before));
  }

  std::string FirstOut() const { return testkit::ReadWholeFile(folder_ / "first.out"); }

  // Waits for the end of the window run; false when it did not end in time.
  bool FirstEnds() {
    const auto deadline = Clock::now() + kStartLimit;
    while (!port::HasExited(first_)) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  std::string program_ = testkit::ProgramPath("symedit");
  std::unique_ptr<symedit_test::ProgramFolders> folders_;
  std::unique_ptr<testkit::ScopedEnv> offscreen_;
  port::SpawnResult first_;
};

TEST_F(HandOverProcesses, LaterStartsOpenRunAndCloseInTheRunningWindow) {
  ASSERT_TRUE(StartFirst());

  auto run = Second({"-file", "and2.sym"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Shown(), (std::vector<std::string>{"and2", "and2"}));
  run = Second({"-file", "and2.sym"});  // already open: only brought to the front
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Shown(), (std::vector<std::string>{"and2", "and2"}));

  testkit::WriteWholeFile(folder_ / "script.tcl", "set f [open sourced.txt w]; close $f\n");
  run = Second({"-execute", "no_such_command", "-tcl", (folder_ / "script.tcl").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "sourced.txt"));
  EXPECT_NE(testkit::ReadWholeFile(folder_ / "first.err").find("no_such_command"), std::string::npos);

  // The first closing start returns once the window run has closed its
  // windows; the next finds it closing (or gone) and does nothing.
  run = Second({"-x"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  run = Second({"-x"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_TRUE(FirstEnds());
  EXPECT_EQ(first_.signal, 0);
  EXPECT_EQ(first_.exitCode, 0) << testkit::ReadWholeFile(folder_ / "first.err");

  // The window saved its arrangement on the way out: one line a window.
  const std::string profile = testkit::ReadWholeFile(folder_ / "cfg" / "Orbelle" / "nvx_symedit_2007.ini");
  const std::size_t section = profile.find("[SymeditDockableWindows]");
  ASSERT_NE(section, std::string::npos) << profile;
  for (const char* window : {"Pins,", "Properties,", "Symbol,", "Console,"})
    EXPECT_NE(profile.find(window, section), std::string::npos) << window;
}

}  // namespace
