#pragma once
// Texts of the symbol programs: case conversion, trimming and quoting,
// splitting and joining, replacing, comparisons (without regard to case,
// natural, by trailing number, by wildcard pattern) and character tests.
//
// Character classes are the "C" locale's whatever the process locale is:
// white space is blank, TAB, LF, VT, FF and CR; only 'A'-'Z' and 'a'-'z' fold.
// No function keeps state; outputs passed by pointer or reference are appended to.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cpp {

// Blank, TAB, LF, VT, FF or CR.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// --- Case, trimming and quoting
std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);
// Trim, then one leading and one trailing double quote dropped where present.
std::string TrimUnquote(const std::string& text);
// One pair of enclosing double quotes removed ("\"" alone gives "").
std::string Unquote(const std::string& text);
// The text in double quotes; the empty text stays empty.
std::string Quote(const std::string& text);

// --- Splitting and joining (each returns the size of the output afterwards)
// Pieces between separators, empty ones included; an empty text appends nothing.
std::size_t Split(std::vector<std::string>& pieces, const std::string& text, char separator);
// Pieces between any of `separators`; with skipEmpty, empty pieces are left
// out except the last one, which is always appended.
std::size_t SplitAny(std::vector<std::string>& pieces, const std::string& text, const std::string& separators,
                     bool skipEmpty);
std::size_t SplitToSet(std::set<std::string>& pieces, const std::string& text, char separator);
// The non-empty pieces between ';'.
std::vector<std::string> SplitList(const std::string& text);
// Text before and after the first separator (all in `first` without one);
// returns how many of the two are not empty.
int SplitPair(std::pair<std::string, std::string>& pair, const std::string& text, char separator);
// Appends the elements to *out, separated by `separator`; nothing for a null out.
void Join(std::string* out, const std::vector<std::string>& elements, char separator);
void Join(std::string* out, const std::set<std::string>& elements, char separator);

// --- Replacing and removing
// Every occurrence of `from` replaced by `to`, scanning once from left to
// right (an inserted `to` is never searched again, so the call always ends).
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);
std::string ReplaceChar(const std::string& text, char from, char to);
std::string RemoveChar(const std::string& text, char c);
void RemoveChar(std::string* text, char c);
std::string RemoveChars(const std::string& text, const std::string& chars);
std::string RemoveLineBreaks(const std::string& text);
void RemoveLineBreaks(std::string* text);
std::string RemoveLeadingTilde(const std::string& text);
std::string PadLeft(const std::string& text, std::size_t width, char fill);

// --- Comparisons and searches
// Case folding to lower case, differences of unsigned bytes, a prefix first.
bool EqualNoCase(const std::string& a, const std::string& b);
bool EqualNoCase(const char* a, const std::string& b);
bool EqualNoCase(const std::string& a, const char* b);
bool EqualNoCase(const char* a, const char* b);
bool EqualNoCase(const std::wstring& a, const std::wstring& b);
bool EqualNoCase(const wchar_t* a, const std::wstring& b);
bool EqualNoCase(const std::wstring& a, const wchar_t* b);
int CompareNoCase(const std::string& a, const std::string& b);
int CompareNoCase(const char* a, const std::string& b);
int CompareNoCase(const std::string& a, const char* b);
int CompareNoCase(const std::wstring& a, const std::wstring& b);
int CompareNoCase(const wchar_t* a, const std::wstring& b);
int CompareNoCase(const std::wstring& a, const wchar_t* b);
int CompareNoCase(std::string_view a, std::string_view b);

// Less-than by CompareNoCase: the order of maps and sets keyed without regard to case.
struct NoCasePred {
  bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
};

bool CharEqualNoCase(char a, char b);
bool CharEqual(char a, char b, bool caseSensitive);
// Index of the first occurrence without regard to case, -1 when none; an empty
// pattern is found at 0 in a non-empty text.
int FindNoCase(const std::string& text, const std::string& pattern);
int FindNoCase(const char* text, const std::string& pattern);
int FindNoCase(const std::string& text, const char* pattern);
int FindNoCase(const char* text, const char* pattern);

// Runs of digits compare as numbers of any length (file9 < file10 < file010).
int NaturalCompare(const std::string& a, const std::string& b, bool caseSensitive);
// Names ending in a number (optionally followed by one bracket) compare by the
// text before the number, then by the number (U9 < U10, A[9] < A[10]).
int CompareNumbered(const std::string& a, const std::string& b);
// Characters as signed bytes, a proper prefix first.
bool LessThan(const std::string& a, const std::string& b);
// Alternatives separated by ',' with '*', '?' and classes [a-z]; "[]" matches
// only the empty text.
bool WildcardMatch(const std::string& pattern, const std::string& text, bool caseSensitive);
// Whether the text compiles as a Perl-syntax regular expression.
bool IsValidRegex(const std::string& text);

// --- Character and text tests
bool IsInteger(const std::string& text);  // not empty, only '-' and digits
bool IsNumber(const std::string& text);   // not empty, only '-', '.' and digits
bool IsBoolText(const std::string& text);
bool IsIdentChar(char c);
bool IsAscii(int code);
bool IsBracket(char c);

}  // namespace cpp
