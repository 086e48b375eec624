#pragma once
// Files and folders of the symbol programs: tests and changes, the read-only
// attribute, comparing and appending files, sizes and times, line readers,
// and the byte reader, the checked writer and the file deleted on scope exit.
//
// Linux forms: the read-only attribute is the owner's write permission
// (SetReadOnly clears every write bit, ClearReadOnly sets the owner's); files
// are read as bytes, except that FilesEqual reads CR LF as LF.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <istream>
#include <memory>
#include <string>
#include <utility>

#include "cpp/path.h"

namespace cpp {

// --- Tests and changes (file-system errors give false unless said otherwise)
bool FileExists(const Path& path);       // exists and is not a folder
bool DirectoryExists(const Path& path);  // exists and is a folder
// Creates the folder with its parents; false when something else is in the way.
bool EnsureDirectory(const Path& path);
// Creates the folder with its parents when missing; throws std::filesystem::filesystem_error.
Path MakeDirectory(const Path& path);
// One folder, whose parent must exist.
bool CreateDir(const std::string& path);
// Renames source to target when the source exists and the target does not.
bool MoveFileIfAbsent(const std::string& source, const std::string& target);
bool RemoveFile(const std::string& path);
// Removes the path and everything below it; true when something was removed.
// Throws std::filesystem::filesystem_error.
bool RemoveTree(const std::string& path);
int SetReadOnly(const std::string& path);    // non-zero on success
int ClearReadOnly(const std::string& path);  // non-zero on success
// True when the owner may not write, or the status cannot be read.
bool IsReadOnly(const std::string& path);
bool CanOpenForRead(const std::string& path);
// The file exists and this process may read and write it.
bool IsReadWritable(const std::string& path);
// Both files open and hold the same text (CR LF read as LF).
bool FilesEqual(const std::string& a, const std::string& b);
// Appends the bytes of source to target (created when missing); false when either cannot be opened.
bool AppendFile(const std::string& source, const std::string& target);
std::time_t GetModifiedTime(const Path& path);  // 0 when unknown
// Sets the access and the modification time.
bool SetModifiedTime(const Path& path, std::time_t time);
std::uintmax_t GetFileSize(const Path& path);  // 0 when unknown
std::string GetFileSizeText(const Path& path);      // "" for 0, else FormatSize
std::string GetModifiedTimeText(const Path& path);  // "" for a time below 1, else FormatDate

// --- Lines
// One line without its LF and without every trailing control character
// (CR included); `line` is set also at the end of the stream.
std::istream& ReadLine(std::istream& in, std::string& line);
// One line of any length without its trailing CR and LF; false at the end of the file.
bool ReadLine(std::string& line, std::FILE* in);

// Reads a file byte by byte through an 8192-byte buffer, counting lines.
// Get throws std::runtime_error "Unexpected end of file" when the file ends
// inside a buffer (an empty file at once) and "End of file" when it ends
// exactly at a buffer's end.
class CFileReader {
 public:
  // Throws std::runtime_error "<name>: <reason>" when the file cannot be opened.
  explicit CFileReader(const std::string& fileName);
  ~CFileReader();
  CFileReader(const CFileReader&) = delete;
  CFileReader& operator=(const CFileReader&) = delete;

  char Get();
  // Pushed-back bytes come back last in, first out, and are not counted as lines again.
  void Unget(char c);
  int LineNumber() const;
  const std::string& FileName() const;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

// Writes to a C stream that it owns; every failed write or close throws
// std::runtime_error with the system's reason.
class CFileWriter {
 public:
  explicit CFileWriter(std::FILE* stream);
  // Opens the file with fopen's mode; throws "<name>: <reason>" when it cannot.
  CFileWriter(const std::string& fileName, const char* mode);
  ~CFileWriter();  // closes a stream still open, ignoring errors
  CFileWriter(const CFileWriter&) = delete;
  CFileWriter& operator=(const CFileWriter&) = delete;

  char PutChar(char c);
  std::size_t Write(const void* data, std::size_t count);
  void PutString(const std::string& text);
  // Forgets the stream, then closes it; nothing when none is open.
  void Close();

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

// Deletes its file (read-only or not) when it goes out of scope.
class CAutoDeleteFile {
 public:
  CAutoDeleteFile() = default;
  explicit CAutoDeleteFile(std::string fileName) : fileName_(std::move(fileName)) {}
  ~CAutoDeleteFile();
  CAutoDeleteFile(const CAutoDeleteFile&) = delete;
  CAutoDeleteFile& operator=(const CAutoDeleteFile&) = delete;

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

}  // namespace cpp
