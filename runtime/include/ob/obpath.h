#pragma once
// Path building, splitting and expansion.
//
// Paths use '/' as their separator; every path read also accepts '\'. A drive
// prefix such as "C:" has no meaning here and stays plain text (the drive
// outputs of the split functions are always empty). Path buffers hold
// OB_MAX_PATH characters and the terminator (OB_PATH_BUF bytes) unless said
// otherwise. Result codes are those of obdefs.h.
#include "ob/obdefs.h"

constexpr std::size_t OB_PATH_BUF = OB_MAX_PATH + 1;
// Buffer size for obGetEnvCopy.
constexpr std::size_t OB_ENV_BUF = 32767;
// Buffer size for obProgramBanner.
constexpr std::size_t OB_BANNER_BUF = 512;

// Splits a path into drive, directory (up to and including the last
// separator), base name and extension (without the dot). Every output may be
// null; each must hold OB_PATH_BUF bytes. 0, or OB_BAD_PATH for a local path
// longer than 254 characters.
int obPathSplit(const char* path, char* drive, char* dir, char* base, char* ext);
// obPathSplit plus the name with its extension.
int obPathSplitFull(const char* path, char* drive, char* dir, char* base, char* ext,
                    char* nameExt);
int obPathNameExt(const char* path, char* drive, char* dir, char* nameExt);
// obPathSplit that raises (class 2) instead of answering OB_BAD_PATH.
int obPathSplitOrSignal(const char* path, char* drive, char* dir, char* base, char* ext);

// Builds drive, directory, base name and extension (each may be null; each is
// trimmed of surrounding white space) into out. 0, or OB_BAD_PATH when the
// result would reach 255 characters (out is then untouched).
int obPathBuild(char* out, const char* drive, const char* dir, const char* base,
                const char* ext);
// Appends one component to a directory buffer and ends it with '/'.
int obPathAppend(char* dir, const char* component);

// The value of an environment variable, or null when unset. The whole value is
// kept in one buffer shared by every call, overwritten by the next call.
const char* obGetEnv(const char* name);
// Copies the value (cut to OB_ENV_BUF - 1 characters) into buffer
// (OB_ENV_BUF bytes); 0, or OB_NOT_FOUND when unset.
int obGetEnvCopy(const char* name, char* buffer);

// Expands a name to a full path: '~' from HOME, relative names against the
// current directory, '.' and '..' resolved. URL names are copied unchanged.
int obPathExpand(const char* name, char* out);
// Expands the path in place (cached in batch mode); a trailing '/' the given
// path did not have is removed.
int obPathCanonical(char* path);
// Canonicalises the path and makes it relative when the current directory is
// its prefix.
int obPathRelative(char* path);
int obPathRelativeCopy(const char* source, char* out);
// Joins a relative path to a base directory buffer resolving '.' and '..'.
int obPathResolveDots(char* base, const char* relative);
// 1 makes the expansion cache, 0 destroys it. 0 (nothing done) when
// KRN_NO_BATCH is set, else 1.
int obPathExpandBatch(int on);

// Keeps copies of the program name and its identification text; returns the
// program-name copy.
const char* obProgramSet(const char* name, const char* ident);
const char* obProgramName();
const char* obProgramIdent();
// Writes "<name> - V<version>; " and the product line into out (OB_BANNER_BUF
// bytes) and keeps both with obProgramSet. Returns out.
char* obProgramBanner(char* out, const char* name, const char* version);
// Builds the banner and prints it when standard output is a terminal.
void obProgramAnnounce(const char* name, const char* version);
