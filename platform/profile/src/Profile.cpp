// Reading ini texts into sections and entries.
#include "profile/Profile.h"

#include <port/named_file.h>
#include <port/path.h>
#include <port/text.h>

namespace profile {

namespace {

// Turns ini text into a list of sections plus an index from upper-cased names to positions, and
// answers lookups from those alone. FromText does all the parsing; Load fetches a file's text and
// hands it over. Lookups by section name go through FindSection, which folds the asked name just
// as the parser folded the stored one, so the two must keep using the same folding. The indexes
// hold positions, not pointers, so the vectors may grow during parsing.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view Unquote(std::string_view value) {
  // The size check keeps a lone quote from serving as both ends of a pair. One pair goes at most:
  // ''a'' gives 'a'.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

IniFile IniFile::FromText(std::string_view text) {
  IniFile file;
  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline leaves `end` at npos, and npos + 1 wraps to 0, which would
    // yield the same text forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // The line starts with '[', so `close` is at least 1: "[ab]" has it at 3 and takes 2
      // characters. Without a ']' the rest of the line is the name.
      const std::string_view name = TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      const auto [at, added] = file.index_.emplace(port::Upper(std::string(name)), file.sections_.size());
      if (added) file.sections_.push_back(Section{std::string(name), {}, {}});
      // Adding a section may move the others, so this pointer is taken anew at each header, the
      // one place where sections are added.
      current = &file.sections_[at->second];
      continue;
    }
    if (current == nullptr) continue;
    Entry entry;
    entry.line = std::string(line);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      entry.hasKey = true;
      entry.key = std::string(TrimBlanks(line.substr(0, equals)));
      entry.value = std::string(Unquote(TrimBlanks(line.substr(equals + 1))));
      // The size before the push below is the position this entry will get; emplace leaves an
      // earlier entry of the same key in charge.
      current->keys.emplace(port::Upper(entry.key), current->entries.size());
    }
    current->entries.push_back(std::move(entry));
  }
  return file;
}

// Contents of an earlier load are dropped first, so they don't survive a failure. `problem` is
// left untouched on success.
bool IniFile::Load(const std::string& path, std::string* problem) {
  *this = IniFile();
  const port::NamedFileText file = port::ReadRegularFile(port::ResolvePath(path));
  if (!file.Ok()) {
    if (problem) *problem = file.reason;
    return false;
  }
  *this = FromText(file.text);
  return true;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  const auto found = index_.find(port::Upper(std::string(name)));
  return found == index_.end() ? nullptr : &sections_[found->second];
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> lines;
  if (const Section* found = FindSection(section))
    for (const Entry& entry : found->entries) lines.push_back(entry.line);
  return lines;
}

bool IniFile::HasSection(std::string_view section) const {
  const Section* found = FindSection(section);
  // A header without entries is still stored, so SectionNames lists it although this answers
  // false.
  return found != nullptr && !found->entries.empty();
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (found == nullptr) return std::nullopt;
  const auto entry = found->keys.find(port::Upper(std::string(key)));
  if (entry == found->keys.end()) return std::nullopt;
  return found->entries[entry->second].value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  return Find(section, key).value_or(std::string(fallback));
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

// Values are cut from the whole line again because Entry::value has already lost its quotes.
// Repeated keys are all returned.
std::vector<IniFile::RawEntry> IniFile::ReadRawEntries(std::string_view section) const {
  std::vector<RawEntry> entries;
  if (const Section* found = FindSection(section))
    for (const Entry& entry : found->entries)
      if (entry.hasKey)
        entries.push_back(RawEntry{entry.key, std::string(TrimBlanks(std::string_view(entry.line).substr(entry.line.find('=') + 1)))});
  return entries;
}

}  // namespace profile
