#pragma once
// Shared-object loading, system information and file utilities.
#include <cstdarg>
#include <cstdio>
#include "ob/obdefs.h"
#include "ob/obregexp.h"
#include "ob/obstr.h"

// ---- Shared objects ------------------------------------------------------
// A loaded shared object. Names without a folder are looked up only in the
// installation's library folder: the "lib" folder beside the program's "bin"
// folder, then the program's own folder (or the folder given to
// ovDlcSetLibraryDir). A name without extension gets ".so".
struct ovDlc {
  void* handle;
  char* path;    // as loaded
  int refCount;
  int flags;     // bit 0: unloaded
};
enum : int { OV_DLC_UNLOADED = 1 };

// Entry points called through ovDlcCall receive the record, the name and the
// caller's further arguments as a va_list.
typedef long (*ovDlcEntryFn)(ovDlc* dlc, const char* name, std::va_list args);
// "init" and "fini" entry points.
typedef int (*ovDlcInitFn)(ovDlc* dlc);

// Raises (class 2) ovlib 1003 for a name that cannot be made into a path and
// 1005 when the object cannot be loaded.
ovDlc* ovDlcLoad(const char* name);
// The entry point's address or null; raises 1002 after ovDlcUnload.
void* ovDlcSymbol(ovDlc* dlc, const char* name);
// Calls an entry point of type ovDlcEntryFn; raises 1002 or 1007 (missing).
long ovDlcCall(ovDlc* dlc, const char* name, ...);
// Calls "init" when present; its result, else 0.
int ovDlcInit(ovDlc* dlc);
// Calls "fini" when present, frees the object and drops one reference.
void ovDlcUnload(ovDlc* dlc);
ovDlc* ovDlcRetain(ovDlc* dlc);
void ovDlcRelease(ovDlc* dlc);
// The folder that names without a folder are loaded from. Null restores the
// installation's library folder. Used by programs that embed the library and
// by the tests.
void ovDlcSetLibraryDir(const char* dir);
// The installation's library folders in search order ('\n'-separated, static).
const char* ovDlcLibraryDirs();

// ---- Operating system ----------------------------------------------------
int obOsIsNT();
int obOsIsWin9x();
int obOsIsOld();
int obOsProcessorCount();

// ---- Current directory ---------------------------------------------------
// buffer: at least 256 bytes; the folder ends with '/'. 1 on failure, else 0.
int obGetCwd(char* buffer);
// 0, or 7 when the path is empty, missing or cannot be entered.
int obChdir(const char* path);
// Runs of '/' and '\' become one '/' (a leading run of two or more becomes
// "//"); URLs are copied. 2 for a missing argument or a result of 255
// characters or more.
int obPathNormalize(const char* path, char* result);

// ---- Lines and positions (streams of oburl.h) ------------------------------
int obFgetcCRLF(std::FILE* stream);
char* obFgetsCRLF(char* buffer, int size, std::FILE* stream);
// The next line of any length (with its '\n' when it had one) in a static
// buffer, or null at the end.
char* obReadLine(std::FILE* stream);
int obFileSeekChars(std::FILE* stream, long count, int origin);
void obStreamReset(std::FILE* stream);

// ---- Regular-expression replacement ----------------------------------------
// Writes the replacement into result: "&" is the whole match, "\n" group n,
// "\\" and "\&" the character alone. Raises (class 2) on a missing argument,
// a damaged expression or a damaged match. result must be large enough.
void obRegexpReplace(obRegexpT* regexp, const obRegexpMatch* match, const char* replacement,
                     char* result);
// Group n as a new plain string (free()), or null when absent or empty.
char* obRegexpGroupDup(const obRegexpMatch* match, int n);
// Group n cut to size - 1: 1, -1 when cut, 0 when absent or empty.
int obRegexpGroupCopy(const obRegexpMatch* match, int n, char* buffer, int size);

// ---- Files and directories -------------------------------------------------
int obRemovePath(const char* path, int kind);
// Renames over the target in one step; a failed rename leaves the target as it was.
int obRename(const char* from, const char* to);
// Creates a new empty file "ob??????" in the folder held by the buffer
// (OB_PATH_BUF bytes) and leaves its name there. 0, 2 or 4.
int obTempName(char* dir);
int obFileNameBaseOk(const char* name);
int obFileNameExtOk(const char* ext);
void obFileNameBaseFix(char* name);
void obFileNameExtFix(char* ext);
int obFileNameIsLegal(const char* path);
int obFileNameMakeLegal(char* path);
void obFileNameSetShortMode(int on);
int obFileNameShortMode();
// 0 when the directory exists afterwards; 7; -1 for an empty path.
int obMakeDir(const char* path);
// kind 2: obMakeDir; otherwise creates an empty file. 0, 5 or 7.
int obCreatePath(const char* path, int kind);
// Makes every missing folder of the path and the last component with
// obCreatePath(kind). 5 when the path exists.
int obMakeDirs(const char* path, int kind);

// ---- Escapes ---------------------------------------------------------------
const char* obStrUnquote(const char* source, char* result, int size, int start, int quote);
// New string buffers (obStrBufFree) with the escapes resolved / written.
obStrBuf* obStrUnescape(const char* text);
obStrBuf* obStrEscape(const char* text);
char* obStrEscapeBuf(const char* text, char* buffer, int size);

// ---- Argument vectors --------------------------------------------------------
typedef int (*obArgsHandler)(const char* arg, const char* next, void* user);
void obArgsWalk(int* argc, char** argv, obArgsHandler handler, void* user);
int obArgsExtract(int* argc, char** argv, const char* const* valueNames, int valueCount,
                  const char** valueResults, const char* const* flagNames, int flagCount,
                  int* flagResults);
char* obArgsTake(int* argc, char** argv, const char* name, int withValue);
