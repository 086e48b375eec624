#pragma once
// TextTable: a set of texts for the tables of a run that hold a text per
// component or net of the design (the labels of a hierarchy tree, the names
// taken in a module). Each text is held once, in a string whose address
// never changes, and found through an open-addressing table of pointers
// with their hashes: adding a text costs no heap block beyond the string's
// own (none for most labels, which fit in the string), and a look-up about
// one cache miss.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kelmar2hdl {

class TextTable {
 public:
  // The held copy of `text`, added when it is new.
  const std::string* Intern(std::string_view text);
  // The held copy of `text`, or null.
  const std::string* Find(std::string_view text) const;
  // Adds `text`; true when it was new.
  bool Insert(std::string_view text);
  std::size_t size() const { return m_texts.size(); }
  bool empty() const { return m_texts.empty(); }

 private:
  struct Slot {
    const std::string* text = nullptr;  // null: a free slot
    std::size_t hash = 0;
  };
  // The slot holding `text`, or the free slot where it belongs.
  std::size_t Probe(std::string_view text, std::size_t hash) const;
  void Grow();

  std::deque<std::string> m_texts;
  std::vector<Slot> m_slots;  // a power of two in size, or empty
};

}  // namespace kelmar2hdl
