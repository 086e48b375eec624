// Block records: one design block collected for the writers.
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceBlock.h"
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

// ---- copies -----------------------------------------------------------------

CSpiceBlock::CSpiceBlock(const CSpiceBlock& other) { CopyResults(other); }

CSpiceBlock& CSpiceBlock::operator=(const CSpiceBlock& other) {
  if (this != &other) CopyResults(other);
  return *this;
}

void CSpiceBlock::CopyResults(const CSpiceBlock& other) {
  name = other.name;
  portNets = other.portNets;
  components = other.components;
  block = other.block;
  nodeCounter = other.nodeCounter;
  nodeMap = other.nodeMap;
  nodeSets = other.nodeSets;
  initialConditions = other.initialConditions;
  guesses = other.guesses;
  probeVariables = other.probeVariables;
  generatorSet = other.generatorSet;
}

std::string CSpiceBlock::MakeInstanceKey(const Index& index, const std::string& pathName) {
  return std::to_string(static_cast<int>(index.GetFirstWord())) + std::to_string(index.GetNumber()) +
         std::to_string(index.GetType()) + pathName;
}

// ---- collection -------------------------------------------------------------

void CSpiceBlock::Collect(ContainerT<IBlock> dbBlock, ContainerT<IPath> path, CSpiceGen blockSettings,
                          std::string instancePath, bool usePath) {
  shuntAliases.clear();
  block = dbBlock;
  name.clear();
  portNets.clear();
  components.clear();
  settings = blockSettings;
  nodeMap = settings.nodeAliases;
  hierPath = instancePath;
  if (settings.usedInstanceNames) settings.usedInstanceNames->clear();

  MergeShuntedNets();
  if (!settings.flatten) CollectComponents(path, usePath);
  CollectPorts();
  String rawName;
  block->GetName(rawName);
  name = StripLibraryPrefix(rawName.str());
  CollectNets(rawName.str());
  nodeCounter = settings.nodeCounter;
}

void CSpiceBlock::MergeShuntedNets() {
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

void CSpiceBlock::CollectComponents(const ContainerT<IPath>& path, bool usePath) {
  if (usePath)
    path->GetIterComps(compIter);
  else
    block->GetIterComps(CT_ANY, compIter);
  for (; compIter.IsValid(); compIter++) {
    if (!HasLeafOrBlockType(compIter)) continue;
    CSpiceComp comp;
    comp.uidManager = uidManager;
    comp.FillFromComp(compIter, settings, hierPath);
    components.push_back(comp);
  }
}

void CSpiceBlock::CollectPorts() {
  IteratorT<IPort> ports;
  block->GetIterPorts(ports);
  for (; ports.IsValid(); ports++) {
    CSpiceNet port(ports);
    if (port.connected) {
      for (const CSpiceNet& member : port.members) settings.GetNodeName(member.name, nodeMap);
    } else if (!port.signal.empty()) {
      settings.GetNodeName(port.signal, nodeMap);
    } else {
      // An open port without a signal name still takes up a node of its own.
      ++nodeCounter;
      settings.GetNodeName(std::to_string(nodeCounter), nodeMap);
      ++nodeCounter;
    }
  }
}

void CSpiceBlock::CollectNets(const std::string& rawName) {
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
    if (simulator >= CSpiceGen::kPspice && simulator <= CSpiceGen::kHspice && settings.useNodeNames) {
      if (simulator == CSpiceGen::kPspice && net.isGlobal && nodeMap[netName].empty())
        netName = "$G_" + netName;
      if (nodeMap[netName].empty()) nodeMap[netName] = settings.LegaliseName(netName);
    }

    nodeNetNames[rawName + "/" + Lower(nodeMap[netName])] = net.uniqueName;

    const std::string probe = net.GetAttribute("PROBE");
    if (!probe.empty()) {
      const std::string variable = settings.FormatNodeReference(probe, settings.GetNodeName(netName, nodeMap));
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

// ---- flat walk ----------------------------------------------------------------

void CSpiceBlock::AddPinList(IteratorT<IComp> comp) {
  const ContainerT<IComp> instance = comp;
  Index index;
  instance->GetInstanceIndex(index);
  ContainerT<IPath> path;
  instance->GetPath(path);
  String pathName;
  path->GetHierarchicalName(pathName, '\\');
  const std::string key = MakeInstanceKey(index, pathName.str());

  IteratorT<IPin> pin;
  instance->GetIterPins(pin);
  for (; pin.IsValid(); pin++) {
    String pinName;
    pin->GetName(pinName);
    std::string entry = pinName.str() + ",";
    if (pin->IsConnected()) {
      IteratorT<INet> nets;
      pin->GetIterNetsConnected(nets);
      IteratorT<IBus> buses;
      pin->GetIterBusesConnected(buses);
      entry += settings.GetHierarchicalNetName(instance, nets, buses, pinLists);
    }
    pinLists[key] += entry + ";";
  }
}

void CSpiceBlock::AddComponent(IteratorT<IComp> comp) {
  CSpiceComp record;
  record.uidManager = uidManager;
  record.FillFromPathComp(comp, settings, hierPath, pinLists);
  components.push_back(record);
}
