// The set of texts behind the name registers, the dictionary and the level
// list: each text once, views that stay valid while the set grows, copies
// that own their texts.
#include <spice/NameRegister.h>
#include <spice/SpiceSettings.h>
#include <port/text_set.h>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using port::TextSet;

TEST(TextSet, KeepsEachTextOnceAndItsViewsStayValidWhileItGrows) {
  TextSet set;
  const std::string longText(40000, 'x');  // longer than a quarter page: a page of its own
  // A long text first (before any page of short texts) and between short ones.
  const std::vector<std::string> firsts = {longText, "", "R1", longText + "y", "R\\X1\\X2\\R10"};
  std::vector<std::string_view> views;
  for (const std::string& text : firsts) {
    auto [view, added] = set.Insert(text);
    EXPECT_TRUE(added) << text.substr(0, 20);
    views.push_back(view);
  }
  // Enough texts to grow the table many times over and fill many pages.
  for (int i = 0; i < 200000; ++i) EXPECT_TRUE(set.Insert("N" + std::to_string(i)).second);
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    EXPECT_EQ(views[i], firsts[i]);
    auto [again, added] = set.Insert(firsts[i]);
    EXPECT_FALSE(added);
    EXPECT_EQ(again.data(), views[i].data()) << "stored once";
  }
  EXPECT_EQ(set.size(), firsts.size() + 200000);
  EXPECT_TRUE(set.Contains("N199999"));
  EXPECT_FALSE(set.Contains("N200000"));
  EXPECT_FALSE(set.Contains("R"));  // a beginning of a text is not the text
}

TEST(TextSet, CopiesOwnTheirTextsAndClearEmpties) {
  TextSet original;
  for (int i = 0; i < 1000; ++i) original.Insert("net" + std::to_string(i));
  TextSet copy = original;
  original.clear();
  EXPECT_TRUE(original.empty());
  EXPECT_FALSE(original.Contains("net5"));
  EXPECT_EQ(copy.size(), 1000u);
  EXPECT_TRUE(copy.Contains("net999"));
  TextSet moved = std::move(copy);
  EXPECT_TRUE(moved.Contains("net0"));
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from set is empty
  original.Insert("again");
  EXPECT_TRUE(original.Contains("again"));
}

TEST(IndexedStringList, KeepsOrderAndRepeatsAndACopyStandsAlone) {
  IndexedStringList list;
  list.push_back("* B = 2");
  list.push_front("* A = 1");
  list.push_back("* B = 2");  // a list may hold a text twice; the index finds it once
  EXPECT_TRUE(list.Contains("* A = 1"));
  EXPECT_FALSE(list.Contains("* C = 3"));
  EXPECT_EQ(list, (std::list<std::string>{"* A = 1", "* B = 2", "* B = 2"}));
  IndexedStringList copy = list;
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(copy, (std::list<std::string>{"* A = 1", "* B = 2", "* B = 2"}));
  EXPECT_EQ(copy.front(), "* A = 1");
}

// A node map's entries live in a pool of the map's own: a copy, a moved map
// and an assigned map keep theirs when the first one is cleared or dropped.
TEST(NodeMap, CopiesAndMovesKeepTheirEntriesWhenTheFirstMapGoes) {
  auto first = std::make_unique<NodeMap>(NodeMap{{"VCC", "1"}, {"X1\\X2\\N12345678", "2"}});
  first->legalNames.MakeUnique("N1");
  first->unnamedCounter = 3;
  NodeMap copy(*first);
  NodeMap assigned;
  assigned["OLD"] = "9";
  assigned = *first;
  NodeMap source(*first);
  NodeMap moved(std::move(source));
  first->clear();
  first.reset();
  for (const NodeMap* map : {&copy, &assigned, &moved}) {
    EXPECT_EQ(*map, (NodeMap{{"VCC", "1"}, {"X1\\X2\\N12345678", "2"}}));
    EXPECT_TRUE(map->legalNames.Contains("N1"));
    EXPECT_EQ(map->unnamedCounter, 3);
  }
  for (int i = 0; i < 10000; ++i) copy["net" + std::to_string(i)] = std::to_string(i);
  EXPECT_EQ(copy.at("net9999"), "9999");
  EXPECT_EQ(assigned.count("net1"), 0u);
}

// Nodes are filled through references the map hands out: they stay valid
// while the map grows, and a cleared map that is filled again gives the new
// nets empty nodes, not the nodes of the nets before.
TEST(NodeMap, NodeReferencesStayValidWhileItGrowsAndClearingForgetsTheNodes) {
  NodeMap map;
  std::string& first = map["X1\\N0"];
  first = "1";
  for (int i = 1; i < 20000; ++i) map["X1\\N" + std::to_string(i)] = std::to_string(i + 1);
  first += "0";
  EXPECT_EQ(map.at("X1\\N0"), "10");
  EXPECT_EQ(map.at("X1\\N19999"), "20000");
  EXPECT_EQ(map.size(), 20000u);
  EXPECT_EQ(map.find("X1\\N20000"), map.end());
  EXPECT_THROW(map.at("nothing"), std::out_of_range);
  // Iteration goes in the order the nets were added.
  int expected = 0;
  for (const NodeMapEntry& entry : map) EXPECT_EQ(entry.first, "X1\\N" + std::to_string(expected++));

  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.count("X1\\N0"), 0u);
  EXPECT_EQ(map["B"], "");
  map = {{"A", "1"}, {"A", "2"}};  // the first entry of a net counts
  EXPECT_EQ(map, (NodeMap{{"A", "1"}}));
  EXPECT_NE(map, (NodeMap{{"A", "2"}}));
}

}  // namespace
