#include "port/textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <streambuf>
#include <system_error>
#include <thread>

#include "port/named_file.h"

namespace port {

bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string reason;
  UniqueFd file = OpenRegularFile(path, reason);
  std::FILE* in = file.IsOpen() ? ::fdopen(file.Get(), "rb") : nullptr;
  if (in == nullptr) return false;
  file.Release();  // the stream closes it
  std::string line;
  while (ReadLine(in, line)) lines.push_back(line);
  std::fclose(in);
  return true;
}

// What is written to an AtomicFile (Write() and Out()) gathers in this
// buffer: a netlist is written in millions of small pieces, and handing each
// to the system on its own costs more than the text. What it holds goes to
// the file when it is full, on a flush, and before the file is written to
// through Stream() or closed. Until Stream() is asked for, no C stream
// exists and the buffer writes to the descriptor itself.
// A run that writes thousands of files one after the other hands the space
// of one on to the next: a fresh block for each would leave the heap strewn
// with the small allocations made in between, and grow it by a block a file.
class AtomicFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(AtomicFile& owner) : owner_(owner), space_(TakeSpace()) { setp(space_, space_ + kSize); }
  ~Buffer() override {
    char* none = nullptr;
    if (!spare_.compare_exchange_strong(none, space_)) delete[] space_;
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Hands the buffered text to the file; false (the failure recorded) when
  // the file refused it.
  bool Drain() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    setp(space_, space_ + kSize);
    return count == 0 || owner_.Put(space_, count);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n <= epptr() - pptr()) {
      std::memcpy(pptr(), s, static_cast<std::size_t>(n));
      pbump(static_cast<int>(n));
      return n;
    }
    if (!Drain()) return 0;
    if (n < epptr() - pptr()) return xsputn(s, n);
    return owner_.Put(s, static_cast<std::size_t>(n)) ? n : 0;
  }
  int sync() override {
    if (Drain() && (owner_.file_ == nullptr || std::fflush(owner_.file_) == 0)) return 0;
    owner_.Fail(errno);
    return -1;
  }

 private:
  static constexpr std::size_t kSize = 16384;
  static inline std::atomic<char*> spare_{nullptr};  // the space of a buffer gone, for the next one

  static char* TakeSpace() {
    char* space = spare_.exchange(nullptr);
    return space != nullptr ? space : new char[kSize];
  }

  AtomicFile& owner_;
  char* space_;
};

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  if (!Refused(::stat(target_.c_str(), &existing_) == 0)) Create(nullptr, Umask());
}

AtomicFile::AtomicFile(std::string target, AtomicFileSet& set) : target_(std::move(target)) {
  Open(set.FolderOfTarget(target_), set.Umask());
}

AtomicFile::AtomicFile(std::string target, std::shared_ptr<const TemporaryFolder> folder, mode_t umask)
    : target_(std::move(target)) {
  Open(std::move(folder), umask);
}

void AtomicFile::Open(std::shared_ptr<const TemporaryFolder> folder, mode_t umask) {
  if (!folder) {
    if (!Refused(::stat(target_.c_str(), &existing_) == 0)) Create(nullptr, umask);
    return;
  }
  folder_ = std::move(folder);
  if (!folder_->Valid()) {
    Fail(folder_->Errno());
    return;
  }
  // A name the folder did not hold when the set opened it is a new file.
  const auto slash = target_.rfind('/');
  const char* name = target_.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  const bool exists = folder_->MayHold(name) && ::fstatat(folder_->Fd(), name, &existing_, 0) == 0;
  if (!Refused(exists)) Create(name, umask);
}

mode_t AtomicFile::Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool AtomicFile::Refused(bool exists) {
  // What stands at the target decides before anything is created or opened.
  // A device, a FIFO or a folder is no result file: the rename would put a
  // plain file in its place (and opening a FIFO for writing waits for a
  // reader). A file whose owner may not write it carries the read-only flag
  // (docs/porting.md) and is not replaced. Either stays as it is.
  exists_ = exists;
  if (!exists) return false;
  const char* refusal = RefusalOf(existing_);
  if (refusal != nullptr) error_ = refusal;
  return refusal != nullptr;
}

const char* AtomicFile::RefusalOf(const struct stat& target) {
  if (!S_ISREG(target.st_mode)) return kNotARegularFile;
  if ((target.st_mode & S_IWUSR) == 0) return kReadOnly;
  return nullptr;
}

void AtomicFile::Create(const char* nameInFolder, mode_t umask) {
  // The temporary file is made with the permissions of the file it becomes
  // (those of the target it replaces, or 0666 & ~umask for a new one), so
  // that it is never more open than the result: a private target's
  // replacement is private from the start. Bits the umask takes away from a
  // replaced file's are set when it is closed.
  mode_ = exists_ ? existing_.st_mode & 07777 : 0666 & ~umask;
  tempPath_ = nameInFolder != nullptr ? TemporaryName::Create(*folder_, nameInFolder, fd_, mode_ & 0777)
                                      : TemporaryName::Create(target_, fd_, mode_ & 0777);
  if (fd_ < 0) {
    Fail(errno);
    return;
  }
  modeAtClose_ = mode_ != (mode_ & 0777 & ~umask);
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(int errnum) {
  if (error_.empty()) error_ = std::strerror(errnum != 0 ? errnum : EIO);
}

bool AtomicFile::Put(const char* data, std::size_t size) {
  if (!error_.empty()) return false;
  if (file_ != nullptr) {
    if (std::fwrite(data, 1, size, file_) == size) return true;
    Fail(errno);
    return false;
  }
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Fail(written < 0 ? errno : EIO);
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

AtomicFile::Buffer& AtomicFile::Buffered() {
  if (!buffer_) buffer_ = std::make_unique<Buffer>(*this);
  return *buffer_;
}

std::ostream& AtomicFile::Out() {
  if (!out_) out_ = std::make_unique<std::ostream>(IsOpen() ? &Buffered() : nullptr);  // no buffer: a stream in the failed state
  return *out_;
}

std::FILE* AtomicFile::Stream() {
  if (!IsOpen()) return nullptr;
  if (buffer_) buffer_->Drain();
  if (file_ == nullptr) {
    file_ = ::fdopen(fd_, "wb");
    if (file_ == nullptr) Fail(errno);
  }
  return file_;
}

void AtomicFile::Write(std::string_view text) {
  if (!IsOpen()) return;
  if (file_ != nullptr) {
    if (buffer_) buffer_->Drain();
    Put(text.data(), text.size());
    return;
  }
  Buffered().sputn(text.data(), static_cast<std::streamsize>(text.size()));
}

bool AtomicFile::Close() { return Close(true); }

bool AtomicFile::Close(bool sync) {
  if (closed_) return error_.empty() && !tempPath_.Empty();
  if (!IsOpen()) return false;
  if (buffer_) buffer_->Drain();
  if (out_ && !*out_) Fail(EIO);
  bool ok = error_.empty();
  if (ok && file_ != nullptr && (std::fflush(file_) != 0 || std::ferror(file_))) {
    Fail(errno);
    ok = false;
  }
  if (ok && modeAtClose_) ::fchmod(fd_, mode_);
  if (ok && sync && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    Fail(errno);
    ok = false;
  }
  if ((file_ != nullptr ? std::fclose(file_) : ::close(fd_)) != 0 && ok) {
    Fail(errno);
    ok = false;
  }
  file_ = nullptr;
  fd_ = -1;
  closed_ = true;
  if (out_) out_->rdbuf(nullptr);
  buffer_.reset();  // a closed file waiting in a set holds no buffer
  if (!ok) tempPath_.Remove();
  return ok;
}

bool AtomicFile::Commit() {
  if (!Close()) return false;
  if (RenameInPlace(tempPath_, target_, folder_.get()) == 0) {
    tempPath_.Forget();
    return true;
  }
  Fail(errno);
  tempPath_.Remove();
  return false;
}

int AtomicFile::RenameInPlace(const TemporaryName& temporary, const std::string& target,
                              const TemporaryFolder* folder) {
  if (folder == nullptr) return std::rename(temporary.Path().c_str(), target.c_str());
  const auto slash = target.rfind('/');
  return ::renameat(folder->Fd(), temporary.NameInFolder(), folder->Fd(),
                    target.c_str() + (slash == std::string::npos ? 0 : slash + 1));
}

void AtomicFile::Discard() {
  if (out_) out_->rdbuf(nullptr);
  if (file_ != nullptr) {
    std::fclose(file_);
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  file_ = nullptr;
  fd_ = -1;
  tempPath_.Remove();
}

// --- Sets of files

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The number of entries of a folder (but "." and ".."); -1 when it cannot
// be read.
std::size_t EntriesOf(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return static_cast<std::size_t>(-1);
  std::size_t count = 0;
  while (const dirent* entry = ::readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
  ::closedir(dir);
  return count;
}

// Syncs a file or folder by path; false (errno set) when it cannot be opened
// or the sync failed. File systems that cannot sync a folder count as synced.
bool SyncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

}  // namespace

// The threads that write a set's queued files. Each takes the next queued
// file, makes its temporary file, writes the pieces handed to it as they
// come and closes it; the files are handed back to the set in the order
// queued. The caller and the threads meet under one lock only to pass a
// file or a piece on.
class AtomicFileSet::Writers {
 public:
  Writers() {
    try {
      for (int i = 0; i < kThreads; ++i) threads_.push_back(ThreadWithoutStops([this] { Work(); }));
    } catch (const std::system_error&) {
      // No thread could be made (a process limit): what is made so far
      // writes, or with none the caller writes each file once it is whole.
    }
  }
  ~Writers() {
    std::vector<Closed> dropped;
    std::vector<Outcome> outcomes;
    Finish(false, dropped, outcomes);
    for (Closed& file : dropped) file.temporary.Remove();
  }
  Writers(const Writers&) = delete;
  Writers& operator=(const Writers&) = delete;

  // The number of the file among those queued here.
  std::size_t Queue(std::string target, std::shared_ptr<const TemporaryFolder> folder, mode_t umask) {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitForRoom(lock, kFileCost);
    if (!jobs_.empty() && !jobs_.back().complete) {
      jobs_.back().complete = true;
      Completed();
    }
    // A thread takes it once it has text (a small file then needs no
    // second look).
    jobs_.push_back(Job{std::move(target), std::move(folder), umask});
    waiting_ += kFileCost;
    return jobs_.size() - 1;
  }

  void Append(std::string piece, bool last) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (jobs_.empty() || jobs_.back().complete) return;
    if (!piece.empty()) {
      WaitForRoom(lock, piece.size());
      waiting_ += piece.size();
      jobs_.back().pieces.push_back(std::move(piece));
    }
    jobs_.back().complete = last;
    if (last) {
      Completed();
    } else {
      work_.notify_all();
    }
  }

  // Ends the last file and waits for the threads; then hands over the
  // closed files and the outcomes in the order queued. Unless `keep`, the
  // pieces still waiting are dropped and a file being written is discarded.
  void Finish(bool keep, std::vector<Closed>& closed, std::vector<Outcome>& outcomes) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!jobs_.empty() && !jobs_.back().complete) {
        jobs_.back().complete = true;
        if (keep) Completed();
      }
      ending_ = true;
      if (!keep) dropping_ = true;
      work_.notify_all();
      room_.notify_all();
    }
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
    for (Job& job : jobs_) {
      outcomes.push_back(std::move(job.outcome));
      if (job.closed) closed.push_back(std::move(*job.closed));
    }
    jobs_.clear();
  }

 private:
  // Two threads: creating files in one folder is done one at a time by the
  // system, but writing and closing them are not.
  static constexpr int kThreads = 2;
  // The text waiting to be written, at most (unless it is one piece).
  static constexpr std::size_t kMostWaiting = std::size_t{4} << 20;
  // What a file waiting counts for beside its text.
  static constexpr std::size_t kFileCost = 256;

  // The next file has text to write, or is complete.
  bool Ready() const {
    return next_ < jobs_.size() && (jobs_[next_].complete || !jobs_[next_].pieces.empty() || dropping_);
  }



  struct Job {
    std::string target;
    std::shared_ptr<const TemporaryFolder> folder;
    mode_t umask = 0;
    std::deque<std::string> pieces{};
    bool complete = false;  // no more pieces come
    // Set by the thread that wrote it.
    Outcome outcome{};
    std::optional<Closed> closed{};
  };
  // The last file queued is complete: a thread is told, or without threads
  // the caller writes it now.
  void Completed() {
    if (!threads_.empty()) {
      work_.notify_all();
      return;
    }
    Job& job = jobs_[next_++];
    auto file = std::unique_ptr<AtomicFile>(new AtomicFile(std::move(job.target), std::move(job.folder), job.umask));
    for (const std::string& piece : job.pieces) {
      if (file->IsOpen()) file->Write(piece);
      waiting_ -= piece.size();
    }
    job.pieces.clear();
    waiting_ -= kFileCost;
    Close(*file, job);
  }

  // Closes a written file: it waits in the job to be handed to the set, or
  // the job says why it could not be made or written.
  static void Close(AtomicFile& file, Job& job) {
    job.outcome.made = file.IsOpen();
    if (job.outcome.made && file.Close(false)) {
      job.closed.emplace(Kept(file));
    } else {
      job.outcome.error = file.Error();
    }
  }

  // Once full, the caller waits till half of it is written: not woken for
  // every piece.
  void WaitForRoom(std::unique_lock<std::mutex>& lock, std::size_t size) {
    if (threads_.empty() || waiting_ == 0 || waiting_ + size <= kMostWaiting) return;
    full_ = true;
    room_.wait(lock, [&] { return waiting_ <= kMostWaiting / 2 || dropping_; });
    full_ = false;
  }
  // After `size` bytes were taken off what waits (under the lock).
  void Taken(std::size_t size) {
    waiting_ -= size;
    if (full_ && waiting_ <= kMostWaiting / 2) room_.notify_all();
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return Ready() || ending_; });
      if (next_ == jobs_.size()) return;
      Job& job = jobs_[next_++];  // a deque's elements stay where they are as it grows
      Taken(kFileCost);
      const bool dropping = dropping_;
      lock.unlock();
      std::unique_ptr<AtomicFile> file;
      if (!dropping) file.reset(new AtomicFile(std::move(job.target), std::move(job.folder), job.umask));
      lock.lock();
      for (;;) {
        work_.wait(lock, [&] { return !job.pieces.empty() || job.complete || dropping_; });
        if (job.pieces.empty() || dropping_) break;
        std::string piece = std::move(job.pieces.front());
        job.pieces.pop_front();
        lock.unlock();
        if (file && file->IsOpen()) file->Write(piece);
        const std::size_t size = piece.size();
        std::string().swap(piece);  // freed outside the lock
        lock.lock();
        Taken(size);
      }
      if (dropping_) {
        for (const std::string& piece : job.pieces) waiting_ -= piece.size();
        job.pieces.clear();
        room_.notify_all();
        lock.unlock();
        if (file) file->Discard();
        lock.lock();
        continue;
      }
      // Only this thread looks at the job's outcome until the set has
      // joined it.
      lock.unlock();
      Close(*file, job);
      file.reset();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;  // the threads: a file or a piece came, or the end
  std::condition_variable room_;  // the caller: half of what waited was written
  bool full_ = false;             // the caller waits for room
  std::deque<Job> jobs_;          // every file queued, in order
  std::size_t next_ = 0;          // the first file no thread has taken
  std::size_t waiting_ = 0;       // the bytes (and files) not yet taken
  bool ending_ = false;           // no more files come
  bool dropping_ = false;         // what waits is dropped
  std::vector<std::thread> threads_;
};

AtomicFileSet::AtomicFileSet() = default;

AtomicFileSet::~AtomicFileSet() { Discard(); }

std::shared_ptr<const TemporaryFolder> AtomicFileSet::FolderOfTarget(const std::string& target) {
  const auto slash = target.rfind('/');
  if (slash + 1 == target.size()) return nullptr;
  const std::string_view whole(target);
  return Folder(slash == std::string::npos ? std::string_view() : whole.substr(0, slash == 0 ? 1 : slash));
}

AtomicFileSet::Closed AtomicFileSet::Kept(AtomicFile& file) {
  return Closed{std::move(file.tempPath_), file.target_, std::move(file.folder_)};
}

std::size_t AtomicFileSet::Queue(std::string target) {
  prepared_ = false;
  CloseOpen();  // renamed in the order the files came
  auto folder = FolderOfTarget(target);
  const mode_t umask = Umask();
  if (!writers_) writers_ = std::make_unique<Writers>();
  return outcomes_.size() + writers_->Queue(std::move(target), std::move(folder), umask);
}

void AtomicFileSet::Append(std::string piece, bool last) {
  if (writers_) writers_->Append(std::move(piece), last);
}

void AtomicFileSet::Finish() {
  if (!writers_) return;
  writers_->Finish(true, closed_, outcomes_);
  writers_.reset();
}

const AtomicFileSet::Outcome& AtomicFileSet::QueuedOutcome(std::size_t number) const { return outcomes_.at(number); }

std::shared_ptr<const TemporaryFolder> AtomicFileSet::Folder(std::string_view path) {
  if (lastFolder_ && lastFolderPath_ == path) return lastFolder_;
  auto known = folders_.find(path);
  if (known == folders_.end()) {
    auto folder = std::make_shared<const TemporaryFolder>(std::string(path));
    if (!folder->Valid()) return folder;  // asked again next time: it may be made meanwhile
    known = folders_.emplace(std::string(path), std::move(folder)).first;
  }
  lastFolder_ = known->second;
  lastFolderPath_ = known->first;
  return lastFolder_;
}

bool AtomicFileSet::StageFolder(const std::string& path, bool replaceEmpty) {
  std::string folderPath = path;
  while (folderPath.size() > 1 && folderPath.back() == '/') folderPath.pop_back();
  if (folderPath.empty() || folderPath == "/" || folders_.count(folderPath) != 0) return false;
  struct stat st;
  const bool there = ::lstat(folderPath.c_str(), &st) == 0;
  if (!there && errno != ENOENT) return false;
  if (there && !(replaceEmpty && S_ISDIR(st.st_mode) && EntriesOf(folderPath) == 0)) return false;
  TemporaryName name = TemporaryName::CreateFolder(folderPath);
  if (name.Empty()) return false;
  auto folder = std::make_shared<const TemporaryFolder>(name.Path(), TemporaryFolder::JustMade{});
  if (!folder->Valid()) {
    name.Remove();
    return false;
  }
  folders_.emplace(folderPath, folder);
  staged_.push_back(Staged{std::move(folder), std::move(name), std::move(folderPath), there});
  return true;
}

std::string AtomicFileSet::PlaceStaged(Closed& file, std::set<std::string>& synced) {
  Staged* staged = nullptr;
  for (Staged& each : staged_)  // a set stages a folder or two
    if (each.folder == file.folder) staged = &each;
  if (!staged->placed && !staged->oneByOne) {
    // Its entries first, then the folder under its name, unless something
    // took that name meanwhile or it holds more than the set's files (one
    // made for the set and not finished stays where it is).
    // Its mark goes first: what is put in place holds the set's files alone.
    staged->folder->Unmark();
    SyncPath(staged->name.Path());
    std::size_t files = 0;
    for (const Closed& each : closed_) files += each.folder == file.folder ? 1 : 0;
    // An empty folder is replaced; one that is not refuses the rename.
    if (EntriesOf(staged->name.Path()) == files &&
        ::renameat2(AT_FDCWD, staged->name.Path().c_str(), AT_FDCWD, staged->path.c_str(),
                    staged->replace ? 0 : RENAME_NOREPLACE) == 0) {
      staged->placed = true;
      staged->name.Forget();
      synced.insert(FolderOf(staged->path));
    } else {
      staged->oneByOne = true;
    }
  }
  if (!staged->placed) {
    // Judged as a target is when its file is made.
    struct stat st;
    if (::lstat(file.target.c_str(), &st) == 0)
      if (const char* refusal = AtomicFile::RefusalOf(st)) return refusal;
    if (::renameat(file.folder->Fd(), file.temporary.NameInFolder(), AT_FDCWD, file.target.c_str()) != 0)
      return std::strerror(errno);
    synced.insert(FolderOf(file.target));
  }
  file.temporary.Forget();
  return std::string();
}

mode_t AtomicFileSet::Umask() {
  if (!umaskKnown_) {
    umask_ = AtomicFile::Umask();
    umaskKnown_ = true;
  }
  return umask_;
}

bool AtomicFileSet::Fail(const std::string& target, const std::string& error) {
  if (failedTarget_.empty() && error_.empty()) {
    failedTarget_ = target;
    error_ = error.empty() ? std::strerror(EIO) : error;
  }
  return false;
}

void AtomicFileSet::Keep(AtomicFile& file) {
  // The set removes or renames it from now on.
  closed_.push_back(Kept(file));
}

bool AtomicFileSet::CloseOpen() {
  if (!open_) return true;
  std::unique_ptr<AtomicFile> file = std::move(open_);
  if (!file->Close(false)) return Fail(file->Target(), file->Error());
  Keep(*file);
  return true;
}

AtomicFile& AtomicFileSet::Add(std::string target) {
  prepared_ = false;
  Finish();
  CloseOpen();
  open_ = std::make_unique<AtomicFile>(std::move(target), *this);
  if (!open_->IsOpen()) Fail(open_->Target(), open_->Error());
  return *open_;
}

bool AtomicFileSet::Take(AtomicFile& file) {
  prepared_ = false;
  Finish();
  if (!file.Close(false)) return false;
  Keep(file);
  return true;
}

bool AtomicFileSet::Prepare() {
  if (prepared_) return true;
  Finish();
  if (!CloseOpen() || !error_.empty()) {
    Discard();
    return false;
  }
  // A few files are synced one by one. For many, one sync of each file
  // system they lie on costs less than a sync per file (a design thousands
  // of blocks deep has thousands of files), though it also waits for what
  // other programs wrote there. Where the system cannot sync a whole file
  // system, each file is synced.
  constexpr std::size_t kSyncEachUpTo = 16;
  const auto openForSync = [](const Closed& file) {
    return file.folder ? ::openat(file.folder->Fd(), file.temporary.NameInFolder(), O_RDONLY | O_CLOEXEC)
                       : ::open(file.temporary.Path().c_str(), O_RDONLY | O_CLOEXEC);
  };
  const auto syncEach = [&] {
    for (const Closed& file : closed_) {
      const int fd = openForSync(file);
      const bool done = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
      const int saved = errno;
      if (fd >= 0) ::close(fd);
      if (!done) return Fail(file.target, std::strerror(saved));
    }
    return true;
  };
  bool synced = true;
  if (closed_.size() <= kSyncEachUpTo) {
    synced = syncEach();
  } else {
    std::vector<dev_t> devices;  // a few: one a file system
    const TemporaryFolder* lastFolder = nullptr;
    for (const Closed& file : closed_) {
      // A file made in a folder of the set lies on that folder's file system.
      if (file.folder && file.folder.get() == lastFolder) continue;
      lastFolder = file.folder.get();
      struct stat st;
      if (file.folder) {
        st.st_dev = file.folder->Device();
      } else if (::stat(file.temporary.Path().c_str(), &st) != 0) {
        synced = Fail(file.target, std::strerror(errno));
        break;
      }
      if (std::find(devices.begin(), devices.end(), st.st_dev) != devices.end()) continue;
      const int fd = openForSync(file);
      const bool done = fd >= 0 && ::syncfs(fd) == 0;
      const int saved = errno;
      if (fd >= 0) ::close(fd);
      if (!done && saved == ENOSYS) {
        synced = syncEach();
        break;
      }
      if (!done) {
        synced = Fail(file.target, std::strerror(saved));
        break;
      }
      devices.push_back(st.st_dev);
    }
  }
  if (!synced) {
    Discard();
    return false;
  }
  prepared_ = true;
  return true;
}

std::vector<std::pair<std::string, std::string>> AtomicFileSet::Prepared() const {
  std::vector<std::pair<std::string, std::string>> files;
  if (!prepared_) return files;
  files.reserve(closed_.size());
  for (const Closed& file : closed_) files.emplace_back(file.temporary.Path(), file.target);
  return files;
}

bool AtomicFileSet::Commit(const std::function<void(std::size_t)>& placed) {
  if (!Prepare()) return false;
  std::set<std::string> folders;
  const TemporaryFolder* lastFolder = nullptr;
  for (std::size_t i = 0; i < closed_.size(); ++i) {
    Closed& file = closed_[i];
    if (file.folder && file.folder->Fresh()) {
      if (const std::string error = PlaceStaged(file, folders); !error.empty()) {
        Fail(file.target, error);
        closed_.erase(closed_.begin(), closed_.begin() + static_cast<std::ptrdiff_t>(i));
        Discard();
        return false;
      }
      if (placed) placed(i);
      continue;
    }
    if (AtomicFile::RenameInPlace(file.temporary, file.target, file.folder.get()) != 0) {
      Fail(file.target, std::strerror(errno));
      closed_.erase(closed_.begin(), closed_.begin() + static_cast<std::ptrdiff_t>(i));
      Discard();
      return false;
    }
    file.temporary.Forget();
    if (!file.folder || file.folder.get() != lastFolder) folders.insert(FolderOf(file.target));
    lastFolder = file.folder.get();
    if (placed) placed(i);
  }
  closed_.clear();
  // The renames themselves: best effort, the contents are safe already.
  for (const std::string& folder : folders) SyncPath(folder);
  Discard();  // nothing is left to remove: only the folders are forgotten
  return true;
}

void AtomicFileSet::Discard() {
  prepared_ = false;
  if (writers_) {
    std::vector<Outcome> outcomes;
    writers_->Finish(false, closed_, outcomes);
    writers_.reset();
  }
  outcomes_.clear();
  open_.reset();
  for (Closed& file : closed_) file.temporary.Remove();
  closed_.clear();
  for (Staged& staged : staged_) {
    staged.folder->Unmark();
    staged.name.Remove();  // empty now, unless placed (then forgotten)
  }
  staged_.clear();
  // The folders' entries were read before the renames: a set used again
  // reads them again.
  folders_.clear();
  lastFolder_.reset();
  lastFolderPath_.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  AtomicFile file(path);
  if (!file.IsOpen()) return false;
  file.Write(content);
  return file.Commit();
}

}  // namespace port
