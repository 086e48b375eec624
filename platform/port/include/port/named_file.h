#pragma once
// Reading a file the user names. It is read whatever its type (a FIFO or a
// "<(...)" is named on purpose), but the reader stops at the first NUL byte,
// which no text file of the suite holds, and past kMaxNamedFileBytes, so
// that /dev/zero or an endless stream ends at once with a message instead of
// taking the memory. (Folder scans, which nobody names, take regular files only.)
#include <cstddef>
#include <string>

namespace port {

// 512 MiB: far above any text file the programs read (the largest the
// benches make, a 100,000-pin symbol, is about 17 MB).
inline constexpr std::size_t kMaxNamedFileBytes = std::size_t{512} << 20;

struct NamedFileText {
  enum Stop { kEnd, kCannotOpen, kCannotRead, kNulByte, kTooLarge };
  std::string text;    // what was read before the stop
  Stop stop = kEnd;    // kEnd when the whole file was read
  std::string reason;  // for the caller's message: "cannot open the file: <why>",
                       // "cannot read the file: <why>", "not a text file (a NUL
                       // byte)", "larger than <limit> bytes"
  bool Ok() const { return stop == kEnd; }
};

// The whole file, or as much as was read before the stop.
NamedFileText ReadNamedFile(const std::string& path, std::size_t limit = kMaxNamedFileBytes);

}  // namespace port
