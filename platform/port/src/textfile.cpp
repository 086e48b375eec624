#include "port/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  std::string folder;
  auto slash = target_.rfind('/');
  if (slash != std::string::npos) folder = target_.substr(0, slash + 1);
  std::string base = target_.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string pattern = folder + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return;
  tempPath_ = name.data();
  // Keep the permissions an existing target has; new files get the usual 0666 & ~umask.
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Write(const std::string& text) {
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

bool AtomicFile::Commit() {
  if (!file_) return false;
  bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  if (ok && std::rename(tempPath_.c_str(), target_.c_str()) == 0) {
    tempPath_.clear();
    return true;
  }
  ::unlink(tempPath_.c_str());
  tempPath_.clear();
  return false;
}

void AtomicFile::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  AtomicFile file(path);
  if (!file.IsOpen()) return false;
  file.Write(content);
  return file.Commit();
}

}  // namespace port
