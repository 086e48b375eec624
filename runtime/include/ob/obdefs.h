#pragma once
// Basic definitions shared by every module of the runtime library.
#include <cstddef>
#include <cstdint>

// Result codes of the file-name functions (paths, work-directory search,
// file information, file utilities).
enum : int {
  OB_FOUND = 0,        // found or done
  OB_NO_BUILD = 1,     // a path could not be built
  OB_BAD_PATH = 2,     // a path is malformed or longer than OB_MAX_PATH characters
  OB_NOT_FOUND = 4,    // not found
  OB_EXISTS = 5,       // exists already or cannot be created
  OB_NO_ACCESS = 7,    // a name could not be split, a variable is missing or access is denied
};

// Kind codes of file-name look-ups.
enum : int {
  OB_KIND_DIR = 2,
  OB_KIND_FILE = 3,
  OB_KIND_ANY = 4,
};

// Longest path the file-name functions accept.
constexpr std::size_t OB_MAX_PATH = 255;

// Error classes of raised errors.
enum : int {
  OB_ERRCLASS_PRECONDITION = 1,  // a broken pre-condition
  OB_ERRCLASS_ROUTINE = 2,       // a failed routine
};

// The library's do-nothing hook: passed where a callback is expected, it
// asks for the default behaviour (report sinks, sort comparisons, scans).
int obNoOp();
template <class F>
inline bool obIsNoOp(F fn) {
  return reinterpret_cast<void (*)()>(fn) == reinterpret_cast<void (*)()>(&obNoOp);
}

// The do-nothing hook as a callback of type F.
template <class F>
inline F obNoOpAs() {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(&obNoOp));
}
