// Chains merged at shared ends and grouped by shared elements, against the
// worked examples and against the plain repeated-pass form on random input.
#include "translate/chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// An empty joined list stands for two chains that share no end.
struct JoinCase {
  const char* name;
  Chain a, b, joined;
};

class Join : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Join, KeepsTheSharedIdentifierOnce) {
  EXPECT_EQ(JoinChains(GetParam().a, GetParam().b), GetParam().joined);
}

// The rules are tried in the order of these cases, and the chain joined at its first element comes
// first in the call. In FirstRuleWins both ends match: the first of {1, 2} meets the last of {2,
// 1}, which gives {2, 1, 2}. Trying last-meets-first before that would give {1, 2, 1}.
const JoinCase kJoinCases[] = {
    {"FirstMeetsLast", {3, 4}, {1, 2, 3}, {1, 2, 3, 4}},
    {"FirstMeetsFirst", {3, 4}, {3, 2, 1}, {4, 3, 2, 1}},
    {"LastMeetsFirst", {1, 2}, {2, 3, 4}, {1, 2, 3, 4}},
    {"LastMeetsLast", {3, 2}, {1, 2}, {3, 2, 1}},
    {"FirstRuleWins", {1, 2}, {2, 1}, {2, 1, 2}},
    {"NoSharedEnd", {1, 2}, {3, 4}, {}},
};

INSTANTIATE_TEST_SUITE_P(Rules, Join, ::testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MergeCase {
  const char* name;
  ChainList chains, merged;
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, JoinsChainsAtSharedEnds) {
  const ChainList input = GetParam().chains;
  EXPECT_EQ(MergeChains(input), GetParam().merged);
  // The caller's list has to come out of the call unchanged, so the copy taken above is compared
  // again.
  EXPECT_EQ(input, GetParam().chains);
}

// A chain that finds a partner takes it out of the result, and the joined chain is appended. In
// JoinedChainGoesLast, {2, 3} removes {1, 2} from the front, so {7, 8} moves up and {1, 2, 3}
// lands behind it. In InnerAfterJoin the first join gives {9, 2, 1}; 2 is no longer an end there,
// so {2, 5} stays apart.
const MergeCase kMergeCases[] = {
    {"ReversedPartner", {{1, 2}, {3, 2}}, {{3, 2, 1}}},
    {"JoinsTwice", {{5, 6}, {7, 8}, {6, 7}}, {{5, 6, 7, 8}}},
    {"ClosedChain", {{1, 2}, {2, 3}, {3, 1}}, {{1, 2, 3, 1}}},
    {"InnerIdentifierIsNoEnd", {{1, 2, 3}, {5, 2, 6}}, {{1, 2, 3}, {5, 2, 6}}},
    {"JoinedChainGoesLast", {{1, 2}, {7, 8}, {2, 3}}, {{7, 8}, {1, 2, 3}}},
    {"InnerAfterJoin", {{1, 2}, {9, 2}, {2, 5}}, {{9, 2, 1}, {2, 5}}},
    {"SingleElements", {{4}, {4}, {5}}, {{4}, {5}}},
    {"Empty", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Examples, Merge, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct GroupCase {
  const char* name;
  ChainList chains;
  std::vector<ChainList> groups;
};

class Group : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Group, GroupsInSeedOrderChainsInPassOrder) { EXPECT_EQ(GroupChains(GetParam().chains), GetParam().groups); }

// The last chain is the seed of the first group, and the last one left over seeds the next. That
// is why Separate lists {3, 4} before {1, 2}. Any shared element is enough here, while merging
// needs a shared end.
const GroupCase kGroupCases[] = {
    {"JoinedThroughTheSeed", {{1, 2}, {3, 4}, {2, 3}}, {{{2, 3}, {1, 2}, {3, 4}}}},
    {"Separate", {{1, 2}, {3, 4}}, {{{3, 4}}, {{1, 2}}}},
    {"SharedInnerIdentifier", {{1, 2, 3}, {5, 2, 6}}, {{{5, 2, 6}, {1, 2, 3}}}},
    // [5, 6] comes before [4, 5]: it waits for the third pass.
    {"LaterPasses", {{1, 2}, {5, 6}, {4, 5}, {3, 4}, {2, 3}}, {{{2, 3}, {1, 2}, {3, 4}, {4, 5}, {5, 6}}}},
    {"Empty", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Examples, Group, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroupPoints, PolylinesMeetAtAnyPoint) {
  using P = cpp::CPoint;
  // The third line has (10, 0) as its inner point, which the first line ends on, so the two group
  // although their ends differ. The last line is the seed and takes the second through (60, 50).
  // The positions form gives the same order as indexes.
  const std::vector<PointChain> lines = {
      {P(0, 0), P(10, 0)}, {P(50, 50), P(60, 50)}, {P(10, -5), P(10, 0), P(10, 5)}, {P(60, 50), P(60, 60)}};
  const std::vector<std::vector<PointChain>> groups = GroupPointLists(lines);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (std::vector<PointChain>{lines[3], lines[1]}));
  EXPECT_EQ(groups[1], (std::vector<PointChain>{lines[2], lines[0]}));
  EXPECT_EQ(GroupPointListPositions(lines), (std::vector<std::vector<std::size_t>>{{3, 1}, {2, 0}}));
}

// --- The plain forms, as repeated passes over lists

ChainList PlainMerge(const ChainList& chains) {
  ChainList result;
  for (Chain c : chains) {
    // Each turn takes one chain out of the result, so the loop ends. It repeats because the joined
    // chain has new ends, which may meet another chain: {6, 7} first becomes {5, 6, 7} and only
    // then meets {7, 8}.
    for (;;) {
      // The earliest match in the result wins. front() and back() need non-empty chains.
      auto e = std::find_if(result.begin(), result.end(), [&](const Chain& r) {
        return c.front() == r.back() || c.front() == r.front() || c.back() == r.front() || c.back() == r.back();
      });
      if (e == result.end()) break;
      // The growing chain is passed first, which settles the direction of the joined one. The join
      // must come before the erase, since e refers to an element of the list.
      Chain joined = JoinChains(c, *e);
      result.erase(e);
      c = joined;
    }
    result.push_back(c);
  }
  return result;
}

std::vector<ChainList> PlainGroup(const ChainList& chains) {
  ChainList remaining = chains;
  std::vector<ChainList> groups;
  while (!remaining.empty()) {
    ChainList group = {remaining.back()};
    remaining.pop_back();
    // Identifiers may repeat in this list; it is only searched.
    std::vector<int> ids = group[0];
    for (bool took = true; took;) {
      took = false;
      // A chain taken here widens ids at once, so later chains of the same pass can already match
      // it. Chains passed over earlier wait for the next pass.
      for (auto it = remaining.begin(); it != remaining.end();) {
        const bool touches = std::any_of(it->begin(), it->end(), [&](int id) {
          return std::find(ids.begin(), ids.end(), id) != ids.end();
        });
        if (!touches) {
          ++it;
          continue;
        }
        ids.insert(ids.end(), it->begin(), it->end());
        group.push_back(*it);
        // erase returns the position after the removed chain, so nothing is skipped.
        it = remaining.erase(it);
        took = true;
      }
    }
    groups.push_back(group);
  }
  return groups;
}

TEST(RandomChains, SameResultsAsThePlainRepeatedPasses) {
  std::mt19937 random(53);
  for (int round = 0; round < 200; ++round) {
    // Identifiers range over 4 to 43 and the lists hold 1 to 30 chains, so rounds differ in how
    // often chains touch. An identifier may also occur twice in one chain.
    const int ids = 4 + round % 40;
    std::uniform_int_distribution<int> id(1, ids), length(1, 4);
    ChainList chains(static_cast<std::size_t>(1 + round % 30));
    for (Chain& c : chains) {
      c.resize(static_cast<std::size_t>(length(random)));
      for (int& v : c) v = id(random);
    }
    ASSERT_EQ(MergeChains(chains), PlainMerge(chains)) << "round " << round;
    ASSERT_EQ(GroupChains(chains), PlainGroup(chains)) << "round " << round;
  }
}

// Wires cut into two-element pieces, given in random order and direction:
// the merged chains grow at both ends and reverse many times over.
TEST(RandomChains, WiresInPiecesMergeAsThePlainForm) {
  std::mt19937 random(58);
  for (int round = 0; round < 50; ++round) {
    // Lengths run from 2 to 345 identifiers, which gives one piece fewer, or as many pieces when
    // the wire is closed.
    const int length = 2 + round * 7;
    ChainList pieces;
    for (int id = 1; id < length; ++id) pieces.push_back({id, id + 1});
    if (round % 3 == 0) pieces.push_back({length, 1});  // closed
    std::shuffle(pieces.begin(), pieces.end(), random);
    for (Chain& piece : pieces)
      if (random() % 2) std::reverse(piece.begin(), piece.end());
    ASSERT_EQ(MergeChains(pieces), PlainMerge(pieces)) << "round " << round;
  }
}

}  // namespace
