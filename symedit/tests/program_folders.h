#pragma once
// The folders of the program runs a test starts: configuration and state in
// the test folder and a runtime folder for the hand-over socket, with the XDG
// variables pointed at them, no ini folder variable and no display (the
// tests' environment gives the offscreen platform).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "testkit/test_files.h"

namespace symedit_test {

class ProgramFolders {
 public:
  explicit ProgramFolders(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (const char* name : {"cfg", "state"}) fs::create_directories(folder / name);
    // Socket paths are short: the runtime folder gets a short name of its own.
    std::string runtime = (fs::temp_directory_path() / "sedXXXXXX").string();
    if (::mkdtemp(runtime.data()) == nullptr) ADD_FAILURE() << "no runtime folder";
    runtime_ = runtime;
    env_.push_back(std::make_unique<testkit::ScopedEnv>("XDG_CONFIG_HOME", (folder / "cfg").c_str()));
    env_.push_back(std::make_unique<testkit::ScopedEnv>("XDG_STATE_HOME", (folder / "state").c_str()));
    env_.push_back(std::make_unique<testkit::ScopedEnv>("XDG_RUNTIME_DIR", runtime_.c_str()));
    env_.push_back(std::make_unique<testkit::ScopedEnv>("SYMBOLEDITOR_INI_DIR", nullptr));
    env_.push_back(std::make_unique<testkit::ScopedEnv>("DISPLAY", nullptr));
    env_.push_back(std::make_unique<testkit::ScopedEnv>("WAYLAND_DISPLAY", nullptr));
  }
  ~ProgramFolders() {
    env_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
  ProgramFolders(const ProgramFolders&) = delete;
  ProgramFolders& operator=(const ProgramFolders&) = delete;

  const std::filesystem::path& runtime() const { return runtime_; }

 private:
  std::filesystem::path runtime_;
  std::vector<std::unique_ptr<testkit::ScopedEnv>> env_;
};

}  // namespace symedit_test
