#pragma once
// Numbers of the symbol programs: reading numbers from texts, number texts
// (plain, fixed-point, grouped in thousands, sizes in bytes, KB and MB) and
// rounding. Number texts use '.' whatever the process locale is.
//
// ParseInt is the one strict reader: it throws boost::bad_lexical_cast for any
// text that is not exactly an optional sign and digits within the int range.
#include <string>

namespace cpp {

// --- Conversions from text
// The C library's reading: leading white space, optional sign, the longest
// run of digits; 0 when there is none. Values beyond the type are clamped.
int ToInt(const std::string& text);
long ToLong(const std::string& text);
// The C library's text-to-double reading in the "C" locale; 0 when there is none.
double ToDouble(const std::string& text);
// What a stream extraction reads from the start of the text; 0 when it reads nothing.
double ParseDouble(const std::string& text);
int ParseInt(const std::string& text);
int ParseInt(const std::wstring& text);
// True and `value` set when ParseInt succeeds; false with `value` unchanged.
bool TryParseInt(const std::string& text, int& value);

// --- Conversions to text
std::string ToString(int value);
std::string ToString(long value);
std::string ToString(long long value);
std::string ToString(unsigned int value);
std::string ToString(unsigned long value);
std::string ToString(unsigned long long value);
std::string ToString(bool value);    // "true" or "false"
std::string ToString(double value);  // fixed, 6 decimals (2.5 gives 2.500000)
std::string ToString(const char*) = delete;  // would read as a bool
std::wstring ToWString(int value);
// Fixed-point text rounded half away from zero on the decimal digits; the
// point is always written; '-' before every negative value (-0.001, 2 gives -0.00).
std::string FormatFixed(double value, int decimals);
// FormatFixed with 10 decimals without trailing zeros and point (3.0 gives 3).
std::string FormatDouble(double value);
// Digits in groups of three separated by blanks (1234567 gives 1 234 567).
std::string FormatGrouped(int value);
std::string FormatGroupedFixed(double value, int decimals);
// "512 bytes", "1.50 KB", "1.50 MB".
std::string FormatSize(int bytes);

// --- Numbers
// floor(x + 0.5 - 1e-6): an exact half rounds down (2.5 gives 2, -2.5 gives -3).
// Values beyond the int range are clamped; NaN gives 0.
int Round(double value);
double RoundToWhole(double value);
double IntToDouble(int value);
int Abs(int value);  // the largest int for the smallest

}  // namespace cpp
