/*
 * Runs the error log in child processes and compares the file each one leaves with the expected
 * text. The parent creates a folder and passes it on through the environment; the child sets the
 * switch, the log folder and the program name before its first entry, logs some errors and exits.
 * The parent then checks the exit code and reads the log. The order matters, since the first entry
 * of a process decides where the log goes and replaces an older one.
 */
#include "ob/oberrlog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ob/oberr.h"
#include "ob/obmsg.h"

namespace fs = std::filesystem;

namespace {

// The log is process-wide state that each process starts afresh, so every
// scenario runs in a process of its own and the test then reads the file.
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This style starts the test program anew for each scenario, so SetUp and the lines ahead of
    // EXPECT_EXIT run in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The scenario's process is a fresh run of this program: it inherits
    // the folder through the environment.
    if (const char* inherited = std::getenv("OBERRLOG_TEST_DIR")) {
      dir_ = inherited;
      return;
    }
    dir_ = fs::temp_directory_path() / ("oberrlog_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    setenv("OBERRLOG_TEST_DIR", dir_.c_str(), 1);
  }
  // The scenarios leave through std::exit, so only the parent gets here, after it has read the
  // log.
  void TearDown() override {
    unsetenv("OBERRLOG_TEST_DIR");
    fs::remove_all(dir_);
  }

  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

// No routine is given, so the logged lines go straight from the severity to the text.
errorObject* Error(int severity, int number, const char* text) {
  return obErrCreate(nullptr, "netlist", number, severity, 0, text);
}

// Logging does not take the error over, so the caller's reference is still to be released.
void LogAndRelease(errorObject* error) {
  obErrLog(error);
  obErrRelease(error);
}

TEST_F(ErrorLogTest, NothingIsWrittenUnlessTheEnvironmentAsksForIt) {
  // Exactly "1" is needed to switch the log on; even "1 " with a trailing blank does not count.
  // Null stands for an unset variable, and its cast lets the list have one element type.
  for (const char* value : {static_cast<const char*>(nullptr), "0", "yes", "1 ", ""}) {
    // A nonzero result of obErrLogOpen(), meaning no log, is turned into exit code 0 so that the
    // parent can check it.
    EXPECT_EXIT(
        {
          if (value != nullptr) setenv("KRN_CREATE_ZQ731_ERR", value, 1);
          else unsetenv("KRN_CREATE_ZQ731_ERR");
          setenv("OB_LOGDIR", dir_.c_str(), 1);
          obErrLogSetProgram("/opt/tools/netlist.exe");
          LogAndRelease(Error(OB_SEV_WARNING, 7, "disk full"));
          std::exit(obErrLogOpen() != 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_empty(dir_)) << (value ? value : "unset");
  }
}

TEST_F(ErrorLogTest, FirstEntryReplacesTheLogOfAnEarlierRun) {
  // The old content has to be there before the scenario starts, or there would be nothing to
  // replace.
  std::ofstream(dir_ / "netlist.err") << "old run\n";
  EXPECT_EXIT(
      {
        setenv("KRN_CREATE_ZQ731_ERR", "1", 1);
        setenv("OB_LOGDIR", dir_.c_str(), 1);
        obErrLogSetProgram("/opt/tools/netlist.exe");
        LogAndRelease(Error(OB_SEV_WARNING, 7, "disk full"));
        LogAndRelease(Error(OB_SEV_STATUS, 8, "never logged"));
        errorObject* chain = obErrChain(Error(OB_SEV_ERROR, 9, "outer"), Error(OB_SEV_NOTE, 0, "inner"));
        LogAndRelease(chain);
        LogAndRelease(Error(OB_SEV_WARNING, 1120, "the log's own warning"));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  // Two of the logged errors leave no line: the one of status severity and the one numbered 1120.
  // The second entry is added after the first, so only the first one clears the file.
  EXPECT_EQ(Read("netlist.err"),
            "netlist: Warning 7: disk full\n"
            "netlist: Error 9: outer\n"
            "+netlist: Note: inner\n");
}

TEST_F(ErrorLogTest, SwitchedOffLogsNothingAndReopensWhenSwitchedOn) {
  EXPECT_EXIT(
      {
        setenv("KRN_CREATE_ZQ731_ERR", "1", 1);
        setenv("OB_LOGDIR", dir_.c_str(), 1);
        obErrLogSetProgram("prog");
        obErrLogEnable(0);
        LogAndRelease(Error(OB_SEV_ERROR, 1, "while off"));
        obErrLogEnable(1);
        LogAndRelease(Error(OB_SEV_ERROR, 2, "first"));
        obErrLogClose();
        LogAndRelease(Error(OB_SEV_ERROR, 3, "after close"));
        std::exit(obErrLogIsOn() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Error 1 is lost and not kept for later. Closing does not start the log over: error 3 opens the
  // file again and lands behind error 2.
  EXPECT_EQ(Read("prog.err"), "netlist: Error 2: first\nnetlist: Error 3: after close\n");
}

TEST_F(ErrorLogTest, AnUnusableProgramNameFallsBackToUnknown) {
  EXPECT_EXIT(
      {
        setenv("KRN_CREATE_ZQ731_ERR", "1", 1);
        setenv("OB_LOGDIR", dir_.c_str(), 1);
        obErrLogSetProgram("");
        LogAndRelease(Error(OB_SEV_ERROR, 5, "something"));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "Error creating name for error log file, trying `.*unknown.err' instead");
  // The warning is shown, not logged.
  EXPECT_EQ(Read("unknown.err"), "netlist: Error 5: something\n");
}

TEST_F(ErrorLogTest, ALogThatCannotBeOpenedIsGivenUpSilently) {
  EXPECT_EXIT(
      {
        setenv("KRN_CREATE_ZQ731_ERR", "1", 1);
        setenv("OB_LOGDIR", (dir_ / "missing").c_str(), 1);
        obErrLogSetProgram("prog");
        LogAndRelease(Error(OB_SEV_ERROR, 5, "lost"));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  // The log folder named in the scenario does not exist, and it must not be created for the log's
  // sake.
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
