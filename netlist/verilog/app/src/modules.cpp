// Module building and the collection of the module texts.
#include "verinet/modules.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <hdl/module_writer.h>
#include <hdl/names.h>
#include <kelmar/PinBits.h>

#include "verinet/blocks.h"
#include "verinet/extraction.h"
#include "verinet/generics.h"
#include "verinet/instances.h"
#include "verinet/name_clashes.h"
#include "verinet/text_utils.h"

using kelmar2hdl::CHDLModule;
using kelmar2hdl::CHDLModulePtr;

namespace {

std::string BlockNameOf(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  Kelmar::String name;
  block->GetName(name);
  return name.str();
}

// The blocks that get a module: reached by a hierarchy, and under -project
// of a type that is not skipped. BuildModules and WriteModules agree on them.
bool GetsModule(const Kelmar::ContainerT<Kelmar::IBlock>& block, const std::set<std::string>& blockNames,
                bool project) {
  if (!blockNames.count(BlockNameOf(block))) return false;
  return !(project && IsSkippedBlockType(block));
}

// Calls `visit` on every node of every hierarchy tree, from a list rather
// than by recursion, so that a deep hierarchy costs no stack.
template <typename Visit>
void ForEachHierarchyNode(const HierarchyRoots& roots, Visit visit) {
  std::vector<kelmar2hdl::CBlockHierarchyNode*> pending;
  for (const auto& tree : roots.Trees()) {
    pending.push_back(tree.get());
    while (!pending.empty()) {
      kelmar2hdl::CBlockHierarchyNode* node = pending.back();
      pending.pop_back();
      visit(*node);
      for (kelmar2hdl::CBlockHierarchyNode* child : node->GetChildren()) pending.push_back(child);
    }
  }
}

// The hierarchy nodes of the renamed blocks take their modules' names, so
// that each block's nodes are found by its own module's name. One walk of
// each tree, and none when no block is renamed.
void RenameHierarchyNodes(const HierarchyRoots& roots, const ModuleNames& moduleNames) {
  const auto& renamed = moduleNames.Renamed();
  if (renamed.empty()) return;
  ForEachHierarchyNode(roots, [&](kelmar2hdl::CBlockHierarchyNode& node) {
    const auto name = renamed.find(node.GetRawName());
    if (name != renamed.end()) node.SetName(name->second->GetName());
  });
}

// The hierarchy nodes of the blocks in `names` (by block index) take the
// names given there. One walk of each tree, whatever the number of blocks.
void RenameBlockNodes(const HierarchyRoots& roots, const std::unordered_map<std::uint64_t, std::string>& names) {
  ForEachHierarchyNode(roots, [&](kelmar2hdl::CBlockHierarchyNode& node) {
    const auto name = names.find(node.GetBlockIndex().GetValue64());
    if (name != names.end()) node.SetName(name->second);
  });
}

// A global net that the module refers to in the unit of the global signals
// (a supply too when that unit is named by option).
bool IsReference(const SSignalName& signal, bool suppliesQualified) {
  return signal.d_global != 0 && (signal.d_tieValue == 0 || suppliesQualified);
}

// What a block does with a bit of its INOUT port, as far as verinet sees
// it: an output pin inside drives it; with no pin inside that could drive
// it (only input pins, and INOUT pins of blocks that only read theirs), the
// block only reads it; an INOUT pin inside of a cell (whose model verinet
// does not read) or of a block that may drive its port bit may drive it.
enum class PortBit : unsigned char { kMayDrive, kReads, kDrives };

// The bits of the INOUT ports of the blocks of the run. Each block is
// looked at once, at the first pin that asks, however many instances it
// has, after the blocks whose INOUT pins it holds.
class DrivenBits {
 public:
  void Add(std::string_view name, const CHDLModule* module) { m_blocks.try_emplace(name, Block{module, kNew, {}}); }
  // The bits of the INOUT port of the block named `block` that `pin` meets,
  // leftmost first; empty where the block or port is not known (a cell) or
  // its bits are not plain nets in order.
  const std::vector<PortBit>& Of(const std::string& block, const kelmar2hdl::CHDLPort& pin) {
    Block* entry = Find(block);
    if (!entry) return kNone;
    if (entry->state == kNew) Look(*entry);
    return Known(*entry, pin);
  }

 private:
  enum State : unsigned char { kNew, kLooking, kLooked };
  struct Block {
    const CHDLModule* module = nullptr;
    State state = kNew;
    std::unordered_map<std::string, std::vector<PortBit>> ports;  // by design name
  };
  static inline const std::vector<PortBit> kNone;

  Block* Find(const std::string& block) {
    const auto found = m_blocks.find(block);
    return found == m_blocks.end() ? nullptr : &found->second;
  }

  static const std::vector<PortBit>& Known(const Block& entry, const kelmar2hdl::CHDLPort& pin) {
    if (entry.state != kLooked) return kNone;  // a block that holds itself
    const auto port = entry.ports.find(DesignName(pin));
    return port == entry.ports.end() ? kNone : port->second;
  }

  // The block of an instance, when it is one of the run's.
  Block* BlockOf(const CHDLModule& instance) {
    return instance.GetNameObject() ? Find(instance.GetNameObject()->GetName()) : nullptr;
  }

  // Looks at `first` and, before each block, at the blocks of its
  // instances' INOUT pins that are not looked at yet, depth first: a block
  // is looked at once every block below it is, wherever else the design
  // places those. A list of blocks on the way down, each with the instance
  // it goes on from, not a call for each level of the hierarchy; a block
  // still on the way down when met again holds itself.
  void Look(Block& first) {
    struct Step {
      Block* block;
      std::size_t next;  // the instance to look at next
    };
    std::vector<Step> pending{{&first, 0}};
    first.state = kLooking;
    while (!pending.empty()) {
      Step& step = pending.back();
      const std::vector<CHDLModulePtr>& instances = std::as_const(*step.block->module).GetInstances();
      Block* below = nullptr;
      while (!below && step.next < instances.size()) {
        const CHDLModulePtr& instance = instances[step.next++];
        Block* child = instance ? BlockOf(*instance) : nullptr;
        if (child && child->state == kNew && HasInOutPin(*instance)) below = child;
      }
      if (below) {
        below->state = kLooking;
        pending.push_back({below, 0});
        continue;
      }
      LookAt(*step.block);
      pending.pop_back();
    }
  }

  static bool HasInOutPin(const CHDLModule& instance) {
    for (const kelmar2hdl::CHDLPortPtr& pin : instance.GetPorts())
      if (pin && pin->GetDirection() == "inout") return true;
    return false;
  }

  void LookAt(Block& entry) {
    entry.state = kLooked;
    // What the pins of the block's instances may do to each net: an output
    // pin drives it, an INOUT pin of a block does what its block does with
    // that bit, any other INOUT pin may drive it.
    std::unordered_map<const kelmar2hdl::CHDLWire*, PortBit> nets;
    const auto mark = [&](const kelmar2hdl::CHDLWire* net, PortBit what) {
      if (!net || what == PortBit::kReads) return;
      PortBit& known = nets.try_emplace(net, what).first->second;
      if (what == PortBit::kDrives) known = what;
    };
    for (const CHDLModulePtr& instance : std::as_const(*entry.module).GetInstances()) {
      const Block* child = instance ? BlockOf(*instance) : nullptr;
      for (const kelmar2hdl::CHDLPortPtr& pin : std::as_const(*instance).GetPorts()) {
        if (!pin) continue;
        const std::string& direction = pin->GetDirection();
        if (direction != "output" && direction != "inout") continue;
        const auto records = pin->GetConnectionRecords();
        const std::vector<PortBit>& bits = direction == "inout" && child ? Known(*child, *pin) : kNone;
        const bool byBit = bits.size() == records.size();
        std::size_t at = 0;
        for (const kelmar2hdl::ConnectionRecord& record : records) {
          const PortBit what = direction == "output" ? PortBit::kDrives : byBit ? bits[at] : PortBit::kMayDrive;
          ++at;
          if (!record.wire) continue;
          mark(record.wire.get(), what);
          for (const kelmar2hdl::CHDLWirePtr& member : record.wire->GetBusMembers()) mark(member.get(), what);
        }
      }
    }
    const auto bit = [&](const kelmar2hdl::CHDLWirePtr& net) {
      if (!net) return PortBit::kMayDrive;
      const auto found = nets.find(net.get());
      return found == nets.end() ? PortBit::kReads : found->second;
    };
    const auto& ports = std::as_const(*entry.module).GetPorts();
    for (const kelmar2hdl::CHDLPortPtr& port : ports) {
      if (!port || port->GetDirection() != "inout") continue;
      std::vector<PortBit> bits;
      for (const kelmar2hdl::ConnectionRecord& record : port->GetConnectionRecords()) {
        if (!record.wire || record.bit >= 0) {
          bits.clear();
          break;
        }
        const auto& members = record.wire->GetBusMembers();
        if (members.empty()) bits.push_back(bit(record.wire));
        for (const kelmar2hdl::CHDLWirePtr& member : members) bits.push_back(bit(member));
      }
      if (!bits.empty()) entry.ports.try_emplace(DesignName(*port), std::move(bits));
    }
  }

  std::unordered_map<std::string_view, Block> m_blocks;
};

// What an INOUT pin's connection may hold for every Verilog tool: neither a
// reference into the unit of the global signals nor, in a concatenation, a
// net met twice (Verilator's lint refuses both; Icarus joins the pin to the
// net both ways). Where verinet can tell which side drives, such a
// connection gets a wire of its own, and the netlist simulates as the
// schematic: a bit on a global net that the instance's block drives takes a
// wire that drives the net; a bit the block only reads takes a wire that the
// net drives; of a net met twice, the connection that stays on the net is
// one whose bit the block drives, if any, else the first, and the others,
// which the block only reads, take wires that the net drives. Bit by bit, a
// net met twice is one pin bit each, which every tool takes. Where the pin
// may drive (a cell's pin, a block's port bit driven through an INOUT pin
// inside, a second driven bit of one net), the connection stays as it is:
// the netlist simulates as the schematic, and the pin is reported with its
// block, as Verilator's lint does not take it. The pins of a module share
// the wires: the k-th such connection of a net in a pin takes the net's
// k-th wire, so a module gets as many as one pin needs, however many pins
// there are. `blocks` finds the bits each block drives.
void JoinInOutPins(CHDLModule& module, bool noBus, bool suppliesQualified, DrivenBits& blocks) {
  const kelmar2hdl::CHDLObjectFactoryPtr& factory = kelmar2hdl::GetObjectFactory();
  const std::string& block = module.GetNameObject() ? module.GetNameObject()->GetName() : std::string();
  // A one-bit wire of the module's own.
  const auto newWire = [&](std::string name) {
    SSignalName plain;
    plain.d_name = std::move(name);
    plain.d_width = 1;
    auto wire = std::make_shared<kelmar2hdl::CHDLWire>();
    wire->SetSignalName(plain);
    wire->SetName(factory->CreateName(plain.d_name));
    module.AddWire(wire);
    return wire;
  };
  std::unordered_map<const kelmar2hdl::CHDLWire*, std::vector<kelmar2hdl::CHDLWirePtr>> ownWires;
  std::unordered_map<const kelmar2hdl::CHDLWire*, std::size_t> taken;  // in the pin: own wires, so far
  std::unordered_map<const kelmar2hdl::CHDLWire*, std::size_t> kept;   // in the pin: the connection on the net
  std::unordered_set<const kelmar2hdl::CHDLWire*> asItStands;           // in the pin: nets met twice left so
  std::vector<kelmar2hdl::ConnectionRecord> records;
  for (const CHDLModulePtr& instance : std::as_const(module).GetInstances()) {
    for (const kelmar2hdl::CHDLPortPtr& pin : std::as_const(*instance).GetPorts()) {
      if (!pin || pin->GetDirection() != "inout") continue;
      const auto connections = pin->GetConnectionRecords();
      if (connections.empty()) continue;
      taken.clear();
      kept.clear();
      asItStands.clear();
      records.assign(connections.begin(), connections.end());
      bool twice = false;
      bool anyReference = false;
      for (std::size_t at = 0; at < records.size(); ++at) {
        if (!records[at].wire) continue;
        twice |= !kept.try_emplace(records[at].wire.get(), at).second;
        anyReference |= IsReference(records[at].wire->GetSignalName(), suppliesQualified);
      }
      // The block's bits in the pin's order (one entry a connection, or
      // none: a cell, whose pin may drive).
      static const std::vector<PortBit> kUnknown;
      const std::vector<PortBit>* bits = &kUnknown;
      if (((twice && !noBus) || anyReference) && instance->GetNameObject())
        bits = &blocks.Of(instance->GetNameObject()->GetName(), *pin);
      const std::vector<PortBit>& known = bits->size() == records.size() ? *bits : kUnknown;
      // A supply written in the module (wire GND = 0) is a source that no
      // pin drives: a bit on it that the block does not drive reads it.
      const auto bitAt = [&](std::size_t at) {
        const PortBit bit = known.empty() ? PortBit::kMayDrive : known[at];
        if (bit != PortBit::kMayDrive || !records[at].wire) return bit;
        const SSignalName& signal = records[at].wire->GetSignalName();
        return signal.d_global != 0 && signal.d_tieValue != 0 && !suppliesQualified ? PortBit::kReads : bit;
      };
      if (twice && !noBus) {
        for (std::size_t at = 0; at < records.size(); ++at) {
          if (!records[at].wire || bitAt(at) != PortBit::kDrives) continue;
          std::size_t& stays = kept[records[at].wire.get()];
          if (bitAt(stays) != PortBit::kDrives) stays = at;
        }
        // A net met twice whose other connections may drive stays as it is.
        for (std::size_t at = 0; at < records.size(); ++at) {
          const kelmar2hdl::CHDLWire* net = records[at].wire.get();
          if (net && kept[net] != at && bitAt(at) != PortBit::kReads) asItStands.insert(net);
        }
      }
      std::string why;
      std::string netLabel;
      bool global = false;
      bool changed = false;
      for (std::size_t at = 0; at < records.size(); ++at) {
        kelmar2hdl::ConnectionRecord& record = records[at];
        const kelmar2hdl::CHDLWirePtr net = record.wire;
        if (!net) continue;
        const SSignalName& signal = net->GetSignalName();
        const bool reference = IsReference(signal, suppliesQualified);
        const std::size_t stays = kept[net.get()];
        if (!reference && (noBus || stays == at)) continue;
        const PortBit bit = bitAt(at);
        if (reference ? bit == PortBit::kMayDrive : asItStands.count(net.get()) != 0) {
          if (why.empty()) {
            const std::string& label = net->GetNameObject()->GetName();
            why = reference ? "is on the global net " + label : "holds net " + label + " twice";
            netLabel = label;
            global = reference;
          }
          continue;
        }
        const std::string& raw = signal.d_fullName.empty() ? signal.d_name : signal.d_fullName;
        changed = true;
        if (reference && bit == PortBit::kDrives) {
          // What the block drives goes to the global net: a wire of the pin's
          // own that drives the net. The net is as the schematic's, and so is
          // the pin, but for two drivers that disagree.
          auto wire = newWire(raw + "_drive");
          wire->AddMember(pin);
          module.AddPortTie({std::string(), std::string(), net, wire});
          record.wire = std::move(wire);
          continue;
        }
        // A bit the block only reads: a wire of its own that the net drives.
        const std::size_t k = taken[net.get()]++;
        std::vector<kelmar2hdl::CHDLWirePtr>& own = ownWires[net.get()];
        while (own.size() <= k) {
          // Named after the net's label (numbered from the second).
          auto wire = newWire(raw + "_inout" + (own.empty() ? std::string() : std::to_string(own.size() + 1)));
          module.AddPortTie({std::string(), std::string(), wire, net});
          own.push_back(std::move(wire));
        }
        own[k]->AddMember(pin);
        record.wire = own[k];
      }
      if (changed) pin->ReplaceConnections(records);
      if (why.empty()) continue;
      const std::string label = instance->GetInstanceName() ? instance->GetInstanceName()->GetName() : std::string();
      CNetlistLog::Instance().Print("WARNING: Block " + block + ": INOUT pin " + pin->GetNameObject()->GetName() + " of " +
                                    label + " " + why + ", which it may drive; it is joined to " + netLabel +
                                    (global ? " by a reference into the unit of the global signals"
                                            : " as it stands") +
                                    ", so the netlist simulates as the schematic, but Verilator's lint does not take "
                                    "that on an INOUT pin" +
                                    (global ? "" : " (with -nobus each bit is on " + netLabel + " itself)") + ".\n");
    }
  }
}


// A global net is one net of its name in every module (and in the unit of
// the global signals): two labels must not be written alike, as a global
// net this (written vthis, since Verilator reads this as a keyword even
// escaped) would be beside a global net vthis. Labels written as they are
// keep their names; the others take "v" in front until free, as the names
// of blocks do.
void NameGlobalNetsApart() {
  const std::vector<kelmar2hdl::CHDLWirePtr>& globals = kelmar2hdl::GetGlobalSignals();
  std::vector<std::string> labels;
  std::unordered_set<std::string_view> seen;
  for (const kelmar2hdl::CHDLWirePtr& wire : globals)
    if (wire && wire->GetSignalName().d_kind == 0 && seen.insert(wire->GetSignalName().d_name).second)
      labels.push_back(wire->GetSignalName().d_name);
  const ModuleNames names(labels);
  if (names.Renamed().empty()) return;
  for (const kelmar2hdl::CHDLWirePtr& wire : globals) {
    if (!wire || wire->GetSignalName().d_kind != 0) continue;
    const auto renamed = names.Renamed().find(wire->GetSignalName().d_name);
    if (renamed != names.Renamed().end()) wire->SetName(renamed->second);
  }
}

// An input or inout port on a global net that the unit of the global
// signals holds leaves the net to the unit: the block reads it and cannot
// drive it from the module both ways. That is the schematic only while each
// instance of the block leaves the pin's bit open or puts it on that same
// global net: itself, or a net of an input or inout port of the parent
// whose instances, all of them, put that bit on the global net in turn (a
// middle block that passes the global net on through a port of its own). A
// pin bit on any other net, which the schematic joins to the global net
// through the port, is an error naming the block, the pin, the instance and
// the port (and, for a port that reaches the global net through a block
// inside, that block's port). A block is looked at after every block it
// holds, so that its ports carry what its instances ask of them before its
// own instances are looked at: each instance's pin once, each block's ports
// once (a pin on fewer or more nets than its port has bits meets it from
// the last bit, as Verilog joins them). Gives the number of errors.
int ReportPinsOffTheirPortsGlobalNets(const std::vector<const CHDLModule*>& modules, bool suppliesQualified,
                                      const CNetlistLog& log) {
  // A bit of a port that must be on a global net.
  struct GlobalBit {
    std::string port;  // the port, or its bit
    const kelmar2hdl::CHDLWire* net = nullptr;
    std::string through;  // the port of a block inside that is on the net ("port a of block rd"), if not this one
    int read = -1;        // for a port that the block reads besides passing it on: its place among such bits
  };
  // What the pins of a block do with a net of its input or inout ports
  // (but the pins of blocks that read a global net themselves through it).
  struct NetUse {
    bool driven = false;
    bool read = false;
  };
  // A net of an input or inout port of a block: the port's bit on it.
  struct PortNet {
    std::string_view port;  // the port's design name
    std::size_t at = 0;     // the bit's place among the port's nets
    std::size_t bits = 0;   // the port's nets
    std::string text;       // the port, or its bit
  };
  const auto bitText = [](const kelmar2hdl::CHDLPort& port, std::int32_t index) {
    std::string text = port.GetNameObject() ? port.GetNameObject()->GetName() : DesignName(port);
    if (port.GetSignalName().d_kind == 2) text += "[" + std::to_string(index) + "]";
    return text;
  };
  const auto forEachBit = [](const kelmar2hdl::CHDLPort& port, const auto& visit) {
    const std::vector<kelmar2hdl::CHDLWirePtr> nets = port.GetConnectedWires();
    const SSignalName& signal = port.GetSignalName();
    SBitIterator bit(signal.d_first, signal.d_second, signal.d_kind == 2 ? signal.d_width : 1);
    for (std::size_t at = 0; at < nets.size() && bit.IsNot(bit.End()); ++at, bit.Next())
      visit(nets[at].get(), at, nets.size(), bit.Current());
  };
  const std::size_t count = modules.size();
  // By the port's design name: the port's nets, each with the global net
  // its bit must be on (none for other bits).
  std::vector<std::unordered_map<std::string_view, std::vector<GlobalBit>>> required(count);
  bool any = false;
  for (std::size_t m = 0; m < count; ++m) {
    if (!modules[m]->GetNameObject()) continue;
    for (const kelmar2hdl::CHDLPortPtr& port : modules[m]->GetPorts()) {
      if (!port || port->GetDirection() == "output") continue;
      std::vector<GlobalBit> bits;
      forEachBit(*port, [&](const kelmar2hdl::CHDLWire* net, std::size_t at, std::size_t nets, std::int32_t index) {
        if (!net || !IsReference(net->GetSignalName(), suppliesQualified)) return;
        bits.resize(nets);
        bits[at] = {bitText(*port, index), net, std::string()};
      });
      if (!bits.empty()) required[m].try_emplace(DesignName(*port), std::move(bits));
    }
    any = any || !required[m].empty();
  }
  if (!any) return 0;
  // The blocks, each after every block it holds.
  std::unordered_map<std::string_view, std::size_t> byName;
  byName.reserve(count);
  for (std::size_t m = 0; m < count; ++m)
    if (modules[m]->GetNameObject()) byName.emplace(modules[m]->GetNameObject()->GetName(), m);
  const auto blockOf = [&](const CHDLModule& instance) {
    if (!instance.GetNameObject()) return count;
    const auto found = byName.find(instance.GetNameObject()->GetName());
    return found == byName.end() ? count : found->second;
  };
  std::vector<std::size_t> holds(count, 0);                      // instances of blocks not yet looked at
  std::vector<std::vector<std::size_t>> parents(count);          // one entry an instance
  for (std::size_t m = 0; m < count; ++m)
    for (const CHDLModulePtr& instance : modules[m]->GetInstances())
      if (const std::size_t block = instance ? blockOf(*instance) : count; block < count) {
        ++holds[m];
        parents[block].push_back(m);
      }
  std::vector<std::size_t> order;
  order.reserve(count);
  for (std::size_t m = 0; m < count; ++m)
    if (holds[m] == 0) order.push_back(m);
  for (std::size_t k = 0; k < order.size(); ++k)
    for (const std::size_t parent : parents[order[k]])
      if (--holds[parent] == 0) order.push_back(parent);
  // (A block that held itself, which no design can, is looked at last.)
  for (std::size_t m = 0; m < count && order.size() < count; ++m)
    if (holds[m] > 0) order.push_back(m);
  // The nets of each block's input and inout ports, made when first asked.
  std::vector<std::optional<std::unordered_map<const kelmar2hdl::CHDLWire*, PortNet>>> portNets(count);
  const auto portNetsOf = [&](std::size_t m) -> const std::unordered_map<const kelmar2hdl::CHDLWire*, PortNet>& {
    if (!portNets[m]) {
      portNets[m].emplace();
      for (const kelmar2hdl::CHDLPortPtr& port : modules[m]->GetPorts()) {
        if (!port || port->GetDirection() == "output") continue;
        forEachBit(*port, [&](const kelmar2hdl::CHDLWire* net, std::size_t at, std::size_t nets, std::int32_t index) {
          if (net) portNets[m]->try_emplace(net, PortNet{DesignName(*port), at, nets, bitText(*port, index)});
        });
      }
    }
    return *portNets[m];
  };
  // The ports of a block by their design names, made when first asked.
  std::vector<std::optional<std::unordered_map<std::string_view, const kelmar2hdl::CHDLPort*>>> portsByName(count);
  const auto directionOf = [&](std::size_t block, const kelmar2hdl::CHDLPort& pin) -> const std::string& {
    if (block >= count) return pin.GetDirection();
    if (!portsByName[block]) {
      portsByName[block].emplace();
      for (const kelmar2hdl::CHDLPortPtr& port : modules[block]->GetPorts())
        if (port) portsByName[block]->try_emplace(DesignName(*port), port.get());
    }
    const auto port = portsByName[block]->find(DesignName(pin));
    return port == portsByName[block]->end() ? pin.GetDirection() : port->second->GetDirection();
  };
  // The bits of `pin` (an instance's of `block`) that must be on a global
  // net, or none.
  const auto requiredOf = [&](std::size_t block, const kelmar2hdl::CHDLPort& pin) -> const std::vector<GlobalBit>* {
    if (block >= count) return nullptr;
    const auto port = required[block].find(DesignName(pin));
    return port == required[block].end() ? nullptr : &port->second;
  };
  // What the pins of a block (and its output ports) do with the nets of
  // its input and inout ports, made when first asked: a pin that is not
  // an input may drive the net, which then is no global net's that the
  // block only passes on.
  std::vector<std::optional<std::unordered_map<const kelmar2hdl::CHDLWire*, NetUse>>> netUses(count);
  const auto netUseOf = [&](std::size_t m, const kelmar2hdl::CHDLWire* net) {
    if (!netUses[m]) {
      netUses[m].emplace();
      const auto& own = portNetsOf(m);
      for (const kelmar2hdl::CHDLPortPtr& port : modules[m]->GetPorts())
        if (port && port->GetDirection() == "output")
          for (const kelmar2hdl::CHDLWirePtr& on : port->GetConnectedWires())
            if (on && own.count(on.get())) (*netUses[m])[on.get()].read = true;
      for (const CHDLModulePtr& instance : modules[m]->GetInstances()) {
        if (!instance) continue;
        const std::size_t block = blockOf(*instance);
        for (const kelmar2hdl::CHDLPortPtr& pin : std::as_const(*instance).GetPorts()) {
          if (!pin) continue;
          const std::vector<GlobalBit>* bits = requiredOf(block, *pin);
          const bool input = directionOf(block, *pin) == "input";
          const std::vector<kelmar2hdl::CHDLWirePtr> nets = pin->GetConnectedWires();
          const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(nets.size(), bits ? bits->size() : 0);
          for (std::size_t at = 0; at < nets.size(); ++at) {
            if (!nets[at] || !own.count(nets[at].get())) continue;
            // (A pin bit that reads a global net itself neither drives nor
            // reads the net.)
            const std::size_t bit = meeting.BitOfNet(at);
            if (bit != Kelmar::PinBits::npos && (*bits)[bit].net) continue;
            NetUse& use = (*netUses[m])[nets[at].get()];
            (input ? use.read : use.driven) = true;
          }
        }
      }
    }
    const auto found = netUses[m]->find(net);
    return found == netUses[m]->end() ? NetUse{} : found->second;
  };
  // Of each block, how many carried bits it reads too: an instance that
  // leaves one open leaves what the block reads apart from the global net.
  std::vector<std::size_t> readBits(count, 0);
  std::vector<char> covered;
  int errors = 0;
  for (const std::size_t m : order) {
    const CHDLModule& module = *modules[m];
    for (const CHDLModulePtr& instance : module.GetInstances()) {
      const std::size_t block = instance ? blockOf(*instance) : count;
      if (block >= count || block == m || required[block].empty()) continue;
      const std::string label = instance->GetInstanceName() ? instance->GetInstanceName()->GetName() : std::string();
      covered.assign(readBits[block], 0);
      for (const kelmar2hdl::CHDLPortPtr& pin : std::as_const(*instance).GetPorts()) {
        if (!pin) continue;
        const std::vector<GlobalBit>* asked = requiredOf(block, *pin);
        if (!asked) continue;
        const std::vector<GlobalBit>& bits = *asked;
        const std::vector<kelmar2hdl::CHDLWirePtr> nets = pin->GetConnectedWires();
        const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(nets.size(), bits.size());
        for (std::size_t at = meeting.OpenBits(); at < bits.size(); ++at) {
          const GlobalBit& bit = bits[at];
          const kelmar2hdl::CHDLWirePtr& net = nets[meeting.NetOfBit(at)];
          if (!bit.net || !net) continue;
          if (bit.read >= 0) covered[static_cast<std::size_t>(bit.read)] = 1;
          const std::string global = NetLabelOf(*bit.net);
          const bool reference = IsReference(net->GetSignalName(), suppliesQualified);
          if (reference && NetLabelOf(*net) == global) continue;
          // A net of a port of this block that nothing in it drives: the
          // block's own instances carry it on to the global net.
          if (net->GetSignalName().d_global == 0 && !parents[m].empty()) {
            const auto& own = portNetsOf(m);
            const auto passed = own.find(net.get());
            const NetUse use = passed == own.end() ? NetUse{true, false} : netUseOf(m, net.get());
            if (!use.driven) {
              const PortNet& on = passed->second;
              std::vector<GlobalBit>& carried = required[m][on.port];
              carried.resize(on.bits);
              GlobalBit& carry = carried[on.at];
              if (!carry.net) {
                carry = {on.text, bit.net,
                         bit.through.empty() ? "port " + bit.port + " of block " + modules[block]->GetNameObject()->GetName()
                                             : bit.through};
                if (use.read) {
                  carry.read = static_cast<int>(readBits[m]++);
                }
                continue;
              }
              if (NetLabelOf(*carry.net) == global) continue;
            }
          }
          CNetlistLog(log).PrintError(
              "ERROR: Block " + module.GetNameObject()->GetName() + ": pin " + DesignName(*pin) + " of " + label +
              " is on net " + NetLabelOf(*net) + ", but port " + bit.port + " of block " +
              modules[block]->GetNameObject()->GetName() + " is on the global net " + global +
              (bit.through.empty() ? ", which the block reads itself"
                                   : " through " + bit.through + ", which reads " + global + " itself") +
              "; Verilog cannot join " + NetLabelOf(*net) + " to " + global + " through that port.\n");
          ++errors;
        }
      }
      // A carried bit the block reads that this instance leaves open.
      for (const auto& [name, bits] : required[block]) {
        for (const GlobalBit& bit : bits) {
          if (bit.read < 0 || covered[static_cast<std::size_t>(bit.read)]) continue;
          CNetlistLog(log).PrintError("ERROR: Block " + module.GetNameObject()->GetName() + ": instance " + label +
                                      " leaves port " + bit.port + " of block " +
                                      modules[block]->GetNameObject()->GetName() + " open, which is on the global net " +
                                      NetLabelOf(*bit.net) + " through " + bit.through +
                                      ", but which the block reads too; Verilog cannot join what it reads to " +
                                      NetLabelOf(*bit.net) + " through an open port.\n");
          ++errors;
        }
      }
    }
  }
  return errors;
}

}  // namespace

bool IsSkippedBlockType(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  Kelmar::BitContainerT<Kelmar::EBlockType> type;
  if (!block->GetType(type)) return true;
  if (type.Test(11) || type.Test(3) || type.Test(4)) return true;
  return type.GetList().empty();
}

bool UsesBusSignals(bool project, const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  if (project) return false;
  Kelmar::BitContainerT<Kelmar::EBlockType> type;
  if (!block->GetType(type)) return true;
  return type.Test(8);
}

CHDLModulePtr BuildModule(const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IPath>& path,
                          bool noBus, bool project, const CNetlistLog& log, const ModuleNames& moduleNames) {
  auto module = std::make_shared<CHDLModule>();
  module->SetName(moduleNames.Of(GetBlockName(block)));
  BuildBusWires(block);
  if (CGenericsSettings::Instance().IsEnabled())
    for (const kelmar2hdl::CHDLGenericPtr& generic : GetBlockGenerics(block)) module->AddGeneric(generic);
  for (const kelmar2hdl::CHDLWirePtr& wire : BuildNetWires(block, noBus)) module->AddWire(wire);
  const CNetlistLog sink = log;
  for (const kelmar2hdl::CHDLPortPtr& port : BuildPorts(sink, block, noBus, project)) module->AddPort(port);
  for (const CHDLModulePtr& instance : BuildInstances(block, path, noBus, project, module, moduleNames))
    module->AddInstance(instance);
  FillBusWires(block, UsesBusSignals(project, block));
  return module;
}

int BuildModules(ModuleList& modules, const Kelmar::ListT<Kelmar::BlockInfo>& blocks,
                  const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot, const std::set<std::string>& blockNames,
                  const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options,
                  const CNetlistLog& log, const HierarchyRoots& roots,
                  const Kelmar::ContainerT<Kelmar::IConfig>& config) {
  const bool noBus = options.IsGiven(parser, kOptNobus);
  const bool project = options.IsGiven(parser, kOptProject);
  // A unit of the global signals named by option holds the supplies too.
  const bool suppliesQualified = options.IsGiven(parser, kOptGlobalSignalsUnit);
  const bool library = options.IsGiven(parser, kOptLibrary);
  const std::string reference = library ? DecodePercentEscapes(options.Value(kOptLibrary)) : std::string();
  struct Built {
    CHDLModulePtr module;
    std::string legalBlockName;
  };
  std::vector<Kelmar::ContainerT<Kelmar::IBlock>> chosen;
  std::vector<std::string> names;
  for (const Kelmar::BlockInfo& info : blocks) {
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot->GetBlock(info.GetIndex(), block);
    if (!GetsModule(block, blockNames, project)) continue;
    names.push_back(BlockNameOf(block));
    chosen.push_back(std::move(block));
  }
  const ModuleNames moduleNames(names);
  RenameHierarchyNodes(roots, moduleNames);
  std::vector<Built> built;
  for (std::size_t at = 0; at < chosen.size(); ++at) {
    Kelmar::ContainerT<Kelmar::IPath> path;
    GetBlockPath(path, snapshot, chosen[at], config);
    CHDLModulePtr module = BuildModule(chosen[at], path, noBus, project, log, moduleNames);
    std::string legal = module->GetNameObject()->GetName();
    built.push_back({std::move(module), std::move(legal)});
  }
  NameGlobalNetsApart();
  {
    std::vector<CHDLModulePtr> all;
    all.reserve(built.size());
    for (const Built& each : built) all.push_back(each.module);
    const std::vector<const CHDLModule*> renamed = RenameBlocksNamedLikeCells(all);
    // The nodes of a renamed block (not those of the cell of its old name)
    // take its new name, by which its module is assigned to them.
    if (!renamed.empty()) {
      const std::unordered_set<const CHDLModule*> isRenamed(renamed.begin(), renamed.end());
      std::unordered_map<std::uint64_t, std::string> names;
      for (std::size_t at = 0; at < built.size(); ++at) {
        if (!isRenamed.count(built[at].module.get())) continue;
        Kelmar::Index index;
        chosen[at]->GetIndex(index);
        built[at].legalBlockName = built[at].module->GetNameObject()->GetName();
        names.emplace(index.GetValue64(), built[at].legalBlockName);
      }
      RenameBlockNodes(roots, names);
    }
  }
  // Pins that put a port on a global net onto another net end the run
  // before anything is joined or written.
  {
    std::vector<const CHDLModule*> all;
    all.reserve(built.size());
    for (const Built& each : built) all.push_back(each.module.get());
    if (const int errors = ReportPinsOffTheirPortsGlobalNets(all, suppliesQualified, log); errors > 0) return errors;
  }
  // Pins on more or fewer nets than their ports have bits, before their
  // nets are looked at bit by bit.
  {
    std::vector<CHDLModulePtr> all;
    all.reserve(built.size());
    for (const Built& each : built) all.push_back(each.module);
    MeetPortsFromTheLastBit(all, noBus);
  }
  // INOUT pins once every module is built: a pin on a net met twice looks
  // at the bits its block drives (a block by its module's name, which its
  // instances give).
  DrivenBits drivenBits;
  for (const Built& each : built) drivenBits.Add(each.module->GetNameObject()->GetName(), each.module.get());
  for (const Built& each : built) JoinInOutPins(*each.module, noBus, suppliesQualified, drivenBits);
  // The tables that gave each pin and net one object are not needed once
  // every module is built: they go before the names are made unique, whose
  // set of the names of a module is the other table of that size.
  ReleaseExtractionTables();
  for (const Built& each : built) {
    const CHDLModulePtr& module = each.module;
    ResolveNameClashes(*module, noBus, options.Value(kOptP), suppliesQualified);
    modules.push_back(module);
    for (const auto& tree : roots.Trees()) kelmar2hdl::AssignModuleToNodes(tree.get(), each.legalBlockName, module);
    if (library) {
      auto line = std::make_shared<kelmar2hdl::CHDLReference>();
      line->SetText(reference);
      module->AddReference(line);
    }
  }
  NamePinsAsTheirPorts(modules);
  return 0;
}

std::string UniqueModuleEntryName(const kelmar2hdl::CHDLOutputWriter& writer, const CHDLModule& module) {
  return writer.EntryName(UnescapeName(module.GetNameObject() ? module.GetNameObject()->GetName() : std::string()));
}

void WriteModules(kelmar2hdl::CHDLOutputWriter& writer, const Kelmar::ListT<Kelmar::BlockInfo>& blocks,
                  const ModuleList& modules, const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot,
                  const std::set<std::string>& blockNames, const KELMARToolsUtils::CCmdLineParser& parser,
                  const SNetlistOptions& options, const std::string& blockName, const HierarchyRoots& roots,
                  const GlobalSignalsUnit& globals) {
  const bool project = options.IsGiven(parser, kOptProject);
  const bool noBus = options.IsGiven(parser, kOptNobus);
  std::size_t counter = 0;
  std::size_t next = 0;
  for (const Kelmar::BlockInfo& info : blocks) {
    const std::size_t position = counter++;
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot->GetBlock(info.GetIndex(), block);
    if (!GetsModule(block, blockNames, project) || next >= modules.size()) continue;
    const CHDLModulePtr& module = modules[next++];
    kelmar2hdl::CBlockHierarchyNode* root = nullptr;
    if (blockName.empty()) {
      if (position < roots.Roots().size()) root = roots.Roots()[position];
    } else if (!roots.Empty()) {
      root = roots.Roots().front();
    }
    Kelmar::Index index;
    block->GetIndex(index);
    kelmar2hdl::CBlockHierarchyNode* node = root ? kelmar2hdl::FindByBlockIndex(root, index) : nullptr;
    // A block's module may be a hundred MB of text: it goes to its file as
    // it is made.
    writer.StreamModuleFile(UniqueModuleEntryName(writer, *module), [&](const kelmar2hdl::TextSink& sink) {
      WriteVerilogModule(module, node, options, noBus, globals, sink);
      sink("\n");
    });
  }
}

void WriteMergedModules(kelmar2hdl::CHDLOutputWriter& writer, kelmar2hdl::StubMultimap& stubs,
                        const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options,
                        const ModuleList& modules, const GlobalSignalsUnit& globals) {
  // A stub beside a module of the same name would define it twice.
  std::unordered_set<std::string> built;
  for (const CHDLModulePtr& module : modules)
    if (module->GetNameObject()) built.insert(module->GetNameObject()->GetName());
  const bool noBus = options.IsGiven(parser, kOptNobus);
  for (auto group = stubs.begin(); group != stubs.end();) {
    CHDLModulePtr chosen = group->second;
    const std::string name = group->first;
    group = kelmar2hdl::MergeSameNameModules(chosen, stubs, group);
    if (built.count(name)) continue;
    writer.AddModuleFile(UniqueModuleEntryName(writer, *chosen), WriteVerilogModule(chosen, nullptr, options, noBus, globals));
  }
}

GlobalSignalsUnit ChooseGlobalSignalsUnit(const KELMARToolsUtils::CCmdLineParser& parser,
                                          const SNetlistOptions& options, const ModuleList& modules) {
  if (options.IsGiven(parser, kOptGlobalSignalsUnit)) return GlobalSignalsUnit{options.Value(kOptGlobalSignalsUnit), true};
  GlobalSignalsUnit free{"global_signals", false};
  bool any = false;
  for (const kelmar2hdl::CHDLWirePtr& wire : kelmar2hdl::GetGlobalSignals()) any = any || free.Qualifies(wire->GetSignalName());
  if (!any) return {};
  // Only the names the walk below may try are kept: "global_signals" with
  // any number of "v" in front.
  const std::string_view base = free.name;
  const std::unordered_set<std::string> taken =
      NamesInUse(modules, options.Value(kOptP), [base](std::string_view name) {
        return name.size() >= base.size() && name.substr(name.size() - base.size()) == base &&
               name.find_first_not_of('v') >= name.size() - base.size();
      });
  while (taken.count(free.name)) free.name = "v" + free.name;
  return free;
}

std::unordered_set<std::string> NamesInUse(const ModuleList& modules, const std::string& prefix,
                                           const std::function<bool(std::string_view)>& wanted) {
  std::unordered_set<std::string> names;
  std::string written;
  // Each name as UnescapeName gives it, without a copy: one pass over a
  // million instances stays a few milliseconds.
  const auto add = [&](const kelmar2hdl::HDLNamePtr& name, std::string_view before) {
    if (!name) return;
    std::string_view text = name->GetName();
    if (!text.empty() && text.front() == '\\') text.remove_prefix(1);
    if (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!before.empty()) {
      written.assign(before);
      written += text;
      text = written;
    }
    if (wanted(text)) names.emplace(text);
  };
  for (const CHDLModulePtr& module : modules) {
    add(module->GetNameObject(), "");
    for (const CHDLModulePtr& instance : module->GetInstances()) {
      add(instance->GetNameObject(), "");
      add(instance->GetInstanceName(), prefix);
    }
    for (const kelmar2hdl::CHDLPortPtr& port : std::as_const(*module).GetPorts())
      if (port) add(port->GetNameObject(), "");
    for (const kelmar2hdl::CHDLWirePtr& wire : std::as_const(*module).GetWires()) {
      if (!wire) continue;
      add(wire->GetNameObject(), "");
      for (const kelmar2hdl::CHDLWirePtr& bus : wire->GetConnections()) add(bus->GetNameObject(), "");
    }
  }
  return names;
}

std::string WriteGlobalSignalsModule(const GlobalSignalsUnit& globals, bool noBus) {
  auto module = std::make_shared<CHDLModule>();
  module->SetName(kelmar2hdl::GetObjectFactory()->CreateName(globals.name));
  // Each global net as itself, without the buses of the blocks it is a
  // member of: the unit declares the nets only (a bus G[1:0] of one block
  // would take the name of a global net G).
  for (const kelmar2hdl::CHDLWirePtr& wire : kelmar2hdl::GetGlobalSignals()) {
    if (!globals.Qualifies(wire->GetSignalName()) || !wire->HasMembers()) continue;
    auto own = std::make_shared<kelmar2hdl::CHDLWire>(wire->GetIndex());
    own->SetSignalName(wire->GetSignalName());
    own->SetName(wire->GetNameObject());
    own->AddMember(wire->GetMembers().front());
    module->AddWire(own);
  }
  const SNetlistOptions none;
  return WriteVerilogModule(module, nullptr, none, noBus, GlobalSignalsUnit{});
}
