// The netlister's message table and its formatter.
#include "vhdlams/messages.h"

#include <cstdio>
#include <string>

namespace vhdlams {
namespace {

// Turns a message number and its arguments into text and sends it to standard error. A number is
// looked up in one constant table, the text found there serves as a format with %s and %d
// conversions, and the arguments fill these from left to right. Formatting goes through a small
// formatter over typed arguments instead of printf, so an argument of the other kind or a missing
// one has a defined result. The formatter and the raw print can also be used alone, for text that
// is not in the table.
struct StoredMessage {
  int number;
  const char* text;
};

// The texts exactly as the netlister prints them.
constexpr StoredMessage kMessages[] = {
    {kMsgUsage, "Usage: %s <arguments> <design to netlist>\n"},
    {kMsgValidArguments,
     "Valid arguments:\n\t-amsver version\t Choose the context clauses of this VHDL-AMS version (2009.2: the "
     "ini section ContextClauses2009.2)\n\t-dereplicate\t De replicate the hierarchy\n\t-gensym\t Generate a "
     "VHDL-AMS entity from a symbol\n\t-levels level\t Specify level(s) (comma separated) to stop at (with "
     "-spice)\n\t-noend\t Use the ini sections ending in Base and write the sources file\n\t-onefile\t Generate "
     "VHDL output in one file\n\t-path path\t Project path handed to simwire (with -spice)\n\t-refdes\t Use the "
     "component Refdes to label generated components\n\t-source\t Include the sources in the SPICE netlist (with "
     "-spice)\n\t-spice\t Generate a Voltra/Kelvo SPICE netlist\n\t-vhdl\t Generate a VHDL-AMS netlist "
     "(default)\n\t-help\t Display this message (--help: on standard output)\n\t--version\t Display the "
     "version\n"},
    {kMsgMultipleParen, "Warning: %s has multiple '('\n"},
    {kMsgUnrecognizedOption, "Error: Unrecognized option"},
    {kMsgNoDesign, "Error: must specify schematic to netlist\n"},
    {kMsgNoIniFile, "Warning: could not access %s.\nFunctionality may be limited.\n"},
    {kMsgCannotLoadDesign, "Error: Unable to load design '%s'.\nExiting.\n"},
    {kMsgSymbolExtension, "Error: The symbol name must contain the file extension such as '.1'\n"},
    {kMsgGlobalNetsFailed, "Error while searching for global nets.\n"},
    {kMsgNetlistFailed, "VHDL-AMS netlisting failed.\n"},
    {kMsgNetlistSucceeded, "VHDL-AMS netlisting succeeded.\n"},
    {kMsgGeneratingSpice, "Generating Spice with command %s\n"},
    {kMsgSpiceFailed, "Error: Spice netlist generation failed\n"},
    {kMsgMultipleBracket, "Warning: %s has multiple '['\n"},
    {kMsgMultipleClosing, "Warning: %s has multiple ']'\n"},
    {kMsgClosingBracketFirst, "Warning: %s has a ']' before a '['\n"},
    {kMsgRadixCount, "Warning: %s does not have exactly one radix character\n"},
    {kMsgInvalidRadix, "Warning: %s has an invalid radix character\n"},
    {kMsgInvalidIndexCharacters, "Warning: %s has invalid characters (%s) in its array index\n"},
    {kMsgUnknownDirection, "Internal error: Unknown enum value for array direction in netdata::UpdateRange\n"},
    {kMsgCannotOpenFile, "Error: Failed to open file %s\n"},
    {kMsgInvalidAttributeKind,
     "Internal error: invalid attribute type (%s) requested in VHDLgen::GetAttribute(component)\n"},
    {kMsgBadReferenceTerminal, "Error: invalid ReferenceTerminal entry in .ini file: %s\n"},
    {kMsgShuntPinCount,
     "Warning: can only place EXCLUDE-SHUNT on two-pin components\n  EXCLUDE-SHUNT was Skipped for %s \n"},
    {kMsgShuntNoNets, "Warning: a component with EXCLUDE=SHUNT must have nets connected to its pins\n"},
    {kMsgShuntBusPins, "Warning: cannot place EXCLUDE=SHUNT on a component with bus pins\n"},
    {kMsgShuntTwoGlobals, "Warning: cannot place EXCLUDE=SHUNT on a component connected to two global nets\n"},
    {kMsgShuntGlobalToElement,
     "Warning: cannot place EXCLUDE=SHUNT on a component connecting a global net to an array element\n"},
    {kMsgNetNotInLocalTable, "Error: Unable to find net %s in the local symbol table\n"},
    {kMsgNoSymbolPinType, "Warning: Symbol pin %s has no PINTYPE attribute.\n"},
    {kMsgUnknownSimulationModel, "Warning: Unknown value '%s' for SIMMODEL attribute located on symbol %s\\%s\n"},
    {kMsgClosingParenFirst, "Warning: %s has a ')' before a '('\n"},
    {kMsgUnexpectedObjectClass, "Internal error: unexpected object class (%s) for net/port %s\n"},
    {kMsgUnexpectedPinType, "Warning: Unexpected value (%s) for PINTYPE attribute\n"},
    {kMsgNetNotInSymbolTable, "Error: Net %s attached to pin %s on component %s\\%s not found in the symbol table\n"},
    {kMsgNoPinType, "Warning: No PINTYPE attribute on pin %s of component %s\\%s\n"},
    {kMsgSpiceWithoutModelFile,
     "Warning: component %s has attribute SIMMODEL=SPICE, but no MODEL OR SPICEFILE attribute.\n"},
    {kMsgTypeTooLong, "Warning: %s value in %s\nis longer than %d characters.  Type string truncated.\n"},
    {kMsgNoTypeInformation, "Warning: net %s has no type information specified\n"},
    {kMsgWidthMismatch,
     "Error: The widths of formal port %s = %d and actual port %s = %d do not match on component %s.\n"},
    {kMsgNoBufferedSignal,
     "Error: Could not determine the internal signal name for a buffered\noutput port.  This buffer was created "
     "because the schematic read from\nan output port, a construct not permitted in VHDL.\n"},
    {kMsgNoBufferedPort,
     "Error: Could not determine the output port being buffered.  Output ports\nof mode OUT must be buffered to "
     "allow their value to be read.\n"},
    {kMsgPinNamesNoPort, "Warning: pin %s of instance %s\\%s names no port of block %s; it is left out.\n"},
    {kMsgActualWithoutBits,
     "Warning: the net %s on pin %s of component %s names no bits; the pin is left unconnected.\n"},
    {kMsgPortNotJoined,
     "Warning: block %s: port %s is on net %s, which %s names; %s is not connected to it.\n"},
    {kMsgBusWithoutName, "Error: the bus %s of block %s has no name before its range; the block is not written.\n"},
    {kMsgDeclarationConflict,
     "Error: pin %s of component %s and pin %s of component %s cannot share one declaration (the same identifier, "
     "different ranges); the block is not written.\n"},
    {kMsgListPortOneWay,
     "Warning: block %s: INOUT port %s lists its nets; VHDL cannot join its bits to them both ways, so each bit only "
     "drives its net.\n"},
    {kMsgGlobalPortOneWay,
     "Warning: block %s: INOUT port %s is on the global net %s; VHDL cannot join them both ways, so the global net "
     "only drives the port.\n"},
    {kMsgGlobalPortJoinedElsewhere,
     "Error: block %s: INOUT port %s is on the global net %s, but instance %s\\%s wires it to the net %s; VHDL "
     "cannot join them both ways, so what drives %s would not reach %s.\n"},
    {kMsgPinWidthMismatch,
     "Warning: pin %s of instance %s\\%s has %s for the %s of its port; they meet from the last bit: %s.\n"},
    {kMsgGlobalInputJoinedElsewhere,
     "Error: block %s: pin %s of %s is on the net %s, but port %s of block %s is on the global net %s, which the "
     "block reads itself; VHDL cannot join %s to %s through that port.\n"},
    {kMsgNotGeneratedFile,
     "Error: %s was not written by the netlister (it lacks the generated header); it is left as it is.\n"},
};

}  // namespace

// Either kind of argument can fill a %s: text is copied out and a number is written in decimal, so
// 12 becomes "12". The copy is needed because the argument holds a view, whose characters must
// live until formatting is done.
std::string MessageArg::Text() const {
  if (const auto* text = std::get_if<std::string_view>(&value_)) return std::string(*text);
  return std::to_string(std::get<long long>(value_));
}

// A text argument counts as 0 here, so a %d that meets text prints 0 and does not throw; digits
// inside the text are not parsed.
long long MessageArg::Number() const {
  if (const auto* number = std::get_if<long long>(&value_)) return *number;
  return 0;
}

// A linear search in table order, so if two entries had the same number the earlier one would be
// used. The result points to a string literal and must not be freed. A number without an entry
// gives a null pointer, which FormatMessage checks before formatting.
const char* MessageText(int number) {
  for (const StoredMessage& message : kMessages)
    if (message.number == number) return message.text;
  return nullptr;
}

// Copies the format and replaces each conversion with the next argument. For example "%s = %d"
// with "a" and 8 gives "a = 8". Arguments left over at the end are ignored. Text taken from an
// argument is appended to the output and not scanned again, so a '%' inside a net name stays as it
// is.
std::string FormatText(std::string_view format, std::initializer_list<MessageArg> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    // %[-0][width](s|d|%)
    std::size_t j = i + 1;
    bool left = false, zero = false;
    // Flags come before the width, in either order and repeated if need be. A zero is a flag just
    // in this position: in "%05d" it asks for zero padding, while in "%10d" the loop stops at the
    // 1 and the zero belongs to the width.
    for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j) (format[j] == '-' ? left : zero) = true;
    std::size_t width = 0;
    for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j) width = width * 10 + (format[j] - '0');
    // The format ended inside a conversion, so the rest is kept as written: "50%" comes out
    // unchanged, and so does a trailing "%-5".
    if (j >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    const char conversion = format[j];
    const std::size_t start = i;
    // Moves to the conversion character, so the loop's own increment continues right behind it.
    // The position of the '%' is kept in start for the case where the conversion is copied back.
    i = j;
    // "%%" gives one percent sign and takes no argument, so the conversions after it still match
    // their arguments.
    if (conversion == '%') {
      out += '%';
      continue;
    }
    if (conversion != 's' && conversion != 'd') {  // not a conversion of ours: kept as written
      // Copies from the '%' through the character that was not understood and takes no argument.
      // The rest follows as ordinary text, so "%.2f" is first kept as "%." and then "2f" is
      // copied, which leaves it whole.
      out.append(format.substr(start, j - start + 1));
      continue;
    }
    // With the arguments used up, a conversion produces nothing, while the text around it is still
    // written.
    if (next == args.end()) continue;
    std::string field = conversion == 's' ? next->Text() : std::to_string(next->Number());
    ++next;
    // The width is a minimum: a longer field is never cut. With width 5, "ab" gets three fill
    // characters, and "abcdefg" stays at seven.
    if (field.size() < width) {
      const std::size_t pad = width - field.size();
      // Left alignment is tested first and so overrides the zero flag, since zeros behind a number
      // would change its value.
      if (left) {
        field.append(pad, ' ');
      } else if (zero && conversion == 'd') {
        // Zeros go between the sign and the digits: -42 in "%05d" has two places to fill and
        // becomes "-0042". For %s the zero flag has no effect and the field is filled with blanks.
        field.insert(field[0] == '-' ? 1 : 0, pad, '0');
      } else {
        field.insert(0, pad, ' ');
      }
    }
    out += field;
  }
  return out;
}

// An unknown number gives an empty string, the same as a message whose text is empty; PrintMessage
// then writes nothing.
std::string FormatMessage(int number, std::initializer_list<MessageArg> args) {
  const char* text = MessageText(number);
  return text ? FormatText(text, args) : std::string();
}

void PrintMessage(int number, std::initializer_list<MessageArg> args) { PrintText(FormatMessage(number, args)); }

// The length is passed explicitly, so the view needs no terminating null and percent signs are not
// interpreted. No newline is added: a text that should end its line must contain one. The flush
// hands the message over at once, even if the stream has been given a buffer.
void PrintText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace vhdlams
