#pragma once
// Settings strings: a line of the SPICE netlister's switch letters (from the
// command line or an imported settings file) read back into the settings of
// the three option pages.
#include <string>
#include <string_view>

#include "spicegui/pages.h"

namespace wirebench {

// What a settings string writes into.
struct SwitchStringTargets {
  BasicSettings& basic;
  MiscSettings& misc;
  FiloptSettings& filopt;
  int& batchFlag;                 // set by the letter j
  std::string& unknownArguments;  // unrecognised letters and words are appended
};

// Blanks separate words. The switch words come first ("-" and letters;
// letters that take a value take the rest of the word, c, k, g and % also
// the next word), then the design name, then words that are collected as
// unknown unless the batch flag is set. Only the first simulator letter
// counts; a library part "lib:" in front of the design name is dropped.
void ApplySwitchString(std::string_view text, const SwitchStringTargets& targets);

}  // namespace wirebench
