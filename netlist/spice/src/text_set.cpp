// The set of texts: open addressing with linear probing over a power-of-two
// table, kept at most three quarters full; texts live in pages of 64 KB (a
// longer text gets a page of its own).
#include "spice/TextSet.h"

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include "port/heap.h"

namespace {

// Keeps one copy of each distinct text and hands out views of that copy. Insert makes room in the
// slot table, looks the text up and stores it in a page if its slot is free. Growing moves slots
// but not texts, so returned views last until the set is cleared, assigned to or destroyed; a move
// hands the pages to the new owner. A lookup ends at the first free slot, so a single slot must
// never be emptied on its own.
constexpr std::size_t kPageBytes = 64 * 1024;
// Has to be a power of two, because positions are cut to the table with a mask of count - 1.
constexpr std::size_t kFirstSlots = 64;
// A stored empty text still needs a pointer that marks its slot as taken.
constexpr char kEmpty[1] = "";

}  // namespace

TextSet::TextSet(const TextSet& other) { *this = other; }

TextSet& TextSet::operator=(const TextSet& other) {
  // Without this test, clear would empty the source before it is read.
  if (this == &other) return *this;
  clear();
  // Inserting again gives the copy pages of its own, so its views do not depend on the other set.
  other.ForEach([this](std::string_view text) { Insert(text); });
  return *this;
}

TextSet::TextSet(TextSet&& other) noexcept { *this = std::move(other); }

TextSet& TextSet::operator=(TextSet&& other) noexcept {
  if (this == &other) return *this;
  FreeSlots(slots_, slotCount_);
  slots_ = std::exchange(other.slots_, nullptr);
  slotCount_ = std::exchange(other.slotCount_, 0);
  count_ = std::exchange(other.count_, 0);
  pages_ = std::move(other.pages_);
  // The source ends up as an empty set that can be used again: with no slots, its next Insert
  // allocates a table.
  other.pages_.clear();
  pageFree_ = std::exchange(other.pageFree_, 0);
  pageNext_ = std::exchange(other.pageNext_, nullptr);
  return *this;
}

TextSet::~TextSet() { FreeSlots(slots_, slotCount_); }

TextSet::Slot* TextSet::AllocateSlots(std::size_t count) {
  // Slots must arrive with null data, since Grow probes the new table without clearing it first.
  return static_cast<Slot*>(port::AllocateLargeTable(count * sizeof(Slot)));
}

void TextSet::FreeSlots(Slot* slots, std::size_t count) { port::FreeLargeTable(slots, count * sizeof(Slot)); }

std::uint32_t TextSet::Hash(std::string_view text) {
  const std::size_t h = std::hash<std::string_view>{}(text);
  // Folds the upper half into the lower, so that those bits also influence the position, which is
  // taken from the low bits.
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Returns the slot of the text, or the free slot where it belongs. The table must exist and have a
// free slot, or the search would not end.
std::size_t TextSet::Find(std::string_view text, std::uint32_t hash) const {
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.data) return i;
    if (slot.hash == hash && slot.size == text.size() && std::memcmp(slot.data, text.data(), text.size()) == 0)
      return i;
  }
}

bool TextSet::Contains(std::string_view text) const {
  // An empty set may have no table at all, which Find could not handle.
  if (count_ == 0) return false;
  return slots_[Find(text, Hash(text))].data != nullptr;
}

std::pair<std::string_view, bool> TextSet::Insert(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long for a TextSet");
  // With 64 slots, the 48th text still fits (192 > 192 is false) and the 49th doubles the table. A
  // table of 0 slots also passes the test. Growing comes before the lookup because it would
  // invalidate the slot reference.
  if ((count_ + 1) * 4 > slotCount_ * 3) Grow();
  const std::uint32_t hash = Hash(text);
  Slot& slot = slots_[Find(text, hash)];
  if (slot.data) return {std::string_view(slot.data, slot.size), false};
  // If storing throws, the slot is still free and the count unchanged.
  slot.data = Store(text);
  slot.size = static_cast<std::uint32_t>(text.size());
  slot.hash = hash;
  ++count_;
  return {std::string_view(slot.data, slot.size), true};
}

const char* TextSet::Store(std::string_view text) {
  if (text.empty()) return kEmpty;
  if (text.size() > pageFree_) {
    // Only a text above 16 KB gets its own page, so opening a new shared page gives up less than
    // 16 KB of the old one.
    if (text.size() > kPageBytes / 4) {
      // A long text gets a page of its own; the current page stays in use.
      pages_.push_back(std::make_unique<char[]>(text.size()));
      std::memcpy(pages_.back().get(), text.data(), text.size());
      return pages_.back().get();
    }
    pages_.push_back(std::make_unique<char[]>(kPageBytes));
    pageNext_ = pages_.back().get();
    pageFree_ = kPageBytes;
  }
  char* stored = pageNext_;
  std::memcpy(stored, text.data(), text.size());
  pageNext_ += text.size();
  pageFree_ -= text.size();
  return stored;
}

void TextSet::Grow() {
  const std::size_t count = slotCount_ == 0 ? kFirstSlots : slotCount_ * 2;
  Slot* grown = AllocateSlots(count);
  const std::size_t mask = count - 1;
  for (std::size_t k = 0; k < slotCount_; ++k) {
    const Slot& slot = slots_[k];
    if (!slot.data) continue;
    // The saved hash is enough to place a slot again; texts need no comparison, as they are
    // already distinct.
    std::size_t i = slot.hash & mask;
    while (grown[i].data) i = (i + 1) & mask;
    grown[i] = slot;
  }
  FreeSlots(slots_, slotCount_);
  slots_ = grown;
  slotCount_ = count;
}

void TextSet::clear() {
  FreeSlots(slots_, slotCount_);
  slots_ = nullptr;
  slotCount_ = 0;
  count_ = 0;
  pages_.clear();
  pageFree_ = 0;
  pageNext_ = nullptr;
}
