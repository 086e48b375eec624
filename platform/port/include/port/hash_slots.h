#pragma once
// What the open-addressing tables of texts share: a slot is a 32-bit hash
// beside a 32-bit reference that is 0 in a free slot.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace port {

// The hash a slot keeps: the standard hash of the text folded to 32 bits.
inline std::uint32_t HashText(std::string_view text) {
  const std::size_t h = std::hash<std::string_view>{}(text);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Moves the taken slots of one table into a larger empty one (a power of two
// in size), each to the first free slot from its hash on.
template <class Slot, class Taken>
void ReinsertSlots(const Slot* from, std::size_t fromCount, Slot* to, std::size_t toCount, Taken taken) {
  const std::size_t mask = toCount - 1;
  for (std::size_t k = 0; k < fromCount; ++k) {
    const Slot& slot = from[k];
    if (!taken(slot)) continue;
    std::size_t i = slot.hash & mask;
    while (taken(to[i])) i = (i + 1) & mask;
    to[i] = slot;
  }
}

}  // namespace port
