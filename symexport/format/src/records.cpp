/*
 * Turns each record of a sheet or symbol file into one text line and writes it to a stream. The
 * stream operators pick a tag and a field order, and the local Line builder collects the fields in
 * a string that reaches the stream in a single write at the end. Since the stream's own number
 * formatting is never used, its width, fill and locale do not affect a record. The saver's
 * CRecordWriter calls these operators in file order, and graphic items reach them through Accept
 * and a visitor. Which records are left out is decided by that caller, not here.
 */
#include "sk/records.h"

#include <charconv>

#include "sk/items.h"
#include "sk/visitor.h"

namespace sk {

namespace {

// Builds one record line: the tag, then each field after one blank, then CR LF.
// Numbers are written with to_chars, so no stream locale can group or
// localise them.
class Line {
 public:
  explicit Line(const char* tag) : text_(tag) { text_.reserve(96); }  // one allocation for most records
  Line& Int(long long value) {
    // The longest long long takes 20 characters with its sign, so the conversion cannot run out of
    // room. to_chars adds no terminating zero, hence the append by range.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_ += ' ';
    text_.append(digits, end);
    return *this;
  }
  // The value goes in unquoted and unescaped. An empty one still leaves its blank, so an F record
  // without a value is "F " before the line end.
  Line& Text(const std::string& value) {
    text_ += ' ';
    text_ += value;
    return *this;
  }
  // Adds no blank of its own, unlike Int and Text.
  Line& Raw(const std::string& value) {
    text_ += value;
    return *this;
  }
  // Appends the line end to the buffer itself, so it must be the last call on a Line and be made
  // once.
  std::ostream& WriteTo(std::ostream& out) {
    text_ += "\r\n";
    return out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  }

 private:
  std::string text_;
};

std::ostream& WriteAttrLineImpl(std::ostream& out, const char* tag, const Attr& r) {
  return Line(tag)
      .Int(r.x)
      .Int(r.y)
      .Int(r.fontSize)
      .Int(r.orientation)
      .Int(r.origin)
      .Int(r.visibility)
      .Text(r.text)
      .WriteTo(out);
}

std::ostream& WriteSegment(std::ostream& out, const char* tag, const ISegLine& r) {
  return Line(tag).Int(r.GetLowJointId()).Int(r.GetHighJointId()).WriteTo(out);
}

// Two digits: a leading '0' before any value below 10.
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The scale as a stream writes a float by default: six significant digits,
// fixed or exponent form, without trailing zeros (1 gives "1", 0.5 "0.5").
std::string ScaleText(float scale) {
  // Six digits with sign, point and exponent fit easily in 32 characters. A scale of 1234567 comes
  // out as 1.23457e+06, so digits past the sixth are lost.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, scale, std::chars_format::general, 6).ptr;
  return std::string(digits, end);
}

// A symbol name with a blank is written in double quotes, the form the reader
// takes back as one field; a name the quoted form cannot hold stays as it is.
std::string SymbolNameField(const std::string& name) {
  // lib:AND2 stays bare and "my part" gains quotes, while a name holding a blank together with a
  // quote or a caret is returned unchanged.
  if (name.find(' ') == std::string::npos || name.find_first_of("\"'^") != std::string::npos) return name;
  return '"' + name + '"';
}

}  // namespace

// Inside each class *this has the concrete type, which selects the matching Visit overload. The
// saver relies on this to write a figure's graph without knowing its kind.
void a_line::Accept(CVisitor& visitor) { visitor.Visit(*this); }
void b_line::Accept(CVisitor& visitor) { visitor.Visit(*this); }
void c_line::Accept(CVisitor& visitor) { visitor.Visit(*this); }
void l_line::Accept(CVisitor& visitor) { visitor.Visit(*this); }
// Default for visitors that treat text like other graphics; CSaveVisitor has its own version,
// which writes the item.
void CVisitor::Visit(CText& item) { VisitGraph(item); }

I_line::I_line(int idValue, const std::string& name, int number, int xv, int yv, int orient, float scaleValue,
               std::string refdesValue)
    : id(idValue), symbolNumber(number), x(xv), y(yv), orientation(orient), scale(scaleValue),
      refdes(std::move(refdesValue)) {
  // Only the first colon separates: lib:AND2:x gives library "lib" and symbol "AND2:x". Without a
  // colon the library stays empty.
  const std::size_t colon = name.find(':');
  if (colon == std::string::npos) {
    symbol = name;
  } else {
    library = name.substr(0, colon);
    symbol = name.substr(colon + 1);
  }
}

// Reverses the constructor's split, except that a name starting with a colon loses it, because an
// empty library adds no prefix.
std::string I_line::GetSymbolName() const { return library.empty() ? symbol : library + ":" + symbol; }

std::ostream& operator<<(std::ostream& out, const a_line& r) {
  return Line("a").Int(r.x1).Int(r.y1).Int(r.x2).Int(r.y2).Int(r.x3).Int(r.y3).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const b_line& r) {
  return Line("b").Int(r.x1).Int(r.y1).Int(r.x2).Int(r.y2).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const c_line& r) {
  return Line("c").Int(r.x).Int(r.y).Int(r.radius).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const i_line& r) { return Line("i").Int(r.lastUsedId).WriteTo(out); }

std::ostream& operator<<(std::ostream& out, const l_line& r) {
  Line line("l");
  // The point count comes before the coordinates and must match the pairs that follow. Points
  // (0,0) and (10,5) give "l 2 0 0 10 5 ", with a closing blank before the line end.
  line.Int(static_cast<long long>(r.points.size()));
  for (const cpp::CPoint& p : r.points) line.Int(p.x).Int(p.y);
  return line.Raw(" ").WriteTo(out);
}

// Lets a caller choose the tag apart from the record's type: the saver writes the same attribute
// lines as A for items and as U for the sheet or symbol itself.
std::ostream& WriteAttrLine(std::ostream& out, const char* tag, const Attr& r) { return WriteAttrLineImpl(out, tag, r); }
std::ostream& operator<<(std::ostream& out, const A_line& r) { return WriteAttrLineImpl(out, "A", r); }
std::ostream& operator<<(std::ostream& out, const U_line& r) { return WriteAttrLineImpl(out, "U", r); }
std::ostream& operator<<(std::ostream& out, const B_line& r) { return WriteSegment(out, "B", r); }
std::ostream& operator<<(std::ostream& out, const S_line& r) { return WriteSegment(out, "S", r); }

std::ostream& operator<<(std::ostream& out, const C_line& r) {
  return Line("C").Int(r.netId).Int(r.jointId).Int(r.pinId).Text(r.pinNumber).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const D_line& r) {
  return Line("D").Int(r.x1).Int(r.y1).Int(r.x2).Int(r.y2).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const E_line&) { return Line("E").Raw(" ").WriteTo(out); }
std::ostream& operator<<(std::ostream& out, const F_line& r) { return Line("F").Text(r.value).WriteTo(out); }
std::ostream& operator<<(std::ostream& out, const GRPHSTL_line& r) {
  return Line("|GRPHSTL").Int(r.rgb).Int(r.fillStyle).Int(r.lineStyle).Int(r.lineWidth).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const FNTSTL_line& r) {
  return Line("|FNTSTL").Int(r.rgb).Int(r.fontId).WriteTo(out);
}

std::ostream& operator<<(std::ostream& out, const I_line& r) {
  // The library prefix is joined on before quoting, so the quotes enclose the whole name. A
  // typical line is "I 5 lib:AND2 1 100 200 0 1 U1".
  return Line("I")
      .Int(r.id)
      .Text(SymbolNameField(r.GetSymbolName()))
      .Int(r.symbolNumber)
      .Int(r.x)
      .Int(r.y)
      .Int(r.orientation)
      .Text(ScaleText(r.scale))
      .Text(r.refdes)
      .WriteTo(out);
}

std::ostream& operator<<(std::ostream& out, const J_line& r) {
  return Line("J").Int(r.x).Int(r.y).Int(r.jointType).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const K_line& r) {
  // The saver's StoredSymbolName takes everything after the stamp's following blank as the name,
  // so the name may hold blanks but the stamp may not.
  return Line("K").Text(r.datastamp).Text(r.internalData).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const L_line& r) {
  return Line("L")
      .Int(r.x)
      .Int(r.y)
      .Int(r.textSize)
      .Int(r.orientation)
      .Int(r.origin)
      .Int(r.scope)
      .Int(r.textVisibility)
      .Int(r.labelSense)
      .Text(r.text)
      .WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const N_line& r) { return Line("N").Int(r.netId).WriteTo(out); }
std::ostream& operator<<(std::ostream& out, const P_line& r) {
  return Line("P")
      .Int(r.pinId)
      .Int(r.boundaryX)
      .Int(r.boundaryY)
      .Int(r.interiorX)
      .Int(r.interiorY)
      .Int(r.pinType)
      .Int(r.pinSide)
      .Int(r.labelSense)
      .WriteTo(out);
}

// "R h:mm:s_month-day-yy": month 0-11 written plus one; a year field of 100
// and above (2000 onward) as the year minus 100 in at least two digits, one
// below 100 (1900 to 1999, or a two-digit year read from a file) as itself.
std::ostream& operator<<(std::ostream& out, const R_line& r) {
  // Only minute and year are padded; a negative second is written as 0. With 9:05:07, month 0, day
  // 3 and year 105 the stamp is "9:05:7_1-3-05".
  const std::string stamp = std::to_string(r.hour) + ":" + TwoDigits(r.minute) + ":" +
                            std::to_string(r.second < 0 ? 0 : r.second) + "_" + std::to_string(r.month + 1) +
                            "-" + std::to_string(r.day) + "-" +
                            TwoDigits(r.year >= 100 ? r.year - 100 : r.year);
  return Line("R").Text(stamp).WriteTo(out);
}

std::ostream& operator<<(std::ostream& out, const Q_line& r) {
  // A colour index of -1 is written like any other number here; WriteGraphAttr drops such records
  // before they arrive.
  return Line("Q").Int(r.colorIndex).Int(r.fillStyle).Int(r.lineStyle).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const T_line& r) {
  return Line("T").Int(r.x).Int(r.y).Int(r.textSize).Int(r.orientation).Int(r.origin).Text(r.text).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const TVRNT_line& r) {
  return Line("|TVRNT").Int(r.variant).Int(r.x).Int(r.y).Int(r.orientation).Int(r.origin).WriteTo(out);
}
std::ostream& operator<<(std::ostream& out, const V_line& r) { return Line("V").Int(r.version).WriteTo(out); }
std::ostream& operator<<(std::ostream& out, const X_line& r) {
  return Line("X").Int(r.pinId).Text(r.pinNumber).WriteTo(out);
}
// Takes a reference, so the record must exist; WriteHeader tests each optional header pointer
// before writing it.
std::ostream& operator<<(std::ostream& out, const Y_line& r) { return Line("Y").Int(r.blockType).WriteTo(out); }
std::ostream& operator<<(std::ostream& out, const Z_line& r) { return Line("Z").Int(r.sheetSize).WriteTo(out); }

}  // namespace sk
