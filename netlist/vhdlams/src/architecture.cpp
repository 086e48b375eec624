// The architecture of a block: the block's nets and buses completed into
// its net table, alias chains, buffer signals for ports read inside the
// block, the declarations, the component declarations, the spare signals,
// the concurrent assignments and the instances.
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "attributes.h"
#include "kelmar/Queries.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

constexpr const char* kResolutionAttribute = "$$NotCommonProperty_VHDL Resolution Function";

bool HasBracket(std::string_view text) { return text.find_first_of("[]()") != std::string_view::npos; }

// One bit of a bus (D[3]), not a range of bits.
bool IsBitName(std::string_view name) {
  const VhdlName legal = LegalizeVhdlName(name);
  return !legal.range.empty() && legal.range.find(' ') == std::string::npos;
}

std::string NameOf(const Kelmar::IObject& object) {
  Kelmar::String name;
  object.GetName(name);
  return name.str();
}

}  // namespace

bool VHDLgen::CollectBlockNets(const Block& block, const std::string& blockName) {
  Kelmar::IteratorT<Kelmar::IBus> buses;
  block->GetIterBuses(buses);
  for (; buses.IsValid(); ++buses) {
    if (const BusMembers& members = MembersOf(*buses); !members.list && members.base.empty()) {
      Kelmar::String label;
      buses->GetLabel(label);
      PrintMessage(kMsgBusWithoutName, {label.str(), blockName});
      return false;
    }
    const std::string resolution = FirstAttribute(**buses, {kResolutionAttribute});
    // A bus of global nets only: the pins on it read the global signals, so
    // none types it; it has the default type.
    bool allGlobal = true;
    Kelmar::IteratorT<Kelmar::INet> members;
    for (buses->GetIterNetsConnected(members); members.IsValid() && allGlobal; ++members) allGlobal = members->IsGlobal();
    std::string_view rest = DeclaredBusLabel(*buses);
    for (bool more = true; more;) {
      const std::size_t comma = rest.find(',');
      const std::string_view part = rest.substr(0, comma);
      more = comma != std::string_view::npos;
      if (more) rest.remove_prefix(comma + 1);
      netdata* record = nullptr;
      if (!blockNets.Lookup(part, record)) {
        netdata made(part);
        // A bus kept apart from a port of its name is written with its own name, extended.
        if (const BusMembers& members = MembersOf(*buses); !members.shadowed.empty())
          made.vhdlName = ExtendedIdentifier(members.shadowed);
        if (const auto value = BusDefaultValue(*buses)) made.value = *value;
        record = &blockNets.Add(std::move(made));
      }
      if (!resolution.empty()) record->resolution = resolution;
      if (record->type.empty() && allGlobal) record->type = defaultTypes.array;
    }
  }

  Kelmar::IteratorT<Kelmar::INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); ++nets) {
    if (nets->IsGlobal()) continue;
    Kelmar::IteratorT<Kelmar::IBus> connected;
    nets->GetIterBusesConnected(connected);
    if (connected.IsValid()) continue;
    const std::string name = TableName(**nets);
    netdata* record = nullptr;
    // A net the block does not flag global is its own, whatever other blocks
    // flag global under its name; only DOMAIN and the reference terminals
    // are the design's under any block's plain net of their name.
    if (!blockNets.Lookup(name, record) && !HasBracket(name))
      if (netdata* designWide = globalNets.Find(name); designWide && designWide->isPort) record = designWide;
    if (!record) {
      netdata made(name);
      if (Kelmar::String label; nets->GetLabel(label) && label.str() != name) made.vhdlName = ExtendedIdentifier(label.str());
      if (const auto value = NetDefaultValue(*nets)) made.value = *value;
      made.supply = SupplyOf(*nets);
      record = &blockNets.Add(std::move(made));
    }
    if (HasBracket(name)) continue;
    if (const std::string resolution = FirstAttribute(**nets, {kResolutionAttribute}); !resolution.empty())
      record->resolution = resolution;
  }
  return true;
}

// Every alias ends at a record that is no alias: its value becomes that
// record's name. A chain that leads to a name in neither table stops there
// (reported); a chain that comes back to itself makes the record where it
// closes a plain signal, which the other records of the cycle then alias.
void VHDLgen::ResolveAliasChains() {
  std::unordered_map<const netdata*, const netdata*> ends;  // alias to its end (null: unknown)
  std::vector<netdata*> aliases;
  for (netdata& record : blockNets)
    if (!record.isPort && record.kind == kAlias) aliases.push_back(&record);
  for (netdata* alias : aliases) {
    std::vector<netdata*> chain;
    std::unordered_set<const netdata*> passed;
    netdata* current = alias;
    const netdata* end = nullptr;
    bool known = true;
    while (true) {
      if (current->kind != kAlias) {
        end = current;
        break;
      }
      if (const auto found = ends.find(current); found != ends.end()) {
        end = found->second;
        known = end != nullptr;
        break;
      }
      if (!passed.insert(current).second) {
        current->kind = kSignal;  // the cycle closes here
        current->value.clear();
        end = current;
        break;
      }
      chain.push_back(current);
      netdata* next = blockNets.Find(current->value);
      if (!next) next = globalNets.Find(current->value);
      if (!next) {
        PrintMessage(kMsgNetNotInLocalTable, {current->value});
        known = false;
        break;
      }
      current = next;
    }
    for (netdata* link : chain) {
      if (link == end) continue;
      if (known) link->value = end->text;
      ends[link] = known ? end : nullptr;
    }
  }
}

// A net joined to an INOUT port (or a terminal or quantity port) of another
// label is that port under the net's name: declared as its alias, not as a
// signal that an assignment would join to the port in one direction only.
// A net that is a bus member is that port in the bus's place, bit by bit
// (elementAliases). A second such port on the net cannot be joined to the
// first: it is reported and left apart rather than assigned one way.
// Two input ports on one net would both drive it, and an INOUT port on an
// input or INOUT port's net would be assigned one way: the second is
// reported and left apart as well.
void VHDLgen::AliasBidirectionalPortNets(const std::string& blockName) {
  std::unordered_map<const netdata*, const netdata*> aliasedBy;  // net to the port it became
  inoutBitNets_.clear();
  outputBitPorts_.clear();
  outputNetPorts_.clear();
  std::unordered_map<std::string, const netdata*> drivenBy;  // net to the input port that drives it
  const auto dropAssignment = [&](const netdata& port) {
    portBuffers.erase(port.text);
    if (port.IsArray() || port.text.find_first_of("[(") != std::string::npos) portBuffersLegal.erase(LegalizeVhdlName(port.text).identifier);
  };
  const auto becomePort = [&](netdata& net, const netdata& port) {
    net.kind = kAlias;
    net.value = port.text;
    net.type = port.type;
    aliasedBy.emplace(&net, &port);
    dropAssignment(port);
  };
  // A bus of another label under a port bus of its width is that port the
  // same way, member k being the port's bit k; the bus ports go first, so
  // that a scalar port on a member of such a bus finds it taken.
  const auto width = [](const netdata& record) { return std::abs(std::int64_t{record.left} - record.right) + 1; };
  std::vector<const netdata*> bitPorts;  // one-bit INOUT ports on bus bits
  for (netdata& port : blockNets) {
    if (!port.isPort || !port.IsArray()) continue;
    const auto inner = portNets.find(port.text);
    if (inner == portNets.end() || IsOwnNet(port.text, inner->second)) continue;
    netdata* bus = blockNets.Find(inner->second);
    if (port.kind == kSignal && !port::IEquals(port::TrimView(port.mode), "inout")) {
      // An output port bus assigned from another output port bus reads it: through its buffer.
      if (bus && bus->isPort && port::IEquals(port::TrimView(port.mode), "out") &&
          port::IEquals(port::TrimView(bus->mode), "out"))
        netPinModes[inner->second] = "IN ";
      continue;
    }
    // A one-bit INOUT port on a scalar net: the net is the port's bit, both ways.
    if (bus && !bus->isPort && !bus->IsArray() && bus->kind != kAlias && port.left == port.right &&
        !HasBracket(inner->second)) {
      inoutBitNets_.emplace_back(inner->second, port.vhdlName + "(" + std::to_string(port.left) + ")");
      dropAssignment(port);
      continue;
    }
    // On a bit of a bus or an output port bus, its bit stands in the bus
    // bit's place as a scalar port does (below).
    if (port.left == port.right && HasBracket(inner->second) && IsBitName(inner->second) &&
        (!bus || !bus->isPort || port::IEquals(port::TrimView(bus->mode), "out"))) {
      bitPorts.push_back(&port);
      continue;
    }
    if (!bus || bus->isPort || !bus->IsArray() || width(*bus) != width(port)) continue;
    if (bus->kind == kAlias) {
      if (const auto first = aliasedBy.find(bus); first != aliasedBy.end()) {
        PrintMessage(kMsgPortNotJoined, {blockName, port.text, inner->second, "port " + first->second->text, port.text});
        dropAssignment(port);
      }
      continue;
    }
    becomePort(*bus, port);
  }
  const auto leaveApart = [&](const netdata& port, const std::string& net, const std::string& joined) {
    const auto label = portNetLabels.find(port.text);
    PrintMessage(kMsgPortNotJoined,
                 {blockName, port.text, label != portNetLabels.end() ? label->second : net, "port " + joined, port.text});
    dropAssignment(port);
  };
  // An INOUT port on a bus bit (a scalar port, or the bit of a one-bit one)
  // stands in the bit's place: the block refers to the bit as the port,
  // both ways. On a bit of an output port bus it stands in the bit's place
  // as the block reads and drives it, and the output's bit is assigned
  // from it (through the output's buffer, which its readers here make it
  // need). A bit of another port, or one a port stands for already, is
  // left apart (reported).
  const auto standInForBit = [&](const netdata& port, const std::string& bitName, const std::string& reference) {
    const VhdlName bit = LegalizeVhdlName(bitName);
    const std::string element = bit.identifier + bit.range;
    const netdata* bus = blockNets.Find(bitName);
    if (bus && bus->isPort) {
      if (port.kind != kSignal || bus->kind != kSignal || !port::IEquals(port::TrimView(bus->mode), "out")) {
        leaveApart(port, bitName, bitName);
      } else if (const auto [taken, added] = outputBitPorts_.try_emplace(element, reference); !added) {
        leaveApart(port, bitName, taken->second);
      } else {
        netPinModes[bitName] = "IN ";
        dropAssignment(port);
      }
      return;
    }
    if (const auto first = bus ? aliasedBy.find(bus) : aliasedBy.end(); first != aliasedBy.end()) {
      leaveApart(port, bitName, first->second->text);
    } else if (const auto [taken, added] = elementAliases.try_emplace(element, reference); !added) {
      leaveApart(port, bitName, taken->second);
    } else {
      dropAssignment(port);
    }
  };
  for (const netdata* port : bitPorts)
    standInForBit(*port, portNets.at(port->text), port->vhdlName + "(" + std::to_string(port->left) + ")");
  for (netdata& port : blockNets) {
    if (!port.isPort || port.IsArray()) continue;
    const bool input = port.kind == kSignal && port::IEquals(port::TrimView(port.mode), "in");
    const auto inner = portNets.find(port.text);
    if (inner == portNets.end() || IsOwnNet(port.text, inner->second)) continue;
    if (port.kind == kSignal && !input && !port::IEquals(port::TrimView(port.mode), "inout")) {
      // An output assigned from another output port (or a bit of an output bus) reads it: through its buffer.
      if (const netdata* source =
              HasBracket(inner->second) ? blockNets.Find(inner->second) : blockNets.FindKey(inner->second);
          source && source->isPort && port::IEquals(port::TrimView(source->mode), "out"))
        netPinModes[inner->second] = "IN ";
      continue;
    }
    const auto leaveApartFrom = [&](const std::string& joined) { leaveApart(port, inner->second, joined); };
    // An input or INOUT port's net that an INOUT port (or another input) is
    // on: an assignment would join them one way only (or drive an input).
    // An input on an INOUT port's net drives that port, which is a join.
    const auto onJoinablePort = [&](const netdata* net) {
      return net && net->isPort && net->kind == kSignal && port.kind == kSignal &&
             !port::IEquals(port::TrimView(net->mode), "out");
    };
    if (input) {
      // An input cannot drive another input (or INOUT) port's bit.
      if (const netdata* bus = HasBracket(inner->second) ? blockNets.Find(inner->second) : nullptr;
          bus && bus->isPort && !port::IEquals(port::TrimView(bus->mode), "out")) {
        leaveApartFrom(inner->second);
      } else if (const netdata* net = HasBracket(inner->second) ? nullptr : blockNets.FindKey(inner->second);
                 onJoinablePort(net) && port::IEquals(port::TrimView(net->mode), "in")) {
        leaveApartFrom(net->text);  // it would assign the input it is on
      } else if (const auto [first, added] = drivenBy.emplace(inner->second, &port); !added) {
        leaveApartFrom(first->second->text);
      }
      continue;
    }
    if (HasBracket(inner->second)) {
      if (IsBitName(inner->second)) standInForBit(port, inner->second, port.vhdlName);
      continue;
    }
    netdata* net = blockNets.FindKey(inner->second);
    // On an output port's net the port is assigned from it: it reads the
    // output, through its buffer. An INOUT port is that buffer itself: the
    // block reads and drives the net as the port, both ways, and the output
    // is assigned from it (a second one is assigned from the first).
    if (net && net->isPort && port.kind == kSignal && port::IEquals(port::TrimView(net->mode), "out")) {
      netPinModes[inner->second] = "IN ";
      if (port::IEquals(port::TrimView(port.mode), "inout") && outputNetPorts_.try_emplace(net->text, port.text).second) {
        dropAssignment(port);
        continue;
      }
    }
    if (onJoinablePort(net)) {
      leaveApartFrom(net->text);
      continue;
    }
    if (!net || net->isPort || net->IsArray()) continue;
    if (net->kind == kAlias) {
      if (const auto first = aliasedBy.find(net); first != aliasedBy.end()) leaveApartFrom(first->second->text);
      continue;
    }
    becomePort(*net, port);
  }
}

void VHDLgen::JoinSharedBusBits(const Block& block, const std::string& blockName) {
  sharedBitAssignments.clear();
  globalBitAssignments.clear();
  if (portBusModes.empty()) return;
  const auto modeOf = [&](const Kelmar::IBus& bus) -> std::string_view {
    const auto found = portBusModes.find(IndexOf(bus));
    return found == portBusModes.end() ? std::string_view() : port::TrimView(found->second);
  };
  Kelmar::IteratorT<Kelmar::IBus> buses;
  block->GetIterBuses(buses);
  for (; buses.IsValid(); ++buses) {
    const std::string_view mode = modeOf(**buses);
    if (mode.empty()) continue;  // no port's bus
    const BusMembers& members = MembersOf(*buses);
    if (members.list) continue;
    Kelmar::IteratorT<Kelmar::INet> nets;
    buses->GetIterNetsConnected(nets);
    for (std::int64_t position = 0; nets.IsValid(); ++nets, ++position) {
      Kelmar::String labelText;
      nets->GetLabel(labelText);
      const std::string& label = labelText.str();
      const std::string named = BusMemberName(*nets, label);  // the name the block knows the net by
      const std::string bit = MemberBitName(members, position);
      // A global net on an output or INOUT port's bit drives that bit (an
      // INOUT one is reported); an input port's bit drives a global net that
      // is no supply (its readers here and elsewhere read the port).
      if (nets->IsGlobal() && label.find_first_of("[(") == std::string::npos) {
        const bool supply = SupplyOf(*nets) != 0;
        const bool drives = port::IEquals(mode, "out") || port::IEquals(mode, "buffer") || port::IEquals(mode, "inout");
        const bool driven = port::IEquals(mode, "in") && !supply;
        // An input's bit that every instance puts on that global net itself: the block reads the global.
        if (driven && busBitsReadingTheirGlobal_.count({IndexOf(**buses), position})) continue;
        if (drives || driven) {
          globalBitAssignments.push_back({bit, label, driven});
          continue;
        }
      }
      if (named.empty() || named == bit) continue;
      Kelmar::IteratorT<Kelmar::IBus> first;
      nets->GetIterBusesConnected(first);
      const std::string_view namedMode = modeOf(**first);
      const auto leaveApart = [&] {
        PrintMessage(kMsgPortNotJoined, {blockName, bit, label, "port " + named, bit});
      };
      if (port::IEquals(mode, "out") || port::IEquals(mode, "buffer")) {
        sharedBitAssignments.emplace_back(bit, named);
        // An output port read here is read through its buffer.
        if (port::IEquals(namedMode, "out")) netPinModes[named] = "IN ";
      } else if (port::IEquals(mode, "in")) {
        if (port::IEquals(namedMode, "in") || port::IEquals(namedMode, "inout")) {
          leaveApart();
        } else {
          sharedBitAssignments.emplace_back(named, bit);
        }
      } else if (namedMode.empty()) {
        // An INOUT bit stands in the place of an inner bus's bit.
        const VhdlName from = LegalizeVhdlName(named);
        const VhdlName to = LegalizeVhdlName(bit);
        if (!elementAliases.emplace(from.identifier + from.range, to.identifier + to.range).second) leaveApart();
      } else {
        leaveApart();
      }
    }
  }
}

std::string VHDLgen::ElementReference(std::string legal, const std::string& index) const {
  if (const auto buffer = portBuffersLegal.find(legal); buffer != portBuffersLegal.end()) legal = buffer->second;
  const std::string element = legal + "(" + index + ")";
  if (const auto alias = elementAliases.find(element); alias != elementAliases.end()) return alias->second;
  const netdata* record = blockNets.Find(element);
  if (record && record->kind == kAlias && record->isArrayElement && record->vhdlName == element) return record->value;
  return NetIdentifier(legal, true) + "(" + index + ")";
}

std::string VHDLgen::BitReference(std::string_view bitName) const {
  const std::size_t open = bitName.find_first_of("[(");
  const std::size_t close = bitName.find_last_of("])");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::string(bitName);
  std::string_view index = bitName.substr(open + 1, close - open - 1);
  // A one-bit range (the own net p[5:5] of a one-bit port) names its bit.
  if (const std::size_t colon = index.find(':'); colon != std::string_view::npos && index.substr(0, colon) == index.substr(colon + 1))
    index = index.substr(0, colon);
  return ElementReference(LegalizeVhdlName(bitName.substr(0, open)).identifier, std::string(index));
}

void VHDLgen::MakeNetNamesUnique(std::initializer_list<std::string_view> units) {
  renamedNets_.clear();
  renamedBuses_.clear();
  globalsBesidePorts_.clear();
  auto& visible = visibleNames_;
  visible.clear();
  for (const std::string_view name : NamesVisibleInEveryUnit()) visible.emplace(name);
  visible.insert(defaultTypes.scalar);
  visible.insert(defaultTypes.array);
  for (const auto& [cell, unused] : suffixedDeclNames) visible.insert(LegalizeVhdlName(cell).identifier);
  for (const netdata& record : blockNets) visible.insert(record.type);
  netIdentifiers_.Reset(blockNets.Count());
  std::uint32_t position = 0;
  // Extended identifiers compare exactly: those the block has already (ports
  // apart from their case twins), which a renamed net must not repeat. The
  // nets' are kept for the instance labels, which must not repeat them either.
  std::unordered_set<std::string>& extendedTaken = extendedIdentifiers_;
  extendedTaken.clear();
  // Of those, the ones scalar ports and bus ports hold: a net renamed from
  // one is referred to by its new identifier where no reference of its own
  // kind can mean a port (a net force beside a bus port force[1:0], a bus
  // beside a scalar port); a bus beside a bus port of its identifier has
  // its own record, which its bits follow, and so has a net beside a scalar
  // port (shadowedNets_).
  std::unordered_set<std::string> scalarPorts;
  std::unordered_set<std::string> busPorts;
  for (const netdata& record : blockNets)
    if (record.isPort && !record.vhdlName.empty() && record.vhdlName[0] == '\\') {
      extendedTaken.insert(record.vhdlName);
      (record.IsArray() ? busPorts : scalarPorts).insert(record.vhdlName);
    }
  // So are those of the global nets written apart from a case twin (\g\ beside G),
  // and of the components declared as extended identifiers (a block named work).
  for (const auto& [legal, extended] : renamedGlobals_) extendedTaken.insert(extended);
  for (const auto& [cell, unused] : suffixedDeclNames) {
    if (const auto entity = entityNames_.find(cell); entity != entityNames_.end() && !entity->second.empty() &&
                                                      entity->second[0] == '\\') {
      extendedTaken.insert(entity->second);
    } else if (const std::string legal = LegalizeVhdlName(cell).identifier; port::IEquals(legal, "work")) {
      extendedTaken.insert(ExtendedIdentifier(legal));
    }
  }
  for (netdata& record : blockNets) {
    const std::uint32_t at = position++;
    const std::string& name = record.vhdlName;
    if (!record.isPort && name.size() > 2 && name[0] == '\\' && !record.isArrayElement &&
        (visible.count(name) || !extendedTaken.insert(name).second)) {
      // A net written as an extended identifier already, which a port or a
      // component of the block (a block named and) took.
      const std::string inner = name.substr(1, name.size() - 2);
      std::string extended = name;
      for (int n = 1; extended == name || !extendedTaken.insert(extended).second; ++n)
        extended = "\\" + inner + "_" + std::to_string(n) + "\\";
      if (!(record.IsArray() ? busPorts : scalarPorts).count(name))
        (record.IsArray() ? renamedBuses_ : renamedNets_).emplace(name, extended);
      record.vhdlName = std::move(extended);
      continue;
    }
    if (name.empty() || name[0] == '\\' || record.isArrayElement) continue;
    if (record.isPort) {
      InsertNetIdentifier(name, at);
      continue;
    }
    if (!visible.count(name) && InsertNetIdentifier(name, at)) continue;
    std::string extended = ExtendedIdentifier(name);
    for (int n = 1; !extendedTaken.insert(extended).second; ++n) extended = ExtendedIdentifier(name + "_" + std::to_string(n));
    (record.IsArray() ? renamedBuses_ : renamedNets_).emplace(name, extended);
    record.vhdlName = std::move(extended);
  }
  // Ports renamed apart from a case twin are referred to by their extended identifiers.
  for (const netdata& record : blockNets) {
    if (!record.isPort || record.vhdlName.empty() || record.vhdlName[0] != '\\') continue;
    const VhdlName legal = LegalizeVhdlName(record.text);
    if (legal.identifier != record.vhdlName)
      (record.IsArray() ? renamedBuses_ : renamedNets_).emplace(legal.identifier, record.vhdlName);
  }
  // Global nets renamed apart from a case twin, unless a net of the block takes their name.
  for (const auto& [legal, extended] : renamedGlobals_)
    if (!blockNets.FindKey(legal)) renamedNets_.emplace(legal, extended);
  // So have the buses named like ports on other buses.
  for (const std::uint64_t bus : shadowedBuses_) {
    const BusMembers& members = busMembers_.at(bus);
    if (const netdata* record = blockNets.Find(members.declared); record && !record->isPort)
      renamedBuses_.emplace(LegalizeVhdlName(members.base).identifier, record->vhdlName);
  }
  // A global net that a net, bus, port or component of the block hides (a
  // net g beside the global G: the block's declaration hides the package's),
  // or its entity or architecture, is referred to by its selected name there.
  if (!basicGlobals_.empty()) {
    // A net of the global's own name is the global net; a bus or a unit of it hides it.
    const auto hide = [&](std::string_view identifier, bool unit = false) {
      const auto global = basicGlobals_.find(std::string(identifier));
      if (global != basicGlobals_.end() && (unit || global->second != identifier))
        renamedNets_.emplace(global->second, "work.gsigdecl." + global->second);
    };
    for (const netdata& record : blockNets)
      if (!record.vhdlName.empty() && record.vhdlName[0] != '\\' && !record.isArrayElement) hide(record.vhdlName, record.IsArray());
    for (const netdata& record : blockNets) {
      if (!record.isPort || record.IsArray() || record.vhdlName.empty()) continue;
      // A port written as an extended identifier (\rdio\, named like a
      // cell) is named like the global by its legal name all the same.
      const std::string legal = record.vhdlName[0] == '\\' ? LegalizeVhdlName(record.text).identifier : record.vhdlName;
      if (!basicGlobals_.count(legal)) continue;
      if (const auto net = portNets.find(record.text); net != portNets.end() && net->second != record.text)
        globalsBesidePorts_.insert(legal);
    }
    for (const auto& [cell, unused] : suffixedDeclNames) hide(LegalizeVhdlName(cell).identifier, true);
    for (const std::string_view unit : units) hide(unit, true);
  }
  // So is one written as an extended identifier that a bus, component or
  // unit of the block is declared with (a global file beside a bus
  // file[1:0] or a block file).
  if (!extendedGlobals_.empty()) {
    const auto hide = [&](const std::string& identifier) {
      if (extendedGlobals_.count(identifier)) renamedNets_.emplace(identifier, "work.gsigdecl." + identifier);
    };
    for (const netdata& record : blockNets)
      if (record.IsArray() && !record.isArrayElement) hide(record.vhdlName);
    for (const auto& [cell, unused] : suffixedDeclNames) {
      hide(LegalizeVhdlName(cell).identifier);
      if (const auto entity = entityNames_.find(cell); entity != entityNames_.end()) hide(entity->second);
    }
    for (const std::string_view unit : units) hide(std::string(unit));
  }
  // The scalar nets of one-bit INOUT ports are referred to as the ports' bits.
  for (const auto& [net, bit] : inoutBitNets_) renamedNets_[LegalizeVhdlName(net).identifier] = bit;
  // The nets named like ports on other nets have their identifiers already; references find them here.
  for (const auto& [net, name] : shadowedNets_)
    if (const netdata* record = blockNets.FindKey(name); record && !record->isPort) renamedNets_.emplace(LegalizeVhdlName(name).identifier, record->vhdlName);
}

// The use the block's pins make of a port's net. The pins of a bus port sit
// on its members (Q[3] of Q[3:0]): the first member used in a way the
// declared mode does not allow decides.
std::string VHDLgen::UsedMode(const std::string& net, const std::string& declared) const {
  const auto found = netPinModes.find(net);
  const std::string used = found == netPinModes.end() ? std::string() : found->second;
  const std::size_t open = net.find_first_of("[(");
  if (!IsModeCompatible(declared, used) || open == std::string::npos || open == 0) return used;
  const std::string prefix = net.substr(0, open + 1);
  for (auto member = netPinModes.lower_bound(prefix);
       member != netPinModes.end() && member->first.compare(0, prefix.size(), prefix) == 0; ++member) {
    if (!IsModeCompatible(declared, member->second)) return member->second;
  }
  return used;
}

void VHDLgen::MakePortBuffers() {
  std::vector<netdata*> ports;
  for (netdata& record : blockNets)
    if (record.isPort) ports.push_back(&record);
  for (const netdata* port : ports) {
    const std::string portName = ParenthesisForm(port->text);
    portModes[portName] = port->mode;
    if (std::string key = RangeKey(portName); key != portName) portModes[std::move(key)] = port->mode;
    const auto net = portNets.find(port->text);
    const std::string inner = net == portNets.end() ? std::string() : net->second;
    if (!blockNets.Contains(inner) && !globalNets.Contains(inner)) continue;
    if (!IsOwnNet(port->text, inner) || IsModeCompatible(port->mode, UsedMode(inner, port->mode))) continue;
    if (const auto inout = outputNetPorts_.find(port->text); inout != outputNetPorts_.end()) {
      portBuffers[portName] = inout->second;  // an INOUT port on the net serves
      continue;
    }

    std::string name = port->text + "_buffer";
    if (const std::size_t vector = port->type.find("vector"); vector != std::string::npos && vector > 0) {
      const std::size_t paren = port->text.find('(');
      const std::size_t bracket = port->text.find('[');
      if (paren != std::string::npos && paren > 0) {
        name = port->text.substr(0, paren) + "_buffer" + port->text.substr(paren);
      } else if (bracket != std::string::npos && bracket > 0) {
        name = port->text.substr(0, bracket) + "_buffer" + port->text.substr(bracket);
      } else {
        name = port->text;
      }
    }
    name = ParenthesisForm(name);
    // Free in the tables and, as VHDL compares names, among the identifiers
    // (the buffers of case twins P[2:0] and p[2:0]); a number goes before the index.
    // A numbered candidate is looked up as it is, not as a bit of a bus
    // (y_buffer0 beside a bus y_buffer[1:0]), else no number would do.
    const auto taken = [&](const std::string& candidate, bool bitNames = true) {
      if (bitNames ? blockNets.Contains(candidate) || globalNets.Contains(candidate)
                   : blockNets.ContainsNameOrBus(candidate, false) || globalNets.ContainsNameOrBus(candidate, false))
        return true;
      const std::string identifier = LegalizeVhdlName(candidate).identifier;
      return !identifier.empty() && identifier[0] != '\\' && IsNetIdentifier(identifier);
    };
    const std::size_t index = name.find('(');
    std::string unique = name;
    for (int n = 0; taken(unique, n == 0); ++n)
      unique = index == std::string::npos || index == 0
                   ? name + std::to_string(n)
                   : name.substr(0, index) + std::to_string(n) + name.substr(index);

    netdata buffer(unique);
    buffer.value = port->value;
    buffer.floating = port->floating;
    buffer.kind = port->kind;
    buffer.type = port->type;
    const auto at = static_cast<std::uint32_t>(blockNets.Count());
    const netdata& added = blockNets.Add(std::move(buffer));
    portBuffers[portName] = unique;
    // A label keeps clear of the buffer's identifier too.
    if (!added.vhdlName.empty() && added.vhdlName[0] != '\\' && &blockNets.At(at) == &added)
      InsertNetIdentifier(added.vhdlName, at);
    if (port->IsArray() || port->text.find_first_of("[(") != std::string::npos)
      portBuffersLegal[LegalizeVhdlName(portName).identifier] = LegalizeVhdlName(unique).identifier;
  }
}

bool VHDLgen::WriteArchitecture(const Block& block) {
  const std::string blockName = NameOf(*block);
  if (!CollectBlockNets(block, blockName)) {
    portBuffers.clear();
    portBuffersLegal.clear();
    return false;
  }
  AssignNetKindsFromPins(block);
  CollectInstancesAndShunts(block);

  const std::string architecture = LegalizeVhdlName("arch_" + blockName).identifier;
  Out() << indent << "architecture " << architecture << " of " << EntityIdentifier(blockName) << " is\n";
  Kelmar::ListAttribute attributes;
  block->GetAttributes(attributes);
  WriteCommentLines(attributes);
  WriteConstantDeclarations(attributes);

  AliasBidirectionalPortNets(blockName);
  // The type of an element of a port vector.
  const auto elementType = [&](const netdata* port) {
    std::string type = port ? port->type : std::string();
    if (type.size() > 7 && port::IEquals(std::string_view(type).substr(type.size() - 7), "_vector")) {
      type.resize(type.size() - 7);
    } else {
      type = defaultTypes.scalar;
    }
    return type;
  };
  // A port's net of another label that no pin touches has the port's type
  // (a one-bit port vector's scalar net, the type of its element).
  for (const netdata& port : blockNets) {
    if (!port.isPort || port.type.empty()) continue;
    const auto inner = portNets.find(port.text);
    if (inner == portNets.end() || IsOwnNet(port.text, inner->second)) continue;
    netdata* net = HasBracket(inner->second) ? blockNets.Find(inner->second) : blockNets.FindKey(inner->second);
    if (!net || net->isPort || !net->type.empty()) continue;
    if (net->IsArray() == port.IsArray()) {
      net->type = port.type;
    } else if (port.IsArray() && port.left == port.right) {
      net->type = elementType(&port);
    }
  }
  // So do the nets of a port that lists them, with the type of its elements.
  for (const ListedPortBit& bit : listedPortBits) {
    // An output bit on an output port's net (or bit) reads that port: through its buffer.
    if (bit.fromNet)
      if (const netdata* source = HasBracket(bit.net) ? blockNets.Find(bit.net) : blockNets.FindKey(bit.net);
          source && source->isPort && port::IEquals(port::TrimView(source->mode), "out"))
        netPinModes[bit.net] = "IN ";
    if (HasBracket(bit.net)) continue;
    netdata* net = blockNets.FindKey(bit.net);
    if (!net || net->isPort || !net->type.empty() || net->IsArray()) continue;
    net->type = elementType(blockNets.FindKey(bit.portBit.substr(0, bit.portBit.find('('))));
  }
  JoinSharedBusBits(block, blockName);
  MakeNetNamesUnique({EntityIdentifier(blockName), architecture});
  ResolveAliasChains();
  ++indent;
  MakePortBuffers();
  // The output bits INOUT ports stand in for, as the block refers to them: in its buffer.
  for (const auto& [element, reference] : outputBitPorts_) {
    const std::size_t open = element.rfind('(');
    std::string legal = element.substr(0, open);
    if (const auto buffer = portBuffersLegal.find(legal); buffer != portBuffersLegal.end()) legal = buffer->second;
    elementAliases.try_emplace(legal + element.substr(open), reference);
  }
  NameInstances(block);
  for (const bool aliases : {false, true}) {
    for (netdata& record : blockNets)
      if (!record.isPort && (record.kind == kAlias) == aliases && !record.isArrayElement)
        WriteObjectDeclaration(record);
  }
  --indent;
  Out() << "\n";

  declarationConflict = false;
  WriteComponentDeclarations(block);
  openSignal = AddSpareSignal("Leftstd_logic", "std_logic", "std_logic'left");
  for (const auto& [base, record] : spareSignals) WriteObjectDeclaration(*record);

  Out() << indent << "begin\n\n";
  ++indent;
  WriteConcurrentAssignments();
  supplyDrives.clear();
  const bool written = !declarationConflict && WriteInstances(block);
  for (const auto& [name, value] : supplyDrives) Out() << indent << name << " <= '" << value << "';\n\n";
  supplyDrives.clear();
  --indent;
  Out() << indent << "end architecture " << architecture << ";\n\n";
  Out().flush();

  blockComponentDecls[blockName] = componentDecls;
  portBuffers.clear();
  portBuffersLegal.clear();
  return written;
}

}  // namespace vhdlams
