/*
 * Exercises TextTable through its public calls: pointers from Intern and Find are compared for
 * identity, Insert reports whether a text is new, and Number hands out positions counted from 0.
 */
#include <hdl/text_table.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using kelmar2hdl::TextTable;

namespace {

TEST(TextTable, HoldsEachTextOnceAtAnAddressThatNeverChanges) {
  TextTable table;
  const std::string* first = table.Intern("U1");
  std::vector<const std::string*> held;
  // Thousands of additions after "U1" make the table grow, so a text moved by that growth would
  // show as a changed pointer below.
  for (int i = 0; i < 5000; ++i) held.push_back(table.Intern("N" + std::to_string(i)));
  EXPECT_EQ(table.Intern("U1"), first);
  EXPECT_EQ(*first, "U1");
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(table.Find("N" + std::to_string(i)), held[i]) << i;
    EXPECT_EQ(*held[i], "N" + std::to_string(i));
  }
  EXPECT_EQ(table.size(), 5001u);
  EXPECT_EQ(table.Find("N5000"), nullptr);
  EXPECT_EQ(table.Find("u1"), nullptr);  // texts are compared exactly
}

TEST(TextTable, InsertTellsWhetherTheTextWasNew) {
  TextTable table;
  EXPECT_EQ(table.Find(""), nullptr);
  EXPECT_TRUE(table.Insert(""));
  EXPECT_FALSE(table.Insert(""));
  // The explicit length keeps the embedded NUL; without it the text would end at "a" and the next
  // Insert would return false.
  EXPECT_TRUE(table.Insert(std::string("a\0b", 3)));
  EXPECT_TRUE(table.Insert("a"));
  EXPECT_EQ(table.size(), 3u);
}

TEST(TextTable, NumbersTextsInTheOrderTheyCame) {
  TextTable table;
  EXPECT_EQ(table.FindNumber("U1"), TextTable::kNone);
  for (std::uint32_t i = 0; i < 3000; ++i) EXPECT_EQ(table.Number("N" + std::to_string(i)), i);
  EXPECT_EQ(table.Number("N7"), 7u);
  // Asking for N7 again used up no number, so the next new text gets 3000.
  EXPECT_EQ(table.Number(""), 3000u);
  EXPECT_EQ(table.FindNumber("N2999"), 2999u);
  EXPECT_EQ(table.Text(2999), "N2999");
  EXPECT_EQ(table.Find("N12"), &table.Text(12));
  EXPECT_EQ(table.FindNumber("N3000"), TextTable::kNone);
}

}  // namespace
