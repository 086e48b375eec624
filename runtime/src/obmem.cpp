// Tracked memory, the retrying platform layer and the debugging allocator.
#include "ob/obmem.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ob/obconsole.h"
#include "ob/obexit.h"
#include "ob/obhash.h"
#include "ob/obmsg.h"
#include "ob/obstr.h"

namespace {

constexpr unsigned kTagBuckets = 101;
constexpr unsigned kAddrBuckets = 10001;
constexpr unsigned long kSerialLimit = 0x7FFFFFFFul;

// One record per distinct tag; never removed. The name is a private copy so
// that a tag whose text is freed later (a free list's name) stays readable.
struct TagRecord {
  char* name;  // null for a missing tag
  // Live bytes under this tag, as requested by callers, without guards or rounding.
  long bytes;
  TagRecord* next;
};

// One record per live debug block.
struct AllocRecord {
  // Start of the whole block, at its leading guard; the pointer callers hold is raw + 8.
  unsigned char* raw;
  // The requested size, not the rounded one, since it locates the trailing guard.
  std::size_t size;
  TagRecord* tag;
  // Stays 0 for a block whose tag was not watched when it was made.
  unsigned long serial;
  AllocRecord* next;
};

struct PurgeRecord {
  PurgeRecord* next;
  obPurgeRoutine routine;
};

bool initialised = false;
bool debugOn = false;
char* watchedTag = nullptr;
TagRecord** tagTable = nullptr;
AllocRecord** addrTable = nullptr;
unsigned long currentBytes = 0;
unsigned long peakBytes = 0;
unsigned long watchSerial = 0;

PurgeRecord* purgeList = nullptr;
bool purging = false;

// Rounds up to a multiple of 8: 13 becomes 20, and clearing the low three bits gives 16.
inline std::size_t round8(std::size_t n) { return (n + 7) & ~std::size_t(7); }

inline void ensureInit() {
  if (!initialised) obMemDbgInit();
}

// Writes the guard pattern over n bytes (n a multiple of 8).
void fillPattern(unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::memcpy(p + i, &OB_MEM_GUARD1, 4);
    std::memcpy(p + i + 4, &OB_MEM_GUARD2, 4);
  }
}

void writeGuard(unsigned char* p) {
  std::memcpy(p, &OB_MEM_GUARD1, 4);
  std::memcpy(p + 4, &OB_MEM_GUARD2, 4);
}

// Copies bytewise because a trailing guard can start at an address that is not aligned for a
// 32-bit read.
void readLongs(const unsigned char* p, std::uint32_t& a, std::uint32_t& b) {
  std::memcpy(&a, p, 4);
  std::memcpy(&b, p + 4, 4);
}

bool guardIntact(const unsigned char* p) {
  std::uint32_t a, b;
  readLongs(p, a, b);
  return a == OB_MEM_GUARD1 && b == OB_MEM_GUARD2;
}

const char* tagName(const TagRecord* t) {
  return t != nullptr && t->name != nullptr ? t->name : "(unknown)";
}

bool isWatched(const char* tag) { return watchedTag != nullptr && obStrEqual(tag, watchedTag); }

// Numbers run from 1 to one below the limit and then start at 1 again, leaving 0 for unwatched
// blocks.
unsigned long nextSerial() {
  unsigned long s = watchSerial + 1;
  if (s >= kSerialLimit) s = 1;
  watchSerial = s;
  return s;
}

void watchTrace(const char* op, std::size_t size, unsigned long serial) {
  obConsolePrintf("obMemWATCH: %s, %d [%lu] bytes\n", op, static_cast<int>(size), serial);
}

void watchTrace(const char* op, std::size_t oldSize, unsigned long oldSerial, std::size_t newSize,
                unsigned long newSerial) {
  obConsolePrintf("obMemWATCH: %s, %d [%lu] to %d [%lu] bytes\n", op,
               static_cast<int>(oldSize), oldSerial, static_cast<int>(newSize), newSerial);
}

TagRecord* findTag(const char* tag, bool make) {
  unsigned slot = obSymStHash(tag) % kTagBuckets;
  for (TagRecord* t = tagTable[slot]; t != nullptr; t = t->next)
    if (obStrEqual(t->name, tag)) return t;
  if (!make) return nullptr;
  // Goes to the platform layer directly, since the tracked calls would come back here to record
  // this allocation too. Calloc also starts bytes at 0.
  TagRecord* t = static_cast<TagRecord*>(obAllocCalloc(1, sizeof(TagRecord)));
  t->name = tag != nullptr ? obStrDup(tag) : nullptr;
  t->next = tagTable[slot];
  tagTable[slot] = t;
  return t;
}

// Counts the block, files it by raw address and writes both guards. The raw block must have room
// for size + 16 bytes.
void recordBlock(unsigned char* raw, const char* tag, std::size_t size, unsigned long serial) {
  TagRecord* t = findTag(tag, true);
  t->bytes += static_cast<long>(size);
  AllocRecord* r = static_cast<AllocRecord*>(obAllocMalloc(sizeof(AllocRecord)));
  r->raw = raw;
  r->size = size;
  r->tag = t;
  r->serial = serial;
  unsigned slot = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(raw) % kAddrBuckets);
  r->next = addrTable[slot];
  addrTable[slot] = r;
  currentBytes += size;
  if (currentBytes >= peakBytes) peakBytes = currentBytes;
  writeGuard(raw);
  // The guard follows the last requested byte directly, before any padding. For size 13 the raw
  // block is 32 bytes: guard 0-7, data 8-20, guard 21-28, padding 29-31. So writing even one byte
  // too many can be noticed.
  writeGuard(raw + 8 + size);
}

[[noreturn]] void violation(const AllocRecord* r) {
  obFatalHookRun();
  std::uint32_t a, b;
  std::fprintf(stderr, "\nError:  memory violation for type %s, size=%lu:\n", tagName(r->tag),
               static_cast<unsigned long>(r->size));
  readLongs(r->raw, a, b);
  std::fprintf(stderr, "    First 2 longs: %u %u should be %u %u\n", a, b, OB_MEM_GUARD1,
               OB_MEM_GUARD2);
  readLongs(r->raw + 8 + r->size, a, b);
  std::fprintf(stderr, "     Last 2 longs: %u %u should be %u %u\n", a, b, OB_MEM_GUARD1,
               OB_MEM_GUARD2);
  std::fputs("    Ascii dump of first 75 bytes:\n    ", stderr);
  // Stops at the requested size for short blocks, so the dump does not run into the guard.
  std::size_t n = r->size < 75 ? r->size : 75;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = r->raw[8 + i];
    std::fputc(std::isprint(c) ? c : '.', stderr);
  }
  std::fputc('\n', stderr);
  obFatalExit(3);
}

void checkGuards(const AllocRecord* r) {
  if (!guardIntact(r->raw) || !guardIntact(r->raw + 8 + r->size)) violation(r);
}

// Removes the record of a user pointer after checking its guards.
void forgetBlock(void* p, std::size_t& size, const char*& tag, unsigned long& serial) {
  std::uintptr_t rawAddr = reinterpret_cast<std::uintptr_t>(p) - 8;
  unsigned slot = static_cast<unsigned>(rawAddr % kAddrBuckets);
  // Walking by the address of the link lets the record be taken out the same way at the start of a
  // chain or further along.
  AllocRecord** link = &addrTable[slot];
  while (*link != nullptr && reinterpret_cast<std::uintptr_t>((*link)->raw) != rawAddr)
    link = &(*link)->next;
  if (*link == nullptr) {
    char text[80];
    std::snprintf(text, sizeof text, "Attempt to free unallocated space - %lX",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
    obErrRaise("obMem", OB_SEV_INTERNAL, text);
    obFatalExit(3);  // an internal error always ends the program
  }
  AllocRecord* r = *link;
  // Checked while the record is still filed; a damaged block ends the program here with its tag
  // and size reported.
  checkGuards(r);
  r->tag->bytes -= static_cast<long>(r->size);
  currentBytes -= r->size;
  *link = r->next;
  size = r->size;
  // The name outlives the block record freed below, because tag records stay for the whole run.
  tag = r->tag->name;
  serial = r->serial;
  obAllocFree(r);
}

std::size_t checkedProduct(std::size_t count, std::size_t size) {
  std::size_t total;
  // The margin of 32 covers the up to 7 bytes of rounding and the 16 bytes of guards, so later
  // size sums cannot wrap.
  if (__builtin_mul_overflow(count, size, &total) || total > SIZE_MAX - 32) {
    // INT_MAX lies beyond the retry limit of obOutOfMemory, so no purge is tried for a size that
    // could not fit anyway.
    obOutOfMemory(INT_MAX);  // cannot be served: report and end
  }
  return total;
}

void* debugMalloc(std::size_t size, const char* tag) {
  if (size > SIZE_MAX - 32) obOutOfMemory(INT_MAX);
  std::size_t rawSize = round8(size) + 16;
  unsigned char* raw = static_cast<unsigned char*>(obAllocMalloc(rawSize));
  // New memory holds the guard pattern rather than zeros; rawSize is a multiple of 8, so the whole
  // block is covered.
  fillPattern(raw, rawSize);
  unsigned long serial = 0;
  if (isWatched(tag)) {
    serial = nextSerial();
    watchTrace("malloc", size, serial);
  }
  recordBlock(raw, tag, size, serial);
  return raw + 8;
}

void* debugCalloc(std::size_t count, std::size_t size, const char* tag) {
  std::size_t total = checkedProduct(count, size);
  // The guards written by recordBlock lie outside the data, so the caller still sees zeros
  // throughout.
  unsigned char* raw = static_cast<unsigned char*>(obAllocCalloc(1, round8(total) + 16));
  unsigned long serial = 0;
  if (isWatched(tag)) {
    serial = nextSerial();
    watchTrace("calloc", total, serial);
  }
  recordBlock(raw, tag, total, serial);
  return raw + 8;
}

void* debugRealloc(void* p, std::size_t size, const char* tag) {
  if (size > SIZE_MAX - 32) obOutOfMemory(INT_MAX);
  std::size_t oldSize;
  const char* oldTag;
  unsigned long oldSerial;
  // The old record is filed under the old address, which the resize may change, so it is removed
  // first and a new one is made afterwards.
  forgetBlock(p, oldSize, oldTag, oldSerial);
  unsigned char* raw = static_cast<unsigned char*>(
      obAllocRealloc(static_cast<unsigned char*>(p) - 8, round8(size) + 16));
  unsigned long serial = isWatched(tag) ? nextSerial() : 0;
  // A change of tag is traced if either tag is watched, so a block leaving the watched tag shows
  // up too, with new serial 0.
  if (isWatched(tag) || (!obStrEqual(oldTag, tag) && isWatched(oldTag)))
    watchTrace("realloc", oldSize, oldSerial, size, serial);
  recordBlock(raw, tag, size, serial);
  return raw + 8;
}

void debugFree(void* p) {
  std::size_t size;
  const char* tag;
  unsigned long serial;
  forgetBlock(p, size, tag, serial);
  if (isWatched(tag)) watchTrace("free", size, serial);
  unsigned char* raw = static_cast<unsigned char*>(p) - 8;
  // Covers the leading guard and all the data without passing the end: for size 13 it fills 24 of
  // the 32 raw bytes, and the data ends at byte 20.
  fillPattern(raw, round8(size + 9));
  obAllocFree(raw);
}

template <class F>
void forEachRecord(F&& fn) {
  if (addrTable == nullptr) return;
  for (unsigned i = 0; i < kAddrBuckets; ++i)
    for (AllocRecord* r = addrTable[i]; r != nullptr; r = r->next) fn(r);
}

}  // namespace

// ---- tracked entry points ----

void obMemDbgInit() {
  if (initialised) return;
  // Set before the work below, so that a nested call returns at once.
  initialised = true;
  debugOn = std::getenv("OB_MEMDBG") != nullptr && std::getenv("OB_PURIFY") == nullptr;
  if (!debugOn) return;
  const char* watch = std::getenv("OB_MEMWATCH");
  watchedTag = watch != nullptr ? obStrDup(watch) : nullptr;
  tagTable = static_cast<TagRecord**>(obAllocCalloc(kTagBuckets, sizeof(TagRecord*)));
  addrTable = static_cast<AllocRecord**>(obAllocCalloc(kAddrBuckets, sizeof(AllocRecord*)));
}

int obMemDbgActive() {
  ensureInit();
  return debugOn;
}

void* obMemMalloc(std::size_t size, const char* tag) {
  ensureInit();
  return debugOn ? debugMalloc(size, tag) : obAllocMalloc(size);
}

void* obMemCalloc(std::size_t count, std::size_t size, const char* tag) {
  ensureInit();
  return debugOn ? debugCalloc(count, size, tag) : obAllocCalloc(count, size);
}

void* obMemRealloc(void* p, std::size_t size, const char* tag) {
  ensureInit();
  if (p == nullptr) return obMemMalloc(size, tag);
  return debugOn ? debugRealloc(p, size, tag) : obAllocRealloc(p, size);
}

// In debug mode the pointer must come from one of the tracked calls and still be live; any other
// address is reported as unallocated and ends the program.
void obMemFree(void* p) {
  ensureInit();
  if (debugOn)
    debugFree(p);
  else
    obAllocFree(p);
}

// ---- reports ----

void obMemPrintLine(const char* line) { std::printf("%s\n", line); }

void obMemWatchList(obLineSink sink) {
  if (!debugOn || watchedTag == nullptr) return;
  bool first = true;
  forEachRecord([&](AllocRecord* r) {
    if (!obStrEqual(r->tag->name, watchedTag)) return;
    if (first) sink("obMemWATCH: unfreed");
    first = false;
    char line[8];
    std::snprintf(line, sizeof line, "[%ld]", static_cast<long>(r->serial));
    sink(line);
  });
}

void obMemReport(obLineSink sink) {
  if (!debugOn) return;
  if (sink == nullptr || obIsNoOp(sink)) sink = obMemPrintLine;
  if (peakBytes != 0 || currentBytes != 0) {
    char line[512];
    std::snprintf(line, sizeof line, "Maximum memory usage=%lu, current memory usage=%lu",
                  peakBytes, currentBytes);
    sink(line);
    for (unsigned i = 0; i < kTagBuckets; ++i) {
      for (TagRecord* t = tagTable[i]; t != nullptr; t = t->next) {
        // Also keeps the division below from seeing zero: currentBytes is the sum over the tags,
        // so a tag with live bytes means it is not 0.
        if (t->bytes == 0) continue;
        int percent = static_cast<int>(static_cast<double>(t->bytes) * 100.0 /
                                       static_cast<double>(currentBytes));
        // Below 101 live bytes there is one star per byte, else one per percent: 12 of 40 bytes
        // give 12 stars, 250 of 1000 give 25.
        long bar = currentBytes >= 101 ? percent : t->bytes;
        // Built on the stack: the tables are being walked, and the report
        // also runs when memory is exhausted. The bar is at most 100 long.
        int n = std::snprintf(line, sizeof line, "%20s:%7ld (%2d%%) ", tagName(t), t->bytes,
                              percent);
        std::size_t at = n < 0 ? 0 : static_cast<std::size_t>(n);
        // snprintf returns the length the full text would have had, which can exceed the buffer.
        if (at >= sizeof line) at = sizeof line - 1;
        for (long k = 0; k < bar && at + 1 < sizeof line; ++k) line[at++] = '*';
        line[at] = '\0';
        sink(line);
      }
    }
  }
  obMemWatchList(sink);
}

void obMemReportStdout() { obMemReport(obMemPrintLine); }

void obMemUnfreedStrings() {
  if (!debugOn) return;
  bool first = true;
  std::size_t lineLength = 0;
  forEachRecord([&](AllocRecord* r) {
    if (!obStrEqual(r->tag->name, "obString")) return;
    if (first) std::fputs("\n\nUnfreed strings:\n", stdout);
    first = false;
    const char* text = reinterpret_cast<const char*>(r->raw + 8);
    // Bounded by the block size, because the text may lack its closing zero.
    std::size_t n = strnlen(text, r->size);
    // Wraps before column 80: with 70 columns used, a string of 10 would reach 81 and starts a new
    // line. A string too long for any line is printed whole on its own.
    if (lineLength != 0 && lineLength + n + 1 >= 80) {
      std::fputs("\n", stdout);
      lineLength = 0;
    }
    std::printf("%.*s ", static_cast<int>(n), text);
    lineLength += n + 1;
  });
  std::fputs("\n", stdout);
}

// The first damaged block found ends the program through violation, so returning means that all
// guards were intact.
void obMemCheckAll() {
  if (!debugOn) return;
  forEachRecord([](AllocRecord* r) { checkGuards(r); });
}

// Passes fn the pointer the caller of the allocation got, not the raw one. The block must not be
// freed from within fn.
void obMemForEachOfTag(const char* tag, obMemBlockFunc fn, void* user) {
  if (!debugOn) return;
  forEachRecord([&](AllocRecord* r) {
    if (obStrEqual(r->tag->name, tag)) fn(user, r->raw + 8);
  });
}

// ---- retrying platform layer ----

void* obAllocMalloc(std::size_t size) {
  // A request for 0 bytes may properly yield null, which the loop would take for failure.
  if (size == 0) size = 1;
  for (int attempt = 0;; ++attempt) {
    if (void* p = std::malloc(size)) return p;
    // Returns after a purge, and then the request is tried again. Attempts 0 and 1 purge; a third
    // failure ends the program, so callers need not test for null.
    obOutOfMemory(attempt);
  }
}

void* obAllocCalloc(std::size_t count, std::size_t size) {
  if (count == 0) count = 1;
  if (size == 0) size = 1;
  for (int attempt = 0;; ++attempt) {
    if (void* p = std::calloc(count, size)) return p;
    obOutOfMemory(attempt);
  }
}

void* obAllocRealloc(void* p, std::size_t size) {
  if (p == nullptr) return obAllocMalloc(size);
  // Resizing to 0 may free the block and return null, and the loop would then pass a freed pointer
  // again.
  if (size == 0) size = 1;
  for (int attempt = 0;; ++attempt) {
    // A failed realloc leaves the old block untouched, so p is still good for another try.
    if (void* q = std::realloc(p, size)) return q;
    obOutOfMemory(attempt);
  }
}

void obAllocFree(void* p) {
  if (p != nullptr) std::free(p);
}

int obOutOfMemory(int attempt) {
  // While a purge is running, a further shortage goes straight to the fatal path instead of
  // starting the routines again from inside one of them.
  if (attempt < 2 && !purging) {
    purging = true;
    for (PurgeRecord* r = purgeList; r != nullptr; r = r->next) r->routine();
    purging = false;
    return 1;
  }
  obMemReportStdout();
  // Pushes the report out before the message goes to stderr, so that they appear in this order.
  std::fflush(stdout);
  obFatalHookRun();
  std::fputs("Out of memory.\n", stderr);
  obFatalExit(3);
}

// Routines run newest first, and adding one twice makes it run twice. The exit hook is registered
// whenever the list starts from empty.
void obPurgeAdd(obPurgeRoutine routine) {
  if (purgeList == nullptr) obOnExitAddNoArg(obPurgeRunAll);
  PurgeRecord* r = static_cast<PurgeRecord*>(obMemMalloc(sizeof(PurgeRecord), "Purge Routine"));
  r->routine = routine;
  r->next = purgeList;
  purgeList = r;
}

void obPurgeRunAll() {
  while (purgeList != nullptr) {
    PurgeRecord* r = purgeList;
    // The record leaves the list before its routine runs, so the loop also picks up a routine
    // added meanwhile. Unlike a purge on shortage, this uses the list up.
    purgeList = r->next;
    r->routine();
    obMemFree(r);
  }
}

void* obMemRChr(const void* buf, int byte, std::size_t length) {
  if (buf == nullptr) return nullptr;
  const unsigned char* p = static_cast<const unsigned char*>(buf);
  // Counting from length down to 1 keeps the unsigned index from wrapping, and a length of 0 gives
  // null. Searching the 4 bytes of abca for a tests index 3 first and returns its address.
  for (std::size_t i = length; i > 0; --i)
    if (p[i - 1] == static_cast<unsigned char>(byte)) return const_cast<unsigned char*>(p + i - 1);
  return nullptr;
}
