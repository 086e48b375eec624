// Block records: one design block collected for the writers.
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceDesign.h"
#include "spice/CSpiceGen.h"
#include "spice/tables.h"

using namespace Kelmar;

namespace {

using spicetext::Lower;
using spicetext::IEquals;

bool HasLeafOrBlockType(const ContainerT<IComp>& comp) {
  BitContainerT<ECompType> type;
  comp->GetType(type);
  return type.Contains(CT_BLOCK) || type.Contains(CT_LEAF);
}

// The first net on a pin.
std::string FirstNetLabel(const IteratorT<IPin>& pin) {
  IteratorT<INet> nets;
  pin->GetIterNetsConnected(nets);
  String label;
  nets->GetLabel(label);
  return label.str();
}

}  // namespace

std::string CSpiceBlock::MakeInstanceKey(const Index& index, const std::string& pathName) {
  return std::to_string(static_cast<int>(index.GetFirstWord())) + std::to_string(index.GetNumber()) +
         std::to_string(index.GetType()) + pathName;
}

bool CSpiceBlock::FindPinListEntry(const std::string& pinList, const std::string& pin, std::string& net) {
  // The net's label names the port it reaches, so it is matched against
  // whole pin names only.
  const std::string wanted = pin + ",";
  std::size_t at = 0;
  while ((at = pinList.find(wanted, at)) != std::string::npos) {
    if (at == 0 || pinList[at - 1] == ';') {
      const std::size_t start = at + wanted.size();
      const std::size_t end = pinList.find(';', start);
      net = end == std::string::npos ? std::string() : pinList.substr(start, end - start);
      return true;
    }
    ++at;
  }
  return false;
}

// ---- collection -------------------------------------------------------------

void CSpiceBlock::Collect(const ContainerT<IBlock>& dbBlock, const ContainerT<IPath>& path,
                          const SpiceSettings& settings, const std::string& instancePath, bool usePath) {
  CollectFrame(dbBlock, path, settings, instancePath, usePath);
  if (settings.flatten) return;
  NameRegister names;
  ForEachComponent(settings, names, [this](const CSpiceComp& comp) { components.push_back(comp); });
  keepsComponents = true;
}

void CSpiceBlock::CollectFrame(const ContainerT<IBlock>& dbBlock, const ContainerT<IPath>& path,
                               const SpiceSettings& settings, const std::string& instancePath, bool fromPath) {
  shuntAliases.clear();
  block = dbBlock;
  name.clear();
  portNets.clear();
  components.clear();
  keepsComponents = false;
  componentPath = path;
  usePath = fromPath;
  // The node map starts empty: the configuration's node aliases join it when
  // the block is written (CSpiceGen::LoadBlockNodeMap).
  nodeMap.clear();
  hierPath = instancePath;
  // Node numbers given out while the block is read, as the writer would.
  int settingsNodeCounter = 0;

  MergeShuntedNets();
  shuntMerges = shuntAliases;
  CollectPorts(settings, settingsNodeCounter);
  String rawName;
  block->GetName(rawName);
  name = StripLibraryPrefix(rawName.str());
  CollectNets(rawName.str(), settings, settingsNodeCounter);
  nodeCounter = settingsNodeCounter;
}

void CSpiceBlock::ForEachComponent(const SpiceSettings& settings, NameRegister& names,
                                   const ComponentVisitor& visit) const {
  if (keepsComponents || !components.empty()) {
    for (const CSpiceComp& comp : components) visit(comp);
    return;
  }
  names.clear();
  // Net names resolve through this block's shunt merges (for a flat netlist:
  // those of the top block).
  shuntAliases = shuntMerges;
  if (flatDesign) {
    flatDesign->WalkFlat(settings, names, visit);
    return;
  }
  IteratorT<IComp> compIter;
  if (usePath)
    componentPath->GetIterComps(compIter);
  else
    block->GetIterComps(CT_ANY, compIter);
  NetNameCache netNames;
  for (; compIter.IsValid(); compIter++) {
    if (!HasLeafOrBlockType(compIter)) continue;
    CSpiceComp comp;
    comp.uidManager = uidManager;
    comp.FillFromComp(compIter, settings, names, hierPath, &netNames);
    visit(comp);
  }
}

void CSpiceBlock::MergeShuntedNets() {
  IteratorT<IComp> compIter;
  block->GetIterComps(CT_ANY, compIter);
  for (; compIter.IsValid(); compIter++) {
    const ContainerT<IComp> comp = compIter;
    if (!HasLeafOrBlockType(comp)) continue;
    String exclude;
    comp->GetAttribute("$$NotCommonProperty_EXCLUDE", exclude, AT_INSTANCE);
    if (!IEquals(exclude.str(), "shunt")) continue;

    int count = 0;
    comp->GetPinsCount(count);
    if (count != 2) {
      std::cout << "Warning: can only place EXCLUDE-SHUNT on two-pin components \n";
      continue;
    }
    IteratorT<IPin> pin;
    comp->GetIterPins(pin);
    bool usable = true;
    for (IteratorT<IPin> check = pin; check.IsValid(); check++) {
      int width = 0;
      check->GetWidth(width);
      if (width > 1) {
        std::cout << "Warning: cannot place EXCLUDE=SHUNT on a component with bus pins \n";
        usable = false;
        break;
      }
      if (!check->IsConnected()) {
        std::cout << "Warning:a component with EXCLUDE=SHUNT must have nets connected to its pins \n";
        usable = false;
        break;
      }
    }
    if (!usable) continue;

    const std::string firstLabel = FirstNetLabel(pin);
    pin++;
    const std::string secondLabel = FirstNetLabel(pin);
    auto merged = shuntAliases.find(firstLabel);
    const std::string target =
        (merged != shuntAliases.end() && !merged->second.empty()) ? merged->second : firstLabel;
    auto second = shuntAliases.find(secondLabel);
    if (second == shuntAliases.end())
      shuntAliases[secondLabel] = target;
    else
      shuntAliases[second->second] = target;
  }
}

void CSpiceBlock::CollectPorts(const SpiceSettings& settings, int& settingsNodeCounter) {
  IteratorT<IPort> ports;
  block->GetIterPorts(ports);
  for (; ports.IsValid(); ports++) {
    CSpiceNet port(ports);
    if (port.connected) {
      for (const CSpiceNet& member : port.members)
        CSpiceGen::NodeName(settings, member.name, nodeMap, settingsNodeCounter);
    } else if (!port.signal.empty()) {
      CSpiceGen::NodeName(settings, port.signal, nodeMap, settingsNodeCounter);
    } else {
      // An open port without a signal name still takes up a node of its own.
      ++nodeCounter;
      CSpiceGen::NodeName(settings, std::to_string(nodeCounter), nodeMap, settingsNodeCounter);
      ++nodeCounter;
    }
  }
}

void CSpiceBlock::CollectNets(const std::string& rawName, const SpiceSettings& settings, int& settingsNodeCounter) {
  IteratorT<INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); nets++) {
    CSpiceNet net(nets, false);
    net.uidManager = uidManager;
    net.SetInternalName(nets);
    std::string netName = net.name;
    const std::string& label = net.label;

    if (label.compare(0, 3, "GND") == 0) nodeMap[label] = "0";

    // The leading integer of NODE, read without wrapping: a number beyond the
    // range of int still counts as above 0.
    const std::string node = net.GetAttribute("NODE");
    if (!node.empty() && std::strtol(node.c_str(), nullptr, 10) > 0 && nodeMap.find(node) == nodeMap.end())
      nodeMap[netName] = settings.LegaliseName(node);

    const int simulator = settings.simulator;
    if (simulator >= SpiceSettings::kPspice && simulator <= SpiceSettings::kHspice && settings.useNodeNames) {
      if (simulator == SpiceSettings::kPspice && net.isGlobal && nodeMap[netName].empty())
        netName = "$G_" + netName;
      if (nodeMap[netName].empty()) nodeMap[netName] = settings.LegaliseName(netName);
    }

    nodeNetNames[rawName + "/" + Lower(nodeMap[netName])] = net.uniqueName;

    const std::string probe = net.GetAttribute("PROBE");
    if (!probe.empty()) {
      const std::string variable =
          settings.FormatNodeReference(probe, CSpiceGen::NodeName(settings, netName, nodeMap, settingsNodeCounter));
      probeVariables.emplace(variable, CSpiceGen::kProbeNotPending);
    }

    const std::string nodeSet = net.GetAttribute("NODESET");
    if (!nodeSet.empty()) nodeSets.emplace(netName, nodeSet);
    const std::string ic = net.GetAttribute("IC");
    if (!ic.empty()) initialConditions.emplace(netName, ic);
    const std::string guess = net.GetAttribute("GUESS");
    if (!guess.empty()) guesses.emplace(netName, guess);

    if (net.isGlobal && globalNodes[label].empty()) globalNodes[label] = nodeMap[netName];
  }
}

