// The library's printf engine and format parser.
#include "ob/obfmt.h"

#include <bitset>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "ob/obconsole.h"
#include "ob/obexit.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"
#include "ob/obstr.h"

namespace {

// Splits a printf-style format into literal, directive and error pieces for a callback, and drives
// a formatter with that same parser, writing into a bounded buffer while counting the full length.
// Plain formats take one pass; positional ones such as "%2$s" need a first pass to learn types and
// take the arguments in order, then a second to write. The string-returning functions retry on a
// growing static work buffer and copy to a static result, which a later call overwrites. 64-bit
// integers have their own conversion with another shared buffer. Text-to-integer and power helpers
// stand apart at the end.
constexpr int kMaxPosition = 99;
constexpr int kPositionLimit = 128;
const char* const kStaticTag = "obStaticBuffer";

// ---------------------------------------------------------------- parser

struct Directive {
  // -1 marks an argument taken in sequence; a value from 1 up is the number before the '$'.
  int position = -1;
  std::string flags;
  bool widthStar = false;
  int width = -1;  // digits, or the position of a starred width (-1 none)
  bool precisionStar = false;
  // Stays -1 without a '.', whereas "%.f" gives 0, so no precision and an empty one remain
  // distinct. With a star it holds the star's position, or -1 for the next argument.
  int precision = -1;
  std::string conversion;
};

// strchr also finds the terminator of the set, so '\0' has to be ruled out first. Otherwise the
// end of the format would pass as a flag and ReadDirective's flag loop would run past it.
bool IsIn(char c, const char* set) {
  return c != '\0' && std::strchr(set, c) != nullptr;
}

// "[1-9][0-9]?\$" at q: the position, q advanced past the '$'; else 0.
int ReadPosition(const char*& q) {
  // On failure q stays where it was, so the digits of "%12d" can still be read as a width.
  if (q[0] < '1' || q[0] > '9') return 0;
  if (q[1] == '$') {
    int n = q[0] - '0';
    q += 2;
    return n;
  }
  // Two digits are the longest position accepted: "12$" gives 1 * 10 + 2 = 12, while "123$"
  // matches neither form. A position therefore stays within kMaxPosition and can index Engine's
  // slots.
  if (std::isdigit(static_cast<unsigned char>(q[1])) && q[2] == '$') {
    int n = (q[0] - '0') * 10 + (q[1] - '0');
    q += 3;
    return n;
  }
  return 0;
}

// A width or precision: digits, '*' or '*N$'. *star tells a star; the
// result is the number, the star's position, or -1.
int ReadAmount(const char*& q, bool* star, bool allowEmptyDigits) {
  *star = false;
  if (*q == '*') {
    ++q;
    *star = true;
    int position = ReadPosition(q);
    // A bare star gives -1 with *star set, which means the amount comes from the next argument.
    return position > 0 ? position : -1;
  }
  // After a '.' missing digits mean 0; for a width they mean that there is none.
  if (!std::isdigit(static_cast<unsigned char>(*q))) return allowEmptyDigits ? 0 : -1;
  long n = 0;
  while (std::isdigit(static_cast<unsigned char>(*q))) {
    // Once n has nine digits, further ones are consumed but no longer counted. The largest result
    // is 999999999, which fits an int; "12345678901" gives 123456789.
    if (n < 100000000) n = n * 10 + (*q - '0');
    ++q;
  }
  return static_cast<int>(n);
}

// Matches the directive grammar at q (just after the '%'); q is left after
// the directive.
bool ReadDirective(const char*& q, Directive& d) {
  // Has to come before flags and width, since the digit of "2$" would otherwise be taken for a
  // width.
  d.position = ReadPosition(q);
  if (d.position == 0) d.position = -1;
  while (IsIn(*q, "-+ #0")) d.flags += *q++;
  d.width = ReadAmount(q, &d.widthStar, false);
  if (*q == '.') {
    ++q;
    d.precision = ReadAmount(q, &d.precisionStar, true);
  }
  char c = q[0];
  // The second character is looked at only if the first is not the terminator, which keeps the
  // look-ahead inside the format.
  char c2 = c != '\0' ? q[1] : '\0';
  std::size_t length = 0;
  // Two-letter conversions are tried first. A size letter that does not go with its conversion, as
  // in "Lf", leaves length at 0 and the directive is refused.
  if (IsIn(c, "hlL") && IsIn(c2, "diouxX")) {
    length = 2;
  } else if (IsIn(c, "hl") && c2 == 'n') {
    length = 2;
  } else if (c == 'l' && IsIn(c2, "eEfgG")) {
    length = 2;
  } else if (IsIn(c, "diouxXeEfgGcsp")) {
    length = 1;
  }
  if (length == 0) return false;
  d.conversion.assign(q, length);
  q += length;
  return true;
}

// The piece lives on the stack and points into d and text, so a callback must copy what it wants
// to keep after it returns. Without a directive, flags and conversion are null and the numbers are
// -1.
int Emit(obFmtCallback callback, void* user, const char* format, int kind, const char* text,
         const Directive* d) {
  obFmtPiece piece;
  piece.format = format;
  piece.text = text;
  piece.flags = d != nullptr ? d->flags.c_str() : nullptr;
  piece.conversion = d != nullptr ? d->conversion.c_str() : nullptr;
  piece.kind = kind;
  piece.position = d != nullptr ? d->position : -1;
  piece.width = d != nullptr ? d->width : -1;
  piece.precision = d != nullptr ? d->precision : -1;
  if (d != nullptr) {
    if (d->widthStar) piece.kind |= OB_FMT_STAR_WIDTH;
    if (d->precisionStar) piece.kind |= OB_FMT_STAR_PRECISION;
  }
  return callback(&piece, user);
}

// Emit may have added star bits to kind, so only the low byte is compared.
bool IsDirective(const obFmtPiece* piece) {
  return piece != nullptr && (piece->kind & 0xFF) == OB_FMT_DIRECTIVE;
}

// ---------------------------------------------------------------- 64-bit integers

std::string g_int64Buffer;

// Flags text, conversion and the 64-bit value to obFmtInt64.
const char* obFmtInt64Directive(const char* flags, std::uint64_t value, int width, int precision,
                                 const char* conversion) {
  int bits = 0;
  // As in C, '-' overrides '0' and '+' overrides ' ', so at most one of each pair reaches
  // obFmtInt64.
  if (std::strchr(flags, '-') != nullptr) {
    bits |= OB_FMT_LEFT;
  } else if (std::strchr(flags, '0') != nullptr) {
    bits |= OB_FMT_ZERO;
  }
  if (std::strchr(flags, '+') != nullptr) {
    bits |= OB_FMT_PLUS;
  } else if (std::strchr(flags, ' ') != nullptr) {
    bits |= OB_FMT_SPACE;
  }
  if (std::strchr(flags, '#') != nullptr) bits |= OB_FMT_ALT;
  // The last character is the conversion proper, since "Lx" has a size letter in front. 'd' and
  // 'i' take the default case and stay signed in base 10.
  char letter = conversion[std::strlen(conversion) - 1];
  int base = 10;
  switch (letter) {
    case 'u': bits |= OB_FMT_UNSIGNED; break;
    case 'o': bits |= OB_FMT_UNSIGNED; base = 8; break;
    case 'x': bits |= OB_FMT_UNSIGNED; base = 16; break;
    case 'X': bits |= OB_FMT_UNSIGNED | OB_FMT_UPPER; base = 16; break;
    default: break;
  }
  if (width < 0) width = 0;
  // No precision means at least one digit, so that 0 prints as "0"; an explicit 0 is passed on and
  // leaves a zero value without digits.
  if (precision < 0) precision = 1;
  return obFmtInt64(static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32), base,
                    width, precision, bits);
}

// ---------------------------------------------------------------- engine

struct Slot {
  // 0 means that the type of this position is not known yet, which is what halts the fetch loop in
  // obSprintfDirective.
  int type = 0;
  long long integer = 0;
  double real = 0;
  void* pointer = nullptr;
};

// State of one obVsnprintfCount call, handed through obFmtParse as the callback's user pointer.
// position is where the next character is stored and never exceeds capacity; count runs on past it
// and so gives the full length of a text that was cut.
struct Engine {
  va_list* args;
  const char* format;
  char* out;
  std::size_t capacity;  // size - 1
  std::size_t position = 0;
  std::size_t count = 0;
  bool positional = false;
  bool secondPass = false;
  // Lowest position not yet taken from args. An argument can only be stepped over when its type is
  // known, so fetching has to go strictly upwards from here.
  int nextFetch = 1;
  int highest = 0;
  bool overflow = false;
  Slot slots[kMaxPosition + 1];
};

// Counts n characters of output and lets store(to, k) write the k of them
// that fit; the output stays terminated.
template <class Store>
void Put(Engine& e, std::size_t n, Store store) {
  // Counted before room is checked. With a size of 8, and so a capacity of 7, "hello" and then
  // "world" store "hellowo", set overflow and leave count at 10.
  e.count += n;
  if (e.out == nullptr) {
    if (n > 0) e.overflow = true;
    return;
  }
  std::size_t room = e.capacity - e.position;
  std::size_t k = n < room ? n : room;
  store(e.out + e.position, k);
  e.position += k;
  if (k < n) e.overflow = true;
  e.out[e.position] = '\0';
}

// The length is explicit because AppendNumber writes slices out of the middle of a field.
void obSprintfAppend(Engine& e, const char* text, std::size_t length) {
  Put(e, length, [text](char* to, std::size_t k) { std::memcpy(to, text, k); });
}

// n copies of c.
void AppendFill(Engine& e, std::size_t n, char c = ' ') {
  Put(e, n, [c](char* to, std::size_t k) { std::memset(to, c, k); });
}

// ---------------------------------------------------------------- numeric fields
//
// A width or precision beyond kDirectAmount is not handed to the conversion
// as it is: the field would be built whole in memory (a gigabyte for
// "%999999999d"). The conversion is asked for the field with the amount
// kDirectAmount and with one more; the one character the second has in
// addition, and where it stands, tells what the padding is made of (blanks
// in front or behind, zeros after a sign or "0x") and where it goes. The
// padding is then written as a run, counted in full and stored only as far
// as the buffer allows. Beyond kDirectAmount digits a double has nothing
// left but zeros (its longest exact decimal expansion has 1074 fraction
// digits), so precision runs follow the same rule.
constexpr int kDirectAmount = 1100;

// A numeric directive with its value.
struct NumberDirective {
  int type;
  const char* flags;
  const char* conversion;
  Slot value;
};

// The field of a numeric directive for a width and precision (-1: none).
// 64-bit integers are converted by obFmtInt64; every other number goes
// through the platform's conversion, with the directive rebuilt as a
// platform format.
std::string NumberText(const NumberDirective& d, int width, int precision) {
  if (d.type == OB_FMT_ARG_INT64) {
    // obFmtInt64 reuses one buffer, so the copy made by returning a std::string is what lets
    // AppendNumber hold two converted fields at once.
    return obFmtInt64Directive(d.flags, static_cast<std::uint64_t>(d.value.integer), width,
                               precision, d.conversion);
  }
  std::string spec = "%";
  spec += d.flags;
  // Pointers go out as unsigned long in hex with '#', so the form does not depend on how the
  // platform writes %p.
  if (d.type == OB_FMT_ARG_POINTER) spec += '#';
  if (width >= 0) spec += std::to_string(width);
  if (precision >= 0) {
    spec += '.';
    spec += std::to_string(precision);
  }
  spec += d.type == OB_FMT_ARG_POINTER ? "lx" : d.conversion;
  auto convert = [&](char* buffer, std::size_t size) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    switch (d.type) {
      case OB_FMT_ARG_DOUBLE:
        return std::snprintf(buffer, size, spec.c_str(), d.value.real);
      case OB_FMT_ARG_LONG:
        return std::snprintf(buffer, size, spec.c_str(), static_cast<long>(d.value.integer));
      case OB_FMT_ARG_POINTER:
        return std::snprintf(buffer, size, spec.c_str(), reinterpret_cast<unsigned long>(d.value.pointer));
      default:
        // Shorts end up here as well: they were promoted to int when passed, and the 'h' kept in
        // spec makes snprintf narrow them again.
        return std::snprintf(buffer, size, spec.c_str(), static_cast<int>(d.value.integer));
    }
#pragma GCC diagnostic pop
  };
  char small[128];
  // snprintf returns the full length even when it cuts the text. A field of 128 or more characters
  // is thus only measured here and converted again with room for n + 1, the last one for the
  // terminator.
  int n = convert(small, sizeof small);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  convert(big.data(), big.size());
  big.resize(static_cast<std::size_t>(n));
  return big;
}

// One run of a repeated character inserted into a field's text.
struct Run {
  std::size_t at = 0;  // position in the text
  char c = ' ';
  std::size_t n = 0;
};

// Where `longer` has the one character that `shorter` lacks; false when the
// two texts are not one insertion apart.
bool InsertionOf(const std::string& shorter, const std::string& longer, Run& run) {
  if (longer.size() != shorter.size() + 1) return false;
  std::size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  if (longer.compare(i + 1, std::string::npos, shorter, i, std::string::npos) != 0) return false;
  // First difference between the texts: "42" and " 42" give index 0 and a blank, "-5" and "-05"
  // give index 1 and '0'. Within a row of equal characters this is the end of the row, which
  // yields the same text.
  run.at = i;
  run.c = longer[i];
  return true;
}

void AppendNumber(Engine& e, const NumberDirective& d, int width, int precision, bool left) {
  if (width <= kDirectAmount && precision <= kDirectAmount) {
    std::string field = NumberText(d, width, precision);
    obSprintfAppend(e, field.data(), field.size());
    return;
  }
  int shownPrecision = precision < kDirectAmount ? precision : kDirectAmount;
  std::string base = NumberText(d, -1, shownPrecision);
  Run zeros;
  if (precision > kDirectAmount) {
    std::string more = NumberText(d, -1, shownPrecision + 1);
    // Equal texts mean that more precision shows nothing, as for an infinity, and zeros.n stays 0.
    // For "%.2000d" with 7, base has 1100 digits, the extra '0' is found at index 1099 and the run
    // is 900 long.
    if (more != base && InsertionOf(base, more, zeros)) {
      zeros.n = static_cast<std::size_t>(precision - kDirectAmount);
    }
  }
  Run fill;
  // The zeros not present in base count towards the width, or the fill would come out too long by
  // zeros.n.
  std::size_t length = base.size() + zeros.n;
  if (width > 0 && static_cast<std::size_t>(width) > length) {
    // For "%02000d" with -5, base is "-5" and the field one wider is "-05", so a run of '0'
    // belongs at index 1. It gets 2000 - 2 = 1998 characters, written between the sign and the
    // digit.
    if (!InsertionOf(base, NumberText(d, static_cast<int>(base.size()) + 1, shownPrecision), fill)) {
      // When the wider field does not differ by one insertion, blanks on the side given by the
      // alignment are used.
      fill.at = left ? base.size() : 0;
      fill.c = ' ';
    }
    fill.n = static_cast<std::size_t>(width) - length;
  }
  // At the same place the padding of a left-aligned field comes last, that
  // of any other field first.
  const Run* runs[2] = {&fill, &zeros};
  if (zeros.at < fill.at || (zeros.at == fill.at && left)) std::swap(runs[0], runs[1]);
  // How much of base has been written. The swap above keeps the two positions in rising order;
  // without it run->at - done would wrap around, being unsigned.
  std::size_t done = 0;
  for (const Run* run : runs) {
    obSprintfAppend(e, base.data() + done, run->at - done);
    AppendFill(e, run->n, run->c);
    done = run->at;
  }
  obSprintfAppend(e, base.data() + done, base.size() - done);
}

// Drops the star bits so that the result can be compared with the plain type constants.
int BaseType(const obFmtPiece* piece) {
  return obFmtArgType(piece) & ~(OB_FMT_STAR_WIDTH | OB_FMT_STAR_PRECISION);
}

// Each call moves args forward, so calls must follow the order of the arguments with the types
// they were passed as. Shorts and chars are read as int because variadic passing promotes them.
Slot Fetch(Engine& e, int type) {
  Slot s;
  s.type = type;
  switch (type) {
    case OB_FMT_ARG_INT:
    case OB_FMT_ARG_SHORT:
    case OB_FMT_ARG_CHAR:
      s.integer = va_arg(*e.args, int);
      break;
    case OB_FMT_ARG_LONG:
      s.integer = va_arg(*e.args, long);
      break;
    case OB_FMT_ARG_INT64:
      s.integer = va_arg(*e.args, long long);
      break;
    case OB_FMT_ARG_DOUBLE:
      s.real = va_arg(*e.args, double);
      break;
    default:  // strings, pointers, count pointers
      s.pointer = va_arg(*e.args, void*);
      break;
  }
  return s;
}

// Width or precision from the directive, the next argument or its position.
int Amount(Engine& e, bool star, int value) {
  if (!star) return value;
  int n;
  if (e.secondPass) {
    // The first pass noted the star's position as an int and fetched it, so the number is waiting
    // in its slot.
    n = value >= 1 && value <= kMaxPosition ? static_cast<int>(e.slots[value].integer) : 0;
  } else {
    n = va_arg(*e.args, int);
  }
  return n < 0 ? 0 : n;
}

void Output(Engine& e, const obFmtPiece* piece) {
  bool starWidth = (piece->kind & OB_FMT_STAR_WIDTH) != 0;
  bool starPrecision = (piece->kind & OB_FMT_STAR_PRECISION) != 0;
  // In a sequential format the arguments come as width, precision, value. These two calls must
  // stay in this order and ahead of Fetch: "%*.*f" takes an int, an int and a double.
  int width = Amount(e, starWidth, piece->width);
  int precision = Amount(e, starPrecision, piece->precision);
  int type = BaseType(piece);
  Slot value;
  if (e.secondPass) {
    value = e.slots[piece->position];
  } else {
    value = Fetch(e, type);
  }
  const char* flags = piece->flags;
  bool left = std::strchr(flags, '-') != nullptr;

  switch (type) {
    case OB_FMT_ARG_COUNT:
      // Stores the characters produced so far, including those that did not fit, and writes
      // nothing to the output.
      if (value.pointer != nullptr) *static_cast<int*>(value.pointer) = static_cast<int>(e.count);
      return;
    case OB_FMT_ARG_COUNT_SHORT:
      if (value.pointer != nullptr) *static_cast<short*>(value.pointer) = static_cast<short>(e.count);
      return;
    case OB_FMT_ARG_COUNT_LONG:
      if (value.pointer != nullptr) *static_cast<long*>(value.pointer) = static_cast<long>(e.count);
      return;
    case OB_FMT_ARG_CHAR:
    case OB_FMT_ARG_STRING: {
      char one[2] = {static_cast<char>(value.integer), '\0'};
      const char* text = type == OB_FMT_ARG_CHAR ? one : static_cast<const char*>(value.pointer);
      // A null string prints as empty text but is still padded to the width.
      if (text == nullptr) text = "";
      std::size_t length = std::strlen(text);
      // Precision cuts first and width pads what remains: "%6.3s" with "abcdef" gives a length of
      // 3 and a fill of 3.
      if (precision >= 0 && static_cast<std::size_t>(precision) < length) length = static_cast<std::size_t>(precision);
      std::size_t fill = width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
      if (!left) AppendFill(e, fill);
      obSprintfAppend(e, text, length);
      if (left) AppendFill(e, fill);
      return;
    }
    default:
      break;
  }
  AppendNumber(e, NumberDirective{type, flags, piece->conversion, value}, width, precision, left);
}

// Serves as callback in both passes. A positional directive is merely recorded in the first pass;
// otherwise the piece is written at once. Returning 1 keeps the parser going.
int obSprintfDirective(obFmtPiece* piece, void* user) {
  Engine& e = *static_cast<Engine*>(user);
  int kind = piece->kind & 0xFF;
  if (kind == OB_FMT_ERROR) {
    obSignalMsg(OB_ERRCLASS_ROUTINE, "in call to routine obSprintf()", obMsgLibFile(), 1600, e.format);
  }
  if (kind == OB_FMT_LITERAL) {
    // Literals ahead of the first positional directive still go out in the first pass, as
    // positional is not set yet; obVsnprintfCount discards them before the second.
    if (e.secondPass || !e.positional) obSprintfAppend(e, piece->text, std::strlen(piece->text));
    return 1;
  }
  if (!e.secondPass && piece->position > 0) {
    // Positional: note the types now, take the arguments in position order
    // as far as the types are known, write everything in the second pass.
    e.positional = true;
    e.slots[piece->position].type = BaseType(piece);
    if (piece->position > e.highest) e.highest = piece->position;
    if ((piece->kind & OB_FMT_STAR_WIDTH) && piece->width > 0) {
      // Star arguments take part in the numbering: "%3$*1$.*2$f" fills the types of slots 1, 2 and
      // 3 from a single directive.
      e.slots[piece->width].type = OB_FMT_ARG_INT;
      if (piece->width > e.highest) e.highest = piece->width;
    }
    if ((piece->kind & OB_FMT_STAR_PRECISION) && piece->precision > 0) {
      e.slots[piece->precision].type = OB_FMT_ARG_INT;
      if (piece->precision > e.highest) e.highest = piece->precision;
    }
    // For "%2$s %1$d" the first directive sets only slot 2, so nothing is fetched. The second sets
    // slot 1, and the loop then takes 1 and 2 in turn and leaves nextFetch at 3.
    while (e.nextFetch <= kMaxPosition && e.slots[e.nextFetch].type != 0) {
      e.slots[e.nextFetch] = Fetch(e, e.slots[e.nextFetch].type);
      ++e.nextFetch;
    }
    return 1;
  }
  Output(e, piece);
  return 1;
}

// ---------------------------------------------------------------- static buffers

char* g_work = nullptr;
// Not reset when the buffer is freed; GrowStatic tests the pointer as well, so the old size does
// no harm.
std::size_t g_workSize = 0;
char* g_result = nullptr;
std::size_t g_resultSize = 0;

// Receives the address of the static pointer rather than the block, so it frees whichever block
// the last reallocation returned. The null it leaves makes a later GrowStatic start over.
void FreeStaticBuffer(void* arg) {
  char** buffer = static_cast<char**>(arg);
  obMemFree(*buffer);
  *buffer = nullptr;
}

// The exit handler is registered only when the buffer was null, so growing an existing buffer does
// not add a second one.
void GrowStatic(char*& buffer, std::size_t& size, std::size_t wanted) {
  if (buffer != nullptr && size >= wanted) return;
  bool first = buffer == nullptr;
  buffer = static_cast<char*>(obMemRealloc(buffer, wanted, kStaticTag));
  size = wanted;
  if (first) obOnExitAdd(FreeStaticBuffer, &buffer);
}

}  // namespace

// ---------------------------------------------------------------- parsing

int obFmtParse(const char* format, obFmtCallback callback, void* user) {
  // A result of 0 means null input or a callback that stopped the parse by returning 0. Otherwise
  // the result is that of the last callback call.
  if (format == nullptr || callback == nullptr) return 0;
  std::string literal;
  bool anyPiece = false;
  bool sawPositional = false;
  bool sawPlain = false;
  std::bitset<kPositionLimit + 1> used;
  int highest = 0;
  int result = 0;

  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      literal += *p++;
      continue;
    }
    // An escaped percent sign joins the surrounding literal, so "100%% done" reaches the callback
    // as the one piece "100% done".
    if (p[1] == '%') {
      literal += '%';
      p += 2;
      continue;
    }
    if (!literal.empty()) {
      anyPiece = true;
      result = Emit(callback, user, format, OB_FMT_LITERAL, literal.c_str(), nullptr);
      if (result == 0) return 0;
      literal.clear();
    }
    anyPiece = true;
    const char* q = p + 1;
    Directive d;
    bool ok = ReadDirective(q, d);

    // Either every argument has a position or none has.
    auto usePosition = [&](int position) {
      if (position > kPositionLimit || sawPlain) return false;
      sawPositional = true;
      used.set(static_cast<std::size_t>(position));
      if (position > highest) highest = position;
      return true;
    };
    auto usePlain = [&]() {
      if (sawPositional) return false;
      sawPlain = true;
      return true;
    };
    // Stars obey the same rule as the value: "%1$*d" is refused because its value has a position
    // and its width has none.
    if (ok) ok = d.position > 0 ? usePosition(d.position) : usePlain();
    if (ok && d.widthStar) ok = d.width > 0 ? usePosition(d.width) : usePlain();
    if (ok && d.precisionStar) ok = d.precision > 0 ? usePosition(d.precision) : usePlain();
    // '#' is accepted only for conversions with an alternate form, so "%#d" is an error.
    if (ok && d.flags.find('#') != std::string::npos &&
        d.conversion.find_first_of("oxXeEfgG") == std::string::npos) {
      ok = false;
    }
    // Likewise "%.3c" is refused. The starred case has a test of its own below because its
    // precision field can be -1.
    if (ok && d.precision >= 0 && !d.precisionStar &&
        d.conversion.find_first_of("diouxXeEfgGs") == std::string::npos) {
      ok = false;
    }
    if (ok && d.precisionStar && d.conversion.find_first_of("diouxXeEfgGs") == std::string::npos) {
      ok = false;
    }
    // The text of the error piece runs from the '%' of the refused directive to the end of the
    // format, and nothing after it is parsed.
    if (!ok) return Emit(callback, user, format, OB_FMT_ERROR, p, nullptr);

    std::string text(p, static_cast<std::size_t>(q - p));
    result = Emit(callback, user, format, OB_FMT_DIRECTIVE, text.c_str(), &d);
    if (result == 0) return 0;
    p = q;
  }

  if (sawPositional) {
    for (int i = 1; i <= highest; ++i) {
      // With a gap, as in "%1$d %3$d", the type of argument 2 is unknown and argument 3 cannot be
      // reached. This shows only at the end, after the directives have gone to the callback.
      if (!used.test(static_cast<std::size_t>(i))) return Emit(callback, user, format, OB_FMT_ERROR, p, nullptr);
    }
  }
  // An empty format still yields one piece, an empty literal, so the callback runs at least once.
  if (!literal.empty() || !anyPiece) {
    result = Emit(callback, user, format, OB_FMT_LITERAL, literal.c_str(), nullptr);
  }
  return result;
}

int obFmtKind(const obFmtPiece* piece) { return piece != nullptr ? piece->kind : 0; }
const char* obFmtFormat(const obFmtPiece* piece) { return piece != nullptr ? piece->format : nullptr; }
const char* obFmtText(const obFmtPiece* piece) { return piece != nullptr ? piece->text : nullptr; }
const char* obFmtFlags(const obFmtPiece* piece) { return IsDirective(piece) ? piece->flags : nullptr; }
const char* obFmtConversion(const obFmtPiece* piece) { return IsDirective(piece) ? piece->conversion : nullptr; }
int obFmtPosition(const obFmtPiece* piece) { return IsDirective(piece) ? piece->position : -1; }
int obFmtWidth(const obFmtPiece* piece) { return IsDirective(piece) ? piece->width : -1; }

int obFmtPrecision(const obFmtPiece* piece) {
  if (!IsDirective(piece)) return -1;
  // C treats a precision of 0 as 1 for %g. A starred precision is left alone because the field
  // then holds a position, not an amount.
  if (piece->precision == 0 && !(piece->kind & OB_FMT_STAR_PRECISION) &&
      std::strpbrk(piece->conversion, "gG") != nullptr) {
    return 1;
  }
  return piece->precision;
}

// Star bits are added to the type, so "%*ld" gives OB_FMT_ARG_LONG with OB_FMT_STAR_WIDTH. A
// result of 0 means that the piece is not a directive.
int obFmtArgType(const obFmtPiece* piece) {
  if (!IsDirective(piece) || piece->conversion == nullptr || piece->conversion[0] == '\0') return 0;
  const char* c = piece->conversion;
  std::size_t length = std::strlen(c);
  char letter = c[length - 1];
  char size = length > 1 ? c[0] : '\0';
  int type;
  if (letter == 'n') {
    type = size == 'h' ? OB_FMT_ARG_COUNT_SHORT : size == 'l' ? OB_FMT_ARG_COUNT_LONG : OB_FMT_ARG_COUNT;
  } else if (std::strchr("diouxX", letter) != nullptr) {
    type = size == 'h'   ? OB_FMT_ARG_SHORT
           : size == 'l' ? OB_FMT_ARG_LONG
           : size == 'L' ? OB_FMT_ARG_INT64
                         : OB_FMT_ARG_INT;
  } else if (std::strchr("eEfgG", letter) != nullptr) {
    type = OB_FMT_ARG_DOUBLE;
  } else if (letter == 'c') {
    type = OB_FMT_ARG_CHAR;
  } else if (letter == 's') {
    type = OB_FMT_ARG_STRING;
  } else {
    type = OB_FMT_ARG_POINTER;
  }
  return type | (piece->kind & (OB_FMT_STAR_WIDTH | OB_FMT_STAR_PRECISION));
}

// ---------------------------------------------------------------- formatting

int obVsnprintfCount(char* buffer, std::size_t size, std::size_t* needed, const char* format, va_list args) {
  if (format == nullptr) {
    if (needed != nullptr) *needed = 1;
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return -1;
  }
  va_list copy;
  // Arguments are read from a copy, leaving the caller's va_list where it was.
  va_copy(copy, args);
  Engine e;
  e.args = &copy;
  e.format = format;
  // A null buffer or a size of 0 turns the call into pure measuring: Put counts without storing,
  // needed is set as usual and the result is -1.
  e.out = buffer != nullptr && size > 0 ? buffer : nullptr;
  e.capacity = size > 0 ? size - 1 : 0;
  if (e.out != nullptr) e.out[0] = '\0';

  obFmtParse(format, obSprintfDirective, &e);
  if (e.positional) {
    // The output and its counters start over, while the slots filled by the first pass are kept.
    e.secondPass = true;
    e.count = 0;
    e.position = 0;
    e.overflow = false;
    if (e.out != nullptr) e.out[0] = '\0';
    if (e.nextFetch <= e.highest) {
      // Not every argument could be taken: show the format itself.
      obSprintfAppend(e, format, std::strlen(format));
    } else {
      obFmtParse(format, obSprintfDirective, &e);
    }
  }
  va_end(copy);
  // Includes the terminator, so it can be used directly as the size of the next attempt.
  if (needed != nullptr) *needed = e.count + 1;
  return e.out == nullptr || e.overflow ? -1 : 0;
}

int obSnprintfCount(char* buffer, std::size_t size, std::size_t* needed, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = obVsnprintfCount(buffer, size, needed, format, args);
  va_end(args);
  return result;
}

int obVsnprintf(char* buffer, std::size_t size, const char* format, va_list args) {
  return obVsnprintfCount(buffer, size, nullptr, format, args);
}

int obSnprintf(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = obVsnprintfCount(buffer, size, nullptr, format, args);
  va_end(args);
  return result;
}

char* obVsprintfStatic(const char* format, va_list args) {
  if (format == nullptr) return nullptr;
  // A first guess that spares short texts a second run. Every attempt gets a fresh copy of args,
  // since reading a va_list uses it up.
  GrowStatic(g_work, g_workSize, 512);
  std::size_t needed = 0;
  va_list copy;
  va_copy(copy, args);
  int fitted = obVsnprintfCount(g_work, g_workSize, &needed, format, copy);
  va_end(copy);
  // The first retry asks for exactly what was needed; k makes later ones ask for more, should the
  // length change between attempts.
  for (std::size_t k = 1; fitted != 0; ++k) {
    GrowStatic(g_work, g_workSize, needed * k);
    va_copy(copy, args);
    fitted = obVsnprintfCount(g_work, g_workSize, &needed, format, copy);
    va_end(copy);
  }
  // The result lives apart from the work buffer, so that an argument may be
  // the previous result.
  GrowStatic(g_result, g_resultSize, g_workSize);
  std::strcpy(g_result, g_work);
  return g_result;
}

// The result is overwritten by the next call that uses the static buffers; obStrFmt hands out a
// copy instead.
char* obFmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* result = obVsprintfStatic(format, args);
  va_end(args);
  return result;
}

char* obStrFmtVa(const char* format, va_list args) {
  return obStrDup(obVsprintfStatic(format, args));
}

char* obStrFmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* result = obStrDup(obVsprintfStatic(format, args));
  va_end(args);
  return result;
}

// ---------------------------------------------------------------- 64-bit helpers

const char* obFmtInt64(std::uint32_t low, std::uint32_t high, int base, int width, int precision, int flags) {
  if (base < 2 || base > 16) base = 10;
  if (width < 0) width = 0;
  if (precision < 0) precision = 1;
  std::uint64_t value = (static_cast<std::uint64_t>(high) << 32) | low;
  bool negative = false;
  if (!(flags & OB_FMT_UNSIGNED) && static_cast<std::int64_t>(value) < 0) {
    negative = true;
    // Negating the unsigned value gives the magnitude even for the smallest 64-bit integer, whose
    // 2^63 does not fit the signed type.
    value = ~value + 1;
  }
  const char* digits = (flags & OB_FMT_UPPER) ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;  // built from the right, reversed at the end
  // A zero value gives no digits here; the padding to the precision then supplies its single '0'
  // when the precision is 1.
  for (; value != 0; value /= static_cast<unsigned>(base)) text += digits[value % static_cast<unsigned>(base)];
  while (text.size() < static_cast<std::size_t>(precision)) text += '0';

  // Prefix and sign are written reversed, as the digits are.
  const char* prefix = "";
  if (flags & OB_FMT_ALT) {
    if (base == 8) prefix = "0";
    if (base == 16) prefix = (flags & OB_FMT_UPPER) ? "X0" : "x0";
  }
  const char* sign = "";
  if (negative) {
    sign = "-";
  } else if (!(flags & OB_FMT_UNSIGNED)) {
    if (flags & OB_FMT_PLUS) {
      sign = "+";
    } else if (flags & OB_FMT_SPACE) {
      sign = " ";
    }
  }
  bool left = (flags & OB_FMT_LEFT) != 0;
  if ((flags & OB_FMT_ZERO) && !left) {
    // Leaves space for prefix and sign, so zeros go between them and the digits. For -42 with
    // width 6, "24" grows to "24000", the sign is added and the reversal gives "-00042".
    std::size_t room = std::strlen(prefix) + std::strlen(sign);
    while (text.size() + room < static_cast<std::size_t>(width)) text += '0';
  }
  text += prefix;
  text += sign;
  std::string result(text.rbegin(), text.rend());
  if (result.size() < static_cast<std::size_t>(width)) {
    std::string pad(static_cast<std::size_t>(width) - result.size(), ' ');
    result = left ? result + pad : pad + result;
  }
  // The returned pointer is good until the next conversion, which replaces the shared string.
  g_int64Buffer = result;
  return g_int64Buffer.c_str();
}

const char* obFmtInt64Plain(std::uint32_t low, std::uint32_t high, int base) {
  return obFmtInt64(low, high, base, 0, 1, 0);
}

std::int64_t obStrToInt64(const char* text, char** end, int base) {
  if (text == nullptr) {
    if (end != nullptr) *end = nullptr;
    return 0;
  }
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if ((base == 0 || base == 16) && p[0] == '0' && p[1] == 'x') {
    base = 16;
    p += 2;
  } else if (base == 0 && p[0] == '0') {
    // The '0' is not skipped but read as an octal digit, so a lone "0" is consumed as a number.
    base = 8;
  } else if (base == 0) {
    base = 10;
  }
  std::uint64_t value = 0;
  for (;; ++p) {
    int c = std::tolower(static_cast<unsigned char>(*p));
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    // The arithmetic is unsigned, so a number that is too large wraps modulo 2^64. With base 0,
    // "-0x1F" gives 1 * 16 + 15 = 31 and is negated afterwards.
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (negative) value = ~value + 1;
  if (end != nullptr) *end = const_cast<char*>(p);
  return static_cast<std::int64_t>(value);
}

// Unsigned factors make overflow wrap modulo 2^64 instead of being undefined, and negative bases
// still come out right after the cast back.
std::int64_t obInt64Pow(std::int64_t base, std::int64_t exponent) {
  if (exponent <= 0) return 1;
  std::uint64_t result = 1;
  std::uint64_t factor = static_cast<std::uint64_t>(base);
  // Square and multiply over the bits of the exponent. For 3 to the 5th, binary 101, result takes
  // factor 3, skips 9 and takes 81, giving 243.
  while (exponent > 0) {
    if (exponent & 1) result *= factor;
    factor *= factor;
    exponent >>= 1;
  }
  return static_cast<std::int64_t>(result);
}
