#pragma once
// Runs a test inside a fresh temporary folder (the netlister reads and writes
// "sym/..." relative to the current folder) and restores the folder after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_files.h"

class InWorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    folder_ = FreshTestFolder("skedra-sw");
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Paths relative to the work folder.
  static void WriteFile(const std::filesystem::path& path, const std::string& text) { WriteWholeFile(path, text); }
  static std::string ReadFile(const std::filesystem::path& path) { return ReadWholeFile(path); }

  std::filesystem::path folder_;

 private:
  std::filesystem::path previous_;
};

// Sets an environment variable for one scope.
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

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};
