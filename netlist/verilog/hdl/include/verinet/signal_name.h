#pragma once
// Parsed names of signals, buses, ports and pins ("DATA[7:0]" is the base
// name DATA with the range 7 down to 0), the walk over the bits of a range,
// and the regular-expression matcher that the name parser, the command-line
// parser and the name legaliser share.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A signal name split into base name, index or range, brackets and suffix.
// A plain value; the extraction sets d_tieValue, d_global and d_portSignal
// on the copy a wire holds.
struct SSignalName {
  std::int32_t d_descending = 0;  // 1 when d_first > d_second
  std::string d_name;             // base name + suffix; the whole text when it has no bracket part
  std::string d_fullName;         // the parsed text (parsing constructor only)
  std::string d_suffix;           // word characters after the closing bracket
  std::int32_t d_first = 0;
  std::int32_t d_second = 0;
  std::int32_t d_width = 0;       // |d_first - d_second| + 1
  std::uint32_t d_kind = 0;       // 0 plain name, 1 one index, 2 range
  char d_openBracket = 0;         // [ ( { < as written, or 0
  char d_closeBracket = 0;        // ] ) } > as written, or 0
  std::uint32_t d_tieValue = 0;   // global signal: 0 free, 1 tied low, 2 tied high
  std::uint8_t d_multiBracket = 0;  // the first bracket character occurs again (A[1][7:0])
  std::uint8_t d_global = 0;
  std::uint8_t d_portSignal = 0;

  SSignalName() = default;
  // One bit: kind 1, width 1.
  SSignalName(std::string name, std::int32_t bit);
  // A range: kind 1 (not 2), width and direction from the two indexes.
  SSignalName(std::string name, std::int32_t first, std::int32_t second);
  // Parses `text`. Never fails: a text that is not a bus name, or whose index
  // numbers or width do not fit 32 bits, is a plain one-bit name.
  explicit SSignalName(const std::string& text);

  // The index of bit i counted from d_first (no range check).
  std::int32_t GetBitIndex(std::uint32_t i) const;
};

// True when the first character of `text` that belongs to `set` occurs more
// than once in `text`.
bool RepeatsFirstOf(std::string_view text, std::string_view set);

// Walks the bit indexes from `first` towards `second` for `width` steps:
//   for (SBitIterator it(f, s, w); it.IsNot(it.End()); it.Next()) use(it.Current());
struct SBitIterator {
  std::uint8_t d_descending = 0;
  std::int32_t d_current = 0;
  std::int32_t d_end = 0;

  SBitIterator(std::int32_t first, std::int32_t second, std::int32_t width);
  void Next();
  std::int32_t End() const { return d_end; }
  bool IsNot(std::int32_t index) const { return d_current != index; }
  std::int32_t Current() const { return d_current; }
};

// A regular expression compiled lazily for the option value of its search:
// 16 (Search) lets a match begin only at the first character of the text,
// 0 (SearchPlain) anywhere. Copies share one record; a search with another
// option value than the last recompiles.
class CRegexMatcher {
 public:
  // Receives the groups of a match (group 0 the whole match); a search
  // appends and never clears, so use one list per search.
  using GroupList = std::shared_ptr<std::vector<std::string>>;

  explicit CRegexMatcher(const std::string& pattern);
  static CRegexMatcher Create(const std::string& pattern) { return CRegexMatcher(pattern); }
  static GroupList CreateGroupList();
  // Entry i of the list; i must be below its size.
  static std::string GetGroup(const GroupList& groups, std::uint32_t i);

  bool SearchWithOptions(std::string_view text, const GroupList& groups, std::int32_t options) const;
  bool Search(std::string_view text, const GroupList& groups) const { return SearchWithOptions(text, groups, 16); }
  bool SearchPlain(std::string_view text, const GroupList& groups) const { return SearchWithOptions(text, groups, 0); }

  // How often the record compiled its pattern.
  int CompileCount() const;

 private:
  struct Record;
  std::shared_ptr<Record> m_record;
};
