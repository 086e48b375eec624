#pragma once
// TextSet: a set of texts sized for the tables of a million-component design
// (the instance names of a flat netlist, its dictionary lines, its node
// names). Each text is copied once into large pages owned by the set and
// found through an open-addressing table of hashes: adding a text allocates
// nothing of its own, and clearing or dropping the set frees a few pages
// instead of one block per text.
//
// The views the set hands out stay valid until clear(), assignment or the
// set's end; a copy stores its own texts. A text is shorter than 4 GiB.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class TextSet {
 public:
  TextSet() = default;
  TextSet(const TextSet& other);
  TextSet& operator=(const TextSet& other);
  TextSet(TextSet&& other) noexcept;
  TextSet& operator=(TextSet&& other) noexcept;
  ~TextSet();

  // Adds `text` unless it is there: the stored text, and whether it was new.
  std::pair<std::string_view, bool> Insert(std::string_view text);
  bool Contains(std::string_view text) const;
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

  // Calls `visit(std::string_view)` for every text, in no particular order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t i = 0; i < slotCount_; ++i)
      if (slots_[i].data) visit(std::string_view(slots_[i].data, slots_[i].size));
  }

 private:
  struct Slot {
    const char* data = nullptr;  // null: a free slot
    std::uint32_t size = 0;
    std::uint32_t hash = 0;
  };
  static std::uint32_t Hash(std::string_view text);
  // The slot holding `text`, or the free slot where it belongs.
  std::size_t Find(std::string_view text, std::uint32_t hash) const;
  const char* Store(std::string_view text);
  void Grow();
  // Zeroed slot tables (port/heap.h: a table of millions of slots is read
  // at random).
  static Slot* AllocateSlots(std::size_t count);
  static void FreeSlots(Slot* slots, std::size_t count);

  Slot* slots_ = nullptr;
  std::size_t slotCount_ = 0;  // a power of two, or 0
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<char[]>> pages_;
  std::size_t pageFree_ = 0;  // bytes left at the end of the last page
  char* pageNext_ = nullptr;
};
