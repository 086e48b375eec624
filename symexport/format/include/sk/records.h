#pragma once
// The line records of the schematic ASCII symbol and sheet files: one
// structure per record kind, named after its tag, with public fields in file
// order, and one writer per kind that prints the record as its exact line
// (fields separated by single blanks, "\r\n" at the end). Records are shared
// by std::shared_ptr between the parser, the document model and the saver.
//
// Constructors check no range; the reader enforces the ranges (parser.h).
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cpp/geometry.h"

namespace sk {

class CVisitor;

// Kind codes of lines, as the reader gives them and the loaders compare them.
enum LineKind : int {
  kUnknownPipe = 0,     // "|" and an unknown keyword (skipped)
  kPlusContinuation = 1,
  kIndentedContinuation = 2,
  kArc = 3,             // a
  kBox = 4,             // b
  kCircle = 5,          // c
  kLastId = 6,          // i
  kPolyline = 7,        // l
  kAttribute = 8,       // A
  kBus = 9,             // B
  kConnectedPin = 10,   // C
  kBoundingBox = 11,    // D
  kEnd = 12,            // E
  kCaseSensitive = 13,  // F
  kGraphStyle = 14,     // |GRPHSTL
  kFontStyle = 15,      // |FNTSTL
  kInstance = 16,       // I
  kJoint = 17,          // J
  kDatastamp = 18,      // K
  kLabel = 19,          // L
  kNet = 20,            // N
  kPin = 21,            // P
  kTimestamp = 22,      // |R
  kGraphAttr = 23,      // Q
  kSegment = 24,        // S
  kText = 25,           // T
  kVariant = 26,        // |TVRNT
  kUAttribute = 27,     // U
  kVersion = 28,        // V
  kUnconnectedPin = 29, // X
  kBlockType = 30,      // Y
  kSheetSize = 31,      // Z
};

// --- Bases

// A graphic item (a, b, c, l records and texts); Accept calls the visitor's
// Visit for the item's own kind.
class IGraph {
 public:
  virtual ~IGraph() = default;
  virtual void Accept(CVisitor& visitor) = 0;
};

// An attribute: of an item (A) or of a sheet or symbol as a whole (U).
struct Attr {
  Attr() = default;
  Attr(int xValue, int yValue, int size, int orient, int originCode, int visible, std::string textValue)
      : x(xValue), y(yValue), fontSize(size), orientation(orient), origin(originCode), visibility(visible),
        text(std::move(textValue)) {}
  virtual ~Attr() = default;

  int x = 0;
  int y = 0;
  int fontSize = 0;
  int orientation = 0;
  int origin = 0;
  int visibility = 0;
  std::string text;  // name, "=", value
};

// A wire segment between two joints of its net: bus (B) or net (S).
class ISegLine {
 public:
  ISegLine(int low, int high) : lowJointId(low), highJointId(high) {}
  virtual ~ISegLine() = default;
  virtual std::pair<int, int> GetJoints() const { return {lowJointId, highJointId}; }
  virtual int GetLowJointId() const { return lowJointId; }
  virtual int GetHighJointId() const { return highJointId; }

  int lowJointId = 0;
  int highJointId = 0;
};

// --- Graphic records

struct a_line : IGraph {  // arc through three points
  a_line() = default;
  a_line(int x1v, int y1v, int x2v, int y2v, int x3v, int y3v)
      : x1(x1v), y1(y1v), x2(x2v), y2(y2v), x3(x3v), y3(y3v) {}
  void Accept(CVisitor& visitor) override;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct b_line : IGraph {  // box
  b_line() = default;
  b_line(int x1v, int y1v, int x2v, int y2v) : x1(x1v), y1(y1v), x2(x2v), y2(y2v) {}
  void Accept(CVisitor& visitor) override;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct c_line : IGraph {  // circle
  c_line() = default;
  c_line(int xv, int yv, int r) : x(xv), y(yv), radius(r) {}
  void Accept(CVisitor& visitor) override;
  int x = 0, y = 0, radius = 0;
};

struct l_line : IGraph {  // polyline
  l_line() = default;
  explicit l_line(std::vector<cpp::CPoint> pointList) : points(std::move(pointList)) {}
  void Accept(CVisitor& visitor) override;
  std::vector<cpp::CPoint> points;
};

struct T_line {  // free text
  T_line() = default;
  T_line(int xv, int yv, int size, int orient, int originCode, std::string textValue)
      : x(xv), y(yv), textSize(size), orientation(orient), origin(originCode), text(std::move(textValue)) {}
  int x = 0, y = 0, textSize = 0, orientation = 0, origin = 0;
  std::string text;
};

struct TVRNT_line {  // variant placement of a text, attribute or label
  TVRNT_line() = default;
  TVRNT_line(int variantNumber, int xv, int yv, int orient, int originCode)
      : variant(variantNumber), x(xv), y(yv), orientation(orient), origin(originCode) {}
  int variant = 0, x = 0, y = 0, orientation = 0, origin = 0;
};

// --- Style records

struct Q_line {  // palette colour, fill style, line style; -1 is unset
  Q_line() = default;
  Q_line(int color, int fill, int line) : colorIndex(color), fillStyle(fill), lineStyle(line) {}
  int colorIndex = -1, fillStyle = -1, lineStyle = -1;
};

struct GRPHSTL_line {  // graph style: 0xRRGGBB or -1, fill, line style, line width
  GRPHSTL_line() = default;
  GRPHSTL_line(int color, int fill, int line, int width) : rgb(color), fillStyle(fill), lineStyle(line), lineWidth(width) {}
  int rgb = 0, fillStyle = 0, lineStyle = 0, lineWidth = 0;
};

struct FNTSTL_line {  // font style: 0xRRGGBB or -1, font identifier
  FNTSTL_line() = default;
  FNTSTL_line(int color, int font) : rgb(color), fontId(font) {}
  int rgb = 0, fontId = 0;
};

// --- Attributes and labels

struct A_line : Attr {
  using Attr::Attr;
};

struct U_line : Attr {
  using Attr::Attr;
};

struct L_line {
  L_line() = default;
  L_line(int xv, int yv, int size, int orient, int originCode, int scopeValue, int visible, int sense,
         std::string textValue)
      : x(xv), y(yv), textSize(size), orientation(orient), origin(originCode), scope(scopeValue),
        textVisibility(visible), labelSense(sense), text(std::move(textValue)) {}
  int x = 0, y = 0, textSize = 0, orientation = 0, origin = 0, scope = 0, textVisibility = 0, labelSense = 0;
  std::string text;
};

// --- Symbol pin

// The structure holds the side before the type; file and constructor put the type first.
struct P_line {
  P_line() = default;
  P_line(int id, int bx, int by, int ix, int iy, int type, int side, int sense)
      : pinId(id), boundaryX(bx), boundaryY(by), interiorX(ix), interiorY(iy), pinSide(side), pinType(type),
        labelSense(sense) {}
  int pinId = 0, boundaryX = 0, boundaryY = 0, interiorX = 0, interiorY = 0, pinSide = 0, pinType = 0,
      labelSense = 0;
};

// --- Sheet records

struct I_line {  // component instance
  I_line() = default;
  // `name` is "library:symbol" or the symbol alone (split at the first ':').
  I_line(int idValue, const std::string& name, int number, int xv, int yv, int orient, float scaleValue,
         std::string refdesValue);
  // "library:symbol", or the symbol alone when the library is empty.
  std::string GetSymbolName() const;

  int id = 0;
  std::string library;
  std::string symbol;
  int symbolNumber = 0;
  int x = 0, y = 0, orientation = 0;
  float scale = 1.0f;
  std::string refdes;
};

struct X_line {  // unconnected instance pin
  X_line() = default;
  X_line(int id, std::string number) : pinId(id), pinNumber(std::move(number)) {}
  int pinId = 0;
  std::string pinNumber;
};

struct C_line {  // instance pin on a net
  C_line() = default;
  C_line(int net, int joint, int pin, std::string number)
      : netId(net), jointId(joint), pinId(pin), pinNumber(std::move(number)) {}
  int netId = 0, jointId = 0, pinId = 0;
  std::string pinNumber;
};

struct N_line {
  N_line() = default;
  explicit N_line(int id) : netId(id) {}
  int netId = 0;
};

struct J_line {  // joint of the current net
  J_line() = default;
  J_line(int xv, int yv, int type) : x(xv), y(yv), jointType(type) {}
  int x = 0, y = 0, jointType = 0;
};

struct B_line : ISegLine {  // bus segment
  B_line(int low = 0, int high = 0) : ISegLine(low, high) {}
};

struct S_line : ISegLine {  // net segment
  S_line(int low = 0, int high = 0) : ISegLine(low, high) {}
};

// --- Header records

struct V_line {
  V_line() = default;
  explicit V_line(int value) : version(value) {}
  int version = 0;
};

struct K_line {
  K_line() = default;
  K_line(std::string stamp, std::string data) : datastamp(std::move(stamp)), internalData(std::move(data)) {}
  K_line(long stamp, std::string data) : datastamp(std::to_string(stamp)), internalData(std::move(data)) {}
  std::string datastamp;
  std::string internalData;  // holds the symbol's name
};

struct F_line {
  F_line() = default;
  explicit F_line(std::string text) : value(std::move(text)) {}
  std::string value;  // the case sensitive value
};

// Time stamp in calendar-time conventions: month 0 to 11, years since 1900,
// second -1 when the line gives none.
struct R_line {
  R_line() = default;
  R_line(int h, int m, int s, int d, int mon, int y) : hour(h), minute(m), second(s), day(d), month(mon), year(y) {}
  int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
};

struct D_line {  // bounding box
  D_line() = default;
  D_line(int x1v, int y1v, int x2v, int y2v) : x1(x1v), y1(y1v), x2(x2v), y2(y2v) {}
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Y_line {
  Y_line() = default;
  explicit Y_line(int value) : blockType(value) {}
  int blockType = 0;  // 3: a sheet border symbol
};

struct Z_line {
  Z_line() = default;
  explicit Z_line(int value) : sheetSize(value) {}
  int sheetSize = 0;
};

struct i_line {
  i_line() = default;
  explicit i_line(int value) : lastUsedId(value) {}
  int lastUsedId = 0;
};

struct E_line {};

// --- Writers: one line each, "\r\n" included. The "|R" writer begins with
// "R "; the caller writes the "|" before it.
std::ostream& operator<<(std::ostream& out, const a_line& r);
std::ostream& operator<<(std::ostream& out, const b_line& r);
std::ostream& operator<<(std::ostream& out, const c_line& r);
std::ostream& operator<<(std::ostream& out, const i_line& r);
std::ostream& operator<<(std::ostream& out, const l_line& r);
std::ostream& operator<<(std::ostream& out, const A_line& r);
std::ostream& operator<<(std::ostream& out, const B_line& r);
std::ostream& operator<<(std::ostream& out, const C_line& r);
std::ostream& operator<<(std::ostream& out, const D_line& r);
std::ostream& operator<<(std::ostream& out, const E_line& r);
std::ostream& operator<<(std::ostream& out, const F_line& r);
std::ostream& operator<<(std::ostream& out, const GRPHSTL_line& r);
std::ostream& operator<<(std::ostream& out, const FNTSTL_line& r);
std::ostream& operator<<(std::ostream& out, const I_line& r);
std::ostream& operator<<(std::ostream& out, const J_line& r);
std::ostream& operator<<(std::ostream& out, const K_line& r);
std::ostream& operator<<(std::ostream& out, const L_line& r);
std::ostream& operator<<(std::ostream& out, const N_line& r);
std::ostream& operator<<(std::ostream& out, const P_line& r);
std::ostream& operator<<(std::ostream& out, const R_line& r);
std::ostream& operator<<(std::ostream& out, const Q_line& r);
std::ostream& operator<<(std::ostream& out, const S_line& r);
std::ostream& operator<<(std::ostream& out, const T_line& r);
std::ostream& operator<<(std::ostream& out, const TVRNT_line& r);
std::ostream& operator<<(std::ostream& out, const U_line& r);
std::ostream& operator<<(std::ostream& out, const V_line& r);
std::ostream& operator<<(std::ostream& out, const X_line& r);
std::ostream& operator<<(std::ostream& out, const Y_line& r);
std::ostream& operator<<(std::ostream& out, const Z_line& r);
// An attribute's fields under the given tag ("A" or "U").
std::ostream& WriteAttrLine(std::ostream& out, const char* tag, const Attr& r);

}  // namespace sk
