// The list of a run's temporary files and the handler that removes them.
#include "port/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace port {

namespace {

// --- The list: slots in chunks that are never freed, so that the handler
// may walk them while the run adds and takes names.

constexpr std::size_t kChunkSlots = 1024;
constexpr std::size_t kMaxChunks = 4096;  // four million files at once; more go unlisted
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

struct Chunk {
  std::atomic<char*> slots[kChunkSlots] = {};
};

std::atomic<Chunk*> gChunks[kMaxChunks] = {};
// Set by the handler before it reads a slot; a name taken off the list
// after that is not freed, as the handler may be reading it.
std::atomic<bool> gStopping{false};
// The files being made this moment (named and listed, not yet created) on
// the run's threads, and whether this thread is making one: a stop waits
// for the others to finish theirs, so that no file is made after the list
// was emptied. Once stopping, no file is begun.
std::atomic<int> gMaking{0};
thread_local std::atomic<bool> tMaking{false};
std::atomic<pid_t> gOwner{0};  // the process that installed the handler
std::atomic<pid_t> gChild{0};  // the child the run waits for, to pass a stop on to
std::mutex gListMutex;         // guards the free slots and the count
std::size_t gSlotsUsed = 0;

std::vector<std::size_t>& FreeSlots() {
  static auto* slots = new std::vector<std::size_t>;  // lives as long as the handler may run
  return *slots;
}

std::size_t List(const std::string& path) {
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  std::lock_guard<std::mutex> lock(gListMutex);
  std::size_t slot;
  if (!FreeSlots().empty()) {
    slot = FreeSlots().back();
    FreeSlots().pop_back();
  } else if (gSlotsUsed < kChunkSlots * kMaxChunks) {
    slot = gSlotsUsed++;
  } else {
    delete[] copy;
    return kNoSlot;
  }
  std::atomic<Chunk*>& chunk = gChunks[slot / kChunkSlots];
  if (chunk.load() == nullptr) chunk.store(new Chunk);
  chunk.load()->slots[slot % kChunkSlots].store(copy);
  return slot;
}

void Unlist(std::size_t slot) {
  char* copy = gChunks[slot / kChunkSlots].load()->slots[slot % kChunkSlots].exchange(nullptr);
  if (!gStopping.load()) delete[] copy;
  std::lock_guard<std::mutex> lock(gListMutex);
  FreeSlots().push_back(slot);
}

}  // namespace

void RemoveEveryTemporary() {
  gStopping.store(true);
  // A file being made on another thread is listed before it is made: wait
  // (a second at most) until it is made, and remove it with the others.
  const struct timespec moment {0, 1'000'000};
  for (int i = 0; i < 1000 && gMaking.load() > (tMaking.load() ? 1 : 0); ++i) ::nanosleep(&moment, nullptr);
  for (std::size_t i = 0; i < kMaxChunks; ++i) {
    Chunk* chunk = gChunks[i].load();
    if (chunk == nullptr) break;
    for (std::atomic<char*>& slot : chunk->slots)
      if (const char* path = slot.load()) ::unlink(path);
  }
  // Then the folders being filled, now empty.
  for (std::size_t i = 0; i < kMaxChunks; ++i) {
    Chunk* chunk = gChunks[i].load();
    if (chunk == nullptr) break;
    for (std::atomic<char*>& slot : chunk->slots)
      if (const char* path = slot.load()) ::rmdir(path);
  }
}

namespace {

// Only async-signal-safe calls here.
void OnStop(int signal) {
  if (::getpid() == gOwner.load()) {  // not a child between fork and exec
    if (const pid_t child = gChild.load(); child > 0 && ::kill(child, signal) == 0) {
      // Two seconds at most for the child to end: one that goes on is left to run.
      const struct timespec pause {0, 10'000'000};
      for (int i = 0; i < 200 && ::waitpid(child, nullptr, WNOHANG) == 0; ++i) ::nanosleep(&pause, nullptr);
    }
    RemoveEveryTemporary();
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// --- Names

constexpr std::size_t kNameMax = 255;
constexpr const char* kUnique = "XXXXXX";
constexpr const char* kSuffix = ".tmp";

std::uint64_t Hash64(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The highest process id the system can give (PID_MAX_LIMIT).
constexpr long kMostProcessId = 4194304;

// The process id of a temporary file's name, or 0 when the name is not one.
// The form: kTemporaryMark <stem> "." <digits> "." <six letters or digits> ".tmp".
long PidOfTemporary(const char* name) {
  const std::size_t length = std::strlen(name);
  const std::size_t mark = std::strlen(kTemporaryMark);
  const std::size_t tail = 1 + 6 + 4;  // ".XXXXXX.tmp"
  if (length < mark + 1 + 1 + 1 + tail || std::strncmp(name, kTemporaryMark, mark) != 0) return 0;
  if (std::strcmp(name + length - 4, kSuffix) != 0 || name[length - tail] != '.') return 0;
  for (std::size_t i = length - tail + 1; i < length - 4; ++i)
    if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= '0' && name[i] <= '9')))
      return 0;
  std::size_t digitsEnd = length - tail;
  std::size_t digitsBegin = digitsEnd;
  while (digitsBegin > mark && name[digitsBegin - 1] >= '0' && name[digitsBegin - 1] <= '9') --digitsBegin;
  // A process id is written without leading zeros: "0123" is no name this suite made.
  if (digitsBegin == digitsEnd || digitsEnd - digitsBegin > 7 || digitsBegin < mark + 2 || name[digitsBegin - 1] != '.' ||
      name[digitsBegin] == '0')
    return 0;
  long pid = 0;
  for (std::size_t i = digitsBegin; i < digitsEnd; ++i) pid = pid * 10 + (name[i] - '0');
  return pid <= kMostProcessId ? pid : 0;  // no process has a greater one: not a name this suite made
}

// --- The unique part of a name: a counter of the process, started at a
// random point, so that a name is free at the first try; only a file left by
// an ended process of the same id can be in the way, and then the counter
// starts again elsewhere. The process id is asked once (again in a child
// made by fork).

constexpr std::uint64_t kUniqueNames = 62ull * 62 * 62 * 62 * 62 * 62;
std::atomic<std::uint64_t> gNextUnique{0};
std::atomic<pid_t> gPid{0};

std::uint64_t RandomStart() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    value = static_cast<std::uint64_t>(now.tv_nsec) * 1000003u ^ static_cast<std::uint64_t>(::getpid());
  }
  return value % kUniqueNames;
}

pid_t CurrentPid() {
  static std::once_flag once;
  std::call_once(once, [] {
    ::pthread_atfork(nullptr, nullptr, [] { gPid.store(0); });
    gNextUnique.store(RandomStart());
  });
  pid_t pid = gPid.load();
  if (pid == 0) {
    pid = ::getpid();
    gPid.store(pid);
  }
  return pid;
}

// Writes the next six letters and digits over `unique`.
void NextUnique(char* unique) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uint64_t value = gNextUnique.fetch_add(1) % kUniqueNames;
  for (int i = 5; i >= 0; --i) {
    unique[i] = kDigits[value % 62];
    value /= 62;
  }
}

bool ProcessIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Each folder is swept once in a run, at its first temporary file (known
// by its device and inode: a relative name may name another folder later).
// True the first time it is asked for that folder.
bool FirstSweep(const struct stat& folder) {
  static std::mutex mutex;
  static auto* swept = new std::set<std::pair<dev_t, ino_t>>;
  std::lock_guard<std::mutex> lock(mutex);
  return swept->emplace(folder.st_dev, folder.st_ino).second;
}

// A file that a run of this suite may have made: a regular file of `user`
// that no other name links to.
bool OwnFile(const struct stat& st, uid_t user) { return S_ISREG(st.st_mode) && st.st_uid == user && st.st_nlink == 1; }

// Whether `name` is a file of a folder's mark: kFolderMark, or kFolderMark,
// a dot and a number.
bool IsMark(const char* name) {
  const std::size_t length = std::strlen(TemporaryFolder::kFolderMark);
  if (std::strncmp(name, TemporaryFolder::kFolderMark, length) != 0) return false;
  if (name[length] == '\0') return true;
  if (name[length] != '.' || name[length + 1] == '\0') return false;
  for (const char* c = name + length + 1; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// Adds the names the mark file `name` lists (each ended by a NUL byte) to
// `names`; false when it is not the suite's own file.
bool ReadMark(int folder, const char* name, uid_t user, TextSet& names) {
  constexpr off_t kMostMark = off_t{1} << 30;  // a million names, and more
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && OwnFile(st, user) && st.st_size <= kMostMark;
  std::string text;
  if (ok) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  for (std::size_t at = 0; ok && at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) break;  // a name cut short: its file was not made
    names.Insert(std::string_view(text).substr(at, end - at));
    at = end + 1;
  }
  return ok;
}

// A folder that an ended run was filling (AtomicFileSet::StageFolder): an
// empty one goes; one that carries its mark goes with its files when every
// entry but the mark is a file the mark lists (a regular file of this user,
// not linked elsewhere). Anything else (a name the mark does not list, a
// folder, a link, another user's file, no mark) keeps it whole: it is
// looked through first and nothing of it is removed.
void RemoveStaleFolder(int parent, const char* name, uid_t user) {
  if (::unlinkat(parent, name, AT_REMOVEDIR) == 0) return;  // empty
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    if (fd >= 0) ::close(fd);
    return;
  }
  // The mark first (it must be there), then every entry either a file of
  // the mark or a file it lists.
  TextSet listed;
  bool onlyOurs = ReadMark(::dirfd(dir), TemporaryFolder::kFolderMark, user, listed);
  while (const dirent* entry = onlyOurs ? ::readdir(dir) : nullptr)
    if (IsMark(entry->d_name) && std::strcmp(entry->d_name, TemporaryFolder::kFolderMark) != 0)
      onlyOurs = ReadMark(::dirfd(dir), entry->d_name, user, listed);
  const auto ours = [&](const dirent* entry) {
    struct stat st;
    return listed.Contains(entry->d_name) && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           OwnFile(st, user);
  };
  if (onlyOurs) ::rewinddir(dir);
  while (const dirent* entry = onlyOurs ? ::readdir(dir) : nullptr)
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 && !IsMark(entry->d_name) &&
        !ours(entry))
      onlyOurs = false;
  if (onlyOurs) {
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir))
      if (!IsMark(entry->d_name) && ours(entry)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir))
      if (IsMark(entry->d_name)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
  if (onlyOurs) ::unlinkat(parent, name, AT_REMOVEDIR);
}

// Reads the entries of `dir`: removes the stale temporary files among them
// when `sweep`, and adds every name to `names` when there is one.
void ReadFolder(DIR* dir, bool sweep, TextSet* names) {
  const long self = static_cast<long>(::getpid());
  const uid_t user = ::geteuid();
  std::map<long, bool> gone;  // by process id: asked once
  while (const dirent* entry = ::readdir(dir)) {
    if (names != nullptr) names->Insert(entry->d_name);
    const long pid = sweep ? PidOfTemporary(entry->d_name) : 0;
    if (pid <= 0 || pid == self) continue;
    auto known = gone.find(pid);
    if (known == gone.end()) known = gone.emplace(pid, ProcessIsGone(pid)).first;
    if (!known->second) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (st.st_uid != user) continue;
    if (OwnFile(st, user)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    } else if (S_ISDIR(st.st_mode)) {
      RemoveStaleFolder(::dirfd(dir), entry->d_name, user);
    }
  }
}

void SweepOnce(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0 && FirstSweep(st)) RemoveStaleTemporaries(folder);
}

}  // namespace

std::string TemporaryFileName(const std::string& name, long pid) {
  const std::string tail = "." + std::to_string(pid) + "." + kUnique + kSuffix;
  const std::size_t mark = std::strlen(kTemporaryMark);
  if (mark + name.size() + tail.size() <= kNameMax) return kTemporaryMark + name + tail;
  // Keep what fits of the name, cut where a character begins, and tell
  // long names apart by the hash of the whole.
  char hash[20];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Hash64(name)));
  std::size_t keep = kNameMax - mark - std::strlen(hash) - tail.size();
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return kTemporaryMark + name.substr(0, keep) + hash + tail;
}

void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  ReadFolder(dir, true, nullptr);
  ::closedir(dir);
}

bool TemporaryFolder::Open(int flags, struct stat& st) {
  fd_ = ::open(path_.empty() ? "." : path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    device_ = st.st_dev;
    return true;
  }
  errno_ = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return false;
}

TemporaryFolder::TemporaryFolder(std::string path) : path_(std::move(path)) {
  struct stat st;
  if (!Open(0, st)) return;
  // One reading of the entries serves the sweep and the names. A folder
  // that cannot be read (write and search permission only) has no stale
  // files removed and its targets looked up one by one.
  const bool sweep = FirstSweep(st);
  const int readable = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = readable >= 0 ? ::fdopendir(readable) : nullptr;
  if (dir == nullptr) {
    if (readable >= 0) ::close(readable);
    return;
  }
  ReadFolder(dir, sweep, &names_);
  ::closedir(dir);
  listed_ = true;
}

TemporaryFolder::TemporaryFolder(std::string path, JustMade) : path_(std::move(path)), fresh_(true) {
  struct stat st;
  listed_ = Open(O_NOFOLLOW, st);  // just made: it holds nothing
  if (!listed_) return;
  // The mark first: no file is made in it before the mark can list it.
  if (!NextMark()) {
    errno_ = errno;
    ::close(fd_);
    fd_ = -1;
    listed_ = false;
  }
}

TemporaryFolder::~TemporaryFolder() {
  if (markFd_ >= 0) ::close(markFd_);
  if (fd_ >= 0) ::close(fd_);
}

bool TemporaryFolder::NextMark() const {
  std::string prefix = path_;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::string name = kFolderMark;
  if (!marks_.empty()) name += "." + std::to_string(marks_.size());
  int fd = -1;
  auto mark = std::make_unique<TemporaryName>(
      TemporaryName::Make(fd_, std::move(prefix), name, TemporaryName::Kind::kNamed, fd, 0600));
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_APPEND);
  if (markFd_ >= 0) ::close(markFd_);
  markFd_ = fd;
  marks_.push_back(std::move(mark));
  return true;
}

bool TemporaryFolder::Record(std::string_view name) const {
  std::lock_guard<std::mutex> lock(markMutex_);  // names from several threads, each whole
  std::string entry(name);
  entry.push_back('\0');
  // A mark that may not grow (the file-size limit) goes on in a new one; a
  // name cut short there is no name.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (markFd_ < 0) {
      errno = EBADF;
      return false;
    }
    const ssize_t written = ::write(markFd_, entry.data(), entry.size());
    if (written == static_cast<ssize_t>(entry.size())) return true;
    if (written >= 0) errno = EFBIG;
    if (errno != EFBIG || attempt > 0) return false;
    const int saved = errno;
    if (!NextMark()) {
      errno = saved;
      return false;
    }
  }
  return false;
}

void TemporaryFolder::Unmark() const {
  std::lock_guard<std::mutex> lock(markMutex_);
  if (markFd_ >= 0) ::close(markFd_);
  markFd_ = -1;
  for (auto& mark : marks_) mark->Remove();
  marks_.clear();
}

TemporaryName::TemporaryName(TemporaryName&& other) noexcept
    : path_(std::move(other.path_)), nameAt_(other.nameAt_), slot_(other.slot_) {
  other.path_.clear();
  other.nameAt_ = 0;
  other.slot_ = kNoSlot;
}

TemporaryName& TemporaryName::operator=(TemporaryName&& other) noexcept {
  if (this != &other) {
    Forget();
    path_ = std::move(other.path_);
    nameAt_ = other.nameAt_;
    slot_ = other.slot_;
    other.path_.clear();
    other.nameAt_ = 0;
    other.slot_ = kNoSlot;
  }
  return *this;
}

TemporaryName TemporaryName::Create(const std::string& target, int& fd, mode_t mode) {
  return Beside(target, Kind::kFile, fd, mode);
}

TemporaryName TemporaryName::CreateFolder(const std::string& target, mode_t mode) {
  int made = -1;
  return Beside(target, Kind::kFolder, made, mode);
}

TemporaryName TemporaryName::Beside(const std::string& target, Kind kind, int& fd, mode_t mode) {
  const auto slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string_view base = std::string_view(target).substr(slash == std::string::npos ? 0 : slash + 1);
  if (base.size() <= kNameMax) SweepOnce(folder.empty() ? "." : folder);
  return Make(AT_FDCWD, std::move(folder), base, kind, fd, mode);
}

TemporaryName TemporaryName::Create(const TemporaryFolder& folder, std::string_view name, int& fd, mode_t mode) {
  std::string prefix = folder.Path();
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  if (folder.Fresh() && !folder.Record(name)) {  // listed in the mark before it exists
    fd = -1;
    return TemporaryName();
  }
  return Make(folder.Fd(), std::move(prefix), name, folder.Fresh() ? Kind::kNamed : Kind::kFile, fd, mode);
}

TemporaryName TemporaryName::Make(int folderFd, std::string folder, std::string_view name, Kind kind, int& fd,
                                  mode_t mode) {
  TemporaryName made;
  fd = -1;
  if (name.size() > kNameMax) {  // no rename could ever put it in place
    errno = ENAMETOOLONG;
    return made;
  }
  made.nameAt_ = folderFd == AT_FDCWD ? 0 : folder.size();
  made.path_ = std::move(folder);
  if (kind == Kind::kNamed) {
    made.path_ += name;
  } else {
    made.path_ += TemporaryFileName(std::string(name), static_cast<long>(CurrentPid()));
  }
  char* unique = kind == Kind::kNamed ? nullptr
                                      : made.path_.data() + made.path_.size() - std::strlen(kSuffix) - std::strlen(kUnique);
  // Each name is listed before the file exists, so that no stop falls
  // between the two: the name carries this process's id, so no other live
  // process's file has it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (unique != nullptr) NextUnique(unique);
    tMaking.store(true);  // before the count: a stop on this thread never waits for itself
    gMaking.fetch_add(1);
    if (gStopping.load()) {  // the run is ending: its files are being removed
      gMaking.fetch_sub(1);
      tMaking.store(false);
      errno = EINTR;
      break;
    }
    made.slot_ = List(made.path_);
    if (kind == Kind::kFolder) {
      fd = ::mkdirat(folderFd, made.NameInFolder(), mode) == 0 ? 0 : -1;
    } else {
      fd = ::openat(folderFd, made.NameInFolder(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    }
    const int saved = errno;
    gMaking.fetch_sub(1);
    tMaking.store(false);
    if (fd >= 0) return made;
    if (made.slot_ != kNoSlot) Unlist(made.slot_);
    made.slot_ = kNoSlot;
    errno = saved;
    if (saved != EEXIST || unique == nullptr) break;
    gNextUnique.store(RandomStart());  // names taken here: go on elsewhere
  }
  made.path_.clear();
  made.nameAt_ = 0;
  return made;
}

void TemporaryName::Forget() {
  if (slot_ != kNoSlot) Unlist(slot_);
  slot_ = kNoSlot;
  path_.clear();
}

void TemporaryName::Remove() {
  if (!path_.empty() && ::unlink(path_.c_str()) != 0 && errno == EISDIR) ::rmdir(path_.c_str());
  Forget();
}

StopPassedOn::StopPassedOn(long pid) : before_(gChild.exchange(static_cast<pid_t>(pid))) {}

StopPassedOn::~StopPassedOn() { gChild.store(static_cast<pid_t>(before_)); }

namespace {

sigset_t StopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : kStopSignals) sigaddset(&stops, signal);
  return stops;
}

}  // namespace

StopsHeld::StopsHeld() {
  const sigset_t stops = StopSignals();
  ::pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

StopsHeld::~StopsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

std::thread ThreadWithoutStops(std::function<void()> work) {
  const sigset_t stops = StopSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &stops, &before);  // the new thread starts with them blocked
  std::thread thread;
  try {
    thread = std::thread(std::move(work));
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

void RemoveTemporariesWhenStopped() {
  static std::once_flag once;
  std::call_once(once, [] {
    gOwner.store(::getpid());
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);  // one stop at a time
    for (int signal : kStopSignals) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

}  // namespace port
