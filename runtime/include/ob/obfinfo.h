#pragma once
// File information, directory listings and directory reading: the
// file-system layer under the work-directory search. Kind codes and result
// codes are those of obdefs.h.
#include <ctime>
#include "ob/obdefs.h"
#include "ob/obregexp.h"
#include "ob/oburl.h"

// obDirScan callback: (first argument, directory, entry name, modification
// time, size, kind); returning 0 stops the scan.
typedef int (*obDirScanFn)(void* arg, const char* dir, const char* name, std::time_t mtime,
                           long size, int kind);
// obDirRegexpScan callback: (full path, user, the match positions in the
// entry name); returning 0 stops the scan.
typedef int (*obDirRegexpFn)(const char* path, void* user, const obRegexpMatch* match);

// The library's count-only hooks: scans given these only count the entries.
int obDirScanNoop(void* arg, const char* dir, const char* name, std::time_t mtime, long size,
                  int kind);
int obDirRegexpNoop(const char* path, void* user, const obRegexpMatch* match);

// 0 when the name exists with that kind (fn, when given, is called with the
// expanded path), else 2 or 4. Names with '*' or '?' are matched against the
// entries of their folder, ignoring case.
int obFileAccessTest(const char* name, int kind, obFileFn fn, void* user);
int obFileAccessTestNoArg(const char* name, int kind, obFileFn fn);
// Count of the matching entries passed to fn (see obDirScanFn); 1 after one
// call for a path that names a file; 4 when the path does not exist. Errors
// raised by fn are passed on after the listing is released.
int obDirScan(const char* dir, const char* pattern, int kind, obDirScanFn fn, void* arg);
// 0 when an entry matched the expression, else 4.
int obDirRegexpScan(const char* dir, int kind, obRegexpT* expression, obDirRegexpFn fn,
                    void* user);
// 0 when an entry matched the glob pattern, 4 when none, 2 on a path error.
int obDirWalk(const char* pattern, void* user, int kind, obFileFn fn);

// Modification time (seconds since 1970, local time as the files were
// stamped), size and kind (2 directory, 3 file) of a name; 0 or 4.
int obFileInfo(const char* name, std::time_t* mtime, long* size, int* kind);
// Nested switch of the file-information cache; 0 when KRN_NO_BATCH is set, else 1.
int obFileInfoBatch(int on);

// A cached listing of one directory, sorted by name (byte order).
struct ovDirEntry {
  char* name;
  long size;
  std::time_t mtime;
  int kind;  // 2, 3, or -1 when the details could not be read
};
struct ovDirCache {
  int refCount;
  int count;
  std::time_t dirTime;
  ovDirEntry* entries;
};
// The listing of a directory (a new reference; release it with ovDirCacheRelease).
ovDirCache* obDirCacheGet(const char* dir, std::time_t dirTime);
ovDirCache* obDirCacheRead(const char* dir);
void ovDirCacheRetain(ovDirCache* listing);
void ovDirCacheRelease(ovDirCache* listing);
// Drops every cached listing (the purge routine of the directory cache).
void obDirCachePurge();

// Directory reading.
struct obDirHandle;
enum : int {
  OB_ATTR_READONLY = 0x01,
  OB_ATTR_HIDDEN = 0x02,
  OB_ATTR_DIRECTORY = 0x10,
  OB_ATTR_NORMAL = 0x80,
};
// Null with errno ENOMEM or the failure of the listing.
obDirHandle* obOpenDir(const char* path);
// The handle with its next entry (the first call gives the first), null at the end.
obDirHandle* obReadDir(obDirHandle* dir);
const char* obDirEntryName(obDirHandle* dir);
int obDirEntryAttributes(obDirHandle* dir);
// 0; -1 with errno EBADF on a bad handle.
int obCloseDir(obDirHandle* dir);
