#pragma once
// Block files: the library's portable binary files. Two header bytes describe
// the byte order and the widths of the integer items that follow; readers
// convert every item to the host's widths and byte order, writers write host
// items and the header that describes them. Offsets seen through this module
// count from the first data byte, never including the two header bytes.
#include <cstdio>

#include "ob/obdefs.h"

// Validity mark of a live handle.
constexpr int OB_DUFSB_VALID = 0x1234567;

// Format version byte and the flags byte every writer produces: bit 7 set,
// int items of 4 bytes, short items of 2, long items of 4, 64-bit items of 8,
// host byte order.
constexpr unsigned char OB_DUFSB_VERSION = 1;
constexpr unsigned char OB_DUFSB_FLAGS = 0x84;

// Item kinds of obDufsBRead.
enum : int {
  OB_DUFSB_BYTES = 0,   // raw bytes; the count is a byte count
  OB_DUFSB_SHORT = 1,   // 2-byte host item
  OB_DUFSB_INT = 2,     // 4-byte host item
  OB_DUFSB_UINT = 3,    // 4-byte host item
  OB_DUFSB_LONG = 4,    // 4-byte host item
  OB_DUFSB_INT64 = 5,   // 8-byte host item
  OB_DUFSB_STRING = 6,  // counted string: a length byte n, then n bytes
};

// Open modes kept in the handle.
enum : int {
  OB_DUFSB_MODE_READ = 1,       // "r"
  OB_DUFSB_MODE_WRITE = 2,      // "w"
  OB_DUFSB_MODE_READWRITE = 3,  // "w+"
};

struct obDufsBHandle {
  std::FILE* stream;
  char* path;          // plain copy; null for a handle attached to an open stream
  int valid;           // OB_DUFSB_VALID in a live handle
  bool convert;        // byte order or some width differs from the host's
  bool swap;           // flags bit 0: items stored in the other byte order
  int intWidth;        // kinds 2 and 3
  bool intDiffers;
  int shortWidth;      // kind 1
  bool shortDiffers;
  int longWidth;       // kind 4
  bool longDiffers;
  int int64Width;      // kind 5
  bool int64Differs;
  bool flag7;
  int mode;            // OB_DUFSB_MODE_*
};

// Opens a block file through the URL-aware file access. Reading modes read
// and check the header, writing modes write it. Returns null when the file
// cannot be opened or its header cannot be read or written (errno as the
// failing call left it); a bad header or mode raises.
obDufsBHandle* obDufsBFopen(const char* path, const char* mode);

// A handle on a stream that is already open, at its current position.
obDufsBHandle* obDufsBAttach(std::FILE* stream, const char* mode);

// Checks the header bytes and the mode and makes the handle.
obDufsBHandle* obDufsBSetup(int version, int flags, std::FILE* stream, const char* mode,
                            const char* path);

// The handle when it carries the validity mark; raises message 1310 otherwise.
obDufsBHandle* obDufsBIDIsValid(obDufsBHandle* handle);

// Reads count items of the given kind into buffer, converted to host widths
// and byte order. Returns the items read (kinds 1-5), the bytes read (kind 0),
// 1 or 0 (kind 6: buffer receives n bytes and a NUL), 0 for other kinds.
int obDufsBRead(obDufsBHandle* handle, void* buffer, int count, int kind, int signExtend);

// Writes count items of itemSize bytes as they are in memory. Returns the
// number written.
int obDufsBWrite(obDufsBHandle* handle, const void* data, int count, int itemSize);

// Writes a counted string (null writes length 0). 1 when all was written.
int obDufsBWriteString(obDufsBHandle* handle, const char* string);

// Origin 0 (SEEK_SET) counts from the first data byte; 1 and 2 pass the
// offset unchanged. Returns the stream seek's result.
int obDufsBSeek(obDufsBHandle* handle, long offset, int origin);
long obDufsBTell(obDufsBHandle* handle);
void obDufsBRewind(obDufsBHandle* handle);
std::FILE* obDufsBStream(obDufsBHandle* handle);

// Closes the stream and frees the handle.
void obDufsBClose(obDufsBHandle* handle);

// True when the path names the library's own catalogue file (base name
// "oblib", extension "obm", both compared case-insensitively).
int obDufsBIsLibFile(const char* path);

// Raises message `number` of the library's catalogue in `errClass` under the
// routine's name, or the fixed 1008 error when `path` is the library's own
// catalogue. Does not return.
[[noreturn]] void obDufsBRaise(int number, int errClass, const char* routine, const char* path,
                               ...);
