// The node map: entries in chunks in the order of adding, found through an
// open-addressing table with linear probing, kept at most three quarters full.
#include "spice/NodeMap.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "port/hash_slots.h"
#include "port/heap.h"

namespace {

// Each table size is this one doubled some number of times, a power of two, so `slotCount_ - 1`
// serves as the bit mask for probing.
constexpr std::size_t kFirstSlots = 16;

}  // namespace

NodeMap::NodeMap(const NodeMap& other) : legalNames(other.legalNames), unnamedCounter(other.unnamedCounter) {
  if (other.count_ == 0) return;
  slots_ = static_cast<Slot*>(port::AllocateLargeTable(other.slotCount_ * sizeof(Slot)));
  slotCount_ = other.slotCount_;
  // Slots hold hashes and entry positions, not pointers, so a byte copy stays right once the
  // entries below are copied in the same order.
  std::memcpy(slots_, other.slots_, slotCount_ * sizeof(Slot));
  chunks_.reserve(other.chunks_.size());
  for (std::size_t position = 0; position < other.count_; ++position) {
    ReserveEntry(position);
    NodeMapEntry& entry = EntryAt(position);
    entry.first = other.EntryAt(position).first;
    entry.second = other.EntryAt(position).second;
    count_ = position + 1;
  }
}

NodeMap& NodeMap::operator=(const NodeMap& other) {
  // The copy is complete before anything here is replaced: if it throws, this map is unchanged.
  if (this != &other) *this = NodeMap(other);
  return *this;
}

NodeMap::NodeMap(NodeMap&& other) noexcept { *this = std::move(other); }

// The source ends up empty but usable: with `count_` 0 a look-up returns before touching the
// missing table.
NodeMap& NodeMap::operator=(NodeMap&& other) noexcept {
  if (this == &other) return *this;
  FreeTable();
  chunks_ = std::move(other.chunks_);
  other.chunks_.clear();
  slots_ = std::exchange(other.slots_, nullptr);
  slotCount_ = std::exchange(other.slotCount_, 0);
  count_ = std::exchange(other.count_, 0);
  legalNames = std::move(other.legalNames);
  other.legalNames.clear();
  unnamedCounter = std::exchange(other.unnamedCounter, 0);
  return *this;
}

NodeMap& NodeMap::operator=(std::initializer_list<NodeMapEntry> entries) {
  FreeTable();
  chunks_.clear();
  count_ = 0;
  insert(entries);
  return *this;
}

NodeMap::~NodeMap() { FreeTable(); }

void NodeMap::FreeTable() {
  // The size goes along with the pointer, so `slotCount_` must still describe this table when it
  // is freed.
  port::FreeLargeTable(slots_, slotCount_ * sizeof(Slot));
  slots_ = nullptr;
  slotCount_ = 0;
}

std::uint32_t NodeMap::Hash(std::string_view net) { return port::HashText(net); }

std::uint32_t NodeMap::Find(std::string_view net, std::uint32_t hash) const {
  // An empty map may have no table at all, and the mask below would then be meaningless.
  if (count_ == 0) return kNone;
  const std::size_t mask = slotCount_ - 1;
  // The loop ends because `Add` keeps at least a quarter of the slots free.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    // A slot stores the position plus one, which leaves 0 to mean free.
    if (slot.entry == 0) return kNone;
    if (slot.hash == hash && EntryAt(slot.entry - 1).first == net) return slot.entry - 1;
  }
}

// The caller must have found the net absent: no check for a duplicate is made here.
std::uint32_t NodeMap::Add(std::string_view net, std::uint32_t hash) {
  if (count_ >= kNone - 1) throw std::length_error("too many nets for a node map");
  // With 16 slots the 12th entry still fits (48 > 48 is false); the 13th (52 > 48) doubles the
  // table to 32. The mask must be taken after this.
  if ((count_ + 1) * 4 > slotCount_ * 3) Grow();
  const std::size_t mask = slotCount_ - 1;
  std::size_t i = hash & mask;
  while (slots_[i].entry != 0) i = (i + 1) & mask;
  const std::size_t position = count_;
  ReserveEntry(position);
  NodeMapEntry& entry = EntryAt(position);
  // After `clear()` this storage may hold an old entry, so all three fields are set anew.
  entry.first.assign(net);
  entry.second.clear();
  entry.listed = 0;
  slots_[i] = {hash, static_cast<std::uint32_t>(position + 1)};
  ++count_;
  return static_cast<std::uint32_t>(position);
}

void NodeMap::Grow() {
  const std::size_t count = slotCount_ == 0 ? kFirstSlots : slotCount_ * 2;
  Slot* grown = static_cast<Slot*>(port::AllocateLargeTable(count * sizeof(Slot)));
  // The stored hashes are enough to place the slots again; entries do not move and keep their
  // positions.
  port::ReinsertSlots(slots_, slotCount_, grown, count,
                             [](const Slot& slot) { return slot.entry != 0; });
  FreeTable();
  slots_ = grown;
  slotCount_ = count;
}

std::string& NodeMap::operator[](std::string_view net) {
  const std::uint32_t hash = Hash(net);
  std::uint32_t position = Find(net, hash);
  if (position == kNone) position = Add(net, hash);
  return EntryAt(position).second;
}

NodeMap::iterator NodeMap::find(std::string_view net) {
  const std::uint32_t position = Find(net, Hash(net));
  return {this, position == kNone ? count_ : position};
}

NodeMap::const_iterator NodeMap::find(std::string_view net) const {
  const std::uint32_t position = Find(net, Hash(net));
  return {this, position == kNone ? count_ : position};
}

const std::string& NodeMap::at(std::string_view net) const {
  const std::uint32_t position = Find(net, Hash(net));
  if (position == kNone) throw std::out_of_range("no node for net " + std::string(net));
  return EntryAt(position).second;
}

void NodeMap::insert(std::initializer_list<NodeMapEntry> entries) {
  for (const NodeMapEntry& entry : entries) {
    const std::uint32_t hash = Hash(entry.first);
    // The first text for a net wins, whether from the map or earlier in the list.
    if (Find(entry.first, hash) == kNone) EntryAt(Add(entry.first, hash)).second = entry.second;
  }
}

void NodeMap::clear() {
  // The chunks stay for the entries to come; their texts are overwritten.
  if (slots_) std::memset(slots_, 0, slotCount_ * sizeof(Slot));
  count_ = 0;
  legalNames.clear();
  unnamedCounter = 0;
}

// Order of adding does not matter. Nets are unique, so with equal counts one direction of look-ups
// suffices; `legalNames` and `unnamedCounter` are not compared.
bool NodeMap::operator==(const NodeMap& other) const {
  if (count_ != other.count_) return false;
  for (const NodeMapEntry& entry : *this) {
    const auto found = other.find(entry.first);
    if (found == other.end() || found->second != entry.second) return false;
  }
  return true;
}
