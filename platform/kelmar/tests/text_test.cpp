// Indexes, texts compared by search parameters, and sets of enumerators.
#include <gtest/gtest.h>

#include "kelmar/Kelmar.h"

using namespace Kelmar;

TEST(Index, RoundTripFromThreeNumbers) {
  // The third row fills each field to its limit, 32 bits for the first word, 24 for the number and
  // 8 for the type, so a field that spilled into its neighbour would show.
  struct Case {
    std::uint32_t first, number, type;
  } cases[] = {{1, 0, 0}, {7, 0x123456, 3}, {0xFFFFFFFF, 0xFFFFFF, 0xFF}, {42, 1, 10}};
  for (const Case& c : cases) {
    Index i(c.first, c.number, c.type);
    EXPECT_EQ(i.GetFirstWord(), c.first);
    EXPECT_EQ(i.GetNumber(), c.number);
    EXPECT_EQ(i.GetType(), c.type);
    // The second word keeps the number in its low 24 bits and the type in the top 8: number
    // 0x123456 with type 3 gives 0x03123456.
    EXPECT_EQ(i.GetSecondWord(), c.number | (c.type << 24));
    Index parsed;
    ASSERT_TRUE(Index::Parse(i.ToString(), parsed)) << i.ToString();
    EXPECT_EQ(parsed, i);
    EXPECT_EQ(Index(i.GetFirstWord(), i.GetSecondWord()), i);
  }
}

TEST(Index, ParseAcceptsAnySeparatorAndRejectsBadText) {
  Index i;
  EXPECT_TRUE(Index::Parse(" 5-6-3", i));
  EXPECT_EQ(i, Index(5, 6, 3));
  EXPECT_TRUE(Index::Parse("5. 6 .3", i));
  EXPECT_EQ(i, Index(5, 6, 3));
  // In turn: no text, two numbers, a missing third number, letters, a fourth number, then each
  // field one past its limit: 16777216 is 2^24, 256 is 2^8 and 4294967296 is 2^32.
  for (const char* bad : {"", "1.2", "1.2.", "a.b.c", "1.2.3.4", "1.16777216.1", "1.2.256", "4294967296.1.1"}) {
    EXPECT_FALSE(Index::Parse(bad, i)) << bad;
    // A failed parse must also empty the index, which still holds 5, 6, 3 when the first bad text
    // comes.
    EXPECT_TRUE(i.IsEmpty()) << bad;
  }
}

TEST(Index, OrderedByFirstWordThenSecond) {
  EXPECT_LT(Index(1, 9, 9), Index(2, 0, 0));
  EXPECT_LT(Index(2, 1, 0), Index(2, 0, 1));  // the type is the high part of the second word
  EXPECT_GT(Index(3, 0, 0), Index(2, 5, 5));
  EXPECT_TRUE(Index().IsEmpty());
  // The first word is the high half: 1, 2, 3 gives 0x0000000103000002.
  EXPECT_EQ(Index(1, 2, 3).GetValue64(), (std::uint64_t(1) << 32) | (3u << 24) | 2u);
}

TEST(String, CompareBySearchParameters) {
  struct Case {
    const char* name;
    const char* searched;
    int params;
    bool match;
  } cases[] = {
      {"Amp", "Amp", SP_EXACT, true},
      {"Amp", "amp", SP_EXACT, false},
      {"Amp", "amp", SP_IGNORE_CASE, true},
      {"Amp", "A*", SP_EXACT, false},
      {"Amp", "A*", SP_WILDCARD, true},
      {"Amp", "a?p", SP_WILDCARD, false},
      {"Amp", "a?p", SP_IGNORE_CASE_WILDCARD, true},
      {"Amplifier", "*LIF*", SP_IGNORE_CASE_WILDCARD, true},
      {"Amplifier", "*lif", SP_WILDCARD, false},
      {"(work)_amp", "amp", SP_EXACT, false},
      {"(work)_amp", "amp", SP_IGNORE_LIBRARY, true},
      {"(work)_amp", "AMP", SP_IGNORE_CASE_LIBRARY, true},
      {"(work)_amp", "(WORK)_AMP", SP_IGNORE_CASE_LIBRARY, true},
      {"(work)amp", "amp", SP_IGNORE_LIBRARY, false},
      {"$$NotCommonProperty_VHDL_ATTRIBUTE_x", "$$notcommonproperty_vhdl_attribute_*", SP_ALL, true},
  };
  // Compare answers 0 for a match. A library prefix needs the underscore after its bracket to be
  // passed over: (work)_amp meets amp, (work)amp does not.
  for (const Case& c : cases)
    EXPECT_EQ(String(c.name).Compare(c.searched, c.params) == 0, c.match)
        << c.name << " / " << c.searched << " / " << c.params;
  EXPECT_LT(String("a").Compare("b"), 0);
  // Ignoring case puts b after a; by character code B (66) would come before a (97).
  EXPECT_GT(String("B").Compare("a", SP_IGNORE_CASE), 0);
}

TEST(String, ConvertsAndComparesLikeText) {
  String s("abc");
  const char* p = s;
  EXPECT_STREQ(p, "abc");
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE(std::string("abc") == s);
  EXPECT_TRUE(s != String("abd"));
  EXPECT_FALSE(s.IsEmpty());
  EXPECT_TRUE(String().IsEmpty());
  std::string copy(s);
  EXPECT_EQ(copy, "abc");
}

TEST(BitContainer, EnumeratorKIsBitK) {
  BitContainerT<ECompType> types{CT_LEAF, CT_PORT};
  EXPECT_EQ(types.GetWord(0), (1u << 1) | (1u << 14));
  EXPECT_TRUE(types.Test(14));
  EXPECT_FALSE(types.Contains(CT_BLOCK));
  BitContainerT<ECompType> high(CT_NOCONNECT);
  high.Add(static_cast<ECompType>(40));
  // 40 is 32 + 8, so it lands in word 1 as bit 8.
  EXPECT_EQ(high.GetWord(1), 1u << 8);
  EXPECT_EQ(high.GetList(), (std::vector<ECompType>{CT_NOCONNECT, static_cast<ECompType>(40)}));
  EXPECT_TRUE(BitContainerT<ECompType>().IsEmpty());
  // The set of two parameters folds into the one value that Compare takes for both at once.
  EXPECT_EQ((BitContainerT<ESearchParams>{SP_IGNORE_CASE, SP_IGNORE_LIBRARY}).GetFlags(), SP_IGNORE_CASE_LIBRARY);
}

TEST(Result, DescriptionAndTruthValue) {
  Result ok;
  EXPECT_TRUE(ok);
  EXPECT_TRUE(ok.GetDescription(false).IsEmpty());
  Result bad = Result::Failure(E_KELMAR_NOTFOUND, "no block \"x\"");
  EXPECT_FALSE(bad);
  EXPECT_TRUE(!bad);
  EXPECT_EQ(bad.GetDescription(false), "no block \"x\"");
  // With true the code comes first, in hexadecimal; with false the text stands alone.
  EXPECT_EQ(bad.GetDescription(true), "error 0x80040002: no block \"x\"");
}
