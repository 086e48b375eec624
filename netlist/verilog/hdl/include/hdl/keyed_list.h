#pragma once
// KeyedList: a list in which an entry may carry a key that no other entry
// carries (KeyOf::Of gives it, or nothing). Most wires have a few members
// and most ports a few connections: the entries lie in one vector, a key is
// found by a look along it, and only a list grown past kIndexedFrom entries
// keeps a set of its keys, so that appending a new key to a long list (a
// net with many pins) needs no look along it.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kelmar2hdl {

template <typename Entry, typename KeyOf>
class KeyedList {
 public:
  using Key = const void*;
  const std::vector<Entry>& Entries() const { return m_entries; }

  // Appends the entry; with a key, after removing the entry of that key.
  void Append(Entry entry) {
    const std::optional<Key> key = KeyOf::Of(entry);
    if (key) Erase(*key);
    m_entries.push_back(std::move(entry));
    if (m_keys) {
      if (key) m_keys->insert(*key);
    } else if (m_entries.size() > kIndexedFrom) {
      m_keys = std::make_unique<std::unordered_set<Key>>();
      for (const Entry& each : m_entries)
        if (const std::optional<Key> own = KeyOf::Of(each)) m_keys->insert(*own);
    }
  }

  // Makes room for `count` more entries.
  void Reserve(std::size_t count) { m_entries.reserve(m_entries.size() + count); }

  // Removes the entry of the key, if there is one.
  void Erase(Key key) {
    if (m_keys && m_keys->erase(key) == 0) return;
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& entry) { return KeyOf::Of(entry) == key; });
    if (at != m_entries.end()) m_entries.erase(at);
  }

 private:
  static constexpr std::size_t kIndexedFrom = 8;
  std::vector<Entry> m_entries;
  std::unique_ptr<std::unordered_set<Key>> m_keys;  // made when the list grows past kIndexedFrom
};

}  // namespace kelmar2hdl
