// Symbols generated from CSV and TSV pin lists.
#include "editor/PinList.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "cpp/strings.h"
#include "edif/document.h"
#include "edif/helpers.h"
#include "editor/Document.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/SymbolFile.h"
#include "editor/SymbolItems.h"
#include "port/named_file.h"

namespace symedit {

namespace {

// The distance between neighbouring pins on a side, and also from the first and the last pin of
// the fullest side to the corners.
constexpr int kPitch = 100;
constexpr int kPinLength = 100;
// The values index both kColumnWords and the column order in ReadPinList, so the words have to
// stay in this order.
enum EColumn { kName = 0, kNumber = 1, kType = 2, kSide = 3 };
constexpr std::array<const char*, 4> kColumnWords = {"name", "number", "type", "side"};

// The fields of one line; a field in double quotes may hold the separator,
// and "" in it stands for one double quote.
std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  // Stays set after the closing quote until the field ends: blanks inside the quotes are then kept
  // and blanks after them dropped. The line `"a, b" ,1` gives the fields `a, b` and `1`.
  bool wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
        field += '"', ++i;
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"' && cpp::Trim(field).empty()) {
      // A quote opens a quoted field only when nothing but blanks came before it, and those are
      // discarded. In `5"` the quote is an ordinary character.
      quoted = wasQuoted = true;
      field.clear();
    } else if (c == separator) {
      fields.push_back(wasQuoted ? field : cpp::Trim(field));
      field.clear();
      wasQuoted = false;
    } else if (!(wasQuoted && (c == ' ' || c == '\t'))) {
      field += c;
    }
  }
  // The last field has no separator after it, so it is added here. A line ending in a separator
  // thus gets an empty last field, and a quote left open runs to the end of the line.
  fields.push_back(wasQuoted ? field : cpp::Trim(field));
  return fields;
}

// The column order a header line gives, when the line is one.
bool HeaderOrder(const std::vector<std::string>& fields, std::array<std::size_t, 4>& order) {
  if (fields.size() != kColumnWords.size()) return false;
  std::array<bool, 4> seen{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto word = std::find_if(kColumnWords.begin(), kColumnWords.end(),
                                   [&](const char* w) { return cpp::EqualNoCase(fields[i], w); });
    // One field that is not a column word makes the line a pin rather than a header.
    if (word == kColumnWords.end()) return false;
    const auto column = static_cast<std::size_t>(word - kColumnWords.begin());
    if (seen[column]) return false;
    seen[column] = true;
    // Maps a column to its position in the line: "number,name,side,type" gives the order {1, 0, 3,
    // 2}, so a pin's name is then taken from field 1.
    order[column] = i;
  }
  return true;
}

// Takes the letter or the whole word in either case, such as "l" or "Left". The side is left
// untouched when neither fits.
bool Side(const std::string& field, char& side) {
  static const std::array<std::pair<char, const char*>, 4> sides = {
      {{'L', "left"}, {'R', "right"}, {'T', "top"}, {'B', "bottom"}}};
  for (const auto& [letter, word] : sides)
    if (cpp::EqualNoCase(field, std::string(1, letter)) || cpp::EqualNoCase(field, word)) {
      side = letter;
      return true;
    }
  return false;
}

}  // namespace

// Stops at the first bad line and names it in the error; pins may then hold those read before it,
// so they count only when the result is true.
bool ReadPinList(const std::string& text, std::vector<SPinListPin>& pins, std::string& error) {
  pins.clear();
  std::istringstream in(text);
  std::string line;
  std::size_t number = 0;
  bool first = true;
  char separator = ',';
  std::array<std::size_t, 4> order = {kName, kNumber, kType, kSide};
  std::unordered_set<std::string> names;  // upper-cased
  while (std::getline(in, line)) {
    // Blank lines are counted before they are skipped, so that the number in a message is the one
    // an editor shows.
    ++number;
    if (cpp::Trim(line).empty()) continue;
    // The first line that is not blank decides for the whole text: with a tab in it the list is
    // TSV, otherwise CSV.
    if (first) separator = line.find('\t') != std::string::npos ? '\t' : ',';
    const std::vector<std::string> fields = Fields(line, separator);
    const bool header = first && HeaderOrder(fields, order);
    first = false;
    if (header) continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    // Fewer than four fields are an error, while further ones are ignored.
    if (fields.size() < kColumnWords.size()) {
      error = where + "expected name, number, type and side";
      return false;
    }
    // The 'L' only fills the field until Side sets it below.
    SPinListPin pin{fields[order[kName]], fields[order[kNumber]], fields[order[kType]], 'L'};
    if (pin.name.empty()) {
      error = where + "a pin needs a name";
      return false;
    }
    if (!Side(fields[order[kSide]], pin.side)) {
      error = where + "unknown side \"" + fields[order[kSide]] + "\": must be L, R, T or B";
      return false;
    }
    // Names are compared in upper case, so "clk" and "CLK" count as the same pin; the pin itself
    // keeps its spelling.
    if (!names.insert(cpp::ToUpper(pin.name)).second) {
      error = where + "pin \"" + pin.name + "\" appears twice";
      return false;
    }
    pins.push_back(std::move(pin));
  }
  // A text with nothing but a header or blank lines ends up here.
  if (pins.empty()) {
    error = "the pin list holds no pins";
    return false;
  }
  return true;
}

std::shared_ptr<edif::CSymbol> GenerateSymbol(const std::string& name, const std::vector<SPinListPin>& pins) {
  std::array<int, 4> counts{};  // L, R, T, B
  // A side other than L, R and T counts as the bottom, in agreement with the default of the switch
  // below.
  const auto index = [](char side) { return side == 'L' ? 0 : side == 'R' ? 1 : side == 'T' ? 2 : 3; };
  for (const SPinListPin& pin : pins) ++counts[index(pin.side)];
  // The fuller of two opposite sides sets the size, and an empty pair counts as one pin. With 3
  // pins left, 1 right and 2 on top, the width is (2 + 1) * 100 = 300 and the height (3 + 1) * 100
  // = 400.
  const int width = (std::max({counts[2], counts[3], 1}) + 1) * kPitch;
  const int height = (std::max({counts[0], counts[1], 1}) + 1) * kPitch;

  auto symbol = std::make_shared<edif::CSymbol>(name);
  AddItem(*symbol, std::make_unique<edif::CRect>(cpp::CBox(0, 0, width, height)));
  ExtendOutline(*symbol, {cpp::CPoint(0, 0), cpp::CPoint(width, height)});
  const int owner = edif::format2owner(se::getFlow());
  std::array<int, 4> placed{};
  for (const SPinListPin& pin : pins) {
    // Counts from 1, which keeps the first pin one pitch away from the corner.
    const int n = ++placed[index(pin.side)];
    cpp::CPoint at;
    int angle = 0;
    switch (pin.side) {
      // The point is the outer end of the pin, one pin length outside the body, and the angle
      // points away from it. Left and right pins run from the top down, the others from left to
      // right: at height 400 the first left pin is at (-100, 300), the second at (-100, 200).
      case 'L': at = cpp::CPoint(-kPinLength, height - n * kPitch), angle = 180; break;
      case 'R': at = cpp::CPoint(width + kPinLength, height - n * kPitch), angle = 0; break;
      case 'T': at = cpp::CPoint(n * kPitch, height + kPinLength), angle = 90; break;
      default: at = cpp::CPoint(n * kPitch, -kPinLength), angle = 270; break;
    }
    cpp::CPoint body;
    std::unique_ptr<edif::CPort> port = MakePin(pin.name, at, angle, kPinLength, body);
    edif::CAttributes& attributes = port->GetAttributes();
    // A pin without a number or a type gets no such attribute rather than an empty one.
    if (!pin.number.empty())
      attributes.insertAttribute(
          edif::CAttribute("#", pin.number, owner, 0, false, edif::CAttribute::kVisibilityNone));
    if (!pin.type.empty())
      attributes.insertAttribute(
          edif::CAttribute("PINTYPE", pin.type, owner, 0, false, edif::CAttribute::kVisibilityNone));
    AddItem(*symbol, std::move(port));
    // Both ends go into the outline, so that it encloses the pins and not just the rectangle.
    ExtendOutline(*symbol, {body, at});
  }
  return symbol;
}

bool exec_symedit_newsymbol_generate(const std::string& file, const std::string& name) {
  const port::NamedFileText text = port::ReadNamedFile(file);
  // These two cases get a message of their own; other reasons to stop reading are reported below
  // in the reader's words.
  if (text.stop == port::NamedFileText::kCannotOpen || text.stop == port::NamedFileText::kCannotRead) {
    raise_error("cannot read pin list " + file);
    return false;
  }
  if (!text.Ok()) {
    raise_error(file + ": " + text.reason);
    return false;
  }
  std::vector<SPinListPin> pins;
  std::string error;
  if (!ReadPinList(text.text, pins, error)) {
    raise_error(file + ": " + error);
    return false;
  }
  // The document is created only after the whole list was read without an error, so a bad list
  // leaves no half-built symbol open.
  CSeDocument* document = AddSymbolDocument(GenerateSymbol(name, pins));
  if (document == nullptr) {
    raise_error("cannot create symbol " + name);
    return false;
  }
  document->notify([](IDocumentNotify& receiver) { receiver.NotifySymbolSwitched(); });
  return true;
}

}  // namespace symedit
