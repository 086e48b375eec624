#pragma once
// Bridges between Qt's value types and the cpp value types of the symbol
// models: texts (UTF-8 on the std::string side), lists, byte arrays, points,
// boxes, colours and fonts, and the text forms of rectangles, points and fonts
// kept in settings files. A text-form reader returns false and leaves its
// target as it was when the text does not read.
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cpp/color.h"
#include "cpp/font.h"
#include "cpp/geometry.h"

namespace qtu {

// --- Texts and lists
std::string toStdString(const QString& text);
QString toQString(const std::string& text);
QStringList toQStringList(const std::vector<std::string>& texts);
// The characters, without a terminating zero.
QByteArray toByteArray(const std::string& text);
QByteArray toByteArray(const std::stringstream& stream);
// False (target unchanged) when the array holds a zero byte.
bool fromByteArray(std::string& text, const QByteArray& bytes);
bool fromByteArray(std::stringstream& stream, const QByteArray& bytes);

// --- Geometry and colour
QPoint toQPoint(const cpp::CPoint& point);
cpp::CPoint toCPoint(const QPoint& point);
// From the box's first corner to its second, both inside the rectangle.
QRect toQRect(const cpp::CBox& box);
// From the rectangle's top-left to its bottom-right point.
cpp::CBox toCBox(const QRect& rect);
QColor toQColor(const cpp::CColor& color);
cpp::CColor makeColor(int red, int green, int blue);
cpp::CColor toCColor(const QColor& color);
QColor invertColor(const QColor& color);

// --- Fonts
int fontPointSize(const cpp::CFont& font);
// With the metric flag: the metric size (hundredths of a millimetre) times
// factor / 100 (integer division), in points, rounded; else the point size.
int fontPointSizeScaled(const cpp::CFont& font, int factor);
// The face, except "NONFIXED" and "FIXED" (any case): the default sans-serif
// and fixed-pitch families.
QString fontFamily(const cpp::CFont& font);
QFont toQFont(const cpp::CFont& font);
QFont toQFontScaled(const cpp::CFont& font, int factor);

// --- Text forms
// "left,top,width,height".
std::string rectToString(const QRect& rect);
bool rectFromString(QRect& rect, const std::string& text);
// "x,y".
std::string pointToString(const QPoint& point);
bool pointFromString(QPoint& point, const std::string& text);
// "face,size,bold,italic,underline,metric,metricSize" (flags 0 or 1). The
// reader needs the face and the size; it sets the three style flags only when
// all three read, and the metric flag and size only when both read.
std::string fontToString(const cpp::CFont& font);
bool fontFromString(cpp::CFont& font, const std::string& text);

}  // namespace qtu

// "width height", "x y" and "left top right bottom" (top-left, then
// bottom-right point), for debug output; there is no reader.
std::ostream& operator<<(std::ostream& out, const QSize& size);
std::ostream& operator<<(std::ostream& out, const QPoint& point);
std::ostream& operator<<(std::ostream& out, const QRect& rect);
