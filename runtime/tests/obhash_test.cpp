/*
 * Exercises the hash table with small integers cast to pointers and with string keys that the
 * table copies and frees itself. The tests build a table through one of two helpers, drive it with
 * inserts, lookups, walks and merges, and judge it by return values, entry counts, slot counts or
 * captured standard output. Callbacks are lambdas without captures, so they report through the
 * pointers handed to the walk or through static variables.
 */
#include "ob/obhash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "ob/obmem.h"
#include "ob/obstr.h"

namespace {

// V and N are inverse casts that carry a number in a pointer without any memory behind it. V(0) is
// the null pointer, the same as a failed lookup without a default.
void* V(std::intptr_t n) { return reinterpret_cast<void*>(n); }
std::intptr_t N(void* v) { return reinterpret_cast<std::intptr_t>(v); }

// The string-key functions have exactly the types the table calls them
// through (a call through a pointer of another function type is undefined).
static_assert(std::is_same_v<decltype(&obHashStrHash), obHashFunc>);
static_assert(std::is_same_v<decltype(&obHashStrEqual), obHashEqualFunc>);
static_assert(std::is_same_v<decltype(&obHashStrCopy), obHashCopyFunc>);

// The table keeps its own copy of each key and releases it with std::free, so callers may pass
// temporary or changing text.
obHashTable* stringTable(unsigned slots) {
  return obHashCreate(slots, obHashStrHash, obHashStrEqual, obHashStrCopy, std::free);
}

// The number itself is the key, so there is nothing to copy or free.
obHashTable* intTable(unsigned slots) {
  return obHashCreate(slots, obHashIdentity, obHashIntEqual, nullptr, nullptr);
}

TEST(ObHash, SymbolHashes) {
  EXPECT_EQ(obSymStHash("A"), 65u);
  // Each further byte is shifted 7 bits more than the last: 65 + 66 * 128 = 8513.
  EXPECT_EQ(obSymStHash("AB"), 65u + (66u << 7));
  EXPECT_EQ(obSymStHash("AB"), 8513u);
  EXPECT_EQ(obSymStHash(nullptr), 0u);
  EXPECT_EQ(obSymStHash(""), 0u);
  // the shift wraps at 16: the third byte is shifted by 14, the fourth by 5
  EXPECT_EQ(obSymStHash("\x01\x01\x01\x01"), 1u + (1u << 7) + (1u << 14) + (1u << 5));
  EXPECT_EQ(obSymStHashNoCase("AbC"), obSymStHashNoCase("aBc"));
  // Letters count in their lower-case form and the shift grows by 1 here, giving 97 + 196 = 293.
  EXPECT_EQ(obSymStHashNoCase("ab"), 97u + (98u << 1));
  // bytes above 127 count as negative
  EXPECT_EQ(obSymStHashNoCase("\xff"), static_cast<unsigned>(-1));
}

TEST(ObHash, NextPrime) {
  // A number that is already prime is returned unchanged; 1606 and 12 are the values that matter
  // in the growth test below.
  struct Case {
    unsigned n, prime;
  } cases[] = {{12, 13}, {13, 13}, {14, 17}, {1606, 1607}, {24, 29}, {2, 3}};
  for (const Case& c : cases) EXPECT_EQ(obNextPrime(c.n), c.prime) << c.n;
}

TEST(ObHash, InsertLookupRemoveWithDefault) {
  obHashTable* t = stringTable(7);
  EXPECT_EQ(obHashLookup(t, "absent"), nullptr);
  // The default replaces null as the answer for a missing key in the calls that return values. The
  // reference lookup still returns null, so it can tell a missing key from a stored default.
  obHashSetDefault(t, V(-1));
  EXPECT_EQ(N(obHashLookup(t, "absent")), -1);
  EXPECT_EQ(obHashLookupRef(t, "absent"), nullptr);

  char key[] = "alpha";
  EXPECT_EQ(N(obHashInsert(t, key, V(1))), -1);  // new key: the default value
  std::strcpy(key, "gamma");                     // the table keeps its own copy
  EXPECT_EQ(N(obHashLookup(t, "alpha")), 1);
  EXPECT_EQ(N(obHashInsert(t, "alpha", V(2))), 1);  // present key: the old value
  EXPECT_EQ(obHashCount(t), 1u);
  *obHashLookupRef(t, "alpha") = V(5);
  EXPECT_EQ(N(obHashLookup(t, "alpha")), 5);

  EXPECT_EQ(N(obHashRemove(t, "beta")), -1);
  EXPECT_EQ(obHashCount(t), 1u);
  EXPECT_EQ(N(obHashRemove(t, "alpha")), 5);
  EXPECT_EQ(obHashCount(t), 0u);
  obHashDestroy(t, nullptr);
}

TEST(ObHash, ReinsertWithTheStoredKey) {
  obHashTable* t = stringTable(3);
  obHashInsert(t, "k", V(1));
  int visits = 0;
  // The walk inserts into the table it is visiting. One visit shows that a present key has its
  // value replaced and gains no second entry.
  obHashForEachRef2(
      t,
      [](void** value, void** key, void* table, void* count) {
        ++*static_cast<int*>(count);
        // the stored key itself handed back in: it must survive the swap
        obHashInsert(static_cast<obHashTable*>(table), *key, V(N(*value) + 1));
        return 1;
      },
      t, &visits);
  EXPECT_EQ(visits, 1);
  EXPECT_EQ(N(obHashLookup(t, "k")), 2);
  obHashDestroy(t, nullptr);
}

TEST(ObHash, GrowthPoints) {
  obHashTable* t = intTable(401);
  // The first factor is the allowed number of entries per slot and the second the growth. With 401
  // slots, 802 entries still fit; the 803rd makes the table grow, and 803 * 2 = 1606 leads to the
  // prime 1607. Below, 6 * 2 = 12 leads to 13 and 4 * 2 = 8 to 11.
  obHashSetDynamic(t, 2.0, 2.0);
  for (int i = 1; i <= 802; ++i) obHashInsert(t, V(i), V(i));
  EXPECT_EQ(t->slotCount, 401u);
  obHashInsert(t, V(803), V(803));
  EXPECT_EQ(t->slotCount, 1607u);
  // Every key must still be found after its entry has moved to a new slot.
  for (int i = 1; i <= 803; ++i) ASSERT_EQ(N(obHashLookup(t, V(i))), i);
  obHashDestroy(t, nullptr);

  t = intTable(5);
  obHashSetDynamic(t, 1.0, 2.0);
  for (int i = 1; i <= 5; ++i) obHashInsert(t, V(i), V(i));
  EXPECT_EQ(t->slotCount, 5u);
  obHashInsert(t, V(6), V(6));
  EXPECT_EQ(t->slotCount, 13u);
  obHashDestroy(t, nullptr);

  // setting the factors applies the rule at once
  t = intTable(2);
  for (int i = 1; i <= 4; ++i) obHashInsert(t, V(i), V(i));
  obHashSetDynamic(t, 1.0, 2.0);
  EXPECT_EQ(t->slotCount, 11u);
  obHashDestroy(t, nullptr);
}

TEST(ObHash, ForEachStopsAndMergeHandsBackDisplacedValues) {
  obHashTable* a = stringTable(5);
  obHashTable* b = stringTable(3);
  obHashInsert(a, "x", V(1));
  obHashInsert(a, "y", V(2));
  obHashInsert(b, "y", V(20));
  obHashInsert(b, "z", V(30));

  int seen = 0;
  // The callback returns 0 on its first call, which ends the walk and becomes its result.
  EXPECT_EQ(obHashForEach(
                a, [](void*, void*, void* n, void*) { return ++*static_cast<int*>(n) < 1 ? 1 : 0; },
                &seen, nullptr),
            0);
  EXPECT_EQ(seen, 1);

  static std::vector<std::intptr_t> displaced;
  displaced.clear();
  // Key y is in both tables: the value from b wins and the old 2 goes to the callback, so its
  // holder can release it. Afterwards b is empty but still has to be destroyed.
  obHashMerge(a, b, [](void* v) { displaced.push_back(N(v)); });
  EXPECT_EQ(displaced, std::vector<std::intptr_t>{2});
  EXPECT_EQ(obHashCount(b), 0u);
  EXPECT_EQ(obHashCount(a), 3u);
  EXPECT_EQ(N(obHashLookup(a, "y")), 20);

  static std::intptr_t cleared;
  cleared = 0;
  obHashClear(a, [](void* v) { cleared += N(v); });
  EXPECT_EQ(cleared, 1 + 20 + 30);
  EXPECT_EQ(obHashCount(a), 0u);
  obHashDestroy(a, nullptr);
  obHashDestroy(b, nullptr);
}

TEST(ObHash, SymArraySortedAndInSlotOrder) {
  obHashTable* t = stringTable(11);
  const char* names[] = {"pear", "apple", "fig", "kiwi"};
  for (const char* n : names) obHashInsert(t, n, const_cast<char*>(n));
  // Without an array from the caller the function allocates one, ended by null, which is released
  // with obMemFree.
  void** sorted = obSymArray(t, nullptr, [](const void* a, const void* b) {
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
  });
  std::vector<std::string> got;
  for (void** p = sorted; *p != nullptr; ++p) got.push_back(static_cast<const char*>(*p));
  EXPECT_EQ(got, (std::vector<std::string>{"apple", "fig", "kiwi", "pear"}));
  obMemFree(sorted);

  // Four entries and the closing null need five places.
  void* slotOrder[5];
  obSymArray(t, slotOrder, obNoOpAs<obHashKeyCompare>());
  EXPECT_EQ(slotOrder[4], nullptr);
  obHashDestroy(t, nullptr);
}

TEST(ObHash, Printers) {
  obHashTable* ints = intTable(3);
  obHashInsert(ints, V(4), V(1));
  testing::internal::CaptureStdout();
  obSymTableDump(ints);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Only tables which use obSymStHash are accepted.\n");

  // In three slots, 4 and 7 both fall on slot 1 and 2 falls on slot 2; the empty slot 0 is left
  // out of the print.
  obHashInsert(ints, V(7), V(1));
  obHashInsert(ints, V(2), V(1));
  testing::internal::CaptureStdout();
  obHashPrintSlots(ints);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n1:\t**\n2:\t*\n");
  testing::internal::CaptureStdout();
  obHashHistogram(ints, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "0: 1\n1: 2\n");
  obHashDestroy(ints, nullptr);

  // A single slot forces both keys into one chain, where the newer entry comes first.
  obHashTable* syms = stringTable(1);
  obHashInsert(syms, "a", nullptr);
  obHashInsert(syms, "b", nullptr);
  testing::internal::CaptureStdout();
  obSymTableDump(syms);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n0:\tb a \n");
  obHashDestroy(syms, nullptr);
}

}  // namespace
