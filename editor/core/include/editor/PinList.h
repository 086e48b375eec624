#pragma once
// Symbols generated from a pin list: a text file with one pin a line, its
// fields name, number, type and side ("L", "R", "T" or "B"), separated by
// ',' (CSV) or a tab (TSV). A first line of these four words (any case, in
// any order) is a header that gives the order of the columns. Blank lines are
// skipped; fields may be enclosed in double quotes.
#include <memory>
#include <string>
#include <vector>

namespace edif {
class CSymbol;
}

namespace symedit {

struct SPinListPin {
  std::string name;
  std::string number;
  std::string type;
  char side = 'L';  // 'L', 'R', 'T' or 'B'
};

// The pins of the list, in its order. False with "line N: reason" in `error`
// for a line that does not read, a side that is not one of the four, an
// empty or repeated pin name (ignoring case), or a list without pins.
bool ReadPinList(const std::string& text, std::vector<SPinListPin>& pins, std::string& error);

// The symbol of the pins: the pins of each side 100 apart, in list order
// (left and right from top to bottom, top and bottom from left to right), on
// the sides of a rectangle sized to hold them, each pin line 100 long; each
// pin carries its number ("#") and type ("PINTYPE") with the attribute owner
// of the current flow.
std::shared_ptr<edif::CSymbol> GenerateSymbol(const std::string& name, const std::vector<SPinListPin>& pins);

// A new document, not yet added, with the symbol generated from the
// pin-list file. False, with the error raised ("<file>: <reason>"), when the
// file does not read.
bool exec_symedit_newsymbol_generate(const std::string& file, const std::string& name);

}  // namespace symedit
