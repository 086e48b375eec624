#pragma once
// Whether a text is made of decimal digits only (the empty text is). The
// netlisters pass such texts through unchanged where an expression may stand.
#include <string_view>

bool IsAllDigits(std::string_view text);
