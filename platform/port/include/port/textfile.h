#pragma once
// Text files: readers accept LF and CR LF line ends; a file being rewritten is
// written to a temporary file in its own folder and renamed over the old one,
// so a failed run never leaves a half-written file behind.
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

namespace port {

// Reads one line into `line`, without its LF or CR LF end. False at end of input.
bool ReadLine(std::istream& in, std::string& line);
bool ReadLine(std::FILE* in, std::string& line);

// Every line of a file; false when it cannot be opened.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

// A replacement for `target`, written to a uniquely named temporary file
// beside it (created exclusively). Commit() renames it over the target;
// destroying it uncommitted removes the temporary file and leaves the target as it was.
class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  std::FILE* Stream() { return file_; }
  const std::string& TemporaryPath() const { return tempPath_; }
  void Write(const std::string& text);
  // Flushes, closes and renames; false (target untouched) on any failure.
  bool Commit();
  void Discard();

 private:
  std::string target_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// Writes a whole file through AtomicFile.
bool WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace port
