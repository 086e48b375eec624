#pragma once
// Strings and string buffers: null-safe comparisons and searches on plain
// zero-terminated byte strings, case conversion, keyword lookup by
// abbreviation, wildcard matching, tokenizers and the growable obStrBuf.
//
// Ownership: obStrCpy gives tracked memory (free it with obMemFree);
// obStrDup, obStrConcat and obStrTrimDup give plain memory (free it with free).
// Functions that take a const string and answer a position inside it return
// a plain char*, as strchr does.
#include <cstddef>
#include <cstdint>

#include "ob/obdefs.h"

// Growable string buffer. Invariant: length <= capacity, text[length] == 0.
struct obStrBuf {
  std::uint32_t capacity;  // characters that fit without growing
  std::uint32_t length;    // characters in use
  char* text;              // capacity + 1 bytes, plain allocator
};

// Comparison, classification and search.
int obStrEqual(const char* a, const char* b);
int obStrCaseEqual(const char* a, const char* b);
int obStrCaseCmp(const char* a, const char* b);
int obStrNCaseCmp(const char* a, const char* b, std::size_t n);
int obStrCharIn(int c, const char* set);
char* obStrChr(const char* s, int c);
char* obStrRChr(const char* s, int c);
char* obStrStr(const char* s, const char* sub);
char* obStrCaseStr(const char* s, const char* sub);
char* obStrFindAny(const char* s, const char* set);
int obStrIsNumber(const char* s);
int obStrGlob(const char* pattern, const char* s);
int obStrCaseGlob(const char* pattern, const char* s);
int obStrMatchKeyword(const char* word, const char* const* table, int size);
int obStrMatchKeywordLower(const char* word, const char* const* table, int size);

// Conversion and copies.
char* obStrLower(char* s);
char* obStrUpper(char* s);
char* obStrReverse(char* s);
// Copies at most size - 1 characters and terminates; size 0 writes nothing.
char* obStrNCopy(char* dst, const char* src, std::size_t size);
char* obStrCpy(const char* s);
char* obStrDup(const char* s);
char* obStrConcat(const char* a, const char* b);
char* obStrSkipSpace(const char* s);
char* obStrTrim(char* s);
char* obStrTrimDup(const char* s);

// Tokenizers; delimiters, stop and skip sets are strings of characters.
char* obStrNextToken(const char* text, char* dst, std::size_t size, const char* delims);
char* obStrNextQuotedToken(const char* text, char* dst, std::size_t size, const char* delims);
char* obStrNextQuotedTokenRaw(const char* text, char* dst, std::size_t size, const char* delims);
char* obStrTok(const char* text, char* dst, std::size_t size, const char* stop, const char* skip);
int obStrTokBack(const char* start, int c, const char* set);

// String buffers.
obStrBuf* obStrBufNew(std::uint32_t capacity);
void obStrBufFree(obStrBuf* buf);
char* obStrBufText(obStrBuf* buf);
void obStrBufClear(obStrBuf* buf);
void obStrBufChop(obStrBuf* buf, std::uint32_t n);
void obStrBufGrow(obStrBuf* buf, std::size_t needed);
void obStrBufAppend(obStrBuf* buf, const char* s);
void obStrBufAppendN(obStrBuf* buf, const char* s, std::size_t n);
void obStrBufAppendChar(obStrBuf* buf, int c);
// Appends each string of a null-terminated argument list; returns the new length.
std::uint32_t obStrBufAppendList(obStrBuf* buf, ...);
// flags: 1 doubles every '$'; 2 quotes when empty or holding a special, and
// escapes '"' and '\' with a backslash.
enum : int { OB_QUOTE_DOLLAR = 1, OB_QUOTE_ESCAPE = 2 };
void obStrBufAppendQuoted(obStrBuf* buf, const char* s, int flags, const char* specials);
char* obStrBufNextToken(const char* text, obStrBuf* buf, const char* delims);
char* obStrBufNextQuotedToken(const char* text, obStrBuf* buf, const char* delims);
// Both strings joined, in a static buffer valid until the next call.
char* obStrJoin2(const char* first, const char* second);
