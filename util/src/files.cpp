/*
 * Wraps file system work: tests and changes of files and directories, line reading, and a reader
 * and writer class over C streams. The free functions mostly report failure by their result,
 * though some directory functions let std::filesystem exceptions through. CFileReader and
 * CFileWriter throw std::runtime_error instead, and each keeps its state in a private Record.
 * CFileReader takes blocks from the file and hands out single characters, which can be pushed
 * back. CAutoDeleteFile removes its file when it is destroyed.
 */
#include "cpp/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "cpp/dates.h"
#include "cpp/numbers.h"

namespace fs = std::filesystem;

namespace cpp {

namespace {

std::string SystemError(int errnum) { return std::strerror(errnum); }

bool StatOf(const std::string& path, struct stat& status) { return ::stat(path.c_str(), &status) == 0; }

// Holds a C stream and closes it.
struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// --- Tests and changes

bool FileExists(const Path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path.string(), error);
  // Anything that exists and isn't a directory counts, devices included. Links are followed, so a
  // link to a missing file gives false.
  return !error && fs::exists(status) && !fs::is_directory(status);
}

bool DirectoryExists(const Path& path) {
  std::error_code error;
  return fs::is_directory(path.string(), error) && !error;
}

bool EnsureDirectory(const Path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path.string(), error);
  // A missing path sets error as well, so the status is tested and not the error. Something other
  // than a directory at this path gives false, and nothing is created.
  if (fs::exists(status)) return fs::is_directory(status);
  fs::create_directories(path.string(), error);
  // The path is checked again, so success means that the directory is really there.
  return !error && DirectoryExists(path);
}

Path MakeDirectory(const Path& path) {
  // Unlike EnsureDirectory, this throws on failure and accepts an existing path of any kind.
  if (!fs::exists(path.string())) fs::create_directories(path.string());
  return path;
}

// Creates one level only and fails if the path already exists.
bool CreateDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool MoveFileIfAbsent(const std::string& source, const std::string& target) {
  const std::string from = NormalizePath(source).string();
  const std::string to = NormalizePath(target).string();
  std::error_code error;
  if (!fs::exists(from, error) || error) return false;
  // A rename would silently replace an existing file, so the target has to be tested first. A
  // missing target does not set error.
  if (fs::exists(to, error) || error) return false;
  fs::rename(from, to, error);
  return !error;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// False when there was nothing to remove; a failure during removal throws.
bool RemoveTree(const std::string& path) { return fs::remove_all(path) > 0; }

int SetReadOnly(const std::string& path) {
  struct stat status;
  if (!StatOf(path, status)) return 0;
  // The mask 07777 drops the file type from the mode and keeps the permission bits. Mode 0644
  // becomes 0444.
  return ::chmod(path.c_str(), status.st_mode & 07777 & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int ClearReadOnly(const std::string& path) {
  struct stat status;
  if (!StatOf(path, status)) return 0;
  // Gives write permission back to the owner only: a file taken from 0664 to 0444 by SetReadOnly
  // comes back as 0644.
  return ::chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) == 0;
}

bool IsReadOnly(const std::string& path) {
  struct stat status;
  // A file that can't be examined counts as read-only. Only the owner's write bit is looked at,
  // whoever runs the program; IsReadWritable asks about the calling user instead.
  return !StatOf(path, status) || (status.st_mode & S_IWUSR) == 0;
}

bool CanOpenForRead(const std::string& path) {
  if (path.empty()) return false;
  return FileHandle(std::fopen(path.c_str(), "rb")) != nullptr;
}

bool IsReadWritable(const std::string& path) { return ::access(path.c_str(), R_OK | W_OK) == 0; }

namespace {

// The next character of a text stream: CR LF reads as LF; EOF at the end.
int GetTextChar(std::FILE* file) {
  int c = std::fgetc(file);
  if (c == '\r') {
    const int next = std::fgetc(file);
    if (next == '\n') return '\n';
    // A lone CR is returned as it is, and the character read after it is put back for the next
    // call.
    if (next != EOF) std::ungetc(next, file);
  }
  return c;
}

}  // namespace

// Compares as text, so "a\r\n" equals "a\n". A file that can't be opened makes the result false,
// even if neither can.
bool FilesEqual(const std::string& a, const std::string& b) {
  FileHandle first(std::fopen(a.c_str(), "rb"));
  FileHandle second(std::fopen(b.c_str(), "rb"));
  if (!first || !second) return false;
  for (;;) {
    const int ca = GetTextChar(first.get());
    const int cb = GetTextChar(second.get());
    if (ca != cb) return false;
    if (ca == EOF) return true;
  }
}

bool AppendFile(const std::string& source, const std::string& target) {
  // The source is opened first, so a missing source doesn't leave behind a newly created target.
  FileHandle in(std::fopen(source.c_str(), "rb"));
  if (!in) return false;
  FileHandle out(std::fopen(target.c_str(), "ab"));
  if (!out) return false;
  char buffer[8192];
  std::size_t n;
  bool written = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
    written = std::fwrite(buffer, 1, n, out.get()) == n && written;
  // Buffered data may only reach the file in fclose, so its result counts too. release() keeps the
  // handle from closing the stream a second time, and calling fclose first closes it even after a
  // failed write.
  return std::fclose(out.release()) == 0 && written;
}

std::time_t GetModifiedTime(const Path& path) {
  struct stat status;
  return StatOf(path.string(), status) ? status.st_mtime : 0;
}

bool SetModifiedTime(const Path& path, std::time_t time) {
  // Sets both the access time and the modification time, in whole seconds.
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  return ::utimensat(AT_FDCWD, path.string().c_str(), times, 0) == 0;
}

std::uintmax_t GetFileSize(const Path& path) {
  struct stat status;
  return StatOf(path.string(), status) ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

std::string GetFileSizeText(const Path& path) {
  const std::uintmax_t size = GetFileSize(path);
  // GetFileSize gives 0 for an empty file and for a missing one, so both yield an empty text.
  if (size == 0) return std::string();
  // Sizes beyond the range of int are shown as INT_MAX, so a 3 GB file appears as 2147483647
  // bytes.
  return FormatSize(size > static_cast<std::uintmax_t>(INT_MAX) ? INT_MAX : static_cast<int>(size));
}

std::string GetModifiedTimeText(const Path& path) {
  const std::time_t time = GetModifiedTime(path);
  return time < 1 ? std::string() : FormatDate(&time);
}

// --- Lines

std::istream& ReadLine(std::istream& in, std::string& line) {
  // Control characters at the end are removed, tabs and CR included: "abc\t\r" becomes "abc". The
  // cast to unsigned char keeps bytes above 127, which could otherwise be negative and count as
  // control characters.
  std::getline(in, line);
  while (!line.empty() && (static_cast<unsigned char>(line.back()) < 32 || line.back() == 127)) line.pop_back();
  return in;
}

bool ReadLine(std::string& line, std::FILE* in) {
  line.clear();
  int c = std::fgetc(in);
  // False only if nothing at all was left to read. An empty line gives true with an empty text,
  // and so does a last line without LF, with its text. Trailing tabs stay, unlike in the stream
  // version.
  if (c == EOF) return false;
  for (; c != EOF; c = std::fgetc(in)) {
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return true;
}

// --- CFileReader

struct CFileReader::Record {
  static constexpr int kBufferSize = 8192;
  std::string fileName;
  FileHandle file;
  char buffer[kBufferSize];
  // Characters from position up to count are still unread; Get moves position forward and Fill
  // resets both.
  int position = 0;
  int count = 0;
  int lineNumber = 1;
  std::vector<char> pushedBack;

  void Fill() {
    count = static_cast<int>(std::fread(buffer, 1, kBufferSize, file.get()));
    position = 0;
  }
};

CFileReader::CFileReader(const std::string& fileName) : record_(std::make_unique<Record>()) {
  record_->fileName = fileName;
  record_->file.reset(std::fopen(fileName.c_str(), "rb"));
  if (!record_->file) throw std::runtime_error(fileName + ": " + SystemError(errno));
  // The first block is loaded here, so Get can rely on a filled buffer from the start.
  record_->Fill();
}

CFileReader::~CFileReader() = default;

char CFileReader::Get() {
  Record& r = *record_;
  // Characters pushed back come first, the latest one before the others. They leave lineNumber
  // alone, since an LF was already counted when it was first read.
  if (!r.pushedBack.empty()) {
    const char c = r.pushedBack.back();
    r.pushedBack.pop_back();
    return c;
  }
  // Only a completely used buffer is refilled; a shorter block means the file has ended. After a
  // file of exactly 8192 bytes the next Get refills, finds nothing and throws "End of file", while
  // after 10 bytes the check below throws "Unexpected end of file".
  if (r.position == Record::kBufferSize) {
    r.Fill();
    if (r.count == 0) throw std::runtime_error("End of file");
  }
  if (r.position == r.count) throw std::runtime_error("Unexpected end of file");
  const char c = r.buffer[r.position++];
  if (c == '\n') ++r.lineNumber;
  return c;
}

void CFileReader::Unget(char c) { record_->pushedBack.push_back(c); }
int CFileReader::LineNumber() const { return record_->lineNumber; }
const std::string& CFileReader::FileName() const { return record_->fileName; }

// --- CFileWriter

struct CFileWriter::Record {
  std::FILE* stream = nullptr;

  // The open stream; writing after Close fails as on a closed descriptor.
  std::FILE* Open() const {
    if (stream == nullptr) throw std::runtime_error(SystemError(EBADF));
    return stream;
  }
};

// The writer takes over the stream: Close or the destructor closes it, so the caller must not.
CFileWriter::CFileWriter(std::FILE* stream) : record_(std::make_unique<Record>()) { record_->stream = stream; }

CFileWriter::CFileWriter(const std::string& fileName, const char* mode) : record_(std::make_unique<Record>()) {
  record_->stream = std::fopen(fileName.c_str(), mode);
  if (record_->stream == nullptr) throw std::runtime_error(fileName + ": " + SystemError(errno));
}

CFileWriter::~CFileWriter() {
  // A failure to close is lost here. Call Close beforehand to learn whether the last buffered data
  // was written.
  if (record_->stream) std::fclose(record_->stream);
}

char CFileWriter::PutChar(char c) {
  if (std::fputc(static_cast<unsigned char>(c), record_->Open()) == EOF) throw std::runtime_error(SystemError(errno));
  return c;
}

std::size_t CFileWriter::Write(const void* data, std::size_t count) {
  if (std::fwrite(data, 1, count, record_->Open()) != count) throw std::runtime_error(SystemError(errno));
  return count;
}

void CFileWriter::PutString(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), record_->Open()) != text.size()) throw std::runtime_error(SystemError(errno));
}

void CFileWriter::Close() {
  std::FILE* stream = record_->stream;
  if (stream == nullptr) return;
  // Cleared before fclose, because the stream is gone even when fclose fails and the destructor
  // must not close it again. A second Close returns quietly.
  record_->stream = nullptr;
  if (std::fclose(stream) != 0) throw std::runtime_error(SystemError(errno));
}

// --- CAutoDeleteFile

CAutoDeleteFile::~CAutoDeleteFile() {
  if (fileName_.empty()) return;
  // Results are ignored, so a file that is already gone causes no trouble.
  ClearReadOnly(fileName_);
  RemoveFile(fileName_);
}

}  // namespace cpp
