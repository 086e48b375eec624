// The journal of a project save's commit, and the completion of commits
// that a killed save left behind.
#include "sk/commit_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "cpp/path.h"
#include "port/temporary_files.h"
#include "sk/saver.h"

namespace sk {

namespace {

// A record is its kind ('R' a rename, 'D' a removal, 'E' the end) and its
// fields, each ended by a NUL byte (a path may hold any other byte).
constexpr char kRename = 'R';
constexpr char kRemove = 'D';
constexpr char kJournalEnd = 'E';
constexpr const char* kAbsent = "-";  // nothing stood at the target
constexpr const char* kAny = "*";     // a target renamed over twice in one commit

// What stands at `path`, as "<device>:<inode>", or kAbsent.
std::string Identity(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return kAbsent;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path as an absolute one: a later run that completes the journal may
// work in another folder.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool ParseCommitJournal(std::string_view text, const std::function<void(const CommitRecord&)>& each) {
  CommitRecord record{};
  while (!text.empty()) {
    record.kind = text.front();
    record.fields.clear();
    text.remove_prefix(1);
    const std::size_t count = record.kind == kRename ? 3 : record.kind == kRemove ? 2 : 0;
    if (record.kind == kJournalEnd) return text.empty();
    if (count == 0) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const auto end = text.find('\0');
      if (end == std::string_view::npos) return false;
      record.fields.push_back(text.substr(0, end));
      text.remove_prefix(end + 1);
    }
    each(record);
  }
  return false;
}

bool ParseCommitJournal(std::string_view text, std::vector<CommitRecord>& records) {
  return ParseCommitJournal(text, [&records](const CommitRecord& record) { records.push_back(record); });
}

namespace {

// The folders a save of the project writes into (the work folders of the
// project and of its primary library, and their "bac" folders), each as the
// path it resolves to. A journal names nothing else: one that does is no
// save's of this project (a folder handed over by someone else may hold any
// file of that name), and is not used.
class CJournalScope {
 public:
  explicit CJournalScope(const std::string& projectFolder) : project_(projectFolder) {
    AddWorkFolders(project_, {"sch", "wir", "sym"});
  }

  // The path a journal names, in the folder it resolves to; "" when it is
  // not one a save of the project writes.
  std::string Resolve(std::string_view path) {
    const auto slash = path.rfind('/');
    // Every path a save notes is absolute; another would depend on the
    // folder this run works in.
    if (path.empty() || path.front() != '/' || slash == std::string_view::npos) return {};
    const std::string_view name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return {};
    const std::string folder(path.substr(0, slash == 0 ? 1 : slash));
    auto known = resolved_.find(folder);
    if (known == resolved_.end()) known = resolved_.emplace(folder, Allowed(folder)).first;
    return known->second.empty() ? std::string() : known->second + "/" + std::string(name);
  }

 private:
  void AddWorkFolders(const std::string& root, std::initializer_list<const char*> names) {
    for (const char* name : names)
      for (const char* under : {"", "/bac"})
        if (const std::string real = RealPath(root + "/" + name + under); !real.empty()) folders_.insert(real);
  }

  // The folder as it resolves (links followed), when it is one of the
  // save's; the primary library is looked up the first time a folder
  // outside the project's is named.
  std::string Allowed(const std::string& folder) {
    const std::string real = RealPath(folder);
    if (real.empty()) return {};
    if (folders_.count(real) == 0 && !libraryAdded_) {
      libraryAdded_ = true;
      try {
        AddWorkFolders(PrimaryLibraryFolder(project_), {"sym"});
      } catch (const std::exception&) {
        // Settings that cannot be read place no library folder.
      }
    }
    return folders_.count(real) != 0 ? real : std::string();
  }

  static std::string RealPath(const std::string& path) {
    char* const real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string result(real);
    std::free(real);
    return result;
  }

  std::string project_;
  std::unordered_set<std::string> folders_;
  std::unordered_map<std::string, std::string> resolved_;  // a named folder -> its resolved path, "" if not allowed
  bool libraryAdded_ = false;
};

bool Temporary(const std::string& path) {
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  return name.substr(0, std::strlen(port::kTemporaryMark)) == port::kTemporaryMark;
}

// Whether every record of a complete journal is one a save of the project
// could have written: renames of the suite's temporary files (the new files
// and the staged backups) to a name in the same folder, and removals, all in
// the folders the save writes.
bool WithinScope(std::string_view text, CJournalScope& scope) {
  bool within = true;
  ParseCommitJournal(text, [&](const CommitRecord& record) {
    if (!within) return;
    const std::string first = scope.Resolve(record.fields[0]);
    if (record.kind == kRename) {
      const std::string to = scope.Resolve(record.fields[1]);
      within = !first.empty() && !to.empty() && Temporary(first) && FolderOf(first) == FolderOf(to);
    } else {
      within = !first.empty();
    }
  });
  return within;
}

// Makes the renames and removals of a complete journal whose records are
// all within the scope, one record at a time (a journal may be large:
// nothing of it is held but the folders).
void Replay(std::string_view text, CJournalScope& scope) {
  std::set<std::string> folders;
  ParseCommitJournal(text, [&](const CommitRecord& record) {
    const std::string first = scope.Resolve(record.fields[0]);
    if (record.kind == kRename) {
      const std::string to = scope.Resolve(record.fields[1]);
      if (!Exists(first)) return;  // renamed before the run was killed
      if (record.fields[2] != kAny && Identity(to) != record.fields[2]) return;  // changed since
      if (::rename(first.c_str(), to.c_str()) != 0) return;
      // Both names were links to one file (the rename did nothing): the
      // staged one is the journal's own.
      if (Exists(first) && Identity(first) == Identity(to)) ::unlink(first.c_str());
      folders.insert(FolderOf(to));
    } else if (Identity(first) == record.fields[1]) {
      ::unlink(first.c_str());
      folders.insert(FolderOf(first));
    }
  });
  for (const std::string& folder : folders) SyncFolder(folder);
}

// A journal that is not used stays where it is (it may be no file of this
// suite's), and is named once in a run however often the project is read.
void WarnUnused(const std::string& path, const char* why) {
  static std::mutex mutex;
  static std::unordered_set<std::string> warned;
  const std::lock_guard<std::mutex> lock(mutex);
  if (warned.insert(path).second)
    std::cerr << "Warning: " << path << " " << why << "; it was not used\n";
}

// Finishes the commit of one journal unless its run is alive. Only a
// journal that was completed is removed.
void Complete(const std::string& projectFolder, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  struct stat now;
  // Only this user's own journal, not held by a live run, and still there.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::lstat(path.c_str(), &now) != 0 || now.st_ino != st.st_ino ||
      now.st_dev != st.st_dev) {
    ::close(fd);
    return;
  }
  // Mapped, not read: the file is the user's and may be of any size.
  void* const map = st.st_size > 0 ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                                   : MAP_FAILED;
  const std::string_view text = map == MAP_FAILED ? std::string_view()
                                                  : std::string_view(static_cast<const char*>(map), static_cast<std::size_t>(st.st_size));
  bool completed = false;
  // Only a whole journal is replayed; one cut short was written by a run
  // killed before its first rename, or is no journal at all.
  if (!ParseCommitJournal(text, [](const CommitRecord&) {})) {
    WarnUnused(path, "is no complete commit journal of a save");
  } else if (CJournalScope scope(projectFolder); !WithinScope(text, scope)) {
    WarnUnused(path, "names files that no save of this project writes");
  } else {
    Replay(text, scope);
    completed = true;
    std::cerr << "Warning: the save into " << projectFolder << " that was cut off has been completed from its journal\n";
  }
  if (map != MAP_FAILED) ::munmap(map, static_cast<std::size_t>(st.st_size));
  if (completed) {
    ::unlink(path.c_str());
    SyncFolder(projectFolder);
  }
  ::close(fd);
}

}  // namespace

CCommitJournal::~CCommitJournal() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes; the journal stays for the next save
}

void CCommitJournal::Rename(const std::string& from, const std::string& to) {
  records_ += kRename;
  records_ += Absolute(from);
  records_ += '\0';
  records_ += Absolute(to);
  records_ += '\0';
  records_ += targets_.insert(to).second ? Identity(to) : kAny;
  records_ += '\0';
}

void CCommitJournal::Remove(const std::string& path) {
  records_ += kRemove;
  records_ += Absolute(path);
  records_ += '\0';
  records_ += Identity(path);
  records_ += '\0';
}

void CCommitJournal::Write(const std::string& projectFolder) {
  records_ += kJournalEnd;
  path_ = cpp::ToNativePath(cpp::Path(projectFolder) / (kPrefix + std::to_string(::getpid())));
  const auto fail = [&](int errnum) {
    if (fd_ >= 0) {
      ::unlink(path_.c_str());
      ::close(fd_);
      fd_ = -1;
    }
    return std::runtime_error("cannot write " + path_ + ": " + std::strerror(errnum) + "\n");
  };
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) throw fail(errno);
  if (::flock(fd_, LOCK_EX) != 0 || !WriteAll(fd_, records_) || ::fsync(fd_) != 0) throw fail(errno);
  SyncFolder(FolderOf(path_));
}

void CCommitJournal::Finish() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

void CompleteInterruptedCommits(const std::string& projectFolder) {
  const std::string folder = cpp::ToNativePath(cpp::Path(projectFolder));
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> journals;
  const std::string_view prefix(CCommitJournal::kPrefix);
  while (const dirent* entry = ::readdir(dir))
    if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix)
      journals.push_back(folder + "/" + entry->d_name);
  ::closedir(dir);
  for (const std::string& journal : journals) Complete(folder, journal);
}

}  // namespace sk
