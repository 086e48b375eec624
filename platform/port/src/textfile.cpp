#include "port/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <streambuf>
#include <fstream>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (ReadLine(in, line)) lines.push_back(line);
  return true;
}

// The C++ stream of an AtomicFile writes straight into its FILE*, so that
// both forms may be mixed and one error state covers them.
// The stream's own buffer: a netlist is written in millions of small pieces,
// and handing each to the file on its own costs more than the text. What it
// holds goes to the file when it is full, on a flush, and before the file is
// written to directly, closed or handed out.
class AtomicFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(AtomicFile& owner) : owner_(owner) { setp(space_, space_ + sizeof space_); }

  // Hands the buffered text to the file; false (the failure recorded) when
  // the file refused it.
  bool Drain() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    setp(space_, space_ + sizeof space_);
    if (count == 0 || std::fwrite(space_, 1, count, owner_.file_) == count) return true;
    owner_.Fail(errno);
    return false;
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
    const std::size_t written = std::fwrite(s, 1, static_cast<std::size_t>(n), owner_.file_);
    if (written != static_cast<std::size_t>(n)) owner_.Fail(errno);
    return static_cast<std::streamsize>(written);
  }
  int sync() override {
    if (Drain() && std::fflush(owner_.file_) == 0) return 0;
    owner_.Fail(errno);
    return -1;
  }

 private:
  AtomicFile& owner_;
  char space_[16384];
};

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  // What stands at the target decides before anything is created or opened.
  // A device, a FIFO or a folder is no result file: the rename would put a
  // plain file in its place (and opening a FIFO for writing waits for a
  // reader). A file whose owner may not write it carries the read-only flag
  // (docs/porting.md) and is not replaced. Either stays as it is.
  struct stat existing;
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    error_ = kNotARegularFile;
    return;
  }
  if (exists && (existing.st_mode & S_IWUSR) == 0) {
    error_ = kReadOnly;
    return;
  }
  int fd = -1;
  tempPath_ = TemporaryName::Create(target_, fd);
  if (fd < 0) {
    Fail(errno);
    return;
  }
  // Keep the permissions an existing target has; new files get the usual 0666 & ~umask.
  if (exists) {
    ::fchmod(fd, existing.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    Fail(errno);
    ::close(fd);
    tempPath_.Remove();
  }
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(int errnum) {
  if (error_.empty()) error_ = std::strerror(errnum != 0 ? errnum : EIO);
}

std::ostream& AtomicFile::Out() {
  if (!out_) {
    if (file_) buffer_ = std::make_unique<Buffer>(*this);
    out_ = std::make_unique<std::ostream>(buffer_.get());  // no buffer: a stream in the failed state
  }
  return *out_;
}

std::FILE* AtomicFile::Stream() {
  if (buffer_ && file_) buffer_->Drain();
  return file_;
}

void AtomicFile::Write(std::string_view text) {
  if (!file_) return;
  if (buffer_) buffer_->Drain();
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
}

bool AtomicFile::Close() { return Close(true); }

bool AtomicFile::Close(bool sync) {
  if (closed_) return error_.empty() && !tempPath_.Empty();
  if (!file_) return false;
  if (buffer_) buffer_->Drain();
  if (out_ && !*out_) Fail(EIO);
  bool ok = error_.empty();
  if (ok && (std::fflush(file_) != 0 || std::ferror(file_))) {
    Fail(errno);
    ok = false;
  }
  if (ok && sync && ::fsync(::fileno(file_)) != 0 && errno != EINVAL && errno != EROFS) {
    Fail(errno);
    ok = false;
  }
  if (std::fclose(file_) != 0 && ok) {
    Fail(errno);
    ok = false;
  }
  file_ = nullptr;
  closed_ = true;
  if (out_) out_->rdbuf(nullptr);
  if (!ok) tempPath_.Remove();
  return ok;
}

bool AtomicFile::Commit() {
  if (!Close()) return false;
  if (std::rename(tempPath_.Path().c_str(), target_.c_str()) == 0) {
    tempPath_.Forget();
    return true;
  }
  Fail(errno);
  tempPath_.Remove();
  return false;
}

void AtomicFile::Discard() {
  if (out_) out_->rdbuf(nullptr);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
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

bool AtomicFileSet::Fail(const std::string& target, const std::string& error) {
  if (failedTarget_.empty() && error_.empty()) {
    failedTarget_ = target;
    error_ = error.empty() ? std::strerror(EIO) : error;
  }
  return false;
}

bool AtomicFileSet::CloseOpen() {
  if (!open_) return true;
  std::unique_ptr<AtomicFile> file = std::move(open_);
  if (!file->Close(false)) return Fail(file->Target(), file->Error());
  closed_.push_back({std::move(file->tempPath_), file->target_});  // the set removes or renames it from now on
  return true;
}

AtomicFile& AtomicFileSet::Add(std::string target) {
  CloseOpen();
  open_ = std::make_unique<AtomicFile>(std::move(target));
  if (!open_->IsOpen()) Fail(open_->Target(), open_->Error());
  return *open_;
}

bool AtomicFileSet::Take(AtomicFile& file) {
  if (!file.Close(false)) return false;
  closed_.push_back({std::move(file.tempPath_), file.target_});  // the set removes or renames it from now on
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
  const auto syncEach = [&] {
    for (const Closed& file : closed_)
      if (!SyncPath(file.temporary.Path())) return Fail(file.target, std::strerror(errno));
    return true;
  };
  bool synced = true;
  if (closed_.size() <= kSyncEachUpTo) {
    synced = syncEach();
  } else {
    std::vector<dev_t> devices;
    for (const Closed& file : closed_) {
      struct stat st;
      if (::stat(file.temporary.Path().c_str(), &st) != 0) {
        synced = Fail(file.target, std::strerror(errno));
        break;
      }
      if (std::find(devices.begin(), devices.end(), st.st_dev) != devices.end()) continue;
      const int fd = ::open(file.temporary.Path().c_str(), O_RDONLY | O_CLOEXEC);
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
  for (std::size_t i = 0; i < closed_.size(); ++i) {
    Closed& file = closed_[i];
    if (std::rename(file.temporary.Path().c_str(), file.target.c_str()) != 0) {
      Fail(file.target, std::strerror(errno));
      closed_.erase(closed_.begin(), closed_.begin() + static_cast<std::ptrdiff_t>(i));
      Discard();
      return false;
    }
    file.temporary.Forget();
    folders.insert(FolderOf(file.target));
  }
  closed_.clear();
  // The renames themselves: best effort, the contents are safe already.
  for (const std::string& folder : folders) SyncPath(folder);
  return true;
}

void AtomicFileSet::Discard() {
  open_.reset();
  for (Closed& file : closed_) file.temporary.Remove();
  closed_.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  AtomicFile file(path);
  if (!file.IsOpen()) return false;
  file.Write(content);
  return file.Commit();
}

}  // namespace port
