// Strings and string buffers.
#include "ob/obstr.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "ob/obexit.h"
#include "ob/obfree.h"
#include "ob/obmem.h"

namespace {

// The <cctype> functions accept EOF or a value that fits unsigned char. A plain char above 127 can
// be negative, so characters pass through here first.
inline unsigned char uc(char c) { return static_cast<unsigned char>(c); }

// Upper-case copy in plain memory (null stays null).
char* upperDup(const char* s) {
  if (s == nullptr) return nullptr;
  char* d = obStrDup(s);
  for (char* p = d; *p; ++p) *p = static_cast<char>(std::toupper(uc(*p)));
  return d;
}

// Output of a tokenizer: a fixed destination (at most size - 1 characters)
// or a string buffer without limit.
struct TokenOut {
  // dst may be null when size is 0, since neither put nor finish writes to it then.
  char* dst = nullptr;
  std::size_t size = 0;
  std::size_t used = 0;
  // A non-null buf selects the buffer form; dst, size and used are then ignored.
  obStrBuf* buf = nullptr;

  // Characters beyond size - 1 are dropped while the scanners keep reading, so the position they
  // return does not depend on the size of dst. With size 4 the token abcdef is stored as abc.
  void put(char c) {
    if (buf != nullptr) {
      obStrBufAppendChar(buf, c);
    } else if (size > 0 && used + 1 < size) {
      dst[used++] = c;
    }
  }
  // The buffer form needs no closing, because obStrBufAppendChar keeps the terminator in place.
  void finish() {
    if (buf == nullptr && size > 0) dst[used] = '\0';
  }
};

// Passes over leading delimiters; at the end of the text (or without one)
// closes the token and gives null.
const char* skipDelims(const char* text, TokenOut& out, const char* delims) {
  if (text != nullptr)
    while (*text && obStrCharIn(*text, delims)) ++text;
  // Closing the token here leaves an empty string in dst, not the text of an earlier call, when
  // there is nothing more to read.
  if (text == nullptr || *text == '\0') {
    out.finish();
    return nullptr;
  }
  return text;
}

// Quoted-token scanner shared by the fixed-size and buffer forms.
char* nextQuoted(const char* text, TokenOut& out, const char* delims, bool escapes) {
  // The result points behind the token, its closing quote and the delimiters that follow, so a
  // caller loops by passing it back in. The last token gives a pointer to the terminator, and the
  // call after that gives null.
  const char* p = skipDelims(text, out, delims);
  if (p == nullptr) return nullptr;
  bool quoted = false;
  // A quote opens a quoted token just as its first character: with a space as delimiter, ab"c d"
  // gives ab"c and then d".
  if (*p == '"') {
    quoted = true;
    ++p;
  }
  while (*p) {
    // Inside quotes delimiters are plain text and the token runs to the next quote, or to the end
    // of the text when none follows.
    if (quoted ? *p == '"' : obStrCharIn(*p, delims) != 0) break;
    if (escapes && *p == '\\') {
      char next = p[1];
      if (next == '\\' || next == '"') {  // stored alone
        out.put(next);
        p += 2;
      } else if (next == '\0' || (!quoted && obStrCharIn(next, delims))) {
        out.put('\\');  // a backslash that ends the token is kept
        ++p;
      } else {  // any other marked character keeps its backslash
        out.put('\\');
        out.put(next);
        p += 2;
      }
      continue;
    }
    out.put(*p);
    ++p;
  }
  out.finish();
  // The closing quote must be passed before the delimiters; left in place, it would open the next
  // token.
  if (quoted && *p == '"') ++p;
  while (*p && obStrCharIn(*p, delims)) ++p;
  return const_cast<char*>(p);
}

// Quotes and backslashes are ordinary characters here; the returned position follows the same rule
// as in nextQuoted.
char* nextToken(const char* text, TokenOut& out, const char* delims) {
  const char* p = skipDelims(text, out, delims);
  if (p == nullptr) return nullptr;
  while (*p && !obStrCharIn(*p, delims)) out.put(*p++);
  out.finish();
  return const_cast<char*>(p);
}

// Matches up to the first star in a loop, then tries each place where the rest of the pattern
// could begin, calling itself for what follows. For a*bc and abxbc, the b at index 1 fails because
// c does not match x, and the b at index 3 succeeds.
int globMatch(const char* pat, const char* s) {
  while (*pat && *pat != '*') {
    if (*s == '\0') return 0;
    if (*pat != '?' && *pat != *s) return 0;
    ++pat;
    ++s;
  }
  if (*pat == '\0') return *s == '\0';
  while (*pat == '*') ++pat;
  // A star at the end accepts whatever is left, the empty rest included, so a* matches a.
  if (*pat == '\0') return 1;
  if (*s == '\0') return 0;
  for (; *s; ++s) {
    // The first character is compared here to avoid a recursive call at positions that cannot
    // match.
    if ((*pat == '?' || *pat == *s) && globMatch(pat + 1, s + 1)) return 1;
  }
  return 0;
}

// Gives the index of the entry, -1 for no match and -2 for an ambiguous abbreviation. The table
// ends at size or at a null entry, whichever comes first. The word is put in lower case
// beforehand, so without caseless the entries must be in lower case to match.
int matchKeyword(const char* word, const char* const* table, int size, bool caseless) {
  if (size < 1 || table == nullptr) return -1;
  char* low = obStrLower(obStrDup(word != nullptr ? word : ""));
  std::size_t n = std::strlen(low);
  int found = -1;
  int hits = 0;
  for (int i = 0; i < size && table[i] != nullptr; ++i) {
    const char* e = table[i];
    bool equal = caseless ? strcasecmp(e, low) == 0 : std::strcmp(e, low) == 0;
    // An exact match wins at once, even after abbreviations were counted. With the entries only
    // and on, the word on first counts as an abbreviation of only and then returns 1; the word o
    // returns -2.
    if (equal) {
      std::free(low);
      return i;
    }
    // With an empty word n is 0 and this holds for each entry, so a table with one non-empty entry
    // returns 0 and a longer one -2.
    bool abbrev = caseless ? strncasecmp(e, low, n) == 0 : std::strncmp(e, low, n) == 0;
    if (abbrev) {
      ++hits;
      found = i;
    }
  }
  std::free(low);
  if (hits == 0) return -1;
  return hits > 1 ? -2 : found;
}

// Tokenizer position of obStrTok, shared by the whole process.
const char* tokPos = nullptr;

// Buffers of obStrJoin2, made on first use.
obStrBuf* joinFirst = nullptr;
obStrBuf* joinSecond = nullptr;

// Gives obStrBufFree the void pointer signature that obOnExitAdd is called with.
void freeJoinBuffer(void* buf) { obStrBufFree(static_cast<obStrBuf*>(buf)); }

}  // namespace

// ---- comparison, classification and search ----

int obStrEqual(const char* a, const char* b) {
  if (a == b) return 1;
  if (a == nullptr || b == nullptr) return 0;
  return std::strcmp(a, b) == 0;
}

int obStrCaseEqual(const char* a, const char* b) { return obStrCaseCmp(a, b) == 0; }

// Null sorts before any string, and two nulls are equal; obStrCaseEqual relies on this too.
int obStrCaseCmp(const char* a, const char* b) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  return strcasecmp(a, b);
}

// Letters are folded to upper case here, whereas strcasecmp in obStrCaseCmp folds to lower case.
// The order can differ for characters between Z and a: comparing a with _ gives 65 - 95, a
// negative result, here and a positive one there.
int obStrNCaseCmp(const char* a, const char* b, std::size_t n) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == '\0' || b[i] == '\0') {
      if (a[i] == '\0' && b[i] == '\0') return 0;
      return a[i] == '\0' ? -1 : 1;
    }
    int ca = std::islower(uc(a[i])) ? a[i] - 32 : uc(a[i]);
    int cb = std::islower(uc(b[i])) ? b[i] - 32 : uc(b[i]);
    if (ca != cb) return ca - cb;
  }
  return 0;
}

int obStrCharIn(int c, const char* set) {
  // strchr also finds the terminator, so without this test 0 would count as a member of every set
  // and scans could run past the end of the text.
  if (c == 0 || set == nullptr) return 0;
  return std::strchr(set, c) != nullptr;
}

char* obStrChr(const char* s, int c) {
  if (s == nullptr) return nullptr;
  return const_cast<char*>(std::strchr(s, c));
}

char* obStrRChr(const char* s, int c) {
  if (s == nullptr) return nullptr;
  return const_cast<char*>(std::strrchr(s, c));
}

char* obStrStr(const char* s, const char* sub) {
  if (s == nullptr || sub == nullptr) return nullptr;
  std::size_t ls = std::strlen(s), lsub = std::strlen(sub);
  // An empty sub passes this test and matches at s itself, as with strstr.
  if (lsub > ls) return nullptr;
  for (std::size_t i = 0; i + lsub <= ls; ++i)
    if (std::strncmp(s + i, sub, lsub) == 0) return const_cast<char*>(s + i);
  return nullptr;
}

char* obStrCaseStr(const char* s, const char* sub) {
  if (s == nullptr || sub == nullptr) return nullptr;
  std::size_t ls = std::strlen(s), lsub = std::strlen(sub);
  if (lsub > ls) return nullptr;
  for (std::size_t i = 0; i + lsub <= ls; ++i)
    if (obStrNCaseCmp(s + i, sub, lsub) == 0) return const_cast<char*>(s + i);
  return nullptr;
}

char* obStrFindAny(const char* s, const char* set) {
  if (s == nullptr || set == nullptr || *s == '\0') return nullptr;
  for (const char* p = s; *p; ++p)
    if (obStrCharIn(*p, set)) return const_cast<char*>(p);
  return nullptr;
}

int obStrIsNumber(const char* s) {
  if (s == nullptr || *s == '\0') return 0;
  // These flags tell what may still come: a sign, a decimal point, an exponent. In -1.5e+3 the
  // minus clears sign, the point clears point, and e clears exponent and point but sets sign
  // again, so the plus is accepted.
  bool sign = true, point = true, exponent = true;
  for (const char* p = s; *p; ++p) {
    bool last = p[1] == '\0';
    if (std::isdigit(uc(*p))) {
      sign = false;
    } else if (*p == '.' && point) {
      point = false;
      sign = false;
    } else if ((*p == 'e' || *p == 'E') && exponent && p != s && !last) {
      exponent = false;
      point = false;
      sign = true;
    } else if ((*p == '+' || *p == '-') && sign && !last) {
      sign = false;
    } else {
      return 0;
    }
  }
  return 1;
}

int obStrGlob(const char* pattern, const char* s) {
  // With a null on either side the result is 1 just when both are null.
  if (pattern == nullptr || s == nullptr) return pattern == s;
  return globMatch(pattern, s);
}

int obStrCaseGlob(const char* pattern, const char* s) {
  if (pattern == nullptr || s == nullptr) return pattern == s;
  char* p = upperDup(pattern);
  char* t = upperDup(s);
  int r = globMatch(p, t);
  std::free(p);
  std::free(t);
  return r;
}

int obStrMatchKeyword(const char* word, const char* const* table, int size) {
  return matchKeyword(word, table, size, true);
}

int obStrMatchKeywordLower(const char* word, const char* const* table, int size) {
  return matchKeyword(word, table, size, false);
}

// ---- conversion and copies ----

char* obStrLower(char* s) {
  // Works in place and returns s, so calls can be nested as in matchKeyword; 32 is the distance
  // between the cases in ASCII.
  if (s == nullptr) return nullptr;
  for (char* p = s; *p; ++p)
    if (std::isupper(uc(*p))) *p = static_cast<char>(*p + 32);
  return s;
}

char* obStrUpper(char* s) {
  if (s == nullptr) return nullptr;
  for (char* p = s; *p; ++p) *p = static_cast<char>(std::toupper(uc(*p)));
  return s;
}

char* obStrReverse(char* s) {
  if (s == nullptr) return nullptr;
  std::size_t n = std::strlen(s);
  for (std::size_t i = 0; i < n / 2; ++i) {
    char t = s[i];
    s[i] = s[n - 1 - i];
    s[n - 1 - i] = t;
  }
  return s;
}

char* obStrNCopy(char* dst, const char* src, std::size_t size) {
  if (dst == nullptr || size == 0) return dst;
  if (src == nullptr) {
    dst[0] = '\0';
    return dst;
  }
  // A short source is closed right behind its text; a long one fills dst and loses its last
  // character to the terminator. With size 4, abcdef becomes abc.
  std::size_t i = 0;
  for (; i < size && src[i]; ++i) dst[i] = src[i];
  if (i < size) dst[i] = '\0';
  dst[size - 1] = '\0';
  return dst;
}

char* obStrCpy(const char* s) {
  if (s == nullptr) return nullptr;
  std::size_t n = std::strlen(s) + 1;
  // This block comes from obMemMalloc and that of obStrDup from obAllocMalloc, so the two copies
  // are not interchangeable for the code that releases them.
  char* d = static_cast<char*>(obMemMalloc(n, "obStrCpy"));
  std::memcpy(d, s, n);
  return d;
}

char* obStrDup(const char* s) {
  if (s == nullptr) return nullptr;
  std::size_t n = std::strlen(s) + 1;
  char* d = static_cast<char*>(obAllocMalloc(n));
  std::memcpy(d, s, n);
  return d;
}

char* obStrConcat(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  std::size_t la = std::strlen(a), lb = std::strlen(b);
  char* d = static_cast<char*>(obAllocMalloc(la + lb + 1));
  std::memcpy(d, a, la);
  // The extra byte copies the terminator of b.
  std::memcpy(d + la, b, lb + 1);
  return d;
}

char* obStrSkipSpace(const char* s) {
  if (s == nullptr) return nullptr;
  while (*s && std::isspace(uc(*s))) ++s;
  return const_cast<char*>(s);
}

// Cuts trailing space in place, but returns a pointer that may lie inside s, so the caller must
// keep s itself to release the block. The loop leaves one character, and for text made of spaces
// obStrSkipSpace then steps over that one.
char* obStrTrim(char* s) {
  if (s == nullptr) return nullptr;
  if (*s == '\0') return s;
  std::size_t n = std::strlen(s);
  while (n > 1 && std::isspace(uc(s[n - 1]))) s[--n] = '\0';
  return obStrSkipSpace(s);
}

char* obStrTrimDup(const char* s) {
  if (s == nullptr) return nullptr;
  char* copy = obStrDup(s);
  // The trimmed text may begin inside copy, so it is copied again before copy is freed.
  char* result = obStrDup(obStrTrim(copy));
  std::free(copy);
  return result;
}

// ---- tokenizers ----

char* obStrNextToken(const char* text, char* dst, std::size_t size, const char* delims) {
  TokenOut out{dst, size};
  return nextToken(text, out, delims);
}

char* obStrNextQuotedToken(const char* text, char* dst, std::size_t size, const char* delims) {
  TokenOut out{dst, size};
  return nextQuoted(text, out, delims, true);
}

char* obStrNextQuotedTokenRaw(const char* text, char* dst, std::size_t size, const char* delims) {
  TokenOut out{dst, size};
  return nextQuoted(text, out, delims, false);
}

// A non-null text starts a new scan and null continues the last one. The text is not copied and
// must stay valid until the scan ends. With = as stop and a space as skip, a = b gives "a ", then
// =, then b, since skip applies just before a token.
char* obStrTok(const char* text, char* dst, std::size_t size, const char* stop, const char* skip) {
  if (text != nullptr) tokPos = text;
  if (tokPos == nullptr) return nullptr;
  const char* p = tokPos;
  while (*p && obStrCharIn(*p, skip)) ++p;
  tokPos = p;
  if (*p == '\0') return nullptr;  // the position stays at the end
  std::size_t used = 0;
  if (obStrCharIn(*p, stop)) {  // the stop character is a token of its own
    if (size > 1) dst[used++] = *p;
    ++p;
  } else {
    // The token is cut to size - 1 characters; the rest of a longer run is
    // the next token.
    while (*p && !obStrCharIn(*p, stop) && used + 1 < size) dst[used++] = *p++;
    if (used == 0)  // no room at all: the run is passed over, so a scan still ends
      while (*p && !obStrCharIn(*p, stop)) ++p;
  }
  if (size > 0) dst[used] = '\0';
  tokPos = p;
  return dst;
}

// Steps back over one character if it equals c and does not lie before start; start must point
// into the text being scanned.
int obStrTokBack(const char* start, int c, const char* set) {
  (void)set;  // a character of the set is stepped back over like any other
  if (tokPos == nullptr || start == nullptr || tokPos <= start) return 0;
  if (uc(tokPos[-1]) != static_cast<unsigned char>(c)) return 0;
  --tokPos;
  return 1;
}

// ---- string buffers ----

obStrBuf* obStrBufNew(std::uint32_t capacity) {
  // The capacity leaves out the terminator, hence the extra byte. All buffer routines keep length
  // at or below capacity and a zero at text[length].
  obStrBuf* b = static_cast<obStrBuf*>(obMemFlAlloc(sizeof(obStrBuf), "obStrBuf"));
  b->capacity = capacity;
  b->length = 0;
  b->text = static_cast<char*>(obAllocMalloc(std::size_t(capacity) + 1));
  b->text[0] = '\0';
  return b;
}

void obStrBufFree(obStrBuf* buf) {
  if (buf == nullptr) return;
  obAllocFree(buf->text);
  obMemFlFree(buf, sizeof(obStrBuf));
}

char* obStrBufText(obStrBuf* buf) { return buf->text; }

void obStrBufClear(obStrBuf* buf) {
  buf->length = 0;
  buf->text[0] = '\0';
}

void obStrBufChop(obStrBuf* buf, std::uint32_t n) {
  if (n == 0) return;
  buf->length = n >= buf->length ? 0 : buf->length - n;
  buf->text[buf->length] = '\0';
}

// Allocates twice the need, so repeated single appends seldom copy: needing 300 with capacity 256
// gives capacity 600. Pointers from obStrBufText become invalid when this happens.
void obStrBufGrow(obStrBuf* buf, std::size_t needed) {
  if (needed <= buf->capacity) return;
  if (needed > UINT32_MAX / 2 - 1) obOutOfMemory(2);  // the length field cannot hold it
  char* text = static_cast<char*>(obAllocMalloc(2 * needed + 1));
  std::memcpy(text, buf->text, std::size_t(buf->length) + 1);
  obAllocFree(buf->text);
  buf->text = text;
  buf->capacity = static_cast<std::uint32_t>(2 * needed);
}

void obStrBufAppendN(obStrBuf* buf, const char* s, std::size_t n) {
  if (s == nullptr) return;
  // n is an upper limit; a terminator before it ends the copy.
  std::size_t len = strnlen(s, n);
  if (len == 0) return;
  // Text taken from the buffer itself moves with it when it grows.
  std::uintptr_t at = reinterpret_cast<std::uintptr_t>(s);
  std::uintptr_t own = reinterpret_cast<std::uintptr_t>(buf->text);
  bool inside = at >= own && at <= own + buf->length;
  obStrBufGrow(buf, std::size_t(buf->length) + len);
  if (inside) s = buf->text + (at - own);
  std::memcpy(buf->text + buf->length, s, len);
  buf->length += static_cast<std::uint32_t>(len);
  buf->text[buf->length] = '\0';
}

void obStrBufAppend(obStrBuf* buf, const char* s) {
  if (s == nullptr) return;
  obStrBufAppendN(buf, s, std::strlen(s));
}

void obStrBufAppendChar(obStrBuf* buf, int c) {
  obStrBufGrow(buf, std::size_t(buf->length) + 1);
  buf->text[buf->length++] = static_cast<char>(c);
  buf->text[buf->length] = '\0';
}

// The list must end with a null pointer of pointer type, since the loop reads char pointers until
// it gets null.
std::uint32_t obStrBufAppendList(obStrBuf* buf, ...) {
  va_list ap;
  va_start(ap, buf);
  while (const char* s = va_arg(ap, const char*)) obStrBufAppend(buf, s);
  va_end(ap);
  return buf->length;
}

void obStrBufAppendQuoted(obStrBuf* buf, const char* s, int flags, const char* specials) {
  if (s == nullptr) s = "";
  bool escape = (flags & OB_QUOTE_ESCAPE) != 0;
  bool dollar = (flags & OB_QUOTE_DOLLAR) != 0;
  // Empty text adds nothing unless escaping is on, in which case it becomes a pair of quotes.
  if (*s == '\0' && !escape) return;
  bool enclose = escape && (*s == '\0' || obStrFindAny(s, specials) != nullptr);
  if (enclose) obStrBufAppendChar(buf, '"');
  for (const char* p = s; *p; ++p) {
    if (escape && (*p == '"' || *p == '\\')) obStrBufAppendChar(buf, '\\');
    if (dollar && *p == '$') obStrBufAppendChar(buf, '$');
    obStrBufAppendChar(buf, *p);
  }
  if (enclose) obStrBufAppendChar(buf, '"');
}

char* obStrBufNextToken(const char* text, obStrBuf* buf, const char* delims) {
  // The clear comes first, so text must not lie in buf.
  obStrBufClear(buf);
  TokenOut out;
  out.buf = buf;
  return nextToken(text, out, delims);
}

char* obStrBufNextQuotedToken(const char* text, obStrBuf* buf, const char* delims) {
  obStrBufClear(buf);
  TokenOut out;
  out.buf = buf;
  return nextQuoted(text, out, delims, true);
}

// The result stays valid until the next call. Joining in joinFirst while joinSecond is untouched
// lets an argument be the previous result: joining ab, returned before, with c reads ab from
// joinSecond before it is cleared.
char* obStrJoin2(const char* first, const char* second) {
  if (joinFirst == nullptr) {
    joinFirst = obStrBufNew(256);
    joinSecond = obStrBufNew(256);
    // The buffer is registered rather than its text, because growing replaces the text block.
    obOnExitAdd(freeJoinBuffer, joinFirst);
    obOnExitAdd(freeJoinBuffer, joinSecond);
  }
  obStrBufClear(joinFirst);
  obStrBufAppend(joinFirst, first);
  obStrBufAppend(joinFirst, second);
  obStrBufClear(joinSecond);
  obStrBufAppend(joinSecond, obStrBufText(joinFirst));
  return obStrBufText(joinSecond);
}
