// The component instances of a block: one per component (or per copy of an
// Array Component), each with its generic map and its port map, whose
// associations are formed bit by bit from the formal (the pin, or the model
// port the mapping gives for it) and the actual (the net, bus or slice on
// the pin); excluded components as comment lines, read-output buffers as
// signal assignments.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "attributes.h"
#include "kelmar/PinBits.h"
#include "kelmar/Queries.h"
#include "modelmap/digits.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

constexpr int kPortMapWidth = 10;  // "port map ( " less the blank after the parenthesis
constexpr std::string_view kReadOutputBufferLabel = "\\$VHDBUFF";
// The widest input vector no pin names that is associated bit by bit: wider
// than the buses of a design, narrow enough for a simulator to read its
// associations one by one.
constexpr std::int64_t kBitByBitOpenPorts = 4096;

// One element of a name expression: D, D(3), D(7 downto 0), Q[0:3].
struct NameElement {
  std::string name;
  long first = 0;
  long last = 0;
  int step = 0;  // 0 without an index, else +1 or -1
};

std::optional<long> ParseIndex(std::string_view text) {
  text = port::TrimView(text);
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::string digits(text);
  if (!IsAllDigits(digits)) return std::nullopt;
  return std::strtol(digits.c_str(), nullptr, 10);
}

// The elements of a comma list of names; nothing when an element does not parse.
std::optional<std::vector<NameElement>> ParseNameExpression(std::string_view text) {
  std::vector<NameElement> elements;
  while (true) {
    const std::size_t comma = text.find(',');
    std::string_view item = port::TrimView(text.substr(0, comma));
    if (item.empty()) return std::nullopt;
    NameElement element;
    const std::size_t open = item.find_first_of("[(");
    if (open == std::string_view::npos) {
      element.name = item;
    } else {
      const char close = item[open] == '[' ? ']' : ')';
      const std::size_t end = item.find(close, open);
      if (open == 0 || end == std::string_view::npos || end + 1 != item.size()) return std::nullopt;
      element.name = item.substr(0, open);
      std::string inside = port::Lower(std::string(item.substr(open + 1, end - open - 1)));
      std::size_t split = inside.find(':');
      std::size_t skip = 1;
      for (const char* word : {" downto ", " to "}) {
        if (split != std::string::npos) break;
        if ((split = inside.find(word)) != std::string::npos) skip = std::string_view(word).size();
      }
      const auto first = ParseIndex(std::string_view(inside).substr(0, split));
      const auto last = split == std::string::npos ? first : ParseIndex(std::string_view(inside).substr(split + skip));
      if (!first || !last) return std::nullopt;
      element.first = *first;
      element.last = *last;
      element.step = *last < *first ? -1 : 1;
    }
    elements.push_back(std::move(element));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return elements;
}

// The number of bits of parsed elements; 0 when they did not parse.
int WidthOf(const std::optional<std::vector<NameElement>>& elements) {
  if (!elements) return 0;
  long width = 0;
  for (const NameElement& element : *elements) width += element.step == 0 ? 1 : std::labs(element.last - element.first) + 1;
  return width > 1000000 ? 0 : static_cast<int>(width);
}

// The number of bits of a name expression; 0 when it does not parse.
int ExpressionWidth(std::string_view text) { return WidthOf(ParseNameExpression(text)); }

// "1 net", "3 nets".
std::string Counted(std::size_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

bool IsFinished(const NameElement& element, long index) { return element.step == 0 || index == element.last; }

std::string LabelOf(const Kelmar::INet& net) {
  Kelmar::String label;
  net.GetLabel(label);
  return label.str();
}

std::string LabelOf(const Kelmar::IComp& comp) {
  Kelmar::String label;
  comp.GetLabel(label);
  return label.str();
}

// The label of the first net on the pin; empty without one.
std::string FirstNetLabel(const Kelmar::ContainerT<Kelmar::IPin>& pin) {
  if (!pin.IsValid()) return {};
  Kelmar::IteratorT<Kelmar::INet> nets;
  pin->GetIterNetsConnected(nets);
  return nets.IsValid() ? LabelOf(**nets) : std::string();
}

}  // namespace

std::string VHDLgen::ShownName(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    if (c == kShadowMark) continue;
    shown += c == '\x02' ? '[' : c == '\x03' ? ']' : c == '\x04' ? '(' : c == '\x05' ? ')' : c == '\x06' ? ',' : c;
  }
  return shown;
}

std::string VHDLgen::PinSliceName(const Pin& pin) {
  Kelmar::IteratorT<Kelmar::INet> nets;
  pin->GetIterNetsConnected(nets);
  int count = 0;
  std::string first;
  Net firstNet;
  for (; nets.IsValid(); ++nets, ++count)
    if (count == 0) {
      first = LabelOf(**nets);
      firstNet = *nets;
    }
  if (count <= 1) return first;
  // Each net is written as it is declared: a bus member as the bit of its
  // first bus, any other net by its name. When these are the bits of one
  // bus in order, the pin takes that slice; else (nets of no bus, of other
  // buses, or bits out of order) they are listed one by one.
  std::string listed;
  std::string base;
  std::string open;
  std::int64_t firstBit = 0;
  int step = 0;
  bool slice = true;
  int k = 0;
  for (pin->GetIterNetsConnected(nets); nets.IsValid(); ++nets, ++k) {
    std::string bit;
    Kelmar::IteratorT<Kelmar::IBus> buses;
    nets->GetIterBusesConnected(buses);
    const BusMembers* members = nullptr;
    std::optional<std::int64_t> position;
    if (buses.IsValid() && !nets->IsGlobal()) {  // a global net in a bus is the global signal
      members = &MembersOf(*buses);
      position = MemberPosition(*buses, *nets);
    }
    // The net as a bit: its bus's base and index, or those its name writes (Q[3]).
    std::string netBase;
    std::string brackets;
    std::optional<std::int64_t> index;
    if (members && !members->list && position) {
      netBase = members->base;
      brackets = std::string(1, members->open) + members->close;
      index = members->range.Bit(*position);
      bit = netBase + members->open + std::to_string(*index) + members->close;
    } else {
      bit = TableName(**nets);
      const std::size_t at = bit.find_first_of("[(");
      if (at != std::string::npos && at > 0 && bit.back() == (bit[at] == '[' ? ']' : ')') &&
          bit.size() - at - 2 <= 9) {
        const std::string digits = bit.substr(at + 1, bit.size() - at - 2);
        if (!digits.empty() && IsAllDigits(digits)) {
          netBase = bit.substr(0, at);
          brackets = std::string(1, bit[at]) + bit.back();
          index = std::strtoll(digits.c_str(), nullptr, 10);
        }
      }
    }
    if (!index) {
      slice = false;
    } else {
      if (k == 0) {
        base = netBase;
        open = brackets;
        firstBit = *index;
      } else if (k == 1) {
        step = *index == firstBit - 1 ? -1 : 1;
      }
      if (netBase != base || brackets != open || *index != firstBit + static_cast<std::int64_t>(step) * k ||
          (k == 1 && *index != firstBit - 1 && *index != firstBit + 1))
        slice = false;
    }
    listed += (k ? "," : "") + bit;
  }
  if (slice) return base + "[" + std::to_string(firstBit) + ":" + std::to_string(firstBit + step * (count - 1)) + "]";
  return listed;
}

bool VHDLgen::AddPinAssociations(const Comp& comp, const Pin& pin, const InstanceCopy& copy,
                                 std::map<std::string, long>& actualIndices) {
  Kelmar::String pinNameText;
  pin->GetName(pinNameText);
  const std::string& pinName = pinNameText.str();
  int pinWidth = 0;
  pin->GetWidth(pinWidth);
  const bool pinMap = !pinPorts.empty();
  const auto modelWidthFits = [&](const std::string& modelPort, int width) {
    const int modelWidth = ExpressionWidth(modelPort);
    if (modelWidth == width || modelWidth == width * copy.widthFactor) return true;
    std::fputs(
        "Error :Model ports size should be equal to the mapped symbol pins size multiplied by the array component "
        "value,please change the array component value. \n",
        stderr);
    return false;
  };

  // The formal.
  bool mapped = false;
  bool elementFormal = false;
  std::string formal = pinName;
  if (const auto named = pinFormals.find(IndexOf(*pin)); named != pinFormals.end()) formal = named->second;
  if (pinMap && pinPorts.count(port::Lower(pinName))) {
    formal = MappedPinRange(pinName, comp);
    mapped = true;
    elementFormal = IsStdLogicVectorPin(pinName);
    if (!modelWidthFits(formal, pinWidth)) return false;
  } else if (pinMap && ParseNameExpression(pinName)) {
    formal = ResolveSymbolicRange(pinName, comp);
  }
  const std::optional<std::vector<NameElement>> parsedFormal = ParseNameExpression(formal);
  const int formalWidth = WidthOf(parsedFormal);

  // The actual.
  Kelmar::IteratorT<Kelmar::INet> nets;
  pin->GetIterNetsConnected(nets);
  Kelmar::IteratorT<Kelmar::IBus> buses;
  pin->GetIterBusesConnected(buses);
  const bool onBus = buses.IsValid();
  std::optional<std::string> actual;
  if (nets.IsValid()) {
    // A one-bit formal on several nets meets the last of them, so all are listed.
    Kelmar::IteratorT<Kelmar::INet> second = nets;
    ++second;
    actual = formalWidth > 1 || second.IsValid() ? PinSliceName(pin) : TableName(**nets);
    if (copy.isArray && onBus) {
      // The copies step through the bus; a bus whose members another bus names steps through that one's bits.
      Kelmar::IteratorT<Kelmar::IBus> naming;
      nets->GetIterBusesConnected(naming);
      actual = naming.IsValid() && IndexOf(**naming) != IndexOf(**buses) ? PinSliceName(pin) : DeclaredBusLabel(*buses);
    }
    if (std::string member = BusMemberName(*nets, *actual); !member.empty()) actual = std::move(member);
  }
  std::optional<std::vector<NameElement>> parsedActual;
  if (actual) parsedActual = ParseNameExpression(*actual);
  const int actualWidth = WidthOf(parsedActual);
  if (formalWidth == 0) return true;
  if (copy.isArray && actualWidth != 0 && actualWidth % formalWidth != 0) {
    PrintMessage(kMsgWidthMismatch, {ShownName(formal), formalWidth, ShownName(*actual), actualWidth, LabelOf(*comp)});
    return false;
  }
  // A pin meets its port from the last bit (kelmar/PinBits.h): on more nets
  // than the formal has bits its first nets are left out, on fewer the
  // formal's first bits are open. The copies of an array share out the nets.
  const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(
      static_cast<std::size_t>(actualWidth), static_cast<std::size_t>(copy.isArray ? actualWidth : formalWidth));
  if (meeting.Mismatched())
    PrintMessage(kMsgPinWidthMismatch, {pinName, instancePath, LabelOf(*comp), Counted(meeting.nets, "net"),
                                        Counted(meeting.bits, "bit"), Kelmar::UnmetPartText(meeting)});
  // A connected pin whose net name gives no bits is left unconnected, and says so.
  if (actual && actualWidth == 0) PrintMessage(kMsgActualWithoutBits, {ShownName(*actual), pinName, LabelOf(*comp)});

  const std::vector<NameElement>& formals = *parsedFormal;  // it parsed: its width is not 0
  std::vector<NameElement> actuals;
  if (parsedActual) actuals = std::move(*parsedActual);
  std::size_t formalAt = 0;
  std::size_t actualAt = 0;
  long formalIndex = formals.front().first;
  long actualIndex = actuals.empty() ? 0 : actuals.front().first;
  if (!actuals.empty() && copy.isArray && !copy.first && onBus) {
    const NameElement& element = actuals.front();
    const auto reached = actualIndices.find(formal);
    if (element.first != element.last && reached != actualIndices.end()) {
      actualIndex = reached->second == element.last ? element.first : reached->second + element.step;
    } else {
      actualIndex = element.first;
    }
  }
  actualIndices[formal] = actualIndex;
  // Steps the actual on by one bit.
  const auto nextActualBit = [&](std::size_t& at, long& index, bool formalFinished) {
    const NameElement& a = actuals[at];
    const bool finished = IsFinished(a, index);
    if (!finished && (!copy.isArray || !formalFinished)) index += a.step;
    if (finished && ++at < actuals.size()) index = actuals[at].first;
  };
  for (std::size_t skipped = 0; skipped < meeting.LeftOutNets() && actualAt < actuals.size(); ++skipped)
    nextActualBit(actualAt, actualIndex, false);
  std::size_t openBits = meeting.OpenBits();

  const auto inoutPin = [&] {
    NetKind kind = kSignal;
    std::string mode;
    if (const std::string pinType = PinTypeOf(pin); !pinType.empty()) PinTypeToMode(pinType, kind, mode);
    return kind == kSignal && port::IEquals(port::TrimView(mode), "inout");
  };
  // A global supply among the bits of an INOUT bus pin is the global signal
  // itself (never a bit of the bus), driven as on a scalar pin.
  if (formalWidth > 1 && nets.IsValid() && inoutPin())
    for (Kelmar::IteratorT<Kelmar::INet> each = nets; each.IsValid(); ++each)
      if (const char supply = SupplyOf(*each); supply != 0 && (*each)->IsGlobal())
        supplyDrives.emplace(NetIdentifier(LegalizeVhdlName(TableName(**each)).identifier), supply);

  while (formalAt < formals.size()) {
    const NameElement& f = formals[formalAt];
    const bool formalFinished = IsFinished(f, formalIndex);
    std::string key;
    std::string text;
    bool associate = true;
    if (!pinMap) {
      const auto renamed = pinIdentifiers.find(IndexOf(*pin));
      key = text = renamed != pinIdentifiers.end() ? renamed->second : LegalizeVhdlName(f.name).identifier;
      if (f.step != 0) {
        key += "(" + PadIndex4(std::to_string(formalIndex)) + ")";
        text += "(" + std::to_string(formalIndex) + ")";
      }
      const std::string type = PinVhdlType(pin);
      if (formalWidth > 1 && (port::IEquals(type, "std_logic") || port::IEquals(type, "std_logic_vector")))
        elementFormal = true;
    } else {
      std::string bit = f.step == 0 ? f.name : f.name + "(" + std::to_string(formalIndex) + ")";
      if (!mapped) bit = port::Lower(bit);
      std::string model = bit;
      if (!mapped) {
        if (pinPorts.count(bit)) {
          model = MappedPinRange(bit, comp);
          elementFormal = IsStdLogicVectorPin(bit);
          if (!modelWidthFits(model, ExpressionWidth(bit))) return false;
        } else {
          associate = false;
        }
      }
      if (associate) {
        std::string name = model;
        std::string index;
        if (const std::size_t open = model.find('('); open != std::string::npos && open > 0) {
          name = model.substr(0, open);
          const std::size_t close = model.find(')', open);
          index = model.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
        key = text = LegalizeVhdlName(name).identifier;
        if (!index.empty()) {
          key += "(" + PadIndex4(index) + ")";
          text += "(" + index + ")";
        }
      }
    }

    const bool open = openBits > 0;
    if (open) --openBits;
    const NameElement* a = !open && actualAt < actuals.size() ? &actuals[actualAt] : nullptr;
    if (associate) {
      text += " => ";
      if (a && a->step != 0) {
        text += ElementReference(LegalizeVhdlName(a->name).identifier, std::to_string(actualIndex));
      } else if (a) {
        auto buffer = portBuffers.find(a->name);
        std::string actualName;
        if (const std::string legal = LegalizeVhdlName(a->name).identifier;
            buffer != portBuffers.end() && globalsBesidePorts_.count(legal)) {
          actualName = "work.gsigdecl." + legal;  // the global net, not the port of its name
          buffer = portBuffers.end();
        } else {
          actualName = NetIdentifier(LegalizeVhdlName(buffer != portBuffers.end() ? buffer->second : a->name).identifier);
        }
        text += actualName;
        // A supply on an INOUT pin: the pin's port adds its value to the
        // net, so the supply's own value must be driven, not only its initial one.
        if (formalWidth == 1 && buffer == portBuffers.end())
          if (const char supply = SupplyOf(*nets); supply != 0 && inoutPin()) supplyDrives.emplace(actualName, supply);
      } else {
        text += elementFormal || IsUnconnectedInput(pin, pinMap) ? openSignal : "OPEN";
      }
      if (!key.empty()) portMapLines[key] = text;
    }

    if (!formalFinished) formalIndex += f.step;
    if (a) nextActualBit(actualAt, actualIndex, formalFinished);
    if (formalFinished && ++formalAt < formals.size()) formalIndex = formals[formalAt].first;
    actualIndices[formal] = actualIndex;
  }
  return true;
}

// An input of the spare signal's type: VHDL leaves no input without a
// default unassociated, so an unconnected one reads the spare signal.
bool VHDLgen::IsUnconnectedInput(const Pin& pin, bool mapped) const {
  std::string pinType;
  std::string type;
  if (mapped) {
    Kelmar::String name;
    pin->GetName(name);
    const auto port = pinPortInfos.find(port::Lower(name.str()));
    if (port == pinPortInfos.end()) return false;
    pinType = port::Upper(port->second.mode);
    type = port->second.type;
  } else {
    pinType = PinTypeOf(pin);
    type = FirstAttribute(*pin, kVhdlTypeAttributes);
  }
  if (pinType.empty()) return false;
  NetKind kind = kSignal;
  std::string mode;
  PinTypeToMode(pinType, kind, mode);
  return kind == kSignal && port::IEquals(port::TrimView(mode), "in") &&
         port::IEquals(type.empty() ? defaultTypes.scalar : type, "std_logic");
}

void VHDLgen::WriteReadOutputBuffer(const Comp& comp) {
  Kelmar::IteratorT<Kelmar::IPin> pins;
  comp->GetIterPins(pins);
  std::string internal;
  std::string output;
  if (pins.IsValid()) {
    internal = FirstNetLabel(*pins);
    ++pins;
  } else {
    PrintMessage(kMsgNoBufferedSignal);
  }
  if (pins.IsValid()) {
    output = FirstNetLabel(*pins);
  } else {
    PrintMessage(kMsgNoBufferedPort);
  }
  Out() << indent << NetIdentifier(LegalizeVhdlName(output).identifier) << " <= "
        << NetIdentifier(LegalizeVhdlName(internal).identifier) << ";\n\n";
}

bool VHDLgen::MatchPortPins(const Comp& comp, std::vector<Kelmar::PortPin>& ports, std::vector<Pin>& unmatched) {
  ports.clear();
  unmatched.clear();
  Kelmar::ListT<Kelmar::PortPin> list;
  Kelmar::IteratorT<Kelmar::IPin> strays;
  if (!comp->GetPortPins(list, strays)) return false;
  ports.assign(list.begin(), list.end());
  if (!strays.IsValid()) return true;
  // The ports no pin names exactly, by name as VHDL compares it (the first of case twins).
  std::unordered_map<std::string, std::size_t, port::IHash, port::IEqual> pinless;
  for (std::size_t at = 0; at < ports.size(); ++at) {
    if (ports[at].pin.IsValid()) continue;
    Kelmar::String name;
    ports[at].port->GetName(name);
    pinless.emplace(name.str(), at);
  }
  for (; strays.IsValid(); ++strays) {
    Pin pin = *strays;
    Kelmar::String name;
    pin->GetName(name);
    if (const auto port = pinless.find(name.str()); port != pinless.end()) {
      ports[port->second].pin = pin;
      pinless.erase(port);
    } else {
      unmatched.push_back(pin);
    }
  }
  return true;
}

std::unordered_set<std::uint64_t> VHDLgen::StrayPins(const Comp& comp, bool& joinable) {
  std::unordered_set<std::uint64_t> strays;
  pinFormals.clear();
  pinIdentifiers.clear();
  Kelmar::BitContainerT<Kelmar::ECompType> types;
  comp->GetType(types);
  if (!types.Contains(Kelmar::Query::kBlockInstance)) return strays;
  std::vector<Kelmar::PortPin> ports;
  std::vector<Pin> unmatched;
  Block child;
  if (!MatchPortPins(comp, ports, unmatched) || !comp->GetChildBlock(child) || !child.IsValid()) return strays;
  for (const Kelmar::PortPin& port : ports) {
    if (!port.pin.IsValid()) continue;
    if (!oneWayGlobalPorts.empty()) joinable = JoinsGlobalOnly(comp, port) && joinable;
    Kelmar::String portName;
    port.port->GetName(portName);
    if (const std::string& identifier = PortIdentifier(child, portName.str()); !identifier.empty())
      pinIdentifiers.emplace(IndexOf(*port.pin), identifier);
    Kelmar::String pinName;
    port.pin->GetName(pinName);
    if (pinName.str().find_first_of("[(") != std::string::npos && !HasUnindexableRange(pinName.str())) continue;
    std::string formal = BlockPortName(*port.port);
    if (formal != pinName.str()) pinFormals.emplace(IndexOf(*port.pin), std::move(formal));
  }
  for (const Pin& stray : unmatched) {
    strays.insert(IndexOf(*stray));
    Kelmar::String pin;
    stray->GetName(pin);
    Kelmar::String block;
    child->GetName(block);
    PrintMessage(kMsgPinNamesNoPort, {pin.str(), instancePath, LabelOf(*comp), block.str()});
  }
  return strays;
}

bool VHDLgen::PinDrivesNet(const Pin& pin) const {
  NetKind kind = kSignal;
  std::string mode;
  if (const std::string pinType = PinTypeOf(pin); !port::TrimView(pinType).empty()) PinTypeToMode(pinType, kind, mode);
  const std::string_view trimmed = port::TrimView(mode);
  Comp comp;
  Kelmar::BitContainerT<Kelmar::ECompType> types;
  if (pin->GetParent(comp) && comp.IsValid()) comp->GetType(types);
  // A block's own port drives its net unless it is an output; a component's
  // pin unless it is an input. A pin of no known mode is taken to drive.
  if (types.Contains(Kelmar::Query::kPortComponents))
    return kind != kSignal || !(port::IEquals(trimmed, "out") || port::IEquals(trimmed, "buffer"));
  return kind != kSignal || !port::IEquals(trimmed, "in");
}

unsigned VHDLgen::DriversOf(const Kelmar::INet& net) {
  // The drivers of each net are counted once a block, on first asking.
  auto [drivers, counted] = netDrivers_.try_emplace(IndexOf(net), 0);
  if (counted) {
    Kelmar::IteratorT<Kelmar::IPin> pins;
    for (net.GetIterPinsConnected(pins); pins.IsValid(); ++pins)
      if (PinDrivesNet(*pins)) ++drivers->second;
  }
  return drivers->second;
}

bool VHDLgen::JoinsGlobalOnly(const Comp& comp, const Kelmar::PortPin& port) {
  const auto found = oneWayGlobalPorts.find(IndexOf(*port.port));
  if (found == oneWayGlobalPorts.end() || found->second.globalAt.empty()) return true;
  const OneWayGlobalPort& oneWay = found->second;
  // The pin's nets bit by bit (an array instance's copies step through
  // them). A bit on such a global drives its net: right when it is open or
  // its net has no other driver here. A global net has its own (and the
  // port's global itself would drive the port from the port).
  Kelmar::IteratorT<Kelmar::INet> nets;
  port.pin->GetIterNetsConnected(nets);
  bool pinDrives = false;
  bool pinDrivesKnown = false;
  for (std::size_t k = 0; nets.IsValid(); ++nets, ++k) {
    const std::string& global = oneWay.globalAt[k % oneWay.globalAt.size()];
    if (global.empty()) continue;
    if (!nets->IsGlobal()) {
      if (!pinDrivesKnown) {
        pinDrives = PinDrivesNet(port.pin);
        pinDrivesKnown = true;
      }
      if (DriversOf(**nets) <= (pinDrives ? 1u : 0u)) continue;
    }
    const std::string net(nets->LabelView());
    PrintMessage(kMsgGlobalPortJoinedElsewhere,
                 {oneWay.block, oneWay.port, global, instancePath, LabelOf(*comp), net, net, global});
    return false;
  }
  return true;
}

VHDLgen::GlobalInputUse VHDLgen::UseOfGlobalInput(const Kelmar::ContainerT<Kelmar::IPort>& port, std::size_t bit,
                                                   std::string_view global) {
  const auto netCount = [](const auto& object) {
    std::int64_t count = 0;
    Kelmar::IteratorT<Kelmar::INet> nets;
    for (object.GetIterNetsConnected(nets); nets.IsValid(); ++nets) ++count;
    return count;
  };
  // Up through the parents, one port bit at a time, each once (a bit by its
  // place among the port's nets).
  struct Offender {
    std::string block, pin, instance, net;
  };
  struct PortBit {
    Kelmar::ContainerT<Kelmar::IPort> port;
    std::int64_t bit;
    std::optional<Offender> via;  // the pin that passed the bit on to it
  };
  std::vector<PortBit> pending{{port, static_cast<std::int64_t>(bit), std::nullopt}};
  std::set<std::pair<std::uint64_t, std::int64_t>> seen{{IndexOf(*port), pending.back().bit}};
  // The parents' nets already looked at: the port bit a net passes on (or
  // none), so that many instances on one net look at its pins once.
  std::unordered_map<std::uint64_t, std::optional<PortBit>> passedOn;
  bool onGlobal = false;  // a pin open or on the global itself
  std::vector<Offender> refused;    // pins on nets nothing drives
  std::optional<Offender> driven;   // the first pin on a driven net (or passing it on to a port of the top)
  bool elsewhere = false;           // such a pin, or the top's own port
  Kelmar::String name;
  while (!pending.empty()) {
    const PortBit current = pending.back();
    pending.pop_back();
    current.port->GetName(name);
    Kelmar::ContainerT<Kelmar::IBlock> owner;
    Kelmar::ContainerT<Kelmar::IComp> definition;
    Kelmar::ListT<Kelmar::Index> instances;
    if (current.port->GetParentBlock(owner) && owner.IsValid() && owner->GetParentComp(definition) &&
        definition.IsValid())
      definition->GetListInstances(instances);
    bool instanced = false;
    for (const Kelmar::Index& index : instances) {
      Comp comp;
      if (!uids_.GetComp(index, comp) || !comp.IsValid()) return GlobalInputUse::kDrivesGlobal;
      Kelmar::String parent;
      if (Block parentBlock; comp->GetParentBlock(parentBlock) && parentBlock.IsValid()) {
        if (!hierarchyBlocks_.empty() && !hierarchyBlocks_.count(IndexOf(*parentBlock))) continue;
        parentBlock->GetName(parent);
      }
      instanced = true;
      Pin pin;
      if (!comp->GetPin(name, pin) || !pin.IsValid()) {
        Kelmar::IteratorT<Kelmar::IPin> pins;
        for (comp->GetIterPins(pins); pins.IsValid() && !pin.IsValid(); ++pins)
          if (port::IEquals(pins->NameView(), name.str())) pin = *pins;
      }
      // Left open (the pin, or the bit of a narrower pin, which meets its port from the last bit): the
      // block reads the global alone.
      const std::size_t at =
          pin.IsValid() ? Kelmar::MeetPinAndPort(static_cast<std::size_t>(netCount(*pin)),
                                                 static_cast<std::size_t>(netCount(*current.port)))
                              .NetOfBit(static_cast<std::size_t>(current.bit))
                        : Kelmar::PinBits::npos;
      Kelmar::IteratorT<Kelmar::INet> nets;
      if (at != Kelmar::PinBits::npos) pin->GetIterNetsConnected(nets);
      for (std::size_t k = 0; k < at && nets.IsValid(); ++k) ++nets;
      if (!nets.IsValid()) {
        onGlobal = true;
        continue;
      }
      if (nets->IsGlobal() && nets->LabelView() == global) {
        onGlobal = true;
        continue;
      }
      // Else the net may be a bit of an input port of the instance's block, passed on.
      Offender where{parent.str(), std::string(pin->NameView()), LabelOf(*comp), std::string(nets->LabelView())};
      auto [known, added] = passedOn.try_emplace(IndexOf(**nets));
      if (added) {
        Kelmar::IteratorT<Kelmar::IPin> onNet;
        for (nets->GetIterPinsConnected(onNet); onNet.IsValid() && !known->second; ++onNet) {
          Comp holder;
          Kelmar::BitContainerT<Kelmar::ECompType> types;
          if (!onNet->GetParent(holder) || !holder.IsValid()) continue;
          holder->GetType(types);
          Kelmar::ContainerT<Kelmar::IPort> outer;
          if (!types.Contains(Kelmar::Query::kPortComponents) || !holder->GetAssociatedPort(outer) || !outer.IsValid())
            continue;
          Kelmar::EPinType type = Kelmar::PT_NONE;
          outer->GetType(type);
          if (type != Kelmar::PT_INPUT) continue;
          std::int64_t position = 0;
          Kelmar::IteratorT<Kelmar::INet> outerNets;
          for (outer->GetIterNetsConnected(outerNets); outerNets.IsValid() && IndexOf(**outerNets) != IndexOf(**nets);
               ++outerNets)
            ++position;
          if (outerNets.IsValid()) known->second = PortBit{outer, position, where};
        }
        if (const auto& outer = known->second; outer && seen.emplace(IndexOf(*outer->port), outer->bit).second)
          pending.push_back(*outer);
      }
      if (known->second) continue;
      if (DriversOf(**nets) == 0) {
        refused.push_back(std::move(where));
      } else {
        elsewhere = true;
        if (!driven) driven = std::move(where);
      }
    }
    // A port of the top is driven from outside.
    if (!instanced) {
      elsewhere = true;
      if (!driven) driven = current.via;
    }
  }
  if (refused.empty() && !(onGlobal && elsewhere))
    return elsewhere ? GlobalInputUse::kDrivesGlobal : GlobalInputUse::kReadsGlobal;
  if (onGlobal && driven) refused.insert(refused.begin(), *driven);
  // The port bit as the messages name it: P[1] of a bus port.
  port->GetName(name);
  std::string portBit = name.str();
  if (const std::int64_t width = netCount(*port); width > 1 || portBit.find_first_of("[(") != std::string::npos) {
    const ParsedRange range = ParseRange(LegalizeVhdlName(portBit).range);
    const std::int64_t step = range.direction == kDownto ? -1 : 1;
    portBit = portBit.substr(0, portBit.find_first_of("[(")) + "[" +
              std::to_string(range.right - step * (width - 1 - static_cast<std::int64_t>(bit))) + "]";
  }
  Kelmar::ContainerT<Kelmar::IBlock> block;
  Kelmar::String blockName;
  if (port->GetParentBlock(block) && block.IsValid()) block->GetName(blockName);
  for (const Offender& pin : refused)
    PrintMessage(kMsgGlobalInputJoinedElsewhere, {pin.block, pin.pin, pin.instance, pin.net, portBit, blockName.str(),
                                                  global, pin.net, global});
  return GlobalInputUse::kRefused;
}

void VHDLgen::AssociateMissingPorts(const std::vector<DeclaredPort>& ports) {
  // The formals associated so far, as VHDL compares them (a pin a associates
  // the port A): views of the keys, which stay where they are while lines
  // are added. The few of an ordinary instance are scanned, many are hashed.
  constexpr std::size_t kScanned = 16;
  std::vector<std::string_view> formals;
  formals.reserve(portMapLines.size());
  for (const auto& [key, text] : portMapLines) formals.push_back(std::string_view(key).substr(0, key.find('(')));
  std::unordered_set<std::string_view, port::IHash, port::IEqual> associated;
  if (formals.size() > kScanned) associated.insert(formals.begin(), formals.end());
  const auto isAssociated = [&](std::string_view name) {
    if (formals.size() > kScanned) return associated.count(name) != 0;
    return std::any_of(formals.begin(), formals.end(), [&](std::string_view formal) { return port::IEquals(formal, name); });
  };
  for (const DeclaredPort& port : ports) {
    if (isAssociated(port.name)) continue;
    std::string actual = "OPEN";
    const bool input = port::IEquals(port::TrimView(port.mode), "in");
    if (input && port.array && port::IEquals(port.type, "std_logic_vector")) {
      // An input vector no pin names: each bit reads the spare std_logic
      // signal, as VHDL-93 takes no expression for a port but a globally
      // static one. A vector wider than any bus (a range its name claims
      // on no net) reads the spare signal's value as a whole, so that it
      // costs no more than a narrow one.
      if (std::abs(std::int64_t{port.left} - port.right) >= kBitByBitOpenPorts) {
        portMapLines[port.name] = port.name + " => (others => std_logic'left)";
        continue;
      }
      const int step = port.left > port.right ? -1 : 1;
      for (int bit = port.left;; bit += step) {
        portMapLines[port.name + "(" + PadIndex4(std::to_string(bit)) + ")"] =
            port.name + "(" + std::to_string(bit) + ") => " + openSignal;
        if (bit == port.right) break;
      }
      continue;
    }
    if (input && !port.array) {
      const auto spare = spareSignals.find("Left" + port::Lower(port.type));
      if (spare != spareSignals.end()) actual = spare->second->vhdlName;
    }
    portMapLines[port.name] = port.name + " => " + actual;
  }
}

bool VHDLgen::WriteInstances(const Block& block) {
  adjustedLabels.clear();
  bool written = true;
  UseFactsOf(block, false);
  ForEachPartOrInstanceAt(block, [&](std::size_t position, const Comp& comp) {
    if (!written) return;
    if (IsExcludedAt(position, comp)) {
      Out() << indent << "-- Component instance " << InstanceName(comp, false, position) << " excluded from netlist\n\n";
      return;
    }
    ReadSimulationMapping(comp);
    InstanceCopy copy;
    int count = ArrayCopies(comp);
    copy.isArray = count > 0;
    count = std::max(count, 1);
    if (mappingHasRanges) {
      copy.isArray = false;
      copy.widthFactor = count;
      count = 1;
    }
    // The tie-offs of the model belong to every copy.
    const StringMap tieOffs = count > 1 ? portMapLines : StringMap();
    std::vector<Kelmar::AttributeView> attributes;
    comp->GetAttributeViews(attributes);
    std::map<std::string, long> actualIndices;
    bool joinable = true;
    const std::unordered_set<std::uint64_t> strays = StrayPins(comp, joinable);
    if (!joinable) {
      written = false;
      return;
    }
    const std::string declarationName = DeclarationName(comp, ComponentIdentityAt(position, comp));
    const std::string declaration = DeclarationIdentifier(declarationName, comp);
    const auto shared = sharedDeclarationPorts.find(declarationName);
    for (int i = 0; i < count && written; ++i) {
      copy.first = i == 0;
      if (i > 0) portMapLines = tieOffs;
      WriteCommentLines(attributes);
      const std::string label =
          copy.isArray ? LegalizeVhdlName(AdjustInstanceLabel(comp, InstanceName(comp, true) + "_" + std::to_string(i)))
                             .identifier
                       : InstanceName(comp, false, position);
      if (label.compare(0, kReadOutputBufferLabel.size(), kReadOutputBufferLabel) == 0) {
        WriteReadOutputBuffer(comp);
        continue;
      }
      Out() << indent << label << " : " << declaration;
      ++indent;
      if (ReadInstancesInfo(comp, false)) {
        WriteMappedGenericMap(comp);
      } else {
        WriteGenericMap(comp);
      }
      Kelmar::IteratorT<Kelmar::IPin> pins;
      for (comp->GetIterPins(pins); pins.IsValid(); ++pins) {
        if (!strays.empty() && strays.count(IndexOf(**pins))) continue;
        if (!AddPinAssociations(comp, *pins, copy, actualIndices)) {
          written = false;
          break;
        }
      }
      if (!written) break;
      if (shared != sharedDeclarationPorts.end()) AssociateMissingPorts(shared->second);
      // An instance whose pins all name no port has no port map: VHDL has no empty one.
      if (!portMapLines.empty()) {
        Out() << "\n" << indent << "port map ( ";
        indent += kPortMapWidth;
        WriteOpenPinAssociations();
        indent -= kPortMapWidth;
        Out() << " )";
      }
      portMapLines.clear();
      Out() << ";\n\n";
      --indent;
    }
  });
  return written;
}

}  // namespace vhdlams
