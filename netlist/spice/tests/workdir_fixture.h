#pragma once
// Runs a test inside a fresh temporary folder (the netlister reads and writes
// "sym/..." relative to the current folder): the shared fixture, with short
// names for reading and writing files there.
#include <filesystem>
#include <string>

#include "testkit/test_files.h"

using testkit::FreshTestFolder;
using testkit::ReadWholeFile;
using testkit::ScopedEnv;
using testkit::WriteWholeFile;

class InWorkFolder : public testkit::InWorkFolder {
 protected:
  // Paths relative to the work folder.
  static void WriteFile(const std::filesystem::path& path, const std::string& text) { WriteWholeFile(path, text); }
  static std::string ReadFile(const std::filesystem::path& path) { return ReadWholeFile(path); }
};
