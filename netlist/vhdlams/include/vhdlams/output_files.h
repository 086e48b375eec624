#pragma once
// The output files of one run: the VHDL file and the configuration file that
// the writers write to, in the output folder. Every file is written through a
// temporary file; a finished file is closed and, when the run's files are
// finished (FinishAll), all of them are made durable together (one sync,
// not one per file: a design a thousand blocks deep has a thousand files)
// and renamed into place. A file whose write fails keeps its old content and
// the run reports it, and then no file of the run is put in place. File names are
// made from design names: each becomes one safe path component, and two names
// that give the same file name in one run get distinct files (the later one
// with a numeric suffix).
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "port/textfile.h"

namespace vhdlams {

enum class OutputStream { kVhdl, kConfiguration };

// Commits a finished result file; on failure prints the system's reason on
// standard error and returns false (the old file stays as it was).
bool CommitOrReport(port::AtomicFile& file);

class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  ~OutputFiles();

  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }

  // The path that `fileName` is written to: the folder, "/", the name made
  // safe; a name that made the same safe name earlier in the run keeps its
  // path, another one gets a suffix. With `ownFile` the name gets a path no
  // file of the run had before (the configuration and the package beside
  // blocks that bear their names).
  std::string PathFor(std::string_view fileName, bool ownFile = false);

  // Makes `fileName` the file of the stream. The stream's previous file is
  // finished (renamed into place) unless it was opened with `keep`; a file
  // kept open and opened again starts afresh. False (reported with the
  // reason, the run failed, and what the stream is given then dropped)
  // when the file cannot be created.
  bool Open(OutputStream stream, std::string_view fileName, bool keep = false, bool ownFile = false);
  // The stream's current file is not to be kept: what is written to it
  // still goes to its temporary file, which is removed where it would have
  // been renamed into place (a result is whole or absent).
  void Abandon(OutputStream stream);
  // Both streams write to the VHDL file opened last.
  void ShareVhdlFile() { configurationShares_ = true; }

  std::ostream& Out(OutputStream stream);
  // The path of the file opened last (by either stream); empty before.
  const std::string& CurrentPath() const { return currentPath_; }

  // A file written beside the open ones (they stay open and current): the
  // path it is written to, or null (reported) when it cannot be created.
  std::unique_ptr<port::AtomicFile> OpenSideFile(std::string_view fileName);
  // Finishes a side file; false (reported) when it could not be written.
  bool FinishSideFile(std::unique_ptr<port::AtomicFile>& file) { return Finish(file); }

  // Finishes every open file and puts every finished file of the run into
  // place; false when a file could not be written (each failure is reported
  // on standard error). When any file failed, or the caller does not `keep`
  // them (the run failed), none is put in place: the old files stay.
  bool FinishAll(bool keep = true);
  // Whether any file failed so far.
  bool Failed() const { return failed_; }

 private:
  struct Slot {
    std::string path;
    std::unique_ptr<port::AtomicFile> file;
    bool openFailed = false;  // `path` could not be created: the stream drops its text
  };
  bool Finish(std::unique_ptr<port::AtomicFile>& file);
  void Report(const std::string& target, const std::string& error);

  std::string folder_;
  std::string currentPath_;
  // The finished files, renamed into place by FinishAll.
  std::unique_ptr<port::AtomicFileSet> finished_ = std::make_unique<port::AtomicFileSet>();
  Slot vhdl_;
  Slot configuration_;
  std::map<std::string, std::unique_ptr<port::AtomicFile>, std::less<>> kept_;  // by path
  bool configurationShares_ = false;
  bool failed_ = false;
  std::map<std::string, std::string, std::less<>> pathByName_;
  std::set<std::string, std::less<>> pathsTaken_;
  std::set<std::string, std::less<>> abandoned_;  // target paths whose files are discarded
};

}  // namespace vhdlams
