/*
 * Compares, orders and hashes texts without regard to case, and trims white space, working byte by
 * byte. Equality, order and hash all fold through UpperChar, so texts that IEquals accepts also
 * hash alike and neither sorts before the other. The trimming functions return views into the
 * caller's characters, which must outlive them.
 */
#include "port/text.h"

#include <algorithm>

namespace port {

std::string Upper(std::string text) {
  for (char& c : text) c = UpperChar(c);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = LowerChar(c);
  return text;
}

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Texts asked about mostly are the same byte for byte (a look-up that finds).
  if (a == b) return true;
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return x == y || UpperChar(x) == UpperChar(y); });
}

bool ILess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned, so that a folded byte of 0x80 or more sorts after ASCII even where
    // char is signed.
    return static_cast<unsigned char>(UpperChar(x)) < static_cast<unsigned char>(UpperChar(y));
  });
}

bool IStartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && IEquals(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimLeftView(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsSpace(text[b])) ++b;
  return text.substr(b);
}

std::string_view TrimRightView(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsSpace(text[e - 1])) --e;
  return text.substr(0, e);
}

std::string_view TrimView(std::string_view text) { return TrimRightView(TrimLeftView(text)); }

std::size_t IHash::operator()(std::string_view text) const noexcept {
  // FNV-1a over the upper-cased bytes.
  std::size_t h = 14695981039346656037ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(UpperChar(c));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace port
