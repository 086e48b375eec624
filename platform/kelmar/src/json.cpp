// The input of the JSON reader: a text in memory, or a file read a window at
// a time.
#include "json.h"

#include <sys/stat.h>

#include <algorithm>

namespace Kelmar::detail::json {

// Supplies the JSON reader with bytes through a window that m_pos and m_end delimit. For a file
// the window starts empty, so the first More() does the first read; later calls slide the kept
// bytes to the front and fill the rest. LineColumn() rereads the input from its start and ends all
// reading. The FILE is not closed here.
Source::Source(std::FILE* file) : m_file(file), m_capacity(kWindow), m_buffer(new char[kWindow]) {
  m_pos = m_end = m_buffer.get();
  struct stat st;
  if (::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode)) m_size = static_cast<std::uint64_t>(st.st_size);
}

bool Source::More(const char*& keep) {
  if (!m_file || m_failed || m_atEnd) return false;
  char* const start = m_buffer.get();
  // Taken as distances because the bytes are about to move and the old pointers lose their
  // meaning.
  const std::size_t kept = static_cast<std::size_t>(m_end - keep);
  const std::size_t dropped = static_cast<std::size_t>(keep - start);
  const std::size_t posInKept = static_cast<std::size_t>(m_pos - keep);
  if (dropped > 0 && kept > 0) std::memmove(start, keep, kept);
  m_before += dropped;
  // Kept bytes can fill the window only when nothing was dropped, so they still begin at `start`.
  if (kept == m_capacity) {
    // One token fills the window: a larger one.
    std::unique_ptr<char[]> larger(new char[m_capacity * 2]);
    std::memcpy(larger.get(), start, kept);
    m_buffer = std::move(larger);
    m_capacity *= 2;
  }
  char* const buffer = m_buffer.get();
  const std::size_t n = std::fread(buffer + kept, 1, m_capacity - kept, m_file);
  if (n == 0) {
    if (std::ferror(m_file)) m_failed = true;
    m_atEnd = true;
  }
  // Rebased even when nothing was read, since the bytes may have moved.
  keep = buffer;
  m_pos = buffer + posInKept;
  m_end = buffer + kept + n;
  return n > 0;
}

std::pair<std::size_t, std::size_t> Source::LineColumn(std::uint64_t offset) {
  std::size_t line = 1, column = 1;
  auto count = [&](const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
  };
  if (!m_file) {
    count(m_text.data(), static_cast<std::size_t>(std::min<std::uint64_t>(offset, m_text.size())));
  } else if (std::fseek(m_file, 0, SEEK_SET) == 0) {
    char* const buffer = m_buffer.get();
    std::uint64_t left = offset;
    while (left > 0) {
      const std::size_t n =
          std::fread(buffer, 1, static_cast<std::size_t>(std::min<std::uint64_t>(left, m_capacity)), m_file);
      if (n == 0) break;
      count(buffer, n);
      left -= n;
    }
    // The recount has overwritten the window, so it is emptied and More() refuses from now on.
    m_pos = m_end = buffer;
    m_atEnd = true;
  }
  return {line, column};
}

}  // namespace Kelmar::detail::json
