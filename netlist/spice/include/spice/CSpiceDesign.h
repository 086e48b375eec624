#pragma once
// CSpiceDesign: the netlister's view of one design in the design database. It
// opens the database, finds the testbench block and collects the design into
// block records: the testbench into the top record and, for a hierarchical
// netlist, one record for every distinct block instantiated below it.
#include <list>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>

#include "spice/CSpiceBlock.h"
#include "spice/CSpiceGen.h"

class CSpiceDesign {
 public:
  CSpiceDesign() = default;
  // A copy carries dbLocation, topBlock and blocks; the database handles,
  // settings and walk state of the copy are fresh.
  CSpiceDesign(const CSpiceDesign& other);
  CSpiceDesign& operator=(const CSpiceDesign& other);
  virtual ~CSpiceDesign() = default;

  // Opens the database and its "SkD" snapshot; prints why and answers false
  // when the snapshot cannot be had.
  bool Open(const std::string& location);
  // As Open, for a design given as text (the form of the design file).
  bool OpenFromText(const std::string& location, const std::string& designText);
  void SetSettings(CSpiceGen value) { settings = value; }
  // Finds the testbench (the design name, or the path given with -j) and
  // collects the top record; `block` receives the block found.
  CSpiceBlock& FindTestbench(const std::string& designName, Kelmar::ContainerT<Kelmar::IBlock>& block,
                             std::string& hierarchicalPath);
  // Collects every distinct block below `block`, children before parents.
  void WalkHierarchy(Kelmar::ContainerT<Kelmar::IBlock> block, std::string parentName);
  // Collects every component of the design's default configuration into the
  // top record.
  void CollectFlat(Kelmar::ContainerT<Kelmar::IBlock> top, std::string designName, std::string unused,
                   std::list<std::string> unusedList);

  CSpiceBlock& GetTopBlock() { return topBlock; }
  std::vector<CSpiceBlock>& GetBlocks() { return blocks; }

  // The first non-empty of the attributes Level and LEVEL, instance kind
  // before definition kind.
  static std::string GetLevel(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  // True when the component's level is one of the settings' levels.
  bool IsStopLevel(const Kelmar::ContainerT<Kelmar::IComp>& comp);

  // ---- fields --------------------------------------------------------------
  std::string dbLocation;
  Kelmar::ProjectData projectData;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  Kelmar::CDBPI database;
  CSpiceBlock topBlock;
  std::list<std::string> visitedBlocks;
  CSpiceGen settings;
  std::string hierPath;
  std::list<std::string> skipBlocks;
  Kelmar::IUIDManager uidManager;
  std::vector<CSpiceBlock> blocks;

 protected:
  // Called by WalkHierarchy for each child block record once it is complete,
  // before it is copied into `blocks` (the copy drops the collection state,
  // such as the record's instance path).
  virtual void BlockCollected(const CSpiceBlock& record) { (void)record; }

 private:
  bool FinishOpen(const Kelmar::Result& openResult);
};
