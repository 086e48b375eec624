#pragma once
// Texts written as one word of a Tcl command, for the scripts the symbol
// editor builds.
#include <string>

namespace cpp {

// The text unchanged when Tcl reads it as one word as it stands, in braces
// when it holds blanks, tabs, '[', '$' or ';' (and "{}" for the empty text),
// else escaped by TclEscape.
std::string TclQuote(const std::string& text);
// Blank, TAB, '$', ';', '[', '\', '{' and '}' preceded by '\', LF written
// as "\n", a leading double quote or '#' preceded by '\'.
std::string TclEscape(const std::string& text);

}  // namespace cpp
