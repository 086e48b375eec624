// Conversions between Qt and cpp value types, and the text forms of
// rectangles, points and fonts.
#include "widgets/convert.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <sstream>

#include "qt_test_main.h"

namespace {

// One case for rectFromString. The row holds both the return value and the rectangle afterwards,
// so a refused text also proves that the target was left alone.
struct RectRead {
  const char* name;
  const char* text;
  bool ok;
  QRect expected;  // the untouched target when !ok
};

// No row reads -1 or -2 for x and y, so a refused read that had already stored its first number
// would show: "10,20" must not leave x at 10.
const QRect kUntouched(-1, -2, 3, 4);

class RectFromString : public ::testing::TestWithParam<RectRead> {};

TEST_P(RectFromString, ReadsOrLeavesTheTarget) {
  QRect rect = kUntouched;
  EXPECT_EQ(qtu::rectFromString(rect, GetParam().text), GetParam().ok);
  EXPECT_EQ(rect, GetParam().expected);
}

// Four numbers are needed and what follows them is ignored. In the last row 99999999999 does not
// fit a 32-bit int, and the whole read fails although three good numbers come first.
const RectRead kRectReads[] = {
    {"FourNumbers", "10,20,300,400", true, QRect(10, 20, 300, 400)},
    {"TwoNumbers", "10,20", false, kUntouched},
    {"Negative", "-5,-6,7,8", true, QRect(-5, -6, 7, 8)},
    {"BlanksBeforeNumbers", " 1, 2, 3, 4", true, QRect(1, 2, 3, 4)},
    {"TrailingTextIgnored", "1,2,3,4,junk", true, QRect(1, 2, 3, 4)},
    {"LetterInside", "1,2,x,4", false, kUntouched},
    {"Empty", "", false, kUntouched},
    {"Overflow", "1,2,3,99999999999", false, kUntouched},
};
// The row's name becomes the end of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, RectFromString, ::testing::ValuesIn(kRectReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextForms, RectAndPointRoundTrip) {
  const QRect rect(-3, 4, 50, 60);
  EXPECT_EQ(qtu::rectToString(rect), "-3,4,50,60");
  QRect back;
  ASSERT_TRUE(qtu::rectFromString(back, qtu::rectToString(rect)));
  EXPECT_EQ(back, rect);

  EXPECT_EQ(qtu::pointToString(QPoint(7, -8)), "7,-8");
  QPoint point(1, 1);
  EXPECT_TRUE(qtu::pointFromString(point, "7,-8"));
  EXPECT_EQ(point, QPoint(7, -8));
  // One number is too few for a point; x stays 7 and does not become 9.
  EXPECT_FALSE(qtu::pointFromString(point, "9"));
  EXPECT_EQ(point, QPoint(7, -8));
}

// One case for fontFromString. The expected font is complete: fields the text does not set carry
// the values of kSentinel.
struct FontRead {
  const char* name;
  const char* text;
  bool ok;
  cpp::CFont expected;
};

// Every field differs from what the rows read, so a field that was set
// where it should not have been shows.
const cpp::CFont kSentinel("Sentinel", 7, true, true, true, true, 999);

class FontFromString : public ::testing::TestWithParam<FontRead> {};

// Compares field by field, so a failure names the field that was set wrongly or missed.
TEST_P(FontFromString, SetsWhatReads) {
  cpp::CFont font = kSentinel;
  EXPECT_EQ(qtu::fontFromString(font, GetParam().text), GetParam().ok);
  const cpp::CFont& expected = GetParam().expected;
  EXPECT_EQ(font.Face(), expected.Face());
  EXPECT_EQ(font.GetSize(), expected.GetSize());
  EXPECT_EQ(font.IsBold(), expected.IsBold());
  EXPECT_EQ(font.IsItalic(), expected.IsItalic());
  EXPECT_EQ(font.IsUnderline(), expected.IsUnderline());
  EXPECT_EQ(font.IsMetric(), expected.IsMetric());
  EXPECT_EQ(font.GetMetricSize(), expected.GetMetricSize());
}

// The face and size are required. Bold, italic and underline are taken together or not at all, so
// "Arial,12,0,0" changes none of them; the metric flag likewise needs the metric size after it.
// Blanks in the face are kept.
const FontRead kFontReads[] = {
    {"FaceAndSizeOnly", "Arial,12", true, cpp::CFont("Arial", 12, true, true, true, true, 999)},
    {"FaceAlone", "Arial", false, kSentinel},
    {"NoSize", "Arial,", false, kSentinel},
    {"TwoOfThreeFlags", "Arial,12,0,0", true, cpp::CFont("Arial", 12, true, true, true, true, 999)},
    {"ThreeFlags", "Arial,12,0,1,0", true, cpp::CFont("Arial", 12, false, true, false, true, 999)},
    {"MetricFlagWithoutSize", "Arial,12,0,0,0,0", true, cpp::CFont("Arial", 12, false, false, false, true, 999)},
    {"Everything", "Courier New,9,1,0,1,0,350", true, cpp::CFont("Courier New", 9, true, false, true, false, 350)},
    {"FaceWithBlanks", " Times  ,10", true, cpp::CFont(" Times  ", 10, true, true, true, true, 999)},
};
INSTANTIATE_TEST_SUITE_P(Texts, FontFromString, ::testing::ValuesIn(kFontReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextForms, FontRoundTrip) {
  const cpp::CFont font("Courier New", 9, true, false, true, true, 350);
  EXPECT_EQ(qtu::fontToString(font), "Courier New,9,1,0,1,1,350");
  cpp::CFont back;
  ASSERT_TRUE(qtu::fontFromString(back, qtu::fontToString(font)));
  EXPECT_EQ(qtu::fontToString(back), qtu::fontToString(font));
}

TEST(TextForms, StreamsWriteBlankSeparatedNumbers) {
  std::ostringstream out;
  // The rectangle is written as its two corners: from 2 to 20 inclusive the height is 19, yet the
  // last number is 20.
  out << QSize(3, 4) << '|' << QPoint(-1, 2) << '|' << QRect(QPoint(1, 2), QPoint(10, 20));
  EXPECT_EQ(out.str(), "3 4|-1 2|1 2 10 20");
}

TEST(Conversions, TextsAreUtf8) {
  // The two characters take two and three bytes in UTF-8, so a conversion that treated each byte
  // as a character would change the text.
  const std::string path = "/home/j\xC3\xB6rg/\xE2\x82\xAC.sym";  // o umlaut, euro sign
  const QString text = qtu::toQString(path);
  EXPECT_EQ(text, QString::fromUtf8("/home/j\xC3\xB6rg/\xE2\x82\xAC.sym"));
  EXPECT_EQ(qtu::toStdString(text), path);
  EXPECT_EQ(qtu::toStdString(QString()), "");
  EXPECT_EQ(qtu::toQStringList({"a", "", "c"}), (QStringList{"a", "", "c"}));
}

TEST(Conversions, ByteArraysRefuseZeroBytes) {
  EXPECT_EQ(qtu::toByteArray(std::string("ab")), QByteArray("ab"));
  std::stringstream stream;
  stream << "xyz";
  EXPECT_EQ(qtu::toByteArray(stream), QByteArray("xyz"));

  std::string text = "kept";
  // The length is passed because a literal alone would end at its zero byte and arrive as "a". A
  // refusal leaves the target as it was.
  EXPECT_FALSE(qtu::fromByteArray(text, QByteArray("a\0b", 3)));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(qtu::fromByteArray(text, QByteArray("new")));
  EXPECT_EQ(text, "new");

  EXPECT_FALSE(qtu::fromByteArray(stream, QByteArray("\0", 1)));
  EXPECT_EQ(stream.str(), "xyz");
  EXPECT_TRUE(qtu::fromByteArray(stream, QByteArray("12 34")));
  int a = 0, b = 0;
  stream >> a >> b;
  // 12 + 34; the old "xyz" must be gone, or reading the first number would fail.
  EXPECT_EQ(a + b, 46);
}

TEST(Conversions, GeometryAndColour) {
  const cpp::CBox box(cpp::CPoint(30, 40), cpp::CPoint(10, 20));  // normalised to (10,20)-(30,40)
  EXPECT_EQ(qtu::toQRect(box), QRect(QPoint(10, 20), QPoint(30, 40)));
  // QRect's right and bottom belong to the rectangle, so the way back has to use the corners: x
  // from 10 to 30 is 21 wide, not 20.
  EXPECT_EQ(qtu::toCBox(qtu::toQRect(box)), box);
  EXPECT_EQ(qtu::toCPoint(qtu::toQPoint(cpp::CPoint(-3, 5))), cpp::CPoint(-3, 5));
  EXPECT_EQ(qtu::toCColor(qtu::toQColor(qtu::makeColor(1, 2, 3))), cpp::CColor(1, 2, 3));
  EXPECT_EQ(qtu::invertColor(QColor(0, 100, 255)), QColor(255, 155, 0));
}

TEST(Fonts, PointSizes) {
  cpp::CFont font("Arial", 10, false, false, false, false, 352);
  EXPECT_EQ(qtu::fontPointSize(font), 10);
  EXPECT_EQ(qtu::fontPointSizeScaled(font, 100), 10);  // not metric: the point size
  font.SetMetric(true);
  // q = metric size x factor / 100 hundredths of a millimetre, then points.
  EXPECT_EQ(qtu::fontPointSizeScaled(font, 1000), 10);  // q = 3520: 9.98 points
  EXPECT_EQ(qtu::fontPointSizeScaled(font, 2500), 25);  // q = 8800: 24.94 points
  // The integer division comes first: 33 x 10156 / 100 = 3351 (not 3351.48),
  // which is 9.499 points, where 3351.48 would have rounded to 10.
  font.SetMetricSize(33);
  EXPECT_EQ(qtu::fontPointSizeScaled(font, 10156), 9);
}

TEST(Fonts, FamiliesAndQFont) {
  cpp::CFont fixed("fixed", 12, true, true, true, false, 0);
  const QString family = qtu::fontFamily(fixed);
  EXPECT_FALSE(family.isEmpty());
  // The family behind "fixed" depends on the machine, so the test asks Qt whether the font it
  // resolves to has a fixed pitch.
  EXPECT_TRUE(QFontInfo(QFont(family)).fixedPitch()) << family.toStdString();
  // The expected family is worked out by Qt for the same reason; "Arial" below, being neither
  // special name, passes through unchanged.
  EXPECT_EQ(qtu::fontFamily(cpp::CFont("NonFixed", 1, false, false, false, false, 0)),
            [] {
              QFont f;
              f.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
              return f.defaultFamily();
            }());
  EXPECT_EQ(qtu::fontFamily(cpp::CFont("Arial", 1, false, false, false, false, 0)), "Arial");

  const QFont font = qtu::toQFont(fixed);
  EXPECT_EQ(font.pointSize(), 12);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_TRUE(font.italic());
  EXPECT_TRUE(font.underline());
  EXPECT_EQ(qtu::toQFont(cpp::CFont("Arial", 8, false, false, false, false, 0)).weight(), QFont::Normal);
}

}  // namespace

QTU_TEST_MAIN(QApplication)
