#pragma once
// One record of the design file (a net, a component, a block's name, ...) as
// the parser delivered it: a flat list of tokens in a buffer that is reused
// for the next record, read back through Value handles. Only one record is
// ever held, so the file itself never sits in memory.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "store.h"

namespace Kelmar::detail {

enum class Tok : std::uint8_t { Null, False, True, Integer, Unsigned, Real, Text, Key, Object, Array, End };

struct Token {
  Tok type = Tok::Null;
  std::uint32_t size = 0;   // Text, Key: bytes; Object: members; Array: elements
  std::uint32_t hash = 0;   // Text, Key: its hash in the string pool
  std::uint64_t value = 0;  // Text, Key: offset in the text buffer; Object, Array: the
                            // token after the closing End; numbers: their bits
};

// Copies `n` bytes (sizeof(Word) <= n <= 2 * sizeof(Word)) as two moves of
// one word each, which overlap when n is less than two words.
template <typename Word>
inline void CopyAsTwoWords(char* to, const char* from, std::size_t n) {
  Word first, last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + n - sizeof last, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + n - sizeof last, &last, sizeof last);
}

// Copies `n` bytes; most texts of a design are short, and fixed-size moves
// copy them without a call.
inline void CopyBytes(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    CopyAsTwoWords<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyAsTwoWords<std::uint32_t>(to, from, n);
  } else if (n > 0) {
    to[0] = from[0];
    to[n >> 1] = from[n >> 1];
    to[n - 1] = from[n - 1];
  }
}

class Tape {
 public:
  void Clear() {
    m_tokens.clear();
    m_text.clear();
    m_open.clear();
  }
  // True when every container opened has been closed again.
  bool Complete() const { return m_open.empty(); }

  void Scalar(Tok type, std::uint64_t bits = 0) { AddValue(Token{type, 0, 0, bits}); }
  // `hash`: the text's hash in the string pool, kept for when it is interned.
  void Text(std::string_view text, std::uint32_t hash) { AddValue(StoreText(Tok::Text, text, hash)); }
  void Key(std::string_view key, std::uint32_t hash) { m_tokens.push_back(StoreText(Tok::Key, key, hash)); }
  void Open(Tok type) {
    AddValue(Token{type, 0, 0, 0});
    m_open.push_back(static_cast<std::uint32_t>(m_tokens.size() - 1));
  }
  void Close() {
    m_tokens.push_back(Token{Tok::End, 0, 0, 0});
    m_tokens[m_open.back()].value = m_tokens.size();
    m_open.pop_back();
  }

  const Token& operator[](std::uint32_t i) const { return m_tokens[i]; }
  std::string_view TextOf(const Token& t) const {
    return std::string_view(m_text.data() + t.value, t.size);
  }

 private:
  void AddValue(const Token& t) {
    if (!m_open.empty()) ++m_tokens[m_open.back()].size;
    m_tokens.push_back(t);
  }
  Token StoreText(Tok type, std::string_view text, std::uint32_t hash) {
    Token t{type, static_cast<std::uint32_t>(text.size()), hash, m_text.size()};
    CopyBytes(m_text.Extend(text.size()), text.data(), text.size());
    return t;
  }

  std::vector<Token> m_tokens;
  PodArray<char> m_text;
  std::vector<std::uint32_t> m_open;  // containers not yet closed
};

// A value of the record on the tape.
class Value {
 public:
  Value(const Tape& tape, std::uint32_t at) : m_tape(&tape), m_at(at) {}

  Tok Type() const { return Token().type; }
  bool IsNull() const { return Type() == Tok::Null; }
  bool IsBool() const { return Type() == Tok::True || Type() == Tok::False; }
  bool IsText() const { return Type() == Tok::Text; }
  bool IsObject() const { return Type() == Tok::Object; }
  bool IsArray() const { return Type() == Tok::Array; }
  bool IsWhole() const { return Type() == Tok::Integer || Type() == Tok::Unsigned; }
  bool IsNumber() const { return IsWhole() || Type() == Tok::Real; }

  std::string_view Text() const { return m_tape->TextOf(Token()); }
  // The string-pool hash of a text, and of the key before a member's value.
  std::uint32_t Hash() const { return Token().hash; }
  std::uint32_t KeyHash() const { return (*m_tape)[m_at - 1].hash; }
  bool Bool() const { return Type() == Tok::True; }
  std::int64_t Integer() const { return static_cast<std::int64_t>(Token().value); }
  std::uint64_t Unsigned() const { return Token().value; }
  // Members of an object, elements of an array.
  std::size_t Size() const { return Token().size; }

  // Element k of an array (k < Size()).
  Value Element(std::size_t k) const {
    Value v(*m_tape, m_at + 1);
    while (k--) v.m_at = v.Next();
    return v;
  }
  // f(position, element) for every element of an array.
  template <typename F>
  void ForEachElement(F&& f) const {
    std::size_t k = 0;
    for (std::uint32_t i = m_at + 1; (*m_tape)[i].type != Tok::End; ++k) {
      Value v(*m_tape, i);
      f(k, v);
      i = v.Next();
    }
  }
  // f(key, value) for every member of an object, in file order.
  template <typename F>
  void ForEachMember(F&& f) const {
    for (std::uint32_t i = m_at + 1; (*m_tape)[i].type != Tok::End;) {
      Value v(*m_tape, i + 1);
      f(m_tape->TextOf((*m_tape)[i]), v);
      i = v.Next();
    }
  }

 private:
  const detail::Token& Token() const { return (*m_tape)[m_at]; }
  std::uint32_t Next() const {
    const detail::Token& t = Token();
    return t.type == Tok::Object || t.type == Tok::Array ? static_cast<std::uint32_t>(t.value) : m_at + 1;
  }

  const Tape* m_tape;
  std::uint32_t m_at;
};

}  // namespace Kelmar::detail
