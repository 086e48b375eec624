#pragma once
// TextTable: a set of texts for the tables of a run that hold a text per
// component or net of the design (the labels of a hierarchy tree, the names
// taken in a module). Each text is held once, in a string whose address
// never changes, and numbered from 0 in the order the texts were added; it
// is found through an open-addressing table of numbers with their hashes
// (eight bytes a slot): adding a text costs no heap block beyond the
// string's own (none for most labels, which fit in the string), and a
// look-up about one cache miss.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kelmar2hdl {

class TextTable {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // The held copy of `text`, added when it is new.
  const std::string* Intern(std::string_view text) { return &m_texts[Number(text)]; }
  // The held copy of `text`, or null.
  const std::string* Find(std::string_view text) const {
    const std::uint32_t number = FindNumber(text);
    return number == kNone ? nullptr : &m_texts[number];
  }
  // Adds `text`; true when it was new.
  bool Insert(std::string_view text);
  // The number of `text`, added when it is new.
  std::uint32_t Number(std::string_view text);
  // The number of `text`, or kNone.
  std::uint32_t FindNumber(std::string_view text) const;
  // The text of a number.
  const std::string& Text(std::uint32_t number) const { return m_texts[number]; }
  std::size_t size() const { return m_texts.size(); }
  bool empty() const { return m_texts.empty(); }

 private:
  struct Slot {
    std::uint32_t number = kNone;  // kNone: a free slot
    std::uint32_t hash = 0;        // the low half of the text's hash, which also places it
  };
  static std::uint32_t Hash(std::string_view text);
  // The slot holding `text`, or the free slot where it belongs.
  std::size_t Probe(std::string_view text, std::uint32_t hash) const;
  void Grow();

  std::deque<std::string> m_texts;
  std::vector<Slot> m_slots;  // a power of two in size, or empty
};

}  // namespace kelmar2hdl
