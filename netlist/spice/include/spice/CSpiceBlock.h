#pragma once
// CSpiceBlock: everything the writers need to write one design block -- its
// nets with their node names, the pins of the subcircuit, the node-set,
// initial-condition, guess and probe requests on its nets, and its
// components. Collect reads the block in a fixed order (shunt merges, ports,
// name, nets) so that later steps see what earlier ones found.
//
// The components are not kept: ForEachComponent fills one record at a time
// as the writer asks for them (from the block, from a configuration path, or
// for the top of a flat netlist from the flat walk of the design), so that a
// block of any size costs the writer one record. Collect with flatten off
// also keeps the records in `components`, for callers that want them all.
#include <list>
#include <map>
#include <memory>
#include <set>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <kelmar/Kelmar.h>

#include "spice/CSpiceComp.h"
#include "spice/NameRegister.h"
#include "spice/SpiceSettings.h"
#include "spice/CSpiceNet.h"
#include "spice/NetJoins.h"
#include "spice/tables.h"

class CSpiceDesign;

class CSpiceBlock {
 public:
  using StringMap = std::map<std::string, std::string>;

  using ComponentVisitor = std::function<void(const CSpiceComp&)>;

  // Reads the block: with `usePath` the components come from `path`,
  // otherwise from the block itself. With flatten off the component records
  // are also kept in `components`.
  void Collect(const Kelmar::ContainerT<Kelmar::IBlock>& dbBlock, const Kelmar::ContainerT<Kelmar::IPath>& path,
               const SpiceSettings& settings, const std::string& instancePath, bool usePath);
  // As Collect, without reading the components: the writer visits them
  // later with ForEachComponent.
  void CollectFrame(const Kelmar::ContainerT<Kelmar::IBlock>& dbBlock, const Kelmar::ContainerT<Kelmar::IPath>& path,
                    const SpiceSettings& settings, const std::string& instancePath, bool usePath);
  // Every component record of the block in order, each filled as it is met
  // (names made unique in `names`, emptied first) and handed to `visit`:
  // the kept records, the top of a flat netlist through the flat walk of
  // `flatDesign`, or the block's (or path's) components.
  void ForEachComponent(const SpiceSettings& settings, NameRegister& names, const ComponentVisitor& visit) const;

  std::string GetName() const { return name; }
  const std::string& GetDisplayName() const { return displayName.empty() ? name : displayName; }
  std::vector<CSpiceComp>& GetComponents() { return components; }
  const std::vector<CSpiceNet>& GetPortNets() const { return portNets; }
  std::vector<CSpiceNet>& GetPortNets() { return portNets; }
  const Kelmar::ContainerT<Kelmar::IBlock>& GetBlock() const { return block; }
  const NodeMap& GetNodeMap() const { return nodeMap; }
  const StringMap& GetNodeSets() const { return nodeSets; }
  const StringMap& GetInitialConditions() const { return initialConditions; }
  const StringMap& GetGuesses() const { return guesses; }
  const StringMap& GetProbeVariables() const { return probeVariables; }
  const StringMap& GetGeneratorSet() const { return generatorSet; }
  int GetNodeCounter() const { return nodeCounter; }

  // ---- fields --------------------------------------------------------------
  std::string name;
  // The block's name as the design has it (library prefix stripped); `name`
  // is its subcircuit's name, apart from the others without regard to case.
  std::string displayName;
  std::vector<CSpiceNet> portNets;
  std::vector<CSpiceComp> components;
  Kelmar::ContainerT<Kelmar::IBlock> block;
  NodeMap nodeMap;
  StringMap nodeSets;
  StringMap initialConditions;
  StringMap guesses;
  StringMap probeVariables;  // probe variable -> pending flag
  StringMap generatorSet;
  int nodeCounter = 0;
  // Nodes NODE attributes fix: taken before numbering starts, never given
  // out by it; net name -> its fixed node; warnings of nets whose number
  // another net has.
  NodeSet reservedNodes;
  std::unordered_map<std::string, std::string> fixedNodes;
  std::vector<std::string> nodeWarnings;
  // The block's instance path, shared by the records of its components.
  InstancePath hierPath;
  std::string GetHierPath() const { return hierPath.Text(); }
  const Kelmar::IUIDManager* uidManager = nullptr;
  // The run's tables (global nodes, node names of the mixed-signal map),
  // owned by the design context; none for a block read on its own.
  NetlistTables* tables = nullptr;
  // Where ForEachComponent finds the components: the configuration path
  // (usePath) or the block; the flat walk of this design for the top of a
  // flat netlist; the kept records when `keepsComponents`.
  Kelmar::ContainerT<Kelmar::IPath> componentPath;
  bool usePath = false;
  bool keepsComponents = false;
  CSpiceDesign* flatDesign = nullptr;
  // Net label -> the name of the net whose node it is, for the nets that
  // joins (shunts, NET_ALIAS, the ports of the block's instances, global
  // nets) rename: CSpiceNet::ResolveNetName reads it.
  StringMap shuntMerges;
  // Resolved net name -> the labels of the block's nets that take that name
  // from a join or a NET_ALIAS (each label differs from the name): the
  // dictionary lists them beside the node.
  std::unordered_map<std::string, std::vector<std::string>> joinedLabels;
  // The joins of this block, from the design's joins (set before Collect),
  // else read for the block on its own (held by joinsOwner).
  const BlockJoins* joins = nullptr;
  std::shared_ptr<const DesignJoins> joinsOwner;
  // True when the net name is a node of the whole design (ground, a global net).
  bool IsDesignWide(const std::string& netName) const {
    return netName.compare(0, 3, "GND") == 0 || (joins && joins->designWide.count(netName) != 0);
  }

  // The instance key of pinLists: the three numbers of the instance's Index
  // and the hierarchical name of its path.
  static std::string MakeInstanceKey(const Kelmar::Index& index, const std::string& pathName);
  // The net of the entry of `pin` in a "pin,net;" pin list: the first entry
  // that begins with the pin's name and a comma; false when there is none.
  static bool FindPinListEntry(const std::string& pinList, const std::string& pin, std::string& net);

 private:
  void MergeShuntedNets(const SpiceSettings& settings);

 public:
  // The pins of a call in port order: an open pin whose port is one net with
  // another port inside the block (`portGroups`, BlockJoins) takes the net
  // of a connected pin of its group, as the block's net does.
  static void JoinOpenPins(CSpiceComp& call, const std::vector<int>& portGroups);
  // The console warning of a port on a global net, empty for another port.
  static std::string GlobalPortWarning(const std::string& blockName, const CSpiceNet& port);

 private:
  void ReserveNodeNumbers(const SpiceSettings& settings);
  // The node of a global net (other than ground) in every block of a
  // hierarchical netlist: "$G_<name>" in the PSpice form, else its name.
  // `name`: the global net's node base (DesignJoins::GlobalNodeBase).
  static std::string GlobalNodeName(const SpiceSettings& settings, const std::string& name);
  void ReserveGlobalNodes(const SpiceSettings& settings);
  void CollectPorts(const SpiceSettings& settings, int& settingsNodeCounter);
  void CollectNets(const std::string& rawName, const SpiceSettings& settings, int& settingsNodeCounter);
};
