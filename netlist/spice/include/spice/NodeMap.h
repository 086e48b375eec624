#pragma once
// NodeMap: net name -> node name of the block being written. Looked up once
// for every pin written, and a flat netlist has as many nodes as the design
// has nets: the map is sized for millions of entries.
//
// The entries sit in chunks of the map's own, in the order they were added,
// and never move: a reference to a node stays valid while the map grows. They
// are found through an open-addressing table of (hash, position) slots, so a
// look-up reads one slot and one entry, and adding an entry allocates only
// when a chunk is full. Iteration goes in the order of adding.
//
// `legalNames` holds the legalised names given out in the map's scope, so
// that two nets never share one (NameRegister resolves a clash);
// `unnamedCounter` numbers the fresh "N<k>" nodes of unnamed nets.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "spice/NameRegister.h"

struct NodeMapEntry {
  std::string first;   // net name
  std::string second;  // node name; empty: looked up, no node yet
  // The writer's mark: the dictionary generation (IndexedStringList::
  // Generation) that holds the line "* <first> = <second>"; 0: none. A copy
  // of the map starts without marks.
  std::uint32_t listed = 0;
};

class NodeMap {
 public:
  using key_type = std::string;
  using mapped_type = std::string;
  using value_type = NodeMapEntry;
  using size_type = std::size_t;

  template <typename Entry>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = NodeMapEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = Entry*;
    using reference = Entry&;

    Iterator() = default;
    Iterator(const NodeMap* map, std::size_t position) : map_(map), position_(position) {}
    // An iterator converts to its const form.
    template <typename Other, typename = std::enable_if_t<std::is_const_v<Entry> && !std::is_const_v<Other>>>
    Iterator(const Iterator<Other>& other) : map_(other.map_), position_(other.position_) {}
    Entry& operator*() const { return map_->EntryAt(position_); }
    Entry* operator->() const { return &map_->EntryAt(position_); }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++position_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.position_ == b.position_; }
    friend bool operator!=(const Iterator& a, const Iterator& b) { return a.position_ != b.position_; }

   private:
    template <typename>
    friend class Iterator;
    const NodeMap* map_ = nullptr;
    std::size_t position_ = 0;
  };
  using iterator = Iterator<NodeMapEntry>;
  using const_iterator = Iterator<const NodeMapEntry>;

  NodeMap() = default;
  NodeMap(std::initializer_list<NodeMapEntry> entries) { insert(entries); }
  NodeMap(const NodeMap& other);
  NodeMap& operator=(const NodeMap& other);
  NodeMap(NodeMap&& other) noexcept;
  NodeMap& operator=(NodeMap&& other) noexcept;
  NodeMap& operator=(std::initializer_list<NodeMapEntry> entries);
  ~NodeMap();

  // The node of `net`, added empty when the net is new.
  std::string& operator[](std::string_view net);
  iterator find(std::string_view net);
  const_iterator find(std::string_view net) const;
  std::size_t count(std::string_view net) const { return Find(net, Hash(net)) != kNone ? 1 : 0; }
  // The node of `net`; throws std::out_of_range when the map has no entry.
  const std::string& at(std::string_view net) const;
  // Asks the processor for the table slot of `net` ahead of a look-up: in a
  // map of millions of nets the slot is rarely in the cache.
  void Prefetch(std::string_view net) const {
    if (slotCount_ != 0) __builtin_prefetch(&slots_[Hash(net) & (slotCount_ - 1)]);
  }
  // The entry of `net`, or null.
  NodeMapEntry* FindEntry(std::string_view net) {
    const std::uint32_t position = Find(net, Hash(net));
    return position == kNone ? nullptr : &EntryAt(position);
  }
  // Adds the entries whose nets are new.
  void insert(std::initializer_list<NodeMapEntry> entries);

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, count_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

  // The same nets with the same nodes, in any order.
  bool operator==(const NodeMap& other) const;
  bool operator!=(const NodeMap& other) const { return !(*this == other); }

  NameRegister legalNames;
  int unnamedCounter = 0;

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // The chunks grow from 16 entries, doubling, to 4096 entries each: a
  // block of a few nets (a hierarchical netlist has one map per distinct
  // block) takes a few hundred bytes, a flat design of millions of nets
  // chunks of 4096.
  static constexpr unsigned kFirstShift = 4;
  static constexpr unsigned kChunkShift = 12;
  static constexpr std::size_t kChunkEntries = std::size_t{1} << kChunkShift;
  static constexpr std::size_t kGrowingChunks = kChunkShift - kFirstShift;
  static constexpr std::size_t kGrowingEntries = kChunkEntries - (std::size_t{1} << kFirstShift);
  static std::size_t ChunkSize(std::size_t chunk) {
    return chunk < kGrowingChunks ? std::size_t{1} << (chunk + kFirstShift) : kChunkEntries;
  }
  // The chunk of an entry position and the position in it.
  static void Locate(std::size_t position, std::size_t& chunk, std::size_t& offset) {
    if (position < kGrowingEntries) {
      const std::size_t shifted = position + (std::size_t{1} << kFirstShift);
      const unsigned log = 63u - static_cast<unsigned>(__builtin_clzll(shifted));
      chunk = log - kFirstShift;
      offset = shifted - (std::size_t{1} << log);
      return;
    }
    const std::size_t rest = position - kGrowingEntries;
    chunk = kGrowingChunks + (rest >> kChunkShift);
    offset = rest & (kChunkEntries - 1);
  }
  struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;  // the entry's position + 1; 0: a free slot
  };

  static std::uint32_t Hash(std::string_view net);
  NodeMapEntry& EntryAt(std::size_t position) const {
    std::size_t chunk = 0;
    std::size_t offset = 0;
    Locate(position, chunk, offset);
    return chunks_[chunk][offset];
  }
  // Makes room for the entry at `position` (the next one).
  void ReserveEntry(std::size_t position) {
    std::size_t chunk = 0;
    std::size_t offset = 0;
    Locate(position, chunk, offset);
    if (offset == 0 && chunk == chunks_.size()) chunks_.push_back(std::make_unique<NodeMapEntry[]>(ChunkSize(chunk)));
  }
  // The position of the entry of `net`, or kNone.
  std::uint32_t Find(std::string_view net, std::uint32_t hash) const;
  // Adds an entry for `net`, known to be new: its position.
  std::uint32_t Add(std::string_view net, std::uint32_t hash);
  void Grow();
  void FreeTable();

  std::vector<std::unique_ptr<NodeMapEntry[]>> chunks_;
  Slot* slots_ = nullptr;
  std::size_t slotCount_ = 0;  // a power of two, or 0
  std::size_t count_ = 0;
};
