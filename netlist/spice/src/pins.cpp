// Pins and node names: the node of a net, the per-block node state, the node
// list of a component, and the name of a net as seen from the top of a flat
// netlist.
#include <cstdio>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"

int CSpiceGen::unnamedNetCounter = 0;

namespace {

using spicetext::Lower;

bool HasNode(const CSpiceGen::StringMap& map, const std::string& key) {
  auto it = map.find(key);
  return it != map.end() && !it->second.empty();
}

}  // namespace

std::string CSpiceGen::GetNodeName(const std::string& netName, StringMap& map) {
  if (netName.empty()) {
    // A fresh name for an unnamed net, clear of every node of the block.
    for (;;) {
      const int k = unnamedNetCounter++;
      const std::string candidate = "N" + std::to_string(k);
      if (HasNode(map, candidate) || HasNode(map, Lower(candidate)) || HasNode(map, std::to_string(k)))
        continue;
      return candidate;
    }
  }
  if (netName.compare(0, 3, "GND") == 0) map[netName] = "0";
  std::string& node = map[netName];
  if (!node.empty()) return node;
  if (useNodeNames) {
    node = LegaliseName(netName);
  } else {
    ++nodeCounter;
    node = std::to_string(nodeCounter);
  }
  return node;
}

bool CSpiceGen::IsAllDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string CSpiceGen::GetHierarchicalNetName(Kelmar::ContainerT<Kelmar::IComp> comp,
                                              Kelmar::ContainerT<Kelmar::INet> net,
                                              Kelmar::ContainerT<Kelmar::IBus> bus, StringMap pinLists) {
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
  const std::string key = CSpiceBlock::MakeInstanceKey(parentIndex, parentPathName.str());

  auto entry = pinLists.find(key);
  if (entry != pinLists.end()) {
    // Entries are "pin,net;". The net's label names the port it reaches, so
    // it is matched against whole pin names only.
    const std::string& text = entry->second;
    const std::string wanted = label.str() + ",";
    std::size_t at = 0;
    while ((at = text.find(wanted, at)) != std::string::npos) {
      if (at == 0 || text[at - 1] == ';') {
        const std::size_t start = at + wanted.size();
        const std::size_t end = text.find(';', start);
        return end == std::string::npos ? std::string() : text.substr(start, end - start);
      }
      ++at;
    }
  }
  if (net->IsGlobal()) return label.str();
  return pathName.str() + "\\" + label.str();
}

void CSpiceGen::LoadBlockNodeMap(CSpiceBlock block) {
  nodeMap = block.GetNodeMap();
  for (const auto& [net, partner] : nodeAliases) {
    const std::string node = nodeMap[partner];
    nodeMap[net] = node;
  }
  probeVariables = block.GetProbeVariables();
  generators = block.GetGeneratorSet();
  generatorRecords.clear();
  analyses.clear();
  nodeCounter = block.GetNodeCounter();
  unnamedNetCounter = 0;
}

namespace {

// The dictionary line of a net written under another node name.
std::string DictionaryLine(const std::string& net, const std::string& node) {
  return "* " + net + " = " + node;
}

bool HasInnerBlank(const std::string& text) {
  const std::size_t blank = text.find(' ');
  return blank != std::string::npos && blank > 0;
}

}  // namespace

void CSpiceGen::WritePinNodes(CSpiceComp& comp, bool grouping) {
  if (!comp.HasAttributes()) return;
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
  const std::vector<const CSpiceNet*> positions = [&] {
    std::vector<const CSpiceNet*> list;
    for (const CSpiceNet& net : comp.connectionList) list.push_back(&net);
    return list;
  }();

  // One pin: its node written, ground noted, its dictionary line added.
  auto writeNode = [&](const CSpiceNet& record, std::size_t position, bool busFlags) {
    std::string node = HasInnerBlank(record.name) ? MapNodeList(record.name) : GetNodeName(record.name, nodeMap);
    node = spicetext::Trim(node);
    const CSpiceNet* flags = busFlags && position < positions.size() ? positions[position] : nullptr;
    if (grouping && flags && flags->busFirst) {
      // A range of one bit has no last bit: its group closes at once.
      const CSpiceNet* next = position + 1 < positions.size() ? positions[position + 1] : nullptr;
      const bool rangeGoesOn = !flags->busLast && next && next->busBit && !next->busFirst;
      netlist << " ( " << node << (rangeGoesOn ? "" : " )");
    } else if (grouping && flags && flags->busLast) {
      netlist << " " << node << " )";
    } else if (grouping && HasInnerBlank(node)) {
      netlist << " ( " << node << " )";
    } else {
      netlist << " " << node;
    }
    if (node == "0") groundWritten = true;
    if (!record.name.empty() && record.name != node) AddDictionaryEntry(DictionaryLine(record.name, node));
  };

  const std::vector<std::string> pins = spicetext::SplitWords(order);
  if (!pins.empty()) {
    for (std::size_t position = 0; position < pins.size(); ++position) {
      const std::string& pin = pins[position];
      auto [entry, added] = comp.pinConnections.try_emplace(pin);
      // A pin the component does not have is an unconnected one.
      if (added) entry->second.connected = false;
      if (!entry->second.connected) AddNote("* Pin " + comp.GetInstanceName() + "." + pin + " is not connected");
      writeNode(entry->second, position, true);
    }
    return;
  }
  for (std::size_t position = 0; position < positions.size(); ++position) {
    if (!positions[position]->connected) AddNote("* Pin  is not connected");
    writeNode(*positions[position], position, false);
  }
}
