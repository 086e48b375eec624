#pragma once
// The library's printf engine: the usual conversions plus positional
// arguments ("%2$s", "%*1$d"), 64-bit integers with the length letter L,
// exact output sizing, and a parser that splits a format into literal runs
// and directives.
//
// A malformed format (mixed positional and plain directives, a gap in the
// positions, '#' or a precision where the conversion has no use for it)
// raises message 1600 of the library's catalogue in error class 2 (see
// ob/obconsole.h); the formatting call does not return then.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Piece kinds handed to an obFmtParse callback.
enum : int {
  OB_FMT_ERROR = 1,
  OB_FMT_LITERAL = 2,
  OB_FMT_DIRECTIVE = 3,
  OB_FMT_STAR_WIDTH = 0x4000,      // width comes from an argument
  OB_FMT_STAR_PRECISION = 0x8000,  // precision comes from an argument
};

// Argument type codes (obFmtArgType); the star bits above are carried along.
enum : int {
  OB_FMT_ARG_INT = 1,
  OB_FMT_ARG_SHORT = 2,
  OB_FMT_ARG_LONG = 3,
  OB_FMT_ARG_DOUBLE = 4,
  OB_FMT_ARG_CHAR = 6,
  OB_FMT_ARG_STRING = 7,
  OB_FMT_ARG_POINTER = 8,
  OB_FMT_ARG_INT64 = 9,
  OB_FMT_ARG_COUNT = 16,
  OB_FMT_ARG_COUNT_SHORT = 32,
  OB_FMT_ARG_COUNT_LONG = 48,
};

// Flag bits of obFmtInt64.
enum : int {
  OB_FMT_UNSIGNED = 1,
  OB_FMT_UPPER = 2,
  OB_FMT_LEFT = 16,
  OB_FMT_ZERO = 32,
  OB_FMT_PLUS = 0x100,
  OB_FMT_SPACE = 0x200,
  OB_FMT_ALT = 0x800,
};

// One piece of a parsed format. Texts point into scratch space that is valid
// during the callback only.
struct obFmtPiece {
  const char* format;      // the whole format
  const char* text;        // literal text, the directive text, or the rest of the format at an error
  const char* flags;       // flag characters of a directive
  const char* conversion;  // length letter and conversion letter
  int kind;                // OB_FMT_ERROR, OB_FMT_LITERAL or OB_FMT_DIRECTIVE, plus star bits
  int position;            // argument position N$ (1-99), -1 none
  int width;               // -1 none
  int precision;           // -1 none
};

// Called for every piece; a result of 0 stops the walk.
typedef int (*obFmtCallback)(obFmtPiece* piece, void* user);

// Formats into buffer (size bytes, always terminated when size > 0).
// Returns 0 when the output fitted, -1 when it did not or when buffer or
// format is null or size is 0. *needed (when not null) receives the number
// of characters the whole output takes plus 1.
int obVsnprintfCount(char* buffer, std::size_t size, std::size_t* needed, const char* format, va_list args);
int obSnprintfCount(char* buffer, std::size_t size, std::size_t* needed, const char* format, ...);
int obVsnprintf(char* buffer, std::size_t size, const char* format, va_list args);
int obSnprintf(char* buffer, std::size_t size, const char* format, ...);

// Formats into a static result buffer that grows as needed and stays valid
// until the next call (an argument may be the previous result). Null for a
// null format.
char* obVsprintfStatic(const char* format, va_list args);
char* obFmt(const char* format, ...);

// Untracked copy of the static result (free with free()).
char* obStrFmt(const char* format, ...);
char* obStrFmtVa(const char* format, va_list args);

// Walks the format piece by piece. Returns the last callback result, or 0
// when a callback returned 0 or for a null format or callback.
int obFmtParse(const char* format, obFmtCallback callback, void* user);

// Fields of a piece. The directive fields give null or -1 for pieces that
// are not directives.
int obFmtKind(const obFmtPiece* piece);
int obFmtArgType(const obFmtPiece* piece);
const char* obFmtFormat(const obFmtPiece* piece);
const char* obFmtText(const obFmtPiece* piece);
const char* obFmtFlags(const obFmtPiece* piece);
const char* obFmtConversion(const obFmtPiece* piece);
int obFmtPosition(const obFmtPiece* piece);
int obFmtWidth(const obFmtPiece* piece);
int obFmtPrecision(const obFmtPiece* piece);  // 1 for a precision of 0 with g or G

// 64-bit integer (low and high 32-bit words) as text in a static buffer.
const char* obFmtInt64(std::uint32_t low, std::uint32_t high, int base, int width, int precision, int flags);
const char* obFmtInt64Plain(std::uint32_t low, std::uint32_t high, int base);

// Reads a 64-bit integer: leading blanks, '-', "0x" (base 0 or 16), a
// leading '0' selects octal with base 0. *end (when not null) receives where
// reading stopped.
std::int64_t obStrToInt64(const char* text, char** end, int base);

// base ** exponent by repeated squaring, wrapping in 64 bits; 1 for an
// exponent of 0 or below.
std::int64_t obInt64Pow(std::int64_t base, std::int64_t exponent);
