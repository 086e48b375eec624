/*
 * Checks the small value types: points, boxes, colours, fonts and the counted holder for values of
 * different types. Boxes are mostly tested by changing one object in steps, so each expected
 * result builds on the one before. Colours are checked in both directions, from text and to text,
 * including a round trip through the named colours. The order of points, colours and fonts is
 * tested because sorted containers depend on it, and the holder is checked by counting the objects
 * that are alive.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cpp/color.h"
#include "cpp/font.h"
#include "cpp/geometry.h"
#include "cpp/value_holder.h"

namespace {

using cpp::CBox;
using cpp::CColor;
using cpp::CPoint;

// Takes the expected edges as lowest x, lowest y, highest x and highest y, the order in which a
// normalised box is constructed.
void ExpectBox(const CBox& box, int x1, int y1, int x2, int y2) {
  EXPECT_EQ(box.GetMinX(), x1);
  EXPECT_EQ(box.GetMinY(), y1);
  EXPECT_EQ(box.GetMaxX(), x2);
  EXPECT_EQ(box.GetMaxY(), y2);
}

TEST(Points, OrderSumAndDifference) {
  CPoint p(3, 4);
  p.SetY(5);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(p + CPoint(1, -1), CPoint(4, 4));
  EXPECT_EQ(p - CPoint(1, -1), CPoint(2, 6));
  // x decides first and y only breaks ties, so the large y of the left point does not matter.
  EXPECT_TRUE(CPoint(1, 9) < CPoint(2, 0));
  EXPECT_TRUE(CPoint(1, 1) < CPoint(1, 2));
  // A point is not less than itself, which ordered containers require.
  EXPECT_FALSE(CPoint(1, 2) < CPoint(1, 2));
}

TEST(Boxes, ConstructorsAndSettersNormalise) {
  // Each axis is sorted separately: x turns from 10, 0 into 0, 10 and y from 20, 5 into 5, 20.
  ExpectBox(CBox(10, 20, 0, 5), 0, 5, 10, 20);
  ExpectBox(CBox(CPoint(5, -1), CPoint(-5, 1)), -5, -1, 5, 1);
  CBox box;
  ExpectBox(box, 0, 0, 0, 0);
  box.Set(CPoint(4, 4), CPoint(1, 2));
  ExpectBox(box, 1, 2, 4, 4);
  box.SetMin(9, 0);
  // The new minimum x of 9 lies beyond the old maximum of 4, so the two change places and the box
  // spans 4 to 9. A setter can therefore move the opposite edge as well.
  ExpectBox(box, 4, 0, 9, 4);
  box.SetMax(CPoint(-1, -1));
  ExpectBox(box, -1, -1, 4, 0);
  EXPECT_TRUE(box.IsNormalized());
}

TEST(Boxes, CentresTruncateTowardZero) {
  EXPECT_EQ(CBox(0, 0, 3, 3).GetCenter(), CPoint(1, 1));
  // -3 / 2 gives -1 here; rounding down would give -2.
  EXPECT_EQ(CBox(-3, -3, 0, 0).GetCenter(), CPoint(-1, -1));
  EXPECT_EQ(CBox(0, 0, 2147483647, 2147483647).GetCenter(), CPoint(1073741823, 1073741823));
  // The width is the difference of the edges, 12 - 2 = 10, although both edges count as inside for
  // Contains.
  EXPECT_EQ(CBox(2, 3, 12, 10).GetWidth(), 10);
  EXPECT_EQ(CBox(2, 3, 12, 10).GetHeight(), 7);
  EXPECT_EQ(CBox(2, 3, 12, 10).GetMin(), CPoint(2, 3));
  EXPECT_EQ(CBox(2, 3, 12, 10).GetMax(), CPoint(12, 10));
}

TEST(Boxes, EdgesCountForContainsAndIntersects) {
  const CBox box(0, 0, 10, 10);
  EXPECT_TRUE(box.Contains(CPoint(10, 5)));
  EXPECT_TRUE(box.Contains(CPoint(0, 0)));
  EXPECT_FALSE(box.Contains(CPoint(11, 5)));
  EXPECT_TRUE(box.Intersects(CBox(10, 0, 20, 10)));   // a shared edge
  EXPECT_TRUE(box.Intersects(CBox(10, 10, 20, 20)));  // a shared corner
  EXPECT_FALSE(box.Intersects(CBox(11, 0, 20, 10)));
  EXPECT_FALSE(box.Intersects(CBox(0, -5, 10, -1)));
  EXPECT_TRUE(CBox(2, 2, 2, 2).IsDegenerate());
  // A box with no width but some height is a line and not degenerate; both extents must be zero.
  EXPECT_FALSE(CBox(2, 2, 2, 3).IsDegenerate());
}

TEST(Boxes, ExtendOffsetAndInflate) {
  CBox box(0, 0, 10, 10);
  box.Extend(CPoint(-5, 20));
  ExpectBox(box, -5, 0, 10, 20);
  // Only the x edges move, because 1 to 2 already lies within the y range 0 to 20.
  box.Extend(CBox(-6, 1, 30, 2));
  ExpectBox(box, -6, 0, 30, 20);
  box.Offset(1, -1);
  ExpectBox(box, -5, -1, 31, 19);
  box.Offset(CPoint(-1, 1));
  ExpectBox(box, -6, 0, 30, 20);

  CBox small(0, 0, 4, 4);
  small.Inflate(1, 2);
  ExpectBox(small, -1, -2, 5, 6);
  // The four amounts apply to minimum x, minimum y, maximum x and maximum y in that order, so -1
  // becomes -2 and 6 becomes 9.
  small.Inflate(1, 0, 0, 3);
  ExpectBox(small, -2, -2, 5, 9);
  CBox shrunk(0, 0, 4, 4);
  shrunk.Inflate(-3, -3);  // more than half: left un-normalised
  ExpectBox(shrunk, 3, 3, 1, 1);
  EXPECT_FALSE(shrunk.IsNormalized());
  // Inflate leaves crossed edges as they are, so a caller that may shrink a box too far has to
  // normalise it afterwards.
  shrunk.Normalize();
  ExpectBox(shrunk, 1, 1, 3, 3);

  CBox copy;
  copy = box;
  EXPECT_FALSE(copy != box);
  copy.Offset(0, 1);
  EXPECT_TRUE(copy != box);
}

TEST(Colours, WrittenByNameOrNumbers) {
  EXPECT_EQ(cpp::ColorToText(CColor(255, 0, 0)), "Red");
  EXPECT_EQ(cpp::ColorToText(CColor(198, 195, 198)), "Light Grey");
  EXPECT_EQ(cpp::ColorToText(CColor(1, 2, 3)), "1, 2, 3");
  // The invalid colour has a text of its own, and reading "default" gives the invalid colour back.
  EXPECT_EQ(cpp::ColorToText(CColor::Invalid()), "default");
  EXPECT_EQ(CColor(), CColor(0, 0, 0));
  // Red weighs most and blue least in the order.
  EXPECT_TRUE(CColor(1, 9, 9) < CColor(2, 0, 0));
  EXPECT_TRUE(CColor(1, 2, 3) < CColor(1, 2, 4));
  EXPECT_TRUE(CColor(1, 2, 3) != CColor(1, 2, 4));
}

struct ColorRow {
  const char* name;
  std::string text;
  bool understood;
  CColor color;  // what the colour holds afterwards (it starts as (7, 7, 7))
};
class ColorTexts : public ::testing::TestWithParam<ColorRow> {};
TEST_P(ColorTexts, ReadNamesAndNumbers) {
  const ColorRow& row = GetParam();
  // The unusual starting colour shows that a text which is not understood leaves the target
  // unchanged.
  CColor color(7, 7, 7);
  EXPECT_EQ(cpp::TextToColor(color, row.text), row.understood);
  EXPECT_EQ(color, row.color);
}
// Blanks before a name are skipped, but one after it spoils the match, and case must agree. Around
// numbers, blanks are allowed on both sides. Exactly three numbers are needed, and 256 and -1 are
// refused rather than clamped.
const ColorRow kColorTexts[] = {
    {"LeadingBlanks", "  Red", true, CColor(255, 0, 0)},
    {"TrailingBlank", "Red ", false, CColor(7, 7, 7)},
    {"NamesKeepCase", "red", false, CColor(7, 7, 7)},
    {"Default", "default", true, CColor::Invalid()},
    {"NumbersWithBlanks", " 1 , 2 , 3 ", true, CColor(1, 2, 3)},
    {"Numbers", "255,0,0", true, CColor(255, 0, 0)},
    {"TooLarge", "256,0,0", false, CColor(7, 7, 7)},
    {"Negative", "-1,0,0", false, CColor(7, 7, 7)},
    {"TwoNumbers", "1,2", false, CColor(7, 7, 7)},
    {"FourNumbers", "1,2,3,4", false, CColor(7, 7, 7)},
    {"NotANumber", "1,x,3", false, CColor(7, 7, 7)},
    {"NameWithBlank", "Light Grey", true, CColor(198, 195, 198)},
    {"Empty", "", false, CColor(7, 7, 7)},
};
INSTANTIATE_TEST_SUITE_P(Colours, ColorTexts, ::testing::ValuesIn(kColorTexts),
                         [](const ::testing::TestParamInfo<ColorRow>& info) { return info.param.name; });

TEST(Colours, EveryTableColourReadsBackByItsName) {
  const char* const kNames[] = {
      "Black", "Gray10", "Gray20", "Gray30", "Gray40", "Gray50", "Gray55", "Gray60", "Gray65", "Gray70",
      "Gray75", "Gray80", "Gray90", "White", "Yellow", "Gold", "Khaki", "Wheat", "Tan", "Goldenrod",
      "Orange", "Coral", "Salmon", "Orange Red", "Red", "Indian Red", "Firebrick", "Brown", "Sienna",
      "Maroon", "Medium Violet Red", "Violet Red", "Pink", "Green", "Spring Green", "Medium Spring Green",
      "Green Yellow", "Pale Green", "Yellow Green", "Lime Green", "Medium Sea Green", "Sea Green",
      "Forest Green", "Olive Drab", "Dark Olive Green", "Dark Green", "Dark Slate Gray", "Cadet Blue",
      "Medium Aquamarine", "Aquamarine", "Turquoise", "Cyan", "Blue", "Medium Blue", "Medium Slate Blue",
      "Cornflower Blue", "Sky Blue", "Light Blue", "Light Steel Blue", "Steel Blue", "Dark Slate Blue",
      "Navy", "Midnight Blue", "Dark Orchid", "Medium Orchid", "Orchid", "Magenta", "Violet", "Plum",
      "Thistle", "Blue Violet", "Slate Blue", "Dark Red", "Dark Cyan", "Dark Magenta", "Dark Blue",
      "Mid Green", "Mid Brown", "Light Grey", "Dark Grey"};
  // Notices a name added to or lost from the list, which would otherwise only change how much the
  // loop covers.
  ASSERT_EQ(std::size(kNames), 80u);
  std::set<CColor> colours;
  for (const char* name : kNames) {
    // Starts from the invalid colour so that a read which sets nothing cannot pass the name check
    // below.
    CColor color = CColor::Invalid();
    ASSERT_TRUE(cpp::TextToColor(color, name)) << name;
    // This works only while no two names share a colour, since the way back can return just one
    // name for each.
    EXPECT_EQ(cpp::ColorToText(color), name);
    colours.insert(color);
  }
  EXPECT_EQ(colours.size(), 80u);  // no colour twice
}

TEST(Fonts, DefaultsStyleBitsAndOrder) {
  cpp::CFont font;
  EXPECT_EQ(font.GetSize(), 12);
  EXPECT_EQ(font.GetMetricSize(), 50);
  EXPECT_EQ(font.GetStyleBits(), 0);
  font.SetBold(true);
  font.SetUnderline(true);
  // Bold and underline add up to 10; italic and metric bring in another 20.
  EXPECT_EQ(font.GetStyleBits(), 10);
  font.SetItalic(true);
  font.SetMetric(true);
  EXPECT_EQ(font.GetStyleBits(), 30);
  // Face returns a reference into the font, so assigning to it changes the font itself.
  font.Face() = "Arial";
  EXPECT_EQ(font.Face(), "Arial");

  const cpp::CFont upper("ARIAL", 10, false, false, false, false, 50);
  const cpp::CFont lower("arial", 10, false, false, false, false, 50);
  EXPECT_TRUE(upper < lower);  // by character codes, case counts
  EXPECT_FALSE(lower < upper);
  // The face "A" sorts before "arial", so only the size, or the style in the next font, can place
  // these after the lower-case one.
  const cpp::CFont bigger("A", 11, false, false, false, false, 50);
  const cpp::CFont bold("A", 10, true, false, false, false, 50);
  // Its size of 1 is below all the others, which leaves the metric flag as the reason it comes
  // last.
  const cpp::CFont metric("A", 1, false, false, false, true, 50);
  EXPECT_TRUE(lower < bigger);  // size before face
  EXPECT_TRUE(lower < bold);    // style before face
  EXPECT_TRUE(bigger < metric); // the metric flag weighs most
  cpp::CFont copy = metric;
  copy.SetSize(2);
  copy.SetMetricSize(70);
  EXPECT_EQ(copy.GetMetricSize(), 70);
  // Both sizes of the copy are larger, 2 against 1 and 70 against 50, and the original must have
  // kept its own.
  EXPECT_TRUE(metric < copy);
}

// Counts the objects that are alive. The copy constructor has to count too, because the holder
// keeps a copy and each destructor takes one off. Declaring it also rules out an implicit move
// that would go uncounted.
struct Tracked {
  static int alive;
  Tracked() { ++alive; }
  Tracked(const Tracked&) { ++alive; }
  ~Tracked() { --alive; }
};
int Tracked::alive = 0;

TEST(ValueHolders, CountedAndTyped) {
  {
    // The new holder already counts one reference, and false lets the pointer take that over
    // instead of adding a second. The temporary Tracked is gone after this statement, leaving only
    // the held copy.
    cpp::value_ptr shared(new cpp::value_holder<Tracked>(Tracked()), false);
    EXPECT_EQ(shared->count, 1);
    EXPECT_EQ(shared->type(), typeid(Tracked));
    {
      cpp::value_ptr second = shared;
      EXPECT_EQ(shared->count, 2);
    }
    EXPECT_EQ(shared->count, 1);
    // Sharing copied the pointer and not the value, so one object is still all there is.
    EXPECT_EQ(Tracked::alive, 1);
  }
  // The last pointer has gone out of scope and has destroyed the holder together with its value.
  EXPECT_EQ(Tracked::alive, 0);
  // A holder can also live on the stack, where its scope ends it; no value_ptr may take ownership
  // of this one.
  cpp::value_holder<std::string> text("pin");
  EXPECT_EQ(text.held, "pin");
  EXPECT_EQ(text.type(), typeid(std::string));
}

}  // namespace
