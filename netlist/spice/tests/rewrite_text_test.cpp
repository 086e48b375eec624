// The text replacements of the rewriting passes: the same results as
// replacing in place occurrence by occurrence, in one pass over the text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../src/rewrite_text.h"

namespace {

using spicetext::ReplaceAll;
using spicetext::ReplaceAllRepeatedly;

// Replacement in place, occurrence by occurrence, until none is left.
std::string ReplacedInPlace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from)) {
    for (; pos != std::string::npos; pos = text.find(from, pos + to.size())) text.replace(pos, from.size(), to);
  }
  return text;
}

// Every text of up to `length` characters over `alphabet`.
std::vector<std::string> AllTexts(const std::string& alphabet, std::size_t length) {
  std::vector<std::string> texts{""};
  for (std::size_t begin = 0, n = 0; n < length; ++n) {
    const std::size_t end = texts.size();
    for (std::size_t i = begin; i < end; ++i)
      for (char c : alphabet) texts.push_back(texts[i] + c);
    begin = end;
  }
  return texts;
}

}  // namespace

TEST(ReplaceAll, LeftToRightWithoutScanningTheReplacement) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  } cases[] = {
      {"(a)(b)", "(", "DB(", "DB(a)DB(b)"},  // longer replacement
      {"aaaa", "aa", "a", "aa"},             // not scanned again
      {"a$b$$", "$", "", "ab"},              // erased
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},               // an empty pattern changes nothing
      {"", "a", "b", ""},
      {"LxL", "L", "W*L", "W*LxW*L"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.from;
  }
}

TEST(ReplaceAllRepeatedly, SameAsRepeatingUntilNothingIsLeft) {
  // The patterns the passes use, and others the one-pass form may not take
  // (they overlap themselves, or a replacement starts a new occurrence).
  const struct {
    const char* from;
    const char* to;
  } patterns[] = {{" =", "="}, {"= ", "="}, {"={ ", "={"}, {"= {", "={"}, {"  ", " "},
                  {"===", "="}, {"aab", "bz"}, {"aa", "b"}, {"a=a", "="}, {"{a", "a"}};
  const std::vector<std::string> texts = AllTexts(" ={ab", 6);
  for (const auto& p : patterns) {
    for (const std::string& original : texts) {
      std::string text = original;
      ReplaceAllRepeatedly(text, p.from, p.to);
      ASSERT_EQ(text, ReplacedInPlace(original, p.from, p.to))
          << "'" << original << "' with '" << p.from << "' -> '" << p.to << "'";
    }
  }
}

TEST(ReplaceAllRepeatedly, LongLineInOnePass) {
  // Replacing in place moves the rest of the line for every match: this line
  // of a million characters would take minutes.
  std::string line;
  for (int i = 0; i < 250000; ++i) line += "w = ";
  ReplaceAllRepeatedly(line, " =", "=");
  ReplaceAllRepeatedly(line, "= ", "=");
  std::string expected;
  for (int i = 0; i < 250000; ++i) expected += "w=";
  EXPECT_EQ(line, expected);

  std::string blanks = "a" + std::string(1000000, ' ') + "b  c";
  ReplaceAllRepeatedly(blanks, "  ", " ");
  EXPECT_EQ(blanks, "a b c");
  ReplaceAll(line, "w", "");
  EXPECT_EQ(line, std::string(250000, '='));
}

TEST(TightenEquals, SameAsTheFourReplacementsInTurn) {
  for (const std::string& original : AllTexts(" ={a", 7)) {
    std::string expected = original;
    for (const auto& [from, to] : {std::pair{" =", "="}, {"= ", "="}, {"={ ", "={"}, {"= {", "={"}})
      expected = ReplacedInPlace(expected, from, to);
    std::string text = original;
    spicetext::TightenEquals(text);
    ASSERT_EQ(text, expected) << "'" << original << "'";
  }
}
