#pragma once
// The temporary files of a run: a writer's temporary file (an AtomicFile's,
// each of a set's) is made here, under a name that carries the suite's own
// mark (TemporaryFileName) and the process id, and listed while it exists. A
// run stopped by SIGTERM, SIGINT or SIGHUP removes every listed file before
// it ends as the signal ends a process; a run killed outright leaves its
// files, and a later run that writes into the same folder removes those
// whose process is gone. Nothing without the mark is ever removed: a user's
// file or folder that merely looks like a temporary one stays.
//
// The list is read by a signal handler: it holds plain copies of the names
// in slots that are swapped atomically, and nothing in the handler
// allocates or locks. Files may be made on several threads: the handler
// waits for those being made on other threads before it removes the files,
// and none is begun after.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "port/text_set.h"

namespace port {

class TemporaryName;

// A folder that many temporary files are made in: looked up once and held
// open (without read access: O_PATH), so that each file is checked, made and
// renamed relative to it. Its entries are read once, when it is opened: the
// stale temporary files among them are swept (see RemoveStaleTemporaries)
// and the names kept, so that a target that was not there needs no look-up.
class TemporaryFolder {
 public:
  // The file that marks a folder as one this suite is filling (more of it,
  // when it grows past the file-size limit, bear ".1", ".2", ... after it).
  static constexpr const char* kFolderMark = ".skedra-temp.folder";

  // `path` "" is the current folder. Valid() is false (Errno() says why)
  // when the folder cannot be opened.
  explicit TemporaryFolder(std::string path);
  // A folder this run has just made under a temporary name, to be filled
  // and put in place whole (AtomicFileSet::StageFolder): its files are made
  // under their own names, nothing being in their way.
  struct JustMade {};
  // The folder is marked as this suite's before anything is made in it: a
  // file (kFolderMark) that lists, ahead of each file, the names of the
  // files made in it, so that a later run removes the folder of a killed
  // run only when it holds nothing else.
  TemporaryFolder(std::string path, JustMade);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Errno() const { return errno_; }
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  dev_t Device() const { return device_; }
  // False when the folder held no entry `name` when it was opened; true when
  // it did, or when its entries could not be read.
  bool MayHold(std::string_view name) const { return !listed_ || names_.Contains(name); }
  bool Fresh() const { return fresh_; }
  // A fresh folder: adds `name` to its list of files made in it; false
  // (errno set) when the list could not be written.
  bool Record(std::string_view name) const;
  // A fresh folder: removes its mark (before it is put in place or
  // removed); it is no longer this suite's to sweep.
  void Unmark() const;

 private:
  // Opens path_ (with `flags` beside O_PATH and O_DIRECTORY) and looks at
  // it; false (Errno() set) when it cannot be opened.
  bool Open(int flags, struct stat& st);

  std::string path_;
  int fd_ = -1;
  int errno_ = 0;
  dev_t device_ = 0;
  TextSet names_;
  bool listed_ = false;
  bool fresh_ = false;
  // Opens the next file of the mark (kFolderMark, then kFolderMark ".1",
  // ".2", ...) for appending; false (errno set) when it cannot be made.
  bool NextMark() const;

  // The files of a fresh folder's mark, their names listed as temporary
  // files are: a mark that may grow no further (the file-size limit) goes
  // on in the next one. The last is open for appending.
  mutable std::mutex markMutex_;
  mutable int markFd_ = -1;
  mutable std::vector<std::unique_ptr<TemporaryName>> marks_;
};

// One listed temporary file: made (created exclusively) by Create and
// listed until Forget (it was renamed, or is removed by someone else) or
// Remove. Destroying it forgets it; the file itself stays.
class TemporaryName {
 public:
  TemporaryName() = default;
  ~TemporaryName() { Forget(); }
  TemporaryName(TemporaryName&& other) noexcept;
  TemporaryName& operator=(TemporaryName&& other) noexcept;
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  // Creates the temporary file for `target` beside it, exclusively, with
  // the permissions `mode` (less the umask), and lists it; `fd` is its
  // descriptor, or -1 (errno set, the name empty) when it could not be created. The name is
  // TemporaryFileName's in the target's folder; a name too long for
  // that keeps its first bytes and a hash of the whole ("~<16 hex digits>"),
  // so that every target name that fits the file system (255 bytes) has a
  // temporary name that fits too; a longer target name is refused at once
  // (ENAMETOOLONG), as no rename could put the file in place. The first file made in a folder sweeps
  // the folder of temporary files that runs no longer alive left there.
  static TemporaryName Create(const std::string& target, int& fd, mode_t mode = 0600);
  // The same for the file `name` (no folder part) of an open folder; the
  // folder was swept when it was opened. In a fresh folder the file is made
  // under `name` itself, recorded in the folder's mark first.
  static TemporaryName Create(const TemporaryFolder& folder, std::string_view name, int& fd, mode_t mode = 0600);
  // A folder beside `target`, named and listed as a temporary file is, made
  // with the permissions `mode` (less the umask); empty (errno set) when it
  // could not be made. Removed like a file: a stop removes the listed files
  // first, then the listed folders (a stale one is removed with its files).
  static TemporaryName CreateFolder(const std::string& target, mode_t mode = 0777);

  const std::string& Path() const { return path_; }
  // The name relative to the folder it was made in: Path() for a file made
  // by its path, the bare file name for one made in a TemporaryFolder.
  const char* NameInFolder() const { return path_.c_str() + nameAt_; }
  bool Empty() const { return path_.empty(); }
  // Takes the name off the list (the file was renamed or removed).
  void Forget();
  // Removes the file (an empty folder) and takes the name off the list.
  void Remove();

 private:
  friend class TemporaryFolder;
  enum class Kind { kFile, kFolder, kNamed };  // kNamed: a file under the name itself
  static TemporaryName Beside(const std::string& target, Kind kind, int& fd, mode_t mode);
  // Lists `path` (folder prefix `folder` bytes long), then creates
  // `NameInFolder()` relative to `folderFd`.
  static TemporaryName Make(int folderFd, std::string folder, std::string_view name, Kind kind, int& fd, mode_t mode);

  std::string path_;
  std::size_t nameAt_ = 0;
  std::size_t slot_ = static_cast<std::size_t>(-1);
};

// The prefix of every temporary name this suite makes: no user's file
// carries it by chance.
inline constexpr const char* kTemporaryMark = ".skedra-temp.";

// The file name (without folder) that a temporary file of `name` gets:
// kTemporaryMark, `name`, ".<pid>", "." and the six characters "XXXXXX" for
// the unique part, ".tmp". Every temporary file or folder of the suite is
// named here.
std::string TemporaryFileName(const std::string& name, long pid);

// Removes from `folder` the temporary files whose process has ended:
// regular files of this user, not linked elsewhere, named as
// TemporaryFileName names them, with a process id that could be one and is
// neither this process nor a live one. A process id reused by a live
// process keeps its files until that process is gone too. A folder so named
// goes only when it is empty, or when it carries its mark and every other
// entry is a file its mark lists (a regular file of this user, not linked
// elsewhere); anything else keeps it whole.
void RemoveStaleTemporaries(const std::string& folder);

// While one lives, a stop of this run is passed on first to the child
// `pid` the run waits for (the same signal, sent with kill), and the child is
// given a moment to end, removing its own temporary files, before this run
// removes its files and ends. One child at a time: the latest one made.
class StopPassedOn {
 public:
  explicit StopPassedOn(long pid);
  ~StopPassedOn();
  StopPassedOn(const StopPassedOn&) = delete;
  StopPassedOn& operator=(const StopPassedOn&) = delete;

 private:
  long before_;
};

// A thread for `work` that never takes SIGTERM, SIGINT or SIGHUP: they go
// to the run's other threads, so that a stop never interrupts the files
// this one makes (the handler waits for them instead). Throws as
// std::thread does when no thread can be made.
std::thread ThreadWithoutStops(std::function<void()> work);

// While one lives, SIGTERM, SIGINT and SIGHUP wait on the thread that made
// it (the run's other threads, made by ThreadWithoutStops, never take them):
// steps that must not be cut in two, as the renames that put a set of files
// and their backups in place, run whole, and a stop that came meanwhile acts
// once it is destroyed.
class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t before_;
};

// Removes every listed temporary file, then every listed folder (empty by
// then), and lets no further one be made: for a run that ends at once (a
// stop, memory run out). Only async-signal-safe calls.
void RemoveEveryTemporary();

// Makes SIGTERM, SIGINT and SIGHUP remove every listed temporary file and
// then end the process as the signal would have (its default action, the
// usual exit status). A signal the process ignores, or handles itself, is
// left alone. Installed once; further calls do nothing.
void RemoveTemporariesWhenStopped();

}  // namespace port
