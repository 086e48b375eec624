// Points, boxes and colours.
#include "translate/geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using cpp::CBox;
using cpp::CColor;
using cpp::CPoint;

// Positive angles turn the x axis towards the y axis: (10, 0) by 90 gives (0, 10). Results are
// whole numbers, so 45 degrees gives 10 * 0.707 = 7.07, kept as 7.
TEST(Geometry, RotateAndMirror) {
  EXPECT_EQ(RotatePoint(CPoint(0, 0), CPoint(10, 0), 90), CPoint(0, 10));
  EXPECT_EQ(RotatePoint(CPoint(0, 0), CPoint(10, 0), -90), CPoint(0, -10));
  EXPECT_EQ(RotatePoint(CPoint(0, 0), CPoint(10, 0), 45), CPoint(7, 7));
  EXPECT_EQ(RotatePoint(CPoint(5, 5), CPoint(15, 5), 180), CPoint(-5, 5));
  EXPECT_EQ(MirrorPoint(CPoint(5, 99), CPoint(2, 3)), CPoint(8, 3));
  // Mirroring turns x into 2 * 0 - x, so 1 and 3 become -1 and -3. The result must be ordered
  // again to keep the smaller x first.
  EXPECT_EQ(MirrorBox(CPoint(0, 0), CBox(1, 2, 3, 4)), CBox(-3, 2, -1, 4));
  EXPECT_EQ(RotateBox(CPoint(0, 0), CBox(0, 0, 10, 20), 90), CBox(-20, 0, 0, 10));
}

struct HsvCase {
  const char* label;
  CColor color;
  int hue, saturation, value;
};

class Hsv : public ::testing::TestWithParam<HsvCase> {};

TEST_P(Hsv, Components) {
  int hue = 0, saturation = 0, value = 0;
  RgbToHsv(GetParam().color, hue, saturation, value);
  EXPECT_EQ(hue, GetParam().hue);
  EXPECT_EQ(saturation, GetParam().saturation);
  EXPECT_EQ(value, GetParam().value);
}

// Colours without a hue report -1, while value is the largest component, as 128 for the grey. The
// invalid colour differs from black only in its value of -1.
const HsvCase kHsvCases[] = {
    {"Red", CColor(255, 0, 0), 0, 255, 255},
    {"Blue", CColor(0, 0, 255), 240, 255, 255},
    {"Green", CColor(0, 255, 0), 120, 255, 255},
    {"Magenta", CColor(255, 0, 255), 300, 255, 255},
    {"Grey", CColor(128, 128, 128), -1, 0, 128},
    {"Black", CColor(0, 0, 0), -1, 0, 0},
    {"Invalid", CColor::Invalid(), -1, 0, -1},
};

INSTANTIATE_TEST_SUITE_P(Colors, Hsv, ::testing::ValuesIn(kHsvCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Geometry, ColorDistance) {
  EXPECT_EQ(ColorDistance(CColor(255, 255, 255), CColor(100, 100, 100)), 155);
  // A colour with a hue is infinitely far from this grey, yet the next check puts black at
  // distance 1 from red.
  EXPECT_EQ(ColorDistance(CColor(255, 0, 0), CColor(100, 100, 100)), INT_MAX);
  EXPECT_EQ(ColorDistance(CColor(0, 0, 0), CColor(255, 0, 0)), 1);
  EXPECT_EQ(ColorDistance(CColor(0, 0, 255), CColor(255, 0, 0)), 240);  // no wrapping at 360
}

}  // namespace
