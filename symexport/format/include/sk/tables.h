#pragma once
// Tables and conversions between the ASCII format's codes and the symbol
// editor's values: the 16-colour palette and RGB values, fill and line styles,
// orientations, text origins, visibilities, pin sides, sheet sizes, port
// symbols; the name conventions of attributes, pins, symbols and designators;
// unit scales. Free functions without state; the tables are process-wide
// constants. Unknown codes and keys give the stated defaults, never an error.
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cpp/color.h"
#include "cpp/geometry.h"
#include "cpp/strings.h"
#include "sk/items.h"
#include "sk/records.h"

namespace sk {

class CPort;

// --- Constant tables

// Builds the (key, value) list of a table: Add appends and returns the builder.
template <class Value>
class CConstTableList {
 public:
  CConstTableList& Add(std::string key, Value value) {
    pairs_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  const std::vector<std::pair<std::string, Value>>& Pairs() const { return pairs_; }

 private:
  std::vector<std::pair<std::string, Value>> pairs_;
};

// Keys alone, turned into a set compared without regard to case.
class CConstKeyList {
 public:
  CConstKeyList& Add(std::string key) {
    keys_.insert(std::move(key));
    return *this;
  }
  operator std::set<std::string, cpp::NoCasePred>() const { return keys_; }

 private:
  std::set<std::string, cpp::NoCasePred> keys_;
};

// A map with keys compared without regard to case and a default for unknown
// keys (lenient) or "incorrect key" as std::invalid_argument (not lenient).
// The first pair of a key wins.
template <class Value>
class CConstTable {
 public:
  CConstTable(const CConstTableList<Value>& list, Value defaultValue) : default_(std::move(defaultValue)) {
    for (const auto& [key, value] : list.Pairs()) map_.emplace(key, value);
  }
  const Value& Lookup(const std::string& key) const {
    auto found = map_.find(key);
    if (found != map_.end()) return found->second;
    if (!lenient) throw std::invalid_argument("incorrect key");
    return default_;
  }
  const Value& operator[](const std::string& key) const { return Lookup(key); }

  bool lenient = true;

 private:
  Value default_;
  std::map<std::string, Value, cpp::NoCasePred> map_;
};

// --- Palette and colours
bool IsPaletteColor(const cpp::CColor& color);
// The equal entry, else the nearest by ColorDistance (the lower index on
// equal distances; 15 when every distance is the largest int).
int ToPaletteIndex(const cpp::CColor& color);
cpp::CColor FromPaletteIndex(int index);  // white for no entry
cpp::CColor ToColor(int rgb);             // -1: the invalid colour
int FromColor(const cpp::CColor& color);  // the invalid colour: -1

// --- Style, placement and size codes (model values are plain ints)
int ToSkFillStyle(int modelFillStyle);
int FromSkFillStyle(int code);
int ToSkLineStyle(int modelLineStyle);
int FromSkLineStyle(int code);
int ToSkOrientation(int angle, bool mirrored);
int SkOrientationToAngle(int code);
bool IsMirroredOrientation(int code);
int ToSkOrigin(unsigned column, unsigned row);
int SkOriginColumn(int code);
int SkOriginRow(int code);
int SkOriginColumnForOrientation(int code, int orientation);
int ClampTextVariant(int variant);
int ToSkPinSide(int angle);
int SkPinSideToAngle(int side);
int ToSkVisibility(int modelVisibility);
int FromSkVisibility(int code);
int ToSkSheetSize(int modelSheetSize);
int FromSkSheetSize(int code);

// --- Angles
int ReduceAngle(int angle);  // less 360 once when 360 or more
int MirrorAngle(int angle);  // 90 and 270 exchanged

// --- Port symbols (keys without regard to case)
std::string LookupIoPortSymbol(const std::string& portType);
std::string LookupPortSymbol(const std::string& portSymbol);
cpp::CPoint LookupPortSymbolOffset(const std::string& portSymbol);
int LookupPortSymbolAngle(const std::string& portSymbol);
int PortSymbolAngle(const std::string& portSymbol, int angle);
bool IsBuiltinPortType(const std::string& portType);

// --- Attribute texts: name, "=", value
std::string SplitAttrName(const std::string& text);
std::string SplitAttrValue(const std::string& text);
std::string GetAttributeName(const CAttribute& attribute);
std::string GetAttributeValue(const CAttribute& attribute);
bool HasAttribute(const AttributeList& attributes, const std::string& name);
// The first attribute of that name (without regard to case); false leaves `found` as it was.
bool FindAttribute(const AttributeList& attributes, const std::string& name, std::shared_ptr<CAttribute>& found);

// --- Names
std::string NegatedName(const std::string& name, bool negated);
bool IsNegatedName(const std::string& name);
std::string GetLibraryPart(const std::string& name);
std::string GetSymbolPart(const std::string& name);
std::string JoinLibraryName(const std::string& library, const std::string& name);
std::string NumberedSymbolName(const std::string& name, int number);
std::string BaseSymbolName(const std::string& name);
std::string GetDefaultDesignator(const I_line& instance, int sheet);
std::string GetInstanceRefdes(const I_line& instance, int sheet);
// The sheet and id of a default designator "$<sheet>I<id>"; false for any other text.
bool ParseDefaultDesignator(const std::string& designator, int& sheet, int& id);
// A designator the user did not choose: a default one ("$...I...") or one
// still to be numbered (ending in "?").
bool IsGeneratedDesignator(const std::string& designator);
bool IsPortLabelInverted(const CPort& port);
std::string GetPortName(const CPort& port, int symbolNumber, bool keepBrackets);
// The base and the first index of a bracketed index group; the name and 1 without one.
void SplitIndexedName(const std::string& name, std::string& base, int& index);

// The one rule for the names of symbols and schematics that a writer (the
// export, the symbol mode, the symbol editor's export) makes file names of
// and writes into the records that name them: empty when the name can be
// written as it stands, else why not. Refused are an empty name, "." and
// "..", '/', '\\', ':' (it joins a library's name to a symbol's), line breaks,
// tabs and every other control character, and brackets anywhere but around
// the symbol number at the end ("res<2>"): each would make the file's name,
// or the records that place the symbol, differ from the name.
std::string WhyNameCannotBeWritten(const std::string& name);
// The name in double quotes, a control character written as \n, \r, \t or \xHH.
std::string QuotedName(const std::string& name);
// Why a folder of a project cannot be used when it holds two numbered files
// whose names differ only in letter case (BUF.1 and buf.1): the readers and
// writers find a file without regard to case, so the two would stand for one
// symbol or sheet and one of them would be lost.
std::string TwinFilesProblem(const std::string& folder, const std::string& first, const std::string& second);

// --- Unit scales of a symbol (hiRes: its V record holds 54)
double LengthScale(bool hiRes);
double SizeScale(bool hiRes);

}  // namespace sk
