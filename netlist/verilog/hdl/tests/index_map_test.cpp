#include <hdl/index_map.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

using kelmar2hdl::IndexMap;

namespace {

// Keys as the database gives them: a serial in the high word, the kind in
// the top byte of the low word; the empty Index is 0.
std::uint64_t KeyOf(std::uint32_t serial, std::uint32_t kind) {
  return (std::uint64_t{serial} << 32) | (std::uint64_t{kind} << 24);
}

TEST(IndexMap, KeepsEveryEntryThroughGrowthAndAgreesWithAnOrderedMap) {
  IndexMap<std::uint64_t> map;
  std::map<std::uint64_t, std::uint64_t> expected;
  for (std::uint32_t serial = 0; serial < 20000; ++serial) {
    const std::uint64_t key = KeyOf(serial, serial % 3 == 0 ? 10 : 4);
    const auto [value, added] = map.TryEmplace(key, serial);
    EXPECT_EQ(added, expected.emplace(key, serial).second) << serial;
    EXPECT_EQ(*value, expected.at(key));
  }
  ASSERT_EQ(map.size(), expected.size());
  for (const auto& [key, value] : expected) {
    ASSERT_NE(map.Find(key), nullptr) << key;
    EXPECT_EQ(*map.Find(key), value);
  }
  EXPECT_EQ(map.Find(KeyOf(20000, 4)), nullptr);
  std::size_t visited = 0;
  map.ForEach([&](std::uint64_t key, std::uint64_t value) {
    EXPECT_EQ(expected.at(key), value);
    ++visited;
  });
  EXPECT_EQ(visited, expected.size());
}

TEST(IndexMap, TheEmptyIndexIsAKeyLikeAnyOther) {
  IndexMap<std::shared_ptr<int>> map;
  EXPECT_FALSE(map.Contains(0));
  map[0] = std::make_shared<int>(7);
  map[KeyOf(1, 10)] = std::make_shared<int>(8);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(**map.Find(0), 7);
  EXPECT_FALSE(map.TryEmplace(0, std::make_shared<int>(9)).second);
  EXPECT_EQ(**map.Find(0), 7);
  // An entry made by operator[] holds the value type's default.
  EXPECT_EQ(map[KeyOf(2, 10)], nullptr);
  EXPECT_TRUE(map.Contains(KeyOf(2, 10)));
}

TEST(IndexMap, SmallKeysMakeSmallSlots) {
  IndexMap<std::uint32_t, std::uint32_t> map;
  for (std::uint32_t key = 0; key < 5000; ++key) EXPECT_TRUE(map.TryEmplace(key, key + 7).second) << key;
  EXPECT_FALSE(map.TryEmplace(0, 1).second);
  EXPECT_EQ(map.size(), 5000u);
  for (std::uint32_t key = 0; key < 5000; ++key) {
    ASSERT_NE(map.Find(key), nullptr) << key;
    EXPECT_EQ(*map.Find(key), key + 7);
  }
  EXPECT_EQ(map.Find(5000), nullptr);
  EXPECT_EQ(map.Find(0xFFFFFFFFu), nullptr);
}

// A text of the design is known by where it lies and how long it is: the
// same text keys alike, a text beside it or a part of it does not, and a
// text the key cannot hold gets 0 (worked out anew by the caller).
TEST(IndexMap, DesignTextKeyTellsTextsByAddressAndLength) {
  const std::string texts = "R1R1";
  const std::string_view whole(texts);
  EXPECT_NE(kelmar2hdl::DesignTextKey(whole), 0u);
  EXPECT_EQ(kelmar2hdl::DesignTextKey(whole), kelmar2hdl::DesignTextKey(std::string_view(texts)));
  EXPECT_NE(kelmar2hdl::DesignTextKey(whole.substr(0, 2)), kelmar2hdl::DesignTextKey(whole));
  EXPECT_NE(kelmar2hdl::DesignTextKey(whole.substr(0, 2)), kelmar2hdl::DesignTextKey(whole.substr(2)));
  EXPECT_EQ(kelmar2hdl::DesignTextKey(std::string_view()), 0u);
  const std::string longText(1 << 16, 'x');
  EXPECT_EQ(kelmar2hdl::DesignTextKey(longText), 0u);
}

}  // namespace
