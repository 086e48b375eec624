#pragma once
// Chains of joint identifiers and lists of points, as wires are rebuilt from
// their pieces. Merging joins chains that share an end into longer chains
// (the shared identifier kept once, chains reversed as needed); grouping
// collects chains that share any element, directly or through other chains,
// into connected groups. Both take their input by reference, leave it as it
// is and cost about n log n in the total number of elements.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "cpp/geometry.h"

using Chain = std::vector<int>;
using ChainList = std::vector<Chain>;
using PointChain = std::vector<cpp::CPoint>;

// A hash of points for the maps and sets keyed by wire points.
struct PointHash {
  std::size_t operator()(const cpp::CPoint& p) const {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
    return std::hash<std::uint64_t>()(key * 0x9E3779B97F4A7C15ull);
  }
};

// Each chain added in order to an empty result: a chain that shares an end
// with a chain of the result (the first in the result's order) is joined to
// it, the joined chain takes the other's place out of the result and is
// added again the same way; a chain without such a partner is appended.
ChainList MergeChains(const ChainList& chains);

// The join of a new chain a with an existing chain b, by the first rule that
// fits: a.front == b.back gives b + a[1..]; a.front == b.front gives
// reverse(a) + b[1..]; a.back == b.front gives a + b[1..]; a.back == b.back
// gives a + reverse(b)[1..]. Chains without a shared end give the empty chain.
Chain JoinChains(const Chain& a, const Chain& b);

// Connected groups. The seed of each group is the last chain not yet taken;
// passes over the chains not yet taken, in input order, take every chain that
// shares an element with the group so far (at once, so that later chains of
// the same pass join through it), until a pass takes none. Groups come in
// seed order, the chains of a group in the order they were taken.
std::vector<ChainList> GroupChains(const ChainList& chains);
std::vector<std::vector<PointChain>> GroupPointLists(const std::vector<PointChain>& lists);

// The same grouping as positions into the input: what the callers use that
// keep their lists where they are.
std::vector<std::vector<std::size_t>> GroupChainPositions(const ChainList& chains);
std::vector<std::vector<std::size_t>> GroupPointListPositions(const std::vector<PointChain>& lists);
std::vector<std::vector<std::size_t>> GroupPointListPositions(const std::vector<const PointChain*>& lists);
