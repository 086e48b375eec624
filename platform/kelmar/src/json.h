#pragma once
// The JSON text of a design file (RFC 8259) as a stream of events, read in
// one pass over its bytes. Texts and keys are handed over as views: into the
// input where they hold no escape (nearly always), else into one scratch
// buffer that is reused, so no token allocates. A view is valid only during
// the event that delivers it. The handler is told of a fault with the byte
// offset where it was found and throws; the reader itself never throws.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kelmar::detail::json {

// The bytes of a design, from memory or read from a file a window at a time.
// A token is never split: when one reaches the end of the window, the window
// is moved to start at the token and filled again (and grown for a token
// longer than the window).
class Source {
 public:
  explicit Source(std::string_view text)
      : m_pos(text.data()), m_end(text.data() + text.size()), m_text(text), m_size(text.size()) {}
  explicit Source(std::FILE* file);

  // The bytes not read yet.
  const char* m_pos;
  const char* m_end;

  // Reads more behind the window, keeping the bytes from `keep` on (`keep`
  // and m_pos move with them); false at the end of the input or when reading
  // fails.
  bool More(const char*& keep);
  bool ReadFailed() const { return m_failed; }
  // The size of the whole input, as far as it is known before reading (0 when not).
  std::uint64_t Size() const { return m_size; }
  // The offset in the input of a byte of the window.
  std::uint64_t Offset(const char* p) const { return m_before + static_cast<std::uint64_t>(p - Start()); }
  // Line and column (from 1) of the byte at `offset`: counted again from the
  // start, which only a fault needs. Nothing more is read afterwards.
  std::pair<std::size_t, std::size_t> LineColumn(std::uint64_t offset);

 private:
  static constexpr std::size_t kWindow = std::size_t(1) << 18;
  const char* Start() const { return m_file ? m_buffer.get() : m_text.data(); }

  std::string_view m_text;
  std::FILE* m_file = nullptr;
  std::size_t m_capacity = 0;
  std::unique_ptr<char[]> m_buffer;
  std::uint64_t m_before = 0;  // bytes before the window
  std::uint64_t m_size = 0;
  bool m_failed = false;
  bool m_atEnd = false;
};

// The events, in file order:
//   Null(), Boolean(bool), Integer(int64 < 0), Unsigned(uint64), Real(),
//   Text(view), Key(view), StartObject(), EndObject(), StartArray(),
//   EndArray(), and, for a fault, [[noreturn]] SyntaxError(offset, message).
// Before each event the offset of its token is in TokenOffset().
template <typename Handler>
class Reader {
 public:
  Reader(Source& source, Handler& handler) : m_in(source), m_h(handler) {}

  // The whole input: one value, then only white space.
  void Run();
  std::uint64_t TokenOffset() const { return m_in.Offset(m_token); }

 private:
  enum class Scan { Done, More };

  [[noreturn]] void Fault(const char* at, const std::string& message) { m_h.SyntaxError(m_in.Offset(at), message); }
  [[noreturn]] void Unexpected(const char* at);
  // The next byte that is not white space (m_in.m_pos at it); false at the end.
  bool SkipSpace() {
    // Most files are written without white space between tokens.
    if (m_in.m_pos != m_in.m_end && static_cast<unsigned char>(*m_in.m_pos) > ' ') return true;
    return SkipSpaceSlow();
  }
  bool SkipSpaceSlow();
  void Value();
  void String(bool isKey);
  Scan TryString(const char* start, std::string_view& out);
  Scan TryEscape(const char*& p, const char* end);
  void Number();
  void Literal();

  Source& m_in;
  Handler& m_h;
  const char* m_token = nullptr;
  std::string m_scratch;
  std::vector<char> m_open;  // '{' or '[' for each container not yet closed
};

// --- the reader ----------------------------------------------------------------

template <typename Handler>
bool Reader<Handler>::SkipSpaceSlow() {
  for (;;) {
    const char* p = m_in.m_pos;
    const char* end = m_in.m_end;
    while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    m_in.m_pos = p;
    if (p != end) return true;
    if (!m_in.More(p)) return false;
  }
}

template <typename Handler>
void Reader<Handler>::Unexpected(const char* at) {
  if (at == m_in.m_end) Fault(at, "unexpected end of the input");
  const unsigned char c = static_cast<unsigned char>(*at);
  if (c < 0x20 || c >= 0x7F) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    Fault(at, std::string("unexpected byte ") + code);
  }
  Fault(at, std::string("unexpected '") + static_cast<char>(c) + "'");
}

template <typename Handler>
void Reader<Handler>::Run() {
  // A byte order mark may open the text.
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  const char* start = m_in.m_pos;
  while (static_cast<std::size_t>(m_in.m_end - start) < 3 && m_in.More(start)) {
  }
  if (m_in.m_end - start >= 3 && std::memcmp(start, kBom, 3) == 0) m_in.m_pos = start + 3;

  for (;;) {
    Value();
    // After a value: a separator or the end of its container.
    for (;;) {
      if (m_open.empty()) {
        if (SkipSpace()) Unexpected(m_in.m_pos);
        return;
      }
      if (!SkipSpace()) Unexpected(m_in.m_end);
      m_token = m_in.m_pos;
      const char c = *m_token;
      const char open = m_open.back();
      if (c == ',') {
        m_in.m_pos = m_token + 1;
        if (open == '{') {
          if (!SkipSpace()) Unexpected(m_in.m_end);
          if (*m_in.m_pos != '"') Unexpected(m_in.m_pos);
          String(true);
        }
        break;
      }
      if ((open == '{' && c != '}') || (open == '[' && c != ']')) Unexpected(m_token);
      m_in.m_pos = m_token + 1;
      m_open.pop_back();
      if (open == '{') {
        m_h.EndObject();
      } else {
        m_h.EndArray();
      }
    }
  }
}

// One value; for an object or array only its opening (and its first key).
template <typename Handler>
void Reader<Handler>::Value() {
  for (;;) {
    if (!SkipSpace()) Unexpected(m_in.m_end);
    m_token = m_in.m_pos;
    switch (*m_token) {
      case '{':
        m_in.m_pos = m_token + 1;
        m_h.StartObject();
        if (!SkipSpace()) Unexpected(m_in.m_end);
        if (*m_in.m_pos == '}') {
          m_token = m_in.m_pos++;
          m_h.EndObject();
          return;
        }
        if (*m_in.m_pos != '"') Unexpected(m_in.m_pos);
        m_open.push_back('{');
        String(true);
        continue;  // its first value
      case '[':
        m_in.m_pos = m_token + 1;
        m_h.StartArray();
        if (!SkipSpace()) Unexpected(m_in.m_end);
        if (*m_in.m_pos == ']') {
          m_token = m_in.m_pos++;
          m_h.EndArray();
          return;
        }
        m_open.push_back('[');
        continue;  // its first element
      case '"':
        String(false);
        return;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        Number();
        return;
      case 't':
      case 'f':
      case 'n':
        Literal();
        return;
      default:
        Unexpected(m_token);
    }
  }
}

// A text at m_in.m_pos; a key is followed by its ':'.
template <typename Handler>
void Reader<Handler>::String(bool isKey) {
  const char* start = m_in.m_pos;
  std::string_view text;
  while (TryString(start, text) == Scan::More) {
    if (!m_in.More(start)) Fault(m_in.m_end, "unexpected end of the input in a text");
  }
  m_token = start;
  if (!isKey) {
    m_h.Text(text);
    return;
  }
  m_h.Key(text);
  if (!SkipSpace()) Unexpected(m_in.m_end);
  if (*m_in.m_pos != ':') Unexpected(m_in.m_pos);
  ++m_in.m_pos;
}

namespace detail {
// Bytes of a UTF-8 sequence led by `c` (2 to 4), or 0 for a byte that cannot lead one.
inline int SequenceLength(unsigned char c) { return c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0; }
// The range of the second byte after a lead byte (the others are 80..BF).
inline bool SecondByteFits(unsigned char lead, unsigned char b) {
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
  }
}
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// The first byte at `p` or after it, below `end`, that a text cannot hold as
// it is: a quote, a backslash, a control character or a byte of a UTF-8
// sequence; `end` when there is none.
inline const char* SkipPlain(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bytes from 0x80 on are negative as signed bytes, so below 0x20 too.
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmplt_epi8(v, space));
    const int mask = _mm_movemask_epi8(special);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p != end && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80 && *p != '"' &&
         *p != '\\')
    ++p;
  return p;
}
inline void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace detail

// The text whose opening quote is at `start`, if the window holds all of it.
// Valid UTF-8 is required, as are escapes for the control characters.
template <typename Handler>
typename Reader<Handler>::Scan Reader<Handler>::TryString(const char* start, std::string_view& out) {
  const char* const end = m_in.m_end;
  const char* p = start + 1;
  bool escaped = false;
  m_scratch.clear();
  const char* plain = p;  // the start of the bytes not yet copied to the scratch buffer
  for (;;) {
    p = detail::SkipPlain(p, end);
    if (p == end) return Scan::More;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') break;
    if (c < 0x20) Fault(p, "a control character in a text (write it as an escape)");
    if (c == '\\') {
      if (!escaped) m_scratch.clear();
      escaped = true;
      m_scratch.append(plain, p);
      if (TryEscape(p, end) == Scan::More) return Scan::More;
      plain = p;
      continue;
    }
    const int n = detail::SequenceLength(c);
    if (n == 0) Fault(p, "not a UTF-8 text");
    if (end - p < n) return Scan::More;
    if (!detail::SecondByteFits(c, static_cast<unsigned char>(p[1]))) Fault(p, "not a UTF-8 text");
    for (int k = 2; k < n; ++k)
      if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80) Fault(p, "not a UTF-8 text");
    p += n;
  }
  if (escaped) {
    m_scratch.append(plain, p);
    out = m_scratch;
  } else {
    out = std::string_view(start + 1, static_cast<std::size_t>(p - start - 1));
  }
  m_in.m_pos = p + 1;
  return Scan::Done;
}

// The escape at `p` (its backslash), decoded onto the scratch buffer; `p`
// moves behind it.
template <typename Handler>
typename Reader<Handler>::Scan Reader<Handler>::TryEscape(const char*& p, const char* end) {
  if (end - p < 2) return Scan::More;
  char simple = 0;
  switch (p[1]) {
    case '"': simple = '"'; break;
    case '\\': simple = '\\'; break;
    case '/': simple = '/'; break;
    case 'b': simple = '\b'; break;
    case 'f': simple = '\f'; break;
    case 'n': simple = '\n'; break;
    case 'r': simple = '\r'; break;
    case 't': simple = '\t'; break;
    case 'u': break;
    default: Fault(p, "an unknown escape in a text");
  }
  if (simple) {
    m_scratch += simple;
    p += 2;
    return Scan::Done;
  }
  auto code = [&](const char* at, std::uint32_t& cp) {
    cp = 0;
    for (int k = 2; k < 6; ++k) {
      const int d = detail::HexDigit(at[k]);
      if (d < 0) Fault(at, "\\u needs four hexadecimal digits");
      cp = cp * 16 + static_cast<std::uint32_t>(d);
    }
  };
  if (end - p < 6) return Scan::More;
  std::uint32_t cp;
  code(p, cp);
  if (cp >= 0xDC00 && cp <= 0xDFFF) Fault(p, "a \\u escape of a low surrogate without a high one before it");
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    const char* const lone = "a \\u escape of a high surrogate without a low one after it";
    if ((end - p > 6 && p[6] != '\\') || (end - p > 7 && p[7] != 'u')) Fault(p, lone);
    if (end - p < 12) return Scan::More;
    std::uint32_t low;
    code(p + 6, low);
    if (low < 0xDC00 || low > 0xDFFF) Fault(p, lone);
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    p += 6;
  }
  detail::AppendUtf8(m_scratch, cp);
  p += 6;
  return Scan::Done;
}

// A number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?. A whole number is
// delivered as Integer when negative, Unsigned otherwise; one beyond 64 bits
// and any other is a Real.
template <typename Handler>
void Reader<Handler>::Number() {
  const char* start = m_in.m_pos;
  const char* p;
  const char* first;
  std::ptrdiff_t intDigits;
  bool whole;
  bool last = false;  // the input has nothing more
  for (;;) {
    const char* const end = m_in.m_end;
    p = start;
    auto digits = [&] {
      const char* from = p;
      while (p != end && *p >= '0' && *p <= '9') ++p;
      return p - from;
    };
    whole = true;
    bool incomplete = false;  // digits must follow
    if (*p == '-') ++p;
    first = p;
    intDigits = digits();
    if (intDigits == 0) {
      incomplete = true;
    } else {
      if (*first == '0' && intDigits > 1) Fault(first + 1, "a number with a leading zero");
      if (p != end && *p == '.') {
        whole = false;
        ++p;
        incomplete = digits() == 0;
      }
      if (!incomplete && p != end && (*p == 'e' || *p == 'E')) {
        whole = false;
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        incomplete = digits() == 0;
      }
    }
    // The number may go on behind the window (which may move, even when
    // nothing more comes: then the number is read again where it is now).
    if (p == end && !last) {
      last = !m_in.More(start);
      continue;
    }
    if (incomplete) Unexpected(p);
    break;
  }
  m_token = start;
  m_in.m_pos = p;
  if (!whole) {
    m_h.Real();
    return;
  }
  std::uint64_t value = 0;
  bool fits = true;
  for (const char* d = first; d != first + intDigits; ++d) {
    const auto digit = static_cast<std::uint64_t>(*d - '0');
    if (value > (~std::uint64_t(0) - digit) / 10) fits = false;
    value = value * 10 + digit;
  }
  if (*start == '-') {
    if (fits && value <= (std::uint64_t(1) << 63)) {
      m_h.Integer(static_cast<std::int64_t>(~value + 1));
    } else {
      m_h.Real();
    }
  } else if (fits) {
    m_h.Unsigned(value);
  } else {
    m_h.Real();
  }
}

template <typename Handler>
void Reader<Handler>::Literal() {
  const char* start = m_in.m_pos;
  const std::string_view word = *start == 't' ? "true" : *start == 'f' ? "false" : "null";
  while (static_cast<std::size_t>(m_in.m_end - start) < word.size() && m_in.More(start)) {
  }
  const std::size_t have = std::min(word.size(), static_cast<std::size_t>(m_in.m_end - start));
  for (std::size_t k = 1; k < have; ++k)
    if (start[k] != word[k]) Fault(start, "an unknown word (true, false and null are known)");
  if (have < word.size()) Unexpected(m_in.m_end);
  m_token = start;
  m_in.m_pos = start + word.size();
  if (word[0] == 'n') {
    m_h.Null();
  } else {
    m_h.Boolean(word[0] == 't');
  }
}

}  // namespace Kelmar::detail::json
