// The message compiler: a message source is a C header of
//   #define NAME <number> /* "text" */
// lines; the texts become a catalogue file (layout in ob/obmsg.h):
// a header of 15 integers, the texts with their argument descriptions in
// source order, and at the end the index sorted by message number.
#include "ob/obmsgcmp.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ob/obconsole.h"
#include "ob/obdufsb.h"
#include "ob/obexit.h"
#include "ob/obfmt.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"
#include "ob/oburl.h"

namespace {

// Highest argument position a text may use; ArgScan marks a text that goes beyond it as invalid.
constexpr int kMaxPositions = 128;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Matches a message definition at the start of `line`:
//   ^#[ \t]*define[ \t]+[_a-zA-Z][_a-zA-Z0-9]*[ \t]+(-([12])|([0-9]+))[ \t]+/\*[ \t]*"
// On a match, *number receives the message number and *quote the position
// of the opening double quote.
bool MatchDefinition(const char* line, long* number, const char** quote) {
  // Reading ahead stays inside the string, because the terminating NUL fails each test and ends
  // the match. The outputs are set only on a full match.
  const char* p = line;
  if (*p++ != '#') return false;
  while (IsBlank(*p)) ++p;
  if (std::strncmp(p, "define", 6) != 0) return false;
  p += 6;
  if (!IsBlank(*p)) return false;
  while (IsBlank(*p)) ++p;
  if (!(std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')) return false;
  while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
  if (!IsBlank(*p)) return false;
  while (IsBlank(*p)) ++p;
  long value = 0;
  if (*p == '-') {
    // Only -1 and -2 are accepted. For -12 the blank demanded after the number is missing, so the
    // line does not match.
    if ((p[1] != '1' && p[1] != '2')) return false;
    value = -(p[1] - '0');
    p += 2;
  } else {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      // Further digits are skipped once the value has reached 1000000000, which keeps it from
      // growing without bound.
      if (value < 1000000000L) value = value * 10 + (*p - '0');
      ++p;
    }
  }
  if (!IsBlank(*p)) return false;
  while (IsBlank(*p)) ++p;
  if (p[0] != '/' || p[1] != '*') return false;
  p += 2;
  while (IsBlank(*p)) ++p;
  if (*p != '"') return false;
  *number = value;
  *quote = p;
  return true;
}

// Reads the C string literal that starts at the double quote `p` and ends
// before `end`. Escapes: backslash-newline (nothing), one to three octal
// digits, \b \f \n \r \t \v, and a backslash before any other character for
// that character. False when the closing quote is missing.
bool ReadLiteral(const char* p, const char* end, std::string& out) {
  // On a false return, out may hold the part read so far.
  out.clear();
  if (p >= end || *p != '"') return false;
  ++p;
  while (p < end && *p != '"') {
    char c = *p++;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (p >= end) return false;
    char e = *p++;
    switch (e) {
      // Line joining has normally removed such pairs already; this covers a literal handed over
      // directly.
      case '\n': break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      default:
        if (e >= '0' && e <= '7') {
          int value = e - '0';
          // Takes up to two more digits while the value fits a byte. "\101" gives 65, the letter
          // A. "\400" stops at 32, since 256 is too large, and its last 0 is then read as an
          // ordinary character.
          for (int i = 0; i < 2 && p < end && *p >= '0' && *p <= '7'; ++i) {
            int next = value * 8 + (*p - '0');
            if (next > 255) break;
            value = next;
            ++p;
          }
          out += static_cast<char>(value);
        } else {
          out += e;
        }
    }
  }
  // An escaped quote was consumed above and does not end the literal, so only a plain one counts
  // as the close.
  return p < end && *p == '"';
}

// Accepts exactly three runs of digits parted by dots, with nothing before or after. The outputs
// stay untouched on failure, which obMsgParseVersion relies on.
bool IsVersionText(const std::string& text, int* major, int* minor, int* patch) {
  int parts[3] = {0, 0, 0};
  std::size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    std::size_t start = i;
    long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // Stops adding digits in time for the result to fit an int: the largest possible value is
      // 999999999.
      if (value < 100000000L) value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (i == start) return false;
    parts[part] = static_cast<int>(value);
    if (part < 2) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
  }
  if (i != text.size()) return false;
  *major = parts[0];
  *minor = parts[1];
  *patch = parts[2];
  return true;
}

// Argument types by position, from the text's format conversions.
struct ArgScan {
  int types[kMaxPositions + 1] = {};  // [0]: highest position used
  int next = 1;                       // next position of plain directives
  bool invalid = false;               // bad directive, type clash, position too high
  bool failedAtEnd = false;           // the parser complained at the end (a gap)

  // Records the type wanted at a position. Using a position again is fine with the same type and a
  // clash with another; type 0 marks a position not seen yet.
  bool Use(int position, int type) {
    if (position < 1 || position > kMaxPositions) return false;
    if (types[position] != 0 && types[position] != type) return false;
    types[position] = type;
    if (position > types[0]) types[0] = position;
    return true;
  }
};

// Called by obFmtParse for each piece of the text. It returns 0 after an error piece or a clash
// and 1 otherwise, leaving its findings in the ArgScan.
int ScanPiece(obFmtPiece* piece, void* user) {
  auto* scan = static_cast<ArgScan*>(user);
  int kind = obFmtKind(piece);
  int base = kind & 0x0FFF;
  if (base == OB_FMT_ERROR) {
    // No text left means that the parser objected only at the end. That is kept apart, because a
    // gap in the positions has its own report code.
    const char* rest = obFmtText(piece);
    if (rest == nullptr || rest[0] == '\0') scan->failedAtEnd = true;
    else scan->invalid = true;
    return 0;
  }
  if (base != OB_FMT_DIRECTIVE) return 1;
  int type = obFmtArgType(piece) & 0x3FFF;
  int position = obFmtPosition(piece);
  bool ok = true;
  if (position > 0) {
    // A starred width or precision with a position carries that position
    // in the width or precision field.
    if ((kind & OB_FMT_STAR_WIDTH) != 0 && obFmtWidth(piece) > 0) ok &= scan->Use(obFmtWidth(piece), OB_FMT_ARG_INT);
    if ((kind & OB_FMT_STAR_PRECISION) != 0 && piece->precision > 0) ok &= scan->Use(piece->precision, OB_FMT_ARG_INT);
    ok &= scan->Use(position, type);
  } else {
    // Stars take their arguments before the value itself, as in printf: "%*.*f" uses position 1
    // for the width, 2 for the precision and 3 for the number.
    if ((kind & OB_FMT_STAR_WIDTH) != 0) ok &= scan->Use(scan->next++, OB_FMT_ARG_INT);
    if ((kind & OB_FMT_STAR_PRECISION) != 0) ok &= scan->Use(scan->next++, OB_FMT_ARG_INT);
    ok &= scan->Use(scan->next++, type);
  }
  if (!ok) {
    scan->invalid = true;
    return 0;
  }
  return 1;
}

// 0, or the report code for a text whose conversions are unusable.
int CheckArguments(const std::string& text, ArgScan& scan) {
  obFmtParse(text.c_str(), ScanPiece, &scan);
  if (scan.invalid) return OB_MSGC_BAD_FORMAT;
  // Gaps are looked for before failedAtEnd is judged. "%1$d %3$d" leaves position 2 without a type
  // and is reported as a missing argument, not as a bad format.
  for (int i = 1; i <= scan.types[0]; ++i) {
    if (scan.types[i] == 0) return OB_MSGC_MISSING_ARG;
  }
  if (scan.failedAtEnd) return OB_MSGC_BAD_FORMAT;
  return 0;
}

bool SeverityOk(const std::string& text) {
  // Only a bracketed letter with text after it counts as a severity prefix, so "[X]" alone passes.
  if (text.size() <= 3 || text[0] != '[' || text[2] != ']') return true;
  // strchr also finds the terminating NUL of the list, hence the second test.
  return std::strchr("DEFISWZ", text[1]) != nullptr && text[1] != '\0';
}

// Reads one logical line: continuation lines (ending in a backslash) are
// joined, CR LF counts as a newline. *lines counts the physical lines read.
bool ReadLogicalLine(std::FILE* stream, std::string& line, int* lines) {
  line.clear();
  // Tells an empty line from the end of the stream: a lone newline sets it, so the function
  // returns true with an empty line.
  bool any = false;
  for (;;) {
    std::string physical;
    bool ended = false;
    for (;;) {
      int c = URL_Fgetc(stream);
      if (c == EOF) break;
      any = true;
      if (c == '\n') {
        ended = true;
        break;
      }
      physical += static_cast<char>(c);
    }
    // The carriage return goes before the backslash is looked for, so that continuation also works
    // in files with CR LF.
    if (!physical.empty() && physical.back() == '\r') physical.pop_back();
    if (ended || !physical.empty()) ++*lines;
    // Only a line that ended in a newline can continue. A backslash at the very end of the stream
    // stays in the text.
    if (ended && !physical.empty() && physical.back() == '\\') {
      physical.pop_back();
      line += physical;
      continue;
    }
    line += physical;
    return any;
  }
}

// Working state of one obMsgCompile run. The header slots and the index are gathered here while
// texts go to the target, and both are written once the last text is out.
struct Compiler {
  std::FILE* source = nullptr;
  obDufsBHandle* target = nullptr;
  obMsgCompileReport report = nullptr;
  void* user = nullptr;
  int32_t header[OB_MSG_HEADER_SLOTS] = {OB_MSG_MAGIC, -1, -1, -1};
  std::vector<obMsgIndexEntry> index;

  // Without a callback the answer is 0, which means go on. A non-zero answer stops the run only
  // where the caller tests it.
  int Report(int code, int line, int number, const char* text) {
    return report != nullptr ? report(code, line, number, text != nullptr ? text : "", user) : 0;
  }

  bool WriteInt32(int32_t value) { return obDufsBWrite(target, &value, 1, 4) == 1; }
  bool WriteInt16(int value) {
    int16_t v = static_cast<int16_t>(value);
    return obDufsBWrite(target, &v, 1, 2) == 1;
  }
  bool WriteBytes(const char* bytes, std::size_t n) {
    return obDufsBWrite(target, bytes, static_cast<int>(n), 1) == static_cast<int>(n);
  }
  // A header string: 2-byte length counting the NUL, then the bytes and the NUL.
  bool WriteHeaderString(const std::string& text) {
    return WriteInt16(static_cast<int>(text.size() + 1)) && WriteBytes(text.c_str(), text.size() + 1);
  }
  // Leaves the position just behind the header. The first call thereby sets where the texts begin;
  // after the last one the caller seeks to the end.
  bool WriteHeader() {
    return obDufsBSeek(target, 0, SEEK_SET) == 0 &&
           obDufsBWrite(target, header, OB_MSG_HEADER_SLOTS, 4) == OB_MSG_HEADER_SLOTS;
  }
};

}  // namespace

// Returns 0 or the report code that stopped the run. A faulty definition is reported and skipped
// unless the callback answers non-zero; a failed write or an unclosed comment always stops. Both
// streams stay open.
int obMsgCompile(std::FILE* source, obDufsBHandle* target, obMsgCompileReport report, void* user) {
  Compiler c;
  c.source = source;
  c.target = target;
  c.report = report;
  c.user = user;
  if (source == nullptr || target == nullptr) {
    c.Report(OB_MSGC_NO_FILE, 0, 0, "");
    return OB_MSGC_NO_FILE;
  }
  URL_Fseek(source, 0, SEEK_SET);
  // This first header only reserves the space. Its final values are known after the last text and
  // overwrite it then.
  if (!c.WriteHeader()) {
    c.Report(OB_MSGC_WRITE, 0, 0, "");
    return OB_MSGC_WRITE;
  }
  c.index.reserve(100);

  int lineNo = 0;
  std::string line;
  while (ReadLogicalLine(source, line, &lineNo)) {
    long number = 0;
    const char* quote = nullptr;
    if (!MatchDefinition(line.c_str(), &number, &quote)) {
      c.Report(OB_MSGC_IGNORED, lineNo, 0, line.c_str());
      continue;
    }
    // The text runs from the quote to the first "*/", maybe lines later.
    std::size_t quoteAt = static_cast<std::size_t>(quote - line.c_str());
    // The quote is kept as an offset, because appending lines may move the string's storage and
    // leave the pointer dangling.
    std::size_t close;
    while ((close = line.find("*/", quoteAt)) == std::string::npos) {
      std::string more;
      if (!ReadLogicalLine(source, more, &lineNo)) {
        c.Report(OB_MSGC_NO_END, lineNo, static_cast<int>(number), line.c_str());
        return OB_MSGC_NO_END;
      }
      // Puts back the newline that ReadLogicalLine took off, so a literal running over several
      // lines keeps its breaks.
      line += '\n';
      line += more;
    }
    const char* text = line.c_str();
    std::string literal;
    if (!ReadLiteral(text + quoteAt, text + close, literal)) {
      if (c.Report(OB_MSGC_BAD_LITERAL, lineNo, static_cast<int>(number), text)) return OB_MSGC_BAD_LITERAL;
      continue;
    }
    // Texts are stored as C strings, so one with an embedded "\0" ends there: "ab\0cd" becomes
    // "ab".
    literal.resize(std::strlen(literal.c_str()));

    // Every text is checked, also the version, identity and compatibility
    // strings; only message texts carry the argument description.
    ArgScan scan;
    int problem = CheckArguments(literal, scan);
    if (problem == 0 && !SeverityOk(literal)) problem = OB_MSGC_BAD_SEVERITY;
    if (problem != 0) {
      if (c.Report(problem, lineNo, static_cast<int>(number), text)) return problem;
      continue;
    }

    // Taken before anything is written, so it is the place where this text starts.
    int32_t offset = static_cast<int32_t>(obDufsBTell(target));
    if (number > 0) {
      // Behind the text come the number of arguments and one type each, as 2-byte integers. The
      // index length covers only the text and its NUL: "[E] No %s" gets length 10, followed by 4
      // bytes of description.
      bool ok = c.WriteBytes(literal.c_str(), literal.size() + 1) && c.WriteInt16(scan.types[0]);
      for (int i = 1; ok && i <= scan.types[0]; ++i) ok = c.WriteInt16(scan.types[i]);
      if (!ok) {
        c.Report(OB_MSGC_WRITE, lineNo, static_cast<int>(number), text);
        return OB_MSGC_WRITE;
      }
      c.index.push_back({static_cast<int32_t>(number), offset, static_cast<int32_t>(literal.size() + 1)});
    } else if (number < 0) {
      // A repeated definition overwrites the slot, so the last one counts; the earlier string
      // stays in the file unused.
      c.header[number == -1 ? OB_MSGHDR_IDENTITY : OB_MSGHDR_COMPAT] = offset;
      if (!c.WriteHeaderString(literal)) {
        c.Report(OB_MSGC_WRITE, lineNo, static_cast<int>(number), text);
        return OB_MSGC_WRITE;
      }
    } else {
      int major = 0, minor = 0, patch = 0;
      // Number 0 defines the version, which must be complete here: "5.0" is reported as bad,
      // "5.0.0" is accepted.
      if (!IsVersionText(literal, &major, &minor, &patch)) {
        if (c.Report(OB_MSGC_BAD_VERSION, lineNo, 0, text)) return OB_MSGC_BAD_VERSION;
        continue;
      }
      c.header[OB_MSGHDR_MAJOR] = major;
      c.header[OB_MSGHDR_MINOR] = minor;
      c.header[OB_MSGHDR_PATCH] = patch;
      c.header[OB_MSGHDR_VERSION] = offset;
      if (!c.WriteHeaderString(literal)) {
        c.Report(OB_MSGC_WRITE, lineNo, 0, text);
        return OB_MSGC_WRITE;
      }
    }
    c.Report(OB_MSGC_COMPILED, lineNo, static_cast<int>(number), text);
  }

  // Bisection in obMsgText needs this order. Being stable, the sort keeps equal numbers in source
  // order.
  std::stable_sort(c.index.begin(), c.index.end(),
                   [](const obMsgIndexEntry& a, const obMsgIndexEntry& b) { return a.number < b.number; });
  // After sorting, duplicates are neighbours. If the callback answers 0, both entries stay in the
  // index.
  for (std::size_t i = 1; i < c.index.size(); ++i) {
    if (c.index[i].number == c.index[i - 1].number &&
        c.Report(OB_MSGC_DUPLICATE, lineNo, c.index[i].number, "")) {
      return OB_MSGC_DUPLICATE;
    }
  }
  // The position behind the last text is where the index begins. LoadFile also uses it as the
  // upper limit for the texts.
  c.header[OB_MSGHDR_INDEX] = static_cast<int32_t>(obDufsBTell(target));
  bool ok = c.WriteInt32(static_cast<int32_t>(c.index.size()));
  for (std::size_t i = 0; ok && i < c.index.size(); ++i) {
    ok = c.WriteInt32(c.index[i].number) && c.WriteInt32(c.index[i].offset) && c.WriteInt32(c.index[i].length);
  }
  // The header goes out only after the index has been written. The flush makes failures of
  // buffered writes show up while they can still be reported.
  ok = ok && c.WriteHeader() && obDufsBSeek(target, 0, SEEK_END) == 0 && std::fflush(obDufsBStream(target)) == 0;
  if (!ok) {
    c.Report(OB_MSGC_WRITE, lineNo, 0, "");
    return OB_MSGC_WRITE;
  }
  return 0;
}

// ---------------------------------------------------------------- version lines

void obMsgParseVersion(const char* text, int* major, int* minor, int* patch) {
  int parts[3] = {-1, -1, -1};
  if (text != nullptr) {
    std::string body = text;
    long number = 0;
    const char* quote = nullptr;
    const char* start = text;
    if (MatchDefinition(text, &number, &quote)) start = quote;
    if (*start == '"') {
      const char* end = std::strstr(start, "*/");
      if (end == nullptr) end = start + std::strlen(start);
      // Without a closing quote, everything after the opening one is taken as it stands.
      if (!ReadLiteral(start, end, body)) body = std::string(start + 1, end);
    } else {
      body = start;
    }
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    if (!IsVersionText(body, &parts[0], &parts[1], &parts[2])) {
      // Part by part: what does not read as a number stays -1.
      std::size_t from = 0;
      // "5.2" gives 5, 2, -1 and "5.x.3" gives 5, -1, 3. After a trailing dot, from equals the
      // size, which substr still allows, and the empty piece gives -1.
      for (int part = 0; part < 3 && from <= body.size(); ++part) {
        std::size_t dot = body.find('.', from);
        std::string piece = body.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        // At most eight digits are converted, so std::stoi cannot overflow.
        bool digits = !piece.empty() && piece.size() < 9 &&
                      std::all_of(piece.begin(), piece.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
        parts[part] = digits ? std::stoi(piece) : -1;
        if (dot == std::string::npos) break;
        from = dot + 1;
      }
    }
  }
  if (major != nullptr) *major = parts[0];
  if (minor != nullptr) *minor = parts[1];
  if (patch != nullptr) *patch = parts[2];
}

namespace {
char* readVersionBuffer = nullptr;
std::size_t readVersionCapacity = 0;

void FreeReadVersionBuffer() {
  obMemFree(readVersionBuffer);
  readVersionBuffer = nullptr;
  readVersionCapacity = 0;
}

char* CopyTracked(const std::string& text, const char* tag) {
  auto* copy = static_cast<char*>(obMemMalloc(text.size() + 1, tag));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}
}  // namespace

// Reads one logical line from the current position without rewinding. A null stream acts like an
// empty line and gives -1 for all parts. The returned line lasts until the next call.
const char* obMsgReadVersion(std::FILE* stream, int* major, int* minor, int* patch) {
  std::string line;
  int lines = 0;
  if (stream != nullptr) ReadLogicalLine(stream, line, &lines);
  obMsgParseVersion(line.c_str(), major, minor, patch);
  // The capacity starts at 0, so even an empty line allocates on the first call. A line of 511
  // characters fits in 512 bytes; one of 512 needs 1024.
  if (readVersionCapacity <= line.size()) {
    std::size_t capacity = (line.size() / 512 + 1) * 512;
    if (readVersionBuffer != nullptr) obMemFree(readVersionBuffer);
    else obOnExitAddNoArg(FreeReadVersionBuffer);
    readVersionBuffer = static_cast<char*>(obMemMalloc(capacity, "obStaticBuffer"));
    readVersionCapacity = capacity;
  }
  std::memcpy(readVersionBuffer, line.c_str(), line.size() + 1);
  return readVersionBuffer;
}

char* obMsgVersionLine(const char* line, int major, int minor, int patch) {
  std::string text = line != nullptr ? line : "";
  long number = 0;
  const char* quote = nullptr;
  std::string head;
  if (MatchDefinition(text.c_str(), &number, &quote)) {
    // Keeps everything up to and including the opening quote; the old version and whatever
    // followed it are dropped.
    head = text.substr(0, static_cast<std::size_t>(quote - text.c_str()) + 1);
  } else {
    std::size_t q = text.find('"');
    // A line that is no definition is cut after its first quote, or gets a quote appended if it
    // has none.
    head = q == std::string::npos ? text + " \"" : text.substr(0, q + 1);
  }
  head += std::to_string(major < 0 ? 0 : major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  head += "\" */\n";
  // The caller owns the copy, which comes from obMemMalloc.
  return CopyTracked(head, "obMsgVersionLine");
}

char* obMsgVersionDefine(const char* name, int major, int minor, int patch) {
  // The zeros are only a placeholder that obMsgVersionLine replaces. The name "app" with 5, 0, 2
  // gives a line defining app_M_VERSION as 0 with the text "5.0.2".
  std::string line = std::string("#define ") + (name != nullptr ? name : "") + "_M_VERSION 0 /* \"0.0.0\" */\n";
  return obMsgVersionLine(line.c_str(), major, minor, patch);
}
