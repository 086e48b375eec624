// Pins and node names: the node of a net, and the name of a net as seen from
// the top of a flat netlist.
#include <string>

#include <kelmar/Kelmar.h>

#include "spice/CSpiceBlock.h"
#include "spice/CSpiceGen.h"

int CSpiceGen::unnamedNetCounter = 0;

namespace {

bool HasNode(const CSpiceGen::StringMap& map, const std::string& key) {
  auto it = map.find(key);
  return it != map.end() && !it->second.empty();
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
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
