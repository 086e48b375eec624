#pragma once
// Reading a file the user names. It is read whatever its type (a FIFO or a
// "<(...)" is named on purpose), but the reader stops at the first NUL byte,
// which no text file of the suite holds, and past kMaxNamedFileBytes, so
// that /dev/zero or an endless stream ends at once with a message instead of
// taking the memory. (Folder scans, which nobody names, take regular files only.)
//
// A file the program finds by itself (a model file, a library file, a side
// file named in another file) is read by ReadRegularFile: regular files only.
#include <cstddef>
#include <string>

#include "port/unique_fd.h"

namespace port {

// 512 MiB: far above any text file the programs read (the largest the
// benches make, a 100,000-pin symbol, is about 17 MB).
inline constexpr std::size_t kMaxNamedFileBytes = std::size_t{512} << 20;

// The reason given for a FIFO, a device or a folder where a file is read.
inline constexpr const char* kNotARegularFile = "not a regular file";

struct NamedFileText {
  enum Stop { kEnd, kCannotOpen, kCannotRead, kNulByte, kTooLarge, kNotRegular };
  std::string text;    // what was read before the stop
  Stop stop = kEnd;    // kEnd when the whole file was read
  std::string reason;  // for the caller's message: "cannot open the file: <why>",
                       // "cannot read the file: <why>", "not a text file (a NUL
                       // byte)", "larger than <limit> bytes", "not a
                       // regular file"
  bool Ok() const { return stop == kEnd; }
};

// The whole file, or as much as was read before the stop.
NamedFileText ReadNamedFile(const std::string& path, std::size_t limit = kMaxNamedFileBytes);

// The file at `path` open for reading when it is a regular file. It is
// opened without waiting (a FIFO would wait for a writer) and judged by the
// type of what was opened, so that nothing put in its place after a look is
// read either. Otherwise not open, and `reason` says why: kNotARegularFile
// (a FIFO, a device, a folder) or the system's reason.
UniqueFd OpenRegularFile(const std::string& path, std::string& reason);

// The whole file when it is a regular file (stop kNotRegular otherwise), with
// the same stops as ReadNamedFile.
NamedFileText ReadRegularFile(const std::string& path, std::size_t limit = kMaxNamedFileBytes);

}  // namespace port
