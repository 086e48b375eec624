#pragma once
// Test helpers shared by every test program: whole-file reads and writes,
// golden files (SKEDRA_UPDATE_GOLDEN=1 rewrites them from the output, any
// other value or none compares), a fresh temporary folder per test (removed
// when the test passes, kept and named when it fails), a fixture that runs
// the test inside one, scoped environment variables, and running a program
// of the suite with its output captured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "port/process.h"

namespace testkit {

// The whole content of a file ("" when it cannot be read).
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `text` to `path`, creating its folders.
inline void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline bool UpdatingGoldens() {
  const char* update = std::getenv("SKEDRA_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

// Compares `written` with the golden file as a whole text; with
// SKEDRA_UPDATE_GOLDEN=1 the golden file is written from `written` instead.
inline void ExpectMatchesGolden(const std::string& written, const std::filesystem::path& golden) {
  if (UpdatingGoldens()) WriteWholeFile(golden, written);
  EXPECT_TRUE(std::filesystem::exists(golden)) << golden << " is missing (SKEDRA_UPDATE_GOLDEN=1 writes it)";
  EXPECT_EQ(written, ReadWholeFile(golden)) << "differs from " << golden;
}

// The name of a table row for a test name generator: its index and `text`
// with every character other than a letter or digit made '_' ("r7_10K_5").
inline std::string RowName(std::size_t index, std::string_view text) {
  std::string name = "r" + std::to_string(index) + "_";
  for (char c : text)
    name += ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) ? c : '_';
  return name;
}

namespace detail {

// A fresh, empty folder <temp>/<prefix>_<name>_XXXXXX, created exclusively.
inline std::filesystem::path MakeTempFolder(const std::string& prefix, std::string name) {
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests are named "Case/N"
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_" + name + "_XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder from " + pattern);
  return pattern;
}

// Removes the folders FreshTestFolder made once their owner has ended: the
// test that made it, or the test suite (made in SetUpTestSuite), or the
// program (made outside any test). An owner that failed keeps its folders
// and names them on the error stream, so that they can be looked at.
class FolderSweeper : public ::testing::EmptyTestEventListener {
 public:
  // The one sweeper of the program, appended to GoogleTest's listeners (which
  // own it) when the first folder is made.
  static FolderSweeper& Instance() {
    static FolderSweeper* const sweeper = [] {
      auto* made = new FolderSweeper;
      ::testing::UnitTest::GetInstance()->listeners().Append(made);
      return made;
    }();
    return *sweeper;
  }

  void Add(const std::filesystem::path& folder) {
    const auto* unit = ::testing::UnitTest::GetInstance();
    const Owner owner = unit->current_test_info() != nullptr    ? Owner::kTest
                        : unit->current_test_suite() != nullptr ? Owner::kSuite
                                                                : Owner::kProgram;
    std::lock_guard<std::mutex> lock(mutex_);
    folders_.emplace_back(owner, folder);
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    Sweep(Owner::kTest, test.result()->Failed(), std::string(test.test_suite_name()) + "." + test.name());
  }
  void OnTestSuiteEnd(const ::testing::TestSuite& suite) override {
    Sweep(Owner::kSuite, suite.Failed(), suite.name());
  }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    Sweep(Owner::kProgram, unit.Failed(), "the test program");
  }

 private:
  enum class Owner { kTest, kSuite, kProgram };

  // Every folder of `owner` and below (a suite's end also takes what a test
  // left, a program's end everything).
  void Sweep(Owner owner, bool failed, const std::string& who) {
    std::vector<std::filesystem::path> ended;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<std::pair<Owner, std::filesystem::path>> kept;
      for (auto& entry : folders_) {
        if (entry.first <= owner) {
          ended.push_back(std::move(entry.second));
        } else {
          kept.push_back(std::move(entry));
        }
      }
      folders_ = std::move(kept);
    }
    for (const auto& folder : ended) {
      std::error_code ignored;
      if (!failed) {
        std::filesystem::remove_all(folder, ignored);
      } else if (std::filesystem::exists(folder, ignored)) {
        std::cerr << who << " failed: its folder " << folder.string() << " is kept\n";
      }
    }
  }

  std::mutex mutex_;
  std::vector<std::pair<Owner, std::filesystem::path>> folders_;
};

}  // namespace detail

// A fresh, empty folder of its own for the running test:
// <temp>/<prefix>_<suite>_<test>_XXXXXX, created exclusively. It is removed
// when the test ends, unless the test failed; then it is kept and its path
// printed. (Made in SetUpTestSuite, it lasts as long as the suite; made
// outside any test, as long as the program.)
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder =
      detail::MakeTempFolder(prefix, info ? std::string(info->test_suite_name()) + "_" + info->name() : "test");
  detail::FolderSweeper::Instance().Add(folder);
  return folder;
}

// Runs each test inside a fresh temporary folder, which is the current folder
// while the test runs (removed afterwards with FreshTestFolder's rule).
class InWorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    folder_ = FreshTestFolder("skedra");
    std::filesystem::current_path(folder_);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  std::filesystem::path folder_;

 private:
  std::filesystem::path previous_;
};

// Sets (or with nullptr unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_.c_str(), old_.c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

struct ProgramRun {
  int exitCode = -1;  // -1 when it could not start or ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// The path of a program the build made (SKEDRA_BIN_DIR is set for every test program).
inline std::string ProgramPath(const std::string& name) {
#ifdef SKEDRA_BIN_DIR
  return std::string(SKEDRA_BIN_DIR) + "/" + name;
#else
  return name;
#endif
}

// Runs argv (argv[0] a path, or a name looked up along PATH) in `folder`
// and collects its exit code and both output streams.
inline ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
  const std::filesystem::path capture = detail::MakeTempFolder("skedra-run", "capture");
  port::SpawnOptions options;
  options.workingDirectory = folder.string();
  options.stdoutPath = (capture / "out").string();
  options.stderrPath = (capture / "err").string();
  const port::SpawnResult result = port::Spawn(argv, options);
  ProgramRun run;
  if (result.started && result.signal == 0) run.exitCode = result.exitCode;
  run.signal = result.signal;
  run.out = ReadWholeFile(capture / "out");
  run.err = ReadWholeFile(capture / "err");
  if (!result.started) run.err += result.error;
  std::error_code ignored;
  std::filesystem::remove_all(capture, ignored);
  return run;
}

}  // namespace testkit
