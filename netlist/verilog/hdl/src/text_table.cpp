// The texts of a run's large tables, each held once.
#include "hdl/text_table.h"

#include <functional>

namespace kelmar2hdl {

std::size_t TextTable::Probe(std::string_view text, std::size_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t at = hash & mask;
  while (m_slots[at].text != nullptr && !(m_slots[at].hash == hash && *m_slots[at].text == text)) at = (at + 1) & mask;
  return at;
}

void TextTable::Grow() {
  std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
  old.swap(m_slots);
  const std::size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.text == nullptr) continue;
    std::size_t at = slot.hash & mask;
    while (m_slots[at].text != nullptr) at = (at + 1) & mask;
    m_slots[at] = slot;
  }
}

const std::string* TextTable::Find(std::string_view text) const {
  if (m_slots.empty()) return nullptr;
  return m_slots[Probe(text, std::hash<std::string_view>()(text))].text;
}

const std::string* TextTable::Intern(std::string_view text) {
  // At most three quarters of the slots are taken.
  if (4 * (m_texts.size() + 1) > 3 * m_slots.size()) Grow();
  const std::size_t hash = std::hash<std::string_view>()(text);
  Slot& slot = m_slots[Probe(text, hash)];
  if (slot.text == nullptr) {
    slot.text = &m_texts.emplace_back(text);
    slot.hash = hash;
  }
  return slot.text;
}

bool TextTable::Insert(std::string_view text) {
  const std::size_t before = m_texts.size();
  Intern(text);
  return m_texts.size() != before;
}

}  // namespace kelmar2hdl
