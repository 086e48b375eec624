// Merging and grouping of chains. Both keep an index from element to the
// chains holding it, so that finding a partner never scans the chains.
#include "translate/chains.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// The grouping over any kind of element. Elements get dense numbers (by
// sorting every (element, chain) pair once), so that the chains of an element
// and the elements of a chain are flat arrays. A group grows from its seed:
// the candidates are the positions of chains not yet taken that hold an
// element of the group; a pass takes the smallest candidate at or after its
// cursor, so the order is that of repeated passes over the remaining chains,
// and a candidate before the cursor waits for the next pass.
template <class Element>
const std::vector<Element>& Elements(const std::vector<Element>& chain) {
  return chain;
}
template <class Element>
const std::vector<Element>& Elements(const std::vector<Element>* chain) {
  return *chain;
}

template <class Element, class Chain>
std::vector<std::vector<std::size_t>> GroupPositions(const std::vector<Chain>& chains) {
  const std::size_t n = chains.size();
  std::vector<std::pair<Element, std::size_t>> pairs;
  std::size_t total = 0;
  for (const auto& chain : chains) total += Elements<Element>(chain).size();
  pairs.reserve(total);
  for (std::size_t i = 0; i < n; ++i)
    for (const Element& e : Elements<Element>(chains[i])) pairs.emplace_back(e, i);
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

  // holders[holderStart[id] .. holderStart[id + 1]): the chains of element id, in order.
  std::vector<std::size_t> holders(pairs.size());
  std::vector<std::size_t> holderStart;
  std::vector<std::size_t> elementCount(n + 1, 0);
  std::vector<std::size_t> idOfPair(pairs.size());
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    if (p == 0 || pairs[p - 1].first < pairs[p].first) holderStart.push_back(p);
    idOfPair[p] = holderStart.size() - 1;
    holders[p] = pairs[p].second;
    ++elementCount[pairs[p].second + 1];
  }
  holderStart.push_back(pairs.size());
  // elements[elementStart[i] .. elementStart[i + 1]): the element ids of chain i.
  std::vector<std::size_t> elementStart(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) elementStart[i + 1] = elementStart[i] + elementCount[i + 1];
  std::vector<std::size_t> elements(pairs.size());
  std::vector<std::size_t> fill(elementStart.begin(), elementStart.end() - 1);
  for (std::size_t p = 0; p < pairs.size(); ++p) elements[fill[pairs[p].second]++] = idOfPair[p];

  std::vector<bool> taken(n, false);
  std::vector<bool> queued(n, false);
  std::vector<bool> collected(holderStart.size(), false);  // elements of the groups built so far
  std::vector<std::vector<std::size_t>> groups;
  // The candidates of the running pass (at or after its cursor) as a min-heap,
  // and those the next pass will meet (before the cursor).
  std::vector<std::size_t> thisPass;
  std::vector<std::size_t> nextPass;
  const std::greater<std::size_t> later;
  std::size_t seed = n;
  for (;;) {
    while (seed > 0 && taken[seed - 1]) --seed;
    if (seed == 0) break;
    std::vector<std::size_t> group;
    std::size_t cursor = 0;
    auto take = [&](std::size_t position) {
      taken[position] = true;
      group.push_back(position);
      for (std::size_t e = elementStart[position]; e < elementStart[position + 1]; ++e) {
        const std::size_t id = elements[e];
        if (collected[id]) continue;
        collected[id] = true;
        for (std::size_t h = holderStart[id]; h < holderStart[id + 1]; ++h) {
          const std::size_t holder = holders[h];
          if (taken[holder] || queued[holder]) continue;
          queued[holder] = true;
          if (holder >= cursor) {
            thisPass.push_back(holder);
            std::push_heap(thisPass.begin(), thisPass.end(), later);
          } else {
            nextPass.push_back(holder);
          }
        }
      }
    };
    take(seed - 1);
    for (;;) {
      if (thisPass.empty()) {
        if (nextPass.empty()) break;
        thisPass.swap(nextPass);  // the pass took a chain: another one from the start
        std::make_heap(thisPass.begin(), thisPass.end(), later);
        cursor = 0;
      }
      std::pop_heap(thisPass.begin(), thisPass.end(), later);
      const std::size_t position = thisPass.back();
      thisPass.pop_back();
      cursor = position + 1;
      take(position);
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

template <class List>
std::vector<List> GatherGroups(const List& input, const std::vector<std::vector<std::size_t>>& positions) {
  std::vector<List> groups;
  groups.reserve(positions.size());
  for (const std::vector<std::size_t>& group : positions) {
    List chains;
    chains.reserve(group.size());
    for (std::size_t position : group) chains.push_back(input[position]);
    groups.push_back(std::move(chains));
  }
  return groups;
}

}  // namespace

Chain JoinChains(const Chain& a, const Chain& b) {
  if (a.empty() || b.empty()) return {};
  Chain joined;
  joined.reserve(a.size() + b.size() - 1);
  if (a.front() == b.back()) {
    joined.assign(b.begin(), b.end());
    joined.insert(joined.end(), a.begin() + 1, a.end());
  } else if (a.front() == b.front()) {
    joined.assign(a.rbegin(), a.rend());
    joined.insert(joined.end(), b.begin() + 1, b.end());
  } else if (a.back() == b.front()) {
    joined.assign(a.begin(), a.end());
    joined.insert(joined.end(), b.begin() + 1, b.end());
  } else if (a.back() == b.back()) {
    joined.assign(a.begin(), a.end());
    joined.insert(joined.end(), b.rbegin() + 1, b.rend());
  }
  return joined;
}

namespace {

// A chain under construction that grows at both ends: head holds the elements
// before the start in reverse, tail the rest, so a reversal swaps the two.
struct GrowingChain {
  std::vector<int> head, tail;

  explicit GrowingChain(const Chain& c) : tail(c) {}
  std::size_t size() const { return head.size() + tail.size(); }
  int at(std::size_t i) const { return i < head.size() ? head[head.size() - 1 - i] : tail[i - head.size()]; }
  int front() const { return at(0); }
  int back() const { return at(size() - 1); }
  void Reverse() { head.swap(tail); }
  Chain Take() {
    Chain c(head.rbegin(), head.rend());
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
  }
};

// x followed by y without its first element (x's last = y's first). The
// shorter one is copied onto the longer, so a chain built from n pieces
// costs n log n element copies, not n squared.
GrowingChain Concatenate(GrowingChain x, GrowingChain y) {
  if (x.size() >= y.size()) {
    for (std::size_t i = 1; i < y.size(); ++i) x.tail.push_back(y.at(i));
    return x;
  }
  for (std::size_t i = x.size() - 1; i-- > 0;) y.head.push_back(x.at(i));
  return y;
}

// JoinChains on growing chains: the same four rules.
GrowingChain Join(GrowingChain a, GrowingChain b) {
  if (a.front() == b.back()) return Concatenate(std::move(b), std::move(a));
  if (a.front() == b.front()) {
    a.Reverse();
    return Concatenate(std::move(a), std::move(b));
  }
  if (a.back() == b.front()) return Concatenate(std::move(a), std::move(b));
  b.Reverse();
  return Concatenate(std::move(a), std::move(b));
}

}  // namespace

ChainList MergeChains(const ChainList& chains) {
  // The result in its order: chains keyed by the sequence number of their
  // addition (a removal keeps the order of the others, an addition goes last),
  // and for every end the chains that have it as an end.
  std::map<std::uint64_t, GrowingChain> result;
  std::unordered_map<int, std::set<std::uint64_t>> byEnd;
  std::uint64_t sequence = 0;
  auto firstSharingAnEnd = [&](const GrowingChain& c) {
    std::uint64_t best = UINT64_MAX;
    for (int end : {c.front(), c.back()})
      if (auto found = byEnd.find(end); found != byEnd.end() && !found->second.empty())
        best = std::min(best, *found->second.begin());
    return best;
  };
  for (const Chain& input : chains) {
    if (input.empty()) continue;  // a chain has at least one element
    GrowingChain c(input);
    for (;;) {
      const std::uint64_t partner = firstSharingAnEnd(c);
      if (partner == UINT64_MAX) break;
      auto e = result.find(partner);
      byEnd[e->second.front()].erase(partner);
      byEnd[e->second.back()].erase(partner);
      GrowingChain joined = Join(std::move(c), std::move(e->second));
      result.erase(e);
      c = std::move(joined);
    }
    byEnd[c.front()].insert(sequence);
    byEnd[c.back()].insert(sequence);
    result.emplace(sequence++, std::move(c));
  }
  ChainList merged;
  merged.reserve(result.size());
  for (auto& [key, chain] : result) merged.push_back(chain.Take());
  return merged;
}

std::vector<std::vector<std::size_t>> GroupChainPositions(const ChainList& chains) {
  return GroupPositions<int>(chains);
}

std::vector<std::vector<std::size_t>> GroupPointListPositions(const std::vector<PointChain>& lists) {
  return GroupPositions<cpp::CPoint>(lists);
}

std::vector<std::vector<std::size_t>> GroupPointListPositions(const std::vector<const PointChain*>& lists) {
  return GroupPositions<cpp::CPoint>(lists);
}

std::vector<ChainList> GroupChains(const ChainList& chains) {
  return GatherGroups(chains, GroupChainPositions(chains));
}

std::vector<std::vector<PointChain>> GroupPointLists(const std::vector<PointChain>& lists) {
  return GatherGroups(lists, GroupPointListPositions(lists));
}
