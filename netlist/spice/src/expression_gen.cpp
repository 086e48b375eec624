// Value operations of the generator: the text of quoted and braced parameter
// values, and the order of the terms of an element template.
#include <string>

#include "rewrite_text.h"
#include "spice/CSpiceGen.h"

using namespace spicetext;

namespace {

// Removes the blanks of every value that follows `opener` up to `closer`,
// everywhere the value occurs in the line.
void CompactValues(std::string& line, const std::string& opener, char closer) {
  std::size_t pos = 1;  // a value after the first character
  for (;;) {
    const std::size_t start = line.find(opener, pos);
    if (start == std::string::npos) return;
    const std::size_t valueStart = start + opener.size();
    const std::size_t end = line.find(closer, valueStart);
    if (end == std::string::npos) return;
    const std::string value = line.substr(valueStart, end - valueStart);
    std::string compact = value;
    EraseAll(compact, " ");
    if (!value.empty() && compact != value) ReplaceAll(line, value, compact);
    pos = valueStart + compact.size() + 1;
  }
}

}  // namespace

std::string CSpiceGen::CompactQuotedValues(std::string line) {
  if (StartsWith(line, "*")) return line;
  CompactValues(line, "='", '\'');
  CompactValues(line, "={", '}');
  return line;
}

std::string CSpiceGen::OrderModelTerms(std::string order) {
  std::string text = Upper(order);
  // The length term goes directly behind MODEL$.
  std::size_t length = text.find(" L$");
  if (length != std::string::npos && length > 0) {
    text.erase(length, 3);
    const std::size_t model = text.find("MODEL$");
    if (model != std::string::npos)
      text.insert(model + 6, " L$");
    else
      text.insert(0, "L$ ");
  }
  // The width term goes directly behind the length term, else behind MODEL$.
  bool widthFound = false;
  if (StartsWith(text, "W$")) {
    text.erase(0, 2);
    widthFound = true;
  } else {
    const std::size_t width = text.find(" W$");
    if (width != std::string::npos) {
      text.erase(width, 3);
      widthFound = true;
    }
  }
  if (widthFound) {
    if (StartsWith(text, "L$")) {
      text.insert(2, " W$");
    } else if (std::size_t l = text.find(" L$"); l != std::string::npos) {
      text.insert(l + 3, " W$");
    } else if (std::size_t model = text.find("MODEL$"); model != std::string::npos) {
      text.insert(model + 6, " W$");
    } else {
      text.insert(0, "W$ ");
    }
  }
  return Trim(text);
}
