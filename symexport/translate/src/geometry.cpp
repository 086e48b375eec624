// Mirroring and rotating points and boxes; hue, saturation and value of colours.
#include "translate/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "cpp/numbers.h"

cpp::CPoint MirrorPoint(const cpp::CPoint& centre, const cpp::CPoint& point) {
  return cpp::CPoint(2 * centre.x - point.x, point.y);
}

// Mirroring exchanges the left and right edges, so the old maximum x supplies the new minimum:
// about x = 10, a box from 12 to 15 becomes 5 to 8.
cpp::CBox MirrorBox(const cpp::CPoint& centre, const cpp::CBox& box) {
  return cpp::CBox(cpp::CPoint(2 * centre.x - box.GetMaxX(), box.GetMaxY()),
                   cpp::CPoint(2 * centre.x - box.GetMinX(), box.GetMinY()));
}

// The angle is in degrees, and a positive one turns +x towards +y: (13, 10) about (10, 10) by 90
// gives (10, 13). Rounding the offset absorbs the tiny nonzero cosine of 90 degrees.
cpp::CPoint RotatePoint(const cpp::CPoint& centre, const cpp::CPoint& point, int angle) {
  const double theta = angle * 3.141592653589793 / 180;
  const double ox = static_cast<double>(point.x) - centre.x;
  const double oy = static_cast<double>(point.y) - centre.y;
  return cpp::CPoint(centre.x + cpp::Round(ox * std::cos(theta) - oy * std::sin(theta)),
                     centre.y + cpp::Round(ox * std::sin(theta) + oy * std::cos(theta)));
}

// The two corners stay opposite corners of the turned box at multiples of 90 degrees, but either
// may then hold the larger x or y.
cpp::CBox RotateBox(const cpp::CPoint& centre, const cpp::CBox& box, int angle) {
  return cpp::CBox(RotatePoint(centre, box.GetMin(), angle), RotatePoint(centre, box.GetMax(), angle));
}

void RgbToHsv(const cpp::CColor& color, int& hue, int& saturation, int& value) {
  // Unsigned components, wide arithmetic: the invalid colour (-1) must not overflow.
  const std::int64_t r = static_cast<std::uint32_t>(color.GetRed());
  const std::int64_t g = static_cast<std::uint32_t>(color.GetGreen());
  const std::int64_t b = static_cast<std::uint32_t>(color.GetBlue());
  const std::int64_t max = std::max({r, g, b});
  const std::int64_t min = std::min({r, g, b});
  const std::int64_t d = max - min;
  value = static_cast<int>(static_cast<std::uint32_t>(max));
  // Adding half the divisor before dividing rounds 255 * d / max to the nearest integer.
  saturation = max == 0 ? 0 : static_cast<int>((510 * d + max) / (2 * max));
  // Equal components end here with hue -1, before the divisions by d below.
  if (saturation == 0) {
    hue = -1;
    return;
  }
  // Each branch keeps its numerator non-negative, so the integer division rounds to nearest. For
  // (255, 128, 0) the first gives 15615 / 510 = 30.
  std::int64_t h = 0;
  if (r >= g && r >= b)
    h = g >= b ? (120 * (g - b) + d) / (2 * d) : (120 * (d - b + g) + d) / (2 * d) + 300;
  else if (g >= b)
    h = b > r ? (120 * (b - r) + d) / (2 * d) + 120 : (120 * (d - r + b) + d) / (2 * d) + 60;
  else
    h = r > g ? (120 * (r - g) + d) / (2 * d) + 240 : (120 * (d - g + r) + d) / (2 * d) + 180;
  hue = static_cast<int>(h);
}

// A grey colour is compared by value, and only with a grey reference; INT_MAX rules out a coloured
// one. Other colours compare by hue alone.
int ColorDistance(const cpp::CColor& reference, const cpp::CColor& color) {
  int refHue = 0, refSaturation = 0, refValue = 0;
  int hue = 0, saturation = 0, value = 0;
  RgbToHsv(reference, refHue, refSaturation, refValue);
  RgbToHsv(color, hue, saturation, value);
  auto grey = [](const cpp::CColor& c) { return c.GetRed() == c.GetGreen() && c.GetGreen() == c.GetBlue(); };
  auto distance = [](int a, int b) {
    const long long d = std::llabs(static_cast<long long>(a) - b);
    return d > INT_MAX ? INT_MAX : static_cast<int>(d);
  };
  if (grey(color)) return grey(reference) ? distance(value, refValue) : INT_MAX;
  return distance(hue, refHue);
}
