#pragma once
// Text files: readers accept LF and CR LF line ends; a file being rewritten is
// written to a temporary file in its own folder and renamed over the old one,
// so a failed run never leaves a half-written file behind.
#include <cstdio>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace port {

// Reads one line into `line`, without its LF or CR LF end. False at end of input.
bool ReadLine(std::istream& in, std::string& line);
bool ReadLine(std::FILE* in, std::string& line);

// Every line of a file; false when it cannot be opened.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

// A replacement for `target`, written to a uniquely named temporary file
// beside it (".<name>.XXXXXX.tmp", created exclusively, never read as a
// result). Commit() checks every write, flushes the data to the disk, closes
// and renames it over the target, so that a reader (or a run killed at any
// moment) sees either the old file or the whole new one. Destroying it
// uncommitted removes the temporary file and leaves the target as it was.
class AtomicFile {
 public:
  explicit AtomicFile(std::string target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False when the temporary file could not be created; Error() says why.
  bool IsOpen() const { return file_ != nullptr; }
  // The file for C calls; what was written to Out() before is in it. Ask
  // again after writing to Out().
  std::FILE* Stream();
  // The same file as a C++ stream (shares the position and the error state
  // with Stream()); it keeps what it is given until Stream(), Write(), a
  // flush or Close().
  std::ostream& Out();
  const std::string& TemporaryPath() const { return tempPath_; }
  const std::string& Target() const { return target_; }
  void Write(std::string_view text);
  // Flushes, syncs and closes the temporary file, keeping it (TemporaryPath())
  // for reading until Commit or Discard; false (temporary file removed) when
  // any write, the flush or the close failed. Closing twice answers the same.
  bool Close();
  // Close, then rename over the target; false (target untouched, temporary
  // file removed) when any write, the flush, the close or the rename failed.
  bool Commit();
  void Discard();
  // The system's reason for the first failure ("" when none).
  const std::string& Error() const { return error_; }

 private:
  class Buffer;
  void Fail(int errnum);

  std::string target_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> out_;
  std::string error_;
  bool closed_ = false;
};

// Writes a whole file through AtomicFile.
bool WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace port
