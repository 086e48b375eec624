// Generic clauses and maps from a component's model mapping, and the
// concurrent assignments that join ports with their buffer signals and
// aliased ports with their nets.
#include <set>

#include "attributes.h"
#include "port/text.h"
#include "profile/Profile.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams {
namespace {

constexpr int kGenericClauseWidth = 9;  // "generic( "
constexpr int kGenericMapWidth = 14;    // "generic map ( "
constexpr std::size_t kGlobalValueLimit = 65535;

bool IsStringType(const std::string& upperType) { return upperType.find("STRING") != std::string::npos; }

// A STRING value fitted to the length of a constrained STRING type.
std::string FittedValue(const std::string& value, const std::string& upperType) {
  const std::size_t open = upperType.find('(');
  return IsStringType(upperType) && open != std::string::npos && open > 0 ? VHDLgen::FitStringValue(value, upperType)
                                                                          : value;
}

// A name whose index is a range of one bit, Q[5:5] or Q(5:5).
bool IsOneBitRange(std::string_view name) {
  const std::size_t open = name.find_first_of("[(");
  return open != std::string_view::npos && name.find(':', open) != std::string_view::npos;
}

// "in" ignoring case and blanks.
bool IsModeIn(std::string_view mode) { return port::IEquals(port::TrimView(mode), "in"); }

}  // namespace

void VHDLgen::WriteMappedGenericClause() {
  bool written = false;
  for (const GenericInfo& generic : modelGenerics) {
    if (!written) {
      Out() << indent << "generic( ";
      indent += kGenericClauseWidth;
      written = true;
    } else {
      Out() << ";\n" << indent;
    }
    const std::string& declaration = generic.typedDefault;
    const std::size_t colon = declaration.find(':');
    std::string type;
    std::string value;
    if (colon == std::string::npos) {
      type = port::Trim(declaration);
    } else if (colon > 0) {
      type = port::Trim(declaration.substr(0, colon));
      value = port::Trim(declaration.substr(std::min(declaration.size(), colon + 2)));
    }
    const std::string upper = port::Upper(type);
    value = FittedValue(value, upper);
    Out() << LegalizeVhdlName(generic.name).identifier << " : ";
    if (IsStringType(upper) && value.find('"') == std::string::npos) {
      Out() << type;
      if (!value.empty()) Out() << ":=\"" << value << '"';
    } else {
      Out() << declaration;
    }
  }
  if (written) {
    indent -= kGenericClauseWidth;
    Out() << " );\n";
  }
}

void VHDLgen::WriteMappedGenericMap(const Comp& comp) {
  std::set<std::string> named;
  bool written = false;
  for (const GenericInfo& generic : modelGenerics) {
    const std::string attributeValue = MappedAttributeValue(comp, generic.name);
    const std::string& instanceValue = generic.instanceValue;
    if (attributeValue.empty() && instanceValue.empty()) continue;
    if (!named.insert(generic.name).second) continue;
    const std::string& typed = instanceValue.empty() ? generic.typedDefault : instanceValue;
    const std::size_t typedAssignment = typed.find(":=");
    const std::string type = typedAssignment == std::string::npos ? port::Trim(typed)
                             : typedAssignment > 0               ? port::Trim(typed.substr(0, typedAssignment))
                                                                 : std::string();
    std::string value = attributeValue;
    if (value.empty()) {
      const std::size_t assignment = instanceValue.find(":=");
      if (assignment == std::string::npos) continue;
      value = std::string(port::TrimLeftView(std::string_view(instanceValue).substr(assignment + 2)));
    }
    WriteGenericAssociation(written, true, generic.name, type, std::move(value));
  }
  if (written) {
    Out() << " )";
    indent -= kGenericMapWidth;
  }
}

bool VHDLgen::WriteBitsOfAliasedSlice(const std::string& target, const std::string& targetRange,
                                      const std::string& sourceLegal, const std::string& sourceRange, bool fromPort) {
  if (elementAliases.empty() || targetRange.find(' ') == std::string::npos || sourceRange.find(' ') == std::string::npos)
    return false;
  const ParsedRange to = ParseRange(targetRange);
  const ParsedRange from = ParseRange(sourceRange);
  const std::int64_t width = std::abs(std::int64_t{to.left} - to.right) + 1;
  if (to.direction == kNoDirection || from.direction == kNoDirection ||
      width != std::abs(std::int64_t{from.left} - from.right) + 1)
    return false;
  const std::int64_t toStep = to.left > to.right ? -1 : 1;
  const std::int64_t fromStep = from.left > from.right ? -1 : 1;
  bool aliased = false;
  for (std::int64_t k = 0; k < width && !aliased; ++k)
    aliased = elementAliases.count(sourceLegal + "(" + std::to_string(from.left + fromStep * k) + ")") != 0;
  if (!aliased) return false;
  for (std::int64_t k = 0; k < width; ++k) {
    if (k) Out() << "\n" << indent;
    const std::string port = target + "(" + std::to_string(to.left + toStep * k) + ")";
    const std::string bit = ElementReference(sourceLegal, std::to_string(from.left + fromStep * k));
    Out() << (fromPort ? bit : port) << " <= " << (fromPort ? port : bit) << ";";
  }
  return true;
}

void VHDLgen::WriteConcurrentAssignments() {
  bool written = false;
  for (const auto& [portName, bufferName] : portBuffers) {
    VhdlName port = LegalizeVhdlName(portName);
    VhdlName buffer = LegalizeVhdlName(bufferName);
    const std::string bufferLegal = buffer.identifier;
    std::string key = port.identifier + port.range;
    port.identifier = NetIdentifier(port.identifier, !port.range.empty());
    // A bus bit (a scalar port on a member) is written as the block refers to it: through a buffer or alias.
    // A one-bit range (Q_buffer[5:5] of a port Q[5:5]) is no bit: its index is written as the port's.
    if (buffer.range.size() > 2 && buffer.range.find(' ') == std::string::npos && !IsOneBitRange(bufferName)) {
      buffer.identifier = BitReference(bufferName);
      buffer.range.clear();
    } else if (const auto read = portBuffers.find(ParenthesisForm(bufferName));
               read != portBuffers.end() && read->first != portName) {
      // Another port that has a buffer of its own (an output read here) is read through that buffer.
      buffer.identifier = NetIdentifier(LegalizeVhdlName(read->second).identifier);
    } else {
      buffer.identifier = NetIdentifier(buffer.identifier, !buffer.range.empty());
    }
    if (port.identifier.empty() || buffer.identifier.empty()) continue;
    for (const std::string_view direction : {" downto ", " to "}) {
      for (std::size_t at = key.find(direction); at != std::string::npos; at = key.find(direction, at + 1))
        key.replace(at, direction.size(), ":");
    }
    auto mode = portModes.find(key);
    // A port written as an extended identifier (a keyword, a case twin) is keyed by its name.
    if (mode == portModes.end()) mode = portModes.find(RangeKey(ParenthesisForm(portName)));
    if (portsReadingTheirGlobal_.count(portName)) continue;
    Out() << "\n" << indent;
    if (mode != portModes.end() && IsModeIn(mode->second)) {
      // An INOUT port standing in for a bit of the bus is driven by the input's bit.
      if (!WriteBitsOfAliasedSlice(port.identifier, port.range, bufferLegal, buffer.range, true))
        Out() << buffer.identifier << buffer.range << " <= " << port.identifier << port.range << ";";
    } else if (!WriteBitsOfAliasedSlice(port.identifier, port.range, bufferLegal, buffer.range)) {
      Out() << port.identifier << port.range << " <= " << buffer.identifier << buffer.range << ";";
    }
    written = true;
  }
  for (const netdata& record : blockNets) {
    if (!record.isPort || record.kind != kAlias || record.isArrayElement || portBuffers.count(record.vhdlName)) continue;
    Out() << "\n" << indent;
    if (IsModeIn(record.mode)) {
      WriteNetValue(record);
      Out() << " <= " << record.vhdlName << ";";
    } else {
      Out() << record.vhdlName << " <= ";
      WriteNetValue(record);
      Out() << ";";
    }
    written = true;
  }
  for (const ListedPortBit& bit : listedPortBits) {
    std::string net;
    if (bit.net.find_first_of("[(") != std::string::npos) {
      net = BitReference(bit.net);
    } else if (const auto buffer = portBuffers.find(bit.net); buffer != portBuffers.end() && !buffer->second.empty()) {
      // An output port's own net that the block reads is the port's buffer,
      // read and driven: the port itself cannot be read.
      net = NetIdentifier(LegalizeVhdlName(buffer->second).identifier);
    } else {
      net = NetIdentifier(LegalizeVhdlName(bit.net).identifier);
    }
    Out() << "\n" << indent << (bit.fromNet ? bit.portBit : net) << " <= " << (bit.fromNet ? net : bit.portBit) << ";";
    written = true;
  }
  for (const auto& [target, source] : sharedBitAssignments) {
    Out() << "\n" << indent << BitReference(target) << " <= " << BitReference(source) << ";";
    written = true;
  }
  for (const GlobalBit& bit : globalBitAssignments) {
    const std::string portBit = BitReference(bit.bit);
    const std::string global = NetIdentifier(LegalizeVhdlName(bit.global).identifier);
    Out() << "\n" << indent << (bit.drivesGlobal ? global : portBit) << " <= " << (bit.drivesGlobal ? portBit : global) << ";";
    written = true;
  }
  if (written) Out() << "\n\n";
}

void VHDLgen::WriteNetValue(const netdata& record) {
  std::string value = record.value;
  if (value.empty()) value = TieValue(record, kGlobalValueLimit);
  if (value.empty()) return;
  // A literal value (a global net's '0') is written as it stands.
  const netdata* found = blockNets.Find(value);
  const bool literal = value.front() == '\'' || value.front() == '"';
  const VhdlName legal = LegalizeVhdlName(value);
  Out() << (literal || (found && found->isArrayElement) ? value : NetIdentifier(legal.identifier, !legal.range.empty()));
}

}  // namespace vhdlams
