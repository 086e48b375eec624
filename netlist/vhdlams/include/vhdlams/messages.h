#pragma once
// The netlister's numbered messages (string-table numbers 1 to 49). Each text
// is held once, in messages.cpp, exactly as users see it; a message is
// formatted with its printf-style arguments and written to standard error.
// Arguments are checked at run time against the conversions of the text
// (%s takes a text, %d a number), so a wrong argument never reads memory.
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace vhdlams {

// One argument of a message: a text or a number.
class MessageArg {
 public:
  MessageArg(std::string_view text) : value_(text) {}
  MessageArg(const std::string& text) : value_(std::string_view(text)) {}
  MessageArg(const char* text) : value_(std::string_view(text ? text : "")) {}
  MessageArg(int number) : value_(static_cast<long long>(number)) {}
  MessageArg(long number) : value_(static_cast<long long>(number)) {}
  MessageArg(long long number) : value_(number) {}
  MessageArg(unsigned number) : value_(static_cast<long long>(number)) {}
  MessageArg(unsigned long number) : value_(static_cast<long long>(number)) {}

  // The text of a %s conversion (a number is written in decimal).
  std::string Text() const;
  // The value of a %d conversion (a text reads as 0).
  long long Number() const;

 private:
  std::variant<std::string_view, long long> value_;
};

// The stored text of message `number`, or null when the table has none.
const char* MessageText(int number);

// The message formatted with its arguments: %s, %d (with an optional width
// and '-' or '0' flags) and %%; a conversion without its argument writes nothing.
std::string FormatMessage(int number, std::initializer_list<MessageArg> args = {});
std::string FormatText(std::string_view format, std::initializer_list<MessageArg> args = {});

// Writes the formatted message to standard error.
void PrintMessage(int number, std::initializer_list<MessageArg> args = {});
// Writes a text of the program's own (not of the table) to standard error.
void PrintText(std::string_view text);

// Message numbers, named after what they report.
enum MessageNumber : int {
  kMsgUsage = 1,
  kMsgValidArguments = 2,
  kMsgMultipleParen = 3,
  kMsgUnrecognizedOption = 4,
  kMsgNoDesign = 5,
  kMsgNoIniFile = 6,
  kMsgCannotLoadDesign = 9,
  kMsgSymbolExtension = 10,
  kMsgGlobalNetsFailed = 11,
  kMsgNetlistFailed = 12,
  kMsgNetlistSucceeded = 13,
  kMsgGeneratingSpice = 14,
  kMsgSpiceFailed = 15,
  kMsgMultipleBracket = 17,
  kMsgMultipleClosing = 18,
  kMsgClosingBracketFirst = 19,
  kMsgRadixCount = 20,
  kMsgInvalidRadix = 21,
  kMsgInvalidIndexCharacters = 22,
  kMsgUnknownDirection = 23,
  kMsgCannotOpenFile = 24,
  kMsgInvalidAttributeKind = 25,
  kMsgBadReferenceTerminal = 26,
  kMsgShuntPinCount = 27,
  kMsgShuntNoNets = 28,
  kMsgShuntBusPins = 29,
  kMsgShuntTwoGlobals = 31,
  kMsgShuntGlobalToElement = 32,
  kMsgNetNotInLocalTable = 34,
  kMsgNoSymbolPinType = 35,
  kMsgUnknownSimulationModel = 36,
  kMsgClosingParenFirst = 37,
  kMsgUnexpectedObjectClass = 39,
  kMsgUnexpectedPinType = 40,
  kMsgNetNotInSymbolTable = 41,
  kMsgNoPinType = 42,
  kMsgSpiceWithoutModelFile = 43,
  kMsgTypeTooLong = 44,
  kMsgNoTypeInformation = 45,
  kMsgWidthMismatch = 47,
  kMsgNoBufferedSignal = 48,
  kMsgNoBufferedPort = 49,
  // Messages of this system beyond the inherited table.
  kMsgPinNamesNoPort = 50,
  kMsgNotGeneratedFile = 51,
  kMsgActualWithoutBits = 52,
  kMsgPortNotJoined = 53,
  kMsgBusWithoutName = 54,
  kMsgDeclarationConflict = 55,
  kMsgListPortOneWay = 56,
  kMsgGlobalPortOneWay = 57,
  kMsgGlobalPortJoinedElsewhere = 58,
  kMsgGlobalInputJoinedElsewhere = 59,
  kMsgPinWidthMismatch = 60,
};

}  // namespace vhdlams
