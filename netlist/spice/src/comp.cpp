// Component records: what the netlist writers need about one component.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include <kelmar/Kelmar.h>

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

// ---- copies -----------------------------------------------------------------

CSpiceComp::CSpiceComp(const CSpiceComp& other) { CopyResults(other); }

CSpiceComp& CSpiceComp::operator=(const CSpiceComp& other) {
  if (this != &other) CopyResults(other);
  return *this;
}

void CSpiceComp::CopyResults(const CSpiceComp& other) {
  attributes = other.attributes;
  pins = other.pins;
  pinConnections = other.pinConnections;
  connectionList = other.connectionList;
  emptyAttributes = other.emptyAttributes;
  kind = other.kind;
  hasAttributes = other.hasAttributes;
  pinCount = other.pinCount;
  childBlockName = other.childBlockName;
  label = other.label;
  instanceName = other.instanceName;
  name = other.name;
  partition = other.partition;
  uniqueName = other.uniqueName;
  spiceParams = other.spiceParams;
  assignedPorts = other.assignedPorts;
  hasPortAssignments = other.hasPortAssignments;
  excluded = other.excluded;
  modelGenerics = other.modelGenerics;
  genericInfos = other.genericInfos;
  modelTexts = other.modelTexts;
  mappingWarnings = other.mappingWarnings;
}

// ---- filling ----------------------------------------------------------------

void CSpiceComp::FillFromComp(IteratorT<IComp> comp, CSpiceGen blockSettings, std::string blockHierPath) {
  const ContainerT<IComp> self = comp;
  attributes.clear();
  pinConnections.clear();
  connectionList.clear();
  ReadNameAndPartition(self);
  BuildUniqueName(self);
  SetHierPath(blockHierPath);
  settings = blockSettings;
  ReadLabel(self);
  ReadAttributes(self);
  ReadExclude();
  if (excluded) return;
  if (settings.simulator == CSpiceGen::kVoltra) {
    ReadSimulationMapping();
    ReadInstancesInfo();
  }
  CollectPins(self);
  ReadKind(self, true);
  MakeInstanceName();
}

void CSpiceComp::FillFromPathComp(IteratorT<IComp> comp, CSpiceGen blockSettings, std::string /*blockHierPath*/,
                                  StringMap pinLists) {
  const ContainerT<IComp> self = comp;
  attributes.clear();
  pinConnections.clear();
  ReadPathNames(self);
  settings = blockSettings;
  ReadLabel(self);
  ReadAttributes(self);
  // EXCLUDE=yes keeps a component out of a flat netlist as it does out of a
  // hierarchical one. A shunt stays: the flat walk merges no nets, so the
  // component is the only connection between its two nets.
  ReadExclude();
  if (excluded && !IEquals(ExcludeValue(), "shunt")) return;
  excluded = false;
  CollectPathPins(self, pinLists);
  ReadKind(self, true);
  MakeInstanceName();
}

void CSpiceComp::ReadNameAndPartition(const ContainerT<IComp>& comp) {
  String text;
  comp->GetName(text);
  name = text.str();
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

void CSpiceComp::SetHierPath(const std::string& blockHierPath) {
  hierPath = blockHierPath.empty() ? uniqueName : blockHierPath + "\\" + uniqueName;
}

void CSpiceComp::ReadLabel(const ContainerT<IComp>& comp) {
  String text;
  comp->GetLabel(text);
  label = text.str();
}

void CSpiceComp::ReadAttributes(const ContainerT<IComp>& comp) {
  ListAttribute list;
  comp->GetAttributes(list);
  for (auto it = list.GetIterator(); it.IsValid(); it++)
    AddAttribute(it->GetName().str(), it->GetValue().str(), it->GetType());
}

void CSpiceComp::AddAttribute(std::string attributeName, const std::string& value, int type) {
  hasAttributes = true;
  if (StartsWith(attributeName, kNotCommonPrefix))
    attributeName.erase(0, std::min<std::size_t>(attributeName.size(), 20));
  attributeName = Upper(attributeName);
  const bool spiceParam = StartsWith(attributeName, kSpiceParamPrefix);
  if (type != AT_DEFINITION) {
    attributes[attributeName] = value;
    if (spiceParam) spiceParams[attributeName] = value;
    if (value.empty() && attributeName != "PART NUMBER" && attributeName != "REF DESIGNATOR" &&
        attributeName != "GENERATOR")
      emptyAttributes[attributeName] = "";
  } else {
    std::string& current = attributes[attributeName];
    if (current.empty()) {
      current = value;
      if (spiceParam) spiceParams[attributeName] = value;
    }
  }
}

std::string CSpiceComp::ExcludeValue() {
  std::string value = attributes["EXCLUDE"];
  if (value.empty()) value = attributes["Exclude"];
  return value;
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

void CSpiceComp::ReadKind(const ContainerT<IComp>& comp, bool readChildBlock) {
  BitContainerT<ECompType> type;
  comp->GetType(type);
  if (type.Contains(CT_BLOCK)) {
    const std::string level = attributes["LEVEL"];
    const auto& levels = settings.levels;
    if (levels && std::find(levels->begin(), levels->end(), level) != levels->end()) {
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
  pinConnections[pinName] = net;
  connectionList.push_back(net);
}

void CSpiceComp::CollectPins(const ContainerT<IComp>& comp) {
  comp->GetPinsCount(pinCount);
  IteratorT<IPin> pin;
  comp->GetIterPins(pin);
  for (; pin.IsValid(); pin++) {
    pins.push_back(CSpiceNet(pin));
    int width = 0;
    pin->GetWidth(width);
    const bool isConnected = pin->IsConnected();
    String pinText;
    pin->GetName(pinText);
    const std::string pinName = pinText.str();
    const bool unassignedBus =
        width > 1 && !assignedPorts.empty() && assignedPorts.find(pinName) == std::string::npos;
    if (isConnected) {
      IteratorT<INet> nets;
      pin->GetIterNetsConnected(nets);
      IteratorT<IBus> buses;
      pin->GetIterBusesConnected(buses);
      if (unassignedBus) {
        ExpandBusPin(pinName, nets);
      } else if (IsHdlModel()) {
        CSpiceNet net(nets, true);
        net.connected = true;
        AddPinConnection(pinName, net);
      } else if (width > 1 && buses.IsValid()) {
        CSpiceNet net(buses);
        net.connected = true;
        AddPinConnection(pinName, net);
      } else {
        CSpiceNet net(nets, false);
        net.connected = true;
        AddPinConnection(pinName, net);
      }
    } else {
      CSpiceNet net;
      net.connected = false;
      AddPinConnection(pinName, net);
    }
  }
}

bool CSpiceComp::ExpandBusPin(const std::string& pinName, IteratorT<INet> nets) {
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
    CSpiceNet net(nets, false);
    net.busBit = true;
    net.busFirst = bit == first;
    net.busLast = bit == last && last != first;
    AddPinConnection(base + "[" + std::to_string(bit) + "]", net);
    nets++;
    if (bit == last) break;
  }
  return true;
}

void CSpiceComp::CollectPathPins(const ContainerT<IComp>& comp, const StringMap& pinLists) {
  IteratorT<IPin> pin;
  comp->GetIterPins(pin);
  for (; pin.IsValid(); pin++) {
    const bool isConnected = pin->IsConnected();
    String pinText;
    pin->GetName(pinText);
    const std::string pinName = pinText.str();
    if (isConnected) {
      IteratorT<IBus> buses;
      pin->GetIterBusesConnected(buses);
      IteratorT<INet> nets;
      pin->GetIterNetsConnected(nets);
      CSpiceNet net = buses.IsValid() ? CSpiceNet(buses) : CSpiceNet(nets, false);
      net.name = settings.GetHierarchicalNetName(comp, nets, buses, pinLists);
      AddPinConnection(pinName, net);
    } else {
      CSpiceNet net;
      net.connected = false;
      AddPinConnection(pinName, net);
    }
  }
}

// ---- names ------------------------------------------------------------------

void CSpiceComp::MakeInstanceName() {
  instanceName = ComposeInstanceName();
  if (instanceName.empty() && kind == kStopLevelInstance) return;
  instanceName = settings.MakeUniqueName(settings.LegaliseName(instanceName));
}

std::string CSpiceComp::ComposeInstanceName() {
  std::string prefix = attributes["PREFIX"];
  std::string override = prefix;
  if (!settings.firstChoicePrefix.empty()) {
    settings.firstChoicePrefix = Upper(settings.firstChoicePrefix);
    override = attributes[settings.firstChoicePrefix];
  }

  if ((kind == kLeaf || kind == kStopLevelInstance) && !override.empty()) {
    prefix = override;
  } else if (!prefix.empty() && prefix != " ") {
    // the component's own prefix
  } else if (settings.simulator == CSpiceGen::kVoltra && IsHdlModel()) {
    prefix = "Y";
  } else if (kind == kBlockInstance) {
    prefix = "X";
  } else if (kind == kStopLevelInstance) {
    return std::string();  // written as a note, not as an element
  }

  std::string refdes = attributes["REF DESIGNATOR"];
  if (refdes.empty()) refdes = attributes["REFDES"];
  std::string shownLabel = label;
  if (label.find('$') != std::string::npos && !refdes.empty() && refdes != " " &&
      refdes.find('?') != refdes.size() - 1)
    shownLabel = refdes;

  // The prefix test looks at the label as read, not at its replacement.
  std::string result;
  if (StartsWith(Lower(label), Lower(prefix)))
    result = shownLabel;
  else
    result = settings.flatten ? prefix + "\\" + shownLabel : prefix + shownLabel;

  result.erase(std::remove(result.begin(), result.end(), '$'), result.end());
  if (settings.flatten && !hierName.empty() && !result.empty())
    return result.substr(0, 1) + "\\" + hierName + "\\" + result.substr(1);
  return result;
}

// ---- reading ----------------------------------------------------------------

std::string CSpiceComp::GetAttribute(const std::string& attributeName) {
  return attributes[Upper(attributeName)];
}

std::string CSpiceComp::GetQualifiedName() const {
  return partition.empty() ? name : partition + ":" + name;
}

bool CSpiceComp::IsHdlModel() {
  std::string model = attributes["SIMULATION MODEL"];
  if (model.empty()) model = attributes["SIMMODEL"];
  const std::string prefix = attributes["PREFIX"];
  if (IEquals(prefix, "Y") || IEquals(prefix, "Y?")) return true;
  return IEquals(model, "VHDL") || IEquals(model, "VHDL-AMS") ||
         IEquals(model, "verilog") || IEquals(model, "veriloga");
}
