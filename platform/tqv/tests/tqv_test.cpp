/*
 * Runs /bin/sh in a temporary current folder and reads back the files it writes, to check how
 * CExecuteProgram passes arguments, waits and reports failures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/test_files.h"
#include "tqv/tqv.h"

namespace {

class ExecuteProgram : public testkit::InWorkFolder {};

TEST_F(ExecuteProgram, RunsInTheCurrentFolderAndWaitsForTheEnd) {
  CExecuteProgram program;
  // The file exists once Run returns: the program has ended.
  EXPECT_EQ(program.Run({"/bin/sh", "-c", "pwd > where.txt; exit 3"}), 3);
  EXPECT_EQ(testkit::ReadWholeFile("where.txt"), std::filesystem::current_path().string() + "\n");
  EXPECT_EQ(program.Error(), "");
}

TEST_F(ExecuteProgram, ArgumentsArePassedAsWordsWithoutAShell) {
  CExecuteProgram program;
  // The word after the script becomes $0, so "$@" starts at "a b"; the empty last word still
  // prints its bar, hence the closing "||".
  EXPECT_EQ(program.Run({"/bin/sh", "-c", "printf '%s|' \"$@\" > args.txt", "sh", "a b", "$HOME", ";", ""}), 0);
  EXPECT_EQ(testkit::ReadWholeFile("args.txt"), "a b|$HOME|;||");
}

TEST_F(ExecuteProgram, FailuresSayWhy) {
  CExecuteProgram program;
  EXPECT_EQ(program.Run({"./no-such-program"}), -1);
  EXPECT_NE(program.Error(), "");
  EXPECT_EQ(program.Run({}), -1);
  // $$ is the shell's own process id, so it dies by the signal instead of exiting with a status.
  EXPECT_EQ(program.Run({"/bin/sh", "-c", "kill -TERM $$"}), -1);
  EXPECT_NE(program.Error().find("signal"), std::string::npos) << program.Error();
}

TEST(LumbraOffice, ReportsAProjectEnvironment) {
  CLumbraOffice office;
  EXPECT_NE(office.Initialize(nullptr), 0);
  EXPECT_NE(office.SetActiveProject(0), 0);
}

}  // namespace
