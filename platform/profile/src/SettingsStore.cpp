// The per-user settings profile: read through IniFile, kept in memory,
// rewritten whole through port::AtomicFile.
#include "profile/SettingsStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <port/text.h>
#include <port/textfile.h>

#include "profile/Profile.h"

namespace profile {

namespace {

// Holds settings as sections of decoded values and converts them from and to ini text. The
// constructor passes the file's text to FromText, which lets IniFile split it and sends each raw
// value through DecodeValue; Save writes what ToText builds with EncodeValue. Encoding and
// decoding must stay inverses, with NeedsQuoting choosing the values that take the quoted form.
// Setters change memory alone until Save is called. Comments and lines without '=' don't enter the
// store, so a rewrite drops them.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when the ini reading rules would give back something else than the
// value written plainly, or when the value holds the escape character.
bool NeedsQuoting(std::string_view value) {
  // An empty value reads back unchanged from "key=", and front() and back() below need at least
  // one character.
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return true;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return true;
  // A quote in the middle, as in a"b, is no reason to quote, since reading strips an enclosing
  // pair only.
  return value.find_first_of("\\\r\n") != std::string_view::npos;
}

std::string HomeFolder() {
  // An empty HOME counts as unset.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null result when no account matches, so both are checked. The
  // strings of `entry` lie in `buffer`; the return copies the folder into a std::string before the
  // buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

}  // namespace

std::string SettingsStore::UserPath(std::string_view company, std::string_view application) {
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const std::string home = HomeFolder();
    // The empty path stands for "no file": such a store starts empty and Save refuses to write it.
    if (home.empty()) return {};
    base = home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + std::string(company) + "/" + std::string(application) + ".conf";
}

std::string SettingsStore::EncodeValue(std::string_view value) {
  if (!NeedsQuoting(value)) return std::string(value);
  std::string written = "\"";
  for (const char c : value) {
    switch (c) {
      case '\\': written += "\\\\"; break;
      case '"': written += "\\\""; break;
      case '\n': written += "\\n"; break;
      case '\r': written += "\\r"; break;
      default: written += c;
    }
  }
  written += '"';
  return written;
}

std::string SettingsStore::DecodeValue(std::string_view written) {
  // EncodeValue never writes this form, so no escapes are decoded in it. A stored value 'a' with
  // its own quotes is written as "'a'" and keeps them.
  if (written.size() >= 2 && written.front() == '\'' && written.back() == '\'')
    return std::string(written.substr(1, written.size() - 2));
  // Without enclosing double quotes backslashes are plain text: C:\new stays as it is, where the
  // quoted form would be "C:\\new".
  if (written.size() < 2 || written.front() != '"' || written.back() != '"') return std::string(written);
  const std::string_view inner = written.substr(1, written.size() - 2);
  std::string value;
  value.reserve(inner.size());
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    // A backslash at the very end has no partner and is kept; this test also keeps inner[i + 1] in
    // range below.
    if (c != '\\' || i + 1 == inner.size()) {
      value += c;
      continue;
    }
    switch (inner[i + 1]) {
      case '\\': value += '\\'; break;
      case '"': value += '"'; break;
      case 'n': value += '\n'; break;
      case 'r': value += '\r'; break;
      default:  // not an escape of ours: kept as written
        value += c;
        // This continues the for loop, passing over the extra step below, so the character after
        // the backslash is read in the next round: \t stays a backslash and a t.
        continue;
    }
    // Steps over the second character of the escape, so that in \\n the second backslash doesn't
    // pair with the n and make a line break.
    ++i;
  }
  return value;
}

SettingsStore SettingsStore::FromText(std::string_view text, std::string path) {
  SettingsStore store;
  store.path_ = std::move(path);
  const IniFile ini = IniFile::FromText(text);
  for (const std::string& name : ini.SectionNames()) {
    for (IniFile::RawEntry& entry : ini.ReadRawEntries(name)) {
      // Asked for per entry, so a section without keyed entries isn't created in the store.
      Section& section = store.SectionFor(name);
      // A key given twice answers with its first value, as IniFile does.
      const auto [at, added] = section.keys.emplace(port::Upper(entry.key), section.values.size());
      if (added) section.values.push_back(Value{std::move(entry.key), DecodeValue(entry.value)});
    }
  }
  return store;
}

SettingsStore::SettingsStore(std::string path) {
  std::string text;
  struct stat info;
  // Opening a FIFO could block until a writer comes, so only regular files are opened. stat
  // follows symbolic links, so a linked profile is read too.
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    // `in` is false when the open failed. An empty file sets the fail bit on `read` instead, and
    // the text is empty either way.
    if (in) text = read.str();
  }
  *this = FromText(text, std::move(path));
}

// The pointer goes into the store's vectors, so it must not be kept across a setter call, which
// may move them.
const SettingsStore::Value* SettingsStore::FindValue(std::string_view section, std::string_view key) const {
  const auto found = index_.find(port::Upper(std::string(section)));
  if (found == index_.end()) return nullptr;
  const Section& entries = sections_[found->second];
  const auto value = entries.keys.find(port::Upper(std::string(key)));
  return value == entries.keys.end() ? nullptr : &entries.values[value->second];
}

// The reference holds until the next section is added, since that may move the sections.
SettingsStore::Section& SettingsStore::SectionFor(std::string_view name) {
  const auto [at, added] = index_.emplace(port::Upper(std::string(name)), sections_.size());
  if (added) sections_.push_back(Section{std::string(name), {}, {}});
  return sections_[at->second];
}

std::optional<std::string> SettingsStore::Find(std::string_view section, std::string_view key) const {
  const Value* found = FindValue(section, key);
  if (found == nullptr) return std::nullopt;
  return found->value;
}

int SettingsStore::GetInt(std::string_view section, std::string_view key, int fallback) const {
  const Value* found = FindValue(section, key);
  if (found == nullptr) return fallback;
  std::string_view text = found->value;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a '-' but no '+', so the plus is removed here; without the second check "+-5"
  // would read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return fallback;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit: "12px" gives 12 with `end` short of
  // the text's end, and so the fallback. A number too large for int comes back as an error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
  return value;
}

std::string SettingsStore::GetString(std::string_view section, std::string_view key, std::string_view fallback) const {
  const Value* found = FindValue(section, key);
  return found == nullptr ? std::string(fallback) : found->value;
}

void SettingsStore::SetInt(std::string_view section, std::string_view key, int value) {
  SetString(section, key, std::to_string(value));
}

void SettingsStore::SetString(std::string_view section, std::string_view key, std::string_view value) {
  Section& entries = SectionFor(section);
  const auto [at, added] = entries.keys.emplace(port::Upper(std::string(key)), entries.values.size());
  if (added) {
    entries.values.push_back(Value{std::string(key), std::string(value)});
  } else {
    // The key keeps its first spelling and its place in the file; only the value changes.
    entries.values[at->second].value = std::string(value);
  }
}

std::string SettingsStore::ToText() const {
  std::string text;
  for (const Section& section : sections_) {
    if (section.values.empty()) continue;
    // Puts a blank line between sections but none before the first.
    if (!text.empty()) text += '\n';
    text += "[" + section.name + "]\n";
    for (const Value& value : section.values) text += value.key + "=" + EncodeValue(value.value) + "\n";
  }
  return text;
}

SaveResult SettingsStore::Save() const {
  SaveResult result;
  if (path_.empty()) {
    result.error = "no settings profile: neither XDG_CONFIG_HOME nor a home folder is known";
    return result;
  }
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  std::error_code failure;
  if (!folder.empty()) std::filesystem::create_directories(folder, failure);
  // The error code decides, not the returned bool, which is false for a folder that already
  // exists. It stays clear when the path has no folder part.
  if (failure) {
    result.error = path_ + ": " + failure.message();
    return result;
  }
  port::AtomicFile file(path_);
  if (file.IsOpen()) {
    file.Write(ToText());
    if (file.Commit()) {
      result.written = true;
      return result;
    }
  }
  // Reached when the file didn't open and when the commit failed; `written` is still false in both
  // cases.
  result.error = path_ + ": " + file.Error();
  return result;
}

}  // namespace profile
