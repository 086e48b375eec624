// The help tables.
#include "spicegui/help.h"

namespace wirebench {

namespace {

// The program's dialogs and the controls of its pages.
bool IsOwnIdentifier(unsigned long id) {
  switch (id) {
    case 134: case 135: case 137: case 140: case 142:
    case 1000: case 1023: case 1024: case 1032: case 1033: case 1035: case 1036: case 1045: case 1090:
      return true;
    default:
      break;
  }
  return (id >= 1011 && id <= 1013) || (id >= 1016 && id <= 1021) || (id >= 1026 && id <= 1028) ||
         (id >= 1038 && id <= 1043) || (id >= 1047 && id <= 1085);
}

}  // namespace

// A context at or above the base is the base plus an identifier. The program's own identifiers
// yield no topic; any other context, also one below the base, yields the Basic topic. The base is
// compared first because the unsigned subtraction would otherwise wrap around.
std::optional<std::string> WinHelpTopic(unsigned long context) {
  if (context >= kHelpContextBase && IsOwnIdentifier(context - kHelpContextBase)) return std::nullopt;
  return "SK_FILE_EXPORT_ANALOG_NL_BASIC";
}

std::string PageHelpTopic(int pageId) {
  switch (pageId) {
    case 135: return "SK_FILE_EXPORT_ANALOG_NL_ADV";
    case 137: return "SK_FILE_EXPORT_ANALOG_NL_FILE_OP";
    case 140: return "SK_FILE_EXPORT_ANALOG_NL_NL_RESULTS";
    // Any page without a case of its own falls back to the Basic topic.
    default: return "SK_FILE_EXPORT_ANALOG_NL_BASIC";
  }
}

}  // namespace wirebench
