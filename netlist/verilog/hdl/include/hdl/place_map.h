#pragma once
// PlaceMap: a table by database object for the tables of a run that hold an
// entry per component (or pin, net) of the design. The objects of one
// snapshot are kept in an array by their place among the objects of their
// kind (IObject::GetPosition): a walk in file order meets its entries along
// memory, and an entry costs no key. Objects of another snapshot, or without
// a place, go into an IndexMap by their Index.
//
// Every entry starts as Value(); references stay valid until the next
// operator[].
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <kelmar/Kelmar.h>

#include "hdl/index_map.h"

namespace kelmar2hdl {

template <typename Value>
class PlaceMap {
 public:
  // The entry of `object`, or null when none was made.
  const Value* Find(const Kelmar::IObject& object) const {
    const std::uint32_t place = PlaceOf(object);
    if (place != kNoPlace) return place < m_byPlace.size() ? &m_byPlace[place] : nullptr;
    return m_others.Find(KeyOf(object));
  }
  Value* Find(const Kelmar::IObject& object) { return const_cast<Value*>(std::as_const(*this).Find(object)); }

  // Every entry made (made ones never given a value included), the array's
  // in place order, then the others.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const Value& entry : m_byPlace) visit(entry);
    m_others.ForEach([&](std::uint64_t, const Value& entry) { visit(entry); });
  }

  // The entry of `object`, made when there is none.
  Value& operator[](const Kelmar::IObject& object) {
    if (m_snapshot.GetSnapshotKey() == nullptr) m_snapshot = object;
    const std::uint32_t place = PlaceOf(object);
    if (place == kNoPlace) return m_others[KeyOf(object)];
    if (place >= m_byPlace.size())
      m_byPlace.resize(std::max<std::size_t>(std::size_t{place} + 1, 2 * m_byPlace.size()));
    return m_byPlace[place];
  }

 private:
  static constexpr std::uint32_t kNoPlace = std::numeric_limits<std::uint32_t>::max();

  // The object's place, or kNoPlace for one that goes by its Index: the
  // array is for the snapshot of the first object given an entry.
  std::uint32_t PlaceOf(const Kelmar::IObject& object) const {
    const std::uint32_t place = object.GetPosition();
    if (place == kNoPlace) return kNoPlace;
    const void* snapshot = m_snapshot.GetSnapshotKey();
    return snapshot == nullptr || object.GetSnapshotKey() == snapshot ? place : kNoPlace;
  }
  static std::uint64_t KeyOf(const Kelmar::IObject& object) {
    Kelmar::Index index;
    object.GetIndex(index);
    return index.GetValue64();
  }

  // An object of the array's snapshot: the handle keeps the snapshot, so
  // that no other one is ever taken for it.
  Kelmar::IObject m_snapshot;
  std::vector<Value> m_byPlace;
  IndexMap<Value> m_others;
};

}  // namespace kelmar2hdl
