#pragma once
// TextSet: a set of texts sized for the tables of a million-component design
// (the instance names of a flat netlist, its dictionary lines, the names
// taken in a module). Each text is copied once into large pages owned by the set and
// found through an open-addressing table of hashes: adding a text allocates
// nothing of its own, and clearing or dropping the set frees a few pages
// instead of one block per text. The first page is small (a set of a few
// texts takes about a kilobyte), each next one twice the last, up to 64 KB.
//
// A slot of the table is eight bytes (the text's hash and where it is
// stored), so that a table of millions of texts stays small: each stored
// text is preceded by its length.
//
// A numbered set (made with TextSet::Numbered) also numbers its texts from 0
// in the order they came, for tables that hold a text as four bytes (the
// labels of a hierarchy tree): Number, FindNumber and Text, at four bytes
// more a text in the pages and four in a list of places.
//
// The views the set hands out stay valid until clear(), assignment or the
// set's end; a copy stores its own texts (a numbered copy keeps the
// numbers). A text is shorter than 4 GiB, and the texts of one set take at
// most 65,535 pages.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace port {

class TextSet {
 public:
  struct Numbered {};
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  TextSet() = default;
  explicit TextSet(Numbered) : numbered_(true) {}
  TextSet(const TextSet& other);
  TextSet& operator=(const TextSet& other);
  TextSet(TextSet&& other) noexcept;
  TextSet& operator=(TextSet&& other) noexcept;
  ~TextSet();

  // Adds `text` unless it is there: the stored text, and whether it was new.
  std::pair<std::string_view, bool> Insert(std::string_view text);
  bool Contains(std::string_view text) const;
  // A numbered set: the number of `text`, added when it is new.
  std::uint32_t Number(std::string_view text);
  // A numbered set: the number of `text`, or kNone.
  std::uint32_t FindNumber(std::string_view text) const;
  // A numbered set: the text of a number.
  std::string_view Text(std::uint32_t number) const { return TextAt(places_[number]); }
  // Room for `count` texts in all before the table grows again.
  void Reserve(std::size_t count);
  // Asks the processor for the table slot of `text` ahead of an Insert or
  // Contains: in a set of millions of texts the slot is rarely in the cache.
  void Prefetch(std::string_view text) const {
    if (slotCount_ != 0) __builtin_prefetch(&slots_[Hash(text) & (slotCount_ - 1)]);
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

  // Calls `visit(std::string_view)` for every text, in no particular order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t i = 0; i < slotCount_; ++i)
      if (slots_[i].place) visit(TextAt(slots_[i].place));
  }

 private:
  struct Slot {
    std::uint32_t hash;
    // (page + 1) << 16 | offset of the text's length in the page; 0: a free
    // slot. A text longer than a quarter page has a page of its own.
    std::uint32_t place;
  };
  static std::uint32_t Hash(std::string_view text);
  // The stored text at `place`.
  std::string_view TextAt(std::uint32_t place) const;
  // The number stored before the text at `place` (a numbered set).
  std::uint32_t NumberAt(std::uint32_t place) const;
  // The slot holding `text`, or the free slot where it belongs.
  std::size_t Find(std::string_view text, std::uint32_t hash) const;
  // Stores `text` behind its length (and, numbered, the length behind the
  // text's number): its place, where the length is.
  std::uint32_t Store(std::string_view text);
  // Where `text` is or belongs, and whether it was added.
  std::pair<Slot*, bool> Add(std::string_view text);
  void Grow();
  // Moves the texts' slots into a table of `count` slots (a power of two).
  void Rehash(std::size_t count);
  // Zeroed slot tables (port/heap.h: a table of millions of slots is read
  // at random).
  static Slot* AllocateSlots(std::size_t count);
  static void FreeSlots(Slot* slots, std::size_t count);

  Slot* slots_ = nullptr;
  std::size_t slotCount_ = 0;  // a power of two, or 0
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<char[]>> pages_;
  std::size_t pageUsed_ = 0;       // bytes taken of the page being filled
  std::size_t pageBytes_ = 0;      // the size of the page being filled
  static constexpr std::size_t kNoPage = SIZE_MAX;
  std::size_t currentPage_ = kNoPage;  // the page being filled
  bool numbered_ = false;
  std::vector<std::uint32_t> places_;  // a numbered set: the place of each number
};

}  // namespace port
