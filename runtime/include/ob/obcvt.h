#pragma once
// Number and value conversions in the forms electronic design uses: numbers
// with SI prefixes and unit words (4.7k, 10meg, 2.2uF), doubles printed in
// plain, scientific, engineering or SI-suffix form, integers in a ring of
// static buffers, logic values (strings of 0, 1, X and Z) in binary, octal,
// hexadecimal and decimal form, and times and dates.
//
// Texts returned by the ring functions stay valid until eight more ring texts
// have been made; obCvtDtostr and obCvtDtostrStatic have buffers of their own.
#include <cstdint>

#include "ob/obdefs.h"
#include "ob/obstr.h"

// SI scale indexes: 0 a (1e-18) .. 5 m, 6 none, 7 k .. 10 T (1e12).
enum : int { OB_CVT_SCALE_NONE = 6, OB_CVT_SCALE_COUNT = 11 };

// Modes of obCvtDtostr.
enum : int {
  OB_CVT_GENERAL = 0,      // plain or exponent form, whichever is shorter
  OB_CVT_SCIENTIFIC = 1,   // one integer digit and an exponent
  OB_CVT_ENGINEERING = 2,  // exponent a multiple of three
  OB_CVT_SI = 3,           // as engineering, with the SI letter instead of the exponent
};

// Flag bits of the buffer forms.
enum : int {
  OB_CVT_SUFFIX = 1,       // append the SI letter (or "e" and the exponent)
  OB_CVT_AUTOSCALE = 2,    // choose the engineering exponent instead of the scale index
  OB_CVT_TRIM = 4,         // drop trailing zeros
  OB_CVT_FIXED = 8,        // obCvtFormat: a fixed number of decimals
};

// Reads a number with an optional prefix word and unit word ("3kilohms").
// *end (when not null) points behind what was used.
double obCvtParseEng(const char* text, char** end);
// Reads a number scaled by a prefix; a number alone is scaled by the default
// index; a unit (may be null) may follow, or stand alone without scaling.
double obCvtParseScaled(const char* text, char** end, int defaultIndex, const char* unit);

// The value in the given mode with `digits` significant digits; values from
// -zeroLimit to zeroLimit print as zero. Static buffer. Mode other than 0-3
// raises 1200 (class 1).
const char* obCvtDtostr(double value, int mode, int digits, double zeroLimit);
void obCvtDtostrBuf(obStrBuf* buf, double value, int digits, int scaleIndex, int flags);
void obCvtFixedBuf(obStrBuf* buf, double value, int decimals, int scaleIndex, int flags);
// A scale index of -1 asks for the engineering exponent; OB_CVT_FIXED picks
// the fixed-decimals form.
void obCvtFormat(obStrBuf* buf, double value, int count, int scaleIndex, int flags);
const char* obCvtDtostrStatic(double value, int count, int scaleIndex, int flags);

// Ring texts.
const char* obCvtUintStr(std::uint32_t value);
const char* obCvtIntStr(long value);
const char* obCvtDoubleStr(double value);

// The SI index of the text's first letter (case-sensitive; empty text: 6).
// Raises 1201 (class 2) for any other first character.
int obCvtSuffixIndex(const char* text);

// Logic values. Outputs must hold four characters per input character plus
// three for a marker and the terminator (decimal to bits: 33).
int obCvtHexToBits(const char* text, char* out);
int obCvtOctToBits(const char* text, char* out);
int obCvtDecToBits(const char* text, char* out);
int obCvtBitsToOct(const char* bits, char* out, int marker);
int obCvtBitsToHex(const char* bits, char* out, int marker);
int obCvtBitsToDec(const char* bits, char* out, int marker);
// The radix found (1 for a plain logic value, 8, 10, 16), 0 when invalid.
int obCvtParseLogic(const char* text, char* out);
int obCvtIsLogic(const char* text);
int obCvtIsAllZ(int length, const char* text);

// "hh:mm:ss.hh" in the ring.
const char* obCvtHundredthsStr(long hundredths);
// Seconds since 1970-01-01 00:00 as a date; every output may be null.
void obCvtSecondsToDate(long long seconds, int* month, int* day, int* year, int* hour,
                        int* minute, int* second);
