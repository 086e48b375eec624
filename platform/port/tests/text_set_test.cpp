// The set of texts with its table reserved ahead: texts of every length
// (empty, on a shared page, on a page of their own) stay found through the
// pages it fills and the growth of its table past the reserved size.
#include <port/text_set.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(TextSet, ReservedSetKeepsTextsOfEveryLengthThroughItsGrowth) {
  port::TextSet set;
  set.Reserve(100);
  std::vector<std::string> texts = {"", std::string(20000, 'x'), std::string(20000, 'y')};
  for (int i = 0; i < 20000; ++i) texts.push_back("N" + std::to_string(i));
  std::size_t added = 0;
  for (const std::string& text : texts) added += set.Insert(text).second ? 1 : 0;
  EXPECT_EQ(added, texts.size());
  set.Reserve(10);  // never shrinks
  set.Reserve(2 * texts.size());
  std::size_t found = 0;
  for (const std::string& text : texts) found += set.Contains(text) && !set.Insert(text).second ? 1 : 0;
  EXPECT_EQ(found, texts.size());
  EXPECT_EQ(set.size(), texts.size());
  EXPECT_FALSE(set.Contains(std::string(20000, 'z')));
  EXPECT_FALSE(set.Contains("N20000"));
  EXPECT_FALSE(set.Contains("N1 "));
}

// A numbered set numbers its texts in the order they came, through its
// growth, texts of every length and a copy; an unnumbered set is unchanged.
TEST(TextSet, NumberedSetNumbersTextsInTheOrderTheyCame) {
  port::TextSet set{port::TextSet::Numbered{}};
  EXPECT_EQ(set.FindNumber(""), port::TextSet::kNone);
  std::vector<std::string> texts = {"", std::string(20000, 'x')};
  for (int i = 0; i < 20000; ++i) texts.push_back("N" + std::to_string(i));
  for (std::uint32_t n = 0; n < texts.size(); ++n) ASSERT_EQ(set.Number(texts[n]), n) << texts[n];
  // The stored texts stay where they are while the set grows.
  const std::string_view first = set.Text(2);
  for (int i = 0; i < 20000; ++i) set.Insert("M" + std::to_string(i));
  EXPECT_EQ(set.Text(2).data(), first.data());
  texts.resize(texts.size() + 20000);
  for (int i = 0; i < 20000; ++i) texts[texts.size() - 20000 + i] = "M" + std::to_string(i);
  EXPECT_EQ(set.Number("N7"), 9u);
  EXPECT_FALSE(set.Insert("N8").second);
  EXPECT_EQ(set.Number("new"), texts.size());
  EXPECT_EQ(set.FindNumber("N20000"), port::TextSet::kNone);
  const port::TextSet copy = set;
  for (std::uint32_t n = 0; n < texts.size(); ++n) {
    EXPECT_EQ(set.Text(n), texts[n]);
    EXPECT_EQ(copy.FindNumber(texts[n]), n);
  }
  EXPECT_EQ(copy.Text(static_cast<std::uint32_t>(texts.size())), "new");
}

}  // namespace
