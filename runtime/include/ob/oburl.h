#pragma once
// URL-aware file access: a thin layer over the C streams. Names that begin
// with "http:" or "ftp:" are served by an access module (liboxhttp.so,
// liboxftp.so) loaded from the installation's library folder on first use;
// everything else goes to the C library. A module's stream is a record whose
// first 32-bit word is its scheme's tag; such records are passed around as
// FILE*.
#include <cstdio>
#include <ctime>
#include "ob/obdefs.h"

constexpr std::uint32_t OB_URL_TAG_HTTP = 0xE4E41644u;
constexpr std::uint32_t OB_URL_TAG_FTP = 0xE4E41645u;

// Callback of URL_Loop2 and obFileAccessTest.
typedef int (*obFileFn)(const char* path, void* user);

// Name operations rewrite '\' to '/' in the caller's string for URL names.
std::FILE* URL_Fopen(char* name, const char* mode);
// The same for a name that may not be rewritten (a copy is rewritten).
std::FILE* URL_Fopen(const char* name, const char* mode);
int URL_Fclose(std::FILE* stream);
std::size_t URL_Fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream);
int URL_Fseek(std::FILE* stream, long offset, int origin);
char* URL_Fgets(char* buffer, int size, std::FILE* stream);
int URL_Fgetc(std::FILE* stream);
int URL_Ungetc(int c, std::FILE* stream);
long URL_Ftell(std::FILE* stream);
int URL_Info(char* name, std::time_t* mtime, long* size, int* kind);
int URL_InfoURL(char* name, void* a, void* b, void* c);
int URL_Loop2(char* name, int kind, obFileFn fn, void* user);

// 1 when the name (after an optional leading '"') begins with a registered scheme.
int obIsUrl(const char* name);
int obUrlSchemeOfName(const char* name);
int obUrlSchemeOfStream(std::FILE* stream);
int obUrlInfoIfUrl(char* name, void* a, void* b, void* c);
void obSlashesToForward(char* name);
// 1 when the scheme's module is loaded and all eleven entry points are bound.
int obUrlLoadAccessDll(int index);

// Entry-point types of an access module (exported with C linkage under the
// same names).
extern "C" {
typedef std::FILE* (*URL_FopenFn)(char*, const char*);
typedef int (*URL_FcloseFn)(std::FILE*);
typedef std::size_t (*URL_FreadFn)(void*, std::size_t, std::size_t, std::FILE*);
typedef int (*URL_FseekFn)(std::FILE*, long, int);
typedef char* (*URL_FgetsFn)(char*, int, std::FILE*);
typedef int (*URL_FgetcFn)(std::FILE*);
typedef int (*URL_UngetcFn)(int, std::FILE*);
typedef long (*URL_FtellFn)(std::FILE*);
typedef int (*URL_InfoFn)(char*, std::time_t*, long*, int*);
typedef int (*URL_InfoURLFn)(char*, void*, void*, void*);
typedef int (*URL_Loop2Fn)(char*, int, obFileFn, void*);
}
