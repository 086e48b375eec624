#pragma once
// CSpiceComp: everything the netlist writers need about one component, gathered
// while the design walk visits it: its attributes, names, kind, pins and the
// nets or buses on them, the exclusion flag and what the model mapping says
// about its model. A record is filled once (FillFromComp in the hierarchical
// walk, FillFromPathComp in the flat walk), copied into its block record and
// from then on only read.
#include <list>
#include <map>
#include <memory>
#include <string>

#include <kelmar/Kelmar.h>

#include "spice/CSpiceGen.h"
#include "spice/CSpiceNet.h"

// Generic records of the model mapping (model_mapping.cpp), shared between
// copies of a component record.
class ModelGeneric;
class GenericInfo;

// A name that begins with "(" and whose first ")" is followed by "_" loses
// everything up to and including that "_": "(lib)_res" becomes "res".
std::string StripLibraryPrefix(const std::string& name);

class CSpiceComp {
 public:
  using StringMap = std::map<std::string, std::string>;

  // Kinds of components.
  enum Kind : int {
    kOther = 0,
    kLeaf = 1,
    kBlockInstance = 2,
    kStopLevelInstance = 3,  // a block instance at a stop level
  };

  CSpiceComp() = default;
  // Copies everything except settings, hierName, hierPath and uidManager,
  // which serve only while a record is filled: a copy has default settings,
  // empty paths and no UID manager; an assigned record keeps its own four.
  CSpiceComp(const CSpiceComp& other);
  CSpiceComp& operator=(const CSpiceComp& other);

  // ---- filling -------------------------------------------------------------
  // Hierarchical walk: names, unique name, attributes, exclusion, model
  // mapping (mixed-signal dialect), pins, kind and element name.
  void FillFromComp(Kelmar::IteratorT<Kelmar::IComp> comp, CSpiceGen blockSettings,
                    std::string blockHierPath);
  // Flat walk: the path names, attributes, pins named as seen from the top
  // (through `pinLists`, the instance pin lists of the top block), kind and
  // element name.
  void FillFromPathComp(Kelmar::IteratorT<Kelmar::IComp> comp, CSpiceGen blockSettings,
                        std::string blockHierPath, StringMap pinLists);

  // The steps of the fill operations.
  void ReadNameAndPartition(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void ReadPathNames(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void BuildUniqueName(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void SetHierPath(const std::string& blockHierPath);
  void ReadLabel(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void ReadAttributes(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  // Records one attribute: the "$$NotCommonProperty" prefix and its separator
  // cut, the name upper-cased; an attribute of the definition kind (1) only
  // fills an empty value, every other kind overrides.
  void AddAttribute(std::string attributeName, const std::string& value, int type);
  void ReadExclude();
  // The EXCLUDE attribute (or "Exclude").
  std::string ExcludeValue();
  void ReadChildBlock(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void CollectPins(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void CollectPathPins(const Kelmar::ContainerT<Kelmar::IComp>& comp, const StringMap& pinLists);
  // Records the bits of a bus pin "base[first:last]" one net each, in range
  // order, for as long as the pin has nets; false when the name holds no range.
  bool ExpandBusPin(const std::string& pinName, Kelmar::IteratorT<Kelmar::INet> nets);
  void AddPinConnection(const std::string& pinName, const CSpiceNet& net);
  void ReadKind(const Kelmar::ContainerT<Kelmar::IComp>& comp, bool readChildBlock);
  // The element name: ComposeInstanceName, legalised and made unique.
  void MakeInstanceName();
  // The element name from PREFIX, the reference designator and the label,
  // before legalisation; empty for a stop-level instance without a prefix.
  std::string ComposeInstanceName();
  // Model mapping of the mixed-signal dialect (model_mapping.cpp).
  void ReadSimulationMapping();
  void ReadInstancesInfo();

  // ---- reading -------------------------------------------------------------
  // attributes[upper-case name]; an absent name is entered with an empty value.
  std::string GetAttribute(const std::string& attributeName);
  StringMap& GetAttributes() { return attributes; }
  StringMap& GetEmptyAttributes() { return emptyAttributes; }
  StringMap& GetSpiceParams() { return spiceParams; }
  std::string GetLabel() const { return label; }
  std::string GetInstanceName() const { return instanceName; }
  std::string GetName() const { return name; }
  // partition:name, or the name alone without a partition.
  std::string GetQualifiedName() const;
  std::string GetUniqueName() const { return uniqueName; }
  std::string GetHierPath() const { return hierPath; }
  std::string GetChildBlockName() const { return childBlockName; }
  int GetKind() const { return kind; }
  bool HasAttributes() const { return hasAttributes; }
  int GetPinCount() const { return pinCount; }
  // True when the component is modelled in an HDL: PREFIX Y or Y?, or a
  // simulation model VHDL, VHDL-AMS, verilog or veriloga (any case).
  bool IsHdlModel();

  void SetKind(int value) { kind = value; }
  void SetPinCount(int value) { pinCount = value; }
  void SetSettings(const CSpiceGen& value) { settings = value; }

  // ---- fields --------------------------------------------------------------
  StringMap attributes;
  std::list<CSpiceNet> pins;
  std::map<std::string, CSpiceNet> pinConnections;
  std::list<CSpiceNet> connectionList;
  StringMap emptyAttributes;
  int kind = kOther;
  bool hasAttributes = false;
  int pinCount = 0;
  std::string childBlockName;
  std::string label;
  std::string instanceName;
  CSpiceGen settings;
  std::string hierName;
  std::string hierPath;
  std::string name;
  std::string partition;
  std::string uniqueName;
  StringMap spiceParams;
  std::string assignedPorts;
  bool hasPortAssignments = false;
  const Kelmar::IUIDManager* uidManager = nullptr;
  bool excluded = false;
  std::map<std::string, std::shared_ptr<ModelGeneric>> modelGenerics;
  std::list<std::shared_ptr<GenericInfo>> genericInfos;
  StringMap modelTexts;

  // ---- generated model text and parameter blocks (model_text.cpp) ----------
  // Turns modelGenerics into a ".model" card in modelTexts or, for subcircuit
  // models, into this instance's block of the file "sym/<model>-param.txt".
  void WriteModelGenerics(std::string modelType, const std::string& model, bool attributeDriven);
  // Appends to `kept` every line of `path` outside this instance's block (the
  // block whose header holds the words `modelKey` and `nameKey`); true when
  // the file holds such a block.
  static bool ReadOtherParamBlocks(const std::string& path, const std::string& modelKey,
                                   const std::string& nameKey, std::string& kept);
  // rewrite: replaces the file with `kept` and `block`; else appends `block`.
  static void WriteParamFile(const std::string& path, bool rewrite, const std::string& kept,
                             const std::string& block);
  // Warnings met while the model mapping was read: comment lines beginning
  // "*Warning: " (without line end), written as notes of the component's line.
  std::list<std::string> mappingWarnings;

 private:
  void CopyResults(const CSpiceComp& other);
};
