#pragma once
// Small text helpers of the netlist rewriting passes: netlist text is handled
// as lines of blank-separated tokens, parameters as key=value tokens.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "port/text.h"

namespace spicetext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Case folding and comparison of ASCII text: one module for every program.
using port::IEquals;
using port::Lower;
using port::Upper;

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Blanks (and tabs and line-end characters) removed at both ends, or at the end.
using port::Trim;
inline std::string TrimRight(std::string_view text) { return std::string(port::TrimRightView(text)); }

// The first occurrence of `part` (not empty) at or after `from`, or npos.
// One scan of the text, however often the first character of `part` recurs
// in it (a search for two blanks in a line of single blanks).
inline std::size_t Find(std::string_view text, std::string_view part, std::size_t from = 0) {
  if (part.empty() || part.size() > text.size()) return std::string_view::npos;
  return text.find(part, from);
}

// Every occurrence of `from` replaced by `to`, left to right; the replaced
// text is not scanned again. One pass: the result is built beside the text.
inline void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::size_t pos = Find(text, from);
  if (pos == std::string::npos) return;
  std::string result;
  result.reserve(text.size());
  std::size_t done = 0;
  for (; pos != std::string::npos; pos = Find(text, from, done)) {
    result.append(text, done, pos - done);
    result.append(to);
    done = pos + from.size();
  }
  result.append(text, done);
  text = std::move(result);
}

// Whether the one-pass form of ReplaceAllRepeatedly gives what repeating
// ReplaceAll until no occurrence is left gives. It does when both are one
// character repeated (runs of it shorten the same whatever the order), or
// when `from` does not overlap itself and no replacement can start an
// occurrence that ends inside the `to` it put in.
inline bool ReplacesInOnePass(std::string_view from, std::string_view to) {
  if (from.find_first_not_of(from[0]) == std::string_view::npos &&
      to.find_first_not_of(from[0]) == std::string_view::npos)
    return true;
  for (std::size_t k = 1; k < from.size(); ++k)
    if (from.substr(from.size() - k) == from.substr(0, k)) return false;
  for (std::size_t k = 1; k < to.size(); ++k)
    if (EndsWith(from, to.substr(0, k))) return false;
  return true;
}

// Replaces until no occurrence is left (`to` must be shorter than `from`).
// The result grows from the front; whenever it ends in `from`, that end
// becomes `to` (which may end in `from` again: "   " with "  " -> " "), so
// the text is read once however many passes the replacements would need.
inline void ReplaceAllRepeatedly(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty() || to.size() >= from.size()) return;
  if (from.size() == 2 && to.size() == 1 && from[0] == from[1] && to[0] == from[0]) {
    // Two of a character become one until none are left: every run of it
    // shrinks to one, in place, from the first pair on (most texts have none).
    const char c = to[0];
    std::size_t first = 0;
    while (first + 1 < text.size() && (text[first] != c || text[first + 1] != c)) ++first;
    if (first + 1 >= text.size()) return;
    std::size_t out = first + 1;
    for (std::size_t in = first + 2; in < text.size(); ++in)
      if (text[in] != c || text[out - 1] != c) text[out++] = text[in];
    text.resize(out);
    return;
  }
  if (Find(text, from) == std::string::npos) return;
  if (!ReplacesInOnePass(from, to)) {
    while (Find(text, from) != std::string::npos) ReplaceAll(text, from, to);
    return;
  }
  std::string result;
  result.reserve(text.size());
  // Only where the result ends in the last character of `from` can it end in
  // `from`: the text is copied up to each such character at a time.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t last = text.find(from.back(), pos);
    const std::size_t stop = last == std::string::npos ? text.size() : last + 1;
    result.append(text, pos, stop - pos);
    pos = stop;
    while (EndsWith(result, from)) {
      result.resize(result.size() - from.size());
      result.append(to);
    }
  }
  text = std::move(result);
}

// The blanks around every "=" removed, and those behind every "={", in place:
// what replacing " =", "= ", "={ " and "= {" (in this order) until none is
// left gives, in one pass without a copy.
inline void TightenEquals(std::string& text) {
  std::size_t out = 0;
  std::size_t in = 0;
  while (in < text.size()) {
    const char c = text[in++];
    if (c != '=') {
      text[out++] = c;
      continue;
    }
    while (out > 0 && text[out - 1] == ' ') --out;
    text[out++] = '=';
    while (in < text.size() && text[in] == ' ') ++in;
    if (in < text.size() && text[in] == '{') {
      text[out++] = '{';
      ++in;
      while (in < text.size() && text[in] == ' ') ++in;
    }
  }
  text.resize(out);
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

inline std::string_view FirstWordView(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return line.substr(i, end - i);
}

inline std::string FirstWord(std::string_view line) { return std::string(FirstWordView(line)); }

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
