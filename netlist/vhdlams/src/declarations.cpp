// Declaration lines of signals, terminals, quantities and aliases.
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

constexpr std::size_t kGlobalValueLimit = 255;

bool IsQuoted(std::string_view value) { return !value.empty() && (value[0] == '"' || value[0] == '\''); }

}  // namespace

void VHDLgen::WriteObjectDeclaration(netdata& record) {
  std::ostream& stream = Out();
  stream << indent;
  WriteObjectKeyword(stream, record);
  stream << record.vhdlName << ": ";
  if (!record.resolution.empty()) stream << record.resolution << " ";
  if (record.type.empty() && record.text.find(',') != std::string::npos) record.type = defaultTypes.array;
  if (record.type.empty()) {
    // A net that no pin types (it touches none): the default type of its shape.
    PrintMessage(kMsgNoTypeInformation, {record.vhdlName});
    stream << (record.IsArray() ? defaultTypes.array : defaultTypes.scalar);
  } else {
    stream << record.type;
  }
  const char quote = record.IsArray() ? '"' : '\'';
  if (record.IsArray()) stream << record.rangeText;

  std::string value = record.value;
  if (value.empty() && record.kind == kSignal) value = TieValue(record, kGlobalValueLimit);
  if (!value.empty()) {
    if (record.kind == kAlias) {
      std::string aliased = value;
      aliased.erase(std::remove(aliased.begin(), aliased.end(), '\\'), aliased.end());
      if (const auto buffer = portBuffers.find(aliased); buffer != portBuffers.end() && !buffer->second.empty())
        value = buffer->second;
      const netdata* element = blockNets.FindKey(StripIndexContents(value));
      const VhdlName legal = LegalizeVhdlName(value);
      stream << " is "
             << (element && element->isArrayElement ? value : NetIdentifier(legal.identifier, !legal.range.empty()));
    } else if (value.ends_with("'left") || IsQuoted(value)) {  // a spare signal's T'left, or quoted
      stream << " := " << value;
    } else {
      stream << " := " << quote << value << quote;
    }
  } else if (record.kind == kSignal && (record.floating || floatingNets_.count(record.key))) {
    // An output port's bit is assigned from it while nothing in the block
    // drives it: 'Z' adds no value to the port's net outside, 'U' would.
    stream << FloatingDefault(record);
  }
  stream << ";\n";
}

std::string_view VHDLgen::FloatingDefault(const netdata& record) const {
  const std::string& type = !record.type.empty() ? record.type : record.IsArray() ? defaultTypes.array : defaultTypes.scalar;
  if (port::IEquals(type, "std_logic")) return " := 'Z'";
  if (port::IEquals(type, "std_logic_vector")) return " := (others => 'Z')";
  return {};
}

}  // namespace vhdlams
