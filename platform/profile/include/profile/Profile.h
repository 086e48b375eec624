#pragma once
// Windows-style ini files, read once into memory.
//
// Parsing rules (shared by every program that reads ini, project and
// pin-type files):
// - Lines end with LF or CR LF; blanks and tabs at both ends of a line are
//   ignored; a blank line or a line starting with ';' is no entry.
// - "[Name]" starts the section Name (the text between '[' and the first ']',
//   blanks around it trimmed). Lines before the first section belong to none.
// - Every other line is an entry of its section. An entry "key=value" has
//   the key before its first '=' and the value after it, both trimmed; one
//   pair of enclosing quotes (" or ') is removed from the value. Lines
//   without '=' are entries too (they have no key).
// - Section and key names compare without regard to ASCII case. A section
//   that appears twice is one section: its entries are read in file order;
//   a key that appears twice answers with its first value.
// - A section counts as present when it has at least one entry. A missing
//   file reads as an empty profile. Nothing is limited in length.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace profile {

class IniFile {
 public:
  IniFile() = default;

  // Reads the file (a path with '\' separators or in another case is found
  // as docs/porting.md says). False, with an empty profile, when it is not a
  // readable regular text file; `problem` (when given) then says why.
  bool Load(const std::string& path, std::string* problem = nullptr);
  // The profile of an ini text (what Load reads).
  static IniFile FromText(std::string_view text);

  // The section's entries in file order, each line trimmed; empty when the
  // section is absent.
  std::vector<std::string> ReadSection(std::string_view section) const;
  bool HasSection(std::string_view section) const;
  // The value of the key in the section, or nothing when either is absent.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;

  // For writers that rewrite the file: the section names in file order (as
  // first spelt), and a section's keyed entries in file order with their
  // values as written (trimmed, quotes kept).
  struct RawEntry {
    std::string key;
    std::string value;
  };
  std::vector<std::string> SectionNames() const;
  std::vector<RawEntry> ReadRawEntries(std::string_view section) const;

 private:
  struct Entry {
    std::string line;   // the whole trimmed line
    std::string key;    // "" for a line without '='
    std::string value;  // unquoted
    bool hasKey = false;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> keys;  // upper-cased key to its first entry
  };
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> index_;  // upper-cased name to section
};

}  // namespace profile
