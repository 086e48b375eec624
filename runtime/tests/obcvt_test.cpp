// Number conversions with engineering suffixes, the printing modes, the
// buffer forms, logic values and times.
#include "ob/obcvt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ob/obconsole.h"
#include "ob/oberr.h"

namespace {

// The message number of the error the body raised in the given classes, or 0.
template <class F>
int RaisedNumber(int mask, F&& body) {
  // Errors of classes outside the mask are not caught here and travel on to the next frame, so a
  // test also checks the class by the mask it passes.
  if (obErrCatch(mask, body) == 0) return 0;
  errorObject* err = obErrTakePending();
  int number = obErrNumber(err);
  obErrRelease(err);
  return number;
}

struct EngCase {
  const char* text;
  double value;
  std::size_t used;  // characters consumed
};

TEST(ObCvt, ParseEngReadsPrefixAndUnitWords) {
  // The longest prefix word wins: "10m" is milli but "10meg" is a million. A unit word after the
  // number or prefix is consumed without changing the value, as in "3kilohms". Unknown letters
  // stay unread: "1kx" uses 2 characters and leaves the x. Text without a number gives 0 and
  // consumes nothing.
  const EngCase cases[] = {
      {"4.7k", 4700.0, 4},      {"1meg", 1e6, 4},        {"10u", 1e-5, 3},
      {"10meg", 1e7, 5},        {"10m", 0.01, 3},        {"10Meg", 1e7, 5},
      {"3kilohms", 3000.0, 6},  {"2.2uF", 2.2e-6, 5},    {"5volts", 5.0, 6},
      {"1nano", 1e-9, 5},       {"100p", 1e-10, 4},      {"1f", 1e-15, 2},
      {"2g", 2e9, 2},           {"1t", 1e12, 2},         {"3ms", 3e-3, 3},
      {"50hz", 50.0, 4},        {"7henries", 7.0, 8},    {"1.5", 1.5, 3},
      {"-2k", -2000.0, 3},      {"1kx", 1000.0, 2},      {"abc", 0.0, 0},
      {"", 0.0, 0},
  };
  for (const auto& c : cases) {
    char* end = nullptr;
    double v = obCvtParseEng(c.text, &end);
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used) << c.text;
  }
}

// The third argument is an index into the scale table, where 6 stands for a factor of 1 and 7 for
// 1000. It applies to a bare number, so "5" gives 5000. When the text names the unit itself, as
// "5V" does, the default is dropped and the value stays 5.
TEST(ObCvt, ParseScaledUsesDefaultScaleAndUnit) {
  char* end = nullptr;
  const char* text = "5";
  EXPECT_DOUBLE_EQ(obCvtParseScaled(text, &end, 7, nullptr), 5000.0);
  EXPECT_EQ(*end, '\0');
  text = "5V";
  EXPECT_DOUBLE_EQ(obCvtParseScaled(text, &end, 7, "volts"), 5.0);
  EXPECT_EQ(*end, '\0');
  text = "5kV";
  EXPECT_DOUBLE_EQ(obCvtParseScaled(text, &end, 6, "volts"), 5000.0);
  EXPECT_EQ(*end, '\0');
  text = "2MEG";
  EXPECT_DOUBLE_EQ(obCvtParseScaled(text, &end, 6, nullptr), 2e6);
  EXPECT_EQ(*end, '\0');
  text = "x";
  EXPECT_DOUBLE_EQ(obCvtParseScaled(text, &end, 7, nullptr), 0.0);
  EXPECT_EQ(end, text);
  // The scale table holds single-precision values.
  EXPECT_DOUBLE_EQ(obCvtParseScaled("1", nullptr, 4, nullptr), static_cast<double>(1e-6f));
}

struct DtostrCase {
  double value;
  int mode;
  int digits;
  double limit;
  const char* text;
};

TEST(ObCvt, DtostrModes) {
  // Mode 0 is the plain form, 1 has one digit before the exponent, 2 keeps the exponent a multiple
  // of three and 3 replaces that exponent by a suffix: 4.7e-5 becomes "47e-6" in mode 2 and "47u"
  // in mode 3. Values beyond the suffixes, such as 1e15, fall back to an exponent. A magnitude
  // below the limit prints as zero: 0.0001 against 0.001.
  const DtostrCase cases[] = {
      {1234.5, 0, 6, 0.0, "1234.5"},  {1e-7, 0, 6, 0.0, "1e-7"},      {0.0001, 0, 6, 0.001, "0"},
      {0.0001, 1, 6, 0.001, "0e0"},   {0.0001, 2, 6, 0.001, "0e0"},   {0.0001, 3, 6, 0.001, "0"},
      {0.5, 0, 6, 0.0, "0.5"},        {100000, 0, 6, 0.0, "1e5"},     {120, 0, 6, 0.0, "120"},
      {-2.5, 0, 6, 0.0, "-2.5"},      {0.0012, 0, 6, 0.0, "0.0012"},  {1234.5, 1, 6, 0.0, "1.2345e3"},
      {0.00047, 1, 6, 0.0, "4.7e-4"}, {4700, 2, 6, 0.0, "4.7e3"},     {47000, 2, 6, 0.0, "47e3"},
      {4.7e-5, 2, 6, 0.0, "47e-6"},   {4700, 3, 6, 0.0, "4.7k"},      {4.7e-5, 3, 6, 0.0, "47u"},
      {1e15, 3, 6, 0.0, "1e15"},      {1e-21, 3, 6, 0.0, "1e-21"},    {470, 3, 6, 0.0, "470"},
      {-3.3e6, 3, 6, 0.0, "-3.3M"},   {1.23456789, 0, 3, 0.0, "1.23"}, {2e-18, 3, 6, 0.0, "2a"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(obCvtDtostr(c.value, c.mode, c.digits, c.limit), c.text)
        << c.value << " mode " << c.mode;
}

TEST(ObCvt, DtostrRejectsUnknownMode) {
  EXPECT_EQ(RaisedNumber(OB_ERRCLASS_PRECONDITION, [] { obCvtDtostr(1.0, 4, 6, 0.0); }), 1200);
}

struct BufCase {
  double value;
  int count;
  int scale;
  int flags;
  const char* text;
};

TEST(ObCvt, BufferForms) {
  // Without OB_CVT_FIXED the count means significant digits, with it digits after the point: 4700
  // at scale 7 gives "4.70" for 3 significant digits or 2 decimals. A scale of -1 lets the routine
  // choose the scale, and the suffix then appears even without OB_CVT_SUFFIX. With a given scale
  // and no suffix flag, the text alone does not show the factor.
  const BufCase cases[] = {
      {4700, 3, 7, OB_CVT_SUFFIX, "4.70k"},
      {4700, 3, 7, OB_CVT_SUFFIX | OB_CVT_TRIM, "4.7k"},
      {4700, 3, 7, 0, "4.70"},
      {4700, 4, -1, OB_CVT_TRIM, "4.7k"},
      {4.7e-5, 4, -1, OB_CVT_TRIM, "47u"},
      {1e15, 2, -1, OB_CVT_TRIM, "1e15"},
      {4700, 2, 7, OB_CVT_FIXED | OB_CVT_SUFFIX, "4.70k"},
      {4700, 2, -1, OB_CVT_FIXED | OB_CVT_TRIM, "4.7k"},
      {1500, 1, 6, OB_CVT_FIXED, "1500.0"},
      {0.0, 3, 6, 0, "0"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(obCvtDtostrStatic(c.value, c.count, c.scale, c.flags), c.text) << c.value;
  obStrBuf* buf = obStrBufNew(4);
  obStrBufAppend(buf, "R=");
  // Appends behind the text already in the buffer instead of replacing it.
  obCvtDtostrBuf(buf, 2200, 2, 7, OB_CVT_SUFFIX);
  EXPECT_STREQ(obStrBufText(buf), "R=2.2k");
  obStrBufFree(buf);
}

TEST(ObCvt, RingTexts) {
  EXPECT_STREQ(obCvtUintStr(static_cast<std::uint32_t>(-1)), "4294967295");
  EXPECT_STREQ(obCvtIntStr(-42), "-42");
  EXPECT_STREQ(obCvtDoubleStr(2.5), "2.5");
  EXPECT_STREQ(obCvtDoubleStr(3.0), "3");
  // Seventeen significant digits are enough to read the same double back, at the price of a
  // visible rounding tail.
  EXPECT_STREQ(obCvtDoubleStr(1e300), "1.0000000000000001e+300");
  // A text stays valid until eight more have been made.
  const char* first = obCvtIntStr(1);
  for (int i = 0; i < 7; ++i) obCvtIntStr(100 + i);
  EXPECT_STREQ(first, "1");
  // This is the eighth text after first, so it lands in the same slot and first now shows it.
  // Callers that keep a text longer must copy it.
  obCvtIntStr(999);
  EXPECT_STREQ(first, "999");
}

TEST(ObCvt, SuffixIndex) {
  // The exponent of ten is (index - 6) * 3: k at 7 gives 3, a at 0 gives -18, and the empty suffix
  // at 6 gives 0. Case matters, so "K" is refused.
  EXPECT_EQ(obCvtSuffixIndex("k"), 7);
  EXPECT_EQ(obCvtSuffixIndex("M"), 8);
  EXPECT_EQ(obCvtSuffixIndex("m"), 5);
  EXPECT_EQ(obCvtSuffixIndex("a"), 0);
  EXPECT_EQ(obCvtSuffixIndex(""), 6);
  EXPECT_EQ(RaisedNumber(OB_ERRCLASS_ROUTINE, [] { obCvtSuffixIndex("K"); }), 1201);
}

TEST(ObCvt, LogicValues) {
  char out[128];
  EXPECT_EQ(obCvtHexToBits("1f", out), 1);
  EXPECT_STREQ(out, "00011111");
  // A bad digit makes the result 0, yet the output is still filled, with X's in that digit's
  // place.
  EXPECT_EQ(obCvtHexToBits("1g", out), 0);
  EXPECT_STREQ(out, "0001XXXX");
  EXPECT_EQ(obCvtHexToBits("aZ", out), 1);
  EXPECT_STREQ(out, "1010ZZZZ");
  EXPECT_EQ(obCvtOctToBits("7x", out), 1);
  EXPECT_STREQ(out, "111xxx");
  EXPECT_EQ(obCvtOctToBits("8", out), 0);

  // The width follows from the number of digits, not from the value: 4 bits hold any one-digit
  // number, 7 any two-digit and 10 any three-digit one. So "255" gets two leading zeros. A
  // negative number takes the full 32 bits, and 4294967296, which is 2^32, no longer fits.
  EXPECT_EQ(obCvtDecToBits("5", out), 1);
  EXPECT_STREQ(out, "0101");
  EXPECT_EQ(obCvtDecToBits("255", out), 1);
  EXPECT_STREQ(out, "0011111111");
  EXPECT_EQ(obCvtDecToBits("-1", out), 1);
  EXPECT_EQ(std::string(out), std::string(32, '1'));
  EXPECT_EQ(obCvtDecToBits("XXX", out), 1);
  EXPECT_STREQ(out, "XXX");
  EXPECT_EQ(obCvtDecToBits("1.5", out), 0);
  EXPECT_EQ(obCvtDecToBits("4294967296", out), 0);

  // Bits are grouped from the right, so five bits split into "0" and "110Z". A group that mixes Z
  // with other values becomes X, and a group of Z's alone stays Z.
  EXPECT_EQ(obCvtBitsToHex("0110Z", out, 0), 1);
  EXPECT_STREQ(out, "0X");
  EXPECT_EQ(obCvtBitsToHex("ZZZZZZZZ", out, 1), 1);
  EXPECT_STREQ(out, "ZZ\\H");
  EXPECT_EQ(obCvtBitsToOct("001111", out, 1), 1);
  EXPECT_STREQ(out, "17\\O");
  EXPECT_EQ(obCvtBitsToHex("10q1", out, 0), 0);

  EXPECT_EQ(obCvtBitsToDec("11111111", out, 0), 1);
  EXPECT_STREQ(out, "255");
  // Four bits can reach 15, so the result has two places and a leading zero. One unknown bit makes
  // the whole number unknown, hence "XX" for "1X00".
  EXPECT_EQ(obCvtBitsToDec("0001", out, 1), 1);
  EXPECT_STREQ(out, "01\\D");
  EXPECT_EQ(obCvtBitsToDec("1X00", out, 0), 1);
  EXPECT_STREQ(out, "XX");
  EXPECT_EQ(obCvtBitsToDec("ZZZZ", out, 0), 1);
  EXPECT_STREQ(out, "ZZ");
  // Wider than a machine word: 2^40.
  EXPECT_EQ(obCvtBitsToDec(("1" + std::string(40, '0')).c_str(), out, 0), 1);
  EXPECT_STREQ(out, "1099511627776");

  // The result is the base that was recognised, with 1 for plain bits and 0 for text that is
  // refused.
  EXPECT_EQ(obCvtParseLogic("17\\O", out), 8);
  EXPECT_STREQ(out, "001111");
  EXPECT_EQ(obCvtParseLogic("101", out), 1);
  EXPECT_STREQ(out, "101");
  EXPECT_EQ(obCvtParseLogic("ff\\h", out), 16);
  EXPECT_STREQ(out, "11111111");
  EXPECT_EQ(obCvtParseLogic("12\\D", out), 10);
  EXPECT_STREQ(out, "0001100");
  EXPECT_EQ(obCvtParseLogic("102", out), 0);
  EXPECT_EQ(obCvtParseLogic("10\\Q", out), 0);
  EXPECT_EQ(obCvtIsLogic("01xZ"), 1);
  EXPECT_EQ(obCvtIsLogic("012"), 0);
  // Only the first 3 characters count here; the call with 4 reaches the '1' and fails.
  EXPECT_EQ(obCvtIsAllZ(3, "zZZ1"), 1);
  EXPECT_EQ(obCvtIsAllZ(4, "zZZ1"), 0);
}

TEST(ObCvt, Times) {
  // There are 360000 hundredths in an hour, 6000 in a minute and 100 in a second.
  EXPECT_STREQ(obCvtHundredthsStr(360000L * 2 + 6000 * 3 + 100 * 4 + 5), "02:03:04.05");
  int month, day, year, hour, minute, second;
  obCvtSecondsToDate(0, &month, &day, &year, &hour, &minute, &second);
  // Packing the parts into one number compares the whole date in a single check.
  EXPECT_EQ(year * 10000 + month * 100 + day, 19700101);
  // 2000-02-29 12:34:56 (a leap day of a year divisible by 400).
  obCvtSecondsToDate(951827696LL, &month, &day, &year, &hour, &minute, &second);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20000229);
  EXPECT_EQ(hour * 10000 + minute * 100 + second, 123456);
  // 2100-03-01: 2100 is not a leap year.
  obCvtSecondsToDate(4107542400LL, &month, &day, &year, nullptr, nullptr, nullptr);
  EXPECT_EQ(year * 10000 + month * 100 + day, 21000301);
  // One second before the epoch belongs to the previous day, so the division into days has to
  // round down and not towards zero.
  obCvtSecondsToDate(-1, &month, &day, &year, &hour, nullptr, nullptr);
  EXPECT_EQ(year * 10000 + month * 100 + day, 19691231);
  EXPECT_EQ(hour, 23);
}

}  // namespace
