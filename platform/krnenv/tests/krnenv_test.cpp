/*
 * Checks what KRNEnv reads from the environment and envlaunch.ini, and how it runs commands. The
 * reading tests set the three variables and write the ini file before they build a KRNEnv, since
 * its constructor does the reading. The running tests put files or a device in place of
 * descriptors 1 and 2, run a real program, restore the descriptors and then look at the status,
 * the process id and the bytes that arrived. Most of them hold the direct and the pipes form to
 * the same answers.
 */
#include "krnenv/KRNEnv.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "testkit/test_files.h"

namespace {

using testkit::ScopedEnv;

class Environment : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    krnHome_.emplace("KRN_HOME", folder_.c_str());
    nvxHome_.emplace("NVX_HOME", "/nvx");
    platform_.emplace("KRN_PLATFORM", "linux64");
  }
  // Optional, so that SetUp can fill them after the base's SetUp has run: KRN_HOME takes the path
  // of folder_.
  std::optional<ScopedEnv> krnHome_, nvxHome_, platform_;
};

struct MissingRow {
  const char* name;
  const char* unset[3];
  int code;
};

// Where several variables are unset, the order of the checks decides and not the order in the row:
// the last row names KRN_HOME last and still expects -2.
const MissingRow kMissing[] = {
    {"AllSet", {}, 0},
    {"KrnHome", {"KRN_HOME"}, -2},
    {"NvxHome", {"NVX_HOME"}, -3},
    {"KrnPlatform", {"KRN_PLATFORM"}, -4},
    {"NvxHomeAndPlatformReportsNvxHome", {"NVX_HOME", "KRN_PLATFORM"}, -3},
    {"AllReportsKrnHome", {"KRN_PLATFORM", "NVX_HOME", "KRN_HOME"}, -2},
};

class Missing : public Environment, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(Missing, FirstUnsetVariableGivesItsCode) {
  // Held here so that the variables stay unset beyond the loop, until the KRNEnv below has read
  // them.
  std::vector<std::unique_ptr<ScopedEnv>> unset;
  // A row with fewer than three names leaves the rest of its array null.
  for (const char* name : GetParam().unset)
    if (name != nullptr) unset.push_back(std::make_unique<ScopedEnv>(name, nullptr));
  EXPECT_EQ(KRNEnv("tool").CheckEnvVariables(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Variables, Missing, ::testing::ValuesIn(kMissing),
                         [](const ::testing::TestParamInfo<MissingRow>& info) { return info.param.name; });

TEST_F(Environment, EmptyVariableCountsAsUnset) {
  // Stands over the linux64 that SetUp gave, until the end of the test.
  ScopedEnv empty("KRN_PLATFORM", "");
  EXPECT_EQ(KRNEnv("tool").CheckEnvVariables(), -4);
}

TEST_F(Environment, DefaultsWithoutEntry) {
  // The file is there but has no section for the key, so each text read from it is empty and the
  // defaults must come back.
  testkit::WriteWholeFile(folder_ / "standard/envlaunch.ini", "[other]\nFamilyDir=x\n");
  const KRNEnv env("tool");
  EXPECT_EQ(env.GetKRN_HOME(), folder_.string());
  EXPECT_EQ(env.GetNVX_HOME(), "/nvx");
  EXPECT_EQ(env.GetKRN_PLATFORM(), "linux64");
  EXPECT_EQ(env.GetFamilyDir(), "tool");
  EXPECT_EQ(env.GetBinDir(), "bin");
  EXPECT_EQ(env.GetExeName(), "");
  EXPECT_EQ(env.GetRunMode(), "");
}

TEST_F(Environment, EntryTextsWithPathsInSlashes) {
  testkit::WriteWholeFile(folder_ / "Standard/EnvLaunch.INI",  // found whatever its case
                          "[TOOL]\n"
                          "ExeName=tool2\nExePath=\\opt\\tool\\tool2\nFamilyDir=fam\\sub\nBinDir=\n"
                          "ArgPrefix=-p \\x\nLauncher=C:\\bin\\run\nLauncherOptions=-a\nRunMode=FALSE\nRunArgs=TRUE\n");
  // The key tool also finds the section [TOOL]: the case of a section name does not count.
  const KRNEnv env("tool");
  EXPECT_EQ(env.GetExeName(), "tool2");
  EXPECT_EQ(env.GetExePath(), "/opt/tool/tool2");
  EXPECT_EQ(env.GetFamilyDir(), "fam/sub");
  EXPECT_EQ(env.GetBinDir(), "bin");  // empty: the default
  EXPECT_EQ(env.GetArgPrefix(), "-p \\x");  // arguments are not paths
  EXPECT_EQ(env.GetLauncher(), "C:/bin/run");
  EXPECT_EQ(env.GetLauncherOptions(), "-a");
  EXPECT_EQ(env.GetRunMode(), "FALSE");
  EXPECT_EQ(env.GetRunArgs(), "TRUE");
}

TEST_F(Environment, PipeInPlaceOfIniIsNotRead) {
  std::filesystem::create_directories(folder_ / "standard");
  ASSERT_EQ(::mkfifo((folder_ / "standard/envlaunch.ini").c_str(), 0600), 0);
  EXPECT_EQ(KRNEnv("tool").GetFamilyDir(), "tool");  // returns at once instead of waiting for a writer
}

// Runs `body` with our standard output and error going to files; gives them back.
std::pair<std::string, std::string> Captured(const std::filesystem::path& folder, const std::function<void()>& body) {
  // Text buffered before the switch must go to the real streams, not into the files.
  std::fflush(nullptr);
  // Duplicates keep the real streams open while descriptors 1 and 2 lead elsewhere; a started
  // program inherits those two numbers, so its output is caught as well as ours.
  const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
  const int out = ::open((folder / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open((folder / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  body();
  // What body left in the buffers has to reach the files before the descriptors are switched back.
  std::fflush(nullptr);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  // Descriptors 1 and 2 are duplicates of their own, so closing these four leaves the real streams
  // open.
  for (int fd : {out, err, savedOut, savedErr}) ::close(fd);
  return {testkit::ReadWholeFile(folder / "out"), testkit::ReadWholeFile(folder / "err")};
}

struct RunRow {
  const char* name;
  const char* command;
  int status;
  const char* err;  // start of what our standard error got
};

// In the second row sh takes the word after the command as $0, which leaves two arguments, "a;b c"
// and x. An outer shell would have replaced $# itself and split nothing the same way. SIGTERM is
// 15, so the third row expects 143. The blank command splits into an empty vector, which is
// refused before anything is started.
const RunRow kRuns[] = {
    {"ExitStatus", "sh -c \"exit 3\"", 3, ""},
    {"QuotesGroupWithoutShell", "sh -c \"test $# = 2\" sh \"a;b c\" x", 0, ""},
    {"Signal", "sh -c \"kill -TERM $$\"", 128 + SIGTERM, ""},
    {"CannotStart", "\"/no such/program\" x", 127, "cannot start /no such/program: "},
    {"EmptyCommand", "  ", 127, "cannot start an empty command"},
};

class Run : public testkit::InWorkFolder, public ::testing::WithParamInterface<RunRow> {};

TEST_P(Run, BothFormsAnswerStatus) {
  for (bool pipes : {false, true}) {
    // Neither 99 nor -1 is an expected answer, so a call that left them untouched would fail the
    // checks; a program that cannot start must set the id to 0.
    unsigned long pid = 99;
    int status = -1;
    // The checks stand after Captured has returned, so their messages reach the real output and
    // not the files.
    const auto [out, err] = Captured(folder_, [&] {
      status = pipes ? KRNEnv::CmdExecRunCmdPipes(GetParam().command, pid) : KRNEnv::CmdExecRunCmd(GetParam().command, pid);
    });
    EXPECT_EQ(status, GetParam().status) << (pipes ? "pipes" : "direct");
    // rfind from position 0 asks whether the text starts with the expected one; an empty
    // expectation accepts any text.
    EXPECT_EQ(err.rfind(GetParam().err, 0), 0u) << err;
    EXPECT_EQ(pid != 0, GetParam().status != 127) << pid;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, Run, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunRow>& info) { return info.param.name; });

TEST_F(Run, VectorEntriesArriveWhole) {
  // The second sh is $0, so printf gets the last four entries and repeats its format for each. A
  // quote inside an entry, an empty entry, a backslash and a tab would show any splitting or
  // quoting on the way; the empty one must still print [].
  const std::vector<std::string> arguments = {"sh", "-c", "printf '[%s]' \"$@\"", "sh", "a\" b \"c", "", "\\", "\t"};
  for (bool pipes : {false, true}) {
    unsigned long pid = 0;
    int status = -1;
    const auto [out, err] = Captured(folder_, [&] {
      status = pipes ? KRNEnv::CmdExecRunCmdPipes(arguments, pid) : KRNEnv::CmdExecRunCmd(arguments, pid);
    });
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(out, "[a\" b \"c][][\\][\t]") << (pipes ? "pipes" : "direct");
  }
}

TEST_F(Run, PipesCarryBothStreamsBeyondAPipeBuffer) {
  // 300000 bytes to each stream: more than a pipe holds, so both must be read while the program runs.
  const std::string command = "sh -c \"head -c 300000 /dev/zero | tr '\\0' o; head -c 300000 /dev/zero | tr '\\0' e >&2; echo end\"";
  unsigned long pid = 0;
  int status = -1;
  const auto [out, err] = Captured(folder_, [&] { status = KRNEnv::CmdExecRunCmdPipes(command, pid); });
  EXPECT_EQ(status, 0);
  // Each stream is compared alone, as the order in which bytes of the two arrive is not fixed.
  EXPECT_EQ(out, std::string(300000, 'o') + "end\n");
  EXPECT_EQ(err, std::string(300000, 'e'));
}

// Our own stream failing (a full disk: a node of the full device in the
// test folder) does not drop the program's output without a word: the rest
// is read and dropped, the loss is named on standard error, and a program
// that ended well gives kOutputLost; its own failure status stays.
struct LossRow {
  const char* name;
  const char* command;
  int status;
};

class OutputLoss : public testkit::InWorkFolder, public ::testing::WithParamInterface<LossRow> {};

TEST_P(OutputLoss, IsReportedAndFailsTheRun) {
  const auto full = folder_ / "full";
  // Making a device node needs root's rights. Writes to this one fail with ENOSPC, the "No space
  // left on device" expected below.
  ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0);
  std::fflush(nullptr);
  const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
  const int out = ::open(full.c_str(), O_WRONLY);
  const int err = ::open((folder_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Checked before the switch, while a failure message can still reach the real output.
  ASSERT_GE(out, 0);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  unsigned long pid = 0;
  // Only the pipes form can see the loss, because there the writes to our stream are made by us
  // and not by the program.
  const int status = KRNEnv::CmdExecRunCmdPipes(GetParam().command, pid);
  std::fflush(nullptr);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  for (int fd : {out, err, savedOut, savedErr}) ::close(fd);
  EXPECT_EQ(status, GetParam().status);
  // The first write already fails, so the whole output counts as lost: all 300000 bytes.
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "err"),
            "cannot pass on the program's standard output: No space left on device (300000 bytes lost)\n");
}

// Both programs lose the same output. The first ends with 0, which becomes kOutputLost (74); the
// second ends with 5, and that status is kept.
const LossRow kLosses[] = {
    {"ProgramEndedWell", "sh -c \"head -c 300000 /dev/zero\"", KRNEnv::kOutputLost},
    {"ProgramFailedToo", "sh -c \"head -c 300000 /dev/zero; exit 5\"", 5},
};

INSTANTIATE_TEST_SUITE_P(FullDisk, OutputLoss, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<LossRow>& info) { return info.param.name; });

}  // namespace
