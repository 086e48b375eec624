// Palette, style and placement codes, port symbols and name conventions of
// the ASCII format.
#include "sk/tables.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

#include "sk/model.h"
#include "translate/bus_names.h"
#include "translate/geometry.h"

namespace sk {

namespace {

// Converts colours, styles, angles, placements and names between the model and the ASCII format's
// codes and texts. Number conversions come mainly as a To and From pair, and a value with no
// counterpart falls back to a fixed one instead of failing, so a round trip can change it. Port
// symbols go through lookup tables keyed by symbol name or port type. The name functions split,
// join and check the texts that identify attributes, symbols, instances and ports. Apart from
// tables that stay constant once built, nothing is remembered between calls, so the order of calls
// does not matter.
const std::array<cpp::CColor, 16> kPalette = {
    cpp::CColor(0, 0, 0),       cpp::CColor(0, 0, 132),     cpp::CColor(0, 130, 0),     cpp::CColor(0, 130, 132),
    cpp::CColor(132, 0, 0),     cpp::CColor(132, 0, 132),   cpp::CColor(132, 130, 0),   cpp::CColor(198, 195, 198),
    cpp::CColor(132, 130, 132), cpp::CColor(0, 0, 255),     cpp::CColor(0, 255, 0),     cpp::CColor(0, 255, 255),
    cpp::CColor(255, 0, 0),     cpp::CColor(255, 0, 255),   cpp::CColor(255, 255, 0),   cpp::CColor(255, 255, 255),
};

// Built on first use; constants afterwards.
const CConstTable<std::string>& IoPortSymbols() {
  static const CConstTable<std::string> table(CConstTableList<std::string>()
                                                  .Add("builtin:IN", "INPORT")
                                                  .Add("builtin:OUT", "OUTPORT")
                                                  .Add("builtin:BI", "IOPORT")
                                                  .Add("builtin:GND", "GND")
                                                  .Add("builtin:PWR", "VCC"),
                                              "IOPORT");
  return table;
}

// Goes the other way from IoPortSymbols, but accepts two spellings for each signal port. A symbol
// can therefore change its spelling on a round trip: PORTIN gives builtin:IN, which is written as
// INPORT.
const CConstTable<std::string>& PortTypes() {
  static const CConstTable<std::string> table(CConstTableList<std::string>()
                                                  .Add("INPORT", "builtin:IN")
                                                  .Add("PORTIN", "builtin:IN")
                                                  .Add("OUTPORT", "builtin:OUT")
                                                  .Add("PORTOUT", "builtin:OUT")
                                                  .Add("IOPORT", "builtin:BI")
                                                  .Add("PORTBI", "builtin:BI")
                                                  .Add("GND", "builtin:GND")
                                                  .Add("VCC", "builtin:PWR"),
                                              "builtin:BI");
  return table;
}

// Offsets are in symbol units that ConvertOffPageConnector multiplies by 254 before scaling, so
// GND's (20, 40) becomes (5080, 10160). A symbol added to PortTypes needs its entry here and in
// PortAngles too.
const CConstTable<cpp::CPoint>& PortOffsets() {
  static const CConstTable<cpp::CPoint> table(CConstTableList<cpp::CPoint>()
                                                  .Add("INPORT", cpp::CPoint(30, 0))
                                                  .Add("PORTIN", cpp::CPoint(30, 0))
                                                  .Add("OUTPORT", cpp::CPoint(0, 0))
                                                  .Add("PORTOUT", cpp::CPoint(0, 0))
                                                  .Add("IOPORT", cpp::CPoint(0, 0))
                                                  .Add("PORTBI", cpp::CPoint(0, 0))
                                                  .Add("GND", cpp::CPoint(20, 40))
                                                  .Add("VCC", cpp::CPoint(20, 0)),
                                              cpp::CPoint(0, 0));
  return table;
}

// Degrees that PortSymbolAngle adds to a placement's own angle.
const CConstTable<int>& PortAngles() {
  static const CConstTable<int> table(CConstTableList<int>()
                                          .Add("INPORT", 0)
                                          .Add("PORTIN", 0)
                                          .Add("GND", 0)
                                          .Add("VCC", 0)
                                          .Add("OUTPORT", 180)
                                          .Add("PORTOUT", 180)
                                          .Add("IOPORT", 180)
                                          .Add("PORTBI", 180),
                                      0);
  return table;
}

// Only the three signal directions are listed. builtin:GND and builtin:PWR are left out, so
// IsBuiltinPortType answers false for them although the tables above know both.
const std::set<std::string, cpp::NoCasePred>& SignalPortTypes() {
  static const std::set<std::string, cpp::NoCasePred> set =
      CConstKeyList().Add("builtin:BI").Add("builtin:OUT").Add("builtin:IN");
  return set;
}

// Model fill style -> code; the codes not listed here read back as 0 (1 to
// 25) or 3 (any other).
constexpr std::pair<int, int> kFillStyles[] = {
    {0, 1},   {3, 0},   {4, 11},  {5, 8},   {6, 16},  {7, 13},  {8, 7},   {9, 6},
    {10, 4},  {11, 2},  {12, 23}, {13, 22}, {14, 19}, {15, 21}, {16, 25}, {17, 24},
};

// This array and the next are inverses and must be changed together: model value 2 is written as
// code 5, and entry 5 of the next array is 2 again.
constexpr int kLineStyleToCode[8] = {0, 1, 5, 4, 2, 6, 7, 3};  // by model value 0..7
constexpr int kLineStyleFromCode[8] = {0, 1, 4, 7, 3, 2, 5, 6};  // by code 0..7

}  // namespace

// --- Palette and colours

bool IsPaletteColor(const cpp::CColor& color) {
  // Exact match only; a near colour has to go through ToPaletteIndex.
  for (const cpp::CColor& entry : kPalette)
    if (entry == color) return true;
  return false;
}

// An exact match wins before any distance is computed. Otherwise the nearest entry is taken, and
// because the comparison is strict, the lower index wins a tie.
int ToPaletteIndex(const cpp::CColor& color) {
  for (int i = 0; i < 16; ++i)
    if (kPalette[i] == color) return i;
  int best = 15;
  int bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const int distance = ColorDistance(kPalette[i], color);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// An index outside 0 to 15 reads as white, the same colour as entry 15.
cpp::CColor FromPaletteIndex(int index) {
  return index >= 0 && index < 16 ? kPalette[index] : cpp::CColor(255, 255, 255);
}

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 33412 (130 * 256 + 132) gives
// (0, 130, 132). The value -1 is reserved for the invalid colour and must be tested first, since
// masking it would give white.
cpp::CColor ToColor(int rgb) {
  if (rgb == -1) return cpp::CColor::Invalid();
  return cpp::CColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Reverses ToColor for components from 0 to 255, with the invalid colour stored as -1.
int FromColor(const cpp::CColor& color) {
  if (color == cpp::CColor::Invalid()) return -1;
  // Components added as they are (unsigned arithmetic: no overflow for odd values).
  return static_cast<int>(static_cast<unsigned>(color.GetRed()) * 65536u +
                          static_cast<unsigned>(color.GetGreen()) * 256u + static_cast<unsigned>(color.GetBlue()));
}

// --- Codes

int ToSkFillStyle(int modelFillStyle) {
  for (const auto& [model, code] : kFillStyles)
    if (model == modelFillStyle) return code;
  // Model values without an entry, such as 1 and 2, share code 1 with model value 0 and therefore
  // read back as 0.
  return 1;
}

int FromSkFillStyle(int code) {
  for (const auto& [model, fileCode] : kFillStyles)
    if (fileCode == code) return model;
  // Reached only for codes missing from the table: 5 gives 0, while 26 and -1 give 3. Code 0 is
  // listed and has already returned 3 above.
  return code >= 1 && code <= 25 ? 0 : 3;
}

// The range test guards the array index; anything outside 0 to 7 becomes 0.
int ToSkLineStyle(int modelLineStyle) {
  return modelLineStyle >= 0 && modelLineStyle <= 7 ? kLineStyleToCode[modelLineStyle] : 0;
}

int FromSkLineStyle(int code) { return code >= 0 && code <= 7 ? kLineStyleFromCode[code] : 0; }

// Codes 0 to 3 count quarter turns in the opposite sense to the angle, so 90 is 3 and 270 is 1.
// Mirroring adds 4, which makes a mirrored 90 code 7.
int ToSkOrientation(int angle, bool mirrored) {
  int code = 0;
  switch (angle) {
    case 0: code = 0; break;
    case 90: code = 3; break;
    case 180: code = 2; break;
    case 270: code = 1; break;
    // An angle that is no quarter turn loses its mirroring as well, because this returns before
    // the 4 is added.
    default: return 0;
  }
  return mirrored ? code + 4 : code;
}

// Gives the angle alone; the mirroring of the same code comes from IsMirroredOrientation. Code 7
// is 90 degrees and mirrored, and an unknown code counts as 0 degrees.
int SkOrientationToAngle(int code) {
  switch (code) {
    case 1: case 5: return 270;
    case 2: case 6: return 180;
    case 3: case 7: return 90;
    default: return 0;
  }
}

bool IsMirroredOrientation(int code) { return code >= 4 && code <= 7; }

// Codes 1 to 9 run through the three rows of column 0, then of column 1, then of column 2. Column
// 2 with row 1 gives 3 * 2 + 1 + 1 = 8. A row above 2 counts as 0, but a column above 2 gives code
// 1 whatever the row.
int ToSkOrigin(unsigned column, unsigned row) {
  if (column > 2) return 1;
  const unsigned r = row == 1 || row == 2 ? row : 0;
  return static_cast<int>(3 * column + r + 1);
}

int SkOriginColumn(int code) {
  if (code >= 4 && code <= 6) return 1;
  if (code >= 7 && code <= 9) return 2;
  return 0;
}

// The default covers 3, 6 and 9 and also codes outside 1 to 9. With SkOriginColumn's 0, such a
// code reads like 3, not like the 1 that ToSkOrigin falls back to.
int SkOriginRow(int code) {
  switch (code) {
    case 1: case 4: case 7: return 0;
    case 2: case 5: case 8: return 1;
    default: return 2;
  }
}

// Mirroring swaps the outer columns and leaves the middle one: code 7 is column 2, but with
// orientation 4 it becomes 2 - 2 = 0.
int SkOriginColumnForOrientation(int code, int orientation) {
  const int column = SkOriginColumn(code);
  if (!IsMirroredOrientation(orientation) || column == 1) return column;
  return 2 - column;
}

// A variant out of range becomes 1, not the nearest limit, so 9 gives 1 and not 7.
int ClampTextVariant(int variant) { return variant >= 1 && variant <= 7 ? variant : 1; }

// Side 2 stands for angle 0 and for every angle not listed. SkPinSideToAngle mirrors this table,
// so the two have to change together.
int ToSkPinSide(int angle) {
  switch (angle) {
    case 90: return 0;
    case 270: return 1;
    case 180: return 3;
    default: return 2;
  }
}

int SkPinSideToAngle(int side) {
  switch (side) {
    case 0: return 90;
    case 1: return 270;
    case 3: return 180;
    default: return 0;
  }
}

// The three nonzero values are rotated, not copied: 1 is written as 2, 2 as 3 and 3 as 1.
// FromSkVisibility undoes exactly this.
int ToSkVisibility(int modelVisibility) {
  switch (modelVisibility) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    default: return 0;
  }
}

int FromSkVisibility(int code) {
  switch (code) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

// Sizes outside 1 to 4 are written as 0 and then read back as 0. The 6 from FromSkSheetSize arises
// only for a code outside 0 to 4.
int ToSkSheetSize(int modelSheetSize) { return modelSheetSize >= 1 && modelSheetSize <= 4 ? modelSheetSize : 0; }

int FromSkSheetSize(int code) { return code >= 0 && code <= 4 ? code : 6; }

// Subtracts one full turn at most, so the angle must be below 720 for the result to be below 360.
// A negative angle is returned unchanged.
int ReduceAngle(int angle) { return angle >= 360 ? angle - 360 : angle; }

// Reverses the sense of a quarter turn; 0 and 180 are their own mirror images, and other angles
// pass unchanged.
int MirrorAngle(int angle) {
  if (angle == 90) return 270;
  if (angle == 270) return 90;
  return angle;
}

// --- Port symbols

std::string LookupIoPortSymbol(const std::string& portType) { return IoPortSymbols()[portType]; }
std::string LookupPortSymbol(const std::string& portSymbol) { return PortTypes()[portSymbol]; }
cpp::CPoint LookupPortSymbolOffset(const std::string& portSymbol) { return PortOffsets()[portSymbol]; }
int LookupPortSymbolAngle(const std::string& portSymbol) { return PortAngles()[portSymbol]; }

// An OUTPORT placed at 270 gives 270 + 180 = 450, reduced to 90. The single subtraction in
// ReduceAngle suffices while the given angle is below 360, as the table adds at most 180.
int PortSymbolAngle(const std::string& portSymbol, int angle) {
  return ReduceAngle(angle + LookupPortSymbolAngle(portSymbol));
}

bool IsBuiltinPortType(const std::string& portType) { return SignalPortTypes().count(portType) != 0; }

// --- Attribute texts

std::string SplitAttrName(const std::string& text) { return text.substr(0, text.find('=')); }

// Splits at the first '=', so "A=B=C" has the value "B=C". Without an '=' the value is empty and
// SplitAttrName returns the whole text as the name.
std::string SplitAttrValue(const std::string& text) {
  const auto equals = text.find('=');
  return equals == std::string::npos ? std::string() : text.substr(equals + 1);
}

// An attribute without a line has an empty name, so a search for the empty name would match it.
std::string GetAttributeName(const CAttribute& attribute) {
  return attribute.GetLine() ? SplitAttrName(attribute.GetLine()->text) : std::string();
}

std::string GetAttributeValue(const CAttribute& attribute) {
  return attribute.GetLine() ? SplitAttrValue(attribute.GetLine()->text) : std::string();
}

// Takes the first match in list order, ignoring case and skipping null entries. When nothing
// matches, found keeps its earlier value, so callers must test the result.
bool FindAttribute(const AttributeList& attributes, const std::string& name, std::shared_ptr<CAttribute>& found) {
  for (const auto& attribute : attributes)
    if (attribute && cpp::EqualNoCase(GetAttributeName(*attribute), name)) {
      found = attribute;
      return true;
    }
  return false;
}

bool HasAttribute(const AttributeList& attributes, const std::string& name) {
  std::shared_ptr<CAttribute> ignored;
  return FindAttribute(attributes, name, ignored);
}

// --- Names

std::string NegatedName(const std::string& name, bool negated) { return negated ? "~" + name : name; }

bool IsNegatedName(const std::string& name) { return !name.empty() && name[0] == '~'; }

// Without a colon there is no library part and GetSymbolPart returns the whole name. Both cut at
// the first colon: "lib:res" gives "lib" and "res", which JoinLibraryName puts together again.
std::string GetLibraryPart(const std::string& name) {
  const auto colon = name.find(':');
  return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

std::string GetSymbolPart(const std::string& name) {
  const auto colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string JoinLibraryName(const std::string& library, const std::string& name) {
  return library.empty() ? name : library + ":" + name;
}

// Number 1 is left unwritten: "res" stays "res", and number 2 gives "res<2>". BaseSymbolName drops
// the suffix again by cutting at the first '<'.
std::string NumberedSymbolName(const std::string& name, int number) {
  return number == 1 ? name : name + "<" + std::to_string(number) + ">";
}

std::string BaseSymbolName(const std::string& name) { return name.substr(0, name.find('<')); }

// Sheet 1 and instance id 25 give "$1I25", the form that ParseDefaultDesignator takes apart.
std::string GetDefaultDesignator(const I_line& instance, int sheet) {
  return "$" + std::to_string(sheet) + "I" + std::to_string(instance.id);
}

std::string GetInstanceRefdes(const I_line& instance, int sheet) {
  // A lone apostrophe counts as no designator, just like an empty text.
  if (instance.refdes.empty() || instance.refdes == "'") return GetDefaultDesignator(instance, sheet);
  return instance.refdes;
}

// Accepts only '$', digits, 'I', digits: "$1I25" gives sheet 1 and id 25, while "$1I2I3" fails
// because "2I3" is not all digits. Both outputs stay untouched unless the whole text is valid.
bool ParseDefaultDesignator(const std::string& designator, int& sheet, int& id) {
  if (designator.size() < 4 || designator[0] != '$') return false;
  const std::size_t letter = designator.find('I', 1);
  if (letter == std::string::npos) return false;
  const std::string first = designator.substr(1, letter - 1);
  const std::string second = designator.substr(letter + 1);
  // At most nine digits keep the value at or below 999999999, which fits a 32-bit int, so
  // std::stoi cannot throw for range.
  auto digits = [](const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(first) || !digits(second)) return false;
  sheet = std::stoi(first);
  id = std::stoi(second);
  return true;
}

// Looser than ParseDefaultDesignator: a trailing '?' as in "R?" is enough, and so is a '$' with an
// 'I' anywhere after it. A true result does not mean that the designator can be parsed.
bool IsGeneratedDesignator(const std::string& designator) {
  if (!designator.empty() && designator.back() == '?') return true;
  return designator.size() > 1 && designator[0] == '$' && designator.find('I', 1) != std::string::npos;
}

bool IsPortLabelInverted(const CPort& port) {
  const CLabel* label = port.GetLabel();
  return label && label->GetLine() && label->GetLine()->labelSense == 1;
}

// Uses the label's text when there is one, with '~' in front if it is inverted. Without a label
// line the name is built from numbers: symbol 5 and pin 12 give "$5P12", and a port without a line
// counts as pin 0.
std::string GetPortName(const CPort& port, int symbolNumber, bool keepBrackets) {
  const CLabel* label = port.GetLabel();
  if (label && label->GetLine()) {
    std::string name = NegatedName(label->GetLine()->text, IsPortLabelInverted(port));
    return keepBrackets ? name : ConvertBusBrackets(name, "<>");
  }
  const int pinId = port.GetLine() ? port.GetLine()->pinId : 0;
  return "$" + std::to_string(symbolNumber) + "P" + std::to_string(pinId);
}

// The defaults are set first, so a name that does not split comes back whole with index 1. If
// several indices are found, only the first is used.
void SplitIndexedName(const std::string& name, std::string& base, int& index) {
  base = name;
  index = 1;
  std::string found;
  std::vector<int> indices;
  // The leading :: is needed: inside this namespace the plain name would find this function, not
  // the global one with the vector parameter.
  if (::SplitIndexedName(name, found, indices, false) && !indices.empty()) {
    base = found;
    index = indices.front();
  }
}

// Returns the reason as text, or an empty string when the name is acceptable. The checks run in
// order and only the first problem is reported.
std::string WhyNameCannotBeWritten(const std::string& name) {
  for (const char c : name) {
    // Compared as unsigned, so bytes from 128 up, as in UTF-8 names, are not negative and do not
    // count as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return "a name holds no line break, tab or other control character";
  }
  if (name.find_first_of("/\\") != std::string::npos) return "a name holds no '/' or '\\'";
  if (name.find(':') != std::string::npos) return "a name holds no ':', which joins a library's name to a symbol's";
  const std::size_t bracket = name.find_first_of("<({[");
  // The suffix must be '<', one to nine digits and '>' at the very end. For "res<2>" the bracket
  // is at 3 and the size of 6 is the smallest allowed, 3 + 3; the largest is 3 + 11. The first
  // non-digit after '<' must be the last character, so "res<2>x" is refused.
  if (bracket != std::string::npos) {
    // The number as the file name and the I record write it: no 0, no leading zero.
    if (name[bracket] != '<' || name.size() < bracket + 3 || name.size() > bracket + 11 || name.back() != '>' ||
        name.find_first_not_of("0123456789", bracket + 1) != name.size() - 1 || name[bracket + 1] == '0')
      return "a name holds brackets only around the symbol number at its end, as in res<2>";
  }
  // Without a bracket this is the whole name. A name such as "<2>" passes the bracket test and is
  // refused below for its empty base.
  const std::string base = name.substr(0, bracket);
  if (base.empty()) return "a name may not be empty";
  if (base == "." || base == "..") return "a name may not be \".\" or \"..\"";
  // The readers take a record's fields without the blanks around them.
  if (base.front() == ' ' || base.back() == ' ') return "a name neither begins nor ends with a blank";
  return {};
}

// Escapes control characters so that a message stays on one line: byte 27 becomes \x1b, from 27 >>
// 4 = 1 and 27 & 15 = 11. Quotes and backslashes within the name are copied unchanged.
std::string QuotedName(const std::string& name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n')
      quoted += "\\n";
    else if (c == '\r')
      quoted += "\\r";
    else if (c == '\t')
      quoted += "\\t";
    else if (byte < 32 || byte == 127)
      quoted += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    else
      quoted += c;
  }
  return quoted + "\"";
}

// Only builds the message; the caller must already know that the two names clash.
std::string TwinFilesProblem(const std::string& folder, const std::string& first, const std::string& second) {
  return "folder " + folder + " holds both " + QuotedName(first) + " and " + QuotedName(second) +
         ", whose names differ only in letter case: they would name one symbol or sheet; keep one of them\n";
}

// --- Unit scales

double LengthScale(bool hiRes) { return hiRes ? 1.0 / 25400 : 1.0; }
// Like the length scale, this is a divisor for the translators: 0.01 multiplies a size by 100,
// while 254 turns 2540 into 10.
double SizeScale(bool hiRes) { return hiRes ? 0.01 : 254.0; }

}  // namespace sk
