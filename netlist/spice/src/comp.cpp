// Component records: what the netlist writers need about one component.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <kelmar/Kelmar.h>

#include "port/text.h"

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"

using namespace Kelmar;

namespace {

using spicetext::Upper;
using spicetext::Lower;
using spicetext::IEquals;
using spicetext::StartsWith;

// The leading integer of `text` as the C library reads it, kept within int.
long ReadInteger(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  return std::clamp(value, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX));
}

const char* const kNotCommonPrefix = "$$NotCommonProperty";
const char* const kSpiceParamPrefix = "SPICE_PARAM_";

}  // namespace

std::string StripLibraryPrefix(const std::string& name) {
  if (name.empty() || name[0] != '(') return name;
  const std::size_t close = name.find(')');
  if (close == std::string::npos || close + 1 >= name.size() || name[close + 1] != '_') return name;
  return name.substr(close + 2);
}

// ---- filling ----------------------------------------------------------------

void CSpiceComp::FillFromComp(const IteratorT<IComp>& comp, const SpiceSettings& settings, NameRegister& names,
                              const InstancePath& blockHierPath, NetNameCache* netNames) {
  const ContainerT<IComp> self = comp;
  attributes.clear();
  connectionList.clear();
  ReadNameAndPartition(self);
  BuildUniqueName(self);
  SetHierPath(blockHierPath);
  ReadLabel(self);
  ReadAttributes(self);
  ReadExclude();
  if (excluded && IEquals(ExcludeValue(), "shunt") && ShuntMergeProblem(self)) excluded = false;
  if (excluded) return;
  if (settings.simulator == SpiceSettings::kVoltra) {
    ReadSimulationMapping();
    ReadInstancesInfo();
  }
  ReadKind(self, settings, true);
  if (ListsPinsByPort())
    CollectPinsByPort(self, netNames);
  else
    CollectPins(self, netNames);
  MakeInstanceName(settings, names);
}

bool CSpiceComp::ListsPinsByPort() const {
  // A subcircuit call (a walked block or one at a stop level) lists its nodes
  // in the order of the subcircuit's ports, unless the component or the
  // mapping names a pin order.
  return (kind == kBlockInstance || kind == kStopLevelInstance) && !hasPortAssignments &&
         Attribute("PIN ORDER").empty() && Attribute("PINORDER").empty();
}

std::string CSpiceComp::PinWidthWarning(const std::string& instance, const std::string& pin,
                                        const Kelmar::PinBits& meeting) {
  return "*Warning: Pin " + instance + "." + pin + " has " + std::to_string(meeting.nets) + " nets for the " +
         std::to_string(meeting.bits) + " bits of its port: " + Kelmar::UnmetPartText(meeting);
}

void CSpiceComp::FillFromPathComp(const IteratorT<IComp>& comp, const SpiceSettings& settings, NameRegister& names,
                                  const PathNetNames& netNames) {
  const ContainerT<IComp> self = comp;
  attributes.clear();
  connectionList.clear();
  if (const std::string* pathName = netNames.PathName())
    hierName = *pathName;
  else
    ReadPathNames(self);
  // The component's name: the subcircuit of an X call, the default model.
  ReadNameAndPartition(self);
  ReadLabel(self);
  ReadAttributes(self);
  // EXCLUDE=yes keeps a component out of a flat netlist as it does out of a
  // hierarchical one; so does a shunt, whose nets the flat walk merges. A
  // shunt whose nets cannot be merged stays an ordinary component.
  ReadExclude();
  if (excluded && IEquals(ExcludeValue(), "shunt") && ShuntMergeProblem(self)) excluded = false;
  if (excluded) return;
  // The name needs neither pins nor nets: it is put together first, and its
  // place in the register (a table of millions of names) is fetched while
  // the pins are read.
  ReadKind(self, settings, true);
  const bool named = ProposeInstanceName(settings);
  if (named) names.Prefetch(instanceName);
  if (ListsPinsByPort())
    CollectPathPinsByPort(self, netNames);
  else
    CollectPathPins(self, netNames);
  if (named) instanceName = names.MakeUnique(std::move(instanceName));
}

void CSpiceComp::ReadNameAndPartition(const ContainerT<IComp>& comp) {
  name = comp->NameView();
  String part;
  comp->GetPartitionName(part);
  partition = part.str();
}

void CSpiceComp::ReadPathNames(const ContainerT<IComp>& comp) {
  ContainerT<IPath> path;
  comp->GetPath(path);
  String text;
  path->GetHierarchicalName(text, '\\');
  hierName = text.str();
}

void CSpiceComp::BuildUniqueName(const ContainerT<IComp>& comp) {
  uniqueName = MakeInstanceUniqueName(comp, uidManager);
}

void CSpiceComp::SetHierPath(const InstancePath& blockHierPath) {
  hierPath = InstancePath(blockHierPath, uniqueName);
}

void CSpiceComp::ReadLabel(const ContainerT<IComp>& comp) { label = comp->LabelView(); }

void CSpiceComp::ReadAttributes(const ContainerT<IComp>& comp) {
  // The design's own texts, read in place: copied once, into the record.
  std::vector<AttributeView> views;
  comp->GetAttributeViews(views);
  for (const AttributeView& attribute : views) AddAttribute(attribute.name, attribute.value, attribute.type);
}

void CSpiceComp::AddAttribute(std::string_view attributeName, std::string_view value, int type) {
  hasAttributes = true;
  if (StartsWith(attributeName, kNotCommonPrefix))
    attributeName.remove_prefix(std::min<std::size_t>(attributeName.size(), 20));
  // The key is upper-cased once, straight from the design's text.
  std::string key(attributeName.size(), '\0');
  std::transform(attributeName.begin(), attributeName.end(), key.begin(), port::UpperChar);
  const bool spiceParam = StartsWith(key, kSpiceParamPrefix);
  if (type != AT_DEFINITION) {
    if (spiceParam) spiceParams[key] = value;
    if (value.empty() && key != "PART NUMBER" && key != "REF DESIGNATOR" && key != "GENERATOR")
      emptyAttributes[key] = "";
    attributes.insert_or_assign(std::move(key), std::string(value));
  } else {
    std::string& current = attributes[key];
    if (current.empty()) {
      current = value;
      if (spiceParam) spiceParams[key] = value;
    }
  }
}

std::string CSpiceComp::ExcludeValue() const {
  const std::string& value = Attribute("EXCLUDE");
  // Attribute names are stored upper-cased: the second spelling is never found.
  return value.empty() ? Attribute("Exclude") : value;
}

void CSpiceComp::ReadExclude() {
  const std::string value = ExcludeValue();
  excluded = IEquals(value, "yes") || IEquals(value, "shunt");
}

void CSpiceComp::ReadChildBlock(const ContainerT<IComp>& comp) {
  ContainerT<IBlock> child;
  comp->GetChildBlock(child);
  String text;
  child->GetName(text);
  childBlockName = StripLibraryPrefix(text.str());
}

void CSpiceComp::ReadKind(const ContainerT<IComp>& comp, const SpiceSettings& settings, bool readChildBlock) {
  BitContainerT<ECompType> type;
  comp->GetType(type);
  if (type.Contains(CT_BLOCK)) {
    if (settings.IsLevel(Attribute("LEVEL"))) {
      kind = kStopLevelInstance;
    } else {
      kind = kBlockInstance;
      if (readChildBlock) ReadChildBlock(comp);
    }
  } else {
    kind = type.Contains(CT_LEAF) ? kLeaf : kOther;
  }
}

// ---- pins -------------------------------------------------------------------

void CSpiceComp::AddPinConnection(const std::string& pinName, const CSpiceNet& net) {
  PinConnection& pin = connectionList.emplace_back();
  pin.pin = pinName;
  pin.name = net.name;
  pin.connected = net.connected;
  pin.busFirst = net.busFirst;
  pin.busLast = net.busLast;
  pin.busBit = net.busBit;
}

PinConnection& CSpiceComp::AddPin(const std::string& pinName, std::string netName, bool connected) {
  PinConnection& pin = connectionList.emplace_back();
  pin.pin = pinName;
  pin.name = std::move(netName);
  pin.connected = connected;
  return pin;
}

namespace {

// The names of the net under the cursor and of every net after it, each
// after one blank (the pins of an HDL model name all their nets).
std::string ResolvedName(const IteratorT<INet>& net, NetNameCache* netNames) {
  return netNames ? netNames->Resolve(net) : CSpiceNet::ResolveNetName(net);
}

std::string JoinedNetNames(IteratorT<INet> nets, NetNameCache* netNames) {
  std::string names = ResolvedName(nets, netNames);
  for (nets++; nets.IsValid(); nets++) names += " " + ResolvedName(nets, netNames);
  return names;
}

std::string BusLabel(const IteratorT<IBus>& bus) {
  String label;
  bus->GetLabel(label);
  return label.str();
}

}  // namespace

void CSpiceComp::CollectPins(const ContainerT<IComp>& comp, NetNameCache* netNames) {
  comp->GetPinsCount(pinCount);
  connectionList.reserve(static_cast<std::size_t>(std::max(pinCount, 0)));
  IteratorT<IPin> pin;
  comp->GetIterPins(pin);
  const bool hdlModel = IsHdlModel();
  for (; pin.IsValid(); pin++) CollectPin(pin, hdlModel, netNames);
}

void CSpiceComp::CollectPinsByPort(const ContainerT<IComp>& comp, NetNameCache* netNames) {
  const bool hdlModel = IsHdlModel();
  const bool byPort = CollectByPort(
      comp, hdlModel, [netNames](const IteratorT<INet>& net) { return ResolvedName(net, netNames); },
      [&](const ContainerT<IPin>& pin) { CollectPin(pin, hdlModel, netNames); });
  if (!byPort) CollectPins(comp, netNames);
}

void CSpiceComp::CollectPathPinsByPort(const ContainerT<IComp>& comp, const PathNetNames& netNames) {
  const bool byPort = CollectByPort(
      comp, false, [&netNames](const IteratorT<INet>& net) { return netNames.NetName(net, ContainerT<IBus>()); },
      [&](const ContainerT<IPin>& pin) { CollectPathPin(pin, netNames); });
  if (!byPort) CollectPathPins(comp, netNames);
}

std::size_t CSpiceComp::PortBitCount(const ContainerT<IPort>& port) {
  if (!port->IsConnected()) return 1;
  IteratorT<INet> nets;
  port->GetIterNetsConnected(nets);
  std::size_t bits = 0;
  for (; nets.IsValid(); nets++) ++bits;
  return std::max<std::size_t>(bits, 1);
}

bool CSpiceComp::CollectByPort(const ContainerT<IComp>& comp, bool hdlModel, const NetNamer& nameOf,
                               const std::function<void(const ContainerT<IPin>&)>& collectPin) {
  comp->GetPinsCount(pinCount);
  ListT<PortPin> ports;
  IteratorT<IPin> unmatched;
  if (!comp->GetPortPins(ports, unmatched)) return false;
  connectionList.reserve(static_cast<std::size_t>(std::max(pinCount, 0)));
  std::vector<std::string> nets;
  for (auto port = ports.GetIterator(); port.IsValid(); port++) {
    const std::size_t bits = PortBitCount(port->port);
    int width = 0;
    IteratorT<INet> pinNets;
    std::size_t netCount = 0;
    if (port->pin.IsValid()) {
      port->pin->GetWidth(width);
      if (port->pin->IsConnected()) port->pin->GetIterNetsConnected(pinNets);
      for (IteratorT<INet> net = pinNets; net.IsValid() && netCount < 2; net++) ++netCount;
    }
    String portName;
    port->port->GetName(portName);
    if (hdlModel || (bits <= 1 && width <= 1 && netCount <= 1)) {
      if (port->pin.IsValid())
        collectPin(port->pin);
      else
        AddPin(portName.str(), std::string(), false);  // a port the instance has no pin for
      continue;
    }
    // A bus port, or a one-bit port whose pin lists several nets, meets the
    // pin's nets (the members of the bus on it) as the design database
    // joins them: from the last bit, a narrower pin leaving the port's first
    // bits open, a wider one its own first nets out.
    nets.clear();
    for (; pinNets.IsValid(); pinNets++) nets.push_back(nameOf(pinNets));
    String pinName;
    if (port->pin.IsValid()) port->pin->GetName(pinName);
    const std::string pin = pinName.IsEmpty() ? portName.str() : pinName.str();
    const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(nets.size(), bits);
    for (std::size_t bit = 0; bit < meeting.bits; ++bit) {
      const std::size_t net = meeting.NetOfBit(bit);
      if (net != Kelmar::PinBits::npos)
        AddPin(pin, nets[net], true);
      else
        AddPin(pin, std::string(), false);
    }
    if (meeting.Mismatched()) fillWarnings.push_back(PinWidthWarning(label, pin, meeting));
  }
  for (; unmatched.IsValid(); unmatched++) {
    String pinName;
    unmatched->GetName(pinName);
    fillWarnings.push_back("*Warning: Pin " + label + "." + pinName.str() + " names no port of " +
                           (childBlockName.empty() ? name : childBlockName) + ": not connected");
  }
  return true;
}

void CSpiceComp::CollectPin(const ContainerT<IPin>& pin, bool hdlModel, NetNameCache* netNames) {
  int width = 0;
  pin->GetWidth(width);
  const bool isConnected = pin->IsConnected();
  String pinText;
  pin->GetName(pinText);
  const std::string& pinName = pinText.str();
  const bool unassignedBus = width > 1 && !assignedPorts.empty() && assignedPorts.find(pinName) == std::string::npos;
  if (!isConnected) {
    AddPin(pinName, std::string(), false);
    return;
  }
  IteratorT<INet> nets;
  pin->GetIterNetsConnected(nets);
  IteratorT<IBus> buses;
  pin->GetIterBusesConnected(buses);
  if (unassignedBus)
    ExpandBusPin(pinName, nets, netNames);
  else if (hdlModel)
    AddPin(pinName, JoinedNetNames(nets, netNames), true).nodeList = true;
  else if (width > 1 && buses.IsValid())
    AddPin(pinName, BusLabel(buses), true);
  else
    AddPin(pinName, ResolvedName(nets, netNames), true);
}

bool CSpiceComp::ExpandBusPin(const std::string& pinName, IteratorT<INet> nets, NetNameCache* netNames) {
  const std::size_t open = pinName.find('[');
  const std::size_t close = pinName.find(']');
  const std::size_t colon = pinName.find(':');
  if (open == std::string::npos || close == std::string::npos || colon == std::string::npos || close == 0 ||
      colon == 0)
    return false;
  const long first = ReadInteger(pinName.c_str() + open + 1);
  const long last = ReadInteger(pinName.c_str() + colon + 1);
  const std::string base = pinName.substr(0, open);
  const long step = last > first ? 1 : -1;
  // One bit per net of the pin: the range ends early when the nets run out.
  for (long bit = first; nets.IsValid(); bit += step) {
    PinConnection& pin = connectionList.emplace_back();
    pin.pin = base + "[" + std::to_string(bit) + "]";
    pin.name = ResolvedName(nets, netNames);
    pin.busBit = true;
    pin.busFirst = bit == first;
    pin.busLast = bit == last && last != first;
    nets++;
    if (bit == last) break;
  }
  return true;
}

void CSpiceComp::CollectPathPins(const ContainerT<IComp>& comp, const PathNetNames& netNames) {
  IteratorT<IPin> pin;
  comp->GetIterPins(pin);
  for (; pin.IsValid(); pin++) CollectPathPin(pin, netNames);
}

void CSpiceComp::CollectPathPin(const ContainerT<IPin>& pin, const PathNetNames& netNames) {
  String pinText;
  pin->GetName(pinText);
  if (!pin->IsConnected()) {
    AddPin(pinText.str(), std::string(), false);
    return;
  }
  IteratorT<IBus> buses;
  pin->GetIterBusesConnected(buses);
  IteratorT<INet> nets;
  pin->GetIterNetsConnected(nets);
  AddPin(pinText.str(), netNames.NetName(nets, buses), true);
}

// ---- names ------------------------------------------------------------------

void CSpiceComp::MakeInstanceName(const SpiceSettings& settings, NameRegister& names) {
  if (ProposeInstanceName(settings)) instanceName = names.MakeUnique(std::move(instanceName));
}

bool CSpiceComp::ProposeInstanceName(const SpiceSettings& settings) {
  instanceName = ComposeInstanceName(settings);
  if (instanceName.empty() && kind == kStopLevelInstance) return false;
  instanceName = settings.LegaliseName(instanceName);
  return true;
}

std::string CSpiceComp::ComposeInstanceName(const SpiceSettings& settings) const {
  // Views of the record's own texts: one name is put together per component,
  // so nothing is copied on the way to it.
  static const std::string kHdlPrefix = "Y";
  static const std::string kBlockPrefix = "X";
  const std::string* prefix = &Attribute("PREFIX");
  const std::string* override = prefix;
  if (!settings.firstChoicePrefix.empty()) override = &Attribute(Upper(settings.firstChoicePrefix));

  if ((kind == kLeaf || kind == kStopLevelInstance) && !override->empty()) {
    prefix = override;
  } else if (!prefix->empty() && *prefix != " ") {
    // the component's own prefix
  } else if (settings.simulator == SpiceSettings::kVoltra && IsHdlModel()) {
    prefix = &kHdlPrefix;
  } else if (kind == kBlockInstance) {
    prefix = &kBlockPrefix;
  } else if (kind == kStopLevelInstance) {
    return std::string();  // written as a note, not as an element
  }

  const std::string* refdes = &Attribute("REF DESIGNATOR");
  if (refdes->empty()) refdes = &Attribute("REFDES");
  const std::string* shownLabel = &label;
  if (label.find('$') != std::string::npos && !refdes->empty() && *refdes != " " &&
      refdes->find('?') != refdes->size() - 1)
    shownLabel = refdes;

  // The name without its '$' characters; the prefix test looks at the label
  // as read, not at its replacement.
  std::string result;
  result.reserve(prefix->size() + shownLabel->size() + hierName.size() + 3);
  auto appendKept = [&result](std::string_view text) {
    for (std::size_t dollar; (dollar = text.find('$')) != std::string_view::npos; text.remove_prefix(dollar + 1))
      result.append(text.substr(0, dollar));
    result.append(text);
  };
  if (!port::IStartsWith(label, *prefix)) {
    appendKept(*prefix);
    if (settings.flatten) result += '\\';
  }
  appendKept(*shownLabel);
  if (settings.flatten && !hierName.empty() && !result.empty()) {
    // The path goes behind the first character, between two backslashes.
    result.insert(1, 1, '\\');
    result.insert(1, hierName);
    result.insert(1, 1, '\\');
  }
  return result;
}

// ---- reading ----------------------------------------------------------------

const std::string& CSpiceComp::Attribute(std::string_view upperName) const {
  static const std::string kNone;
  auto it = attributes.find(upperName);
  return it == attributes.end() ? kNone : it->second;
}

const std::string& CSpiceComp::GetAttribute(std::string_view attributeName) const {
  const bool upper = std::none_of(attributeName.begin(), attributeName.end(),
                                  [](char c) { return c >= 'a' && c <= 'z'; });
  return upper ? Attribute(attributeName) : Attribute(Upper(std::string(attributeName)));
}

std::string CSpiceComp::GetQualifiedName() const {
  return partition.empty() ? name : partition + ":" + name;
}

bool CSpiceComp::IsHdlModel() const {
  const std::string* model = &Attribute("SIMULATION MODEL");
  if (model->empty()) model = &Attribute("SIMMODEL");
  const std::string& prefix = Attribute("PREFIX");
  if (IEquals(prefix, "Y") || IEquals(prefix, "Y?")) return true;
  return IEquals(*model, "VHDL") || IEquals(*model, "VHDL-AMS") ||
         IEquals(*model, "verilog") || IEquals(*model, "veriloga");
}

const PinConnection* CSpiceComp::FindPin(const std::string& pinName) const {
  for (auto it = connectionList.rbegin(); it != connectionList.rend(); ++it)
    if (it->pin == pinName) return &*it;
  return nullptr;
}

std::vector<const PinConnection*> CSpiceComp::PinsByName() const {
  std::vector<const PinConnection*> pins;
  pins.reserve(connectionList.size());
  for (const PinConnection& pin : connectionList) pins.push_back(&pin);
  // Stable: of two pins with one name the later one stays, as in a map
  // filled in pin order.
  std::stable_sort(pins.begin(), pins.end(),
                   [](const PinConnection* a, const PinConnection* b) { return a->pin < b->pin; });
  std::vector<const PinConnection*> distinct;
  for (std::size_t i = 0; i < pins.size(); ++i)
    if (i + 1 == pins.size() || pins[i + 1]->pin != pins[i]->pin) distinct.push_back(pins[i]);
  return distinct;
}
