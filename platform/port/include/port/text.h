#pragma once
// ASCII text helpers shared by every program: case folding, case-insensitive
// comparison and hashing, blank trimming. Bytes above 127 are left as they are
// (names in designs and files are compared byte for byte apart from ASCII case).
#include <cstddef>
#include <string>
#include <string_view>

namespace port {

inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Upper(std::string text);
std::string Lower(std::string text);

// Equal apart from ASCII case.
bool IEquals(std::string_view a, std::string_view b);
// Orders as if both texts were upper-cased.
bool ILess(std::string_view a, std::string_view b);
bool IStartsWith(std::string_view text, std::string_view prefix);

// Blank, tab, CR or LF.
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without blanks, tabs and line ends at its ends.
std::string_view TrimView(std::string_view text);
std::string_view TrimLeftView(std::string_view text);
std::string_view TrimRightView(std::string_view text);
inline std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

// Hash and equality for unordered containers keyed without regard to ASCII case.
struct IHash {
  std::size_t operator()(std::string_view text) const noexcept;
};
struct IEqual {
  bool operator()(std::string_view a, std::string_view b) const noexcept { return IEquals(a, b); }
};

}  // namespace port
