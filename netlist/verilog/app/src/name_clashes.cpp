// Name-clash resolution of a module.
#include "verinet/name_clashes.h"

#include <hdl/module_writer.h>
#include <hdl/names.h>
#include <hdl/pin_connections.h>
#include <hdl/settings_file.h>
#include <kelmar/PinBits.h>
#include <verinet/log.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace kelmar2hdl;

std::string_view NameSet::Key(const std::string& name) {
  if (name.size() >= 2 && name.front() == '\\' && name.back() == ' ')
    return std::string_view(name).substr(1, name.size() - 2);
  return name;
}

namespace {

const std::string& TextOf(const HDLNamePtr& name) {
  static const std::string kNoName;
  return name ? name->GetName() : kNoName;
}

// Whether the legal form of a name is the raw name with a "v" in front, as
// a keyword's is.
bool TookKeywordV(const std::string& legal, const std::string& raw) {
  return legal.size() == raw.size() + 1 && legal[0] == 'v' && legal.compare(1, raw.size(), raw) == 0;
}

}  // namespace

namespace {

// The candidate after `candidate` for a taken name `base`: `prefix` (a run
// of v) in front of the name.
std::string NextCandidate(const std::string& base, const std::string& candidate, const std::string& prefix) {
  if (!candidate.empty() && candidate[0] == '\\') return "\\" + prefix + candidate.substr(1);
  return prefix + base;
}

// An escaped candidate is legal as it stands; a plain one may have become
// a keyword.
HDLNamePtr CandidateName(const std::string& candidate) {
  return !candidate.empty() && candidate[0] == '\\' ? GetObjectFactory()->CreateVerbatimName(candidate)
                                                     : GetObjectFactory()->CreateName(candidate);
}

}  // namespace

HDLNamePtr MakeUniqueName(NameSet& set, const HDLNamePtr& name) {
  const std::string& base = TextOf(name);
  if (set.Insert(base)) return nullptr;
  std::string candidate = base;
  std::string prefix = "v";
  HDLNamePtr result;
  do {
    candidate = NextCandidate(base, candidate, prefix);
    result = CandidateName(candidate);
    prefix += "v";
  } while (!set.Insert(candidate));
  return result;
}

HDLNamePtr MakeUniqueBitPortName(NameSet& set, const HDLNamePtr& name, const SSignalName& range) {
  const auto free = [&](const std::string& text) {
    if (set.Contains(text)) return false;
    for (SBitIterator bit(range.d_first, range.d_second, range.d_width); bit.IsNot(bit.End()); bit.Next())
      if (set.Contains(BitName(text, bit.Current()))) return false;
    return true;
  };
  const auto take = [&](const std::string& text) {
    set.Insert(text);
    for (SBitIterator bit(range.d_first, range.d_second, range.d_width); bit.IsNot(bit.End()); bit.Next())
      set.Insert(BitName(text, bit.Current()));
  };
  const std::string& base = TextOf(name);
  if (free(base)) {
    take(base);
    return nullptr;
  }
  std::string candidate = base;
  for (std::string prefix = "v";; prefix += "v") {
    candidate = NextCandidate(base, candidate, prefix);
    if (!free(candidate)) continue;
    take(candidate);
    return CandidateName(candidate);
  }
}

bool NameSet::InFew(std::string_view key) const {
  return std::find(m_few.begin(), m_few.begin() + m_fewCount, key) != m_few.begin() + m_fewCount;
}

void NameSet::StartHashing(std::size_t count) {
  m_names.emplace();
  m_names->Reserve(count);
  for (std::size_t i = 0; i < m_fewCount; ++i) m_names->Insert(m_few[i]);
  m_fewCount = 0;
}

void NameSet::Reserve(std::size_t count) {
  if (count <= kHashedFrom) return;
  if (m_names) {
    m_names->Reserve(count);
  } else {
    StartHashing(count);
  }
}

bool NameSet::Insert(const std::string& name) {
  const std::string_view key = Key(name);
  if (m_names) return m_names->Insert(key).second;
  if (InFew(key)) return false;
  if (m_fewCount < m_few.size()) {
    m_few[m_fewCount++].assign(key);
    return true;
  }
  StartHashing(2 * kHashedFrom);
  return m_names->Insert(key).second;
}

bool NameSet::Contains(const std::string& name) const {
  const std::string_view key = Key(name);
  if (m_names) return m_names->Contains(key);
  return InFew(key);
}

void ReserveName(NameSet& set, const std::string& name) { set.Insert(name); }

ModuleNames::ModuleNames(const std::vector<std::string>& blocks) {
  const CHDLObjectFactoryPtr& factory = GetObjectFactory();
  NameSet set;
  set.Reserve(blocks.size());
  // Names as written first; then those that took a "v" as a keyword, and
  // those whose legal form another block's already is.
  std::vector<std::pair<const std::string*, HDLNamePtr>> later;
  for (const std::string& raw : blocks) {
    HDLNamePtr name = factory->CreateName(raw);
    const std::string& legal = TextOf(name);
    if (TookKeywordV(legal, raw) || !set.Insert(legal)) later.emplace_back(&raw, std::move(name));
  }
  for (const auto& [raw, name] : later) {
    HDLNamePtr own = name;
    if (HDLNamePtr fresh = MakeUniqueName(set, name)) {
      m_renamed.emplace(*raw, fresh);
      own = std::move(fresh);
    }
    m_names.try_emplace(*raw, own);
  }
  m_legal.reserve(blocks.size());
  for (const std::string& raw : blocks) {
    auto [entry, made] = m_names.try_emplace(raw);
    if (made) entry->second = factory->CreateName(raw);
    m_legal.insert(TextOf(entry->second));
  }
}

const ModuleNames& ModuleNames::None() {
  static const ModuleNames none;
  return none;
}

HDLNamePtr ModuleNames::Of(const std::string& raw) const {
  const auto own = m_names.find(raw);
  return own != m_names.end() ? own->second : GetObjectFactory()->CreateName(raw);
}

HDLNamePtr ModuleNames::OfCell(const std::string& raw) const {
  HDLNamePtr name = GetObjectFactory()->CreateName(raw);
  if (m_legal.count(TextOf(name)) == 0) return name;
  return GetObjectFactory()->CreateVerbatimName(TextOf(name));
}

std::vector<const CHDLModule*> RenameBlocksNamedLikeCells(const std::vector<CHDLModulePtr>& modules) {
  std::unordered_map<std::string_view, CHDLModule*> byName;
  byName.reserve(modules.size());
  for (const CHDLModulePtr& module : modules)
    if (module && module->GetNameObject()) byName.emplace(TextOf(module->GetNameObject()), module.get());
  // A cell's instance has a name object of its own (ModuleNames::OfCell);
  // a block's shares its module's.
  std::vector<CHDLModule*> clashing;
  std::unordered_set<const CHDLModule*> seen;
  for (const CHDLModulePtr& module : modules) {
    if (!module) continue;
    for (const CHDLModulePtr& instance : std::as_const(*module).GetInstances()) {
      if (!instance || !instance->GetNameObject()) continue;
      const auto block = byName.find(TextOf(instance->GetNameObject()));
      if (block == byName.end() || block->second->GetNameObject() == instance->GetNameObject()) continue;
      if (seen.insert(block->second).second) clashing.push_back(block->second);
    }
  }
  if (clashing.empty()) return {};
  NameSet taken;
  for (const CHDLModulePtr& module : modules) {
    if (!module) continue;
    if (module->GetNameObject()) ReserveName(taken, TextOf(module->GetNameObject()));
    for (const CHDLModulePtr& instance : std::as_const(*module).GetInstances())
      if (instance && instance->GetNameObject()) ReserveName(taken, TextOf(instance->GetNameObject()));
  }
  std::unordered_map<const HDLName*, HDLNamePtr> fresh;
  for (CHDLModule* block : clashing) {
    const HDLNamePtr old = block->GetNameObject();
    HDLNamePtr name = MakeUniqueName(taken, old);
    CNetlistLog::Instance().Print("WARNING: Block " + TextOf(old) + " is named like a cell the design places; its module is written " +
                                  TextOf(name) + "." + "\n");
    block->SetName(name);
    fresh.emplace(old.get(), std::move(name));
  }
  for (const CHDLModulePtr& module : modules) {
    if (!module) continue;
    for (const CHDLModulePtr& instance : std::as_const(*module).GetInstances()) {
      if (!instance || !instance->GetNameObject()) continue;
      const auto renamed = fresh.find(instance->GetNameObject().get());
      if (renamed != fresh.end()) instance->SetName(renamed->second);
    }
  }
  return {clashing.begin(), clashing.end()};
}

std::string NetLabelOf(const CHDLWire& net) {
  const SSignalName& signal = net.GetSignalName();
  return signal.d_fullName.empty() ? signal.d_name : signal.d_fullName;
}

namespace {

// A single-index net (A[3]) is written as a scalar of its own unless it is
// a bit of a bus: under -nobus by its bit name (A3, as the port bits of
// that mode; a net labelled with a one-bit range, A[3:3], too), otherwise
// by the legal form of its full text. It becomes that scalar here, so that
// its name takes part in the resolution.
bool MakeScalarOfSingleIndex(const CHDLWirePtr& wire, bool noBus) {
  SSignalName signal = wire->GetSignalName();
  if (signal.d_kind != 1 && !(noBus && signal.d_kind == 2 && signal.d_width == 1)) return false;
  if (noBus) {
    wire->SetName(GetObjectFactory()->CreateVerbatimName(BitName(TextOf(wire->GetNameObject()), signal.d_first)));
  } else {
    if (!wire->GetConnections().empty()) return false;
    wire->SetName(GetObjectFactory()->CreateName(signal.d_fullName.empty() ? signal.d_name : signal.d_fullName));
  }
  signal.d_kind = 0;
  wire->SetSignalName(signal);
  return true;
}


// The module's text of a net's label, for messages.
bool IsOutputPort(const CHDLPort& port) { return port.GetDirection() == "output"; }

// The INOUT pins of the module's instances, gathered on first use.
class InOutPins {
 public:
  explicit InOutPins(const CHDLModule& module) : m_module(module) {}
  // Whether one of them is on the net.
  bool OnNet(const CHDLWire& net) {
    if (!m_pins) {
      m_pins.emplace();
      for (const CHDLModulePtr& instance : m_module.GetInstances())
        for (const CHDLPortPtr& pin : std::as_const(*instance).GetPorts())
          if (pin && pin->GetDirection() == "inout") m_pins->insert(pin.get());
    }
    if (m_pins->empty()) return false;
    const std::vector<CHDLPortPtr> members = net.GetMembers();
    return std::any_of(members.begin(), members.end(),
                       [&](const CHDLPortPtr& member) { return m_pins->count(member.get()) != 0; });
  }

 private:
  const CHDLModule& m_module;
  std::optional<std::unordered_set<const CHDLPort*>> m_pins;
};

// Whether the bus's members are the multi-bit port's nets, bit by bit.
bool IsVectorOfPort(const CHDLWire& bus, const CHDLPort& port) {
  if (port.GetSignalName().d_kind != 2) return false;
  const std::vector<CHDLWirePtr>& members = bus.GetBusMembers();
  return static_cast<std::int64_t>(members.size()) == port.GetSignalName().d_width &&
         members == port.GetConnectedWires();
}

// Ties the nets of the block's ports to them. The first port on a net
// names it: the net is written under the port's name (a multi-bit port's
// bit: its bit name under -nobus, else the port's bit name[i]). Ports that
// are not outputs name their nets first, so that an output on a net that
// another port names can be tied to it with an assign; any other port on
// such a net (an input, or an inout, which an assign would drive one way
// only) is reported.
template <typename RenamedPorts>
void BindPortNets(CHDLModule& module, bool noBus, bool suppliesQualified, NameSet& set, const RenamedPorts& renamed,
                  std::unordered_set<const CHDLWire*>& bound) {
  const CHDLObjectFactoryPtr& factory = GetObjectFactory();
  std::unordered_map<const CHDLWire*, std::string> writtenAs;
  InOutPins inoutPins(module);
  for (const bool outputs : {false, true}) {
    for (const CHDLPortPtr& port : module.GetPorts()) {
      if (!port || IsOutputPort(*port) != outputs) continue;
      const SSignalName& signal = port->GetSignalName();
      const std::string& portName = TextOf(port->GetNameObject());
      const bool multiBit = signal.d_kind == 2;
      const std::vector<CHDLWirePtr> nets = port->GetConnectedWires();
      SBitIterator bit(signal.d_first, signal.d_second, multiBit ? signal.d_width : 1);
      for (const CHDLWirePtr& net : nets) {
        if (!bit.IsNot(bit.End())) break;
        const std::int32_t index = bit.Current();
        bit.Next();
        if (!net) continue;
        std::string target = portName;
        if (multiBit) target = noBus ? BitName(portName, index) : portName + "[" + std::to_string(index) + "]";
        if (const SSignalName& label = net->GetSignalName();
            label.d_global != 0 && (label.d_tieValue == 0 || suppliesQualified)) {
          // A global net stays the one net of its name in the unit of the
          // global signals: an output reads it; an input or inout cannot
          // drive it from here both ways, so the block reads the net itself.
          if (outputs) {
            module.AddPortTie({target, std::string(), nullptr, net});
          } else {
            CNetlistLog::Instance().Print("WARNING: Block " + TextOf(module.GetNameObject()) + ": port " + target +
                                          " is on the global net " + NetLabelOf(*net) + "; the block reads " +
                                          NetLabelOf(*net) + " itself, which what its instances connect to " +
                                          target + " does not reach." + "\n");
          }
          continue;
        }
        const auto named = writtenAs.find(net.get());
        if (named != writtenAs.end()) {
          if (named->second == target) continue;
          if (outputs) {
            module.AddPortTie({target, named->second});
          } else {
            CNetlistLog::Instance().Print("WARNING: Block " + TextOf(module.GetNameObject()) + ": port " + target +
                                          " is on net " + NetLabelOf(*net) + ", which port " + named->second +
                                          " names; " + target + " is not connected to it." + "\n");
          }
          continue;
        }
        writtenAs.emplace(net.get(), target);
        // (Bit by bit, a net labelled with a range of bits has no one name
        // to drive.)
        const SSignalName& label = net->GetSignalName();
        if (!outputs && !(noBus && label.d_kind == 2 && label.d_width != 1) && port->GetDirection() == "input" &&
            inoutPins.OnNet(*net)) {
          // An input on an INOUT pin: the pin gets a net of its own that the
          // input drives, since an input port may not be driven from inside.
          module.AddPortTie({std::string(), target, net});
          continue;
        }
        SSignalName written = net->GetSignalName();
        if (multiBit && !noBus) {
          // The port's bit, even when the net is that bit of a bus of the
          // port's name: a net of two buses is written as its port bit
          // wherever it is met.
          bound.insert(net.get());
          net->SetName(port->GetNameObject());
          written.d_kind = 1;
          written.d_first = index;
          written.d_second = index;
          written.d_width = 1;
          net->SetSignalName(written);
          net->SetPortNet(CHDLWire::PortNet::kPortBit);
          continue;
        }
        bound.insert(net.get());
        if (target != TextOf(net->GetNameObject())) {
          // A net named like its port follows the port's new name unrecorded.
          const auto old = renamed.find(TextOf(net->GetNameObject()));
          if (old == renamed.end() || old->second.port != port)
            CRenamedLabelsContainer::Instance().AddNetLabel(net->GetIndex(), target);
          net->SetName(multiBit ? factory->CreateVerbatimName(target) : port->GetNameObject());
        }
        written.d_kind = 0;
        net->SetSignalName(written);
        net->SetPortNet(CHDLWire::PortNet::kPortScalar);
        ReserveName(set, target);
      }
    }
  }
}
}  // namespace

namespace {

// The label of an instance, renamed (v in front) until its written form,
// with the prefix, is free: the new label, or null when it stays.
HDLNamePtr MakeUniquePrefixedLabel(NameSet& set, const HDLNamePtr& label, const std::string& prefix) {
  const std::string& base = TextOf(label);
  if (set.Insert(verinet::PrefixedName(prefix, base))) return nullptr;
  std::string v = "v";
  for (;; v += "v") {
    const bool escaped = !base.empty() && base[0] == '\\';
    const std::string candidate = escaped ? "\\" + v + base.substr(1) : v + base;
    if (!set.Insert(verinet::PrefixedName(prefix, candidate))) continue;
    return escaped ? GetObjectFactory()->CreateVerbatimName(candidate) : GetObjectFactory()->CreateName(candidate);
  }
}

}  // namespace

void ResolveNameClashes(CHDLModule& module, bool noBus, const std::string& prefix, bool suppliesQualified) {
  const CHDLObjectFactoryPtr& factory = GetObjectFactory();
  NameSet set;
  // About one name per instance label, net, port and parameter, and the
  // module's own; the instantiated model names are few. (An instance's
  // few names stay in the set's list.)
  const CHDLModule& counts = module;
  set.Reserve(counts.GetInstances().size() + counts.GetWires().size() + counts.GetPorts().size() +
              counts.GetGenerics().size() + 1);

  struct Renamed {
    std::string text;
    CHDLPortPtr port;
  };
  // The ports' names before and after, for the wires named like a port
  // (an instance has no wires: it needs no list).
  const bool hasWires = !std::as_const(module).GetWires().empty();
  std::map<std::string, Renamed> renamed;
  // Ports named as they are written first, then those that took a "v" as
  // a keyword: a module and the pins of its instances, in whatever order
  // they list them, give a port the same name.
  for (const bool prefixed : {false, true}) {
    for (const CHDLPortPtr& port : module.GetPorts()) {
      if (!port) continue;
      const std::string& written = TextOf(port->GetNameObject());
      const std::string& raw = port->GetSignalName().d_name;
      if (TookKeywordV(written, raw) != prefixed) continue;
      const SSignalName& signal = port->GetSignalName();
      const HDLNamePtr fresh = noBus && signal.d_kind == 2 ? MakeUniqueBitPortName(set, port->GetNameObject(), signal)
                                                           : MakeUniqueName(set, port->GetNameObject());
      if (hasWires) {
        const std::string old = written;
        renamed[old] = Renamed{fresh ? fresh->GetName() : old, port};
      }
      if (fresh) port->SetName(fresh);
    }
  }
  // The instantiated models' names come after the ports: a port keeps the
  // name the instances of its block connect by (a model's name is no name
  // of the module in Verilog; it only keeps the nets and labels off it).
  for (const CHDLModulePtr& instance : std::as_const(module).GetInstances())
    ReserveName(set, TextOf(instance->GetNameObject()));

  // Every net on a port of a block is that port inside the module (an
  // instance's ports are its pins: they name no nets).
  std::unordered_set<const CHDLWire*> portBits;
  if (!module.GetInstanceName()) BindPortNets(module, noBus, suppliesQualified, set, renamed, portBits);
  // The nets of their own that inputs drive take no port's name.
  std::unordered_set<const CHDLWire*> driven;
  for (const CHDLModule::PortTie& tie : std::as_const(module).GetPortTies())
    if (tie.targetWire) driven.insert(tie.targetWire.get());

  // The buses the nets belong to are declared under their own names. A bus
  // named like a port is the port's vector when its members are the port's
  // bits in order (it then takes the port's range); any other gets a name of
  // its own, since the port declares that name, and one that no other bus
  // has (a bus p2[1:0] beside a port p2 and a bus vp2[1:0] is vvp2): the
  // others' names are taken first.
  if (!noBus && hasWires) {
    std::unordered_map<std::string_view, const CHDLPort*> ports;
    for (const CHDLPortPtr& port : std::as_const(module).GetPorts())
      if (port) ports.emplace(TextOf(port->GetNameObject()), port.get());
    std::unordered_set<const CHDLWire*> seen;
    std::vector<std::pair<CHDLWirePtr, const CHDLPort*>> portNamed;
    for (const CHDLWirePtr& wire : std::as_const(module).GetWires()) {
      if (!wire) continue;
      for (const CHDLWirePtr& bus : wire->GetConnections()) {
        if (!seen.insert(bus.get()).second) continue;
        const auto port = ports.find(TextOf(bus->GetNameObject()));
        if (port == ports.end()) {
          ReserveName(set, TextOf(bus->GetNameObject()));
        } else {
          portNamed.emplace_back(bus, port->second);
        }
      }
    }
    for (const auto& [bus, port] : portNamed) {
      if (IsVectorOfPort(*bus, *port) &&
          std::none_of(bus->GetBusMembers().begin(), bus->GetBusMembers().end(),
                       [&](const CHDLWirePtr& member) { return driven.count(member.get()) != 0; })) {
        SSignalName range = bus->GetSignalName();
        const SSignalName& own = port->GetSignalName();
        range.d_first = own.d_first;
        range.d_second = own.d_second;
        range.d_descending = own.d_descending;
        range.d_width = own.d_width;
        bus->SetSignalName(range);
      } else if (HDLNamePtr fresh = MakeUniqueName(set, bus->GetNameObject())) {
        bus->SetName(fresh);
      }
    }
  }

  for (const CHDLWirePtr& wire : std::as_const(module).GetWires()) {
    if (!wire || portBits.count(wire.get())) continue;
    const SSignalName& signal = wire->GetSignalName();
    if (signal.d_kind == 1 && !noBus && !wire->GetConnections().empty()) continue;  // written as a bit of its bus
    if (MakeScalarOfSingleIndex(wire, noBus) && noBus) {
      // A bit name is a name like any other: a port's bit or another net
      // may hold it already (a net A(0) beside the bit A0 of a port A[1:0]).
      if (HDLNamePtr fresh = MakeUniqueName(set, wire->GetNameObject())) {
        CRenamedLabelsContainer::Instance().AddNetLabel(wire->GetIndex(), fresh->GetName());
        wire->SetName(fresh);
      }
      continue;
    }
    // A global net in the unit of the global signals is one net of one name
    // in every module: the module refers to it through the unit, so no name
    // of the module's own is in its way.
    if (signal.d_global != 0 && (signal.d_tieValue == 0 || suppliesQualified)) continue;
    // (The name object stays while `name` is read: it is replaced last.)
    const std::string& name = TextOf(wire->GetNameObject());
    const auto entry = driven.count(wire.get()) ? renamed.end() : renamed.find(name);
    if (entry != renamed.end()) {
      const Renamed& e = entry->second;
      // (A net the port names was bound to it above: another wire of that
      // name is a net of its own.)
      if (!ContainsWire(e.port->GetConnectedWires(), wire)) {
        // Named like a port but not one of its wires: a name of its own.
        HDLNamePtr own = factory->CreateName(TextOf(e.port->GetNameObject()) + "_no_port");
        if (HDLNamePtr fresh = MakeUniqueName(set, own)) own = fresh;
        wire->SetName(own);
      } else if (!factory->EqualName(name, e.text)) {
        wire->SetName(factory->CreateName(e.text));
      }
      continue;
    }
    if (HDLNamePtr fresh = MakeUniqueName(set, wire->GetNameObject())) {
      // (A wire the netlist adds has no net of the design to annotate.)
      if (!wire->GetIndex().IsEmpty()) CRenamedLabelsContainer::Instance().AddNetLabel(wire->GetIndex(), fresh->GetName());
      wire->SetName(fresh);
    }
  }

  // The module's own name (for an instance: the module it instantiates) is
  // not one of the module's names: Verilog keeps module names apart.
  for (const CHDLGenericPtr& generic : module.GetGenerics())
    if (HDLNamePtr fresh = MakeUniqueName(set, generic->GetNameObject())) generic->SetName(fresh);
  for (const CHDLModulePtr& instance : std::as_const(module).GetInstances()) {
    const HDLNamePtr& label = instance->GetInstanceName();
    if (HDLNamePtr fresh = prefix.empty() ? MakeUniqueName(set, label) : MakeUniquePrefixedLabel(set, label, prefix)) {
      module.RecordInstanceRename(fresh, instance->GetInstanceName(), instance->GetBlockIndex());
      CRenamedLabelsContainer::Instance().AddCompLabel(instance->GetBlockIndex(), fresh->GetName());
      instance->SetInstanceName(fresh);
    }
  }
}

const std::string& DesignName(const CHDLPort& port) {
  const SSignalName& signal = port.GetSignalName();
  return signal.d_fullName.empty() ? signal.d_name : signal.d_fullName;
}

namespace {

// Calls `visit` (parent, instance, block, pin, port) for each pin of an
// instance of a block of `modules` that names a port of the block, matched
// by their names in the design. A block's ports are looked up by name once,
// at its first instance.
template <typename Visit>
void ForEachPinOfABlockPort(const std::vector<CHDLModulePtr>& modules, Visit visit) {
  std::unordered_map<std::string_view, const CHDLModule*> byName;
  byName.reserve(modules.size());
  for (const CHDLModulePtr& module : modules)
    if (module && module->GetNameObject()) byName.emplace(module->GetNameObject()->GetName(), module.get());
  std::unordered_map<const CHDLModule*, std::unordered_map<std::string_view, const CHDLPort*>> portsOf;
  for (const CHDLModulePtr& module : modules) {
    if (!module) continue;
    for (const CHDLModulePtr& instance : std::as_const(*module).GetInstances()) {
      if (!instance || !instance->GetNameObject()) continue;
      const auto block = byName.find(instance->GetNameObject()->GetName());
      if (block == byName.end()) continue;
      const auto [entry, made] = portsOf.try_emplace(block->second);
      if (made)
        for (const CHDLPortPtr& port : block->second->GetPorts())
          if (port) entry->second.emplace(DesignName(*port), port.get());
      for (const CHDLPortPtr& pin : instance->GetPorts()) {
        if (!pin) continue;
        const auto found = entry->second.find(DesignName(*pin));
        if (found != entry->second.end()) visit(*module, *instance, *block->second, pin, *found->second);
      }
    }
  }
}

// A pin of a block's instance takes the range of its port, which the
// block's nets may have set apart from the name both are written with (a
// port P[2:0] on a bus of two nets is P[1:0]): bit by bit, each bit of the
// pin then meets the port's bit of its name. A pin still on fewer nets than
// its port has bits (bit by bit, or on an output port) takes the port's
// last bits. A pin that listed nets for a port that is no range, left on
// the last of them, is no range either.
void TakeRangeOf(CHDLPort& pin, const CHDLPort& port) {
  const SSignalName& own = port.GetSignalName();
  const std::size_t nets = pin.GetConnectionRecords().size();
  if (nets == 0) return;
  if (own.d_kind == 2 ? own.d_width <= 0 : pin.GetSignalName().d_kind != 2 || nets != 1) return;
  const auto bits = static_cast<std::size_t>(own.d_kind == 2 ? own.d_width : 1);
  SSignalName signal = pin.GetSignalName();
  signal.d_kind = own.d_kind;
  signal.d_first = own.d_first;
  signal.d_second = own.d_second;
  signal.d_width = static_cast<int>(bits);
  signal.d_descending = own.d_descending;
  if (const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(nets, bits); meeting.OpenBits() > 0) {
    const int last = static_cast<int>(meeting.Joined()) - 1;
    signal.d_first = own.d_second + (own.d_first >= own.d_second ? last : -last);
    signal.d_width = static_cast<int>(meeting.Joined());
  }
  pin.SetSignalName(signal);
}

}  // namespace

void MeetPortsFromTheLastBit(const std::vector<CHDLModulePtr>& modules, bool noBus) {
  const CHDLObjectFactoryPtr& factory = GetObjectFactory();
  std::vector<ConnectionRecord> records;
  ForEachPinOfABlockPort(modules, [&](CHDLModule& parent, const CHDLModule& instance, const CHDLModule& block,
                                      const CHDLPortPtr& pinPtr, const CHDLPort& port) {
    CHDLPort& pin = *pinPtr;
    const SSignalName& own = port.GetSignalName();
    const std::span<const ConnectionRecord> connections = pin.GetConnectionRecords();
    const std::size_t nets = connections.size();
    // (A port that is no range is one bit.)
    const std::size_t bits = own.d_kind != 2 ? 1 : own.d_width > 0 ? static_cast<std::size_t>(own.d_width) : 0;
    const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(nets, bits);
    if (bits == 0 || !meeting.Mismatched()) return;
    const std::string label = TextOf(instance.GetInstanceName());
    CNetlistLog::Instance().Print("WARNING: Block " + TextOf(parent.GetNameObject()) + ": pin " + DesignName(pin) +
                                  " of " + label + " is on " + std::to_string(nets) + (nets == 1 ? " net" : " nets") +
                                  ", but port " + DesignName(port) + " of block " + TextOf(block.GetNameObject()) +
                                  " has " + std::to_string(bits) +
                                  (bits == 1 ? " bit" : " bits") + "; they meet from the last bit, as Verilog joins them." + "\n");
    if (meeting.LeftOutNets() > 0) {
      records.assign(connections.begin() + static_cast<std::ptrdiff_t>(meeting.LeftOutNets()), connections.end());
      pin.ReplaceConnections(records);
      return;
    }
    // Bit by bit the open bits are left out, and an output's are no
    // matter; elsewhere Verilog would pad the connection with 0.
    if (noBus || port.GetDirection() == "output") return;
    const std::string raw = UnescapeName(label) + "_" + pin.GetSignalName().d_name + "_open";
    records.clear();
    for (std::size_t k = 0; k < meeting.OpenBits(); ++k) {
      SSignalName plain;
      plain.d_name = raw + (k == 0 ? std::string() : std::to_string(k + 1));
      plain.d_width = 1;
      auto wire = std::make_shared<CHDLWire>();
      wire->SetSignalName(plain);
      wire->SetName(factory->CreateName(plain.d_name));
      wire->AddMember(pinPtr);
      parent.AddWire(wire);
      records.push_back({std::move(wire), -1});
    }
    records.insert(records.end(), connections.begin(), connections.end());
    pin.ReplaceConnections(records);
  });
}

void NamePinsAsTheirPorts(const std::vector<CHDLModulePtr>& modules) {
  ForEachPinOfABlockPort(modules, [](CHDLModule&, const CHDLModule&, const CHDLModule&, const CHDLPortPtr& pin,
                                     const CHDLPort& port) {
    if (TextOf(port.GetNameObject()) != TextOf(pin->GetNameObject())) pin->SetName(port.GetNameObject());
    TakeRangeOf(*pin, port);
  });
}
