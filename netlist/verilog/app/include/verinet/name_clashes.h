#pragma once
// Unique names inside a module: instantiated model names first, then ports,
// nets, the module's own name, parameters and instance labels; a later
// holder of a taken name gets "v" put in front until it is free. Changed
// net and component labels are recorded for the back annotation.
//
// Names are compared as Verilog sees them: the escaped identifier "\A_B "
// is the same name as A_B.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <hdl/module.h>
#include <port/text_set.h>

// The names of an instance are few: they are looked up along a short list
// held in place (no heap block for a short name), and only a set grown past
// kHashedFrom names keeps a set of texts (each copied once into its pages).
class NameSet {
 public:
  // True when the name was free (it is taken now).
  bool Insert(const std::string& name);
  bool Contains(const std::string& name) const;
  // Room for about `count` names: a module of more than a few takes its
  // hash set at once.
  void Reserve(std::size_t count);

 private:
  static constexpr std::size_t kHashedFrom = 16;
  static std::string_view Key(const std::string& name);
  bool InFew(std::string_view key) const;
  void StartHashing(std::size_t count);
  std::array<std::string, kHashedFrom> m_few;
  std::size_t m_fewCount = 0;
  std::optional<port::TextSet> m_names;  // made when the list is full
};

// None when the name was free (it is taken now); otherwise a new name
// object for the first free candidate (v + name, vv + name, ...; for an
// escaped name the run of v grows from the previous candidate).
kelmar2hdl::HDLNamePtr MakeUniqueName(NameSet& set, const kelmar2hdl::HDLNamePtr& name);
// The same for a bus port written bit by bit (-nobus), whose bits are names
// of the module too (A1, A0 of A[1:0]): the name is free only when each of
// its bit names is; all of them are taken with it.
kelmar2hdl::HDLNamePtr MakeUniqueBitPortName(NameSet& set, const kelmar2hdl::HDLNamePtr& name,
                                             const SSignalName& range);
void ReserveName(NameSet& set, const std::string& name);

// The module name of each block of a run, unique among them: a block whose
// legal name another block already has (`this`, written vthis, beside a
// block named vthis) gets "v" put in front until it is free. A block named
// as it is written keeps its name before one whose name took a "v" as a
// keyword. The modules, the instances of the blocks and the hierarchy
// nodes all take the name from here.
class ModuleNames {
 public:
  ModuleNames() = default;
  // `blocks`: the raw block names, in the order their modules are built.
  explicit ModuleNames(const std::vector<std::string>& blocks);
  // The table of a run whose block names are all told apart as written.
  static const ModuleNames& None();
  // The name object of the module of the raw name (a renamed one, or the
  // name as the factory makes it).
  // Every block's own name object: its instances share it.
  kelmar2hdl::HDLNamePtr Of(const std::string& raw) const;
  // The name object of a cell's module: one of its own where the cell is
  // named like a block's module, so that RenameBlocksNamedLikeCells tells
  // the cell's instances from the block's.
  kelmar2hdl::HDLNamePtr OfCell(const std::string& raw) const;
  // The new legal names of the renamed blocks, by raw name.
  const std::unordered_map<std::string, kelmar2hdl::HDLNamePtr>& Renamed() const { return m_renamed; }

 private:
  std::unordered_map<std::string, kelmar2hdl::HDLNamePtr> m_renamed;
  std::unordered_map<std::string, kelmar2hdl::HDLNamePtr> m_names;  // every block's, by raw name
  std::unordered_set<std::string> m_legal;                          // the blocks' module names
};

// A block whose module is named like a cell that an instance places (a
// block inv beside the cell inv) would be a second module of that name:
// the block's module and its instances take "v" in front until the name is
// free among the modules and the cells, and the run says so. Run once every
// module is built, before the names inside the modules are made unique.
// Returns the renamed modules.
std::vector<const kelmar2hdl::CHDLModule*> RenameBlocksNamedLikeCells(const std::vector<kelmar2hdl::CHDLModulePtr>& modules);

// Instance labels are made unique as the netlist writes them: with the -p
// prefix `prefix` in front (a label whose prefixed form is taken gets v in
// front of the label, `U1` -> `vU1`, written `P_vU1`). The global nets that
// the unit of the global signals holds (supplies too when
// `suppliesQualified`) keep their names.
void ResolveNameClashes(kelmar2hdl::CHDLModule& module, bool noBus, const std::string& prefix = "",
                        bool suppliesQualified = false);

// The text by which a pin meets its block's port (as a stray pin is told).
const std::string& DesignName(const kelmar2hdl::CHDLPort& port);

// A net's label as the run's messages give it.
std::string NetLabelOf(const kelmar2hdl::CHDLWire& net);

// A pin of a block's instance on more or fewer nets than its port has bits
// is reported with its block, and meets the port from the last bit (bits
// match by their index counted to 0, as Verilog joins a connection): a pin
// on more nets loses its first ones; one on fewer leaves the port's first
// bits open, which (but bit by bit, or on an output port) it connects to
// wires of their own that nothing drives (`wire X1_P_open;`), since
// Verilog would pad the connection with 0, not leave the bits open. Run
// before the INOUT pins are joined and the names made unique.
void MeetPortsFromTheLastBit(const std::vector<kelmar2hdl::CHDLModulePtr>& modules, bool noBus);

// The pins of the instances of a block take the names its module's ports
// were given, matched by their names in the design: a pin is named as its
// port whatever the other pins of its instance are (an instance that lists
// only `mailbox` of ports mailbox and vmailbox, which the module writes
// vvmailbox and vmailbox, would otherwise name it vmailbox). Run once every
// module's names are unique.
void NamePinsAsTheirPorts(const std::vector<kelmar2hdl::CHDLModulePtr>& modules);
