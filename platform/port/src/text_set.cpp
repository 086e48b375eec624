// The set of texts: open addressing with linear probing over a power-of-two
// table, kept at most three quarters full; texts live in pages of 64 KB (a
// longer text gets a page of its own), each behind its length, which in a
// numbered set stands behind the text's number.
#include "port/text_set.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "port/hash_slots.h"
#include "port/heap.h"

namespace port {

namespace {

constexpr std::size_t kPageBytes = 64 * 1024;
// The first page: a set of a few texts (a small hierarchy tree's labels,
// one of thousands) takes little; each page after it is twice the last,
// up to kPageBytes.
constexpr std::size_t kFirstPageBytes = 1024;
// A power of two, and doubling keeps it one: Find() wraps its probes with slotCount_ - 1 as a
// mask.
constexpr std::size_t kFirstSlots = 64;
constexpr std::size_t kLengthBytes = sizeof(std::uint32_t);
constexpr std::size_t kNumberBytes = sizeof(std::uint32_t);
// Pages are numbered from 1 in the upper half of a place.
constexpr std::size_t kMaxPages = 0xFFFF;

}  // namespace

TextSet::TextSet(const TextSet& other) { *this = other; }

TextSet& TextSet::operator=(const TextSet& other) {
  if (this == &other) return *this;
  clear();
  // Set before the inserts, as Store() lays out each text by it. A numbered set is copied in the
  // order of places_, so that a text keeps the number it has in the other set.
  numbered_ = other.numbered_;
  if (numbered_) {
    for (const std::uint32_t place : other.places_) Insert(other.TextAt(place));
  } else {
    other.ForEach([this](std::string_view text) { Insert(text); });
  }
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
  other.pages_.clear();
  pageUsed_ = std::exchange(other.pageUsed_, 0);
  pageBytes_ = std::exchange(other.pageBytes_, 0);
  currentPage_ = std::exchange(other.currentPage_, kNoPage);
  // Copied rather than reset: the source is left an empty set of the same kind, without a table,
  // and can be filled again.
  numbered_ = other.numbered_;
  places_ = std::move(other.places_);
  other.places_.clear();
  return *this;
}

TextSet::~TextSet() { FreeSlots(slots_, slotCount_); }

TextSet::Slot* TextSet::AllocateSlots(std::size_t count) {
  return static_cast<Slot*>(AllocateLargeTable(count * sizeof(Slot)));
}

void TextSet::FreeSlots(Slot* slots, std::size_t count) { FreeLargeTable(slots, count * sizeof(Slot)); }

std::uint32_t TextSet::Hash(std::string_view text) { return HashText(text); }

std::string_view TextSet::TextAt(std::uint32_t place) const {
  // The upper half counts pages from 1, the lower half is the offset of the length: 0x00020010 is
  // byte 16 of pages_[1]. Texts are packed without padding, so the length may be unaligned and is
  // copied out.
  const char* stored = pages_[(place >> 16) - 1].get() + (place & 0xFFFF);
  std::uint32_t size;
  std::memcpy(&size, stored, kLengthBytes);
  return std::string_view(stored + kLengthBytes, size);
}

// Gives the slot that holds the text, or the free slot where it would go. There must be a table
// with a free slot, or the probing would not end; the growth in Add() sees to both.
std::size_t TextSet::Find(std::string_view text, std::uint32_t hash) const {
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.place == 0) return i;
    if (slot.hash == hash && TextAt(slot.place) == text) return i;
  }
}

bool TextSet::Contains(std::string_view text) const {
  if (count_ == 0) return false;
  return slots_[Find(text, Hash(text))].place != 0;
}

std::uint32_t TextSet::NumberAt(std::uint32_t place) const {
  std::uint32_t number;
  std::memcpy(&number, pages_[(place >> 16) - 1].get() + (place & 0xFFFF) - kNumberBytes, kNumberBytes);
  return number;
}

std::pair<TextSet::Slot*, bool> TextSet::Add(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long for a TextSet");
  // Done before the slot is looked up, since a new table would leave the reference dangling. With
  // 64 slots the 49th text doubles the table, as 49 * 4 = 196 exceeds 192.
  if ((count_ + 1) * 4 > slotCount_ * 3) Grow();
  const std::uint32_t hash = Hash(text);
  Slot& slot = slots_[Find(text, hash)];
  if (slot.place != 0) return {&slot, false};
  slot.place = Store(text);
  slot.hash = hash;
  if (numbered_) places_.push_back(slot.place);
  // Raised after Store(), which takes count_ as the text's number: numbers run from 0 in the order
  // of adding.
  ++count_;
  return {&slot, true};
}

std::pair<std::string_view, bool> TextSet::Insert(std::string_view text) {
  const auto [slot, added] = Add(text);
  // The view is of the stored copy, which stays where it is as the set grows; clear() ends it.
  return {TextAt(slot->place), added};
}

std::uint32_t TextSet::Number(std::string_view text) { return NumberAt(Add(text).first->place); }

std::uint32_t TextSet::FindNumber(std::string_view text) const {
  if (count_ == 0) return kNone;
  const Slot& slot = slots_[Find(text, Hash(text))];
  return slot.place == 0 ? kNone : NumberAt(slot.place);
}

std::uint32_t TextSet::Store(std::string_view text) {
  const std::size_t before = numbered_ ? kNumberBytes : 0;
  const std::size_t bytes = before + kLengthBytes + text.size();
  std::size_t page;
  std::size_t offset = 0;
  if (text.size() > kPageBytes / 4) {
    // A long text gets a page of its own; the current page stays in use.
    if (pages_.size() >= kMaxPages) throw std::length_error("too many texts for a TextSet");
    pages_.push_back(std::make_unique<char[]>(bytes));
    page = pages_.size() - 1;
  } else {
    if (currentPage_ == kNoPage || bytes > pageBytes_ - pageUsed_) {
      if (pages_.size() >= kMaxPages) throw std::length_error("too many texts for a TextSet");
      // Sizes run 1024, 2048 and so on up to 65536, so an offset fits in 16 bits. A first text of
      // 5000 bytes gets a page of 8192. What was left of the page before stays unused.
      pageBytes_ = pageBytes_ == 0 ? kFirstPageBytes : std::min(kPageBytes, 2 * pageBytes_);
      while (pageBytes_ < bytes) pageBytes_ *= 2;  // a text up to a quarter of kPageBytes
      pages_.push_back(std::make_unique<char[]>(pageBytes_));
      currentPage_ = pages_.size() - 1;
      pageUsed_ = 0;
    }
    page = currentPage_;
    offset = pageUsed_;
    pageUsed_ += bytes;
  }
  char* stored = pages_[page].get() + offset;
  if (numbered_) {
    const auto number = static_cast<std::uint32_t>(count_);
    std::memcpy(stored, &number, kNumberBytes);
    stored += kNumberBytes;
    // The place points at the length, not the number, so TextAt() reads both kinds of set alike
    // and NumberAt() steps back.
    offset += kNumberBytes;
  }
  const auto size = static_cast<std::uint32_t>(text.size());
  std::memcpy(stored, &size, kLengthBytes);
  if (!text.empty()) std::memcpy(stored + kLengthBytes, text.data(), text.size());
  // Adding 1 keeps a place from being 0, the mark of a free slot: a numbered set's first short
  // text gets 0x00010004.
  return static_cast<std::uint32_t>((page + 1) << 16 | offset);
}

// The count is of texts in total, not of further ones, and the table never shrinks here.
// Reserve(100) on a set without a table gives 256 slots, since 128 take only 96 texts.
void TextSet::Reserve(std::size_t count) {
  std::size_t slots = slotCount_ == 0 ? kFirstSlots : slotCount_;
  while (count * 4 > slots * 3) slots *= 2;
  if (slots != slotCount_) Rehash(slots);
}

void TextSet::Grow() { Rehash(slotCount_ == 0 ? kFirstSlots : slotCount_ * 2); }

void TextSet::Rehash(std::size_t count) {
  Slot* grown = AllocateSlots(count);
  ReinsertSlots(slots_, slotCount_, grown, count,
                             [](const Slot& slot) { return slot.place != 0; });
  // Only the slots have moved; the pages are untouched, so places, numbers and views stay good.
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
  pageUsed_ = 0;
  pageBytes_ = 0;
  currentPage_ = kNoPage;
  places_.clear();
}

}  // namespace port
