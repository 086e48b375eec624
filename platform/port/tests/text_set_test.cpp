// The set of texts with its table reserved ahead: texts of every length
// (empty, on a shared page, on a page of their own) stay found through the
// pages it fills and the growth of its table past the reserved size.
#include <port/text_set.h>

#include <gtest/gtest.h>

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

}  // namespace
