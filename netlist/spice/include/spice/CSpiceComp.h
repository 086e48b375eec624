#pragma once
// CSpiceComp: everything the netlist writers need about one component, gathered
// while the design walk visits it: its attributes, names, kind, pins and the
// names of the nets or buses on them, the exclusion flag and what the model
// mapping says about its model. A record is filled once (FillFromComp in the
// hierarchical walk, FillFromPathComp in the flat walk), handed to the writer
// and from then on only read. A pin is its name and the name of its net; the
// settings of the run are read while filling and never kept.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <kelmar/Kelmar.h>
#include <kelmar/PinBits.h>

#include "spice/CSpiceNet.h"
#include "spice/InstancePath.h"
#include "spice/NameRegister.h"
#include "spice/SpiceSettings.h"

// Generic records of the model mapping (model_mapping.cpp), shared between
// copies of a component record.
class ModelGeneric;
class GenericInfo;

// A name that begins with "(" and whose first ")" is followed by "_" loses
// everything up to and including that "_": "(lib)_res" becomes "res".
std::string StripLibraryPrefix(const std::string& name);

// Why the two nets of a component with EXCLUDE=SHUNT cannot be merged (the
// warning, with its line end), or null when they can. A shunt that cannot be
// merged stays in the netlist as an ordinary component.
const char* ShuntMergeProblem(const Kelmar::ContainerT<Kelmar::IComp>& comp);

// One pin of a component record: the pin's name, the name of the net (or bus,
// or the blank-separated nets of an HDL pin) on it, and the bus-bit flags of
// an expanded bus pin.
struct PinConnection {
  std::string pin;
  std::string name;
  bool connected = true;
  // `name` is the blank-separated list of the nets of a pin of an HDL model,
  // not one net's name (which may hold a blank of its own).
  bool nodeList = false;
  bool busFirst = false;
  bool busLast = false;
  bool busBit = false;

  const std::string& GetName() const { return name; }
  bool IsConnected() const { return connected; }
};

// The flat walk's answer to "which net of the flat netlist is on this pin":
// the net's (or bus's) name as seen from the top of the design.
class PathNetNames {
 public:
  virtual ~PathNetNames() = default;
  virtual std::string NetName(const Kelmar::ContainerT<Kelmar::INet>& net,
                              const Kelmar::ContainerT<Kelmar::IBus>& bus) const = 0;
  // The hierarchical name of the path the components are reached through,
  // when the walk knows it already.
  virtual const std::string* PathName() const { return nullptr; }
};

class CSpiceComp {
 public:
  using StringMap = std::map<std::string, std::string, std::less<>>;

  // Kinds of components.
  enum Kind : int {
    kOther = 0,
    kLeaf = 1,
    kBlockInstance = 2,
    kStopLevelInstance = 3,  // a block instance at a stop level
  };

  CSpiceComp() = default;
  CSpiceComp(const CSpiceComp&) = default;
  CSpiceComp(CSpiceComp&&) noexcept = default;
  CSpiceComp& operator=(const CSpiceComp&) = default;
  CSpiceComp& operator=(CSpiceComp&&) noexcept = default;

  // ---- filling -------------------------------------------------------------
  // Hierarchical walk: names, unique name, attributes, exclusion, model
  // mapping (mixed-signal dialect), pins, kind and element name, made unique
  // in `names`.
  // `netNames`, when given, resolves the names of the block's nets once each.
  void FillFromComp(const Kelmar::IteratorT<Kelmar::IComp>& comp, const SpiceSettings& settings,
                    NameRegister& names, const InstancePath& blockHierPath, NetNameCache* netNames = nullptr);
  // Flat walk: the path names, attributes, pins named as seen from the top
  // (through `netNames`), kind and element name.
  void FillFromPathComp(const Kelmar::IteratorT<Kelmar::IComp>& comp, const SpiceSettings& settings,
                        NameRegister& names, const PathNetNames& netNames);

  // The steps of the fill operations.
  void ReadNameAndPartition(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void ReadPathNames(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void BuildUniqueName(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void SetHierPath(const InstancePath& blockHierPath);
  void ReadLabel(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void ReadAttributes(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  // Records one attribute: the "$$NotCommonProperty" prefix and its separator
  // cut, the name upper-cased; an attribute of the definition kind (1) only
  // fills an empty value, every other kind overrides.
  void AddAttribute(std::string_view attributeName, std::string_view value, int type);
  void ReadExclude();
  // The EXCLUDE attribute (or "Exclude").
  std::string ExcludeValue() const;
  void ReadChildBlock(const Kelmar::ContainerT<Kelmar::IComp>& comp);
  void CollectPins(const Kelmar::ContainerT<Kelmar::IComp>& comp, NetNameCache* netNames = nullptr);
  // A block instance's pins in the order of its child block's ports, each
  // found by name: a port without a pin gives an unconnected pin, a pin that
  // names no port a warning (fillWarnings) and no node.
  void CollectPinsByPort(const Kelmar::ContainerT<Kelmar::IComp>& comp, NetNameCache* netNames = nullptr);
  // The flat walk's CollectPinsByPort: nets named as seen from the top.
  void CollectPathPinsByPort(const Kelmar::ContainerT<Kelmar::IComp>& comp, const PathNetNames& netNames);
  // True when the pins are listed in the order of the child block's ports.
  bool ListsPinsByPort() const;
  using NetNamer = std::function<std::string(const Kelmar::IteratorT<Kelmar::INet>&)>;
  // The pins in port order: a port of one bit through `collectPin`, a bus
  // port bit by bit (its nets named by `nameOf`); false when the component
  // has no child block to order by.
  bool CollectByPort(const Kelmar::ContainerT<Kelmar::IComp>& comp, bool hdlModel, const NetNamer& nameOf,
                     const std::function<void(const Kelmar::ContainerT<Kelmar::IPin>&)>& collectPin);
  // The number of subcircuit pins of a port: one per net on it (the members
  // of a bus port), one for an open port.
  static std::size_t PortBitCount(const Kelmar::ContainerT<Kelmar::IPort>& port);
  // The note of a pin whose nets meet a port of another width (the port's
  // first bits open, or the pin's first nets left out).
  static std::string PinWidthWarning(const std::string& instance, const std::string& pin,
                                     const Kelmar::PinBits& meeting);
  // One pin: its net, the nets of a pin of an HDL model, its bus, or its bits.
  void CollectPin(const Kelmar::ContainerT<Kelmar::IPin>& pin, bool hdlModel, NetNameCache* netNames);
  void CollectPathPins(const Kelmar::ContainerT<Kelmar::IComp>& comp, const PathNetNames& netNames);
  void CollectPathPin(const Kelmar::ContainerT<Kelmar::IPin>& pin, const PathNetNames& netNames);
  // Records the bits of a bus pin "base[first:last]" one net each, in range
  // order, for as long as the pin has nets; false when the name holds no range.
  bool ExpandBusPin(const std::string& pinName, Kelmar::IteratorT<Kelmar::INet> nets,
                    NetNameCache* netNames = nullptr);
  // Adds a pin in pin order; the net record gives its name, connection and bus flags.
  void AddPinConnection(const std::string& pinName, const CSpiceNet& net);
  PinConnection& AddPin(const std::string& pinName, std::string netName, bool connected);
  void ReadKind(const Kelmar::ContainerT<Kelmar::IComp>& comp, const SpiceSettings& settings,
                bool readChildBlock);
  // The element name: ComposeInstanceName, legalised and made unique in `names`.
  void MakeInstanceName(const SpiceSettings& settings, NameRegister& names);
  // The first step of MakeInstanceName: the legalised name, in instanceName;
  // false when the component gets no name (a stop-level instance without
  // prefix), which then stays out of the register.
  bool ProposeInstanceName(const SpiceSettings& settings);
  // The element name from PREFIX, the reference designator and the label,
  // before legalisation; empty for a stop-level instance without a prefix.
  std::string ComposeInstanceName(const SpiceSettings& settings) const;
  // Model mapping of the mixed-signal dialect (model_mapping.cpp).
  void ReadSimulationMapping();
  void ReadInstancesInfo();

  // ---- reading -------------------------------------------------------------
  // The attribute of that name (upper-cased); empty when the component has none.
  const std::string& GetAttribute(std::string_view attributeName) const;
  // The attribute under its stored (upper-case) name; empty when absent.
  const std::string& Attribute(std::string_view upperName) const;
  const StringMap& GetAttributes() const { return attributes; }
  const StringMap& GetEmptyAttributes() const { return emptyAttributes; }
  const StringMap& GetSpiceParams() const { return spiceParams; }
  const std::string& GetLabel() const { return label; }
  const std::string& GetInstanceName() const { return instanceName; }
  const std::string& GetName() const { return name; }
  // partition:name, or the name alone without a partition.
  std::string GetQualifiedName() const;
  const std::string& GetUniqueName() const { return uniqueName; }
  // The instance path, block path and unique name: "$9I1\$9I4\$2I1".
  std::string GetHierPath() const { return hierPath.Text(); }
  const std::string& GetChildBlockName() const { return childBlockName; }
  int GetKind() const { return kind; }
  bool HasAttributes() const { return hasAttributes; }
  // True when the record has anything to write: attributes, pins or a child
  // block (attributes are optional in the design file).
  bool HasContent() const { return hasAttributes || !connectionList.empty() || !childBlockName.empty(); }
  int GetPinCount() const { return pinCount; }
  // True when the component is modelled in an HDL: PREFIX Y or Y?, or a
  // simulation model VHDL, VHDL-AMS, verilog or veriloga (any case).
  bool IsHdlModel() const;

  // The pin of that name (the last one, should two share it); null when the
  // component has no such pin.
  const PinConnection* FindPin(const std::string& pinName) const;
  // One pin per distinct pin name (the last of each name), in name order.
  std::vector<const PinConnection*> PinsByName() const;

  void SetKind(int value) { kind = value; }
  void SetPinCount(int value) { pinCount = value; }

  // ---- fields --------------------------------------------------------------
  StringMap attributes;
  // The pins in pin order; a bus pin expanded into bits gives one entry a bit.
  std::vector<PinConnection> connectionList;
  StringMap emptyAttributes;
  int kind = kOther;
  bool hasAttributes = false;
  int pinCount = 0;
  std::string childBlockName;
  std::string label;
  std::string instanceName;
  std::string hierName;
  InstancePath hierPath;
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
  // Appends to `kept` every line of a parameter file's `text` outside this
  // instance's block (the block whose header holds the words `modelKey` and
  // `nameKey`); true when the text holds such a block.
  static bool ReadOtherParamBlocks(const std::string& text, const std::string& modelKey,
                                   const std::string& nameKey, std::string& kept);
  // Replaces the file with `text` as a whole (port::AtomicFile); false, with
  // the reason in `problem`, when it cannot be written.
  static bool WriteParamFile(const std::string& path, const std::string& text, std::string& problem);
  // Set when this instance's parameter file could not be written (the
  // error is printed then): the run writes no netlist.
  bool paramFileFailed = false;
  // Warnings met while the record was filled (model mapping, pins): comment
  // lines beginning "*Warning: " (without line end), written as notes of the
  // component's line.
  std::list<std::string> fillWarnings;
};
