#pragma once
// CSpiceDesign: the netlister's view of one design in the design database. It
// opens the database, finds the testbench block and collects the design into
// block records: the testbench into the top record and, for a hierarchical
// netlist, one record for every distinct block instantiated below it. The
// records hold each block's nets and ports; their components are read when
// the writer visits them (CSpiceBlock::ForEachComponent), and the components
// of a flat netlist come from WalkFlat as the writer meets them. Both walks
// keep their work in explicit lists: no recursion, cost in proportion to the
// components they visit.
#include <list>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <kelmar/Kelmar.h>

#include "spice/CSpiceBlock.h"
#include "spice/NameRegister.h"
#include "spice/NetJoins.h"
#include "spice/SpiceSettings.h"

class CSpiceDesign {
 public:
  CSpiceDesign() = default;
  CSpiceDesign(const CSpiceDesign&) = delete;
  CSpiceDesign& operator=(const CSpiceDesign&) = delete;
  virtual ~CSpiceDesign() = default;

  // Opens the database and its "SkD" snapshot; prints why and answers false
  // when the snapshot cannot be had.
  bool Open(const std::string& location);
  // As Open, for a design given as text (the form of the design file).
  bool OpenFromText(const std::string& location, const std::string& designText);
  // The settings the walks read; they must outlive the context.
  void SetSettings(const SpiceSettings& value) { settings = &value; }
  void SetSettings(const SpiceSettings&&) = delete;
  const SpiceSettings& GetSettings() const;
  // Finds the testbench (the design name, or the path given with -j) and
  // collects the top record; `block` receives the block found.
  CSpiceBlock& FindTestbench(const std::string& designName, Kelmar::ContainerT<Kelmar::IBlock>& block,
                             std::string& hierarchicalPath);
  // Collects every distinct block below `block`, children before parents.
  void WalkHierarchy(const Kelmar::ContainerT<Kelmar::IBlock>& block, const std::string& parentName);
  // Makes the top record the source of a flat netlist: its components are the
  // leaf components of the design's default configuration, visited by WalkFlat.
  void PrepareFlat(const std::string& designName);
  // Collects every component of the design's default configuration into the
  // top record (PrepareFlat, then WalkFlat into the record's list).
  void CollectFlat(const Kelmar::ContainerT<Kelmar::IBlock>& top, const std::string& designName,
                   const std::string& unused, const std::list<std::string>& unusedList);
  // The flat walk: configuration path by path (a path before the paths below
  // it), each leaf component filled with its pins named as seen from the top
  // and handed to `visit`; block instances record their pin lists, stop-level
  // instances keep the components of their blocks out.
  void WalkFlat(const SpiceSettings& settings, NameRegister& names,
                const std::function<void(const CSpiceComp&)>& visit);

  CSpiceBlock& GetTopBlock() { return topBlock; }
  const CSpiceBlock& GetTopBlock() const { return topBlock; }
  std::vector<CSpiceBlock>& GetBlocks() { return blocks; }

  // The first non-empty of the attributes Level and LEVEL, instance kind
  // before definition kind.
  static std::string GetLevel(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  // True when the component's level is one of the settings' levels.
  bool IsStopLevel(const Kelmar::ContainerT<Kelmar::IComp>& comp) const;

  // ---- fields --------------------------------------------------------------
  std::string dbLocation;
  Kelmar::ProjectData projectData;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  Kelmar::CDBPI database;
  CSpiceBlock topBlock;
  std::unordered_set<std::string> visitedBlocks;
  const SpiceSettings* settings = nullptr;
  std::string hierPath;
  // Blocks met at a stop level in the flat walk; the walk leaves out the
  // paths below each stopped instance (not every instance of the block).
  std::unordered_set<std::string> skipBlocks;
  Kelmar::IUIDManager uidManager;
  std::vector<CSpiceBlock> blocks;
  // The tables of this run, filled while the blocks are collected.
  NetlistTables tables;
  // Which nets of the design are one node (read by FindTestbench).
  std::shared_ptr<DesignJoins> joins;
  // The design whose default configuration the flat walk follows.
  std::string flatDesignName;

 protected:
  // Called by WalkHierarchy for each child block record once it is complete,
  // before it is moved into `blocks`.
  virtual void BlockCollected(const CSpiceBlock& record) { (void)record; }

 private:
  bool FinishOpen(const Kelmar::Result& openResult);
};
