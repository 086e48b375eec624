#pragma once
// RGB colours of the symbol models and their text form: a name of the
// 80-entry colour table ("Red", "Light Grey"), "default" for the invalid
// colour (-1, -1, -1) that stands for no colour, or three numbers "1, 2, 3".
#include <string>

namespace cpp {

class CColor {
 public:
  CColor() = default;  // black
  CColor(int red, int green, int blue) : red_(red), green_(green), blue_(blue) {}

  static CColor Invalid() { return CColor(-1, -1, -1); }

  int GetRed() const { return red_; }
  int GetGreen() const { return green_; }
  int GetBlue() const { return blue_; }

  bool operator==(const CColor& other) const {
    return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_;
  }
  bool operator!=(const CColor& other) const { return !(*this == other); }
  // By red, then green, then blue.
  bool operator<(const CColor& other) const;

 private:
  int red_ = 0;
  int green_ = 0;
  int blue_ = 0;
};

// The table name, "default" for the invalid colour, else "r, g, b".
std::string ColorToText(const CColor& color);
// A table name or "default" (with case; leading white space allowed, trailing
// not), or three numbers 0..255 separated by ','. False, colour unchanged,
// when the text is neither.
bool TextToColor(CColor& color, const std::string& text);

}  // namespace cpp
