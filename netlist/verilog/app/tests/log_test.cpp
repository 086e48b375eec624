/*
 * Checks where log text ends up, on the console or in the log file, depending on the call used, on
 * whether a file is set and on quiet mode. The log tests share the single object that
 * CNetlistLog::Instance() returns, and read the file only after Close, which is also where errors
 * of creating or writing it come out. The last test covers the program's error messages and the
 * echo of its command line, which need no log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "verinet_fixture.h"
#include "verinet/log.h"
#include "verinet/program.h"

namespace fs = std::filesystem;

namespace {

class Log : public FreshRunInFolder {};

// Runs `body` and returns what it wrote to the standard output.
template <typename Body>
std::string Stdout(Body body) {
  ::testing::internal::CaptureStdout();
  body();
  // What the body printed may still sit in stdio's buffer, so it is flushed before the capture
  // ends.
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// For tests in which closing must succeed; those that expect a failure call Close themselves.
std::string CloseLog(CNetlistLog& log) {
  std::string error;
  EXPECT_TRUE(log.Close(error)) << error;
  return error;
}

// Info moves from the console to the file once one is set, while Print writes to both. Text logged
// earlier is not carried over: the file starts with "second".
TEST_F(Log, InfoGoesToTheConsoleUntilALogFileIsSet) {
  CNetlistLog& log = CNetlistLog::Instance();
  EXPECT_EQ(Stdout([&] { log.Info("first\n"); }), "first\n");
  log.SetLogFile("run.log");
  EXPECT_EQ(Stdout([&] { log.Info("second\n"); }), "");
  EXPECT_EQ(Stdout([&] { log.Print("third\n"); }), "third\n");
  log.AppendCallback("fourth\n");
  CloseLog(log);
  EXPECT_EQ(testkit::ReadWholeFile("run.log"), "second\nthird\nfourth\n");
}

// Setting the file clears its old text even in quiet mode, where none of the three writing calls
// adds anything.
TEST_F(Log, QuietCreatesTheLogFileEmptyAndWritesNothing) {
  testkit::WriteWholeFile("run.log", "old text");
  CNetlistLog& log = CNetlistLog::Instance();
  log.SetQuiet(true);
  log.SetLogFile("run.log");
  EXPECT_EQ(Stdout([&] {
              log.Print("p\n");
              log.Info("i\n");
              log.AppendToLogFile("a\n");
            }),
            "");
  CloseLog(log);
  ASSERT_TRUE(fs::exists("run.log"));
  EXPECT_EQ(testkit::ReadWholeFile("run.log"), "");
}

TEST_F(Log, QuietWithoutLogFileWritesNothing) {
  CNetlistLog& log = CNetlistLog::Instance();
  log.SetQuiet(true);
  EXPECT_EQ(Stdout([&] {
              log.Print("p\n");
              log.Info("i\n");
            }),
            "");
}

// The failure clears the file name, so Info falls back to the console, and the reason is kept
// until Close returns it.
TEST_F(Log, ALogFileThatCannotBeCreatedLeavesTheLogWithoutFile) {
  CNetlistLog& log = CNetlistLog::Instance();
  log.SetLogFile("no/such/folder/run.log");
  EXPECT_EQ(log.GetLogFile(), "");
  EXPECT_EQ(Stdout([&] { log.Info("to the console\n"); }), "to the console\n");
  std::string error;
  EXPECT_FALSE(log.Close(error));  // the run ends reporting the log file it could not create
  EXPECT_EQ(error, "no/such/folder/run.log: No such file or directory");
}

// Text written through the copy is in the file once the original is closed, so the two must not
// hold separate buffers.
TEST_F(Log, ACopySharesTheFile) {
  CNetlistLog& log = CNetlistLog::Instance();
  log.SetLogFile("run.log");
  CNetlistLog copy = log;
  copy.AppendToLogFile("from the copy\n");
  CloseLog(log);
  EXPECT_EQ(testkit::ReadWholeFile("run.log"), "from the copy\n");
}

TEST_F(Log, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  testkit::WriteWholeFile("run.log", "previous run\n");
  CNetlistLog& log = CNetlistLog::Instance();
  log.SetLogFile("run.log");
  log.AppendToLogFile("new text\n");
  // The folder replaced by a folder of that name makes the rename fail.
  fs::remove("run.log");
  fs::create_directories("run.log/inside");
  std::string error;
  EXPECT_FALSE(log.Close(error));
  // Only the path is matched, as the reason after it comes from the system.
  EXPECT_NE(error.find("run.log: "), std::string::npos) << error;
  // A failed Close must leave what stands in the file's place untouched.
  EXPECT_TRUE(fs::is_directory("run.log/inside"));
}

TEST(Program, MessagesAndEcho) {
  EXPECT_EQ(MakeErrorMessage("x"), "\nverinet: ERROR: x\n");
  EXPECT_EQ(ReportMissingOption("-kelmarPath"), "\nverinet: ERROR: Required option -kelmarPath is missing\n");
  std::vector<std::string> texts;
  // Each argument is passed on as a text of its own with a blank before it and no quotes added, so
  // the blank in "a b" stays as it is.
  const char* argv[] = {"verinet", "-out=a b"};
  EchoCommandLine(2, argv, [&](const std::string& text) { texts.push_back(text); });
  EXPECT_EQ(texts, (std::vector<std::string>{"--------------------\n", "command line passed in is:\n", " verinet",
                                             " -out=a b", "\n", "--------------------\n"}));
}

}  // namespace
