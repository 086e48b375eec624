// Declaration lines of signals, terminals, quantities and aliases.
#include "profile/Profile.h"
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
    PrintMessage(kMsgNoTypeInformation, {record.vhdlName});
  } else {
    stream << record.type;
  }
  const char quote = record.IsArray() ? '"' : '\'';
  if (record.IsArray()) stream << record.rangeText;

  std::string value = record.value;
  if (value.empty() && record.kind == kSignal) {
    static const struct {
      const char* name;
      const char* fallback;
    } kGlobalValues[] = {{"GND", "'0'"}, {"VDD", "'1'"}, {"VCC", "'1'"}};
    for (const auto& global : kGlobalValues) {
      if (record.vhdlName != global.name) continue;
      value = Ini().ReadString("GlobalNetValues", global.name, global.fallback);
      if (value.size() > kGlobalValueLimit) value.resize(kGlobalValueLimit);
    }
  }
  if (!value.empty()) {
    if (record.kind == kAlias) {
      std::string aliased = value;
      aliased.erase(std::remove(aliased.begin(), aliased.end(), '\\'), aliased.end());
      if (const auto buffer = portBuffers.find(aliased); buffer != portBuffers.end() && !buffer->second.empty())
        value = buffer->second;
      const netdata* element = blockNets.FindKey(StripIndexContents(value));
      stream << " is " << (element && element->isArrayElement ? value : LegalizeVhdlName(value).identifier);
    } else if (value == "std_logic'left" || IsQuoted(value)) {
      stream << " := " << value;
    } else {
      stream << " := " << quote << value << quote;
    }
  }
  stream << ";\n";
}

}  // namespace vhdlams
