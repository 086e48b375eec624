// Texts made of decimal digits only.
#include "modelmap/digits.h"

#include <algorithm>

bool IsAllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
