#pragma once
// CSpiceBlock: everything the writers need to write one design block -- its
// components, its nets with their node names, the pins of the subcircuit and
// the node-set, initial-condition, guess and probe requests on its nets.
// Collect reads the block in a fixed order (shunt merges, components, ports,
// name, nets) so that later steps see what earlier ones found.
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>

#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"
#include "spice/CSpiceNet.h"

class CSpiceBlock {
 public:
  using StringMap = std::map<std::string, std::string>;

  CSpiceBlock() = default;
  // A copy carries the collected results (name, portNets, components, block,
  // nodeCounter and the maps); the collection state (cursor, settings,
  // pinLists, hierPath, uidManager) is not carried.
  CSpiceBlock(const CSpiceBlock& other);
  CSpiceBlock& operator=(const CSpiceBlock& other);

  // Reads the block: with `usePath` the components come from `path`,
  // otherwise from the block itself (components only when flatten is off).
  void Collect(Kelmar::ContainerT<Kelmar::IBlock> dbBlock, Kelmar::ContainerT<Kelmar::IPath> path,
               CSpiceGen blockSettings, std::string instancePath, bool usePath);
  // Flat walk: records the pins of a block instance as seen from the top.
  void AddPinList(Kelmar::IteratorT<Kelmar::IComp> comp);
  // Flat walk: adds a record for a leaf component.
  void AddComponent(Kelmar::IteratorT<Kelmar::IComp> comp);

  std::string GetName() const { return name; }
  std::vector<CSpiceComp>& GetComponents() { return components; }
  std::vector<CSpiceNet>& GetPortNets() { return portNets; }
  const Kelmar::ContainerT<Kelmar::IBlock>& GetBlock() const { return block; }
  StringMap& GetNodeMap() { return nodeMap; }
  StringMap& GetNodeSets() { return nodeSets; }
  StringMap& GetInitialConditions() { return initialConditions; }
  StringMap& GetGuesses() { return guesses; }
  StringMap& GetProbeVariables() { return probeVariables; }
  StringMap& GetGeneratorSet() { return generatorSet; }
  const StringMap& GetPinLists() const { return pinLists; }
  int GetNodeCounter() const { return nodeCounter; }

  // ---- fields --------------------------------------------------------------
  std::string name;
  Kelmar::IteratorT<Kelmar::IComp> compIter;
  CSpiceGen settings;
  // Flat walk: instance key -> "pin,net;" for every pin of the instance.
  StringMap pinLists;
  std::vector<CSpiceNet> portNets;
  std::vector<CSpiceComp> components;
  Kelmar::ContainerT<Kelmar::IBlock> block;
  StringMap nodeMap;
  StringMap nodeSets;
  StringMap initialConditions;
  StringMap guesses;
  StringMap probeVariables;  // probe variable -> pending flag
  StringMap generatorSet;
  int nodeCounter = 0;
  std::string hierPath;
  const Kelmar::IUIDManager* uidManager = nullptr;

  // The instance key of pinLists: the three numbers of the instance's Index
  // and the hierarchical name of its path.
  static std::string MakeInstanceKey(const Kelmar::Index& index, const std::string& pathName);

 private:
  void MergeShuntedNets();
  void CollectComponents(const Kelmar::ContainerT<Kelmar::IPath>& path, bool usePath);
  void CollectPorts();
  void CollectNets(const std::string& rawName);
  void CopyResults(const CSpiceBlock& other);
};
