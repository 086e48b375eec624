// Block records: one design block collected for the writers.
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
  shuntMerges.clear();
  block = dbBlock;
  name.clear();
  displayName.clear();
  portNets.clear();
  components.clear();
  keepsComponents = false;
  componentPath = path;
  usePath = fromPath;
  // The node map starts empty: the configuration's node aliases join it when
  // the block is written (CSpiceGen::LoadBlockNodeMap).
  nodeMap.clear();
  hierPath = InstancePath(instancePath);
  // Node numbers given out while the block is read, as the writer would.
  int settingsNodeCounter = 0;

  joinedLabels.clear();
  MergeShuntedNets(settings);
  ReserveGlobalNodes(settings);
  ReserveNodeNumbers(settings);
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
  if (flatDesign) {
    flatDesign->WalkFlat(settings, names, visit);
    return;
  }
  IteratorT<IComp> compIter;
  if (usePath)
    componentPath->GetIterComps(compIter);
  else
    block->GetIterComps(CT_ANY, compIter);
  // Net names resolve through this block's shunt merges.
  NetNameCache netNames(&shuntMerges);
  for (; compIter.IsValid(); compIter++) {
    if (!HasLeafOrBlockType(compIter)) continue;
    CSpiceComp comp;
    comp.uidManager = uidManager;
    comp.FillFromComp(compIter, settings, names, hierPath, &netNames);
    if (tables && comp.kind == CSpiceComp::kBlockInstance) {
      // The call names the subcircuit as its definition does.
      ContainerT<IBlock> child;
      compIter->GetChildBlock(child);
      String childName;
      child->GetName(childName);
      if (auto subckt = tables->subcktNames.find(childName.str()); subckt != tables->subcktNames.end())
        comp.childBlockName = subckt->second;
      if (joinsOwner && comp.ListsPinsByPort()) JoinOpenPins(comp, joinsOwner->Find(childName.str())->portGroups);
    }
    visit(comp);
  }
}

void CSpiceBlock::JoinOpenPins(CSpiceComp& call, const std::vector<int>& portGroups) {
  if (portGroups.empty() || call.connectionList.size() != portGroups.size()) return;
  // The first connected pin of each group.
  std::unordered_map<int, std::size_t> connected;
  for (std::size_t bit = 0; bit < portGroups.size(); ++bit)
    if (portGroups[bit] >= 0 && call.connectionList[bit].connected) connected.emplace(portGroups[bit], bit);
  for (std::size_t bit = 0; bit < portGroups.size(); ++bit) {
    PinConnection& pin = call.connectionList[bit];
    if (portGroups[bit] < 0 || pin.connected) continue;
    auto other = connected.find(portGroups[bit]);
    if (other == connected.end()) continue;
    pin.name = call.connectionList[other->second].name;
    pin.connected = true;
  }
}

const char* ShuntMergeProblem(const ContainerT<IComp>& comp) {
  int count = 0;
  comp->GetPinsCount(count);
  if (count != 2) return "Warning: can only place EXCLUDE-SHUNT on two-pin components \n";
  IteratorT<IPin> pin;
  comp->GetIterPins(pin);
  for (; pin.IsValid(); pin++) {
    int width = 0;
    pin->GetWidth(width);
    if (width > 1) return "Warning: cannot place EXCLUDE=SHUNT on a component with bus pins \n";
    if (!pin->IsConnected()) return "Warning:a component with EXCLUDE=SHUNT must have nets connected to its pins \n";
  }
  return nullptr;
}

void CSpiceBlock::MergeShuntedNets(const SpiceSettings& settings) {
  if (!joins) {
    // A block read on its own: its joins, and those of the blocks below it.
    auto own = std::make_shared<DesignJoins>();
    own->Build(block, [&settings](const ContainerT<IComp>& comp) { return settings.IsLevel(CSpiceDesign::GetLevel(comp)); });
    String rawName;
    block->GetName(rawName);
    joins = own->Find(rawName.str());
    joinsOwner = std::move(own);
  }
  if (!joins) return;
  shuntMerges = joins->names;
  std::cout << joins->shuntWarnings << joins->netWarnings;
}

void CSpiceBlock::ReserveGlobalNodes(const SpiceSettings& settings) {
  if (!settings.useNodeNames || !joinsOwner) return;
  // A ".global" name is global in every subcircuit, and SPICE reads names
  // without regard to case: no local node of any block takes the name of a
  // global net's node. Flat, the one node map holds every global net's node,
  // met at the top or below it.
  for (const std::string& global : joinsOwner->GlobalNames()) {
    const std::string node = GlobalNodeName(settings, joinsOwner->GlobalNodeBase(global));
    nodeMap.legalNames.Reserve(node);
    if (settings.flatten) nodeMap[global] = node;
  }
}

std::string CSpiceBlock::GlobalPortWarning(const std::string& blockName, const CSpiceNet& port) {
  for (const CSpiceNet& member : port.members)
    if (member.isGlobal)
      return "Warning: Port " + port.name + " of " + blockName + " is on the global net " + member.label +
             ": the net on its pin joins " + member.label + "\n";
  return std::string();
}

std::string CSpiceBlock::GlobalNodeName(const SpiceSettings& settings, const std::string& name) {
  // "$G_" marks a global node in the PSpice form; the other forms declare
  // the node in a ".global" line.
  if (settings.simulator == SpiceSettings::kPspice) return settings.LegaliseNodeName("$G_" + name);
  return settings.LegaliseNodeName(name);
}

void CSpiceBlock::ReserveNodeNumbers(const SpiceSettings& settings) {
  reservedNodes.clear();
  nodeWarnings.clear();
  fixedNodes.clear();
  IteratorT<INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); nets++) {
    String value;
    nets->GetAttribute("NODE", value, AT_INSTANCE);
    // The leading integer of NODE, read without wrapping: a number beyond the
    // range of int still counts as above 0.
    if (value.IsEmpty() || std::strtol(value.str().c_str(), nullptr, 10) <= 0) continue;
    const std::string node = settings.LegaliseName(value.str());
    const std::string netName = CSpiceNet::ResolveNetName(nets, &shuntMerges);
    if (fixedNodes.count(netName) != 0) continue;
    if (!reservedNodes.insert(node).second) {
      String label;
      nets->GetLabel(label);
      nodeWarnings.push_back("*Warning: Net " + label.str() + " asks for NODE " + value.str() +
                             ", which another net has: numbered automatically");
      continue;
    }
    fixedNodes.emplace(netName, node);
    nodeMap[netName] = node;
    nodeMap.legalNames.MakeUnique(node);
  }
}

void CSpiceBlock::CollectPorts(const SpiceSettings& settings, int& settingsNodeCounter) {
  IteratorT<IPort> ports;
  block->GetIterPorts(ports);
  for (; ports.IsValid(); ports++) {
    CSpiceNet port(ports, &shuntMerges);
    if (port.connected) {
      // The subcircuit's pins of this port are the nodes of the port's nets,
      // whatever they are called (CSpiceGen::WriteSubcktPorts).
      // A global net keeps its global node (CollectNets).
      for (const CSpiceNet& member : port.members)
        if (!member.isGlobal && !IsDesignWide(member.name)) CSpiceGen::NodeName(settings, member.name, nodeMap, settingsNodeCounter, &reservedNodes);
    } else if (!port.signal.empty()) {
      CSpiceGen::NodeName(settings, port.signal, nodeMap, settingsNodeCounter, &reservedNodes);
    } else {
      // An open port without a signal name still takes up a node of its own.
      ++nodeCounter;
      CSpiceGen::NodeName(settings, std::to_string(nodeCounter), nodeMap, settingsNodeCounter, &reservedNodes);
      ++nodeCounter;
    }
  }
}

void CSpiceBlock::CollectNets(const std::string& rawName, const SpiceSettings& settings, int& settingsNodeCounter) {
  IteratorT<INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); nets++) {
    CSpiceNet net(nets, false, &shuntMerges);
    net.uidManager = uidManager;
    net.SetInternalName(nets);
    std::string netName = net.name;
    const std::string& label = net.label;
    // A net that a join or its NET_ALIAS names otherwise is listed in the
    // dictionary under its own name too.
    if (label != netName && !label.empty()) joinedLabels[netName].push_back(label);

    if (label.compare(0, 3, "GND") == 0) nodeMap[label] = "0";
    // A net joined to ground is named after it.
    const bool ground = netName.compare(0, 3, "GND") == 0;
    if (ground) nodeMap[netName] = "0";
    // A net joined to a global net takes the global node.
    const bool global = !ground && (net.isGlobal || IsDesignWide(netName));

    // A node fixed by NODE (ReserveNodeNumbers).
    if (auto fixed = fixedNodes.find(netName); fixed != fixedNodes.end()) nodeMap[netName] = fixed->second;

    const int simulator = settings.simulator;
    if (global && (settings.flatten == 0 || settings.useNodeNames) && label.compare(0, 3, "GND") != 0 &&
        nodeMap[netName].empty()) {
      // A global net has one node in every block and at the top level; in a
      // hierarchical netlist it is named whether nodes are numbered or named:
      // a number would be some other net's node inside a subcircuit.
      std::string scratch;
      std::string& globalNode = tables ? tables->globalNodes[netName] : scratch;
      if (globalNode.empty())
        globalNode = GlobalNodeName(settings, joinsOwner ? joinsOwner->GlobalNodeBase(netName) : netName);
      nodeMap[netName] = globalNode;
      nodeMap.legalNames.Reserve(globalNode);
    } else if (simulator >= SpiceSettings::kPspice && simulator <= SpiceSettings::kBerkeley && settings.useNodeNames) {
      // Every named node of the block is known before the first element is
      // written: an open pin's fresh node stays apart from them.
      if (nodeMap[netName].empty()) {
        int unused = 0;
        nodeMap[netName] = CSpiceGen::NewNodeName(settings, netName, unused, nullptr, &nodeMap.legalNames);
      }
    }

    if (tables) tables->nodeNetNames[rawName + "/" + Lower(nodeMap[netName])] = net.uniqueName;

    const std::string probe = net.GetAttribute("PROBE");
    if (!probe.empty()) {
      const std::string variable =
          settings.FormatNodeReference(probe, CSpiceGen::NodeName(settings, netName, nodeMap, settingsNodeCounter, &reservedNodes));
      probeVariables.emplace(variable, CSpiceGen::kProbeNotPending);
    }

    const std::string nodeSet = net.GetAttribute("NODESET");
    if (!nodeSet.empty()) nodeSets.emplace(netName, nodeSet);
    const std::string ic = net.GetAttribute("IC");
    if (!ic.empty()) initialConditions.emplace(netName, ic);
    const std::string guess = net.GetAttribute("GUESS");
    if (!guess.empty()) guesses.emplace(netName, guess);

    if (tables && (net.isGlobal || global) && tables->globalNodes[netName].empty())
      tables->globalNodes[netName] = nodeMap[netName];
  }
}

