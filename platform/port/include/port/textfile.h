#pragma once
// Text files: readers accept LF and CR LF line ends; a file being rewritten is
// written to a temporary file in its own folder and renamed over the old one,
// so a failed run never leaves a half-written file behind.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "port/temporary_files.h"

namespace port {

// Reads one line into `line`, without its LF or CR LF end. False at end of input.
bool ReadLine(std::istream& in, std::string& line);
bool ReadLine(std::FILE* in, std::string& line);

// Every line of a file; false when it cannot be opened or is not a regular
// file (judged on what was opened, without waiting on a FIFO).
bool ReadLines(const std::string& path, std::vector<std::string>& lines);

class AtomicFileSet;

// A replacement for `target`, written to a uniquely named temporary file
// beside it (named by TemporaryFileName, created exclusively, never read as
// a result, removed when the run is stopped: port/temporary_files.h). A target that exists and is not a regular file (a device, a FIFO,
// a folder) or is read-only (its owner may not write it) is refused before
// anything is opened: IsOpen() is false, Error() says which, and the target
// stays as it is. Commit() checks every write, flushes the data to the disk, closes
// and renames it over the target, so that a reader (or a run killed at any
// moment) sees either the old file or the whole new one. Destroying it
// uncommitted removes the temporary file and leaves the target as it was.
class AtomicFile {
 public:
  // Error() of a refused target.
  static constexpr const char* kNotARegularFile = "not a regular file";
  static constexpr const char* kReadOnly = "read-only file";

  explicit AtomicFile(std::string target);
  // The same, made for `set` (to be taken in with AtomicFileSet::Take): the
  // target is looked at, and the temporary file made and renamed, relative
  // to the set's open folder, which the set looks up and reads once for all
  // its files (a name the folder did not hold then is taken as a new file).
  AtomicFile(std::string target, AtomicFileSet& set);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False when the temporary file could not be created; Error() says why.
  bool IsOpen() const { return fd_ >= 0; }
  // The file for C calls; what was written to Out() before is in it. Ask
  // again after writing to Out(). Null when the file is not open or no
  // stream could be made for it (Error() says why).
  std::FILE* Stream();
  // The same file as a C++ stream (shares the position and the error state
  // with Stream()); it keeps what it is given until Stream(), Write(), a
  // flush or Close().
  std::ostream& Out();
  const std::string& TemporaryPath() const { return tempPath_.Path(); }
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
  friend class AtomicFileSet;
  class Buffer;
  // Made for a set: `folder` the set's open folder of the target (none: a
  // target without a file name, judged by its path), `umask` the set's.
  AtomicFile(std::string target, std::shared_ptr<const TemporaryFolder> folder, mode_t umask);
  // The process's umask.
  static mode_t Umask();
  // Renames a closed temporary file over `target`, relative to `folder`
  // when it was made there; 0, or -1 with errno set.
  static int RenameInPlace(const TemporaryName& temporary, const std::string& target, const TemporaryFolder* folder);
  // Judges the target and makes the temporary file, in `folder` (none: by
  // the target's path).
  void Open(std::shared_ptr<const TemporaryFolder> folder, mode_t umask);
  // Judges what stands at the target (existing_ filled when `exists`): true
  // (Error() set) when it is refused.
  bool Refused(bool exists);
  // Why a file standing at a target is not replaced (not a regular file,
  // read-only), or null.
  static const char* RefusalOf(const struct stat& target);
  // Makes the temporary file (fd_ its descriptor, -1 when it could not be
  // made): `nameInFolder` in folder_, or beside the target when null.
  void Create(const char* nameInFolder, mode_t umask);
  void Fail(int errnum);
  // Hands text to the file (the C stream once there is one); false, the
  // failure recorded, when it was refused.
  bool Put(const char* data, std::size_t size);
  Buffer& Buffered();
  // Close; the sync is left to the caller when `sync` is false.
  bool Close(bool sync);

  std::string target_;
  std::shared_ptr<const TemporaryFolder> folder_;  // the set's folder it was made in, or none
  TemporaryName tempPath_;
  int fd_ = -1;
  std::FILE* file_ = nullptr;  // made from fd_ when Stream() is first asked for
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> out_;
  std::string error_;
  struct stat existing_ {};
  bool exists_ = false;
  mode_t mode_ = 0600;       // the permissions of the result
  bool modeAtClose_ = false;  // set when it is closed: the umask kept some from the temporary file
  bool closed_ = false;
};

// Replacements of many files that become durable together: each file is
// written to its own temporary file as an AtomicFile is, but the costly sync
// to the disk is paid once for the whole set, not once per file. Commit()
// closes every file (checking every write), makes all their contents durable
// (a few files synced each, many with one sync per file system), renames each
// over its target in the order added, and syncs the folders, so that no
// target is replaced before its new content is on the disk. Only one file of
// the set is open at a time: adding a file closes the one before it.
// Destroying the set uncommitted removes every temporary file and leaves the
// targets as they were.
//
// Files may also be written behind the caller's back, on threads of the set
// (Queue, Append): a run that writes thousands of small files spends more
// time creating, writing and closing them than making their text, and its
// threads do that while it makes the next one.
class AtomicFileSet {
 public:
  AtomicFileSet();
  ~AtomicFileSet();
  AtomicFileSet(const AtomicFileSet&) = delete;
  AtomicFileSet& operator=(const AtomicFileSet&) = delete;

  // The next file of the set, open for writing (check IsOpen()); valid until
  // the next Add, Commit or Discard.
  AtomicFile& Add(std::string target);
  // Takes a file written on its own (an AtomicFile not committed) into the
  // set: closes it now, checking every write but leaving the sync to the
  // set, and renames it with the others at Commit. False when a write or the
  // close failed: the file's Error() says why, its temporary file is
  // removed, and the set goes on without it.
  bool Take(AtomicFile& file);
  // `path`, a folder that does not exist yet, is made under a temporary
  // name beside it (TemporaryFileName, marked as the suite's, removed as a temporary file
  // is), the set's files in `path` are made in it under their own names,
  // and Commit renames it to `path` once they are on the disk: one rename
  // for all of them, and the folder appears whole. With `replaceEmpty`,
  // `path` may be an empty folder the caller made itself, which the filled
  // one then replaces. Should `path` be there (and not empty) by then, the
  // files are moved into it one by one. False (nothing made) when `path` is
  // there (`replaceEmpty`: anything but an empty folder) or the folder
  // cannot be made: the caller makes `path`.
  bool StageFolder(const std::string& path, bool replaceEmpty = false);

  // Starts a file written on a thread of the set: `target` is judged and
  // its temporary file made there as Add does, and it is given the pieces
  // handed to Append, in order, until the last one (or the next Queue or
  // Finish). Its number
  // (from 0, in the order queued) asks QueuedOutcome how it went. A queued
  // file that could not be made or written is left out of the set; the
  // others go on.
  std::size_t Queue(std::string target);
  // The next piece of the file queued last; `last` ends the file. The
  // pieces not yet written wait in memory; Append waits while they are more
  // than a few megabytes.
  void Append(std::string piece, bool last = false);
  // Waits till every queued file is written and closed (each then waits
  // with the others, as a taken file does). Add, Take, Commit and Discard
  // finish the queued files first.
  void Finish();
  struct Outcome {
    bool made = false;   // its temporary file was made (else `error` says why not)
    std::string error;   // why it could not be made or written ("" when it was)
  };
  // How the queued file `number` went; asked after Finish, before Commit or
  // Discard.
  const Outcome& QueuedOutcome(std::size_t number) const;

  // Ends, closes and syncs every file of the set, so that only the renames
  // are left for Commit (which does this itself when it was not done): a
  // caller may note what is about to be renamed (Prepared()) first. False as
  // Commit is, the set discarded.
  bool Prepare();
  // The temporary file and the target of every file Prepare made ready, in
  // the order Commit renames them.
  std::vector<std::pair<std::string, std::string>> Prepared() const;
  // False at the first failure (a write, a close, the sync or a rename):
  // FailedTarget() and Error() say where and why; targets renamed before it
  // hold their new content, the others are untouched and every temporary
  // file left is removed. `placed`, when given, is called after each file
  // is put in place with its number in the set.
  bool Commit(const std::function<void(std::size_t)>& placed = {});
  void Discard();
  std::size_t Size() const { return closed_.size() + (open_ ? 1 : 0); }
  const std::string& FailedTarget() const { return failedTarget_; }
  const std::string& Error() const { return error_; }

 private:
  friend class AtomicFile;
  struct Closed {
    TemporaryName temporary;
    std::string target;
    std::shared_ptr<const TemporaryFolder> folder;  // the folder it was made in, or none
  };
  class Writers;
  bool CloseOpen();
  bool Fail(const std::string& target, const std::string& error);
  // The open folder of that path ("" the current folder), looked up once.
  std::shared_ptr<const TemporaryFolder> Folder(std::string_view path);
  // The open folder that `target` is made in; none for a target without a
  // file name (judged by its path).
  std::shared_ptr<const TemporaryFolder> FolderOfTarget(const std::string& target);
  static Closed Kept(AtomicFile& file);
  // The umask, asked once.
  mode_t Umask();
  void Keep(AtomicFile& file);

  // A folder made to be put in place whole (StageFolder).
  struct Staged {
    std::shared_ptr<const TemporaryFolder> folder;  // open on `name`
    TemporaryName name;
    std::string path;        // where it goes
    bool replace = false;    // `path` is an empty folder to be replaced
    bool placed = false;     // renamed to `path`
    bool oneByOne = false;   // `path` was there: its files are moved one by one
  };
  // Puts the staged folder of `file` in place (or, where it cannot be, the
  // file alone), adding the folders to sync to `synced`; why the file could
  // not be put in place ("" when it was).
  std::string PlaceStaged(Closed& file, std::set<std::string>& synced);

  std::map<std::string, std::shared_ptr<const TemporaryFolder>, std::less<>> folders_;
  std::shared_ptr<const TemporaryFolder> lastFolder_;  // the one asked for last
  std::string lastFolderPath_;                         // its path as asked for
  std::vector<Staged> staged_;
  mode_t umask_ = 0;
  bool umaskKnown_ = false;
  std::unique_ptr<AtomicFile> open_;
  std::vector<Closed> closed_;
  std::unique_ptr<Writers> writers_;  // while files are queued
  std::vector<Outcome> outcomes_;     // of the queued files, by number
  std::string failedTarget_;
  std::string error_;
  bool prepared_ = false;  // closed and synced: only the renames are left
};

// Writes a whole file through AtomicFile.
bool WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace port
