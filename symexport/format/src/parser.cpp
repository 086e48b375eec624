/*
 * Reads a symbol or sheet file line by line and turns each line into a typed record. CParseBuffer
 * keeps one line of look-ahead, whose kind callers inspect before they choose a Parse; taking a
 * line moves the look-ahead on. CBasicParser walks a cursor through the taken line with a reader
 * for each type of field, and the Parse specializations call those readers in field order. A
 * malformed line raises CParseError, input that stops before its E line raises CError.
 * CheckLineFile runs the same parsers over a whole file and drops the records.
 */
#include "sk/parser.h"

#include <boost/regex.hpp>

#include <charconv>
#include <climits>
#include <iostream>
#include <new>

#include "cpp/numbers.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "sk/errors.h"
#include "sk/line_reader.h"

namespace sk {

// --- Errors

std::string ExceptionText(const std::exception& error) {
  // The what() text of bad_alloc is left to the implementation, so a plain phrase replaces it; the
  // cast also catches types derived from bad_alloc.
  return dynamic_cast<const std::bad_alloc*>(&error) ? "not enough memory" : error.what();
}

std::string EchoedLine(const std::string& line) {
  constexpr std::size_t kShown = 200;
  // Keeps error messages short for very long lines. A line of 200 characters is shown whole; one
  // of 250 is shown as its first 200 followed by a note that it has 250.
  if (line.size() <= kShown) return line;
  return line.substr(0, kShown) + "... (cut; the line has " + std::to_string(line.size()) + " characters)";
}

// Writes the message to stderr as soon as the object is built, before anyone catches it. That is
// why ParseToEnd and CheckLineFile set shown for a CError and not for a CParseError.
CError::CError(std::string message) : message_(std::move(message)) { std::cerr << message_ << '\n'; }

// Quotes the line last taken from the buffer, not the look-ahead, so a line has to be taken before
// an error about it is raised. The echo is the whole line with its tag, whatever the field readers
// have cut from their own copy.
CParseError::CParseError(const CParseBuffer& buffer, const std::string& message)
    : message_("syntax error in file " + buffer.GetFileName() + "\n" + message + " at line " +
               cpp::ToString(buffer.GetLineNumber()) + "\nwhile parsing " + EchoedLine(buffer.GetLine())) {}

// --- CParseBuffer

class CParseBuffer::Impl {
 public:
  Impl(std::istream& in, const std::string& filePath) : reader(in, filePath), path(filePath) {}
  virtual ~Impl() = default;

  // The kind of the look-ahead line. The starting value must differ from kEnd, or the first Next
  // would skip the read.
  int kind = -1;
  CLineReader reader;
  std::string lookahead;
  int lookaheadLineNumber = 0;
  std::string line;
  int lineNumber = 0;
  std::string path;
  // Scratch space for the line being read. Reading here first leaves line and lookahead as they
  // were if the read fails, and the swaps in Next let the three strings reuse their storage.
  std::string next;
};

CParseBuffer::CParseBuffer(std::istream& in, const std::string& filePath)
    : impl_(std::make_unique<Impl>(in, filePath)) {
  // Fills the look-ahead with the first line. Until the caller's own first Next, GetLine is empty
  // and GetLineNumber is 0.
  Next();
}

CParseBuffer::~CParseBuffer() = default;
int CParseBuffer::GetKind() const { return impl_->kind; }

// Makes the look-ahead the current line and reads one more behind it. For the lines "N 1" and "E",
// the constructor leaves "N 1" ahead, the next call returns "N 1" with "E" ahead, and calls after
// that return "E" again and again. The returned reference is overwritten by the following call.
const std::string& CParseBuffer::Next() {
  Impl& b = *impl_;
  b.lineNumber = b.lookaheadLineNumber;
  if (b.kind == kEnd) {
    // Copied, not swapped, so that the line is both current and ahead. Nothing after the E line is
    // read.
    b.line = b.lookahead;  // the "E" line stays ahead
  } else {
    // The line after the current one is fetched before the current one is handed out, so a file
    // without an E line fails when its last line is taken. An empty line before the E line ends in
    // the same error.
    if (!b.reader.ReadLine(b.next) || b.next.empty())
      throw CError("missing E line at the end of " + GetFileName());
    // The order matters: line takes the old look-ahead first, then the look-ahead takes the new
    // text. Swapped the other way round, the new line would become current and the old look-ahead
    // would be lost.
    b.line.swap(b.lookahead);
    b.lookahead.swap(b.next);
    b.lookaheadLineNumber = b.reader.GetLineNumber();
  }
  b.kind = ClassifyLine(b.lookahead);
  return b.line;
}

const std::string& CParseBuffer::GetLookahead() const { return impl_->lookahead; }
const std::string& CParseBuffer::GetLine() const { return impl_->line; }
int CParseBuffer::GetLookaheadLineNumber() const { return impl_->lookaheadLineNumber; }
int CParseBuffer::GetLineNumber() const { return impl_->lineNumber; }
std::string CParseBuffer::GetFileName() const { return cpp::ToNativePath(impl_->path); }

// --- Field readers

namespace {

// The field readers over the rest of the current line. Every failure throws
// CParseError with the field's label in its message.
class CBasicParser {
 public:
  CBasicParser(std::istream& in, const std::string& filePath) : buffer_(in, filePath) {}
  virtual ~CBasicParser() = default;

  const CParseBuffer& Buffer() const { return buffer_; }

 protected:
  [[noreturn]] void Fail(const std::string& message) const { throw CParseError(buffer_, message); }

  // Takes the next line into rest_ without its tag.
  void ReadKind() {
    TakeLine();
    StripTag();
  }
  // Works on a copy, since the readers strip and replace parts of it while the buffer keeps the
  // original for error messages. The cursor goes back to the start with each line.
  void TakeLine() {
    rest_ = buffer_.Next();
    at_ = 0;
  }
  // Classifies the taken line afresh, because by now the buffer's own kind describes the line
  // after it.
  void StripTag() { StripRecordTag(ClassifyLine(rest_), rest_); }
  // The second form of the version line, "<text> <number> V <number>", keeps only "V <number>".
  void ReduceVersionLine() {
    // "abc 12 V 53" becomes "V 53". A plain "V 53" has no text and number before the V, does not
    // match and stays as it is.
    static const boost::regex secondForm(".+\\s+\\d+\\s+(V\\s+\\d+)\\s*", boost::regex::perl);
    boost::smatch match;
    if (boost::regex_match(rest_, match, secondForm)) rest_ = match[1].str();
  }

  // Trailing white space is accepted; anything else left on the line means more fields than the
  // record has.
  void ExpectEnd() {
    SkipBlanks();
    if (at_ < rest_.size()) Fail("unknown syntax");
  }

  // The next token: after white space, up to the next blank (a tab stays inside).
  std::string_view ReadWord(const char* label) {
    SkipBlanks();
    // Trailing white space is cut off first, so that a line with just blanks left counts as a
    // missing field and a tab at the end of the line does not become part of the last token.
    std::size_t end = rest_.size();
    while (end > at_ && cpp::IsSpace(rest_[end - 1])) --end;
    if (at_ >= end) Fail(std::string("missing ") + label);
    std::size_t blank = rest_.find(' ', at_);
    // The blank found may lie beyond the trimmed end: in "7", tab, blank the first ' ' is at
    // position 2 but the token ends at 1.
    if (blank == std::string::npos || blank > end) blank = end;
    // A view into rest_, valid until rest_ changes, so callers convert or copy it before the next
    // line is taken.
    const std::string_view token(rest_.data() + at_, blank - at_);
    at_ = blank;
    return token;
  }

  // A token cut at its first ',' or '.', then an optional sign and digits, all of it.
  int ReadInt(const char* label) {
    const std::string_view token = ReadWord(label);
    // Drops a fraction without rounding: "12.75" and "12,75" both give 12. A token such as ".5"
    // leaves nothing and is refused below.
    std::string_view number = token.substr(0, token.find_first_of(",."));
    // from_chars does not accept a leading '+', so it is removed, but only before a digit; "+-5"
    // keeps it and fails.
    if (number.size() > 1 && number[0] == '+' && cpp::IsDigit(number[1])) number.remove_prefix(1);
    const std::size_t firstDigit = !number.empty() && number[0] == '-' ? 1 : 0;
    int value = 0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value);
    // The size test comes first so that number[firstDigit] is not read past the end for an empty
    // text or a lone '-'. from_chars reports a value outside the int range through ec, and a
    // leftover as in "12a" shows as ptr short of the end.
    if (number.size() <= firstDigit || !cpp::IsDigit(number[firstDigit]) || result.ec != std::errc() ||
        result.ptr != end)
      Fail("cannot convert " + std::string(token) + " to int in " + label);
    return value;
  }

  // A token with its first ',' read as '.', as a 32-bit float, all of it.
  float ReadFloat(const char* label) {
    const std::string_view token = ReadWord(label);
    std::string number(token);
    // Accepts a decimal comma: "1,5" reads as 1.5. Just the first comma is changed, so "1,000.5"
    // becomes "1.000.5", where from_chars stops at the second point and the token is refused.
    if (const std::size_t comma = number.find(','); comma != std::string::npos) number[comma] = '.';
    std::string_view digits = number;
    // As in ReadInt the '+' has to go before from_chars sees it; "+-1" keeps it and is refused.
    if (!digits.empty() && digits[0] == '+' && digits.size() > 1 && digits[1] != '-') digits.remove_prefix(1);
    float value = 0;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != end)
      Fail("cannot convert " + std::string(token) + " to float in " + label);
    return value;
  }

  // The trimmed rest of the line; it may be empty. Cut out in one piece.
  std::string ReadText() {
    std::size_t begin = std::min(at_, rest_.size());
    std::size_t end = rest_.size();
    while (begin < end && cpp::IsSpace(rest_[begin])) ++begin;
    while (end > begin && cpp::IsSpace(rest_[end - 1])) --end;
    // The whole line is used up, so a text has to be the last field of a record and ExpectEnd
    // passes after it.
    at_ = rest_.size();
    return rest_.substr(begin, end - begin);
  }

  // A text in double or single quotes followed by a blank, else a token.
  std::string ReadQuotedText(const char* label) {
    SkipBlanks();
    if (at_ < rest_.size() && (rest_[at_] == '"' || rest_[at_] == '\'')) {
      // The inner text may not contain either quote or a '^', the opening and closing quotes need
      // not be the same character, and a blank must follow the closing one. A field that misses
      // this falls through to ReadWord, which keeps the quotes and stops at the first blank.
      static const boost::regex quoted("^[\"']([^\"^']*)[\"'] (.*)", boost::regex::perl);
      const std::string trimmed = cpp::Trim(rest_.substr(at_));
      boost::smatch match;
      if (boost::regex_match(trimmed, match, quoted)) {
        const std::string field = cpp::Trim(match[1].str());
        // The match points into trimmed, not into rest_, so rest_ can be overwritten here. The
        // cursor restarts at 0 because the text before it is gone.
        rest_ = cpp::Trim(match[2].str());
        at_ = 0;
        return field;
      }
    }
    return std::string(ReadWord(label));
  }

  // Both bounds are allowed values. Text that is no number fails inside ReadInt with its own
  // message, so the given message stands for a number outside the range.
  int ReadRanged(const char* label, int low, int high, const char* message) {
    const int value = ReadInt(label);
    if (value < low || value > high) Fail(message);
    return value;
  }

  int ReadOrientation() { return ReadRanged("orientation", 0, 7, "wrong orientation"); }
  int ReadTextVariant() { return ReadRanged("variant", 1, 7, "wrong text variant"); }
  int ReadOrigin() { return ReadRanged("origin alignment", 1, 9, "wrong origin alignment"); }
  int ReadVisibility() { return ReadRanged("visibility", 0, 3, "wrong visibility"); }
  int ReadJointType() { return ReadRanged("joint type", 0, 11, "wrong joint type"); }
  int ReadLabelScope() { return ReadRanged("label scope", 0, 1, "wrong scope"); }
  int ReadTextVisibility() { return ReadRanged("text visibility", 0, 1, "wrong text visibility"); }
  int ReadPinSide() { return ReadRanged("pin side", 0, 3, "wrong pin side"); }
  int ReadLabelSense() { return ReadRanged("label sense", 0, 1, "wrong label sense"); }
  int ReadColorIndex() { return ReadRanged("color value", 0, 15, "wrong color value"); }
  int ReadLineStyle() { return ReadRanged("line style", 0, 11, "wrong line style"); }
  int ReadBlockType() { return ReadRanged("block type", 0, 4, "wrong block type"); }
  int ReadSheetSize() { return ReadRanged("sheet size", 0, 10, "wrong sheet size"); }
  // More lenient than the ranged readers: 26 or -1 becomes 0 instead of an error, though the field
  // still has to be a number.
  int ReadFillStyle() {
    const int value = ReadInt("fill style");
    return value < 0 || value > 25 ? 0 : value;  // out of range reads as 0
  }

  // "h:m_date" (second -1) or "h:m:s_date", the date "month-day-year"; month
  // and year in the record's conventions (month 0-11, years since 1900: a
  // two-digit year 00-68 is 2000-2068, 69-99 is 1969-1999, a longer one is
  // the year itself).
  std::shared_ptr<R_line> ReadTimestamp(const std::string& text) {
    // The forms cannot be confused: here an underscore must follow the second number, where the
    // full form has a colon. "14:05_3-15-99" gives hour 14, minute 5, second -1, day 15, month 2
    // and year 99.
    static const boost::regex shortForm("(\\d+):(\\d+)_(.+)", boost::regex::perl);
    static const boost::regex fullForm("(\\d+):(\\d+):(\\d+)_(.+)", boost::regex::perl);
    static const boost::regex dateForm("(\\d+)-(\\d+)-(\\d+)", boost::regex::perl);
    boost::smatch time;
    // The default goes through Number like the matched parts, so the short form needs no branch of
    // its own later on.
    std::string hour, minute, second = "-1", date;
    if (boost::regex_match(text, time, shortForm)) {
      hour = time[1];
      minute = time[2];
      date = time[3];
    } else if (boost::regex_match(text, time, fullForm)) {
      hour = time[1];
      minute = time[2];
      second = time[3];
      date = time[4];
    } else {
      Fail("wrong time-date format");
    }
    boost::smatch parts;
    if (!boost::regex_match(date, parts, dateForm)) Fail("wrong date format");
    const int h = Number(hour, "wrong hour value");
    const int m = Number(minute, "wrong minute value");
    const int s = Number(second, "wrong second value");
    const int day = Number(parts[2], "wrong day value");
    const int month = Number(parts[1], "wrong month value");
    const int year = Number(parts[3], "wrong year value");
    // 69 to 99 stay as they are and smaller years get 100 added, so 07 is stored as 107. The
    // INT_MAX branch keeps that addition from overflowing.
    const int storedYear = year >= 69 && year <= 99 ? year : (year <= INT_MAX - 100 ? year + 100 : INT_MAX);
    return std::make_shared<R_line>(h, m, s, day, month - 1, storedYear);
  }

  CParseBuffer buffer_;

 private:
  void SkipBlanks() {
    while (at_ < rest_.size() && cpp::IsSpace(rest_[at_])) ++at_;
  }

  // The patterns accept digit runs of any length, so a part that matched can still fail to
  // convert; it is then reported as a syntax error of the line.
  int Number(const std::string& text, const char* message) {
    int value = 0;
    if (!cpp::TryParseInt(text, value)) Fail(message);
    return value;
  }

  std::string rest_;
  // Position in rest_ of the next unread character. A reader that replaces rest_ must reset it.
  std::size_t at_ = 0;
};

}  // namespace

// --- The record parsers

class CLineParser::Impl : public CBasicParser {
 public:
  using CBasicParser::CBasicParser;

  // Describes the line that the next Parse or Skip will take, not the one last parsed.
  int Kind() const { return buffer_.GetKind(); }
  // Takes a line without looking at its fields, yet it can still throw CError, since Next reads
  // the line behind it.
  void Skip() { buffer_.Next(); }

  // Takes the next line as an R without comparing its kind with R, so callers check Kind first.
  // Each record type has its own specialization below.
  template <typename R>
  std::shared_ptr<R> Parse();

  bool ParseToEnd(std::string& message, bool* shown);

 private:
  // Takes the next line and parses it by its own kind, dropping the record.
  void ParseLine() { ParseKind(Kind()); }
  // The kind is passed in because it must be read while the line is still ahead; once Parse has
  // taken the line, Kind speaks of the one after.
  void ParseKind(int kind);

  Attr ReadAttrFields() {
    // Each field is read into a local first, here and in the parsers below: every read moves the
    // cursor, and the order in which function arguments are evaluated is not fixed. One read
    // inside the final call, such as ReadText here, is no problem.
    const int x = ReadInt("x coordinate");
    const int y = ReadInt("y coordinate");
    const int size = ReadInt("font size");
    const int orientation = ReadOrientation();
    const int origin = ReadOrigin();
    const int visibility = ReadVisibility();
    return Attr(x, y, size, orientation, origin, visibility, ReadText());
  }

  template <typename R, typename... Args>
  std::shared_ptr<R> Finish(Args&&... args) {
    // Checked before the record is built, so a line with extra fields yields no record.
    ExpectEnd();
    return std::make_shared<R>(std::forward<Args>(args)...);
  }
};

template <>
std::shared_ptr<a_line> CLineParser::Impl::Parse<a_line>() {
  ReadKind();
  const int x1 = ReadInt("x1 coordinate of arc");
  const int y1 = ReadInt("y1 coordinate of arc");
  const int x2 = ReadInt("x2 coordinate of arc");
  const int y2 = ReadInt("y2 coordinate of arc");
  const int x3 = ReadInt("x3 coordinate of arc");
  const int y3 = ReadInt("y3 coordinate of arc");
  return Finish<a_line>(x1, y1, x2, y2, x3, y3);
}

template <>
std::shared_ptr<b_line> CLineParser::Impl::Parse<b_line>() {
  ReadKind();
  const int x1 = ReadInt("lower left x coordinate");
  const int y1 = ReadInt("lower left y coordinate");
  const int x2 = ReadInt("upper right x coordinate");
  const int y2 = ReadInt("upper right y coordinate");
  return Finish<b_line>(x1, y1, x2, y2);
}

template <>
std::shared_ptr<c_line> CLineParser::Impl::Parse<c_line>() {
  ReadKind();
  const int x = ReadInt("center x coordinate");
  const int y = ReadInt("center y coordinate");
  const int radius = ReadInt("radius");
  return Finish<c_line>(x, y, radius);
}

template <>
std::shared_ptr<i_line> CLineParser::Impl::Parse<i_line>() {
  ReadKind();
  const int id = ReadInt("last used id");
  return Finish<i_line>(id);
}

template <>
std::shared_ptr<l_line> CLineParser::Impl::Parse<l_line>() {
  ReadKind();
  const int count = ReadInt("number of points");
  std::vector<cpp::CPoint> points;
  // Points are added as they are read, without reserving space for count, so a count far above the
  // points present fails at the first missing coordinate. "2 0 0 10 5" gives (0,0) and (10,5); a
  // third pair would be refused by Finish. A count of zero or less gives an empty list and allows
  // nothing after it.
  for (int i = 0; i < count; ++i) {
    const int x = ReadInt("x coordinate");
    const int y = ReadInt("y coordinate");
    points.emplace_back(x, y);
  }
  return Finish<l_line>(std::move(points));
}

template <>
std::shared_ptr<A_line> CLineParser::Impl::Parse<A_line>() {
  ReadKind();
  Attr fields = ReadAttrFields();
  return Finish<A_line>(fields.x, fields.y, fields.fontSize, fields.orientation, fields.origin, fields.visibility,
                        std::move(fields.text));
}

template <>
std::shared_ptr<U_line> CLineParser::Impl::Parse<U_line>() {
  ReadKind();
  // Same fields as an A record; the difference is that the text passes through
  // NormalizeAttributeText, while the A text is kept as read.
  Attr fields = ReadAttrFields();
  return Finish<U_line>(fields.x, fields.y, fields.fontSize, fields.orientation, fields.origin, fields.visibility,
                        NormalizeAttributeText(fields.text));
}

template <>
std::shared_ptr<B_line> CLineParser::Impl::Parse<B_line>() {
  ReadKind();
  // The two ids are taken in the order given, with no check that the first is the lower. An S
  // record has the same fields; the record type is what CSegment::IsBus later goes by.
  const int low = ReadInt("low joint id");
  const int high = ReadInt("high joint id");
  return Finish<B_line>(low, high);
}

template <>
std::shared_ptr<S_line> CLineParser::Impl::Parse<S_line>() {
  ReadKind();
  const int low = ReadInt("low joint id");
  const int high = ReadInt("high joint id");
  return Finish<S_line>(low, high);
}

template <>
std::shared_ptr<C_line> CLineParser::Impl::Parse<C_line>() {
  ReadKind();
  const int net = ReadInt("net id");
  const int joint = ReadInt("joint id");
  const int pin = ReadInt("pin id");
  // The last field may be absent, in which case it is an empty string.
  std::string number = ReadText();
  return Finish<C_line>(net, joint, pin, std::move(number));
}

template <>
std::shared_ptr<D_line> CLineParser::Impl::Parse<D_line>() {
  ReadKind();
  const int x1 = ReadInt("bounding box lower left x coordinate");
  const int y1 = ReadInt("bounding box lower left y coordinate");
  const int x2 = ReadInt("bounding box upper right x coordinate");
  const int y2 = ReadInt("bounding box upper right y coordinate");
  return Finish<D_line>(x1, y1, x2, y2);
}

template <>
std::shared_ptr<E_line> CLineParser::Impl::Parse<E_line>() {
  ReadKind();
  return Finish<E_line>();
}

template <>
std::shared_ptr<F_line> CLineParser::Impl::Parse<F_line>() {
  ReadKind();
  // The argument is evaluated before the body of Finish runs, so the text is already consumed when
  // ExpectEnd looks for leftovers.
  return Finish<F_line>(ReadText());
}

template <>
std::shared_ptr<GRPHSTL_line> CLineParser::Impl::Parse<GRPHSTL_line>() {
  ReadKind();
  // Any int is accepted as the color here, unlike the 0 to 15 index of a Q record; the line width
  // is not limited either.
  const int rgb = ReadInt("rbg color value");
  const int fill = ReadFillStyle();
  const int line = ReadLineStyle();
  const int width = ReadInt("line width value");
  return Finish<GRPHSTL_line>(rgb, fill, line, width);
}

template <>
std::shared_ptr<FNTSTL_line> CLineParser::Impl::Parse<FNTSTL_line>() {
  ReadKind();
  const int rgb = ReadInt("rbg color value");
  const int font = ReadInt("font identifier color value");
  return Finish<FNTSTL_line>(rgb, font);
}

template <>
std::shared_ptr<I_line> CLineParser::Impl::Parse<I_line>() {
  ReadKind();
  const int id = ReadInt("component instance id");
  // Reading the name may replace the rest of the line, so the fields after it continue from the
  // new start. The reference designator at the end takes everything left and may be empty or
  // contain blanks.
  const std::string name = ReadQuotedText("symbol name");
  const int number = ReadInt("sheet number of the symbol");
  const int x = ReadInt("component bounding box left lower x coordinate");
  const int y = ReadInt("component bounding box left lower y coordinate");
  const int orientation = ReadOrientation();
  const float scale = ReadFloat("scale factor of the instance");
  std::string refdes = ReadText();
  return Finish<I_line>(id, name, number, x, y, orientation, scale, std::move(refdes));
}

template <>
std::shared_ptr<J_line> CLineParser::Impl::Parse<J_line>() {
  ReadKind();
  const int x = ReadInt("x position of the joint");
  const int y = ReadInt("y position of the joint");
  const int type = ReadJointType();
  return Finish<J_line>(x, y, type);
}

template <>
std::shared_ptr<K_line> CLineParser::Impl::Parse<K_line>() {
  ReadKind();
  // Copied at once, because ReadWord returns a view into the line. Everything after the first
  // token, blanks included, goes into the second field.
  std::string stamp(ReadWord("datastamp"));
  std::string data = ReadText();
  return Finish<K_line>(std::move(stamp), std::move(data));
}

template <>
std::shared_ptr<L_line> CLineParser::Impl::Parse<L_line>() {
  ReadKind();
  const int x = ReadInt("label x coordinate");
  const int y = ReadInt("label y coordinate");
  const int size = ReadInt("text size");
  const int orientation = ReadOrientation();
  const int origin = ReadOrigin();
  const int scope = ReadLabelScope();
  const int visibility = ReadTextVisibility();
  const int sense = ReadLabelSense();
  std::string text = ReadText();
  return Finish<L_line>(x, y, size, orientation, origin, scope, visibility, sense, std::move(text));
}

template <>
std::shared_ptr<N_line> CLineParser::Impl::Parse<N_line>() {
  ReadKind();
  const int id = ReadInt("net id");
  return Finish<N_line>(id);
}

template <>
std::shared_ptr<P_line> CLineParser::Impl::Parse<P_line>() {
  ReadKind();
  const int id = ReadInt("pin id");
  const int bx = ReadInt("x boundary coordinate of the pin");
  const int by = ReadInt("y boundary coordinate of the pin");
  const int ix = ReadInt("x interior coordinate of the pin");
  const int iy = ReadInt("y interior coordinate of the pin");
  // Taken without a range check, in contrast to the side (0 to 3) and the sense (0 or 1) that
  // follow.
  const int type = ReadInt("type of the pin");
  const int side = ReadPinSide();
  const int sense = ReadLabelSense();
  return Finish<P_line>(id, bx, by, ix, iy, type, side, sense);
}

template <>
std::shared_ptr<R_line> CLineParser::Impl::Parse<R_line>() {
  ReadKind();
  // The whole rest of the line is one value. ReadTimestamp takes it apart and builds the record
  // itself, so Finish is not used here.
  const std::string text = ReadText();  // the "timestamp value"
  std::shared_ptr<R_line> record = ReadTimestamp(text);
  ExpectEnd();
  return record;
}

template <>
std::shared_ptr<Q_line> CLineParser::Impl::Parse<Q_line>() {
  ReadKind();
  const int color = ReadColorIndex();
  const int fill = ReadFillStyle();
  const int line = ReadLineStyle();
  return Finish<Q_line>(color, fill, line);
}

template <>
std::shared_ptr<T_line> CLineParser::Impl::Parse<T_line>() {
  ReadKind();
  const int x = ReadInt("text origin x coordinate");
  const int y = ReadInt("text origin y coordinate");
  const int size = ReadInt("text size");
  const int orientation = ReadOrientation();
  const int origin = ReadOrigin();
  std::string text = ReadText();
  return Finish<T_line>(x, y, size, orientation, origin, std::move(text));
}

template <>
std::shared_ptr<TVRNT_line> CLineParser::Impl::Parse<TVRNT_line>() {
  ReadKind();
  // The variant comes before the position and has to be 1 to 7; 0 is refused.
  const int variant = ReadTextVariant();
  const int x = ReadInt("text origin x coordinate");
  const int y = ReadInt("text origin y coordinate");
  const int orientation = ReadOrientation();
  const int origin = ReadOrigin();
  return Finish<TVRNT_line>(variant, x, y, orientation, origin);
}

template <>
std::shared_ptr<V_line> CLineParser::Impl::Parse<V_line>() {
  // Done in separate steps instead of ReadKind: the long form must be cut down to "V <number>"
  // before the tag is classified and stripped, because it starts with other text.
  TakeLine();
  ReduceVersionLine();
  StripTag();
  const int version = ReadInt("version");
  return Finish<V_line>(version);
}

template <>
std::shared_ptr<X_line> CLineParser::Impl::Parse<X_line>() {
  ReadKind();
  const int pin = ReadInt("pin id");
  std::string number = ReadText();
  return Finish<X_line>(pin, std::move(number));
}

template <>
std::shared_ptr<Y_line> CLineParser::Impl::Parse<Y_line>() {
  ReadKind();
  const int type = ReadBlockType();
  return Finish<Y_line>(type);
}

template <>
std::shared_ptr<Z_line> CLineParser::Impl::Parse<Z_line>() {
  ReadKind();
  const int size = ReadSheetSize();
  return Finish<Z_line>(size);
}

// Defined after the specializations because an explicit specialization must be declared before its
// first use. A new record type needs a case here, a specialization above and an instantiation
// further down.
void CLineParser::Impl::ParseKind(int kind) {
  switch (kind) {
    case kArc: Parse<a_line>(); break;
    case kBox: Parse<b_line>(); break;
    case kCircle: Parse<c_line>(); break;
    case kLastId: Parse<i_line>(); break;
    case kPolyline: Parse<l_line>(); break;
    case kAttribute: Parse<A_line>(); break;
    case kBus: Parse<B_line>(); break;
    case kConnectedPin: Parse<C_line>(); break;
    case kBoundingBox: Parse<D_line>(); break;
    case kEnd: Parse<E_line>(); break;
    case kCaseSensitive: Parse<F_line>(); break;
    case kGraphStyle: Parse<GRPHSTL_line>(); break;
    case kFontStyle: Parse<FNTSTL_line>(); break;
    case kInstance: Parse<I_line>(); break;
    case kJoint: Parse<J_line>(); break;
    case kDatastamp: Parse<K_line>(); break;
    case kLabel: Parse<L_line>(); break;
    case kNet: Parse<N_line>(); break;
    case kPin: Parse<P_line>(); break;
    case kTimestamp: Parse<R_line>(); break;
    case kGraphAttr: Parse<Q_line>(); break;
    case kSegment: Parse<S_line>(); break;
    case kText: Parse<T_line>(); break;
    case kVariant: Parse<TVRNT_line>(); break;
    case kUAttribute: Parse<U_line>(); break;
    case kVersion: Parse<V_line>(); break;
    case kUnconnectedPin: Parse<X_line>(); break;
    case kBlockType: Parse<Y_line>(); break;
    case kSheetSize: Parse<Z_line>(); break;
    default:
      // Takes the line first so that the error quotes the unknown line; without this the message
      // would show the one before it.
      buffer_.Next();
      Fail("unrecognized line");
  }
}

// Returns true once every line up to and including the E line has parsed. On failure it stops at
// the first error and puts its text in message, which is left untouched on success. Exceptions of
// other types pass through.
bool CLineParser::Impl::ParseToEnd(std::string& message, bool* shown) {
  if (shown) *shown = false;
  try {
    while (Kind() != kEnd) ParseLine();
    // The loop stops with the E line still ahead; parsing it also checks that nothing follows its
    // tag.
    Parse<E_line>();
    return true;
  } catch (const CError& e) {
    message = e.GetMessage();
    // The CError constructor has already printed this text, so a caller can avoid printing it
    // twice.
    if (shown) *shown = true;
  } catch (const CParseError& e) {
    message = e.GetMessage();
  }
  return false;
}

// --- CLineParser

CLineParser::CLineParser(std::istream& in, const std::string& filePath)
    : impl_(std::make_unique<Impl>(in, filePath)) {}
CLineParser::~CLineParser() = default;
int CLineParser::GetKind() const { return impl_->Kind(); }
void CLineParser::Skip() { impl_->Skip(); }
const CParseBuffer& CLineParser::GetBuffer() const { return impl_->Buffer(); }
bool CLineParser::ParseToEnd(std::string& message, bool* shown) { return impl_->ParseToEnd(message, shown); }

// The body is visible in this source file alone, so other files can link only against the types
// instantiated below; a record type missing from that list fails at link time.
template <typename R>
std::shared_ptr<R> CLineParser::Parse() {
  return impl_->Parse<R>();
}

template std::shared_ptr<a_line> CLineParser::Parse<a_line>();
template std::shared_ptr<b_line> CLineParser::Parse<b_line>();
template std::shared_ptr<c_line> CLineParser::Parse<c_line>();
template std::shared_ptr<i_line> CLineParser::Parse<i_line>();
template std::shared_ptr<l_line> CLineParser::Parse<l_line>();
template std::shared_ptr<A_line> CLineParser::Parse<A_line>();
template std::shared_ptr<B_line> CLineParser::Parse<B_line>();
template std::shared_ptr<C_line> CLineParser::Parse<C_line>();
template std::shared_ptr<D_line> CLineParser::Parse<D_line>();
template std::shared_ptr<E_line> CLineParser::Parse<E_line>();
template std::shared_ptr<F_line> CLineParser::Parse<F_line>();
template std::shared_ptr<GRPHSTL_line> CLineParser::Parse<GRPHSTL_line>();
template std::shared_ptr<FNTSTL_line> CLineParser::Parse<FNTSTL_line>();
template std::shared_ptr<I_line> CLineParser::Parse<I_line>();
template std::shared_ptr<J_line> CLineParser::Parse<J_line>();
template std::shared_ptr<K_line> CLineParser::Parse<K_line>();
template std::shared_ptr<L_line> CLineParser::Parse<L_line>();
template std::shared_ptr<N_line> CLineParser::Parse<N_line>();
template std::shared_ptr<P_line> CLineParser::Parse<P_line>();
template std::shared_ptr<R_line> CLineParser::Parse<R_line>();
template std::shared_ptr<Q_line> CLineParser::Parse<Q_line>();
template std::shared_ptr<S_line> CLineParser::Parse<S_line>();
template std::shared_ptr<T_line> CLineParser::Parse<T_line>();
template std::shared_ptr<TVRNT_line> CLineParser::Parse<TVRNT_line>();
template std::shared_ptr<U_line> CLineParser::Parse<U_line>();
template std::shared_ptr<V_line> CLineParser::Parse<V_line>();
template std::shared_ptr<X_line> CLineParser::Parse<X_line>();
template std::shared_ptr<Y_line> CLineParser::Parse<Y_line>();
template std::shared_ptr<Z_line> CLineParser::Parse<Z_line>();

// Checks a file without keeping its records. The result, message and shown mean the same as in
// ParseToEnd.
bool CheckLineFile(std::istream& in, const std::string& filePath, std::string& message, bool* shown) {
  if (shown) *shown = false;
  try {
    // The constructor already reads the first line and can throw for an empty input, before
    // ParseToEnd and its own handlers are reached; the catch blocks here cover that case.
    CLineParser parser(in, filePath);
    return parser.ParseToEnd(message, shown);
  } catch (const CError& e) {
    message = e.GetMessage();
    if (shown) *shown = true;
  } catch (const CParseError& e) {
    message = e.GetMessage();
  }
  return false;
}

}  // namespace sk
