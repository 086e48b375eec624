// Fuzz harness: the runtime library's value parsers. The first byte chooses
// what reads the text, the second is a small parameter (a type, a scale
// index, a base, a digit count), the rest is the text: numbers with
// engineering suffixes and unit words, the printing of what they read, logic
// values in their four radixes, 64-bit integers, string arrays, and every
// typed value that parses without touching files, parsed, printed, checked
// and converted to another type. Bad text may raise (class 2); nothing may
// crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ob/obcvt.h"
#include "ob/obfmt.h"
#include "ob/obstr.h"
#include "ob/obtype.h"
#include "runtime_fuzz.h"

namespace {

using runtimefuzz::Tolerate;

// A flag set of three names, as a program would make one.
const char* const kFlagNames[] = {"alpha", "beta", "gamma"};
const obEnumParams kFlagParams = {3, kFlagNames};
obTypespec flagType = {"fuzzflags", &obFlagsClass, &kFlagParams, 1};

// The typed values whose parsing reads only the text (the file-name types
// with access checks would create and remove files where the text says).
obTypespec* const kTypes[] = {
    obPositiveIntVT, obUnsignedIntVT, obIntVT,        obCharVT,           obInt64VT,
    obPositiveFloatVT, obFloatVT,     obStringVT,     obStringUpperVT,    obStringLowerVT,
    obStringNotEmptyVT, obFileNameVT, obYesNoVT,      obOnOffVT,          obTrueFalseVT,
    obErrSevVT,       obErrCntxVT,    obErrStyleVT,   obErrActionVT,      obStrArrayVT,
    obByteBlockVT,    &flagType,
};
constexpr std::size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

const char* const kUnits[] = {nullptr, "volts", "ohms", "hz", "farads"};

// Prints a number read from text in every form the library has.
void PrintNumber(double value, int parameter) {
  int digits = parameter % 20;
  for (int mode = OB_CVT_GENERAL; mode <= OB_CVT_SI; ++mode) obCvtDtostr(value, mode, digits, 1e-30);
  obStrBuf* buf = obStrBufNew(16);
  obCvtFormat(buf, value, digits, parameter % 12 - 1, parameter >> 4);
  obStrBufFree(buf);
  obCvtDoubleStr(value);
}

void TypedValue(const std::string& text, int parameter) {
  obTypespec* type = kTypes[static_cast<std::size_t>(parameter) % kTypeCount];
  obTypespec* other = kTypes[static_cast<std::size_t>(parameter / kTypeCount) % kTypeCount];
  obValue value = nullptr;
  bool parsed = false;
  Tolerate([&] {
    value = obTypeParse(type, text.c_str());
    parsed = true;
  });
  if (!parsed) return;
  obStrBuf* buf = obStrBufNew(16);
  obTypeFormatBuf(type, value, buf);
  obStrBufFree(buf);
  obTypeValueCheck(type, &value);
  Tolerate([&] {
    obValue converted = obTypeConvert(type, other, value);
    if (obTypeStorage(other) == OB_STORE_OWNED && converted != value) obTypeFree(other, converted);
  });
  obTypeFree(type, value);
}

void LogicValue(const std::string& text) {
  std::vector<char> out(4 * text.size() + 40);
  obCvtHexToBits(text.c_str(), out.data());
  obCvtOctToBits(text.c_str(), out.data());
  obCvtDecToBits(text.c_str(), out.data());
  obCvtBitsToOct(text.c_str(), out.data(), 1);
  obCvtBitsToHex(text.c_str(), out.data(), 1);
  obCvtBitsToDec(text.c_str(), out.data(), 1);
  obCvtIsLogic(text.c_str());
  obCvtIsAllZ(static_cast<int>(text.size()), text.c_str());
  if (obCvtParseLogic(text.c_str(), out.data()) != 0) {
    std::string bits = out.data();
    std::vector<char> back(4 * bits.size() + 40);
    obCvtBitsToDec(bits.c_str(), back.data(), 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int what = data[0] % 7;
  const int parameter = data[1];
  const std::string text = runtimefuzz::CText(data + 2, size - 2);
  char* end = nullptr;
  switch (what) {
    case 0:
      PrintNumber(obCvtParseEng(text.c_str(), &end), parameter);
      break;
    case 1:
      PrintNumber(obCvtParseScaled(text.c_str(), &end, parameter % OB_CVT_SCALE_COUNT,
                                   kUnits[parameter % 5]),
                  parameter);
      break;
    case 2:
      TypedValue(text, parameter);
      break;
    case 3:
      LogicValue(text);
      break;
    case 4: {
      std::int64_t value = obStrToInt64(text.c_str(), &end, parameter % 3 == 0 ? 0 : parameter % 37);
      obFmtInt64Plain(static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32),
                      parameter % 17);
      Tolerate([&] { obCvtSuffixIndex(text.c_str()); });
      break;
    }
    case 5: {
      obStrArray words = obStrArraySplit(text.c_str());
      obStrArrayFormat(words, [](void*, const char*) { return 1; }, nullptr);
      obStrArrayFree(words);
      break;
    }
    default:
      obCvtHundredthsStr(static_cast<long>(obStrToInt64(text.c_str(), nullptr, 10)));
      obCvtSecondsToDate(obStrToInt64(text.c_str(), nullptr, 10), nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
      break;
  }
  return 0;
}
