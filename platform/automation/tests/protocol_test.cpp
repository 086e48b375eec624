/*
 * Checks the protocol helpers without a socket: the handshake arithmetic against a table of
 * challenges, the parsers against accepted and rejected texts, and LineBuffer against input that
 * comes in pieces or exceeds its limit.
 */
#include "automation/protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using automation::EditorHandshakeAnswer;
using automation::LineBuffer;

// The answer is kept unsigned so that the table can show bit patterns such as 0xFFFFAE8B, which do
// not fit a positive 32-bit signed number.
struct HandshakeRow {
  const char* name;
  std::int32_t challenge;
  std::uint32_t answer;
};

// v = trunc((challenge * 7 + 1013) / 11); answer = v << 16 | v >> 16 (arithmetic).
const HandshakeRow kHandshakes[] = {
    {"Zero", 0, 0x005C0000},            // v = 92
    {"One", 1, 0x005C0000},             // v = 92.7 -> 92
    {"MinusOne", -1, 0x005B0000},       // v = 91.45 -> 91
    {"Largest", 2147483647, 0x5D725174},  // v = 0x51745D72: halves swapped
    {"Smallest", -2147483647 - 1, 0xFFFFAE8B},  // v = 0xAE8BA345: high half all ones
    {"SmallNegative", -200, 0xFFFFFFFF},  // v = -35.2 -> -35
    {"TruncatesTowardZero", -145, 0x00000000},  // v = -0.18 -> 0, not -1
};

class Handshake : public ::testing::TestWithParam<HandshakeRow> {};

TEST_P(Handshake, AnswersChallenge) {
  EXPECT_EQ(static_cast<std::uint32_t>(EditorHandshakeAnswer(GetParam().challenge)), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Challenges, Handshake, ::testing::ValuesIn(kHandshakes),
                         [](const ::testing::TestParamInfo<HandshakeRow>& info) { return info.param.name; });

TEST(Answers, ParseOkErrorAndRejectOtherLines) {
  auto ok = automation::ParseAnswer("OK");
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->ok);
  EXPECT_EQ(ok->value, "");
  auto value = automation::ParseAnswer("OK -42\r");
  // The value ends before the CR, so a server that ends its lines with CR LF is understood too.
  ASSERT_TRUE(value);
  EXPECT_EQ(value->value, "-42");
  auto error = automation::ParseAnswer("ERROR no such interface");
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->ok);
  EXPECT_EQ(error->value, "no such interface");
  for (const char* line : {"", "OKAY", "ok", "ERRORS x", " OK", "YES"})
    EXPECT_FALSE(automation::ParseAnswer(line)) << line;
}

TEST(Answers, NumbersAndTruthValuesAreWholeTexts) {
  EXPECT_EQ(automation::ParseInt32("-2147483648"), INT32_MIN);
  EXPECT_EQ(automation::ParseInt32("2147483647"), INT32_MAX);
  // "2147483648" is one above the largest value, "0x10" stops being decimal at the x, and "1 " and
  // "12a" leave characters unread.
  for (const char* text : {"", "2147483648", "+1", "1 ", "0x10", "12a", "-"})
    EXPECT_FALSE(automation::ParseInt32(text)) << text;
  EXPECT_EQ(automation::ParseBool("TRUE"), true);
  EXPECT_EQ(automation::ParseBool("FALSE"), false);
  EXPECT_FALSE(automation::ParseBool("true"));
}

TEST(Answers, LinesArriveInPiecesAndAreBounded) {
  LineBuffer buffer(8);
  std::string line;
  buffer.Append("OK");
  EXPECT_EQ(buffer.Take(line), LineBuffer::Status::kNeedMore);
  // Completes the first line, adds a second and leaves "abc" without an LF, so one append serves
  // two Take calls and the byte reads below.
  buffer.Append(" 1\nOK 2\nabc");
  ASSERT_EQ(buffer.Take(line), LineBuffer::Status::kLine);
  EXPECT_EQ(line, "OK 1");
  ASSERT_EQ(buffer.Take(line), LineBuffer::Status::kLine);
  EXPECT_EQ(line, "OK 2");
  // Asking for four bytes when three are pending takes nothing, which is why the next call still
  // gets all of "abc".
  EXPECT_FALSE(buffer.TakeBytes(4, line));
  EXPECT_TRUE(buffer.TakeBytes(3, line));
  EXPECT_EQ(line, "abc");

  buffer.Append("123456789");  // longer than 8 and no end in sight
  EXPECT_EQ(buffer.Take(line), LineBuffer::Status::kTooLong);
  // The LF does not help here: the limit applies to the line's length, and nine bytes exceed
  // eight.
  LineBuffer ended(8);
  ended.Append("123456789\n");
  EXPECT_EQ(ended.Take(line), LineBuffer::Status::kTooLong);
}

}  // namespace
