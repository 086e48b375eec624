#include "port/named_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "port/unique_fd.h"

namespace port {

NamedFileText ReadNamedFile(const std::string& path, std::size_t limit) {
  NamedFileText result;
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.stop = NamedFileText::kCannotOpen;
    result.reason = std::string("cannot open the file: ") + std::strerror(errno);
    return result;
  }
  const UniqueFd file(fd);
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.stop = NamedFileText::kCannotRead;
      result.reason = std::string("cannot read the file: ") + std::strerror(errno);
      return result;
    }
    if (got == 0) return result;
    const auto size = static_cast<std::size_t>(got);
    if (const void* nul = std::memchr(chunk, '\0', size)) {
      result.text.append(chunk, static_cast<const char*>(nul) - chunk);
      result.stop = NamedFileText::kNulByte;
      result.reason = "not a text file (a NUL byte)";
      return result;
    }
    if (result.text.size() + size > limit) {
      result.stop = NamedFileText::kTooLarge;
      result.reason = "larger than " + std::to_string(limit) + " bytes";
      return result;
    }
    result.text.append(chunk, size);
  }
}

}  // namespace port
