#include "port/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <streambuf>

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
  const auto slash = target_.rfind('/');
  if (slash + 1 == target_.size()) {  // no file name: judged as by its path
    if (!Refused(::stat(target_.c_str(), &existing_) == 0)) Create(nullptr, set.Umask());
    return;
  }
  const std::string_view whole(target_);
  folder_ = set.Folder(slash == std::string::npos ? std::string_view() : whole.substr(0, slash == 0 ? 1 : slash));
  if (!folder_->Valid()) {
    Fail(folder_->Errno());
    return;
  }
  // A name the folder did not hold when the set opened it is a new file.
  const char* name = target_.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  const bool exists = folder_->MayHold(name) && ::fstatat(folder_->Fd(), name, &existing_, 0) == 0;
  if (!Refused(exists)) Create(name, set.Umask());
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
  if (exists && !S_ISREG(existing_.st_mode)) {
    error_ = kNotARegularFile;
    return true;
  }
  if (exists && (existing_.st_mode & S_IWUSR) == 0) {
    error_ = kReadOnly;
    return true;
  }
  return false;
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

AtomicFileSet::AtomicFileSet() = default;

AtomicFileSet::~AtomicFileSet() { Discard(); }

std::shared_ptr<const TemporaryFolder> AtomicFileSet::Folder(std::string_view path) {
  if (lastFolder_ && lastFolder_->Path() == path) return lastFolder_;
  auto known = folders_.find(path);
  if (known == folders_.end()) {
    auto folder = std::make_shared<const TemporaryFolder>(std::string(path));
    if (!folder->Valid()) return folder;  // asked again next time: it may be made meanwhile
    known = folders_.emplace(std::string(path), std::move(folder)).first;
  }
  lastFolder_ = known->second;
  return lastFolder_;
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
  closed_.push_back({std::move(file.tempPath_), file.target_, std::move(file.folder_)});
}

bool AtomicFileSet::CloseOpen() {
  if (!open_) return true;
  std::unique_ptr<AtomicFile> file = std::move(open_);
  if (!file->Close(false)) return Fail(file->Target(), file->Error());
  Keep(*file);
  return true;
}

AtomicFile& AtomicFileSet::Add(std::string target) {
  CloseOpen();
  open_ = std::make_unique<AtomicFile>(std::move(target), *this);
  if (!open_->IsOpen()) Fail(open_->Target(), open_->Error());
  return *open_;
}

bool AtomicFileSet::Take(AtomicFile& file) {
  if (!file.Close(false)) return false;
  Keep(file);
  return true;
}

bool AtomicFileSet::Commit() {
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
  std::set<std::string> folders;
  const TemporaryFolder* lastFolder = nullptr;
  for (std::size_t i = 0; i < closed_.size(); ++i) {
    Closed& file = closed_[i];
    if (AtomicFile::RenameInPlace(file.temporary, file.target, file.folder.get()) != 0) {
      Fail(file.target, std::strerror(errno));
      closed_.erase(closed_.begin(), closed_.begin() + static_cast<std::ptrdiff_t>(i));
      Discard();
      return false;
    }
    file.temporary.Forget();
    if (!file.folder || file.folder.get() != lastFolder) folders.insert(FolderOf(file.target));
    lastFolder = file.folder.get();
  }
  closed_.clear();
  // The renames themselves: best effort, the contents are safe already.
  for (const std::string& folder : folders) SyncPath(folder);
  Discard();  // nothing is left to remove: only the folders are forgotten
  return true;
}

void AtomicFileSet::Discard() {
  open_.reset();
  for (Closed& file : closed_) file.temporary.Remove();
  closed_.clear();
  // The folders' entries were read before the renames: a set used again
  // reads them again.
  folders_.clear();
  lastFolder_.reset();
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  AtomicFile file(path);
  if (!file.IsOpen()) return false;
  file.Write(content);
  return file.Commit();
}

}  // namespace port
