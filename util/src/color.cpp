/*
 * Turns colours into text and text back into colours, by name where one is known and as red, green
 * and blue numbers otherwise. One constant table feeds two maps, colour to name and name to
 * colour, which are built together on first use and only read afterwards. ColorToText searches the
 * first map and TextToColor the second, so a name written by the one is read by the other. The
 * invalid colour takes part under the name "default".
 */
#include "cpp/color.h"

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "cpp/numbers.h"
#include "cpp/strings.h"

namespace cpp {

// Orders by red, then green, then blue, so (0, 255, 0) comes before (1, 0, 0). std::map needs this
// for its keys, and colours with equal parts count as one key.
bool CColor::operator<(const CColor& other) const {
  return std::tie(red_, green_, blue_) < std::tie(other.red_, other.green_, other.blue_);
}

namespace {

struct NamedColor {
  const char* name;
  int red, green, blue;
};

constexpr NamedColor kColorTable[] = {
    {"Black", 0, 0, 0},
    {"Gray10", 20, 20, 20},
    {"Gray20", 40, 40, 40},
    {"Gray30", 60, 60, 60},
    {"Gray40", 80, 80, 80},
    {"Gray50", 100, 100, 100},
    {"Gray55", 120, 120, 120},
    {"Gray60", 140, 140, 140},
    {"Gray65", 160, 160, 160},
    {"Gray70", 180, 180, 180},
    {"Gray75", 200, 200, 200},
    {"Gray80", 220, 220, 220},
    {"Gray90", 240, 240, 240},
    {"White", 255, 255, 255},
    {"Yellow", 255, 255, 0},
    {"Gold", 255, 215, 0},
    {"Khaki", 240, 230, 140},
    {"Wheat", 245, 222, 179},
    {"Tan", 210, 180, 140},
    {"Goldenrod", 218, 165, 32},
    {"Orange", 255, 165, 0},
    {"Coral", 255, 127, 80},
    {"Salmon", 250, 128, 114},
    {"Orange Red", 255, 69, 0},
    {"Red", 255, 0, 0},
    {"Indian Red", 205, 92, 92},
    {"Firebrick", 178, 34, 34},
    {"Brown", 165, 42, 42},
    {"Sienna", 160, 82, 45},
    {"Maroon", 176, 48, 96},
    {"Medium Violet Red", 199, 21, 133},
    {"Violet Red", 208, 32, 144},
    {"Pink", 255, 192, 203},
    {"Green", 0, 255, 0},
    {"Spring Green", 0, 255, 127},
    {"Medium Spring Green", 0, 250, 154},
    {"Green Yellow", 173, 255, 47},
    {"Pale Green", 152, 251, 152},
    {"Yellow Green", 154, 205, 50},
    {"Lime Green", 50, 205, 50},
    {"Medium Sea Green", 60, 179, 113},
    {"Sea Green", 46, 139, 87},
    {"Forest Green", 34, 139, 34},
    {"Olive Drab", 107, 142, 35},
    {"Dark Olive Green", 85, 107, 47},
    {"Dark Green", 0, 100, 0},
    {"Dark Slate Gray", 47, 79, 79},
    {"Cadet Blue", 95, 158, 160},
    {"Medium Aquamarine", 102, 205, 170},
    {"Aquamarine", 127, 255, 212},
    {"Turquoise", 64, 224, 208},
    {"Cyan", 0, 255, 255},
    {"Blue", 0, 0, 255},
    {"Medium Blue", 0, 0, 205},
    {"Medium Slate Blue", 123, 104, 238},
    {"Cornflower Blue", 100, 149, 237},
    {"Sky Blue", 135, 206, 235},
    {"Light Blue", 173, 216, 230},
    {"Light Steel Blue", 176, 196, 222},
    {"Steel Blue", 70, 130, 180},
    {"Dark Slate Blue", 72, 61, 139},
    {"Navy", 0, 0, 128},
    {"Midnight Blue", 25, 25, 112},
    {"Dark Orchid", 153, 50, 204},
    {"Medium Orchid", 186, 85, 211},
    {"Orchid", 218, 112, 214},
    {"Magenta", 255, 0, 255},
    {"Violet", 238, 130, 238},
    {"Plum", 221, 160, 221},
    {"Thistle", 216, 191, 216},
    {"Blue Violet", 138, 43, 226},
    {"Slate Blue", 106, 90, 205},
    {"Dark Red", 132, 0, 0},
    {"Dark Cyan", 0, 130, 132},
    {"Dark Magenta", 132, 0, 132},
    {"Dark Blue", 0, 0, 132},
    {"Mid Green", 0, 130, 0},
    {"Mid Brown", 132, 130, 0},
    {"Light Grey", 198, 195, 198},
    {"Dark Grey", 132, 130, 132},
};

// Both lookups of the table, built once on first use.
struct ColorNames {
  std::map<CColor, std::string> byColor;
  std::unordered_map<std::string, CColor> byName;
  ColorNames() {
    for (const NamedColor& entry : kColorTable) {
      const CColor color(entry.red, entry.green, entry.blue);
      // emplace keeps an entry that is already there: should two rows share a colour, the upper
      // row's name is the one written, while both names can still be read.
      byColor.emplace(color, entry.name);
      byName.emplace(entry.name, color);
    }
    byColor.emplace(CColor::Invalid(), "default");
    byName.emplace("default", CColor::Invalid());
  }
};

const ColorNames& Names() {
  // A local static is built once, at the first call, even when several threads arrive together.
  static const ColorNames names;
  return names;
}

}  // namespace

// A colour without a name comes out as its three numbers, such as "1, 2, 3". TextToColor trims
// each piece, so the blanks do not matter when it is read back.
std::string ColorToText(const CColor& color) {
  const auto& byColor = Names().byColor;
  if (auto found = byColor.find(color); found != byColor.end()) return found->second;
  return ToString(color.GetRed()) + ", " + ToString(color.GetGreen()) + ", " + ToString(color.GetBlue());
}

// Returns false and leaves color as it was when the text can't be read. Names must match the table
// exactly: "Sky Blue" is found, "sky blue" is not.
bool TextToColor(CColor& color, const std::string& text) {
  const std::string name = TrimLeft(text);
  if (!name.empty() && IsAlpha(name[0])) {
    const auto& byName = Names().byName;
    const auto found = byName.find(name);
    if (found == byName.end()) return false;
    color = found->second;
    return true;
  }
  std::vector<std::string> pieces;
  if (Split(pieces, text, ',') != 3) return false;
  int values[3];
  for (int i = 0; i < 3; ++i) {
    if (!TryParseInt(Trim(pieces[i]), values[i])) return false;
    // The cast turns a negative number into a very large one, so one comparison rejects both -1
    // and 256.
    if (static_cast<unsigned>(values[i]) > 255u) return false;
  }
  color = CColor(values[0], values[1], values[2]);
  return true;
}

}  // namespace cpp
