#pragma once
// IndexMap: a table from the 64-bit value of a database Index to a value,
// for the tables of a run that hold an entry per pin, net or component of
// the design. The entries lie side by side in one array and are found by
// open addressing (linear probing): a look-up costs about one cache miss and
// an entry allocates nothing of its own, where a node-based map costs a heap
// block per entry and two or three misses per look-up.
//
// Pointers and references to values stay valid until the next insertion.
// A table with smaller keys (a 32-bit number) takes them as `Key`: its
// slots are then as small as a key and its value.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmar2hdl {

// The key of a text of the open design by its address and length (the
// design holds each text once, so one key is one text), for an IndexMap
// that caches what is worked out of such texts; 0, which no text gets, for
// a text the key cannot hold (no address, past 48 bits of address, 64 KB
// or longer): work that one out anew.
inline std::uint64_t DesignTextKey(std::string_view text) {
  const auto address = reinterpret_cast<std::uintptr_t>(text.data());
  if (address == 0 || address >> 48 != 0 || text.size() >> 16 != 0) return 0;
  return address | (std::uint64_t{text.size()} << 48);
}

template <typename Value, typename Key = std::uint64_t>
class IndexMap {
 public:
  Value* Find(Key key) {
    if (key == 0) return m_hasZero ? &m_zero : nullptr;
    if (m_slots.empty()) return nullptr;
    Slot& slot = m_slots[Probe(key)];
    return slot.key == key ? &slot.value : nullptr;
  }
  const Value* Find(Key key) const { return const_cast<IndexMap*>(this)->Find(key); }
  bool Contains(Key key) const { return Find(key) != nullptr; }

  // The entry of `key`, added with `value` when there is none; whether it was added.
  std::pair<Value*, bool> TryEmplace(Key key, Value value = Value()) {
    if (key == 0) {
      if (m_hasZero) return {&m_zero, false};
      m_hasZero = true;
      m_zero = std::move(value);
      ++m_size;
      return {&m_zero, true};
    }
    if (4 * (m_size + 1) > 3 * m_slots.size()) Grow();
    Slot& slot = m_slots[Probe(key)];
    if (slot.key == key) return {&slot.value, false};
    slot.key = key;
    slot.value = std::move(value);
    ++m_size;
    return {&slot.value, true};
  }
  Value& operator[](Key key) { return *TryEmplace(key).first; }

  std::size_t size() const { return m_size; }

  // Calls visit(key, value) for every entry, in no particular order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    if (m_hasZero) visit(Key{0}, m_zero);
    for (const Slot& slot : m_slots)
      if (slot.key != 0) visit(slot.key, slot.value);
  }

 private:
  struct Slot {
    Key key = 0;  // 0: a free slot (the key 0 is kept apart)
    Value value{};
  };

  // The slot holding `key`, or the free slot where it belongs.
  std::size_t Probe(Key key) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> m_shift) & mask;
    while (m_slots[at].key != 0 && m_slots[at].key != key) at = (at + 1) & mask;
    return at;
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    const std::size_t count = old.empty() ? 16 : 2 * old.size();
    m_slots.resize(count);
    m_shift = 64;
    for (std::size_t n = count; n > 1; n >>= 1) --m_shift;
    for (Slot& slot : old)
      if (slot.key != 0) {
        Slot& target = m_slots[Probe(slot.key)];
        target.key = slot.key;
        target.value = std::move(slot.value);
      }
  }

  std::vector<Slot> m_slots;  // a power of two in size, or empty
  unsigned m_shift = 64;      // 64 - log2 of the slot count: the top bits of the hash pick the slot
  std::size_t m_size = 0;
  bool m_hasZero = false;
  Value m_zero{};
};

}  // namespace kelmar2hdl
