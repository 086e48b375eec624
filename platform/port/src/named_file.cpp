#include "port/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "port/unique_fd.h"

namespace port {

namespace {

constexpr std::string_view kCannotOpenPrefix = "cannot open the file: ";

int OpenForReading(const std::string& path, int flags) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// The rest of an open file, with the stops of NamedFileText.
void ReadAll(int fd, std::size_t limit, NamedFileText& result) {
  // A regular file's size is known before it is read: one over the limit is
  // refused at once instead of after reading the limit's worth of it.
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit) {
    result.stop = NamedFileText::kTooLarge;
    result.reason = "larger than " + std::to_string(limit) + " bytes";
    return;
  }
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.stop = NamedFileText::kCannotRead;
      result.reason = std::string("cannot read the file: ") + std::strerror(errno);
      return;
    }
    if (got == 0) return;
    const auto size = static_cast<std::size_t>(got);
    if (const void* nul = std::memchr(chunk, '\0', size)) {
      result.text.append(chunk, static_cast<const char*>(nul) - chunk);
      result.stop = NamedFileText::kNulByte;
      result.reason = "not a text file (a NUL byte)";
      return;
    }
    if (result.text.size() + size > limit) {
      result.stop = NamedFileText::kTooLarge;
      result.reason = "larger than " + std::to_string(limit) + " bytes";
      return;
    }
    result.text.append(chunk, size);
  }
}

// Opens `path` when it is a regular file (see OpenRegularFile): kEnd, or
// why not (kNotRegular, kCannotOpen) with the reason for a message.
NamedFileText::Stop OpenRegular(const std::string& path, UniqueFd& file, std::string& reason) {
  // A device is not even opened (opening one may do something); what is
  // opened is judged again.
  struct stat info;
  const bool seen = ::stat(path.c_str(), &info) == 0;
  if (seen && !S_ISREG(info.st_mode)) {
    reason = kNotARegularFile;
    return NamedFileText::kNotRegular;
  }
  file = UniqueFd(OpenForReading(path, O_NONBLOCK));
  if (!file.IsOpen() && errno != EISDIR) {
    reason = std::string(kCannotOpenPrefix) + std::strerror(errno);
    return NamedFileText::kCannotOpen;
  }
  if (file.IsOpen() && ::fstat(file.Get(), &info) != 0) {
    reason = std::string(kCannotOpenPrefix) + std::strerror(errno);
    file.Reset();
    return NamedFileText::kCannotOpen;
  }
  if (!file.IsOpen() || !S_ISREG(info.st_mode)) {
    reason = kNotARegularFile;
    file.Reset();
    return NamedFileText::kNotRegular;
  }
  // Reads of a regular file never wait; the flag is taken back all the same.
  ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  reason.clear();
  return NamedFileText::kEnd;
}

}  // namespace

NamedFileText ReadNamedFile(const std::string& path, std::size_t limit) {
  NamedFileText result;
  const UniqueFd file(OpenForReading(path, 0));
  if (!file.IsOpen()) {
    result.stop = NamedFileText::kCannotOpen;
    result.reason = std::string(kCannotOpenPrefix) + std::strerror(errno);
    return result;
  }
  ReadAll(file.Get(), limit, result);
  return result;
}

UniqueFd OpenRegularFile(const std::string& path, std::string& reason) {
  UniqueFd file;
  if (OpenRegular(path, file, reason) == NamedFileText::kCannotOpen) reason.erase(0, kCannotOpenPrefix.size());
  return file;
}

NamedFileText ReadRegularFile(const std::string& path, std::size_t limit) {
  NamedFileText result;
  UniqueFd file;
  result.stop = OpenRegular(path, file, result.reason);
  if (file.IsOpen()) ReadAll(file.Get(), limit, result);
  return result;
}

}  // namespace port
