// Number and value conversions with engineering suffixes, logic values and
// times.
#include "ob/obcvt.h"

#include <charconv>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ob/obconsole.h"
#include "ob/obexit.h"
#include "ob/obmsg.h"

namespace {

// The SI scale table; the scales are single-precision, as they always were.
const char kScaleLetters[OB_CVT_SCALE_COUNT] = {'a', 'f', 'p', 'n', 'u', 'm', 0, 'k', 'M', 'G', 'T'};
// Index for index the partner of kScaleLetters; both must keep the same order. The prefix words
// use double factors instead, so a default scale and a written prefix can differ in the last
// digits.
const float kScales[OB_CVT_SCALE_COUNT] = {1e-18f, 1e-15f, 1e-12f, 1e-9f, 1e-6f, 1e-3f,
                                           1.0f,   1e3f,   1e6f,   1e9f,  1e12f};

// The letter of an exponent that has one in the SI table, 0 for exponent 0,
// -1 for exponents outside the table.
int LetterOfExponent(int exponent) {
  // Exponent -6 gives -2 plus the index of the unscaled slot, 6, so entry 4, 'u'.
  if (exponent % 3 != 0 || exponent < -18 || exponent > 12) return -1;
  return kScaleLetters[exponent / 3 + OB_CVT_SCALE_NONE];
}

// Ring of result buffers.
constexpr int kRingSize = 8;
constexpr int kRingWidth = 80;
char ring[kRingSize][kRingWidth];
int ringNext = 0;

// The string converters share these buffers: a result stays valid for seven more calls, and the
// eighth overwrites it.
char* NextRing() {
  char* buf = ring[ringNext];
  ringNext = (ringNext + 1) % kRingSize;
  return buf;
}

// Length of the common start of text and word, ignoring case.
std::size_t CommonStart(const char* text, const char* word) {
  // Only text is folded to lower case, so word must already be lower case.
  std::size_t n = 0;
  while (text[n] != '\0' && word[n] != '\0' &&
         std::tolower(static_cast<unsigned char>(text[n])) == word[n])
    ++n;
  return n;
}

// The prefix word chosen by the first letter of rest, or null.
const char* PrefixWord(const char* rest, double* factor) {
  int c = std::tolower(static_cast<unsigned char>(rest[0]));
  switch (c) {
    case 'a': *factor = 1e-18; return "atto";
    case 'f': *factor = 1e-15; return "femto";
    case 'p': *factor = 1e-12; return "pico";
    case 'n': *factor = 1e-9; return "nano";
    // One letter is the whole word here, so nothing after the 'u' is taken as part of the prefix.
    case 'u': *factor = 1e-6; return "u";
    case 'm':
      // Case is ignored, so 'M' alone also means milli; mega needs at least "me", as in "3.3meg".
      if (std::tolower(static_cast<unsigned char>(rest[1])) == 'e') {
        *factor = 1e6;
        return "meg";
      }
      *factor = 1e-3;
      return "milli";
    case 'k': *factor = 1e3; return "kilo";
    case 'g': *factor = 1e9; return "giga";
    case 't': *factor = 1e12; return "tera";
    default: return nullptr;
  }
}

// A prefix word at `stop` (SI prefix) scales `value`; `stop` moves past the
// characters it shares with the word.
template <class Text>
void ApplyPrefixWord(Text*& stop, double& value) {
  double factor = 1.0;
  const char* word = PrefixWord(stop, &factor);
  if (word != nullptr) {
    value *= factor;
    // A single shared letter is enough. In "10kOhm" only the 'k' matches "kilo", so stop is left
    // at "Ohm" for the caller's unit check.
    stop += CommonStart(stop, word);
  }
}

// Significant digits as _ecvt gives them: `count` digits, the position of
// the decimal point and the sign.
struct Digits {
  std::string digits;
  int point = 0;
  bool negative = false;
};

// Takes finite values only; the callers sort out nan and infinities first. The digits carry no
// decimal point: the value is 0.DIGITS times ten to the power of point.
Digits Ecvt(double value, int count) {
  Digits d;
  if (count < 1) count = 1;
  if (count > 40) count = 40;
  d.negative = std::signbit(value);
  value = std::fabs(value);
  if (value == 0.0) {
    d.digits.assign(static_cast<std::size_t>(count), '0');
    // With point 0, PlainForm writes zero as "0." followed by the zeros.
    d.point = 0;
    return d;
  }
  char text[96];
  // Printing with %e does the rounding, carry included: 9.996 with three digits gives "1.00e+01",
  // hence digits "100" and point 2.
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  const char* p = text;
  for (; *p != '\0' && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) d.digits += *p;
  // %e has one digit before its decimal point, so the position is the exponent plus one.
  d.point = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  return d;
}

void DropTrailingZeros(std::string& digits) {
  // A string of nothing but zeros has no last nonzero digit and stays as it is.
  std::size_t last = digits.find_last_not_of('0');
  if (last != std::string::npos) digits.erase(last + 1);
}

// The digits with `whole` integer digits.
std::string PlainForm(const std::string& digits, int whole) {
  // For the digits "123", whole -2 gives "0.00123" and whole 1 gives "1.23"; "12" with whole 4 is
  // padded to "1200". The padding is what lets callers drop trailing zeros from the digits without
  // changing the value.
  int n = static_cast<int>(digits.size());
  if (whole <= 0) return "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
  if (whole < n) return digits.substr(0, static_cast<std::size_t>(whole)) + "." + digits.substr(static_cast<std::size_t>(whole));
  return digits + std::string(static_cast<std::size_t>(whole - n), '0');
}

std::string ExponentForm(const std::string& digits, int whole, int exponent) {
  return PlainForm(digits, whole) + "e" + std::to_string(exponent);
}

// Engineering exponent of a value: (point - 1) rounded down to a multiple of 3.
int EngineeringExponent(int point) {
  int e = point - 1;
  // The remainder of a negative number is negative in C++; adding 3 brings r into 0 to 2. For
  // 0.012 point is -1, e is -2 and r is 1, which gives -3 and so 12e-3.
  int r = ((e % 3) + 3) % 3;
  return e - r;
}

const char* NonFinite(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

// The exponent a buffer form scales by.
int BufferExponent(double value, int digits, int scaleIndex, int flags) {
  if ((flags & OB_CVT_AUTOSCALE) != 0) {
    if (value == 0.0) return 0;
    // Taken from the rounded digits, so a value that rounds up to 1000 moves to the next scale:
    // 999.96 with four digits has point 4 and exponent 3.
    return EngineeringExponent(Ecvt(value, digits).point);
  }
  // An index outside the table means no scaling.
  if (scaleIndex < 0 || scaleIndex >= OB_CVT_SCALE_COUNT) scaleIndex = OB_CVT_SCALE_NONE;
  return (scaleIndex - OB_CVT_SCALE_NONE) * 3;
}

void AppendSuffix(obStrBuf* buf, int exponent, int flags) {
  if ((flags & (OB_CVT_SUFFIX | OB_CVT_AUTOSCALE)) == 0) return;
  int letter = LetterOfExponent(exponent);
  // Letter 0 belongs to exponent 0 and adds nothing; an exponent without a letter is written out,
  // such as "e15".
  if (letter > 0) {
    obStrBufAppendChar(buf, letter);
  } else if (letter < 0) {
    obStrBufAppendChar(buf, 'e');
    obStrBufAppend(buf, std::to_string(exponent).c_str());
  }
}

obStrBuf* staticBuf = nullptr;

void FreeStaticBuf() {
  obStrBufFree(staticBuf);
  // Reset so that a later obCvtDtostrStatic makes a new buffer instead of using the freed one.
  staticBuf = nullptr;
}

char dtostrBuffer[128];

bool IsLogicChar(int c) {
  return c == '0' || c == '1' || c == 'X' || c == 'Z' || c == 'x' || c == 'z';
}
bool IsZ(int c) { return c == 'Z' || c == 'z'; }

// Converts digits of a radix of 2^width into bits.
int DigitsToBits(const char* text, char* out, int width) {
  // Each input character yields width output characters, bad ones included, so out needs width
  // times the text length plus one.
  int ok = 1;
  char* o = out;
  for (const char* p = text; *p != '\0'; ++p) {
    int c = static_cast<unsigned char>(*p);
    int value = -1;
    if (std::isdigit(c)) value = c - '0';
    else if (width == 4 && std::isxdigit(c)) value = std::tolower(c) - 'a' + 10;
    // Turns away 8 and 9 when width is 3.
    if (value >= (1 << width)) value = -1;
    if (value >= 0) {
      // Highest bit first: 'A' with width 4 becomes "1010".
      for (int b = width - 1; b >= 0; --b) *o++ = ((value >> b) & 1) != 0 ? '1' : '0';
    } else if (c == 'X' || c == 'Z' || c == 'x' || c == 'z') {
      for (int b = 0; b < width; ++b) *o++ = static_cast<char>(c);
    } else {
      // A bad character becomes a group of X and conversion goes on; only the return value 0 tells
      // of it.
      for (int b = 0; b < width; ++b) *o++ = 'X';
      ok = 0;
    }
  }
  *o = '\0';
  return ok;
}

// Groups of `width` bits from the right to digits.
int BitsToDigits(const char* bits, char* out, int width, const char* marker) {
  int length = static_cast<int>(std::strlen(bits));
  int ok = 1;
  // Characters other than 0, 1, X and Z make the result 0, yet the digits are still written.
  for (int i = 0; i < length; ++i)
    if (!IsLogicChar(static_cast<unsigned char>(bits[i]))) ok = 0;
  std::string digits;
  // Grouping starts at the right, so only the leftmost group can be short: "11010" with width 4
  // splits into "1" and "1010" and gives "1A".
  for (int end = length; end > 0; end -= width) {
    int start = end - width < 0 ? 0 : end - width;
    bool allZ = true, plain = true;
    int value = 0;
    for (int i = start; i < end; ++i) {
      int c = static_cast<unsigned char>(bits[i]);
      if (!IsZ(c)) allZ = false;
      if (c != '0' && c != '1') plain = false;
      value = value * 2 + (c == '1' ? 1 : 0);
    }
    // Z needs a group made up of Z alone; a mixture such as "1Z" or "XZ" becomes X.
    char digit = allZ ? 'Z' : !plain ? 'X' : "0123456789ABCDEF"[value];
    digits.insert(digits.begin(), digit);
  }
  if (marker != nullptr) digits += marker;
  std::memcpy(out, digits.c_str(), digits.size() + 1);
  return ok;
}

}  // namespace

double obCvtParseEng(const char* text, char** end) {
  char* stop = nullptr;
  double value = std::strtod(text, &stop);
  // No number at the start: end is set to text itself, which lets the caller tell this from a
  // parsed 0.
  if (stop == text) {
    if (end != nullptr) *end = const_cast<char*>(text);
    return value;
  }
  // The prefix is tried before the unit, so "1f" is 1e-15 and not one farad, while "2pF" gives
  // 2e-12 and uses up both letters.
  ApplyPrefixWord(stop, value);
  switch (std::tolower(static_cast<unsigned char>(stop[0]))) {
    case 'a': stop += CommonStart(stop, "amps"); break;
    case 'f': stop += CommonStart(stop, "farads"); break;
    case 'o': stop += CommonStart(stop, "ohms"); break;
    case 's': stop += CommonStart(stop, "seconds"); break;
    case 'v': stop += CommonStart(stop, "volts"); break;
    case 'h': {
      std::size_t hz = CommonStart(stop, "hz");
      std::size_t henries = CommonStart(stop, "henries");
      // Both words begin with 'h', so the longer match decides: for "hz" it is 2 characters
      // against 1.
      stop += hz > henries ? hz : henries;
      break;
    }
    default: break;
  }
  if (end != nullptr) *end = stop;
  return value;
}

double obCvtParseScaled(const char* text, char** end, int defaultIndex, const char* unit) {
  char* stop = nullptr;
  double value = std::strtod(text, &stop);
  if (stop == text) {
    if (end != nullptr) *end = const_cast<char*>(text);
    return 0.0;
  }
  std::string lowerUnit;
  if (unit != nullptr) {
    // Lowered here because CommonStart folds only its first argument.
    lowerUnit = unit;
    for (char& c : lowerUnit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::size_t restLength = std::strlen(stop);
  // When the whole rest is a start of the unit it is read as the unit and not as a prefix. With
  // the unit "meters", "5m" is 5 and not 0.005; the default scale is not applied either.
  if (unit != nullptr && restLength > 0 && CommonStart(stop, lowerUnit.c_str()) == restLength) {
    if (end != nullptr) *end = stop + restLength;
    return value;
  }
  // Only a bare number gets the default scale; any text after the number leads to the prefix check
  // instead.
  if (restLength == 0) {
    if (defaultIndex >= 0 && defaultIndex < OB_CVT_SCALE_COUNT) value *= static_cast<double>(kScales[defaultIndex]);
    if (end != nullptr) *end = stop;
    return value;
  }
  ApplyPrefixWord(stop, value);
  if (unit != nullptr) stop += CommonStart(stop, lowerUnit.c_str());
  if (end != nullptr) *end = stop;
  return value;
}

// A formatted result lives in one shared buffer and lasts until the next call that formats a
// number; zero, nan and infinities return literals.
const char* obCvtDtostr(double value, int mode, int digits, double zeroLimit) {
  // Does not return for a bad mode, so the code below can count on one of the four modes.
  if (mode < OB_CVT_GENERAL || mode > OB_CVT_SI) obSignalPre("obCvtDtostr", obMsgLibFile(), 1200);
  if (value >= -zeroLimit && value <= zeroLimit)
    return mode == OB_CVT_SCIENTIFIC || mode == OB_CVT_ENGINEERING ? "0e0" : "0";
  if (!std::isfinite(value)) return NonFinite(value);
  if (digits < 1) digits = 1;
  Digits d = Ecvt(value, digits);
  if (d.digits.find_first_not_of('0') != std::string::npos) DropTrailingZeros(d.digits);
  int n = static_cast<int>(d.digits.size());
  int point = d.point;
  std::string text = d.negative ? "-" : "";
  switch (mode) {
    case OB_CVT_GENERAL: {
      // Lengths of the plain form: a point within the digits adds one character, a whole number
      // takes point characters, and a fraction adds "0." and its leading zeros. 0.00012 has n 2
      // and point -3, which makes 7.
      int plainLength = point > 0 && point < n ? n + 1 : point >= n ? point : n - point + 2;
      int exponentLength = static_cast<int>(std::to_string(point).size()) + n + 3;
      // A tie keeps the plain form. For 10000 both lengths are 5 and it stays "10000"; for 100000
      // it is 6 against 5, which gives "1e5".
      if (plainLength > exponentLength) text += ExponentForm(d.digits, 1, point - 1);
      else text += PlainForm(d.digits, point);
      break;
    }
    case OB_CVT_SCIENTIFIC:
      text += ExponentForm(d.digits, 1, point - 1);
      break;
    default: {
      int exponent = EngineeringExponent(point);
      // Always 1 to 3 integer digits: 12345 has point 5 and exponent 3, so whole is 2 and the SI
      // form is "12.345k".
      int whole = point - 1 - exponent + 1;
      int letter = LetterOfExponent(exponent);
      // An SI value beyond the letter table falls through to the exponent form.
      if (mode == OB_CVT_SI && letter >= 0) {
        text += PlainForm(d.digits, whole);
        if (letter > 0) text += static_cast<char>(letter);
      } else {
        text += ExponentForm(d.digits, whole, exponent);
      }
      break;
    }
  }
  obStrNCopy(dtostrBuffer, text.c_str(), sizeof dtostrBuffer);
  return dtostrBuffer;
}

void obCvtDtostrBuf(obStrBuf* buf, double value, int digits, int scaleIndex, int flags) {
  if (buf == nullptr) return;
  if (!std::isfinite(value)) {
    obStrBufAppend(buf, NonFinite(value));
    return;
  }
  if (digits < 1) digits = 1;
  int exponent = BufferExponent(value, digits, scaleIndex, flags);
  if (value == 0.0) {
    // The suffix still follows, so zero with a fixed kilo scale and the suffix flag reads "0k";
    // autoscaling picks exponent 0 and adds none.
    obStrBufAppend(buf, "0");
  } else {
    Digits d = Ecvt(value * std::pow(10.0, -exponent), digits);
    // Integer zeros survive the trim: "100" shrinks to "1", but point stays 3 and PlainForm pads
    // it back to "100".
    if ((flags & OB_CVT_TRIM) != 0) DropTrailingZeros(d.digits);
    if (d.negative) obStrBufAppendChar(buf, '-');
    obStrBufAppend(buf, PlainForm(d.digits, d.point).c_str());
  }
  AppendSuffix(buf, exponent, flags);
}

void obCvtFixedBuf(obStrBuf* buf, double value, int decimals, int scaleIndex, int flags) {
  if (buf == nullptr) return;
  if (!std::isfinite(value)) {
    obStrBufAppend(buf, NonFinite(value));
    return;
  }
  if (decimals < 0) decimals = 0;
  if (decimals > 40) decimals = 40;
  // decimals says nothing about significant digits, so 15 of them are used to pick the autoscale
  // exponent.
  int exponent = BufferExponent(value, 15, scaleIndex, flags);
  double scaled = value * std::pow(10.0, -exponent);
  // Fixed notation of any finite double with at most 40 decimals fits in 512 characters.
  char digits[512];
  // Unlike the printf family, to_chars ignores the locale, so the '.' searched for below is the
  // one written.
  auto written = std::to_chars(digits, digits + sizeof digits, scaled, std::chars_format::fixed, decimals);
  std::string text(digits, written.ec == std::errc() ? written.ptr : digits);
  // Without a decimal point the trailing zeros belong to the integer part, and trimming would turn
  // "100" into "1".
  if ((flags & OB_CVT_TRIM) != 0 && text.find('.') != std::string::npos) {
    DropTrailingZeros(text);
    // "2.000" has become "2." by now and loses its point too.
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  obStrBufAppend(buf, text.c_str());
  AppendSuffix(buf, exponent, flags);
}

void obCvtFormat(obStrBuf* buf, double value, int count, int scaleIndex, int flags) {
  // -1 asks for autoscaling; without the flag BufferExponent would read it as no scaling.
  if (scaleIndex == -1) flags |= OB_CVT_AUTOSCALE;
  // count means decimals in the fixed form and significant digits in the other.
  if ((flags & OB_CVT_FIXED) != 0) obCvtFixedBuf(buf, value, count, scaleIndex, flags);
  else obCvtDtostrBuf(buf, value, count, scaleIndex, flags);
}

const char* obCvtDtostrStatic(double value, int count, int scaleIndex, int flags) {
  if (staticBuf == nullptr) {
    staticBuf = obStrBufNew(62);
    obOnExitAddNoArg(FreeStaticBuf);
  }
  // The buffer is reused, so the text returned by the previous call is gone from here on.
  obStrBufClear(staticBuf);
  obCvtFormat(staticBuf, value, count, scaleIndex, flags);
  return obStrBufText(staticBuf);
}

const char* obCvtUintStr(std::uint32_t value) {
  char* buf = NextRing();
  std::snprintf(buf, kRingWidth, "%lu", static_cast<unsigned long>(value));
  return buf;
}

const char* obCvtIntStr(long value) {
  char* buf = NextRing();
  std::snprintf(buf, kRingWidth, "%ld", value);
  return buf;
}

const char* obCvtDoubleStr(double value) {
  char* buf = NextRing();
  // "%f" of a very large value does not fit the ring; such values keep all
  // their significant digits in exponent form instead of being cut off.
  if (std::snprintf(buf, kRingWidth, "%f", value) >= kRingWidth) {
    std::snprintf(buf, kRingWidth, "%.17g", value);
    return buf;
  }
  // Six decimals at most: 2.5 is printed as "2.500000" and shortened to "2.5", 3 ends as "3". The
  // check keeps "inf" and "nan" out.
  if (std::strchr(buf, '.') != nullptr) {
    char* end = buf + std::strlen(buf);
    while (end > buf && end[-1] == '0') *--end = '\0';
    if (end > buf && end[-1] == '.') end[-1] = '\0';
  }
  return buf;
}

int obCvtSuffixIndex(const char* text) {
  if (text == nullptr || text[0] == '\0') return OB_CVT_SCALE_NONE;
  // Only the first character counts, and case matters: "m" gives 5, "M" gives 8.
  for (int i = 0; i < OB_CVT_SCALE_COUNT; ++i)
    if (kScaleLetters[i] != 0 && kScaleLetters[i] == text[0]) return i;
  // Ends in a throw or the end of the program, so no return value is needed after it.
  obSignalPost(nullptr, obMsgLibFile(), 1201, text);
}

int obCvtHexToBits(const char* text, char* out) { return DigitsToBits(text, out, 4); }
int obCvtOctToBits(const char* text, char* out) { return DigitsToBits(text, out, 3); }

int obCvtDecToBits(const char* text, char* out) {
  // Set first, so out is an empty string whenever 0 is returned.
  out[0] = '\0';
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  std::size_t count = std::strspn(p, "0123456789");
  if (count == 0 || p[count] != '\0') {
    // Not a number: only one repeated X or Z passes.
    int c = static_cast<unsigned char>(text[0]);
    if (c != 'X' && c != 'Z' && c != 'x' && c != 'z') return 0;
    for (const char* q = text; *q != '\0'; ++q)
      if (*q != c) return 0;
    std::strcpy(out, text);
    return 1;
  }
  // strtoll sets errno only on failure, so an old ERANGE must be cleared before the call.
  errno = 0;
  long long value = std::strtoll(text, nullptr, 10);
  // The range joins signed and unsigned 32-bit values, from the smallest signed to the largest
  // unsigned.
  if (errno == ERANGE || value < -2147483648LL || value > 4294967295LL) return 0;
  static const int kWidths[] = {4, 7, 10, 14, 17, 20, 24, 27, 30};
  // The width follows the number of digits written, not the value: "5" gives "0101" and "05" gives
  // "0000101". Three digits need 10 bits because 999 is below 1024. Negative numbers take 32 bits
  // in two's complement, so "-1" is 32 ones.
  int width = negative || count >= 10 ? 32 : kWidths[count - 1];
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  for (int b = width - 1; b >= 0; --b) *out++ = ((bits >> b) & 1u) != 0 ? '1' : '0';
  *out = '\0';
  return 1;
}

int obCvtBitsToOct(const char* bits, char* out, int marker) {
  return BitsToDigits(bits, out, 3, marker ? "\\O" : nullptr);
}

int obCvtBitsToHex(const char* bits, char* out, int marker) {
  return BitsToDigits(bits, out, 4, marker ? "\\H" : nullptr);
}

int obCvtBitsToDec(const char* bits, char* out, int marker) {
  std::size_t length = std::strlen(bits);
  // 0.30103 is close to the decimal logarithm of 2, so this is the digit count of the largest
  // value: 8 bits give 2.41, rounded up to 3.
  int width = static_cast<int>(std::ceil(static_cast<double>(length) * 0.30103));
  bool plain = true, allZ = length > 0, ok = true;
  for (std::size_t i = 0; i < length; ++i) {
    int c = static_cast<unsigned char>(bits[i]);
    if (c != '0' && c != '1') plain = false;
    if (!IsZ(c)) allZ = false;
    if (!IsLogicChar(c)) ok = false;
  }
  std::string text;
  if (!plain) {
    // One X or Z makes the whole number unknown, as decimal digits do not map to groups of bits.
    text.assign(static_cast<std::size_t>(width), allZ ? 'Z' : 'X');
  } else if (length <= 32) {
    unsigned long value = std::strtoul(length > 0 ? bits : "0", nullptr, 2);
    char format[16];
    // Builds a format such as "%03lu", so "00000101" prints as "005".
    std::snprintf(format, sizeof format, "%%0%dlu", width);
    char digits[40];
    std::snprintf(digits, sizeof digits, format, value);
    text = digits;
  } else {
    // Longer than a machine word: double a decimal string bit by bit.
    std::string decimal = "0";  // least significant digit first
    for (std::size_t i = 0; i < length; ++i) {
      // The next bit enters as the first carry, which makes each pass decimal = decimal * 2 + bit:
      // "101" runs through 1, 2 and 5.
      int carry = bits[i] == '1' ? 1 : 0;
      for (char& d : decimal) {
        int v = (d - '0') * 2 + carry;
        d = static_cast<char>('0' + v % 10);
        carry = v / 10;
      }
      if (carry != 0) decimal += static_cast<char>('0' + carry);
    }
    while (static_cast<int>(decimal.size()) < width) decimal += '0';
    text.assign(decimal.rbegin(), decimal.rend());
  }
  if (marker) text += "\\D";
  std::memcpy(out, text.c_str(), text.size() + 1);
  return ok ? 1 : 0;
}

int obCvtIsLogic(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  for (const char* p = text; *p != '\0'; ++p)
    if (!IsLogicChar(static_cast<unsigned char>(*p))) return 0;
  return 1;
}

int obCvtIsAllZ(int length, const char* text) {
  if (text == nullptr) return 0;
  // A text shorter than length gives 0: its terminator is not a Z and ends the loop there. A
  // length of 0 gives 1.
  for (int i = 0; i < length; ++i)
    if (!IsZ(static_cast<unsigned char>(text[i]))) return 0;
  return 1;
}

// Returns the radix 10, 16 or 8 for the suffixes \d, \h and \o, 1 for plain bits or \b, and 0 on
// failure. After a failed \h or \o, out can still hold bits, with X groups for the bad digits.
int obCvtParseLogic(const char* text, char* out) {
  out[0] = '\0';
  std::size_t length = std::strlen(text);
  // More than two characters are required, so a suffix alone is not accepted as a number.
  if (length > 2 && text[length - 2] == '\\' && std::isalpha(static_cast<unsigned char>(text[length - 1]))) {
    std::string body(text, length - 2);
    switch (std::tolower(static_cast<unsigned char>(text[length - 1]))) {
      case 'b':
        if (!obCvtIsLogic(body.c_str())) return 0;
        std::strcpy(out, body.c_str());
        return 1;
      case 'd': return obCvtDecToBits(body.c_str(), out) ? 10 : 0;
      case 'h': return obCvtHexToBits(body.c_str(), out) ? 16 : 0;
      case 'o': return obCvtOctToBits(body.c_str(), out) ? 8 : 0;
      default: return 0;
    }
  }
  if (!obCvtIsLogic(text)) return 0;
  std::strcpy(out, text);
  return 1;
}

const char* obCvtHundredthsStr(long hundredths) {
  char* buf = NextRing();
  // An hour is 360000 hundredths and a minute 6000, so 366100 gives "01:01:01.00". Hours are not
  // wrapped at 24.
  std::snprintf(buf, kRingWidth, "%02d:%02d:%02d.%02d", static_cast<int>(hundredths / 360000),
                static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
                static_cast<int>(hundredths % 100));
  return buf;
}

void obCvtSecondsToDate(long long seconds, int* month, int* day, int* year, int* hour,
                        int* minute, int* second) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Division truncates towards zero, so times before 1970 need a step back: -1 becomes day -1 with
  // 86399 seconds left, the last second of 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  auto leap = [](long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  long long y = 1970;
  // Whole 400-year cycles first: each has the same 146097 days.
  long long cycles = days / 146097;
  // Rounds the cycle count down as well, which leaves days between 0 and 146096, counted from the
  // start of year y.
  if (days % 146097 < 0) --cycles;
  days -= cycles * 146097;
  y += cycles * 400;
  while (days < 0) {
    --y;
    days += leap(y) ? 366 : 365;
  }
  while (days >= (leap(y) ? 366 : 365)) {
    days -= leap(y) ? 366 : 365;
    ++y;
  }
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int m = 0;
  // Ends within December, since days is already less than the length of year y.
  while (true) {
    int length = kMonthDays[m] + (m == 1 && leap(y) ? 1 : 0);
    if (days < length) break;
    days -= length;
    ++m;
  }
  // Each output may be null when the caller does not need it; month and day count from 1.
  if (month != nullptr) *month = m + 1;
  if (day != nullptr) *day = static_cast<int>(days) + 1;
  if (year != nullptr) *year = static_cast<int>(y);
  if (hour != nullptr) *hour = static_cast<int>(rest / 3600);
  if (minute != nullptr) *minute = static_cast<int>(rest / 60 % 60);
  if (second != nullptr) *second = static_cast<int>(rest % 60);
}
