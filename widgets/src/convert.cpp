/*
 * Translates between the cpp value types or standard strings and their Qt counterparts, and writes
 * rectangles, points and fonts as comma-separated text and reads them back. The readers share
 * FieldReader, which walks the text once from left to right, so fields have to be asked for in the
 * order they were written. Fonts are built by makeFont, from the family fontFamily picks and a
 * point size either stored or derived from the metric size.
 */
#include "widgets/convert.h"


#include <climits>
#include <optional>

#include "cpp/numbers.h"
#include "cpp/strings.h"

namespace qtu {

namespace {

// Reads numbers separated by ',' the way sscanf("%d,%d") does: leading blanks
// skipped, an optional sign, digits; anything after the last wanted number is
// ignored.
class FieldReader {
 public:
  // Only a reference to the text is held, so the text has to outlive the reader.
  explicit FieldReader(const std::string& text, std::size_t start = 0) : text_(text), pos_(start) {}

  std::optional<int> Int() {
    while (pos_ < text_.size() && cpp::IsSpace(text_[pos_])) ++pos_;
    std::size_t p = pos_;
    bool negative = false;
    if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) negative = text_[p++] == '-';
    if (p >= text_.size() || !cpp::IsDigit(text_[p])) return std::nullopt;
    long long value = 0;
    while (p < text_.size() && cpp::IsDigit(text_[p])) {
      value = value * 10 + (text_[p++] - '0');
      // One above INT_MAX is let through because the sign is applied later: "-2147483648" is
      // INT_MIN and valid, while "2147483648" fails the range check below. Stopping here also
      // keeps a long run of digits from overflowing value.
      if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    pos_ = p;
    return static_cast<int>(value);
  }

  // Blanks are not skipped here, so "1, 2" reads as two numbers but "1 ,2" stops after the first.
  bool Comma() {
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      return true;
    }
    return false;
  }

  // ",n" as one step.
  std::optional<int> NextInt() { return Comma() ? Int() : std::nullopt; }

 private:
  const std::string& text_;
  std::size_t pos_;
};

QString hintedFamily(QFont::StyleHint hint) {
  QFont font;
  font.setStyleHint(hint, QFont::PreferDefault);
  return font.defaultFamily();
}

QFont makeFont(const cpp::CFont& font, int pointSize) {
  QFont result(fontFamily(font));
  // QFont takes only sizes above zero; for others the default size stays.
  if (pointSize > 0) result.setPointSize(pointSize);
  result.setWeight(font.IsBold() ? QFont::Bold : QFont::Normal);
  result.setItalic(font.IsItalic());
  result.setUnderline(font.IsUnderline());
  return result;
}

}  // namespace

std::string toStdString(const QString& text) { return text.toStdString(); }

QString toQString(const std::string& text) { return QString::fromStdString(text); }

QStringList toQStringList(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) list.append(toQString(text));
  return list;
}

QByteArray toByteArray(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

QByteArray toByteArray(const std::stringstream& stream) { return toByteArray(stream.str()); }

bool fromByteArray(std::string& text, const QByteArray& bytes) {
  // Bytes containing a NUL are refused before text is touched, so the caller keeps its old value.
  if (bytes.contains('\0')) return false;
  text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

bool fromByteArray(std::stringstream& stream, const QByteArray& bytes) {
  std::string text;
  if (!fromByteArray(text, bytes)) return false;
  stream.str(text);
  // str() leaves the state flags alone; without clear() a stream already read to its end would
  // give nothing of the new text.
  stream.clear();
  return true;
}

QPoint toQPoint(const cpp::CPoint& point) { return QPoint(point.x, point.y); }

cpp::CPoint toCPoint(const QPoint& point) { return cpp::CPoint(point.x(), point.y()); }

// This QRect constructor counts both corners in: (0, 0) to (10, 10) is 11 wide. toCBox reads
// bottomRight, so a round trip gives the same corners.
QRect toQRect(const cpp::CBox& box) { return QRect(toQPoint(box.GetMin()), toQPoint(box.GetMax())); }

cpp::CBox toCBox(const QRect& rect) { return cpp::CBox(toCPoint(rect.topLeft()), toCPoint(rect.bottomRight())); }

QColor toQColor(const cpp::CColor& color) { return QColor(color.GetRed(), color.GetGreen(), color.GetBlue()); }

cpp::CColor makeColor(int red, int green, int blue) { return cpp::CColor(red, green, blue); }

cpp::CColor toCColor(const QColor& color) { return cpp::CColor(color.red(), color.green(), color.blue()); }

// The alpha of the input is dropped and the result is opaque; (255, 0, 100) becomes (0, 255, 155).
QColor invertColor(const QColor& color) { return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()); }

int fontPointSize(const cpp::CFont& font) { return font.GetSize(); }

// Only metric fonts follow the factor, which is a percentage; 25400 metric units make 72 points. A
// metric size of 3528 at factor 50 gives q = 1764, then about 5.0003, rounded to 5.
int fontPointSizeScaled(const cpp::CFont& font, int factor) {
  if (!font.IsMetric()) return font.GetSize();
  const int q = (font.GetMetricSize() * factor) / 100;
  return cpp::Round(q * 72.0 / 25400.0);
}

// The faces NONFIXED and FIXED, in upper or lower case, stand for the sans-serif or typewriter
// family Qt picks on this system; other names pass unchanged.
QString fontFamily(const cpp::CFont& font) {
  if (cpp::EqualNoCase(font.Face(), "NONFIXED")) return hintedFamily(QFont::SansSerif);
  if (cpp::EqualNoCase(font.Face(), "FIXED")) return hintedFamily(QFont::TypeWriter);
  return toQString(font.Face());
}

QFont toQFont(const cpp::CFont& font) { return makeFont(font, fontPointSize(font)); }

QFont toQFontScaled(const cpp::CFont& font, int factor) { return makeFont(font, fontPointSizeScaled(font, factor)); }

std::string rectToString(const QRect& rect) {
  return std::to_string(rect.left()) + "," + std::to_string(rect.top()) + "," + std::to_string(rect.width()) + "," +
         std::to_string(rect.height());
}

bool rectFromString(QRect& rect, const std::string& text) {
  FieldReader reader(text);
  const auto left = reader.Int();
  const auto top = left ? reader.NextInt() : std::nullopt;
  const auto width = top ? reader.NextInt() : std::nullopt;
  const auto height = width ? reader.NextInt() : std::nullopt;
  // Each field is read only if the one before it was, so a present height proves all four; on
  // failure rect keeps its value.
  if (!height) return false;
  rect = QRect(*left, *top, *width, *height);
  return true;
}

std::string pointToString(const QPoint& point) { return std::to_string(point.x()) + "," + std::to_string(point.y()); }

bool pointFromString(QPoint& point, const std::string& text) {
  FieldReader reader(text);
  const auto x = reader.Int();
  const auto y = x ? reader.NextInt() : std::nullopt;
  if (!y) return false;
  point = QPoint(*x, *y);
  return true;
}

std::string fontToString(const cpp::CFont& font) {
  const auto flag = [](bool on) { return on ? std::string(",1") : std::string(",0"); };
  return font.Face() + "," + std::to_string(font.GetSize()) + flag(font.IsBold()) + flag(font.IsItalic()) +
         flag(font.IsUnderline()) + flag(font.IsMetric()) + "," + std::to_string(font.GetMetricSize());
}

// Face and size are required; without them the result is false and font is unchanged. The rest
// counts in groups: "Arial,12,1" sets face and size but leaves bold as it was, since the three
// style flags are applied only together, and the metric flag likewise needs its size.
bool fontFromString(cpp::CFont& font, const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  FieldReader reader(text, comma + 1);
  const auto size = reader.Int();
  if (!size) return false;
  font.Face() = text.substr(0, comma);
  font.SetSize(*size);
  const auto bold = reader.NextInt();
  const auto italic = bold ? reader.NextInt() : std::nullopt;
  const auto underline = italic ? reader.NextInt() : std::nullopt;
  if (!underline) return true;
  font.SetBold(*bold != 0);
  font.SetItalic(*italic != 0);
  font.SetUnderline(*underline != 0);
  const auto metric = reader.NextInt();
  const auto metricSize = metric ? reader.NextInt() : std::nullopt;
  if (metricSize) {
    font.SetMetric(*metric != 0);
    font.SetMetricSize(*metricSize);
  }
  return true;
}

}  // namespace qtu

std::ostream& operator<<(std::ostream& out, const QSize& size) { return out << size.width() << ' ' << size.height(); }

std::ostream& operator<<(std::ostream& out, const QPoint& point) { return out << point.x() << ' ' << point.y(); }

// Writes corners, not sizes: QRect(1, 2, 3, 4) comes out as "1 2 3 5", whereas rectToString gives
// "1,2,3,4".
std::ostream& operator<<(std::ostream& out, const QRect& rect) {
  return out << rect.topLeft() << ' ' << rect.bottomRight();
}
