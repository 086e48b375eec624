// Pin types: database pin and port types as pin type texts, pin type texts as
// mode words and object kinds, mode compatibility, class words, and the pass
// that gives the nets of a block's component pins their kind, mode and type.
#include <algorithm>

#include <optional>

#include "attributes.h"
#include "kelmar/Queries.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

const char* PinTypeName(int type) {
  switch (type) {
    case Kelmar::PT_INPUT: return "IN";
    case Kelmar::PT_OUTPUT: return "OUT";
    case Kelmar::PT_BIDIRECTIONAL: return "BI";
    case Kelmar::PT_TRISTATE: return "TRI";
    case Kelmar::PT_OPENCOLLECTOR: return "OCL";
    case Kelmar::PT_OPENEMITTER: return "OEM";
    case Kelmar::PT_ANALOG: return "ANALOG";
    case Kelmar::PT_BUFFER: return "BUFFER";
    case Kelmar::PT_LINKAGE: return "LINKAGE";
    case Kelmar::PT_TERMINAL: return "TERMINAL";
    case Kelmar::PT_INQUANTITY: return "IN_QUANTITY";
    case Kelmar::PT_OUTQUANTITY: return "OUT_QUANTITY";
    default: return nullptr;
  }
}

bool EndsWithVector(std::string_view type) {
  constexpr std::string_view kSuffix = "_VECTOR";
  return type.size() >= kSuffix.size() && port::IEquals(type.substr(type.size() - kSuffix.size()), kSuffix);
}

}  // namespace

void VHDLgen::PinTypeToMode(const std::string& pinType, NetKind& kind, std::string& mode) const {
  kind = kSignal;
  if (pinType == "IN") {
    mode = "IN ";
  } else if (pinType == "OUT") {
    mode = "OUT ";
  } else if (pinType == "INOUT" || pinType == "BI" || pinType == "TRI" || pinType == "ANALOG" || pinType == "OEM" ||
             pinType == "OCL") {
    mode = "INOUT ";
  } else if (pinType == "BUFFER") {
    mode = "BUFFER ";
  } else if (pinType == "LINKAGE") {
    mode = "LINKAGE ";
  } else if (pinType == "TERMINAL") {
    mode = " ";
    kind = kTerminal;
  } else if (pinType == "IN_QUANTITY") {
    mode = "IN ";
    kind = kQuantity;
  } else if (pinType == "OUT_QUANTITY") {
    mode = "OUT ";
    kind = kQuantity;
  } else {
    PrintMessage(kMsgUnexpectedPinType, {pinType});
  }
}

bool VHDLgen::WriteObjectKeyword(std::ostream& stream, const netdata& record) const {
  switch (record.kind) {
    case kSignal: stream << "signal "; return true;
    case kTerminal: stream << "terminal "; return true;
    case kQuantity: stream << "quantity "; return true;
    case kAlias: stream << "alias  "; return true;
  }
  PrintMessage(kMsgUnexpectedObjectClass, {static_cast<int>(record.kind), record.text});
  return false;
}

void VHDLgen::PinTypeText(const Kelmar::IPin& pin, std::string& text) const {
  int type = 0;
  pin.GetType(type);
  if (const char* name = PinTypeName(type)) text = name;
}

void VHDLgen::PortTypeText(const Kelmar::IPort& port, std::string& text) const {
  int type = 0;
  port.GetType(type);
  if (const char* name = PinTypeName(type)) text = name;
}

std::string VHDLgen::PinTypeOf(const Pin& pin) const {
  std::string text = PinTypeAttribute(*pin);
  if (text.empty()) PinTypeText(*pin, text);
  return text;
}

bool VHDLgen::IsModeCompatible(std::string declared, std::string used) {
  const std::string_view d = port::TrimView(declared);
  const std::string_view u = port::TrimView(used);
  return port::IEquals(d, u) || (port::IEquals(d, "inout") && (port::IEquals(u, "in") || port::IEquals(u, "out"))) ||
         u.empty();
}

bool VHDLgen::AssignNetKindsFromPins(const Block& block) {
  bool complete = true;
  ForEachPartOrInstance(block, [&](const Comp& comp) {
    Kelmar::IteratorT<Kelmar::IPin> pins;
    comp->GetIterPins(pins);
    for (; pins.IsValid(); ++pins) {
      const Pin pin = *pins;
      Kelmar::String pinName;
      pin->GetName(pinName);
      // Most pins meet a net whose record is typed already: the pin's type is read when it is needed.
      std::optional<std::string> pinTypeRead;
      const auto pinType = [&]() -> const std::string& {
        if (!pinTypeRead) pinTypeRead = PinTypeOf(pin);
        return *pinTypeRead;
      };
      Kelmar::IteratorT<Kelmar::INet> nets;
      pin->GetIterNetsConnected(nets);
      // Every net of the pin: those of a bus pin or a pin listing its nets
      // may be members of other buses or nets of no bus.
      for (; nets.IsValid(); ++nets) {
        const Net net = *nets;
        // The name the pin's net has in the tables: the label, or for a bus
        // member its member name on each bus it belongs to.
        std::vector<std::string> names;
        Kelmar::IteratorT<Kelmar::IBus> buses;
        net->GetIterBusesConnected(buses);
        if (!buses.IsValid() || net->IsGlobal()) names.push_back(TableName(*net));
        for (; buses.IsValid() && !net->IsGlobal(); ++buses) {
          const BusMembers& members = MembersOf(*buses);
          const std::optional<std::int64_t> position = MemberPosition(*buses, net);
          if (!position) continue;
          names.push_back(members.list ? members.declared : MemberBitName(members, *position));
        }

        for (const std::string& name : names) {
          std::size_t start = 0;
          while (start <= name.size()) {
            const std::size_t comma = std::min(name.find(',', start), name.size());
            const std::string piece = name.substr(start, comma - start);
            start = comma + 1;
            netdata* record = nullptr;
            // A net of the block's own named like a global net is its own.
            if (net->IsGlobal() || !blockNets.Lookup(piece, record))
              if (!globalNets.Lookup(piece, record)) blockNets.Lookup(piece, record);
            if (record == nullptr) {
              PrintMessage(kMsgNetNotInSymbolTable, {piece, pinName.str(), instancePath, InstanceName(comp, true)});
              complete = false;
              continue;
            }
            if (record->isPort) {
              std::string mode;
              if (!pinType().empty()) {
                NetKind ignored;
                PinTypeToMode(pinType(), ignored, mode);
              }
              // A port's net that any pin uses as its mode does not allow (an
              // output read, an INOUT pin on an input) is used through a
              // buffer, whichever pin comes last.
              std::string& used = netPinModes[piece];
              if (IsModeCompatible(record->mode, used)) used = mode;
            }
            if (!record->type.empty()) continue;
            NetKind kind = kSignal;
            std::string mode;
            if (pinType().empty()) {
              PrintMessage(kMsgNoPinType, {pinName.str(), instancePath, InstanceName(comp, true)});
            } else {
              PinTypeToMode(pinType(), kind, mode);
            }
            record->kind = kind;
            record->mode = mode;
            std::string type = FirstAttribute(*net, kVhdlTypeAttributes);
            if (type.empty()) type = FirstAttribute(*pin, kVhdlTypeAttributes);
            if (type.empty()) {
              record->type = record->IsArray() ? defaultTypes.array : defaultTypes.scalar;
            } else if (record->IsArray() && !EndsWithVector(type)) {
              record->type = type + "_VECTOR";
            } else {
              record->type = type;
            }
          }
        }
      }
    }
  });
  return complete;
}

}  // namespace vhdlams
