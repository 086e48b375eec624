/*
 * Turns a string into one word of a Tcl command. TclQuote prefers the plain text, then braces, and
 * leaves to TclEscape what braces could not carry unchanged.
 */
#include "cpp/tcl.h"

namespace cpp {

std::string TclQuote(const std::string& text) {
  if (text.find_first_of("{}\\\n") != std::string::npos) return TclEscape(text);
  if (!text.empty() && (text[0] == '"' || text[0] == '#')) return TclEscape(text);
  // Empty text skips this return and becomes {}, since an empty word would otherwise vanish from
  // the command.
  if (!text.empty() && text.find_first_of(" \t\r\v\f[$;") == std::string::npos) return text;
  return "{" + text + "}";
}

std::string TclEscape(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case ' ':
      case '\t':
      case '$':
      case ';':
      case '[':
      case '\\':
      case '{':
      case '}':
        result += '\\';
        result += c;
        break;
      case '\n':
        result += "\\n";
        break;
      // Tcl separates words at these too.
      case '\r':
        result += "\\r";
        break;
      case '\v':
        result += "\\v";
        break;
      case '\f':
        result += "\\f";
        break;
      case '"':
      case '#':
        // These two are special only at the start of a word: #a becomes \#a, a# stays.
        if (i == 0) result += '\\';
        result += c;
        break;
      default:
        result += c;
        break;
    }
  }
  return result;
}

}  // namespace cpp
