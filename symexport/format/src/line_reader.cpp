/*
 * Turns the text of a sheet or symbol file into logical lines, each holding one whole record.
 * CUReader delivers cleaned physical lines, drops empty ones and unknown pipe lines, and can take
 * back the last line it gave. CLineReader's Impl uses that to look one line ahead and to join
 * continuation lines to the record they belong to. ClassifyLine decides what a line is at each of
 * these steps, and it throws for a line of no known form, so bad input stops the reading.
 */
#include "sk/line_reader.h"

#include <boost/regex.hpp>
#include <istream>
#include <string>

#include "cpp/strings.h"
#include "sk/errors.h"
#include "sk/records.h"

namespace sk {

namespace {

const char kTags[] = "abcilABCDEFGIJKLNPQSTUVXYZ+|";

// The first character of the line without white space at its front ("" gives a blank).
char FirstNonBlank(const std::string& line) {
  for (char c : line)
    if (!cpp::IsSpace(c)) return c;
  return ' ';
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Tags are case-sensitive: 'a' is an arc and 'A' an attribute. For an unknown character kind is
// left untouched, so callers must test the result first.
bool RecordKindOfTag(char c, int& kind) {
  switch (c) {
    case '+': kind = kPlusContinuation; return true;
    case 'a': kind = kArc; return true;
    case 'b': kind = kBox; return true;
    case 'c': kind = kCircle; return true;
    case 'i': kind = kLastId; return true;
    case 'l': kind = kPolyline; return true;
    case 'A': kind = kAttribute; return true;
    case 'B': kind = kBus; return true;
    case 'C': kind = kConnectedPin; return true;
    case 'D': kind = kBoundingBox; return true;
    case 'E': kind = kEnd; return true;
    case 'F': kind = kCaseSensitive; return true;
    case 'I': kind = kInstance; return true;
    case 'J': kind = kJoint; return true;
    case 'K': kind = kDatastamp; return true;
    case 'L': kind = kLabel; return true;
    case 'N': kind = kNet; return true;
    case 'P': kind = kPin; return true;
    case 'Q': kind = kGraphAttr; return true;
    case 'S': kind = kSegment; return true;
    case 'T': kind = kText; return true;
    case 'U': kind = kUAttribute; return true;
    case 'V': kind = kVersion; return true;
    case 'X': kind = kUnconnectedPin; return true;
    case 'Y': kind = kBlockType; return true;
    case 'Z': kind = kSheetSize; return true;
    case '|': kind = kUnknownPipe; return true;
    default: return false;
  }
}

// The prefixes are compared at the very start of the line. Any other pipe line is kUnknownPipe,
// which ReadRawLine drops.
int PipeRecordKind(const std::string& line) {
  if (StartsWith(line, "|R")) return kTimestamp;
  if (StartsWith(line, "|GRPHSTL")) return kGraphStyle;
  if (StartsWith(line, "|FNTSTL")) return kFontStyle;
  if (StartsWith(line, "|TVRNT")) return kVariant;
  return kUnknownPipe;
}

// With two leading blanks, the second blank can itself count as the character that is no tag, so "
// A 1" fits the first pattern. The second pattern is there to reject such a line.
bool IsIndentedContinuation(const std::string& line) {
  static const boost::regex continuation("^\\s+[^abcilABCDEFGIJKLNPQSTUVXYZ+|].+", boost::regex::perl);
  static const boost::regex taggedWord("^\\s+[abcilABCDEFGIJKLNPQSTUVXYZ+|]\\s+.*", boost::regex::perl);
  return boost::regex_match(line, continuation) && !boost::regex_match(line, taggedWord);
}

bool IsContinuationKind(int kind) { return kind == kPlusContinuation || kind == kIndentedContinuation; }

// The tag is tested first, so a line whose first visible character is a tag is never an indented
// continuation. "  100 200" has no tag and is one.
int ClassifyLine(const std::string& line) {
  int kind = 0;
  const char first = FirstNonBlank(line);
  if (RecordKindOfTag(first, kind)) return first == '|' ? PipeRecordKind(line) : kind;
  if (IsIndentedContinuation(line)) return kIndentedContinuation;
  // Accepts a version record with text before its "V", such as "name 50 V 6".
  static const boost::regex versionForm(".+\\s+\\d+\\s+V\\s+\\d+\\s*", boost::regex::perl);
  if (boost::regex_match(line, versionForm)) return kVersion;
  throw CError("unknown line " + EchoedLine(line));
}

// Removes only the tag and leaves the blanks after it: "|TVRNT 3 4" becomes " 3 4" and "A 1 2"
// becomes " 1 2".
void StripRecordTag(int kind, std::string& line) {
  std::size_t tag = 1;
  switch (kind) {
    case kGraphStyle: tag = 8; break;   // |GRPHSTL
    case kFontStyle: tag = 7; break;    // |FNTSTL
    case kTimestamp: tag = 2; break;    // |R
    case kVariant: tag = 6; break;      // |TVRNT
    default: break;
  }
  line.erase(0, std::min(tag, line.size()));
}

// Trims around the first '=' only: "a = b = c" becomes "a=b = c". A text without '=' or without a
// blank is returned as it is.
std::string NormalizeAttributeText(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (text.empty() || equals == std::string::npos || text.find(' ') == std::string::npos) return text;
  return cpp::Trim(text.substr(0, equals)) + "=" + cpp::Trim(text.substr(equals + 1));
}

// --- CUReader

CUReader::CUReader(std::istream& in, std::string filePath) : in_(in), filePath_(std::move(filePath)) {}
CUReader::~CUReader() = default;

// A line pushed back comes first, even when the input has ended, and brings its own line number
// with it. It also becomes the last line again, so it can be pushed back once more.
bool CUReader::ReadRawLine(std::string& line) {
  if (hasPushedBack_) {
    hasPushedBack_ = false;
    lastLine_ = pushedBack_;
    lastLineNumber_ = pushedBackLineNumber_;
    line.swap(pushedBack_);
    return true;
  }
  if (ended_) return false;
  while (ReadPhysicalLine(raw_)) {
    // Dropped lines are counted too, so the numbers in messages match the file.
    ++lineCount_;
    if (!raw_.empty() && raw_[0] == '\x1a') {  // Ctrl-Z ends the input for good
      ended_ = true;
      return false;
    }
    // Trailing control characters go, so CR LF and LF read alike.
    std::size_t end = raw_.size();
    while (end > 0 && (static_cast<unsigned char>(raw_[end - 1]) < 32 || raw_[end - 1] == 127)) --end;
    raw_.resize(end);
    // Empty lines must be dropped before the call, because ClassifyLine throws for an empty text.
    if (raw_.empty() || ClassifyLine(raw_) == kUnknownPipe) continue;
    lastLine_ = raw_;
    lastLineNumber_ = lineCount_;
    line.swap(raw_);
    return true;
  }
  return false;
}

bool CUReader::ReadPhysicalLine(std::string& line) {
  constexpr std::size_t kMaxLineLength = std::size_t{64} << 20;
  line.clear();
  // A NUL character ends the input for good: the text before it is returned as the last line, and
  // later calls stop here.
  if (nul_) return false;
  std::streambuf* buffer = in_.rdbuf();
  if (!buffer) return false;
  bool read = false;
  for (;;) {
    const int c = buffer->sbumpc();
    // Reading from the buffer bypasses the stream's own state, so the end flag is set by hand. A
    // last line without a newline still counts as read.
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      return read;
    }
    read = true;
    if (c == '\n') return true;
    if (c == '\0') {
      nul_ = true;
      return true;
    }
    if (line.size() >= kMaxLineLength)
      throw CError("line " + std::to_string(lineCount_ + 1) + " of " + filePath_ + " is longer than " +
                   std::to_string(kMaxLineLength) + " characters");
    line.push_back(static_cast<char>(c));
  }
}

// Holds a single line: a second call before the next read stores the same line again and does not
// go further back.
void CUReader::PushBack() {
  pushedBack_ = lastLine_;
  pushedBackLineNumber_ = lastLineNumber_;
  hasPushedBack_ = true;
}

// --- CLineReader

class CLineReader::Impl : public CUReader {
 public:
  Impl(std::istream& in, const std::string& filePath) : CUReader(in, filePath), filePath_(filePath) {}

  bool ReadLogicalLine(std::string& line) {
    if (!ReadRawLine(line)) return false;
    // Taken before the look-ahead, which moves the reader's last line number on to the next line.
    lineNumber_ = GetLastLineNumber();
    const int kind = ClassifyLine(line);
    if (kind == kEnd) return true;  // nothing is read after "E"
    if (ReadRawLine(next_)) {
      PushBack();
      if (IsContinuationKind(ClassifyLine(next_))) JoinContinuationLines(kind, line);
    }
    return true;
  }

  const std::string& FilePath() const { return filePath_; }
  int LineNumber() const { return lineNumber_; }

 private:
  void JoinContinuationLines(int kind, std::string& line) {
    // Only these kinds may run over several lines; a continuation after any other record is an
    // error.
    switch (kind) {
      case kPolyline:
      case kAttribute:
      case kInstance:
      case kDatastamp:
      case kLabel:
      case kText:
      case kUAttribute:
        break;
      default:
        throw CError("line " + line + " cannot be merged");
    }
    while (ReadRawLine(next_)) {
      const int nextKind = ClassifyLine(next_);
      if (!IsContinuationKind(nextKind)) {
        PushBack();
        break;
      }
      const std::string trimmed = cpp::Trim(next_);
      if (nextKind == kPlusContinuation) {
        const std::string rest = trimmed.substr(1);
        std::size_t blanks = 0;
        while (blanks < rest.size() && cpp::IsSpace(rest[blanks])) ++blanks;
        // One blank after '+' belongs to the mark, so "hel" and "+ lo" join to "hello". Two or
        // more stand for a real blank: "l 2 1 2" and "+  5 6" join to "l 2 1 2 5 6".
        if (blanks >= 2) line += ' ';
        line += cpp::Trim(rest);
      } else {
        line += ' ';
        line += trimmed;
      }
    }
  }

  std::string filePath_;
  std::string next_;
  int lineNumber_ = 0;  // where the last logical line starts
};

CLineReader::CLineReader(std::istream& in, const std::string& filePath)
    : impl_(std::make_unique<Impl>(in, filePath)) {}
CLineReader::~CLineReader() = default;
bool CLineReader::ReadLine(std::string& line) { return impl_->ReadLogicalLine(line); }
int CLineReader::GetLineNumber() const { return impl_->LineNumber(); }
const std::string& CLineReader::GetFileName() const { return impl_->FilePath(); }

}  // namespace sk
