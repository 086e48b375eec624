#pragma once
// Small text helpers of the netlist rewriting passes: netlist text is handled
// as lines of blank-separated tokens, parameters as key=value tokens.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spicetext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

inline std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

inline bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Blanks (and tabs and line-end characters) removed at both ends.
inline std::string Trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

inline std::string TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
  return std::string(text.substr(0, e));
}

// Every occurrence of `from` replaced by `to`, left to right; the replaced text is not scanned again.
inline void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Replaces until no occurrence is left (`to` must be shorter than `from`).
inline void ReplaceAllRepeatedly(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty() || to.size() >= from.size()) return;
  while (text.find(from) != std::string::npos) ReplaceAll(text, from, to);
}

inline void EraseAll(std::string& text, std::string_view part) { ReplaceAll(text, part, ""); }

// The words of a line, split at runs of blanks.
inline std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

inline std::string FirstWord(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return std::string(line.substr(i, end - i));
}

inline std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line;
}

// A parameter token split at its first "=". A token without "=" has an
// empty key and is its own value.
inline std::pair<std::string, std::string> SplitParameter(const std::string& token) {
  const std::size_t eq = token.find('=');
  if (eq == std::string::npos) return {std::string(), token};
  return {token.substr(0, eq), token.substr(eq + 1)};
}

}  // namespace spicetext
