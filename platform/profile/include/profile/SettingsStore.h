#pragma once
// A writable per-user settings profile: one ini file per application,
// $XDG_CONFIG_HOME/<company>/<application>.conf (else ~/.config/...), holding
// integer and string values by section and key, in place of a registry key.
//
// The file is read with the parsing rules of IniFile (names compared without
// regard to ASCII case, CR LF accepted) and rewritten whole through
// port::AtomicFile, so a failed write leaves the old file as it was. A value
// that those rules would change (blanks or tabs at either end, enclosing
// quotes, a '\', a line break) is written as "..." with \\, \", \n and \r
// escaped; reads of this store decode that form, so any value round-trips.
// Other values are written as they are and read the same through IniFile.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace profile {

// The outcome of writing the profile file.
struct SaveResult {
  bool written = false;
  std::string error;  // why it was not written
  explicit operator bool() const { return written; }
};

class SettingsStore {
 public:
  // The profile file of an application: <config>/<company>/<application>.conf,
  // where <config> is $XDG_CONFIG_HOME when it holds an absolute path, else
  // $HOME/.config (the home folder of the user's account when HOME is unset).
  static std::string UserPath(std::string_view company, std::string_view application);

  // An empty profile that is never written (Save fails).
  SettingsStore() = default;
  // Reads the file; a missing or unreadable file reads as an empty profile.
  explicit SettingsStore(std::string path);

  const std::string& Path() const { return path_; }

  // The value, or `fallback` when the key is missing or its value is not a
  // whole decimal number (an optional sign and digits) that fits an int.
  int GetInt(std::string_view section, std::string_view key, int fallback) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Change the values in memory; Save writes them.
  void SetInt(std::string_view section, std::string_view key, int value);
  void SetString(std::string_view section, std::string_view key, std::string_view value);

  // Rewrites the whole file (its folders created as needed).
  SaveResult Save() const;

  // The text of the file as Save writes it.
  std::string ToText() const;
  // The profile of a file's text (what the constructor reads).
  static SettingsStore FromText(std::string_view text, std::string path = {});

  // A value as written after "key=", and the value read back from that text.
  static std::string EncodeValue(std::string_view value);
  static std::string DecodeValue(std::string_view written);

 private:
  struct Value {
    std::string key;
    std::string value;  // decoded
  };
  struct Section {
    std::string name;
    std::vector<Value> values;
    std::unordered_map<std::string, std::size_t> keys;  // upper-cased key to its value
  };
  const Value* FindValue(std::string_view section, std::string_view key) const;
  Section& SectionFor(std::string_view name);

  std::string path_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> index_;  // upper-cased name to section
};

}  // namespace profile
