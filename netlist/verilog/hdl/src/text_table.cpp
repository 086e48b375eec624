// The texts of a run's large tables, each held once.
#include "hdl/text_table.h"

#include <functional>

namespace kelmar2hdl {

// Only the low 32 bits of the hash are kept. Two texts may share them, so Probe compares the texts
// as well.
std::uint32_t TextTable::Hash(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(text));
}

// Linear probing from the hash's low bits, wrapping at the end. The mask needs a power-of-two slot
// count, and the loop needs a free slot to end on when the text is absent.
std::size_t TextTable::Probe(std::string_view text, std::uint32_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t at = hash & mask;
  for (;; at = (at + 1) & mask) {
    const Slot& slot = m_slots[at];
    if (slot.number == kNone || (slot.hash == hash && m_texts[slot.number] == text)) return at;
  }
}

// Taken slots are placed anew by their stored hash, without comparing texts, which are known to
// differ. Numbers do not change.
void TextTable::Grow() {
  std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
  old.swap(m_slots);
  const std::size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.number == kNone) continue;
    std::size_t at = slot.hash & mask;
    while (m_slots[at].number != kNone) at = (at + 1) & mask;
    m_slots[at] = slot;
  }
}

// With no slots the mask in Probe would be meaningless, hence the early return.
std::uint32_t TextTable::FindNumber(std::string_view text) const {
  if (m_slots.empty()) return kNone;
  return m_slots[Probe(text, Hash(text))].number;
}

// A text's number is its index in m_texts, so numbers run from 0 in order of first arrival. With
// 64 slots the 49th text makes the table grow: 4 * 49 = 196 > 192.
std::uint32_t TextTable::Number(std::string_view text) {
  // At most three quarters of the slots are taken.
  if (4 * (m_texts.size() + 1) > 3 * m_slots.size()) Grow();
  const std::uint32_t hash = Hash(text);
  // Taken after Grow, which replaces the slots and would leave this reference dangling.
  Slot& slot = m_slots[Probe(text, hash)];
  if (slot.number == kNone) {
    slot.number = static_cast<std::uint32_t>(m_texts.size());
    slot.hash = hash;
    m_texts.emplace_back(text);
  }
  return slot.number;
}

// Number adds to m_texts just for a new text, so a changed size tells new from known.
bool TextTable::Insert(std::string_view text) {
  const std::size_t before = m_texts.size();
  Number(text);
  return m_texts.size() != before;
}

}  // namespace kelmar2hdl
