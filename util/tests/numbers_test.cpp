/*
 * Pins down how the number helpers read text, write numbers and round them. The lenient readers
 * take a leading number and ignore what follows, while ParseInt throws unless the whole text is
 * one. Fixed-point output runs through a table that checks each value twice, plain and with
 * thousands grouped. Halves are treated differently by each rounding helper, so the expected
 * values are not interchangeable.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <climits>

#include "cpp/numbers.h"

namespace {

TEST(Reading, CLibraryStyleReadersClampAndStopAtTheFirstNonDigit) {
  EXPECT_EQ(cpp::ToInt("12abc"), 12);
  EXPECT_EQ(cpp::ToInt("  -7"), -7);
  EXPECT_EQ(cpp::ToInt("\v+8"), 8);
  // Text without a leading number gives 0, so a caller cannot tell it from a real zero.
  EXPECT_EQ(cpp::ToInt("x1"), 0);
  EXPECT_EQ(cpp::ToInt(""), 0);
  // Values out of range clamp to the nearest limit. The exact lower limit further down fits, so
  // INT_MIN can be a true result as well as a clamped one.
  EXPECT_EQ(cpp::ToInt("99999999999"), INT_MAX);
  EXPECT_EQ(cpp::ToInt("-99999999999"), INT_MIN);
  EXPECT_EQ(cpp::ToInt("-2147483648"), INT_MIN);
  EXPECT_EQ(cpp::ToLong("-9223372036854775809"), LONG_MIN);
  // This value needs more than 32 bits, so the check relies on a 64-bit long.
  EXPECT_EQ(cpp::ToLong("123456789012"), 123456789012L);
  EXPECT_DOUBLE_EQ(cpp::ToDouble(" 1.5e2x"), 150.0);
  EXPECT_DOUBLE_EQ(cpp::ToDouble("abc"), 0.0);
  EXPECT_DOUBLE_EQ(cpp::ParseDouble("2.25 rest"), 2.25);
  EXPECT_DOUBLE_EQ(cpp::ParseDouble("rest"), 0.0);
}

TEST(Reading, ParseIntIsStrict) {
  EXPECT_EQ(cpp::ParseInt("-12"), -12);
  EXPECT_EQ(cpp::ParseInt("+5"), 5);
  EXPECT_EQ(cpp::ParseInt(std::wstring(L"42")), 42);
  // Each text breaks one rule: a blank on either side, no digits, overflow, a sign inside, a hex
  // prefix or a point.
  for (const char* bad : {" 12", "12 ", "", "99999999999", "1-2", "-", "0x10", "1.0"})
    EXPECT_THROW(cpp::ParseInt(bad), boost::bad_lexical_cast) << '"' << bad << '"';
  EXPECT_THROW(cpp::ParseInt(std::wstring(L"4 2")), boost::bad_lexical_cast);
  // The starting value shows that a failed attempt leaves the target untouched.
  int value = 7;
  EXPECT_FALSE(cpp::TryParseInt(" 12", value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(cpp::TryParseInt("12", value));
  EXPECT_EQ(value, 12);
}

TEST(Writing, PlainNumbers) {
  EXPECT_EQ(cpp::ToString(-5), "-5");
  EXPECT_EQ(cpp::ToString(123456789012L), "123456789012");
  EXPECT_EQ(cpp::ToString(18446744073709551615ULL), "18446744073709551615");
  EXPECT_EQ(cpp::ToString(4000000000u), "4000000000");
  EXPECT_EQ(cpp::ToString(std::size_t{3}), "3");
  EXPECT_EQ(cpp::ToString(true), "true");
  EXPECT_EQ(cpp::ToString(false), "false");
  EXPECT_EQ(cpp::ToString(2.5), "2.500000");
  // Rounded to six decimals this is zero, yet the sign stays.
  EXPECT_EQ(cpp::ToString(-0.0000004), "-0.000000");
  EXPECT_EQ(cpp::ToWString(-3), L"-3");
}

struct FixedRow {
  const char* name;
  double value;
  int decimals;
  std::string fixed;
  std::string groupedFixed;
};
class Fixed : public ::testing::TestWithParam<FixedRow> {};
// 0.125 is exact in binary and goes up to 0.13, while 0.12499999999999999 stays at 0.12. A carry
// has to reach the grouping too: 999.995 becomes 1000.00 and so gains a blank.
TEST_P(Fixed, RoundsHalfAwayFromZeroOnTheDecimalDigits) {
  const FixedRow& row = GetParam();
  EXPECT_EQ(cpp::FormatFixed(row.value, row.decimals), row.fixed);
  EXPECT_EQ(cpp::FormatGroupedFixed(row.value, row.decimals), row.groupedFixed);
}
const FixedRow kFixed[] = {
    {"Padded", 0.05, 3, "0.050", "0.050"},
    {"Rounded", 123.456, 2, "123.46", "123.46"},
    {"ZeroDecimalsKeepsPoint", 1.5, 0, "2.", "2."},
    {"HalfUpAtZeroDecimals", 2.5, 0, "3.", "3."},
    {"ExactBinaryHalf", 0.125, 2, "0.13", "0.13"},
    {"JustBelowHalf", 0.12499999999999999, 2, "0.12", "0.12"},
    {"NegativeRoundingToZero", -0.001, 2, "-0.00", "-0.00"},
    {"CarryIntoNewDigit", 999.995, 2, "1000.00", "1 000.00"},
    {"GroupedCarry", 1023.999, 2, "1024.00", "1 024.00"},
    {"Millions", 1234567.5, 1, "1234567.5", "1 234 567.5"},
    {"Negative", -1234.5, 2, "-1234.50", "-1 234.50"},
    {"Small", 1.5, 2, "1.50", "1.50"},
};
// The row name becomes part of the test name, so gtest needs it unique and without blanks.
INSTANTIATE_TEST_SUITE_P(Numbers, Fixed, ::testing::ValuesIn(kFixed),
                         [](const ::testing::TestParamInfo<FixedRow>& info) { return info.param.name; });

TEST(Writing, ShortGroupedAndSizeTexts) {
  EXPECT_EQ(cpp::FormatDouble(0.0), "0");
  EXPECT_EQ(cpp::FormatDouble(-0.5), "-0.5");
  EXPECT_EQ(cpp::FormatDouble(10.0), "10");
  EXPECT_EQ(cpp::FormatDouble(3.0), "3");
  EXPECT_EQ(cpp::FormatDouble(2.5), "2.5");
  EXPECT_EQ(cpp::FormatDouble(1.0 / 3.0), "0.3333333333");

  EXPECT_EQ(cpp::FormatGrouped(0), "0");
  EXPECT_EQ(cpp::FormatGrouped(-1234), "-1 234");
  EXPECT_EQ(cpp::FormatGrouped(999), "999");
  EXPECT_EQ(cpp::FormatGrouped(1234567), "1 234 567");
  // INT_MIN has no positive int counterpart, so grouping cannot simply negate it as an int.
  EXPECT_EQ(cpp::FormatGrouped(INT_MIN), "-2 147 483 648");

  EXPECT_EQ(cpp::FormatSize(512), "512 bytes");
  EXPECT_EQ(cpp::FormatSize(1023), "1 023 bytes");
  EXPECT_EQ(cpp::FormatSize(1024), "1.00 KB");
  EXPECT_EQ(cpp::FormatSize(1536), "1.50 KB");
  // One byte short of a megabyte keeps the KB unit, though 1023.999 rounds up to 1 024.00.
  EXPECT_EQ(cpp::FormatSize(1048575), "1 024.00 KB");
  EXPECT_EQ(cpp::FormatSize(1572864), "1.50 MB");
  EXPECT_EQ(cpp::FormatSize(1048576 + 1023), "1.00 MB");  // whole kilobytes are divided
}

// Round sends halves down, so 2.5 gives 2 and -2.5 gives -3. RoundToWhole sends them up, giving 3
// and -2.
TEST(Rounding, ExactHalvesRoundDown) {
  EXPECT_EQ(cpp::Round(2.5), 2);
  EXPECT_EQ(cpp::Round(2.5000011), 3);
  EXPECT_EQ(cpp::Round(-2.5), -3);
  EXPECT_EQ(cpp::Round(2.49), 2);
  EXPECT_EQ(cpp::Round(-0.4), 0);
  EXPECT_EQ(cpp::Round(1e12), INT_MAX);
  EXPECT_EQ(cpp::Round(-1e12), INT_MIN);
  EXPECT_EQ(cpp::Round(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_DOUBLE_EQ(cpp::RoundToWhole(2.5), 3.0);
  EXPECT_DOUBLE_EQ(cpp::RoundToWhole(-2.5), -2.0);
  EXPECT_DOUBLE_EQ(cpp::IntToDouble(-4), -4.0);
  EXPECT_EQ(cpp::Abs(-4), 4);
  // The true result, 2147483648, does not fit an int, so it stops at INT_MAX.
  EXPECT_EQ(cpp::Abs(INT_MIN), INT_MAX);
}

}  // namespace
