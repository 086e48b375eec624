// Message catalogues: opening (shared by name, with a version check), lookup
// of one text by bisection of the in-memory index, formatting with the
// library's printf engine, and a cache of the 80 most recently read texts.
#include "ob/obmsg.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ob/obconsole.h"
#include "ob/obdufsb.h"
#include "ob/oberr.h"
#include "ob/obexit.h"
#include "ob/obfmt.h"
#include "ob/obmem.h"
#include "ob/obmsgcmp.h"
#include "ob/obpath.h"
#include "ob/obstr.h"
#include "ob/obwdir.h"

namespace {

constexpr const char* kTagOpen = "obMsgFileOpen";
constexpr const char* kTagCache = "msgcache-initialize";
constexpr const char* kTagStatic = "obStaticBuffer";
constexpr const char* kLibName = "oblib";

// Fixed texts for trouble with the library's own catalogue, which cannot
// look up its own messages.
constexpr const char* kFixedOpen = "OBLIB Error %d: Can't open message file %s.%s!\n";
// The last three conversions together make the file name. RaiseLibFixed passes name, dot and
// extension; the debug path in obMsgText passes the whole path and two empty strings.
constexpr const char* kFixedFind = "OBLIB Error %d: Can't find message #%d in message file %s%s%s!\n";
constexpr const char* kFixedAccess = "OBLIB Error %d: Can't access message file %s%s%s!\n";
constexpr const char* kFixedVersion = "Trying to use wrong version of message file %s.%s!\n";

// Head of the doubly linked list of open catalogues, newest first. Membership of this list is what
// makes a record usable; CheckRecord and obMsgFileClose both test it.
obMsgCatalogue* openList = nullptr;
// Points at a record that is also on openList and adds no ownership of its own. UnlinkCatalogue
// resets it when that record goes.
obMsgCatalogue* libCatalogue = nullptr;
bool firstOpenDone = false;
// Read from OB_MSGFILEDBG at the first open only. When set, a number missing from a catalogue
// other than the library's yields an explanatory text instead of an error.
bool debugSwitch = false;

// ---------------------------------------------------------------- errors

std::string RoutineText(const char* routine) {
  return std::string("in call to routine ") + routine + "()";
}

// Builds the error from a ready text without touching any catalogue, so it can be used while the
// library's own catalogue is being opened or has failed.
[[noreturn]] void RaiseFixed(int errClass, const char* routine, int code, const char* text) {
  obSignal(errClass,
           obErrCreate(RoutineText(routine).c_str(), kLibName, code, OB_SEV_FATAL, 0, text));
}

// The fixed error of the library's own catalogue for `code` (and message number).
[[noreturn]] void RaiseLibFixed(int errClass, const char* routine, int code, int number) {
  char text[256];
  // The code picks the wording: 1002 to 1006 are failures to open, 1021 to 1023 are failures to
  // find a message. A find code with number 0 has no message to name and gets the access text, as
  // does 1020.
  if (code >= 1002 && code <= 1006) {
    std::snprintf(text, sizeof text, kFixedOpen, code, kLibName, OB_MSG_EXTENSION);
  } else if (code >= 1021 && code <= 1023 && number != 0) {
    std::snprintf(text, sizeof text, kFixedFind, code, number, kLibName, ".", OB_MSG_EXTENSION);
  } else {
    std::snprintf(text, sizeof text, kFixedAccess, code, kLibName, ".", OB_MSG_EXTENSION);
  }
  RaiseFixed(errClass, routine, code, text);
}

// Message `number` of the library's catalogue, raised in errClass.
[[noreturn]] void RaiseMsg(int errClass, const char* routine, int number, ...) {
  std::string routineText = RoutineText(routine);
  // This may open the library's catalogue first. If that fails, the fixed error raised there
  // replaces the one asked for here.
  obMsgCatalogue* lib = obMsgLibFile();
  va_list args;
  va_start(args, number);
  errorObject* error = obErrBuildVa(routineText.c_str(), lib, number, args);
  // The argument list must be ended before obSignal, because control does not come back from it.
  va_end(args);
  obSignal(errClass, error);
}

bool IsLib(const obMsgCatalogue* catalogue) {
  return catalogue != nullptr && catalogue == libCatalogue;
}

// ---------------------------------------------------------------- cache

constexpr int kCacheEntries = 80;
// Must stay a power of two, since BucketOf masks with this value less one.
constexpr int kCacheBuckets = 128;
constexpr int kNone = -1;

// One cached text. The links are subscripts into Cache::entries, with kNone as the end mark. A
// used entry is on its bucket chain and on the recency list; a free one is only on the free list.
struct CacheEntry {
  obMsgCatalogue* catalogue;  // null: free
  int number;
  char* text;
  // Bytes allocated for text. It only grows, and the buffer stays with the slot when the slot is
  // released or reused.
  int capacity;
  int bucketPrev, bucketNext;
  int recentPrev, recentNext;
};

struct Cache {
  CacheEntry entries[kCacheEntries];
  int buckets[kCacheBuckets];
  int freeList;        // linked through recentNext
  int recentHead;      // most recently used
  int recentTail;      // least recently used
};

Cache* cache = nullptr;

// Frees the buffers of free slots too, since every slot owns one from the start. Resetting the
// pointer lets CachePurge see that the cache is gone and lets obMsgText build a new one.
void CacheFree() {
  if (cache == nullptr) return;
  for (CacheEntry& e : cache->entries) obMemFree(e.text);
  obMemFree(cache);
  cache = nullptr;
}

void CacheCreate() {
  cache = static_cast<Cache*>(obMemCalloc(1, sizeof(Cache), kTagCache));
  // The zeroed memory is not enough here: 0 is a valid slot subscript, so an empty chain has to be
  // marked with kNone.
  for (int& b : cache->buckets) b = kNone;
  for (int i = 0; i < kCacheEntries; ++i) {
    CacheEntry& e = cache->entries[i];
    e.capacity = 80;
    e.text = static_cast<char*>(obMemMalloc(80, kTagCache));
    e.text[0] = '\0';
    e.bucketPrev = e.bucketNext = e.recentPrev = kNone;
    // Chains all slots into the free list, 0 to 1 and so on up to 79, which ends it.
    e.recentNext = i + 1 < kCacheEntries ? i + 1 : kNone;
  }
  cache->freeList = 0;
  cache->recentHead = cache->recentTail = kNone;
  obOnExitAddNoArg(CacheFree);
  // obMsgFileCloseAll is registered with the same order value. Either may run first, because
  // closing a catalogue copes with a cache that is already freed.
  obOnExitSetOrder(CacheFree, 85);
}

// Keeps the low seven bits, so 1021 gives 125, and 893 lands in the same bucket. The catalogue
// takes no part, which is why CacheFind has to compare it as well.
int BucketOf(int number) { return number & (kCacheBuckets - 1); }

// Takes a used entry off its bucket chain and the recency list. The number must still be the one
// it was linked under, because the bucket head is found from it.
void Unlink(int i) {
  CacheEntry& e = cache->entries[i];
  if (e.bucketPrev != kNone) cache->entries[e.bucketPrev].bucketNext = e.bucketNext;
  else cache->buckets[BucketOf(e.number)] = e.bucketNext;
  if (e.bucketNext != kNone) cache->entries[e.bucketNext].bucketPrev = e.bucketPrev;
  if (e.recentPrev != kNone) cache->entries[e.recentPrev].recentNext = e.recentNext;
  else cache->recentHead = e.recentNext;
  if (e.recentNext != kNone) cache->entries[e.recentNext].recentPrev = e.recentPrev;
  else cache->recentTail = e.recentPrev;
  e.bucketPrev = e.bucketNext = e.recentPrev = e.recentNext = kNone;
}

// Puts an entry that is on no list at the head of its bucket and of the recency list. Its number
// must be set beforehand.
void LinkFront(int i) {
  CacheEntry& e = cache->entries[i];
  int b = BucketOf(e.number);
  e.bucketPrev = kNone;
  e.bucketNext = cache->buckets[b];
  if (e.bucketNext != kNone) cache->entries[e.bucketNext].bucketPrev = i;
  cache->buckets[b] = i;
  e.recentPrev = kNone;
  e.recentNext = cache->recentHead;
  // No former head means the list was empty, so this entry becomes the tail as well.
  if (e.recentNext != kNone) cache->entries[e.recentNext].recentPrev = i;
  else cache->recentTail = i;
  cache->recentHead = i;
}

// Moves a used entry to the free list. Its text buffer is kept for the next user, and the null
// catalogue keeps CachePurge from releasing it twice.
void Release(int i) {
  Unlink(i);
  CacheEntry& e = cache->entries[i];
  e.catalogue = nullptr;
  e.recentNext = cache->freeList;
  cache->freeList = i;
}

// Only searches; the recency order is left alone. On a hit obMsgText moves the entry to the front
// itself.
int CacheFind(obMsgCatalogue* catalogue, int number) {
  for (int i = cache->buckets[BucketOf(number)]; i != kNone; i = cache->entries[i].bucketNext) {
    const CacheEntry& e = cache->entries[i];
    if (e.catalogue == catalogue && e.number == number) return i;
  }
  return kNone;
}

// An entry for a new text: a free one, else the least recently used.
int CacheTake(obMsgCatalogue* catalogue, int number, int length) {
  int i = cache->freeList;
  if (i != kNone) {
    cache->freeList = cache->entries[i].recentNext;
    cache->entries[i].recentNext = kNone;
  } else {
    // An empty free list means all 80 slots are in use, so the tail exists. It is unlinked before
    // its number is overwritten below, as Unlink needs the old number to find the bucket.
    i = cache->recentTail;
    Unlink(i);
  }
  CacheEntry& e = cache->entries[i];
  // The old contents need not be carried over, since the caller reads a new text into the buffer.
  // The length counts the terminating NUL.
  if (e.capacity < length) {
    obMemFree(e.text);
    e.text = static_cast<char*>(obMemMalloc(static_cast<std::size_t>(length), kTagCache));
    e.capacity = length;
  }
  e.catalogue = catalogue;
  e.number = number;
  // The entry can be found from here on although its text has not been read yet, so a caller whose
  // read fails must release it.
  LinkFront(i);
  return i;
}

// Drops every text read from a catalogue that is being closed.
void CachePurge(obMsgCatalogue* catalogue) {
  if (cache == nullptr) return;
  for (int i = 0; i < kCacheEntries; ++i) {
    // The loop runs over the slots and not over a list, so releasing entries on the way does not
    // disturb it.
    if (cache->entries[i].catalogue == catalogue) Release(i);
  }
}

// ---------------------------------------------------------------- files

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  // readlink does not terminate its result, so the string is built from the returned length. On
  // failure the folder is empty, and FindCatalogue goes straight to the work directories.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
  return obFileAccess(path.c_str(), OB_KIND_FILE) == OB_FOUND;
}

// Where a catalogue file lies: the program's own folder, then the
// installation's library folder (the lib folder beside the program's
// folder), then along the work directories. A name with a folder of its own
// is only looked for along the work directories.
bool FindCatalogue(const char* fileName, char* found) {
  if (std::strchr(fileName, '/') == nullptr && std::strchr(fileName, '\\') == nullptr) {
    std::string folder = ProgramFolder();
    if (!folder.empty()) {
      // For a program in /opt/app/bin this tries /opt/app/bin/NAME and then
      // /opt/app/bin/../lib/NAME. The first regular file wins.
      for (const std::string& candidate :
           {folder + "/" + fileName, folder + "/../lib/" + fileName}) {
        if (candidate.size() <= OB_MAX_PATH && IsRegularFile(candidate)) {
          std::strcpy(found, candidate.c_str());
          return true;
        }
      }
    }
  }
  return obWdirFindFile(fileName, found) == OB_FOUND;
}

// Copes with a half-filled record, because LoadFile starts from zeroed memory. The path comes from
// obStrDup and goes back through std::free, while the index and the record belong to obMemFree.
void FreeFile(obMsgFile* file) {
  if (file == nullptr) return;
  if (file->file != nullptr) obDufsBClose(file->file);
  std::free(file->path);
  obMemFree(file->index);
  obMemFree(file);
}

// Loads the catalogue file of `name`. Trouble raises; for the library's own
// catalogue the fixed texts are used. The record being filled is freed on
// every way out but the last, also when the block-file reader raises.
obMsgFile* LoadFile(const char* name) {
  // Decided by name, because libCatalogue is not set until the open has returned.
  bool lib = std::strcmp(name, kLibName) == 0;
  // Does not return: each branch ends in a call that raises. The code after a failed check
  // therefore relies on the check having held. A null arg2 selects the message with one argument.
  auto fail = [&](int code, const char* arg1, const char* arg2) {
    if (lib) RaiseLibFixed(OB_ERRCLASS_ROUTINE, "obMsgFileOpen", code, 0);
    if (arg2 != nullptr) RaiseMsg(OB_ERRCLASS_ROUTINE, "obMsgFileOpen", code, arg1, arg2);
    RaiseMsg(OB_ERRCLASS_ROUTINE, "obMsgFileOpen", code, arg1);
  };

  char fileName[OB_PATH_BUF] = "";
  if (obPathBuild(fileName, nullptr, nullptr, name, OB_MSG_EXTENSION) != 0) {
    fail(1002, name, OB_MSG_EXTENSION);
  }
  char found[OB_PATH_BUF] = "";
  if (!FindCatalogue(fileName, found)) fail(1003, fileName, nullptr);

  std::unique_ptr<obMsgFile, void (*)(obMsgFile*)> file(
      static_cast<obMsgFile*>(obMemCalloc(1, sizeof(obMsgFile), kTagOpen)), FreeFile);
  file->path = obStrDup(found);
  file->file = obDufsBFopen(found, "r");
  if (file->file == nullptr) fail(1004, found, nullptr);

  if (obDufsBRead(file->file, file->header, OB_MSG_HEADER_SLOTS, OB_DUFSB_INT, 1) != OB_MSG_HEADER_SLOTS ||
      file->header[OB_MSGHDR_MAGIC] != OB_MSG_MAGIC) {
    fail(1005, found, nullptr);
  }
  int32_t count = 0;
  if (file->header[OB_MSGHDR_INDEX] < 0 ||
      obDufsBSeek(file->file, file->header[OB_MSGHDR_INDEX], SEEK_SET) != 0 ||
      obDufsBRead(file->file, &count, 1, OB_DUFSB_INT, 1) != 1 || count < 0 ||
      count > OB_MSG_MAX_ENTRIES) {
    fail(1005, found, nullptr);
  }
  file->count = count;
  // At least one entry is allocated, so an empty catalogue is valid and has an index too.
  file->index = static_cast<obMsgIndexEntry*>(
      obMemCalloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(obMsgIndexEntry), kTagOpen));
  // An index entry is read as three integers: number, offset and length. The limit on count was
  // checked before this multiplication.
  if (count > 0 && obDufsBRead(file->file, file->index, count * 3, OB_DUFSB_INT, 1) != count * 3) {
    fail(1006, found, nullptr);
  }
  // Every text lies between the header and the index; a damaged entry would
  // otherwise make a lookup allocate or read whatever it claims.
  const int64_t dataStart = OB_MSG_HEADER_SLOTS * 4;
  const int64_t indexStart = file->header[OB_MSGHDR_INDEX];
  for (int32_t i = 0; i < count; ++i) {
    const obMsgIndexEntry& e = file->index[i];
    // The sum is made in 64 bits, so large values cannot wrap round. With the index at 100, an
    // entry at offset 90 with length 12 would end at 102 and is refused.
    if (e.offset < dataStart || e.length <= 0 || int64_t{e.offset} + e.length > indexStart) {
      fail(1005, found, nullptr);
    }
    if (e.length > file->longest) file->longest = e.length;
  }
  // Gives the record to the caller, who frees it with FreeFile.
  return file.release();
}

// The header string at a data offset, or false.
bool ReadHeaderString(obMsgFile* file, int32_t offset, std::string& text) {
  // An offset of zero or less means the file has no such string.
  if (offset <= 0 || obDufsBSeek(file->file, offset, SEEK_SET) != 0) return false;
  int16_t length = 0;
  if (obDufsBRead(file->file, &length, 1, OB_DUFSB_SHORT, 1) != 1 || length <= 0) return false;
  text.assign(static_cast<std::size_t>(length), '\0');
  if (obDufsBRead(file->file, text.data(), length, OB_DUFSB_BYTES, 0) != length) return false;
  // The stored length counts the NUL, so "5.0" is read as four bytes and cut back to three
  // characters here.
  text.resize(std::strlen(text.c_str()));
  return true;
}

struct Version {
  int major, minor, patch;
};

// Orders by major, then minor, then patch, as numbers and not as text: 5.9.0 comes before 5.10.0.
int Compare(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  return 0;
}

// Null arguments make no demand. A string that is demanded but absent from the file counts as a
// mismatch.
bool VersionMatches(obMsgFile* file, const char* identity, const char* compat,
                    const char* minVersion, const char* maxVersion) {
  std::string text;
  if (identity != nullptr) {
    if (!ReadHeaderString(file, file->header[OB_MSGHDR_IDENTITY], text) || text != identity) return false;
  }
  if (compat != nullptr) {
    if (!ReadHeaderString(file, file->header[OB_MSGHDR_COMPAT], text) || text != compat) return false;
  }
  if (minVersion == nullptr && maxVersion == nullptr) return true;

  Version have{file->header[OB_MSGHDR_MAJOR], file->header[OB_MSGHDR_MINOR], file->header[OB_MSGHDR_PATCH]};
  if (minVersion != nullptr) {
    Version min{-1, -1, -1};
    obMsgParseVersion(minVersion, &min.major, &min.minor, &min.patch);
    // Parts missing from the lower bound become the smallest possible, so "5" means 5.0.0. A
    // missing major takes the file's own and so excludes nothing.
    if (min.major < 0) min.major = have.major;
    if (min.minor < 0) min.minor = 0;
    if (min.patch < 0) min.patch = 0;
    if (Compare(have, min) < 0) return false;
  }
  if (maxVersion != nullptr) {
    Version max{-1, -1, -1};
    obMsgParseVersion(maxVersion, &max.major, &max.minor, &max.patch);
    // Parts missing from the upper bound take the file's own values, so "5.2" admits 5.2.9: the
    // bound becomes 5.2.9 and compares equal. A file at 6.0.0 is still refused by "5".
    if (max.major < 0) max.major = have.major;
    if (max.minor < 0) max.minor = have.minor;
    if (max.patch < 0) max.patch = have.patch;
    if (Compare(have, max) > 0) return false;
  }
  return true;
}

// Runs for every open, also of a catalogue that is already shared, because each caller may bring
// different demands.
void VersionCheck(obMsgCatalogue* catalogue, const char* identity, const char* compat,
                  const char* minVersion, const char* maxVersion) {
  obMsgFile* file = catalogue->file;
  if (VersionMatches(file, identity, compat, minVersion, maxVersion)) return;
  // Any non-empty value, even "0", turns a mismatch into a warning, and the open goes on.
  const char* noVersion = std::getenv("OB_MSGNOVERSION");
  if (noVersion != nullptr && noVersion[0] != '\0') {
    obErrReport(obErrCreate(file->path, kLibName, 0, OB_SEV_WARNING, 0,
                            "Message file failed versioning check."));
    return;
  }
  // The name is compared as well, since libCatalogue is still null during the first open. RaiseMsg
  // would ask for the library's catalogue and could arrive back at this same check.
  if (IsLib(catalogue) || std::strcmp(catalogue->name, kLibName) == 0) {
    char text[256];
    std::snprintf(text, sizeof text, kFixedVersion, kLibName, OB_MSG_EXTENSION);
    RaiseFixed(OB_ERRCLASS_ROUTINE, "obMsgFileOpen", 1007, text);
  }
  RaiseMsg(OB_ERRCLASS_ROUTINE, "obMsgFileOpen", 1007, file->path);
}

char* CopyOrNull(const char* text) { return text != nullptr ? obStrDup(text) : nullptr; }

// The cached texts go first: entries are keyed by the record's address, and a later record at the
// same address would otherwise find the old texts.
void FreeCatalogue(obMsgCatalogue* c) {
  CachePurge(c);
  FreeFile(c->file);
  std::free(c->name);
  std::free(c->identity);
  std::free(c->compat);
  std::free(c->minVersion);
  std::free(c->maxVersion);
  obMemFree(c);
}

// Takes the record off the list without freeing it. Clearing libCatalogue makes the next
// obMsgLibFile open the library's catalogue again.
void UnlinkCatalogue(obMsgCatalogue* c) {
  if (c->prev != nullptr) c->prev->next = c->next;
  else openList = c->next;
  if (c->next != nullptr) c->next->prev = c->prev;
  if (c == libCatalogue) libCatalogue = nullptr;
}

// Compares addresses only and never looks into the record passed in, so a pointer to a closed and
// freed record can be asked about.
bool IsOpen(const obMsgCatalogue* catalogue) {
  for (obMsgCatalogue* c = openList; c != nullptr; c = c->next) {
    if (c == catalogue) return true;
  }
  return false;
}

// Only records on the open list are used: a record that is not there has
// been closed and freed.
void CheckRecord(obMsgCatalogue* catalogue, const char* routine) {
  if (catalogue != nullptr && IsOpen(catalogue)) return;
  if (catalogue != nullptr && catalogue == libCatalogue) RaiseLibFixed(OB_ERRCLASS_PRECONDITION, routine, 1020, 0);
  RaiseMsg(OB_ERRCLASS_PRECONDITION, routine, 1020);
}

// ---------------------------------------------------------------- formatting

int CopyText(void* user, const char* text) {
  *static_cast<std::string*>(user) = text;
  return 0;
}

// The formatted text; a lookup that answered non-zero leaves `result` alone.
int Format(obMsgCatalogue* catalogue, int number, std::string& result, va_list args) {
  struct Sink {
    std::string* out;
    // The text has to be copied, since it lives in a local string of obMsgGenerateVa that is gone
    // after the call.
    static int Take(void* user, const char* text) {
      *static_cast<Sink*>(user)->out = text;
      return 0;
    }
  } sink{&result};
  return obMsgGenerateVa(catalogue, number, Sink::Take, &sink, args);
}

std::string InternalErrorText(int number) {
  return std::string(OB_MSG_INTERNAL_ERROR) + std::to_string(number);
}

// The formatted text, or the internal-error text when it cannot be made.
std::string FormatOrFallback(obMsgCatalogue* catalogue, int number, va_list args) {
  std::string result;
  bool ok = false;
  va_list copy;
  // Formatting uses up the copy and leaves the caller's list unread. The copy is ended below in
  // the error case too, because obErrCatch returns its result here instead of passing the error
  // on.
  va_copy(copy, args);
  int caught = obErrCatch(OB_ERRCLASS_ALL, [&] { ok = Format(catalogue, number, result, copy) == 0; });
  va_end(copy);
  if (caught != 0) {
    // The fallback text takes the error's place, so the caught error must not stay pending.
    obErrClearPending();
    ok = false;
  }
  return ok ? result : InternalErrorText(number);
}

// Holds the last text of obMsgStatic and obMsgStaticVa, shared by all their callers and
// overwritten by each call.
char* staticBuffer = nullptr;
std::size_t staticCapacity = 0;

void FreeStaticBuffer() {
  obMemFree(staticBuffer);
  staticBuffer = nullptr;
  staticCapacity = 0;
}

}  // namespace

// ---------------------------------------------------------------- severities

namespace {
// The severity code is the subscript here and in kSevLetters, so both tables must keep the same
// order.
const char* const kSevNames[] = {"Error", "Status", "Note", "Warning", "Fatal", "Internal Error", "Disabled"};
const char kSevLetters[] = "ESIWFZD";
}  // namespace

// Code 0 and codes outside the table both give "Error".
const char* obErrSevName(int code) { return code >= 1 && code <= 6 ? kSevNames[code] : kSevNames[0]; }

int obErrSevFromName(const char* name) {
  if (name == nullptr) return OB_SEV_ERROR;
  for (int i = 0; i <= 6; ++i) {
    if (obStrCaseEqual(name, kSevNames[i])) return i;
  }
  return OB_SEV_ERROR;
}

char obErrSevLetter(int code) { return code >= 1 && code <= 6 ? kSevLetters[code] : 'E'; }

int obErrSevFromLetter(int letter) {
  // The cast keeps the argument in the range toupper accepts. A 'w' becomes 'W' and is found at 3;
  // an unknown letter falls back to OB_SEV_ERROR.
  int upper = std::toupper(static_cast<unsigned char>(letter));
  for (int i = 0; i <= 6; ++i) {
    if (kSevLetters[i] == upper) return i;
  }
  return OB_SEV_ERROR;
}

// ---------------------------------------------------------------- catalogues

obMsgCatalogue* obMsgFileOpen(const char* name, const char* identity, const char* compat,
                              const char* minVersion, const char* maxVersion) {
  if (!firstOpenDone) {
    // Set before anything below can raise. A null name, for instance, makes RaiseMsg open the
    // library's catalogue through this same function.
    firstOpenDone = true;
    obOnExitAddNoArg(obMsgFileCloseAll);
    obOnExitSetOrder(obMsgFileCloseAll, 85);
    const char* dbg = std::getenv("OB_MSGFILEDBG");
    debugSwitch = dbg != nullptr && dbg[0] != '\0';
  }
  if (name == nullptr) RaiseMsg(OB_ERRCLASS_PRECONDITION, "obMsgFileOpen", 1001, OB_MSG_EXTENSION);

  // Sharing goes by the exact name as passed, so one file opened under two spellings gets two
  // records.
  for (obMsgCatalogue* c = openList; c != nullptr; c = c->next) {
    if (std::strcmp(c->name, name) == 0) {
      // Checked before the count goes up, so a refused open leaves the other holders' references
      // as they were.
      VersionCheck(c, identity, compat, minVersion, maxVersion);
      ++c->refCount;
      return c;
    }
  }

  // Raises before there is a catalogue record, so a failed load leaves nothing to undo here.
  obMsgFile* file = LoadFile(name);
  auto* c = static_cast<obMsgCatalogue*>(obMemCalloc(1, sizeof(obMsgCatalogue), kTagOpen));
  c->file = file;
  c->name = obStrDup(name);
  c->identity = CopyOrNull(identity);
  c->compat = CopyOrNull(compat);
  c->minVersion = CopyOrNull(minVersion);
  c->maxVersion = CopyOrNull(maxVersion);
  c->refCount = 1;
  c->next = openList;
  if (openList != nullptr) openList->prev = c;
  openList = c;

  // The record is already on the list, so a refused one has to be taken off before it is freed.
  // The error is taken over first and raised again last, in its own class, because obSignal does
  // not return.
  int caught = obErrCatch(OB_ERRCLASS_ALL, [&] { VersionCheck(c, identity, compat, minVersion, maxVersion); });
  if (caught != 0) {
    errorObject* error = obErrTakePending();
    UnlinkCatalogue(c);
    FreeCatalogue(c);
    obSignal(caught, error);
  }
  return c;
}

// Each open needs its own close; the record goes with the last one. Null and records no longer on
// the list are ignored.
void obMsgFileClose(obMsgCatalogue* catalogue) {
  if (catalogue == nullptr || !IsOpen(catalogue)) return;
  if (--catalogue->refCount > 0) return;
  UnlinkCatalogue(catalogue);
  FreeCatalogue(catalogue);
}

// Closes whatever the reference counts say, so pointers still held by callers are dead afterwards.
// The head is read anew each time because the record before it has been freed.
void obMsgFileCloseAll() {
  while (openList != nullptr) {
    obMsgCatalogue* c = openList;
    UnlinkCatalogue(c);
    FreeCatalogue(c);
  }
  libCatalogue = nullptr;
}

// The name belongs to the record and lasts until its last close.
const char* obMsgGetFilename(obMsgCatalogue* catalogue) {
  CheckRecord(catalogue, "obMsgGetFilename");
  return catalogue->name;
}

// Takes one reference at the first call and keeps it; later calls return the same record without
// counting. If the open raises, the pointer stays null and the next call tries again.
obMsgCatalogue* obMsgLibFile() {
  if (libCatalogue == nullptr) libCatalogue = obMsgFileOpen(kLibName, kLibName, "5.0", "5.0.0", nullptr);
  return libCatalogue;
}

// ---------------------------------------------------------------- lookup

int obMsgText(obMsgCatalogue* catalogue, int number, obMsgCallback callback, void* user) {
  CheckRecord(catalogue, "obMsgText");
  if (cache == nullptr) CacheCreate();

  int hit = CacheFind(catalogue, number);
  if (hit != kNone) {
    // Moves the entry to the front of the recency list, so that it is the last to be given up.
    Unlink(hit);
    LinkFront(hit);
    return callback(user, cache->entries[hit].text);
  }

  obMsgFile* file = catalogue->file;
  // Relies on the index ascending by number, as the message compiler sorts it. For 30 among 10,
  // 20, 30, 40, mid is 1 first, which moves lo to 2, and the next mid hits.
  int lo = 0;
  int hi = file->count - 1;
  const obMsgIndexEntry* entry = nullptr;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (file->index[mid].number < number) lo = mid + 1;
    else if (file->index[mid].number > number) hi = mid - 1;
    else {
      entry = &file->index[mid];
      break;
    }
  }
  if (entry == nullptr) {
    if (IsLib(catalogue)) RaiseLibFixed(OB_ERRCLASS_ROUTINE, "obMsgText", 1021, number);
    // The explanation reaches the callback as if it were the message. It is not cached.
    if (debugSwitch) {
      char text[OB_PATH_BUF + 128];
      std::snprintf(text, sizeof text, kFixedFind, 1021, number, file->path, "", "");
      return callback(user, text);
    }
    RaiseMsg(OB_ERRCLASS_ROUTINE, "obMsgText", 1021, number, file->path);
  }
  if (entry->offset < 0 || entry->length <= 0 ||
      obDufsBSeek(file->file, entry->offset, SEEK_SET) != 0) {
    if (IsLib(catalogue)) RaiseLibFixed(OB_ERRCLASS_ROUTINE, "obMsgText", 1022, number);
    RaiseMsg(OB_ERRCLASS_ROUTINE, "obMsgText", 1022, number, file->path);
  }
  // The text is read straight into the slot's buffer. When the read falls short the slot is
  // released again, or later lookups would be served a partial text.
  int slot = CacheTake(catalogue, number, entry->length);
  CacheEntry& e = cache->entries[slot];
  if (obDufsBRead(file->file, e.text, entry->length, OB_DUFSB_BYTES, 0) != entry->length) {
    Release(slot);
    if (IsLib(catalogue)) RaiseLibFixed(OB_ERRCLASS_ROUTINE, "obMsgText", 1023, number);
    RaiseMsg(OB_ERRCLASS_ROUTINE, "obMsgText", 1023, number, file->path);
  }
  // The length includes the NUL and is at least 1, as LoadFile checked. The write guarantees
  // termination even if the file holds another byte there.
  e.text[entry->length - 1] = '\0';
  return callback(user, e.text);
}

int obMsgGenerateVa(obMsgCatalogue* catalogue, int number, obMsgCallback callback, void* user,
                    va_list args) {
  CheckRecord(catalogue, "obMsgGenerateVa");
  std::string text;
  // Formatting works on a copy, so the cache slot may be reused meanwhile.
  int result = obMsgText(catalogue, number, CopyText, &text);
  if (result != 0) return result;
  va_list copy;
  va_copy(copy, args);
  std::string formatted;
  // Ends the argument list however the function is left, also when the formatting or the callback
  // throws.
  struct Done {
    va_list* args;
    ~Done() { va_end(*args); }
  } done{&copy};
  const char* out = obVsprintfStatic(text.c_str(), copy);
  // The callback gets a copy of its own, which holds even if it formats another message. A null
  // result becomes an empty text.
  formatted = out != nullptr ? out : "";
  return callback(user, formatted.c_str());
}

int obMsgGenerate(obMsgCatalogue* catalogue, int number, obMsgCallback callback, void* user, ...) {
  va_list args;
  va_start(args, user);
  struct Done {
    va_list* args;
    ~Done() { va_end(*args); }
  } done{&args};
  return obMsgGenerateVa(catalogue, number, callback, user, args);
}

// The caller owns the result, which comes from obMemMalloc. A message that cannot be found or
// formatted gives the internal-error text and not an error.
char* obMsgString(obMsgCatalogue* catalogue, int number, ...) {
  va_list args;
  va_start(args, number);
  std::string text = FormatOrFallback(catalogue, number, args);
  va_end(args);
  auto* copy = static_cast<char*>(obMemMalloc(text.size() + 1, "obMsgString"));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

const char* obMsgStaticVa(obMsgCatalogue* catalogue, int number, va_list args) {
  // The text is complete before the buffer is touched, so an argument may point at the result of
  // an earlier call.
  std::string text = FormatOrFallback(catalogue, number, args);
  // The comparison leaves room for the NUL: 255 characters fit in 256 bytes, while 256 characters
  // need 512.
  if (staticBuffer == nullptr || staticCapacity <= text.size()) {
    // Grows in steps of 256 bytes.
    std::size_t capacity = (text.size() / 256 + 1) * 256;
    // Only the first allocation registers the exit handler; a later one just replaces the buffer.
    if (staticBuffer != nullptr) obMemFree(staticBuffer);
    else obOnExitAddNoArg(FreeStaticBuffer);
    staticBuffer = static_cast<char*>(obMemMalloc(capacity, kTagStatic));
    staticCapacity = capacity;
  }
  std::memcpy(staticBuffer, text.c_str(), text.size() + 1);
  return staticBuffer;
}

const char* obMsgStatic(obMsgCatalogue* catalogue, int number, ...) {
  va_list args;
  va_start(args, number);
  const char* text = obMsgStaticVa(catalogue, number, args);
  va_end(args);
  return text;
}

// Returns 1 for an unusable buffer or a shortened text, else 0. With size 10, nine characters fit
// and give 0; ten are cut to nine and give 1. The result is terminated in both cases.
int obMsgToBuffer(obMsgCatalogue* catalogue, int number, char* buffer, int size, ...) {
  if (buffer == nullptr || size <= 0) return 1;
  va_list args;
  va_start(args, size);
  std::string text = FormatOrFallback(catalogue, number, args);
  va_end(args);
  std::size_t room = static_cast<std::size_t>(size) - 1;
  std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(buffer, text.c_str(), n);
  buffer[n] = '\0';
  return text.size() >= static_cast<std::size_t>(size) ? 1 : 0;
}
