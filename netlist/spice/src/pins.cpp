// Pins and node names: the node of a net, the per-block node state, the node
// list of a component, and the name of a net as seen from the top of a flat
// netlist.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"

namespace {

using spicetext::Lower;

bool HasNode(const NodeMap& map, const std::string& key) {
  auto it = map.find(key);
  return it != map.end() && !it->second.empty();
}

}  // namespace

std::string CSpiceGen::GetNodeName(const std::string& netName, NodeMap& map) {
  return NodeName(settings, netName, map, nodeCounter, &reservedNodes);
}

std::string CSpiceGen::NodeName(const SpiceSettings& settings, const std::string& netName, NodeMap& map,
                                int& counter, const NodeSet* reserved) {
  if (netName.empty()) {
    // A fresh name for an unnamed net, clear of every node of the block
    // (named nodes in any case) and kept from the nets named after it.
    for (;;) {
      const int k = map.unnamedCounter++;
      std::string candidate = "N" + std::to_string(k);
      if (HasNode(map, candidate) || HasNode(map, Lower(candidate)) || HasNode(map, std::to_string(k)) ||
          map.legalNames.Contains(candidate))
        continue;
      map.legalNames.MakeUnique(candidate);
      return candidate;
    }
  }
  // One look-up per pin: the entry is kept (an entry of the map stays where
  // it is while the map grows) and filled below when the net is new.
  std::string& entry = map[netName];
  if (netName.compare(0, 3, "GND") == 0) entry = "0";
  if (!entry.empty()) return entry;
  std::string node;
  if (auto alias = settings.nodeAliases.find(netName); alias != settings.nodeAliases.end() && !alias->second.empty()) {
    // A configuration alias: the net takes the node of its partner, which
    // gets one now if it has none yet (numbered nodes are given out as the
    // nets are met). A partner that is a number is that node.
    const std::string& partner = alias->second;
    if (!settings.useNodeNames && IsAllDigits(partner)) {
      node = partner;
    } else if (const auto found = map.find(partner); found != map.end() && !found->second.empty()) {
      node = found->second;
    } else if (partner != netName && settings.nodeAliases.count(partner) == 0) {
      node = NewNodeName(settings, partner, counter, reserved, &map.legalNames);
      map[partner] = node;
    }
  }
  if (node.empty()) node = NewNodeName(settings, netName, counter, reserved, &map.legalNames);
  entry = node;
  return node;
}

std::string CSpiceGen::NewNodeName(const SpiceSettings& settings, const std::string& netName, int& counter,
                                   const NodeSet* reserved, NameRegister* legalNames) {
  if (netName.compare(0, 3, "GND") == 0) return "0";
  if (settings.useNodeNames) {
    // Two nets whose names legalise alike ("+5V" and "-5V") get two nodes.
    std::string node = settings.LegaliseNodeName(netName);
    return legalNames ? legalNames->MakeUnique(std::move(node)) : node;
  }
  // Numbers that NODE attributes fix are not given out again.
  std::string node;
  do node = std::to_string(++counter);
  while (reserved && reserved->count(node) != 0);
  return node;
}

bool CSpiceGen::IsAllDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string CSpiceGen::GetHierarchicalNetName(const Kelmar::ContainerT<Kelmar::IComp>& comp,
                                              const Kelmar::ContainerT<Kelmar::INet>& net,
                                              const Kelmar::ContainerT<Kelmar::IBus>& bus, const StringMap& pinLists) {
  Kelmar::ContainerT<Kelmar::IPath> path;
  comp->GetPath(path);
  Kelmar::String pathName;
  path->GetHierarchicalName(pathName, '\\');
  Kelmar::ContainerT<Kelmar::IComp> parent;
  path->GetParentComp(parent);
  Kelmar::String label;
  if (bus.IsValid())
    bus->GetLabel(label);
  else
    net->GetLabel(label);

  if (pathName.IsEmpty()) return label.str();

  Kelmar::Index parentIndex;
  parent->GetInstanceIndex(parentIndex);
  Kelmar::ContainerT<Kelmar::IPath> parentPath;
  parent->GetPath(parentPath);
  Kelmar::String parentPathName;
  parentPath->GetHierarchicalName(parentPathName, '\\');
  auto entry = pinLists.find(CSpiceBlock::MakeInstanceKey(parentIndex, parentPathName.str()));
  std::string found;
  if (entry != pinLists.end() && CSpiceBlock::FindPinListEntry(entry->second, label.str(), found)) return found;
  if (net->IsGlobal()) return label.str();
  return pathName.str() + "\\" + label.str();
}

void CSpiceGen::LoadBlockNodeMap(const CSpiceBlock& block) {
  nodeMap = block.GetNodeMap();
  for (const auto& [net, partner] : settings.nodeAliases) {
    const std::string node = nodeMap[partner];
    nodeMap[net] = node;
  }
  probeVariables = block.GetProbeVariables();
  generators = block.GetGeneratorSet();
  generatorRecords.clear();
  analyses.clear();
  nodeCounter = block.GetNodeCounter();
  reservedNodes = block.reservedNodes;
  for (const std::string& warning : block.nodeWarnings) AddNote(warning);
  nodeMap.unnamedCounter = 0;
  joinedLabels = &block.joinedLabels;
}

namespace {

bool HasInnerBlank(const std::string& text) {
  const std::size_t blank = text.find(' ');
  return blank != std::string::npos && blank > 0;
}

}  // namespace

void CSpiceGen::WritePinNodes(const CSpiceComp& comp, bool grouping) {
  if (!comp.HasContent()) return;
  std::string noPins = comp.GetAttribute("NO PINS");
  if (noPins.empty()) noPins = comp.GetAttribute("NO_PINS");
  if (!noPins.empty() && noPins != "0" && !spicetext::IEquals(noPins, "false")) return;

  std::string order;
  if (comp.hasPortAssignments) {
    order = comp.assignedPorts;
  } else {
    order = comp.GetAttribute("PIN ORDER");
    if (order.empty()) order = comp.GetAttribute("PINORDER");
  }
  const std::vector<PinConnection>& positions = comp.connectionList;

  // One pin: its node written, ground noted, its dictionary line added.
  std::string dictionaryLine;
  auto writeNode = [&](const PinConnection& record, std::size_t position, bool busFlags) {
    std::string node = record.nodeList ? MapNodeList(record.name) : GetNodeName(record.name, nodeMap);
    if (const std::string_view trimmed = port::TrimView(node); trimmed.size() != node.size()) node = std::string(trimmed);
    const PinConnection* flags = busFlags && position < positions.size() ? &positions[position] : nullptr;
    if (grouping && flags && flags->busFirst) {
      // A range of one bit has no last bit: its group closes at once.
      const PinConnection* next = position + 1 < positions.size() ? &positions[position + 1] : nullptr;
      const bool rangeGoesOn = !flags->busLast && next && next->busBit && !next->busFirst;
      netlist.Put(" ( ").Put(node).Put(rangeGoesOn ? "" : " )");
    } else if (grouping && flags && flags->busLast) {
      netlist.Put(" ").Put(node).Put(" )");
    } else if (grouping && HasInnerBlank(node)) {
      netlist.Put(" ( ").Put(node).Put(" )");
    } else {
      netlist.Put(" ").Put(node);
    }
    if (node == "0") groundWritten = true;
    if (record.name.empty()) return;
    // The labels of the nets that a join or NET_ALIAS gave this net's name.
    const bool joined = !record.nodeList && joinedLabels && joinedLabels->count(record.name) != 0;
    if (record.name == node && !joined) return;
    // Most nets meet several pins: the node map's entry remembers that the
    // net's lines are in the dictionary, so the lines are made and looked up
    // once per net, not once per pin.
    NodeMapEntry* entry = record.nodeList ? nullptr : nodeMap.FindEntry(record.name);
    const std::uint32_t generation = dictionaryEntries.Generation();
    if (entry && entry->listed == generation && entry->second == node) return;
    bool listed = true;
    // Built in a buffer that every pin of the component reuses.
    if (record.name != node) {
      dictionaryLine.assign("* ").append(record.name).append(" = ").append(node);
      listed = AddDictionaryEntry(dictionaryLine);
    }
    if (joined) AddJoinedLabels(record.name, node, dictionaryLine);
    if (listed && entry && entry->second == node) entry->listed = generation;
  };

  const std::vector<std::string> pins = spicetext::SplitWords(order);
  if (!pins.empty()) {
    for (std::size_t position = 0; position < pins.size(); ++position) {
      const std::string& pin = pins[position];
      // A pin the component does not have is an unconnected one.
      static const PinConnection kMissing = [] {
        PinConnection missing;
        missing.connected = false;
        return missing;
      }();
      const PinConnection* entry = comp.FindPin(pin);
      if (!entry) entry = &kMissing;
      if (!entry->connected) AddNote("* Pin " + comp.GetInstanceName() + "." + pin + " is not connected");
      writeNode(*entry, position, true);
    }
    return;
  }
  for (std::size_t position = 0; position < positions.size(); ++position) {
    // One note a pin, also when several bits of a bus pin are open.
    const PinConnection& record = positions[position];
    if (!record.connected && (position == 0 || positions[position - 1].connected || positions[position - 1].pin != record.pin))
      AddNote("* Pin " + comp.GetInstanceName() + "." + record.pin + " is not connected");
    writeNode(record, position, false);
  }
}
