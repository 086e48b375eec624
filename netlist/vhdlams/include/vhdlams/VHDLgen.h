#pragma once
// The design-and-writer object of one netlister run. Every VHDL writer is an
// operation of VHDLgen; its fields are how the writers hand information to
// one another while the hierarchy is walked (the net tables, the port and
// buffer maps of the block being written, the model read last). One run makes
// one VHDLgen and destroys it at its end, so a process may run the netlister
// several times.
//
// Ownership: the net tables own their records; maps that point at records
// (the spare signals) are emptied together with the table that holds them.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kelmar/Kelmar.h"
#include "spicefile/CEatSpice.h"
#include "modelmap/bus_bits.h"
#include "modelmap/model_lookup.h"
#include "port/text.h"
#include "port/text_set.h"
#include "vhdlams/netdata.h"
#include "vhdlams/output_files.h"
#include "vhdlams/vhdl_names.h"

namespace profile {
class IniFile;
}

namespace vhdlams {

using StringMap = std::map<std::string, std::string, std::less<>>;

// One port, bus or pin entry of a component's model (the model-mapping file).
struct ModelPortInfo {
  std::string name;   // port name (or bus name), brackets read as parentheses
  std::string type;   // DataType, "_vector" appended for a bus
  std::string mode;   // Mode as written
  bool isGenericBus = false;
  std::string pinName;  // the entry's text: a symbol pin or a tie-off word; empty in port and bus records
  bool isBusMember = false;
};

// Keys with their internal ids (the net-UID map), kept in the order they are
// set and sorted once when written: a tree node per component and net of the
// design would cost more time and memory than the entries themselves. Each
// entry is its line of text, kept in pages of characters behind the length
// of its id part (one byte for most), and an 8-byte record that the sort
// moves: where the line is (page and offset) and the length of its key.
class InternalIdTable {
 public:
  // Room for `more` entries, growing geometrically: one block's known count
  // of entries then costs no step-by-step regrowth of a million-entry table.
  void Reserve(std::size_t more) {
    const std::size_t wanted = entries_.size() + more;
    if (wanted > entries_.capacity()) entries_.reserve(std::max(wanted, entries_.capacity() * 2));
  }
  void Set(std::string_view key, std::string_view id);
  // "<key> <id>" lines in key order, each key once with the id set last for it.
  void Write(std::ostream& stream);
  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint32_t place;  // page << 16 | offset of the id part's length in the page
    std::uint32_t keyLength;
  };
  // The line of an entry, "<key> <id>\n".
  std::string_view LineOf(const Entry& entry) const;
  static constexpr std::size_t kPageSize = 1 << 16;
  // A line longer than a page has a page of its own.
  static constexpr std::size_t kMaxPages = 1 << 16;
  std::vector<std::unique_ptr<char[]>> pages_;
  char* next_ = nullptr;  // the free part of the last page
  std::size_t free_ = 0;
  std::vector<Entry> entries_;
};

// Names compared as VHDL compares identifiers, without regard to ASCII case:
// each is folded once and kept in a text set, a few bytes more than its
// text (a block of a million labels or nets keeps no string a name).
class FoldedNameSet {
 public:
  // Whether `name` was new.
  bool Insert(std::string_view name) { return names_.Insert(Folded(name)).second; }
  bool Contains(std::string_view name) const { return !names_.empty() && names_.Contains(Folded(name)); }
  bool empty() const { return names_.empty(); }
  void clear() { names_.clear(); }

 private:
  static std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = port::LowerChar(c);
    return folded;
  }
  port::TextSet names_;
};

// Names compared as VHDL compares identifiers, without regard to ASCII case,
// each kept as the four-byte position of the record that holds it (below
// 2^28) beside four bits of its hash: where those bits match, the name is
// read again from its record (`nameAt(position)`). A block of a million
// labels or nets then keeps no copy of a name, and at most three slots for
// every two names.
class CaseBlindIndex {
 public:
  // Empty, with room for `count` names before it grows.
  void Reset(std::size_t count) {
    std::vector<std::uint32_t>(SlotsFor(count), 0).swap(slots_);
    count_ = 0;
  }
  void clear() {
    std::vector<std::uint32_t>().swap(slots_);
    count_ = 0;
  }
  bool empty() const { return count_ == 0; }
  // Adds the name of the record at `position` unless an equal one is held; whether it was added.
  template <typename NameAt>
  bool Insert(std::string_view name, std::uint32_t position, NameAt&& nameAt) {
    if (position >= ~kTagBits) throw std::length_error("too many names in a block");
    if ((count_ + 1) * 3 > slots_.size() * 2) Rehash(SlotsFor(2 * count_ + 1), nameAt);
    const std::uint32_t hash = Hash(name);
    std::uint32_t* const slot = Find(name, hash, nameAt);
    if (*slot != 0) return false;
    *slot = Tag(hash) | (position + 1);
    ++count_;
    return true;
  }
  template <typename NameAt>
  bool Contains(std::string_view name, NameAt&& nameAt) const {
    return count_ != 0 && *Find(name, Hash(name), nameAt) != 0;
  }
  // The position of the record whose name equals `name`; nothing when none is held.
  template <typename NameAt>
  std::optional<std::uint32_t> PositionOf(std::string_view name, NameAt&& nameAt) const {
    if (count_ == 0) return std::nullopt;
    const std::uint32_t slot = *Find(name, Hash(name), nameAt);
    if (slot == 0) return std::nullopt;
    return (slot & ~kTagBits) - 1;
  }

 private:
  static constexpr std::uint32_t kTagBits = 0xF0000000u;
  // The case-blind hash mixed so that its high bits, which choose the home
  // slot, depend on every byte of the name.
  static std::uint32_t Hash(std::string_view name) {
    return static_cast<std::uint32_t>((std::uint64_t{port::IHash()(name)} * 0x9E3779B97F4A7C15ull) >> 32);
  }
  // The home slot comes from the high bits of the hash, the tag from the low ones.
  static std::uint32_t Tag(std::uint32_t hash) { return hash << 28; }
  std::size_t Home(std::uint32_t hash) const { return (std::uint64_t{hash} * slots_.size()) >> 32; }
  static std::size_t SlotsFor(std::size_t count) { return std::max<std::size_t>(16, count + count / 2 + 1); }
  // The slot holding a name equal to `name`, or the free one where it belongs.
  template <typename NameAt>
  std::uint32_t* Find(std::string_view name, std::uint32_t hash, NameAt& nameAt) const {
    const std::uint32_t tag = Tag(hash);
    for (std::size_t i = Home(hash);;) {
      std::uint32_t& slot = slots_[i];
      if (slot == 0) return &slot;
      if ((slot & kTagBits) == tag && port::IEquals(nameAt((slot & ~kTagBits) - 1), name)) return &slot;
      if (++i == slots_.size()) i = 0;
    }
  }
  template <typename NameAt>
  void Rehash(std::size_t size, NameAt& nameAt) {
    std::vector<std::uint32_t> old(size, 0);
    old.swap(slots_);
    for (const std::uint32_t slot : old) {
      if (slot == 0) continue;
      std::size_t i = Home(Hash(nameAt((slot & ~kTagBits) - 1)));
      while (slots_[i] != 0)
        if (++i == slots_.size()) i = 0;
      slots_[i] = slot;
    }
  }

  mutable std::vector<std::uint32_t> slots_;  // 0: free
  std::size_t count_ = 0;
};

// The instance labels of a block. Every component has its label in it, but
// only the few labels equal to their cell name are asked for: the labels the
// open design holds are listed by a source the block gives, when the first
// question comes (most blocks are never asked, and a block of a million
// components then keeps no list of a million labels), and sorted on the first
// question after a change, not kept in a tree. Any other label is copied in
// when it is made.
class LabelSet {
 public:
  void insert(std::string label) { InsertView(owned_.emplace_back(std::move(label))); }
  // `label` stays valid while the set holds it (the text of the open design).
  void InsertView(std::string_view label) {
    labels_.push_back(label);
    sorted_ = false;
  }
  // `list` calls InsertView for the labels of the open design, once, before
  // the first question; it stays valid until then or until clear().
  void ListLater(std::function<void(LabelSet&)> list) { pending_ = std::move(list); }
  std::size_t count(std::string_view label) const;
  void clear() {
    labels_.clear();
    owned_.clear();
    pending_ = nullptr;
    sorted_ = true;
  }

 private:
  mutable std::vector<std::string_view> labels_;
  std::deque<std::string> owned_;  // the copied labels; a deque keeps them in place
  mutable std::function<void(LabelSet&)> pending_;
  mutable bool sorted_ = true;
};

class LabelIndex;  // the instance labels of a block (shunts.cpp)

class VHDLgen {
 public:
  VHDLgen();
  ~VHDLgen();
  VHDLgen(const VHDLgen&) = delete;
  VHDLgen& operator=(const VHDLgen&) = delete;

  void SetUseRefdes(bool use) { useRefdes = use; }
  // Only the first call has an effect.
  void SetOneFile(bool one);
  void AddContextClause(std::string_view line) { contextClauses.emplace_back(line); }
  void AddSpiceLibrary(std::string_view entry) { spiceLibraries.emplace_back(entry); }

  // The stream entity and architecture text goes to (standard output until a file is open).
  std::ostream& Out() { return *out; }

  // The run's ini file ("sknetlister.ini", read into memory) and where it was found.
  void UseSettingsFile(const profile::IniFile& ini, std::string path);
  const profile::IniFile& Ini() const { return *ini_; }
  const std::string& IniPath() const { return iniPath_; }
  // The snapshot of the open design (its UID manager gives the internal ids).
  void SetSnapshot(const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot);

  // --- Hierarchy walk and output files --------------------------------------
  using Block = Kelmar::ContainerT<Kelmar::IBlock>;
  using Comp = Kelmar::ContainerT<Kelmar::IComp>;
  using Net = Kelmar::ContainerT<Kelmar::INet>;
  using Pin = Kelmar::ContainerT<Kelmar::IPin>;
  using BlockCallback = bool (VHDLgen::*)(const Block& block);

  // The default type names from [DefaultTypes] (SCALAR_TYPE, ARRAY_TYPE).
  void ReadDefaultTypes();
  // Walks the blocks below `block` (children first) and calls `callback` for
  // each block once; true when every call succeeded.
  bool WalkHierarchy(const Block& block, BlockCallback callback);
  // The callback of the writing walk: the block's file with header, entity and architecture.
  bool WriteBlock(const Block& block);
  // The output folder: "hdl" for a symbol, else genhdl/<design> (created).
  void MakeOutputFolder(const std::string& designName, bool generateSymbol);
  // Opens a file of the output folder as the VHDL or the configuration output.
  // With -onefile every open after the first keeps the first file.
  // `ownFile`: a file of a name no other file of the run takes (numbered when a block took it).
  bool OpenVhdlFile(const std::string& fileName, bool keepOpen = false, bool ownFile = false);
  bool OpenConfigurationFile(const std::string& fileName);
  // The path a file of the output folder is written to (OutputFiles::PathFor).
  std::string OutputPath(const std::string& fileName) { return files_.PathFor(fileName); }
  // The header of every file: path, generator, time and the context clauses.
  void WriteFileHeader(bool forPackage = false);
  // gsigdecl.vhd: the package of the design's global nets (none without any).
  void WriteGlobalSignalsPackage();
  // Finishes every output file; false when one could not be written. Unless
  // `keep` (the run failed), none is put in place.
  bool CloseOutputs(bool keep = true);
  // The VHDL label of a component: its label (or with -refdes its reference
  // designator), made unique against the nets; legalised unless `raw`.
  // `position`, where given, is the component's place in the block whose
  // instances were named last: a label NameInstances kept is taken as it is.
  std::string InstanceName(const Comp& comp, bool raw, std::size_t position = SIZE_MAX);
  // Appends to `list` the component's attributes named `name` (a name or a
  // pattern): kind 0 those of the definition, 1 those set on it, 7 every one
  // in reverse order; the number taken.
  int GetAttribute(const Comp& comp, const std::string& name, int requestedKind, Kelmar::ListAttribute& list);

  // --- Global nets, internal ids, the net-UID map ----------------------------
  // The callback of the first walk: DOMAIN and the reference terminals (once),
  // net internal ids, the records of the global nets.
  bool CollectDomainsAndGlobalNets(const Block& block);
  std::string NetInternalId(const Net& net) const;
  // genhdl/<design>/vhdlNetUidMap; false when it could not be written (reported).
  bool WriteNetUidMap(const std::string& designName, const std::string& currentDirectory);

  // --- Types and default values ----------------------------------------------
  std::string NetVhdlType(const Net& net) const;
  // '0' for a net of type ground or reference, '1' for one of type power, else 0.
  static char SupplyOf(const Net& net);
  // The value a signal without one of its own is tied to: the [GlobalNetValues]
  // entry of its name (at most `limit` characters), else its supply value,
  // else for the scalars named GND, VDD and VCC '0', '1', '1'; empty for any other.
  std::string TieValue(const netdata& record, std::size_t limit) const;
  std::optional<std::string> NetDefaultValue(const Net& net) const;
  std::optional<std::string> BusDefaultValue(const Kelmar::ContainerT<Kelmar::IBus>& bus) const;
  void SetTypeFromComponent(const Comp& comp, netdata& record) const;
  void SetTypeFromPin(const Pin& pin, netdata& record) const;
  void SetDefaultFromComponent(const Comp& comp, netdata& record) const;
  void SetDefaultFromPin(const Pin& pin, netdata& record) const;

  // --- Pins, modes and class words -------------------------------------------
  // Gives the nets of the block's component pins their kind, mode and type;
  // false when a pin's net is in neither table (reported; the pass goes on).
  bool AssignNetKindsFromPins(const Block& block);
  // The mode word ("IN ", "OUT ", ..., " " for a terminal) and kind of a pin type text.
  void PinTypeToMode(const std::string& pinType, NetKind& kind, std::string& mode) const;
  bool WriteObjectKeyword(std::ostream& stream, const netdata& record) const;
  void PinTypeText(const Kelmar::IPin& pin, std::string& text) const;
  void PortTypeText(const Kelmar::IPort& port, std::string& text) const;
  // The pin type of a pin: its first non-empty pin-type attribute, else its database type.
  std::string PinTypeOf(const Pin& pin) const;
  static bool IsModeCompatible(std::string declared, std::string used);
  // An instance label equal to its own component's cell name becomes "i" and
  // the label (numbered when that is taken in the block).
  std::string AdjustInstanceLabel(const Comp& comp, const std::string& label);
  // One declaration line of a signal, terminal, quantity or alias.
  void WriteObjectDeclaration(netdata& record);

  // --- Model mapping ---------------------------------------------------------------
  // Reads the component's model from its Models file into modelPorts,
  // pinPorts, pinPortInfos and the generic fields; returns assignedPins.
  std::string ReadSimulationMapping(const Comp& comp);
  // Replaces the generics with those of the Instances file (of the instance,
  // or with `symbolLevel` of the symbol); true when a model was found.
  bool ReadInstancesInfo(const Comp& comp, bool symbolLevel);

  // --- Component operations ------------------------------------------------------
  int GetExcludeAttributes(const Comp& comp, Kelmar::ListAttribute& list);
  // The value of the first attribute GetExcludeAttributes takes; nothing when
  // the component has none. A view of the design's text.
  std::optional<std::string_view> ExcludeValue(const Comp& comp);
  bool IsExcluded(const Comp& comp);
  // The same of attributes the caller has read into attributeViews_ already.
  std::optional<std::string_view> ExcludeValueOfViews() const;
  bool IsExcludedByViews(const Comp& comp);
  std::string ModelIdentity(const Comp& comp) const;
  std::string ComponentIdentity(const Comp& comp) const;
  // IsExcluded and ComponentIdentity of the component at `position` in the
  // block being written, asked of the design once per block: the passes of
  // the architecture ask them of every component again. Valid once the
  // block's shunts are made (CollectInstancesAndShunts).
  bool IsExcludedAt(std::size_t position, const Comp& comp);
  const std::string& ComponentIdentityAt(std::size_t position, const Comp& comp);
  std::string SubstituteGenericValues(const Comp& comp, const std::string& expression) const;
  int EvaluateGenericInt(const Comp& comp, const std::string& expression) const;
  std::string ResolveSymbolicRange(const std::string& text, const Comp& comp) const;
  std::string MappedPinRange(const std::string& pinName, const Comp& comp) const;
  static std::string FitStringValue(std::string value, std::string upperType);
  std::string AddSpareSignal(const std::string& base, const std::string& type, const std::string& value);
  void AddOpenPinAssociation(const ModelPortInfo& port);
  void WriteOpenPinAssociations();
  bool IsStdLogicVectorPin(const std::string& pinName) const;
  std::string PinVhdlType(const Pin& pin) const;
  static std::string PadIndex4(std::string text);

  // --- Bus members and generic maps ------------------------------------------------
  // The member name of a net, called `label`, on its first bus: the bus's
  // base name and the bit the net's place among the members gives
  // (modelmap/bus_bits.h; a3 as the first of A[3:0]'s members gives A[3]);
  // empty off a bus, on a bus labelled with a list of names, or when `label`
  // is not the net's own label.
  std::string BusMemberName(const Net& net, const std::string& label);
  // The bus as the block declares it: its label, or base[n-1:0] where the
  // label's range is not the bus's (modelmap/bus_bits.h).
  const std::string& DeclaredBusLabel(const Kelmar::ContainerT<Kelmar::IBus>& bus) { return MembersOf(bus).declared; }
  std::string MappedAttributeValue(const Comp& comp, const std::string& generic) const;
  // The generic map of an instance from its VHDL_GENERIC attributes.
  void WriteGenericMap(const Comp& comp);
  // One association of a generic map, the map opened before the first
  // (`onNewLine`: on a line of its own); a STRING value fitted to its type's
  // length and quoted unless it holds a quote.
  void WriteGenericAssociation(bool& opened, bool onNewLine, const std::string& generic, const std::string& type,
                               std::string value);

  // --- Entities and port clauses ------------------------------------------------
  // The entity of a block: comments, generics, ports (which enter blockNets
  // with their net and buffer maps), constants.
  bool WriteEntity(const Block& block);
  // The empty architecture after a symbol's entity, named from "VHDL Model" (else ARCH1).
  bool WriteEmptyArchitecture(const Block& block);
  void WriteGenericClause(const Kelmar::ListAttribute& attributes);
  void WriteConstantDeclarations(const Kelmar::ListAttribute& attributes);
  void WriteCommentLines(const Kelmar::ListAttribute& attributes);
  void WriteCommentLines(const std::vector<Kelmar::AttributeView>& attributes);
  // The port clause of a block's entity (its port components) or of a
  // component declaration (its pins, or the ports of its model).
  void WritePortClause(const Block& block, bool writeAttributes, bool addToBlockNets);
  // The name of a block's port as its entity declares it: a port named
  // without a range on a bus takes the bus's range (A on A[1:0] is A[1:0]),
  // as does one whose range no vector can index (P[-3:-1] on it is P[2:0]).
  std::string BlockPortName(const Kelmar::IPort& port);
  // `sharing`: further components of the same declaration, whose pins the
  // first lacks are declared as well (for a block instance, only pins that
  // name a port of its block). A block's scalar std_logic input that no pin
  // of the declaration names is declared too (VHDL leaves no such input
  // unassociated; the instances tie it to the spare signal). True when the
  // declaration holds such a port.
  bool WritePortClause(const Comp& comp, bool writeAttributes, bool addToBlockNets,
                       const std::vector<Comp>& sharing = {});

  // --- Block instances and shunts ----------------------------------------------------
  // The instance labels and cell names of a block, and the shorts of its
  // two-pin components marked EXCLUDE=SHUNT (one net becomes an alias).
  void CollectInstancesAndShunts(const Block& block);
  // The label each component of the block is written with, once its nets,
  // ports and buffers are named: a label VHDL would take for a net, port,
  // type, library or component the architecture sees, or for an earlier
  // label, is numbered (label_1) to a name no label of the block holds.
  void NameInstances(const Block& block);
  // Whether an instance of the block being written is labelled `name`, as VHDL compares names.
  bool IsInstanceLabel(std::string_view name) const;
  // A component's label, or with -refdes its reference designator.
  std::string CompLabel(const Comp& comp) const;
  // The legal label of the component at `position` of the block NameInstances named last.
  std::string LabelAtPosition(std::uint32_t position) const;
  // Whether a net, bus, port or global net of the block takes `name` (its
  // bus form name[] as well), or a net's identifier does as VHDL compares names.
  // `bitNames`: a name that reads as a bit of a bus of the block (D12
  // beside D[3:0], whatever its range) counts as taken too. A numbered
  // candidate is checked without them: every number of a base ending in
  // an underscore reads as a bit of a bus of that base (x_7 beside
  // x_[5:4]), and the numbering would never end.
  bool IsNetName(const std::string& name, bool bitNames = true) const;
  // The copies an Array Component stands for; 0 when it is no array (a value
  // that is not a positive number is reported, once, and counts as no array).
  int ArrayCopies(const Comp& comp);

  // --- SPICE wrappers -------------------------------------------------------------------
  // <subcircuit>_spicewrapper.vhd for a component whose simulation model is
  // SPICE: the architecture spice_subckt of its entity, instantiating the
  // subcircuit. Written once per run; the current output file stays current.
  void WriteSpiceWrapper(const Comp& comp);

  // --- Architectures -----------------------------------------------------------------
  // The architecture of a block after its entity; false when an instance's
  // widths did not match (the architecture is still closed).
  bool WriteArchitecture(const Block& block);
  // The block's buses and nets that have no record yet enter blockNets;
  // false for a bus whose label names no bus before its range (reported).
  bool CollectBlockNets(const Block& block, const std::string& blockName);
  // VHDL compares basic identifiers without regard to case, in one scope for
  // the ports and nets of a block, which may not hide a type, library or
  // component either: a net whose identifier is taken so (clk beside CLK, a
  // net called std_logic or like a component) becomes an extended identifier.
  // A global net that a net, port or component of the block, or the block's
  // entity or architecture (`units`), hides is referred to by its selected name.
  void MakeNetNamesUnique(std::initializer_list<std::string_view> units = {});
  // The identifier a net (`array`: a bus) of the block is written with:
  // `legal` (its LegalizeVhdlName), or what MakeNetNamesUnique made of it.
  // A net D and a bus D[1:0] are apart: one of them is renamed.
  const std::string& NetIdentifier(const std::string& legal, bool array = false) const {
    const auto& renamed = array ? renamedBuses_ : renamedNets_;
    const auto found = renamed.find(legal);
    return found == renamed.end() ? legal : found->second;
  }
  // The identifier of a block's entity: its legal name, or an extended
  // identifier when another block of the run or a cell's entity took that
  // name without regard to case (sub beside SUB, a block inv beside the cell
  // inv): entities share the one library.
  const std::string& EntityIdentifier(const std::string& blockName);
  // The entities of WORK that the cells of `block` are bound to: a block of
  // one of their names takes an extended identifier, so that neither entity
  // replaces the other in the library (from the walk before the writing one).
  void ReserveCellEntities(const Block& block);
  // The nets of INOUT, terminal and quantity ports of another label become aliases of their ports.
  void AliasBidirectionalPortNets(const std::string& blockName);
  // Every alias of blockNets gets the name of the record its chain ends at.
  void ResolveAliasChains();
  // The bits of port buses whose member nets another bus bit names already
  // (a feed-through A[1:0] -> B[0:1] on shared nets, a net repeated in an
  // output bus): an output bit is assigned from that name, an input bit
  // drives it, an INOUT bit takes the place of an inner bus's bit. Where
  // two ports meet that VHDL cannot join (two inputs, an INOUT and
  // another port) the port is reported and left apart.
  void JoinSharedBusBits(const Block& block, const std::string& blockName);
  // How a bit of a bus, D[3], is written in the architecture: through the
  // port's buffer, the INOUT port that stands for it, or the bus's identifier.
  std::string BitReference(std::string_view bitName) const;
  // The same for the element `index` of the bus or port of legal identifier `legal`.
  std::string ElementReference(std::string legal, const std::string& index) const;
  // A buffer signal for every port whose declared mode does not allow the
  // use the block's pins make of its net.
  void MakePortBuffers();
  std::string UsedMode(const std::string& net, const std::string& declared) const;

  // How a component's "for ... use" binding line binds it.
  enum class BindingKind { kVhdlModel, kSpiceSubcircuit, kSchematic, kNone };
  // The declaration name of the read-output buffer cells, which are written as assignments.
  static constexpr const char* kReadOutputBufferDeclaration = "_VHDL_READOUTPUT_BUFFER_";
  // The name a component's declaration is made from: a block instance's
  // block name, else its symbol name up to the first "." (the whole name
  // when it holds none or starts with one).
  static std::string ComponentBaseName(const Comp& comp);
  BindingKind BindingKindOf(const Comp& comp);
  // The same of attributes the caller has read into attributeViews_ already.
  BindingKind BindingKindOfViews(const Comp& comp) const;
  // The declaration name of a component whose ComponentIdentity is
  // `identity`: by its identity, else its cell name.
  std::string DeclarationName(const Comp& comp, const std::string& identity) const;
  // The identifier of the component declaration `declaration` of `comp`: its
  // legal name; a block instance's declaration named as its block takes the
  // identifier of the block's entity (a component of an entity's name in
  // another case would stand for that entity), and one named work an
  // extended identifier, which hides no library.
  std::string DeclarationIdentifier(const std::string& declaration, const Comp& comp);
  // "configuration <c>;" or "entity <lib.entity(arch)>;" of a VHDL model, with its line end,
  // from the values of its last VHDL_CONFIGURATION and "VHDL Model" attributes.
  static std::string VhdlModelBinding(std::optional<std::string_view> configuration,
                                      std::optional<std::string_view> model, const std::string& legalDeclaration);
  // The component declarations of a block and the "for ... use" binding line of each instance.
  void WriteComponentDeclarations(const Block& block);
  // The generic clause of a declaration, and the generic map of an instance, from the model mapping.
  void WriteMappedGenericClause();
  void WriteMappedGenericMap(const Comp& comp);
  // Buffered ports with their buffers, aliased ports with their nets.
  void WriteConcurrentAssignments();
  // A port assigned from a bus slice some of whose bits a port stands in for
  // (elementAliases) is assigned bit by bit, each bit as the block refers to
  // it; so is such a slice from an input port (`fromPort`). False (nothing
  // written) when no bit of the slice is such a bit.
  bool WriteBitsOfAliasedSlice(const std::string& target, const std::string& targetRange, const std::string& sourceLegal,
                               const std::string& sourceRange, bool fromPort = false);
  void WriteNetValue(const netdata& record);
  // " := 'Z'" (or "(others => 'Z')") for a std_logic signal or port that
  // adds no value to its net where nothing drives it; empty for other types.
  std::string_view FloatingDefault(const netdata& record) const;

  // --- Instances -----------------------------------------------------------------------
  // One copy of a component being written.
  struct InstanceCopy {
    bool isArray = false;
    bool first = true;
    int widthFactor = 1;
  };
  // The instances of a block; false at the first pin whose widths do not match.
  bool WriteInstances(const Block& block);
  // The associations of one pin into portMapLines; false on a width error (reported).
  bool AddPinAssociations(const Comp& comp, const Pin& pin, const InstanceCopy& copy,
                          std::map<std::string, long>& actualIndices);
  // The slice a vector pin touching several nets stands for: Q[0:3].
  std::string PinSliceName(const Pin& pin);
  // The ports of a declaration that several components share, which one of
  // them may lack: such a port of the component is associated with OPEN, an
  // input with a spare signal of its type's leftmost value.
  struct DeclaredPort {
    std::string name;  // legal
    std::string mode;
    std::string type;
    bool array = false;
    int left = 0;  // an array's range
    int right = 0;
  };
  void AssociateMissingPorts(const std::vector<DeclaredPort>& ports);
  // The pins of a block instance that name no port of its block (each
  // reported): they are left out of its port map.
  // Also fills pinFormals, and clears `joinable` when a pin joins an INOUT
  // port on a global net to another net (reported).
  std::unordered_set<std::uint64_t> StrayPins(const Comp& comp, bool& joinable);
  // False (reported) when the instance's pin of `port` wires a bit of an
  // INOUT port on a global net (which the global drives) to a net that
  // something else drives as well: VHDL cannot join the two.
  bool JoinsGlobalOnly(const Comp& comp, const Kelmar::PortPin& port);
  // How an input port's bit on the global net `global` (`bit`: the bit's
  // place among the port's nets) joins it. Each instance of the port's
  // block leaves the bit open, puts it on that global net itself, or on a
  // bit of an input port of its own block whose instances do so in turn (a
  // port passed on): the block only reads the global, which the port would
  // otherwise drive from itself. Every instance puts it on a net its parent
  // drives: the port drives the global. Anything else (one instance on the
  // global and another on a net, or a net nothing drives, which the
  // schematic joins to the global) VHDL cannot join through the port: the
  // run fails, each such pin reported.
  enum class GlobalInputUse { kReadsGlobal, kDrivesGlobal, kRefused };
  GlobalInputUse UseOfGlobalInput(const Kelmar::ContainerT<Kelmar::IPort>& port, std::size_t bit,
                                  std::string_view global);
  // Whether the pin can drive its net (a block's port counts as a driver of
  // its net unless it is an output).
  bool PinDrivesNet(const Pin& pin) const;
  // How many pins of the block can drive `net` (PinDrivesNet), counted once a block.
  unsigned DriversOf(const Kelmar::INet& net);
  // The ports of a block instance's block, each with the instance's pin of
  // its name, and the pins that name no port. A pin matches a port as VHDL
  // compares names, without regard to case, where no pin has the port's
  // exact name (pin a, port A). False for a component that is no block instance.
  static bool MatchPortPins(const Comp& comp, std::vector<Kelmar::PortPin>& ports, std::vector<Pin>& unmatched);
  // Pins of the block instance being written named without a range whose
  // port is a bus: the port's name with its range (BlockPortName).
  std::unordered_map<std::uint64_t, std::string> pinFormals;
  // Pins of that instance whose ports the block's entity renamed (PortIdentifier).
  std::unordered_map<std::uint64_t, std::string> pinIdentifiers;
  // Whether an unconnected pin is a signal input of type std_logic (associated with the spare signal).
  // `mapped`: the component's model mapping gives its ports.
  bool IsUnconnectedInput(const Pin& pin, bool mapped) const;
  // "<output port> <= <internal signal>;" of a read-output buffer component.
  void WriteReadOutputBuffer(const Comp& comp);

  // --- Configurations -----------------------------------------------------------------
  // The header of the configuration file.
  void WriteConfigurationHeader();
  // The configuration declaration of the design's block. Its architecture
  // binds every component of a known kind with a "for ... use" line of its
  // own, and a configuration may not bind such a component again: only the
  // components of no known kind get a component configuration, with the
  // entity of their name. The blocks below are bound by their architectures.
  bool WriteBlockConfiguration(const Block& block);

  // --- Walk state ---------------------------------------------------------------
  InternalIdTable componentIdMap;  // "<block>/<label>" to component internal id
  std::string instancePath;    // instance labels from the design's block down, '\'-separated
  std::string instanceIdPath;  // the same path of internal ids
  std::string designName;      // the (lower-cased) design being written
  std::string designBlockName;  // the name of the design's block

  // --- Fields, in the order the writers meet them -------------------------
  InternalIdTable netIdMap;  // net key to net internal id
  std::string assignedPins;        // symbol pins of the assigned port entries of the model read last
  StringMap genericPropertyNames;  // generic name to the component attribute supplying its value
  StringMap genericValues;         // generic name to its value in the model-mapping file
  StringMap pinPorts;              // symbol pin to model port
  LabelSet instanceNames;          // instance labels of the block
  StringMap adjustedLabels;        // labels given out by AdjustInstanceLabel in the block
  modelmap::WarningSet mappingWarnings;  // warnings printed so far (model mapping, array counts)
  std::vector<GenericInfo> modelGenerics;  // generics of the model read last, in file order
  std::map<std::string, std::size_t> modelGenericsByName;  // lower-case name to its place in modelGenerics
  std::vector<ModelPortInfo> modelPorts;   // ports of the model read last, in file order
  std::map<std::string, ModelPortInfo> pinPortInfos;  // lower-case pin to its model port record

  std::ostream* out = &std::cout;     // entity and architecture text
  std::ostream* cfgOut = &std::cout;  // configuration text
  bool oneFile = false;
  std::string currentPath;   // folder "/" file name of the output file opened last
  std::string outputFolder;  // "genhdl/<design>" or "hdl"
  Indentation indent{3};
  bool useRefdes = false;

  DefaultTypes defaultTypes;   // before the tables: they refer to it
  NetTable globalNets{defaultTypes};  // global nets, domain records, reference terminals
  NetTable blockNets{defaultTypes};   // nets, buses and ports of the block being written

  std::vector<std::string> contextClauses;
  std::vector<std::string> spiceLibraries;
  StringMap portBuffers;        // port name (parenthesis form) to buffer signal name
  StringMap portBuffersLegal;   // legal bus port name to legal buffer signal name (element references)
  StringMap portNets;           // port name to the label of its net inside the block
  StringMap portNetLabels;      // scalar port name to its net's label as the design gives it (for messages)
  StringMap netPinModes;        // net name to the port mode its component pins imply
  StringMap portModes;          // port name (parenthesis form) to its declared mode
  StringMap suffixedDeclNames;  // component declaration names made with a numeric suffix
  StringMap componentDecls;     // component identity to component declaration name
  std::map<std::string, StringMap> blockComponentDecls;  // block name to its componentDecls
  std::map<std::string, bool, std::less<>> arrayNotReplicated;  // identity: written as one instance
  bool mappingHasRanges = false;
  bool modelFound = false;
  std::string openSignal;       // spare signal for unconnected element formals
  std::map<std::string, std::vector<DeclaredPort>> sharedDeclarationPorts;  // declaration name to its ports, per block
  std::vector<DeclaredPort>* collectingPorts = nullptr;  // where WritePortClause lists the ports it writes
  bool declarationConflict = false;  // two pins of one declaration differ in range (reported): the block fails
  std::map<std::string, netdata*, std::less<>> spareSignals;  // base text to a record of blockNets
  StringMap portMapLines;       // sort key of a formal to its association text
  std::unordered_map<std::uint64_t, std::string> portBusModes;  // bus of a bus port (IndexOf) to the port's mode
  // INOUT ports of the blocks written so far that are on global nets that
  // are no supply (IndexOf the port): the global drives the port, so an
  // instance may only leave such a bit open or wire it to a net nothing
  // else drives.
  struct OneWayGlobalPort {
    std::string block;
    std::string port;
    std::vector<std::string> globalAt;  // per bit of the port: the global's label, or empty
  };
  std::unordered_map<std::uint64_t, OneWayGlobalPort> oneWayGlobalPorts;
  // Input ports of the block on a global net that every instance puts on
  // that net (AlwaysOnItsGlobal): the block reads the global only.
  std::unordered_set<std::string> portsReadingTheirGlobal_;
  // Bits of input bus ports that only read their global nets so (the bus
  // (IndexOf) and the bit's place among its members).
  std::set<std::pair<std::uint64_t, std::int64_t>> busBitsReadingTheirGlobal_;
  // The blocks of the design's hierarchy (IndexOf), from the first walk:
  // instances in other blocks of the database are no part of the netlist.
  std::unordered_set<std::uint64_t> hierarchyBlocks_;
  // An input port joins a global net in a way VHDL cannot write (reported): the block fails.
  bool globalJoinRefused_ = false;
  std::unordered_map<std::uint64_t, unsigned> netDrivers_;  // a net of the block (IndexOf) to the pins that can drive it
  // Keys of the block's signals that an output port's bit is assigned from
  // while nothing in the block drives them: declared with 'Z', so that the
  // assignment adds no value to the port's net outside.
  std::unordered_set<std::string> floatingNets_;
  std::vector<std::pair<std::string, std::string>> sharedBitAssignments;  // target and source bits, D[3] form
  // Bits of bus ports whose member is a global net: the bit (D[3] form), the
  // global's label, and whether the bit drives the global (an input's bit)
  // or the global the bit (an output's, or a supply on an INOUT one's).
  struct GlobalBit {
    std::string bit;
    std::string global;
    bool drivesGlobal = false;
  };
  std::vector<GlobalBit> globalBitAssignments;
  // Supply nets on INOUT pins of the block's instances, with the value the
  // architecture drives them with ('0' or '1').
  std::map<std::string, char> supplyDrives;
  // The bits of the block's bus ports that list their nets: the port's
  // element as written, the net's name (a bus bit in the D[3] form, or its
  // table name) and whether the port bit is assigned from the net.
  struct ListedPortBit {
    std::string portBit;
    std::string net;
    bool fromNet;
  };
  std::vector<ListedPortBit> listedPortBits;
  std::vector<std::string> listedNets;  // the nets of the port being written
  StringMap elementAliases;     // bus element, D(3) (legal identifier), to the INOUT port written in its place

 private:
  struct PortSource;
  void WritePortClause(const std::vector<PortSource>& sources, bool writeAttributes, bool addToBlockNets,
                       bool isBlock);
  // `floating`: an entity's port, whose INOUT std_logic ports default to 'Z'.
  void WritePortDeclaration(const netdata& record, const std::string& mode, bool floating = false);
  // A block's port of mode IN and type std_logic, or std_logic_vector with a range (`portComp` stands for it).
  bool IsStdLogicInput(const Kelmar::IPort& port, const Comp& portComp);
  // Makes a shunt's net an alias of the other; false when the short cannot be made (reported).
  bool MakeShunt(const Comp& comp);
  std::string ElementName(const Net& net, const std::string& label);

  // The bits of a bus's member nets (modelmap/bus_bits.h), worked out once
  // per bus and block.
  struct BusMembers {
    std::string declared;  // the label, or base[left:right] where the label's range is not the bus's
    std::string base;      // the label before its index
    char open = '[';
    char close = ']';
    bool list = false;     // a comma list of names: the members keep their own names
    // A bus labelled like a bus port of its block that is on another bus:
    // its base in the tables is the label's with kShadowMark, and this is
    // the label's own base, which it is written with.
    std::string shadowed;
    modelmap::BitRange range;
    std::unordered_map<std::uint64_t, std::int64_t> positions;  // member net to its last position
  };
  const BusMembers& MembersOf(const Kelmar::ContainerT<Kelmar::IBus>& bus);
  // Whether `name` ends in a range with a negative bound or one beyond the
  // indices the netlister writes: its bus is declared n-1 down to 0.
  static bool HasUnindexableRange(std::string_view name);
  // The name of the member at `position`: base, bracket, bit, bracket.
  static std::string MemberBitName(const BusMembers& members, std::int64_t position);
  // Where the net stands among the bus's members; nothing when it is no member.
  std::optional<std::int64_t> MemberPosition(const Kelmar::ContainerT<Kelmar::IBus>& bus, const Net& net);
  void EmptyBlockState();

  // What IsExcludedAt and ComponentIdentityAt found, by position in the block
  // being written; the identities are kept once each.
  // Four bytes a component (a block of a million keeps 4 MB of them).
  struct CompFacts {
    static constexpr std::uint32_t kUnknown = (std::uint32_t(1) << 30) - 1;
    std::uint32_t excluded : 2 = kNotAsked;
    std::uint32_t identity : 30 = kUnknown;  // into identities_
  };
  static constexpr std::uint32_t kNotAsked = 2;  // CompFacts::excluded: else 0 or 1
  // Starts the facts of `block` afresh, or when `fresh` is false, unless they are of that block.
  void UseFactsOf(const Block& block, bool fresh);
  // Drops the facts of every block (the memory they took as well).
  void ForgetFacts();
  std::uint64_t factsBlock_ = 0;  // the Index value of the block they are of
  std::vector<CompFacts> compFacts_;
  std::deque<std::string> identities_;
  std::unordered_map<std::string_view, std::uint32_t> identityIds_;

  bool oneFileSet_ = false;
  std::vector<Kelmar::AttributeView> attributeViews_;  // reused by the attribute look-ups of a component
  const profile::IniFile* ini_;
  std::string iniPath_;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot_;
  Kelmar::IUIDManager uids_;
  OutputFiles files_;
  std::unordered_set<std::string> writtenBlocks_;
  std::unordered_set<std::string> idsCollected_;  // blocks whose component ids componentIdMap holds
  bool setUpDone_ = false;     // DOMAIN and the reference terminals made
  int globalRecordsMade_ = 0;  // global-net records made by the first walk
  // The identifiers of the global nets as VHDL compares them; the global
  // nets whose labels differ from an earlier one's only in case, by their
  // legal identifier, with the extended identifier they are written with.
  FoldedNameSet globalIdentifiers_;
  StringMap renamedGlobals_;
  // The global nets written as basic identifiers, by those identifiers as
  // VHDL compares them: a net, port or component of a block that differs
  // from one only in case hides it there (MakeNetNamesUnique).
  std::unordered_map<std::string, std::string, port::IHash, port::IEqual> basicGlobals_;
  // The global nets whose legal names are extended identifiers (\file\, a
  // reserved word): a component or unit of a block declared with one hides
  // it there (MakeNetNamesUnique).
  std::unordered_set<std::string> extendedGlobals_;
  // Those of them that a scalar port of the block on another net is named
  // exactly like: the name is the port's there, and a pin on the global net
  // refers to it by its selected name.
  std::unordered_set<std::string> globalsBesidePorts_;
  // The scalar nets (by their table names) that a one-bit INOUT port of the
  // block is on, each with that port's bit (q(0)), which they are written as.
  std::vector<std::pair<std::string, std::string>> inoutBitNets_;
  // The bits of output port buses (Q(0), legal identifier) that an INOUT
  // port of the block is on, each with the port (or its bit) written in the
  // bit's place once the output's buffer is known.
  StringMap outputBitPorts_;
  // Scalar output ports, each with the INOUT port on its net that stands
  // for the net (and serves as the output's buffer).
  StringMap outputNetPorts_;
  std::unordered_map<std::uint64_t, BusMembers> busMembers_;
  // Nets of the block named like a port that is on another net, to the name
  // their records have in the tables: the label and kShadowMark (more than
  // one where a label of the block ends in it already).
  std::unordered_map<std::uint64_t, std::string> shadowedNets_;
  static constexpr char kShadowMark = '\x01';
  // A name of the tables as the design writes it, for a message: a net kept
  // apart under a name of its own is shown by its label.
  static std::string ShownName(const std::string& name);
  // The name a net kept apart has in the tables: its label without
  // brackets or commas, and kShadowMark.
  static std::string ShadowName(std::string label);
  // The scalar ports of the block that another of its ports equals without
  // regard to case (P beside p): a net of such a name is that port's, and
  // its twin on the net is a port beside it (IsOwnNet).
  std::unordered_set<std::string> caseTwinPorts_;
  // Whether `net`, the name the block's port `port` is connected to, is the
  // port itself (IsPortsOwnNet), and not its case twin's.
  bool IsOwnNet(std::string_view port, std::string_view net) const;
  // Bus ports of one base (p[1:0] and p[2:0]) share a table key: each but
  // the first is kept in the tables under its base followed by kPortMark
  // (repeated until the key is one no other port of the block has).
  static constexpr char kPortMark = '\x06';
  static std::string SeparateBusPortName(std::string name, std::unordered_set<std::string>& keys);
  // Per block, its ports whose identifiers equal an earlier port's without
  // regard to case (P beside p), to the extended identifier they are declared with.
  std::unordered_map<std::uint64_t, std::unordered_map<std::string, std::string>> portTwins_;
  void FindNetsNamedLikePorts(const Block& block);
  // The buses of the block labelled like a bus port that is on another bus
  // (mux3[1:0] beside a port mux3[1:0] on b5), or on them with other bits
  // (p[2:0] under a port p[6:4]): kept apart from the port in the tables
  // under a base no label gives (BusMembers::shadowed).
  void FindBusesNamedLikePorts(const Block& block);
  std::vector<std::uint64_t> shadowedBuses_;  // those of the block being written
  // Calls `visit` with each library the context clauses name.
  void ForEachContextLibrary(const std::function<void(std::string_view)>& visit) const;
 public:
  // The name a net has in the block's tables: its label, unless it is named
  // like a port on another net (FindNetsNamedLikePorts).
  std::string TableName(const Kelmar::INet& net) const;
  // The identifier the entity of `block` declares its port `port` with when
  // that is not its legal name (a case twin of an earlier port); else empty.
  const std::string& PortIdentifier(const Block& block, const std::string& port);
 private:
  // Components of the block written with a label other than their own, to
  // that label: a twin of an earlier label without regard to case (u2_1), a
  // label a net, port, type, library or component of the block holds, one
  // equal to its own cell name (iinv).
  std::unordered_map<std::uint64_t, std::string> labelTwins_;
  // The labels of the block being written as its components give them, and
  // the labels given out in place of theirs (NameInstances).
  std::shared_ptr<LabelIndex> blockLabels_;
  Block labelsBlock_;
  FoldedNameSet givenLabels_;
  // By position in labelsBlock_: the component is written with its own label,
  // which is a basic identifier no name of the block takes.
  std::vector<bool> keptLabels_;
  // The names an architecture of the block sees besides its nets: types,
  // libraries, packages, its component declarations (MakeNetNamesUnique).
  std::unordered_set<std::string, port::IHash, port::IEqual> visibleNames_;
  modelmap::MappingDocuments mappingDocuments_;  // the mapping files of the run, each parsed once
  std::unordered_set<std::uint64_t> keptShunts_;
  // The extended identifiers the block's nets, ports and components are
  // written with (MakeNetNamesUnique), which an instance label must not repeat.
  std::unordered_set<std::string> extendedIdentifiers_;
  // The labels of the block's components that are written as extended
  // identifiers (NameInstances), which a numbered label must not repeat.
  std::unordered_set<std::string> extendedLabels_;
  // Components whose label a net or port holds, to that label and the
  // numbered one InstanceName gave them; the numbered label is in
  // givenLabels_ (a basic identifier, without regard to case) or
  // extendedLabels_ (as it is).
  std::unordered_map<std::uint64_t, std::pair<std::string, std::string>> numberedLabels_;
  std::unordered_map<std::string, std::string> renamedNets_;   // identifier to the one written, per block
  std::unordered_map<std::string, std::string> renamedBuses_;  // the same for the block's arrays
  // The basic identifiers of the block's ports and nets, compared as VHDL
  // does: an instance label must not be one of them. Each is the vhdlName of
  // its record in blockNets (NetIdentifierAt).
  CaseBlindIndex netIdentifiers_;
  std::string_view NetIdentifierAt(std::uint32_t position) const { return blockNets.At(position).vhdlName; }
  bool IsNetIdentifier(std::string_view name) const {
    return netIdentifiers_.Contains(name, [this](std::uint32_t position) { return NetIdentifierAt(position); });
  }
  // Adds the identifier of the record at `position`; whether no equal one was held.
  bool InsertNetIdentifier(std::string_view name, std::uint32_t position) {
    return netIdentifiers_.Insert(name, position, [this](std::uint32_t at) { return NetIdentifierAt(at); });
  }
  std::unordered_map<std::string, std::string> entityNames_;   // block name to its entity's identifier
  std::unordered_set<std::string, port::IHash, port::IEqual> entitiesTaken_;
  // The SPICE library files of the run, each read once: the first holding a subcircuit.
  std::string SpiceLibraryHolding(const std::string& subcircuit);
  std::map<std::string, std::unique_ptr<CEatSpice>, std::less<>> spiceLibraryFiles_;  // components whose short could not be made: not excluded
};

}  // namespace vhdlams
