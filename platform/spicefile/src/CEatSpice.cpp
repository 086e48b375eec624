// Reading the subcircuit structure of SPICE files.
#include "spicefile/CEatSpice.h"

#include <cctype>
#include <sstream>

#include "port/named_file.h"
#include "port/text.h"
#include "port/textfile.h"

namespace {

using port::Lower;

// A '\r' left at a line's end counts as a blank, so outside brackets and quotes it does not stick
// to the last word.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\f'; }

std::string TrimLeft(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsSeparator(text[i])) ++i;
  return text.substr(i);
}

// The closing character of a group that `c` opens, or 0.
char GroupClose(char c) {
  switch (c) {
    case '(':
      return ')';
    case '{':
      return '}';
    case '\'':
      return '\'';
    case '"':
      return '"';
    default:
      return 0;
  }
}

// Everything from a ';' on is a comment, unless the ';' stands in quotes.
std::string StripInlineComment(const std::string& line) {
  // Holds the quote character now open, or 0. The other kind of quote inside it is plain text, and
  // an unclosed quote keeps a later ';' up to the line's end.
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

}  // namespace

// Works in two passes: the first cuts the line into raw words with groups intact, the second joins
// the pieces of assignments.
std::vector<std::string> CEatSpice::SplitWords(const std::string& line) {
  std::vector<std::string> raw;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsSeparator(c) || c == '(' || c == ')') {
      ++i;  // parentheses around node lists are separators
      continue;
    }
    std::string word;
    while (i < line.size() && !IsSeparator(line[i]) && line[i] != ')') {
      const char close = GroupClose(line[i]);
      if (line[i] == '(' && word.empty()) break;
      // A '(' is a group only after other characters of a word: "V(1,2)" stays one word, while "(a
      // b)" gives a and b.
      if (close) {
        // A bracketed or quoted value stays one word, nesting included.
        const char open = line[i];
        word += line[i++];
        int depth = 1;
        // Ends at the matching close or at the line's end, so an unclosed group takes the rest of
        // the line.
        while (i < line.size() && depth > 0) {
          const char d = line[i++];
          // Quotes open and close with the same character, so they cannot nest and the next one
          // closes. For "{a{b}c}" the depth goes 1, 2, 1, 0.
          if (open != close && d == open)
            ++depth;
          else if (d == close)
            --depth;
          word += d;
        }
        continue;
      }
      word += line[i++];
    }
    if (!word.empty()) raw.push_back(word);
  }
  // "a = b", "a= b" and "a =b" become "a=b".
  std::vector<std::string> words;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    std::string word = raw[k];
    // Raw words are not empty, so back() and front() are valid. For "w = 2u" the raw words w, =
    // and 2u grow to "w=" and then "w=2u".
    while (k + 1 < raw.size() && (word.back() == '=' || raw[k + 1].front() == '=')) {
      word += raw[++k];
      if (word.back() == '=' && k + 1 < raw.size()) word += raw[++k];
    }
    words.push_back(word);
  }
  return words;
}

std::string CEatSpice::CalledSubcktName(const std::vector<std::string>& words) {
  std::string name;
  for (std::size_t k = 1; k < words.size(); ++k) {
    const std::string lower = Lower(words[k]);
    if (lower == "params:" || lower.rfind("params:", 0) == 0) break;
    if (words[k].find('=') != std::string::npos) continue;
    // Each plain word overwrites the one before, so the nodes give way to the last word: "X1 a b
    // opamp gain=10" passes a and b and ends with opamp.
    name = words[k];
  }
  return name;
}

bool CEatSpice::EatFile(const std::string& path, int /*flags*/) {
  // Only a regular file: a folder would read as empty, a FIFO would wait
  // for a writer and a device might never end.
  const port::NamedFileText file = port::ReadRegularFile(path);
  if (!file.Ok()) return false;
  EatText(file.text, path);
  return true;
}

// A logical line is handed on only when the next line that is neither comment nor continuation
// arrives, as until then a '+' line may still extend it. The last one is therefore handed on after
// the loop.
void CEatSpice::EatText(const std::string& text, const std::string& origin) {
  std::istringstream in(text);
  std::string raw;
  std::string logical;
  int logicalLine = 0;
  int lineNumber = 0;
  while (port::ReadLine(in, raw)) {
    ++lineNumber;
    const std::string line = TrimLeft(raw);
    // Skipped without closing the logical line, so a '+' line after the comment still continues
    // it.
    if (!line.empty() && line[0] == '*') continue;
    if (!line.empty() && line[0] == '+') {
      // The blank keeps the last word before the break apart from the first word after it.
      logical += " " + StripInlineComment(line.substr(1));
      continue;
    }
    if (!logical.empty()) EatLogicalLine(logical, logicalLine, origin);
    logical = StripInlineComment(line);
    // The first physical line counts, so a definition continued over several lines is recorded at
    // its .SUBCKT line.
    logicalLine = lineNumber;
  }
  if (!logical.empty()) EatLogicalLine(logical, logicalLine, origin);
  // Definitions left open at the end of the text still count.
  while (!open_.empty()) {
    // Innermost first, as if each had its .ends. This also leaves open_ empty, so the next text
    // starts outside any definition.
    std::unique_ptr<CSubckt> subckt = std::move(open_.back());
    open_.pop_back();
    const std::string key = Lower(subckt->name);
    subckts_[key] = std::move(subckt);
  }
}

void CEatSpice::EatLogicalLine(const std::string& line, int lineNumber, const std::string& origin) {
  const std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return;
  const std::string keyword = Lower(words[0]);
  if (keyword == ".subckt" || keyword == ".macro") {
    if (words.size() < 2) return;
    auto subckt = std::make_unique<CSubckt>();
    subckt->name = words[1];
    subckt->file = origin;
    subckt->line = lineNumber;
    // The ports end at the first parameter: ".SUBCKT OpAmp inp inn PARAMS: gain=1e5" has the ports
    // inp and inn.
    for (std::size_t k = 2; k < words.size(); ++k) {
      const std::string lower = Lower(words[k]);
      if (lower.rfind("params:", 0) == 0 || lower.rfind("optional:", 0) == 0 ||
          words[k].find('=') != std::string::npos)
        break;
      subckt->ports.push_back(words[k]);
    }
    // The definition stays on the stack and cannot be found by name until its end is read.
    open_.push_back(std::move(subckt));
    return;
  }
  // A name after .ends is not compared; the innermost open definition is closed. One without an
  // open definition is ignored.
  if (keyword == ".ends" || keyword == ".eom") {
    if (open_.empty()) return;
    std::unique_ptr<CSubckt> subckt = std::move(open_.back());
    open_.pop_back();
    const std::string key = Lower(subckt->name);
    subckts_[key] = std::move(subckt);
    return;
  }
  // Calls outside any definition are not recorded. Inside one, a repeated instance name replaces
  // the earlier call, and names differing in case are separate keys.
  if ((keyword[0] == 'x') && !open_.empty()) {
    const std::string called = CalledSubcktName(words);
    if (!called.empty()) open_.back()->calls[words[0]] = called;
  }
}

// The reader owns the record. The pointer holds until the reader is destroyed or a later
// definition of the same name replaces the record.
const CSubckt* CEatSpice::FindSubcktByName(const std::string& name) const {
  auto it = subckts_.find(Lower(name));
  return it == subckts_.end() ? nullptr : it->second.get();
}
