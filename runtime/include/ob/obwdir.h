#pragma once
// Work-directory search and file-access tests. Names are looked for in the
// name's own "latest" subfolder, as given, in the origin folder, along the
// folders of WDIR (';'-separated, each with its "latest" subfolder first) and
// in the remembered folder. Search functions never raise: they answer with
// the result codes of obdefs.h.
#include "ob/obdefs.h"

// One entry of the work-directory list.
struct obWdirElement {
  obWdirElement* next;
  char* dir;   // ends with '/' for a subfolder entry
  int flags;   // bit 0: subfolder entry; bits 1-2: 0 unchecked, 1 present, 2 missing
};
enum : int {
  OB_WDIR_SUBDIR = 1,
  OB_WDIR_STATE_MASK = 6,
  OB_WDIR_PRESENT = 2,
  OB_WDIR_MISSING = 4,
};

typedef int (*obWdirFn)(const char* dir);
typedef int (*obWdirUserFn)(void* user, const char* dir);

// out: OB_PATH_BUF bytes. 0 with the full path; OB_NOT_FOUND with the name as
// given; OB_NO_ACCESS when the name cannot be split.
int obWdirFindFileMode(const char* name, int kind, char* out);
// obWdirFindFileMode(name, OB_KIND_FILE, out).
int obWdirFindFile(const char* name, char* out);
// Looks for a program along PATH (':'-separated). 0, 1, 4 or 7 (PATH unset).
int obFindOnPath(const char* program, char* out);

// Remembers the folder of a file; 1 when remembered, 0 when not found.
int obWdirRemember(const char* path);
const char* obWdirRemembered();
void obWdirForgetDir();

void obWdirBuildList();
void obWdirReset();
void obWdirFreeList();
// The first list entry (builds the list when needed), for inspection.
obWdirElement* obWdirList();
// Sets the preferred subfolder name (at most 80 characters) and resets the list.
void obWdirSetSubdir(const char* name);
const char* obWdirSubdir();

// Calls fn for every plain (non-subfolder) entry until it returns 0; 0 when
// stopped, else 1.
int obWdirForEach(obWdirFn fn);
int obWdirForEachUser(obWdirUserFn fn, void* user);
// The subfolder name alone, then ".", then every entry; 0 at the first 0, else 1.
int obWdirForEachCandidate(obWdirUserFn fn, void* user);

// Enumeration over the entries of all plain work folders:
// op -1 starts (collects, returns the first), 1 the next, 0 drops the rest.
enum : int { OB_ENUM_START = -1, OB_ENUM_DROP = 0, OB_ENUM_NEXT = 1 };
// Returned paths are malloc'ed; the caller frees them with free().
char* obWdirEnumNext(int op, int kind);
// The same in a static buffer valid until the next call.
const char* obWdirEnumNextStatic(int op, int kind);
// The next enumerated path whose name matches the glob name (case-insensitive).
char* obWdirFindNext(const char* name, int op, int kind);
const char* obWdirFindNextNamed(const char* name, int op, int kind);

// Sets (or clears with null) the origin folder; 7 when longer than 254 characters.
int obWsOriginSet(const char* dir);

// 0 when the name exists with that kind, else 4 (always 4 with '*' or '?').
int obFileAccess(const char* name, int kind);
// obFileAccess, then the expanded name into out.
int obFileFind(const char* name, int kind, char* out);
void obFileAccessCacheEnable();
int obFileAccessCache(int on);
