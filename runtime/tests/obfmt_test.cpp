// The printf engine: positional arguments, 64-bit values, sizing, parsing.
#include "ob/obfmt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ob/obconsole.h"
#include "ob/oberr.h"

// The largest block this test program asks of operator new, so that a test
// can tell that a formatting call built nothing big.
std::size_t largestNew = 0;

// Every heap request made through operator new passes here, the array form included, so largestNew
// is the peak for the whole program since it was last reset. The matching deletes must all end in
// std::free, because the memory comes from std::malloc. A request for zero bytes is raised to one,
// since malloc may answer zero with null and that would be taken for lack of memory.
void* operator new(std::size_t size) {
  if (size > largestNew) largestNew = size;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Formats through the va_list entry point and expects 0, the result when the whole text fits. The
// text is copied into a std::string, so several results can stand side by side in one table.
// Output has to stay below 256 characters.
std::string Fmt(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int result = obVsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  EXPECT_EQ(result, 0) << format;
  return buffer;
}

struct Case {
  std::string got;
  std::string expected;
};

TEST(ObFmt, FormatsTable) {
  // The null is held in a typed pointer, for the row where a string directive receives no string
  // and prints nothing.
  const char* null = nullptr;
  // In "%2$*1$d|" the width comes from argument 1 and the value from argument 2, so 5 and 42 give
  // three blanks and 42. L marks a 64-bit integer: -1 under %Lu is 2^64 - 1. The h modifier cuts
  // the value to a short, so 70000 prints as 70000 - 65536 = 4464. A width counts the sign as
  // well, hence five zeros in -0000042.
  std::vector<Case> cases = {
      {Fmt("%2$s %1$s", "a", "b"), "b a"},
      {Fmt("%1$d %1$d", 7), "7 7"},
      {Fmt("%3$s %1$d %2$.1f", 1, 2.5, "x"), "x 1 2.5"},
      {Fmt("%2$*1$d|", 5, 42), "   42|"},
      {Fmt("%3$.*1$s|%2$d", 2, 9, "abcdef"), "ab|9"},
      {Fmt("%Ld", static_cast<long long>(-5000000000LL)), "-5000000000"},
      {Fmt("%#Lx", static_cast<long long>(255)), "0xff"},
      {Fmt("%LX", static_cast<long long>(0xABCDEF0123LL)), "ABCDEF0123"},
      {Fmt("%Lu", static_cast<long long>(-1)), "18446744073709551615"},
      {Fmt("%08Ld|%-6Ld|%+Ld|% Ld", -42LL, 42LL, 5LL, 5LL), "-0000042|42    |+5| 5"},
      {Fmt("%.5Ld|%Lo", 42LL, 8LL), "00042|10"},
      {Fmt("%2$Ld %1$Ld", 1LL, 2LL), "2 1"},
      {Fmt("%.2s", "abcdef"), "ab"},
      {Fmt("%-4s|", "ab"), "ab  |"},
      {Fmt("%4s|", "ab"), "  ab|"},
      {Fmt("[%s]", null), "[]"},
      {Fmt("%c%c", 'o', 'k'), "ok"},
      {Fmt("%*d|%-*d|", 4, 1, 3, 2), "   1|2  |"},
      {Fmt("%05d|%x|%X|%#o", 42, 255, 255, 8), "00042|ff|FF|010"},
      {Fmt("%ld %hd", LONG_MAX, 70000), std::to_string(LONG_MAX) + " 4464"},
      {Fmt("%5.1f|%e|%g", 3.14159, 1.5, 0.0001), "  3.1|1.500000e+00|0.0001"},
      {Fmt("100%% %s", "done"), "100% done"},
      {Fmt(""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ObFmt, PointerIsLowerCaseHex) {
  int x = 0;
  std::string got = Fmt("%p", static_cast<void*>(&x));
  char expected[64];
  // The engine's pointer form is held against an unsigned long in hexadecimal, which needs a
  // platform where that type can hold an address.
  std::snprintf(expected, sizeof expected, "0x%lx", reinterpret_cast<unsigned long>(&x));
  EXPECT_EQ(got, expected);
}

TEST(ObFmt, CountPointersStoreTheCountSoFar) {
  short h = -1;
  long l = -1;
  // A count directive takes a pointer argument and prints nothing. Three characters precede %hn
  // and five precede %ln, and the size letter must match the pointed-to type, or the store would
  // have the wrong width.
  EXPECT_EQ(Fmt("abc%hnde%lnf", &h, &l), "abcdef");
  EXPECT_EQ(h, 3);
  EXPECT_EQ(l, 5);
  // With positions the pointer is argument 1 although it is used second; the four letters of
  // argument 2 are already out when the count is stored.
  EXPECT_EQ(Fmt("%2$s%1$hn!", &h, "wxyz"), "wxyz!");
  EXPECT_EQ(h, 4);
}

TEST(ObFmt, CountFormReportsTheNeededSize) {
  char buffer[4];
  std::size_t needed = 0;
  // The needed size includes the terminator: ten digits make 11. A four-byte buffer gets the first
  // three characters and a terminator, and the result is -1 because text was lost.
  EXPECT_EQ(obSnprintfCount(buffer, sizeof buffer, &needed, "%s", "0123456789"), -1);
  EXPECT_EQ(needed, 11u);
  EXPECT_STREQ(buffer, "012");

  char big[16];
  EXPECT_EQ(obSnprintfCount(big, sizeof big, &needed, "%2$s-%1$d", 12345, "abcd"), 0);
  EXPECT_EQ(needed, 11u);
  EXPECT_STREQ(big, "abcd-12345");

  // Exactly full: 10 characters and the terminator in 11 bytes.
  EXPECT_EQ(obSnprintfCount(big, 11, &needed, "%s", "0123456789"), 0);
  // One byte fewer than needed: nine characters are kept and the tenth byte holds the terminator.
  EXPECT_EQ(obSnprintfCount(big, 10, &needed, "%s", "0123456789"), -1);
  EXPECT_STREQ(big, "012345678");

  // A null buffer of size 0 only measures: "abc" needs 3 + 1 bytes. The result is still -1, since
  // nothing could be stored, so a caller who measures must read the count and not the result.
  EXPECT_EQ(obSnprintfCount(nullptr, 0, &needed, "%s", "abc"), -1);
  EXPECT_EQ(needed, 4u);
  // A size of 0 gives -1 even with a real buffer, as there is no room for the terminator.
  EXPECT_EQ(obSnprintfCount(big, 0, &needed, "x"), -1);
  EXPECT_EQ(obSnprintfCount(big, sizeof big, &needed, nullptr), -1);
}

// Wide fields are padded as runs, not built whole. Widths and precisions
// just past the point where that starts must give exactly what the
// platform's printf gives, for every kind of padding: blanks in front or
// behind, zeros after a sign or "0x", zeros up to an integer's precision or
// at the end of a double's digits.
struct WideCase {
  // Shown when a row fails, because the strings themselves are too long to tell the rows apart.
  const char* name;
  std::string got;
  std::string expected;
};

// Works as Fmt does, but with a 16384-byte heap buffer. The widest row in the table asks for 5000
// characters, so a result other than 0 means a real failure and not a short buffer.
std::string FmtWide(const char* format, ...) {
  std::vector<char> buffer(16384);
  va_list args;
  va_start(args, format);
  int result = obVsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  EXPECT_EQ(result, 0) << format;
  return buffer.data();
}

// Gives the reference text from the C library, with the same buffer size as FmtWide so that
// neither side is cut before the other.
std::string Platform(const char* format, ...) {
  std::vector<char> buffer(16384);
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  return buffer.data();
}

TEST(ObFmt, WideFieldsMatchThePlatform) {
  // A made-up address that is only printed and never followed. A fixed value lets the platform
  // side spell the same number as a plain unsigned long with the # flag.
  void* pointer = reinterpret_cast<void*>(0x1234abcdUL);
  // Both sides of a row must receive the same values. The formats differ only where the engine has
  // its own spelling: its L is the platform's ll, and its %p is compared with %#lx.
  const WideCase cases[] = {
      {"blanks in front", FmtWide("%1500d|", 42), Platform("%1500d|", 42)},
      {"blanks behind", FmtWide("%-1500d|", -42), Platform("%-1500d|", -42)},
      {"zeros after the sign", FmtWide("%01500d", -42), Platform("%01500d", -42)},
      {"plus and zeros", FmtWide("%+01500d", 42), Platform("%+01500d", 42)},
      {"blank sign and zeros", FmtWide("% 01500d", 5), Platform("% 01500d", 5)},
      {"minus wins over zero", FmtWide("%-01500d|", 5), Platform("%-01500d|", 5)},
      {"zeros after 0x", FmtWide("%#01500x", 255), Platform("%#01500x", 255)},
      {"octal prefix", FmtWide("%#-1500o|", 8), Platform("%#-1500o|", 8)},
      {"integer precision", FmtWide("%.1300d", -7), Platform("%.1300d", -7)},
      {"width and precision", FmtWide("%1500.1300d", -7), Platform("%1500.1300d", -7)},
      {"left, width and precision", FmtWide("%-1500.1300x|", 7u), Platform("%-1500.1300x|", 7u)},
      {"zero flag ignored with precision", FmtWide("%01500.1300d", 7), Platform("%01500.1300d", 7)},
      {"precision of zero value", FmtWide("%.1300d", 0), Platform("%.1300d", 0)},
      {"star amounts", FmtWide("%*.*ld", 1500, 1200, 5L), Platform("%*.*ld", 1500, 1200, 5L)},
      {"fixed point", FmtWide("%1500.2f", 3.25), Platform("%1500.2f", 3.25)},
      {"fixed precision", FmtWide("%.1500f", 0.1), Platform("%.1500f", 0.1)},
      {"left fixed precision", FmtWide("%-2000.1500f|", 0.1), Platform("%-2000.1500f|", 0.1)},
      {"large fixed", FmtWide("%5000.1200f", 1e300), Platform("%5000.1200f", 1e300)},
      {"precision over width", FmtWide("%01200.1500f", -2.5), Platform("%01200.1500f", -2.5)},
      {"exponent zeros", FmtWide("%01500.3e", -1.5), Platform("%01500.3e", -1.5)},
      {"exponent precision", FmtWide("%-2000.1500e|", 1e-300), Platform("%-2000.1500e|", 1e-300)},
      {"alternate general", FmtWide("%#.1500g", 2.5), Platform("%#.1500g", 2.5)},
      {"general drops zeros", FmtWide("%.1500g", 1.0 / 3), Platform("%.1500g", 1.0 / 3)},
      {"infinity", FmtWide("%01500f", HUGE_VAL), Platform("%01500f", HUGE_VAL)},
      {"pointer", FmtWide("%1500p", pointer), Platform("%#1500lx", 0x1234abcdUL)},
      {"64-bit", FmtWide("%01500Ld", -5000000000LL), Platform("%01500lld", -5000000000LL)},
      {"64-bit precision", FmtWide("%-1500.1200LX|", 255LL), Platform("%-1500.1200llX|", 255ULL)},
      {"string", FmtWide("%-1500s|%1500c", "ab", 'z'), Platform("%-1500s|%1500c", "ab", 'z')},
  };
  for (const WideCase& c : cases) {
    // The lengths are compared first, so that a padding error shows up as two short numbers before
    // the long texts are printed.
    EXPECT_EQ(c.got.size(), c.expected.size()) << c.name;
    EXPECT_EQ(c.got, c.expected) << c.name;
  }
}

// "%999999999d" into a small buffer: the buffer holds what fits, the count
// form reports the whole length, and nothing near a gigabyte is built.
TEST(ObFmt, HugeWidthIsCountedNotBuilt) {
  // The start column is always 63 characters, what a 64-byte buffer holds beside the terminator.
  // The needed column is derived from the value -5: a width of 999999999 includes the sign, so the
  // terminator makes 1000000000. A precision counts digits only, so sign and terminator are added,
  // giving 1000000001. The double adds "-5." and the terminator to its 999999999 decimals, giving
  // 1000000003.
  struct Row {
    const char* name;
    const char* format;
    std::string start;
    std::size_t needed;
  } rows[] = {
      {"blanks", "%999999999d", std::string(63, ' '), 1000000000},
      {"left", "%-999999999d|", "-5" + std::string(61, ' '), 1000000001},
      {"zeros", "%0999999999d", "-" + std::string(62, '0'), 1000000000},
      {"precision", "%.999999999d", "-" + std::string(62, '0'), 1000000001},
      {"64-bit", "%0999999999Ld", "-" + std::string(62, '0'), 1000000000},
      {"double", "%.999999999f", "-5." + std::string(60, '0'), 1000000003},
  };
  for (const Row& r : rows) {
    char buffer[64];
    std::size_t needed = 0;
    // Cleared for each row, so that the peak read below belongs to this row and not to earlier
    // tests or the table itself.
    largestNew = 0;
    // The argument's type must agree with the directive, because a variadic call does not convert
    // it. The format text decides: an L means long long, an f means double, and anything else is
    // int.
    int result = std::strchr(r.format, 'L') != nullptr
                     ? obSnprintfCount(buffer, sizeof buffer, &needed, r.format, -5LL)
                 : std::strchr(r.format, 'f') != nullptr
                     ? obSnprintfCount(buffer, sizeof buffer, &needed, r.format, -5.0)
                     : obSnprintfCount(buffer, sizeof buffer, &needed, r.format, -5);
    EXPECT_EQ(result, -1) << r.name;
    EXPECT_EQ(std::string(buffer), r.start) << r.name;
    EXPECT_EQ(needed, r.needed) << r.name;
    // One mebibyte is far above what the short strings in these checks need and far below the
    // gigabyte that a fully built field would take.
    EXPECT_LT(largestNew, 1u << 20) << r.name;
  }
  std::size_t needed = 0;
  EXPECT_EQ(obSnprintfCount(nullptr, 0, &needed, "%999999999s", "x"), -1);
  EXPECT_EQ(needed, 1000000000u);
}

TEST(ObFmt, StaticFormsGrowAndAcceptThePreviousResult) {
  std::string longText(3000, 'q');
  // The caller neither sizes nor frees this result; the text is 3002 characters long, so the
  // storage behind it has to grow to fit.
  const char* first = obFmt("<%s>", longText.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first), "<" + longText + ">");
  // The previous result is an argument of the next call. The engine must not overwrite or release
  // that text before it has been read, even when the storage grows.
  const char* second = obFmt("[%s|%d]", first, 7);
  EXPECT_EQ(std::string(second), "[<" + longText + ">|7]");
  // The inner call finishes first and its result becomes argument 2 of the outer one, which prints
  // it in front of argument 1.
  const char* third = obFmt("%2$s%1$s", "b", obFmt("a"));
  EXPECT_STREQ(third, "ab");
  EXPECT_EQ(obFmt(nullptr), nullptr);

  // This form returns a block of its own that the caller must release with std::free.
  char* copy = obStrFmt("%d-%s", 3, "x");
  EXPECT_STREQ(copy, "3-x");
  std::free(copy);
}

TEST(ObFmt, MalformedFormatsRaiseMessage1600) {
  // The first two rows mix numbered and unnumbered directives, and the third uses positions 3 and
  // 1 but leaves out 2. Others put a flag, precision or size on a conversion that does not take
  // it, or end the format right after the percent sign.
  const char* bad[] = {"%1$d %d", "%d %1$d", "%3$d %1$d", "%#d", "%.3c", "%.2p",
                       "%", "%q", "%lld", "%Lf", "%n", "%100$d", "%*1$d"};
  for (const char* format : bad) {
    // The catch returns the class of the raised error, while the error object itself stays pending
    // until it is taken below.
    int cls = obErrCatch(OB_ERRCLASS_ALL, [&] {
      char buffer[64];
      obSnprintf(buffer, sizeof buffer, format, 1, 2, 3);
    });
    EXPECT_EQ(cls, OB_ERRCLASS_ROUTINE) << format;
    // Taking the error makes the test its holder, so each pass has to release it; the null check
    // comes first because the accessors are then called on it.
    errorObject* error = obErrTakePending();
    ASSERT_NE(error, nullptr) << format;
    EXPECT_STREQ(obErrFacility(error), "oblib") << format;
    EXPECT_EQ(obErrNumber(error), 1600) << format;
    EXPECT_STREQ(obErrRoutine(error), "in call to routine obSprintf()");
    ASSERT_NE(obErrMessageText(error), nullptr);
    EXPECT_NE(std::string(obErrMessageText(error)).find(format), std::string::npos) << obErrMessageText(error);
    obErrRelease(error);
  }
}

// Records the pieces the parser hands out.
int Record(obFmtPiece* piece, void* user) {
  // The user pointer is the vector given to obFmtParse, so the pieces come out in the order in
  // which the parser reports them.
  auto* out = static_cast<std::vector<std::string>*>(user);
  // The piece class sits in the low byte of the kind, and the mask drops whatever is stored above
  // it.
  std::string line = std::to_string(obFmtKind(piece) & 0xFF) + ":" + obFmtText(piece);
  if ((obFmtKind(piece) & 0xFF) == OB_FMT_DIRECTIVE) {
    line += " flags=" + std::string(obFmtFlags(piece)) + " conv=" + obFmtConversion(piece) +
            " pos=" + std::to_string(obFmtPosition(piece)) + " w=" + std::to_string(obFmtWidth(piece)) +
            " p=" + std::to_string(obFmtPrecision(piece)) + " type=" + std::to_string(obFmtArgType(piece));
  } else {
    // Directive details are empty for other pieces: no flags text, and -1 as the position.
    EXPECT_EQ(obFmtFlags(piece), nullptr);
    EXPECT_EQ(obFmtPosition(piece), -1);
  }
  out->push_back(line);
  return 1;
}

TEST(ObFmt, ParserSplitsLiteralsAndDirectives) {
  std::vector<std::string> pieces;
  EXPECT_NE(obFmtParse("a%%b%-5.3sc%*Lx%.0g%hn", Record, &pieces), 0);
  // A doubled percent sign is folded into the literal around it, so "a%%b" is one piece. Missing
  // numbers are reported as -1. A star width also gives -1, and is told apart by the star bit
  // added to the argument type. A precision of 0 under g is reported as 1.
  std::vector<std::string> expected = {
      "2:a%b",
      "3:%-5.3s flags=- conv=s pos=-1 w=5 p=3 type=7",
      "2:c",
      "3:%*Lx flags= conv=Lx pos=-1 w=-1 p=-1 type=" + std::to_string(static_cast<int>(OB_FMT_ARG_INT64) | static_cast<int>(OB_FMT_STAR_WIDTH)),
      "3:%.0g flags= conv=g pos=-1 w=-1 p=1 type=4",
      "3:%hn flags= conv=hn pos=-1 w=-1 p=-1 type=32",
  };
  EXPECT_EQ(pieces, expected);

  pieces.clear();
  // An empty format still yields one literal piece with empty text, so the callback runs once.
  obFmtParse("", Record, &pieces);
  EXPECT_EQ(pieces, std::vector<std::string>{"2:"});

  pieces.clear();
  obFmtParse("x%3$d%1$d", Record, &pieces);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.back().substr(0, 2), "1:");  // position 2 never used

  // Without a format or without a callback the parser returns 0.
  EXPECT_EQ(obFmtParse(nullptr, Record, &pieces), 0);
  EXPECT_EQ(obFmtParse("x", nullptr, nullptr), 0);
}

TEST(ObFmt, Int64Helpers) {
  // The 64-bit value comes in as two 32-bit halves, low half first, so all ones in both is -1.
  EXPECT_STREQ(obFmtInt64Plain(0xFFFFFFFFu, 0xFFFFFFFFu, 10), "-1");
  // After the halves come base, width, precision and flags. The prefix counts towards the width of
  // 6, which leaves room for two padding zeros before 2a. Zero with precision 0, on the next line,
  // prints nothing at all.
  EXPECT_STREQ(obFmtInt64(0x2Au, 0, 16, 6, 1, OB_FMT_ALT | OB_FMT_ZERO), "0x002a");
  EXPECT_STREQ(obFmtInt64(0, 0, 10, 0, 0, 0), "");
  EXPECT_STREQ(obFmtInt64(5, 0, 10, 4, 1, OB_FMT_LEFT | OB_FMT_PLUS), "+5  ");

  // The stop column is how many characters were consumed, leading blanks included: two blanks, a
  // minus and ten digits make 13. Base 0 reads the base from the prefix, so 017 is 15 and 19 stays
  // decimal. A leading plus is not accepted: the value is 0 and nothing is consumed.
  struct {
    const char* text;
    int base;
    std::int64_t value;
    std::size_t stop;
  } cases[] = {
      {"  -5000000000x", 10, -5000000000LL, 13},
      {"0x1F", 0, 31, 4},
      {"0x1f", 16, 31, 4},
      {"0X1F", 16, 0, 1},  // only a lower-case "0x" selects hexadecimal
      {"017", 0, 15, 3},
      {"19", 0, 19, 2},
      {"zz", 36, 36 * 35 + 35, 2},
      {"12a", 10, 12, 2},
      {"+5", 10, 0, 0},
      {"9223372036854775807", 10, INT64_MAX, 19},
  };
  for (const auto& c : cases) {
    char* end = nullptr;
    EXPECT_EQ(obStrToInt64(c.text, &end, c.base), c.value) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.stop) << c.text;
  }
  EXPECT_EQ(obInt64Pow(3, 4), 81);
  // Powers wrap at 64 bits: 2^63 lands on the smallest value and 2^64 on 0. An exponent of zero or
  // less gives 1.
  EXPECT_EQ(obInt64Pow(2, 63), INT64_MIN);
  EXPECT_EQ(obInt64Pow(2, 64), 0);
  EXPECT_EQ(obInt64Pow(7, 0), 1);
  EXPECT_EQ(obInt64Pow(7, -3), 1);
  EXPECT_EQ(obInt64Pow(-2, 3), -8);
}

}  // namespace
