#pragma once
// A test fixture that runs each test in a fresh temporary folder (the
// current directory during the test) and restores the environment
// variables it changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    oldCwd_ = buf;
    std::string tmpl = (std::filesystem::temp_directory_path() / "obfiles.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = std::filesystem::canonical(tmpl).string();
    ASSERT_EQ(chdir(root_.c_str()), 0);
  }
  void TearDown() override {
    for (auto& [name, value] : savedEnv_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    if (chdir(oldCwd_.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  // Sets (value non-null) or unsets an environment variable for this test.
  void Env(const std::string& name, const char* value) {
    if (!savedEnv_.count(name)) {
      const char* old = std::getenv(name.c_str());
      savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value, 1);
    else unsetenv(name.c_str());
  }

  // Path of a name inside the temporary folder.
  std::string At(const std::string& rel) const { return root_ + "/" + rel; }
  void MkDir(const std::string& rel) { std::filesystem::create_directories(At(rel)); }
  void Touch(const std::string& rel, const std::string& content = "x") {
    std::filesystem::path p = At(rel);
    std::filesystem::create_directories(p.parent_path());
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr) << p;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(At(rel)); }
  bool IsDir(const std::string& rel) const { return std::filesystem::is_directory(At(rel)); }

  std::string root_;

 private:
  std::string oldCwd_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};
