// Port clauses: of an entity (the block's port components, which also become
// the block's port records, with the VHDL attributes they carry) and of a
// component declaration (the component's pins, or the ports of its model).
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <sstream>

#include "attributes.h"
#include "kelmar/PinBits.h"
#include "kelmar/Queries.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"
#include "vhdlams/vector_values.h"

namespace vhdlams {
namespace {

constexpr int kPortClauseWidth = 6;  // "port( "
// The mode of a port whose pin type gives none (untyped, digital, or a text
// of no known mode): the port may then be driven and read.
constexpr const char* kUnknownPortMode = "INOUT ";

// The table key of a bus port's vector in one form: D(0) and D[1:0] are
// both the vector D in VHDL, so D() is keyed D[].
std::string VectorKey(std::string_view name) {
  std::string key = StripIndexContents(name);
  if (key.ends_with("()")) key.replace(key.size() - 2, 2, "[]");
  return key;
}

}  // namespace

// One port of the clause as the database gives it: a port component of a
// block, or a pin of a component.
struct VHDLgen::PortSource {
  VHDLgen::Comp portComp;
  VHDLgen::Pin pin;
  std::string formal;  // a pin's name as its block's port gives it (with a range); empty: the pin's name
  std::string identifier;  // the identifier its block's entity gives the port; empty: the legal name

  template <typename Visit>
  auto With(Visit visit) const {
    return portComp.IsValid() ? visit(*portComp) : visit(*pin);
  }
  std::string Name() const {
    if (!formal.empty()) return formal;
    Kelmar::String name;
    if (portComp.IsValid()) {
      portComp->GetLabel(name);
    } else {
      pin->GetName(name);
    }
    return name.str();
  }
  Kelmar::ListAttribute Attributes() const {
    Kelmar::ListAttribute list;
    With([&](const auto& object) { return object.GetAttributes(list); });
    return list;
  }
};

namespace {

// The value after " := ": as written when quoted, else in the quotes of its shape.
std::string QuotedValue(const netdata& record) {
  const std::string& value = record.value;
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) return value;
  const char quote = record.IsArray() ? '"' : '\'';
  return quote + value + quote;
}

// Calls `visit(port, name)` for each port of the block's port components.
template <typename Visit>
void ForEachBlockPort(const VHDLgen::Block& block, Visit visit) {
  Kelmar::IteratorT<Kelmar::IComp> comps;
  block->GetIterComps(Kelmar::Query::kPortComponents, comps);
  for (; comps.IsValid(); ++comps) {
    Kelmar::ContainerT<Kelmar::IPort> dbPort;
    if (!comps->GetAssociatedPort(dbPort) || !dbPort.IsValid()) continue;
    Kelmar::String name;
    dbPort->GetName(name);
    visit(*dbPort, name.str());
  }
}

// A label up to its index.
std::string BaseName(const std::string& label) { return label.substr(0, label.find_first_of("[(")); }

// What the buses of a block and its bus ports claim, by their bases as VHDL
// compares them: the base as written, its bracket, and the bits it holds
// (every bit for a port, whose range a net cannot widen).
struct BusClaim {
  std::string base;
  char open;
  modelmap::BitRange range;
  bool port;
};
using BusClaims = std::unordered_map<std::string, std::vector<BusClaim>, port::IHash, port::IEqual>;

// Whether the tables would take a net label for a bit that a bus or bus
// port claims: a base of `claims` with an index (A(0), a[3]), or a name
// they read as a bit (A0 or A7 for A[], as NetTable::Match reads it). A bit
// name of a bus's base as written, with its bracket, beyond the bus's range
// (D[2] beside D[1:0]) is no such bit: it widens the bus's vector.
bool TakenForABusBit(const std::string& label, const BusClaims& claims) {
  const auto claimed = [&](const std::string& base, char open, const std::string& digits) {
    const auto found = claims.find(base);
    if (found == claims.end()) return false;
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return true;
    const std::int64_t bit = std::stoll(digits);
    for (const BusClaim& claim : found->second) {
      const std::int64_t low = std::min(claim.range.left, claim.range.right);
      const std::int64_t high = std::max(claim.range.left, claim.range.right);
      if (claim.port || claim.base != base || (open != 0 && claim.open != open) || (bit >= low && bit <= high))
        return true;
    }
    return false;
  };
  if (const std::size_t open = label.find_first_of("[("); open != std::string::npos) {
    const char close = label[open] == '[' ? ']' : ')';
    if (open == 0 || label.back() != close) return false;
    return claimed(label.substr(0, open), label[open], label.substr(open + 1, label.size() - open - 2));
  }
  const std::size_t start = label.find_first_of("0123456789");
  if (start == std::string::npos || start == 0 || label.find_first_not_of("0123456789", start) != std::string::npos)
    return false;
  const auto found = claims.find(label.substr(0, start));
  if (found == claims.end()) return false;
  // The tables compare these bases exactly. The name is never written as
  // the bit it reads as, so beyond the bus's range too (D2 beside D[1:0]) it
  // is a net of its own; within the range, it is so as any bit name.
  for (const BusClaim& claim : found->second)
    if (claim.base == label.substr(0, start)) return true;
  return false;
}

}  // namespace

void VHDLgen::WritePortDeclaration(const netdata& record, const std::string& mode, bool floating) {
  std::ostream& stream = Out();
  WriteObjectKeyword(stream, record);
  stream << record.vhdlName << " : " << mode;
  if (!record.resolution.empty()) stream << record.resolution << " ";
  stream << (!record.type.empty() ? record.type : record.IsArray() ? defaultTypes.array : defaultTypes.scalar);
  if (record.IsArray()) stream << record.rangeText;
  if (!record.value.empty()) {
    stream << " := " << QuotedValue(record);
  } else if (floating && record.kind == kSignal &&
             (record.floating || port::IEquals(port::TrimView(mode), "inout"))) {
    // A std_logic INOUT port that its block does not drive adds no value
    // to the net outside: without a default it would add 'U'. So does an
    // output's bit that nothing inside drives.
    stream << FloatingDefault(record);
  }
}

std::string VHDLgen::BlockPortName(const Kelmar::IPort& port) {
  Kelmar::String label;
  port.GetName(label);
  std::string name = label.str();
  const std::size_t open = name.find_first_of("[(");
  if (open != std::string::npos && !HasUnindexableRange(name)) return name;
  Kelmar::IteratorT<Kelmar::IBus> buses;
  port.GetIterBusesConnected(buses);
  if (!buses.IsValid()) {
    // A range no vector can index on plain nets (a one-bit port
    // P[1000000000:1000000000] on net n), or no range on a list of nets
    // (P on nets a, b): as wide as its nets, n-1 down to 0. On no net at
    // all such a range is one bit: it costs nothing by what it claims.
    std::int64_t count = 0;
    Kelmar::IteratorT<Kelmar::INet> nets;
    for (port.GetIterNetsConnected(nets); nets.IsValid(); ++nets) ++count;
    if (open == std::string::npos) return count > 1 ? name + "[" + std::to_string(count - 1) + ":0]" : name;
    count = std::max<std::int64_t>(count, 1);
    const char close = name[open] == '[' ? ']' : ')';
    return name.substr(0, open + 1) + std::to_string(count - 1) + ":0" + close;
  }
  const BusMembers& members = MembersOf(*buses);
  if (members.list) return name;
  return name.substr(0, open) + members.open + std::to_string(members.range.left) + ":" + std::to_string(members.range.right) +
         members.close;
}

// A scalar port's net whose label is the port's name in another case (port
// A on net a) is the port, as VHDL compares names. A net whose label is a
// scalar port's name while that port is on another net (ports P and Q on
// nets Q and P) is not the port: it is kept apart in the tables under a name
// no label of the design gives, and written as the extended identifier of
// its label.
std::string VHDLgen::ShadowName(std::string name) {
  for (char& c : name) {
    if (c == '[') c = '\x02';
    if (c == ']') c = '\x03';
    if (c == '(') c = '\x04';
    if (c == ')') c = '\x05';
    if (c == ',') c = '\x06';
  }
  return name + kShadowMark;
}

void VHDLgen::FindNetsNamedLikePorts(const Block& block) {
  shadowedNets_.clear();
  std::unordered_map<std::string, std::uint64_t> portNetsByName;  // scalar port to its net (0: none)
  std::unordered_map<std::uint64_t, std::string> portsByNet;  // the net of a scalar port to the first such port
  ForEachBlockPort(block, [&](const Kelmar::IPort& dbPort, const std::string& name) {
    if (name.find_first_of("[(") != std::string::npos) return;
    Kelmar::IteratorT<Kelmar::INet> nets;
    dbPort.GetIterNetsConnected(nets);
    portNetsByName.emplace(name, nets.IsValid() ? IndexOf(**nets) : 0);
    if (!nets.IsValid()) return;
    // Of the ports on one net, the one its label names (p6 on net P6 after
    // p5), in its case where a twin is on it too, is the net.
    const auto names = [label = nets->LabelView()](const std::string& port) {
      return port == label ? 2 : port::IEquals(port, label) ? 1 : 0;
    };
    const auto [first, added] = portsByNet.emplace(IndexOf(**nets), name);
    if (!added && names(name) > names(first->second)) first->second = name;
  });
  caseTwinPorts_.clear();
  std::unordered_map<std::string, const std::string*, port::IHash, port::IEqual> byIdentifier;
  for (const auto& [name, net] : portNetsByName)
    if (const auto [twin, added] = byIdentifier.emplace(name, &name); !added) {
      caseTwinPorts_.insert(name);
      caseTwinPorts_.insert(*twin->second);
    }
  // The buses of the block and its bus ports, by their bases as VHDL compares them.
  BusClaims claims;
  Kelmar::IteratorT<Kelmar::IBus> blockBuses;
  for (block->GetIterBuses(blockBuses); blockBuses.IsValid(); ++blockBuses) {
    const BusMembers& members = MembersOf(*blockBuses);
    if (members.list || members.base.empty()) continue;
    claims[members.base].push_back({members.base, members.open, members.range, false});
  }
  // A one-bit port's own net may carry its name (p[0:0]): it is the port, not a net beside it.
  std::unordered_map<std::uint64_t, std::string> bitPortNets;
  // The own net of a port whose range no vector can index (P[1000000000:1000000000]
  // on a net of that label) is known by the name the port is declared with (P[0:0]).
  // So is the own net of a second bus port of one base (Q[0:0] after
  // Q[1:0]), by the name the port clause keeps that port under.
  std::unordered_map<std::uint64_t, std::string> reindexedPortNets;
  std::unordered_set<std::string> busPortKeys;
  ForEachBlockPort(block, [&](const Kelmar::IPort& dbPort, const std::string& name) {
    const std::string declared = SeparateBusPortName(BlockPortName(dbPort), busPortKeys);
    const std::size_t open = name.find_first_of("[(");
    if (open == std::string::npos || open == 0) return;
    claims[name.substr(0, open)].push_back({name.substr(0, open), name[open], {}, true});
    Kelmar::IteratorT<Kelmar::INet> own;
    for (dbPort.GetIterNetsConnected(own); own.IsValid(); ++own) bitPortNets.emplace(IndexOf(**own), name);
    dbPort.GetIterNetsConnected(own);
    if (own.IsValid() && own->LabelView() == name && declared != name) reindexedPortNets.emplace(IndexOf(**own), declared);
  });
  Kelmar::IteratorT<Kelmar::INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); ++nets) {
    if (nets->IsGlobal()) continue;
    Kelmar::IteratorT<Kelmar::IBus> buses;
    nets->GetIterBusesConnected(buses);
    if (buses.IsValid()) continue;
    if (const auto reindexed = reindexedPortNets.find(IndexOf(**nets)); reindexed != reindexedPortNets.end()) {
      shadowedNets_.emplace(reindexed->first, reindexed->second);
      continue;
    }
    Kelmar::String label;
    nets->GetLabel(label);
    if (IsPlainLabel(label.str())) {
      // A label that would read as a list of nets or a malformed index (a,b,
      // a(b)) is one net: kept apart under a name without commas or brackets.
      shadowedNets_.emplace(IndexOf(**nets), ShadowName(label.str()));
      continue;
    }
    // The net is its one-bit port's own where its base is the port's, or a
    // case twin of it that no other bus or bus port has as written (the
    // tables would take P(0) for a bit of P[1:0], not of the port p[0:0]).
    const auto isOwnPorts = [&] {
      const auto ownPort = bitPortNets.find(IndexOf(**nets));
      if (ownPort == bitPortNets.end()) return false;
      const std::string base = BaseName(label.str());
      const std::string portBase = BaseName(ownPort->second);
      if (base == portBase) return true;
      if (!port::IEquals(base, portBase)) return false;
      for (const BusClaim& claim : claims.at(base))
        if (claim.base == base) return false;
      return true;
    };
    if (!claims.empty() && TakenForABusBit(label.str(), claims) && !isOwnPorts()) {
      // A net named like a bit of a bus (A(0), A[0] or A0 beside A[1:0]) of
      // which it is no member is a net of its own: kept apart under a name
      // without brackets, so that no lookup takes it for the bus's bit nor
      // makes a second vector of the bus's name.
      shadowedNets_.emplace(IndexOf(**nets), ShadowName(label.str()));
      continue;
    }
    if (portNetsByName.empty()) continue;
    if (const auto own = portsByNet.find(IndexOf(**nets));
        own != portsByNet.end() && own->second != label.str() && port::IEquals(own->second, label.str())) {
      shadowedNets_.emplace(IndexOf(**nets), own->second);
      continue;
    }
    const auto port = portNetsByName.find(label.str());
    if (port == portNetsByName.end() || port->second == IndexOf(**nets)) continue;
    shadowedNets_.emplace(IndexOf(**nets), label.str() + kShadowMark);
  }
  // A label of the block may end in the mark itself: the names made are lengthened until no label is one.
  bool marked = false;
  for (const auto& [net, name] : shadowedNets_) marked = marked || name.back() == kShadowMark;
  if (!marked) return;
  std::unordered_set<std::string> labels;
  for (block->GetIterNets(nets); nets.IsValid(); ++nets) {
    Kelmar::String label;
    nets->GetLabel(label);
    labels.insert(label.str());
  }
  for (auto& [net, name] : shadowedNets_)
    while (name.back() == kShadowMark && labels.count(name)) name += kShadowMark;
}

bool VHDLgen::IsOwnNet(std::string_view port, std::string_view net) const {
  return IsPortsOwnNet(port, net) && (port == net || caseTwinPorts_.count(std::string(net)) == 0);
}

void VHDLgen::ForEachContextLibrary(const std::function<void(std::string_view)>& visit) const {
  for (const std::string& line : contextClauses) {
    std::string_view rest = port::TrimView(line);
    if (rest.size() < 8 || !port::IEquals(rest.substr(0, 8), "library ")) continue;
    rest.remove_prefix(8);
    while (!rest.empty()) {
      const std::size_t end = rest.find_first_of(",;");
      if (const std::string_view library = port::TrimView(rest.substr(0, end)); !library.empty()) visit(library);
      if (end == std::string_view::npos || rest[end] == ';') break;
      rest.remove_prefix(end + 1);
    }
  }
}

const std::string& VHDLgen::PortIdentifier(const Block& block, const std::string& port) {
  static const std::string kNone;
  auto [entry, added] = portTwins_.try_emplace(IndexOf(*block));
  if (added) {
    // A port named like a name the block's VHDL uses would hide it there: the
    // spare signal's type, the default scalar and array types, the libraries
    // of the context clauses, the block's components (and WORK, which binds them).
    std::unordered_set<std::string, port::IHash, port::IEqual> seen{"std_logic", "std_logic_vector", defaultTypes.scalar,
                                                                   defaultTypes.array};
    ForEachContextLibrary([&](std::string_view library) { seen.emplace(library); });
    // Extended identifiers compare exactly: a second twin of one legal name
    // (p76 beside p76[1:0] and P76) takes a numbered one, and so does a port
    // whose own extended identifier a component of the block is declared
    // with (a port map beside the block map).
    std::unordered_set<std::string> extended;
    ForEachPartOrInstance(block, [&](const Comp& comp) {
      const std::string base = ComponentBaseName(comp);
      const std::string legal = LegalizeVhdlName(base).identifier;
      seen.insert(legal);
      seen.insert("work");
      if (!legal.empty() && legal[0] == '\\') extended.insert(legal);
      if (const auto entity = entityNames_.find(base); entity != entityNames_.end() && !entity->second.empty() &&
                                                       entity->second[0] == '\\')
        extended.insert(entity->second);
    });
    ForEachBlockPort(block, [&](const Kelmar::IPort&, const std::string& name) {
      const std::string legal = LegalizeVhdlName(name).identifier;
      if (legal.empty()) return;
      if (legal[0] == '\\') {
        // The first port of an extended identifier keeps it (subtype beside subtype[1:0]).
        if (extended.insert(legal).second) return;
        std::string identifier = legal;
        const std::string inner = legal.substr(1, legal.size() - 2);
        for (int n = 1; !extended.insert(identifier).second; ++n)
          identifier = "\\" + inner + "_" + std::to_string(n) + "\\";
        entry->second.emplace(name, std::move(identifier));
        return;
      }
      if (seen.insert(legal).second) return;
      std::string identifier = ExtendedIdentifier(legal);
      for (int n = 1; !extended.insert(identifier).second; ++n)
        identifier = ExtendedIdentifier(legal + "_" + std::to_string(n));
      entry->second.emplace(name, std::move(identifier));
    });
  }
  const auto found = entry->second.find(port);
  return found == entry->second.end() ? kNone : found->second;
}

void VHDLgen::FindBusesNamedLikePorts(const Block& block) {
  shadowedBuses_.clear();
  // The vector key of each bus port (D[] of D[7:0] and of D(0)) to its bus
  // (0: none) and the range the port is declared with.
  struct PortBus {
    std::uint64_t bus;
    ParsedRange range;
  };
  std::unordered_map<std::string, PortBus> portBuses;
  // A port named without a range on a bus or on a list of nets is a bus port too.
  ForEachBlockPort(block, [&](const Kelmar::IPort& dbPort, const std::string&) {
    const std::string name = BlockPortName(dbPort);
    if (name.find_first_of("[(") == std::string::npos) return;
    Kelmar::IteratorT<Kelmar::IBus> buses;
    dbPort.GetIterBusesConnected(buses);
    portBuses.emplace(VectorKey(name), PortBus{buses.IsValid() ? IndexOf(**buses) : 0,
                                               ParseRange(LegalizeVhdlName(name).range)});
  });
  if (portBuses.empty()) return;
  std::unordered_set<std::string> labels;  // the bases the block's buses give, which a shadow base must not be
  Kelmar::IteratorT<Kelmar::IBus> buses;
  for (block->GetIterBuses(buses); buses.IsValid(); ++buses) labels.insert(MembersOf(*buses).base);
  for (block->GetIterBuses(buses); buses.IsValid(); ++buses) {
    BusMembers& members = busMembers_.at(IndexOf(**buses));
    if (members.list || members.base.empty() || !members.shadowed.empty()) continue;
    const auto port = portBuses.find(members.base + "[]");
    if (port == portBuses.end()) continue;
    // The port's own bus is the port where its bits are the port's (p[2:0]
    // under p[2:0]); under a port of other bits (p[6:4], p[0:2]) it is a bus
    // of its own, which the port is assigned to or from like any other.
    const ParsedRange& range = port->second.range;
    if (port->second.bus == IndexOf(**buses) && range.left == members.range.left && range.right == members.range.right)
      continue;
    members.shadowed = members.base;
    std::string base = members.base + kShadowMark;
    while (labels.count(base)) base += kShadowMark;
    members.declared = base + members.declared.substr(members.base.size());
    members.base = std::move(base);
    shadowedBuses_.push_back(IndexOf(**buses));
  }
}

std::string VHDLgen::SeparateBusPortName(std::string name, std::unordered_set<std::string>& keys) {
  const std::size_t open = name.find_first_of("[(");
  if (open == std::string::npos || open == 0) return name;
  if (keys.insert(VectorKey(name)).second) return name;
  // A second bus port of one base: its records are those of a base no
  // label gives (the port is written under its own identifier).
  std::string base = name.substr(0, open);
  std::string marked;
  do {
    base += kPortMark;
    marked = base + name.substr(open);
  } while (!keys.insert(VectorKey(marked)).second);
  return marked;
}

std::string VHDLgen::TableName(const Kelmar::INet& net) const {
  if (!shadowedNets_.empty())
    if (const auto found = shadowedNets_.find(IndexOf(net)); found != shadowedNets_.end()) return found->second;
  return std::string(net.LabelView());
}

void VHDLgen::WritePortClause(const Block& block, bool writeAttributes, bool addToBlockNets) {
  pinPorts.clear();
  FindNetsNamedLikePorts(block);
  FindBusesNamedLikePorts(block);
  std::vector<PortSource> sources;
  Kelmar::IteratorT<Kelmar::IComp> comps;
  block->GetIterComps(Kelmar::Query::kPortComponents, comps);
  for (; comps.IsValid(); ++comps) sources.push_back({*comps, {}, {}, {}});
  WritePortClause(sources, writeAttributes, addToBlockNets, true);
}

bool VHDLgen::WritePortClause(const Comp& comp, bool writeAttributes, bool addToBlockNets,
                              const std::vector<Comp>& sharing) {
  bool unpinnedInputs = false;
  ReadSimulationMapping(comp);
  std::vector<PortSource> sources;
  // A block instance is connected by pin name: its declaration lists the
  // pins in the order of its block's ports, as the block's entity does,
  // whatever order the instance's pins are listed in. A pin that names no
  // port of the block is left out (the instances report it).
  std::vector<Kelmar::PortPin> ports;
  std::vector<Pin> strays;
  Kelmar::BitContainerT<Kelmar::ECompType> types;
  comp->GetType(types);
  Block child;
  if (types.Contains(Kelmar::Query::kBlockInstance) && MatchPortPins(comp, ports, strays) && comp->GetChildBlock(child) &&
      child.IsValid()) {
    // The other instances' pins by port, matched the same way when first
    // needed (the ports of one block, in its order).
    std::vector<std::vector<Kelmar::PortPin>> shared(sharing.size());
    std::vector<bool> matched(sharing.size(), false);
    for (std::size_t at = 0; at < ports.size(); ++at) {
      const Kelmar::PortPin& port = ports[at];
      Pin pin = port.pin;
      for (std::size_t other = 0; !pin.IsValid() && other < sharing.size(); ++other) {
        if (!matched[other]) {
          matched[other] = true;
          if (!MatchPortPins(sharing[other], shared[other], strays) || shared[other].size() != ports.size())
            shared[other].clear();
        }
        if (!shared[other].empty()) {
          pin = shared[other][at].pin;
        } else {
          Kelmar::String name;
          port.port->GetName(name);
          sharing[other]->GetPin(name, pin);
        }
      }
      Kelmar::String name;
      port.port->GetName(name);
      if (pin.IsValid()) {
        sources.push_back({{}, pin, BlockPortName(*port.port), PortIdentifier(child, name.str())});
      } else if (Comp portComp; port.port->GetAssociatedComp(portComp) && portComp.IsValid() &&
                 IsStdLogicInput(*port.port, portComp)) {
        sources.push_back({portComp, {}, BlockPortName(*port.port), PortIdentifier(child, name.str())});
        unpinnedInputs = true;
      }
    }
  } else {
    // Pins are one port when their identifiers are (A and a); pins of one
    // identifier and different ranges (A and A[1:0]) cannot share the declaration.
    std::unordered_map<std::string, std::pair<std::string, const Comp*>, port::IHash, port::IEqual> declared;
    const auto addPins = [&](const Comp& from) {
      Kelmar::IteratorT<Kelmar::IPin> list;
      from->GetIterPins(list);
      for (; list.IsValid(); ++list) {
        Kelmar::String name;
        list->GetName(name);
        const auto [at, added] =
            declared.try_emplace(LegalizeVhdlName(name.str()).identifier, name.str(), &from);
        if (added) {
          sources.push_back({{}, *list, {}, {}});
        } else if (!port::IEquals(at->second.first, name.str()) && !declarationConflict) {
          declarationConflict = true;
          Kelmar::String firstLabel;
          (*at->second.second)->GetLabel(firstLabel);
          Kelmar::String label;
          from->GetLabel(label);
          PrintMessage(kMsgDeclarationConflict, {name.str(), label.str(), at->second.first, firstLabel.str()});
        }
      }
    };
    addPins(comp);
    for (const Comp& other : sharing) addPins(other);
  }
  WritePortClause(sources, writeAttributes, addToBlockNets, false);
  return unpinnedInputs;
}

bool VHDLgen::IsStdLogicInput(const Kelmar::IPort& port, const Comp& portComp) {
  std::string pinType = PinTypeAttribute(*portComp);
  if (pinType.empty()) PortTypeText(port, pinType);
  NetKind kind = kSignal;
  std::string mode;
  PinTypeToMode(pinType, kind, mode);
  if (kind != kSignal || !port::IEquals(port::TrimView(mode), "in")) return false;
  netdata record(BlockPortName(port));
  SetTypeFromComponent(portComp, record);
  return record.IsArray() ? port::IEquals(record.type, "std_logic_vector") : port::IEquals(record.type, "std_logic");
}

void VHDLgen::WritePortClause(const std::vector<PortSource>& sources, bool writeAttributes, bool addToBlockNets,
                              bool isBlock) {
  if (sources.empty()) return;
  Out() << indent << "port( ";
  indent += kPortClauseWidth;
  // Attribute declarations once per name, in the order the names are first met.
  std::vector<std::string> declarationNames;
  std::map<std::string, std::string> declarations;
  std::string attributeLines;

  if (pinPorts.empty()) {
    // The table keys of the block's bus ports so far: a later bus port of
    // the same base (p[2:0] after p[1:0]) is kept under a key of its own.
    std::unordered_set<std::string> busPortKeys;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const PortSource& source = sources[i];
      std::string portName = source.Name();
      std::string identifier = source.identifier;
      Kelmar::ContainerT<Kelmar::IPort> dbPort;
      std::optional<std::uint64_t> portBus;
      std::string globalNet;  // a global net of the port's that is no supply
      std::vector<std::string> globalAt;  // per bit of the port: such a global's label, or empty
      bool isOutput = false;
      bool floatingPort = false;  // an output with a bit on a net nothing inside drives
      if (isBlock) {
        source.portComp->GetAssociatedPort(dbPort);
        const std::string p = SeparateBusPortName(BlockPortName(*dbPort), busPortKeys);
        Kelmar::String raw;
        dbPort->GetName(raw);
        // A port named without a range (or one no vector can index) on a bus is the bus, with its range.
        if (raw.str() != p) portName = p;
        Block self;
        if (source.portComp->GetParentBlock(self)) identifier = PortIdentifier(self, raw.str());
        Kelmar::IteratorT<Kelmar::INet> nets;
        Kelmar::IteratorT<Kelmar::IBus> buses;
        dbPort->GetIterNetsConnected(nets);
        dbPort->GetIterBusesConnected(buses);
        Kelmar::EPinType portType = Kelmar::PT_NONE;
        dbPort->GetType(portType);
        std::vector<Kelmar::IteratorT<Kelmar::INet>> undriven;  // an output's nets nothing inside drives
        for (Kelmar::IteratorT<Kelmar::INet> each = nets; each.IsValid(); ++each) {
          globalAt.emplace_back();
          if (each->IsGlobal() && SupplyOf(*each) == 0) globalAt.back() = std::string(each->LabelView());
          if (globalNet.empty()) globalNet = globalAt.back();
          if (portType == Kelmar::PT_OUTPUT && !each->IsGlobal() && SupplyOf(*each) == 0 && DriversOf(**each) == 0)
            undriven.push_back(each);
        }
        // A bit on a net nothing drives, or on none, would add 'U' to the
        // net outside through the port (or what the port is assigned from).
        isOutput = portType == Kelmar::PT_OUTPUT;
        floatingPort = isOutput && !undriven.empty();
        for (const Kelmar::IteratorT<Kelmar::INet>& net : undriven) {
          std::string name = TableName(**net);
          if (std::string member = BusMemberName(*net, name); !member.empty()) name = std::move(member);
          floatingNets_.insert(netdata(name).key);
        }
        std::string connected;
        Kelmar::IteratorT<Kelmar::INet> second = nets;
        if (second.IsValid()) ++second;
        // A port with an index on a bus of its width is the bus, one bit
        // wide or more; on a bus of another width it meets the bus's
        // members bit by bit, as a port that lists them.
        VectorStatus claim = kVectorOk;
        const int claimed = VectorValueCount(p, &claim);
        // (A range of more bits than a vector value counts is wide too.)
        const bool wide = claimed > 1 || claim == kVectorTooLarge;
        const bool ranged = claimed > 1 || p.find_first_of("[(") != std::string::npos;
        if (ranged && buses.IsValid() && claimed == static_cast<int>(globalAt.size())) {
          connected = DeclaredBusLabel(*buses);
          portBus = IndexOf(**buses);
        } else if ((second.IsValid() || (nets.IsValid() && wide) || buses.IsValid()) &&
                   p.find_first_of("[(") != std::string::npos) {
          // A bus port that lists its nets (one net of a wider port too): bit
          // by bit, each net as it is declared.
          connected = p;
          listedNets.clear();
          for (; nets.IsValid(); ++nets) {
            std::string name = TableName(**nets);
            if (std::string member = BusMemberName(*nets, name); !member.empty()) name = std::move(member);
            listedNets.push_back(std::move(name));
          }
        } else if (nets.IsValid()) {
          Kelmar::String netLabel;
          nets->GetLabel(netLabel);
          portNetLabels[p] = netLabel.str();
          connected = TableName(**nets);
          if (std::string member = BusMemberName(*nets, connected); !member.empty()) connected = member;
        }
        portNets[p] = connected;
        if (!IsOwnNet(p, connected)) {
          portBuffers[p] = connected;
          // Only a bus port has elements to refer to: a scalar port of the
          // same identifier (q beside a bus q[1:0]) must not redirect them.
          if (p.find_first_of("[(") != std::string::npos)
            portBuffersLegal[LegalizeVhdlName(p).identifier] = LegalizeVhdlName(connected).identifier;
        }
      }

      netdata record(portName);
      if (!identifier.empty()) record.vhdlName = identifier;
      if (isBlock) {
        SetTypeFromComponent(source.portComp, record);
        SetDefaultFromComponent(source.portComp, record);
      } else if (source.portComp.IsValid()) {  // a block's port no pin names
        SetTypeFromComponent(source.portComp, record);
        SetDefaultFromComponent(source.portComp, record);
      } else {
        SetTypeFromPin(source.pin, record);
        SetDefaultFromPin(source.pin, record);
      }
      record.isPort = true;
      record.isArrayElement = false;
      // So is one with bits on no net (fewer nets than its range).
      record.floating = isOutput && record.IsArray() &&
                        (floatingPort || static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(record.left) -
                                                                             record.right)) +
                                                 1 >
                                             globalAt.size());

      std::string pinType = source.With([](const auto& object) { return PinTypeAttribute(object); });
      if (pinType.empty()) {
        if (source.pin.IsValid()) {
          PinTypeText(*source.pin, pinType);
        } else if (!isBlock && source.portComp->GetAssociatedPort(dbPort) && dbPort.IsValid()) {
          PortTypeText(*dbPort, pinType);
        } else if (dbPort.IsValid()) {
          PortTypeText(*dbPort, pinType);
        }
      }
      std::string mode;
      if (pinType.empty()) {
        PrintMessage(kMsgNoSymbolPinType, {portName});
      } else {
        PinTypeToMode(pinType, record.kind, mode);
      }
      if (mode.empty()) mode = kUnknownPortMode;  // a port clause needs a mode
      record.mode = mode;
      if (portBus) portBusModes[*portBus] = mode;
      // An INOUT port on a global net: the global drives the port, and what
      // the parent drives on the port's net does not reach the global.
      if (!globalNet.empty() && record.kind == kSignal && port::IEquals(port::TrimView(mode), "inout")) {
        Block self;
        Kelmar::String blockName;
        if (source.portComp->GetParentBlock(self) && self.IsValid()) self->GetName(blockName);
        PrintMessage(kMsgGlobalPortOneWay, {blockName.str(), portName, globalNet});
        // Its instances, written after the block, may not join another net to it.
        oneWayGlobalPorts[IndexOf(*dbPort)] = {blockName.str(), portName, std::move(globalAt)};
      }
      // An input port's bit on a global net that every instance puts on that
      // net itself would drive the global from the global: the block only
      // reads it. A bit the schematic joins to the global in a way VHDL
      // cannot write fails the block.
      std::vector<bool> readsGlobal(globalAt.size(), false);
      if (isBlock && !globalNet.empty() && record.kind == kSignal && port::IEquals(port::TrimView(mode), "in"))
        for (std::size_t k = 0; k < globalAt.size(); ++k) {
          if (globalAt[k].empty()) continue;
          const GlobalInputUse use = UseOfGlobalInput(dbPort, k, globalAt[k]);
          readsGlobal[k] = use == GlobalInputUse::kReadsGlobal;
          globalJoinRefused_ = globalJoinRefused_ || use == GlobalInputUse::kRefused;
          if (!readsGlobal[k]) continue;
          if (globalAt.size() == 1) portsReadingTheirGlobal_.insert(portName);
          if (portBus) busBitsReadingTheirGlobal_.emplace(*portBus, static_cast<std::int64_t>(k));
        }
      if (!listedNets.empty()) {
        // Output bits are assigned from their nets; input bits drive theirs,
        // and so do INOUT bits, which VHDL cannot join to separate nets
        // both ways (reported).
        const std::string_view trimmed = port::TrimView(mode);
        const bool out = port::IEquals(trimmed, "out") || port::IEquals(trimmed, "buffer");
        if (isBlock && record.kind == kSignal && !out && !port::IEquals(trimmed, "in")) {
          Block self;
          Kelmar::String blockName;
          if (source.portComp->GetParentBlock(self) && self.IsValid()) self->GetName(blockName);
          PrintMessage(kMsgListPortOneWay, {blockName.str(), portName});
        }
        // The nets meet the port's bits as a pin meets its port (kelmar/PinBits.h).
        const ParsedRange range = ParseRange(LegalizeVhdlName(portName).range);
        const int step = range.direction == kDownto ? -1 : 1;
        const std::string element = record.vhdlName + "(";
        const std::string base = portName.substr(0, portName.find_first_of("[("));
        const std::int64_t width = range.direction == kNoDirection ? 0 : std::abs(std::int64_t{range.left} - range.right) + 1;
        const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(listedNets.size(), static_cast<std::size_t>(width));
        for (std::size_t k = 0; k < listedNets.size(); ++k) {
          const std::size_t position = meeting.BitOfNet(k);
          if (position == Kelmar::PinBits::npos) continue;
          const std::string index = std::to_string(range.left + step * static_cast<std::int64_t>(position));
          // A net named like the very bit it is on (P[1] on bit 1 of P[1:0]) is that bit.
          const std::string& net = listedNets[k];
          if (net == base + "[" + index + "]" || net == base + "(" + index + ")") continue;
          if (k < readsGlobal.size() && readsGlobal[k]) continue;  // the block reads the global itself
          listedPortBits.push_back({element + index + ")", net, out});
        }
        listedNets.clear();
      }

      const Kelmar::ListAttribute attributes = source.Attributes();
      if (!isBlock || !attributes.IsEmpty())
        record.resolution = source.With([](const auto& object) {
          return FirstAttribute(object, {"$$NotCommonProperty_VHDL Resolution Function"});
        });
      WriteCommentLines(attributes);
      WritePortDeclaration(record, mode, isBlock);

      if (writeAttributes) {
        indent -= kPortClauseWidth;
        std::ostringstream indentation;
        indentation << indent;
        for (const Kelmar::Attribute& attribute : attributes) {
          if (!Kelmar::Query::AttributeNameMatches(attribute.GetName(), "$$NotCommonProperty_VHDL_ATTRIBUTE_*"))
            continue;
          const std::string name = attribute.GetName().str().substr(35);
          const std::string& value = attribute.GetValue().str();
          const std::size_t colon = value.find(':');
          const std::string type = value.substr(0, colon);
          const std::string assigned = colon == std::string::npos ? std::string() : value.substr(colon + 1);
          if (declarations.try_emplace(name, indentation.str() + "attribute " + name + " : " + type + ";\n").second)
            declarationNames.push_back(name);
          std::ostringstream attributeLine;
          attributeLine << indentation.str() << "attribute " << name << " of " << record.vhdlName << " : ";
          WriteObjectKeyword(attributeLine, record);
          attributeLine << "is " << assigned << ";\n";
          attributeLines += attributeLine.str();
        }
        indent += kPortClauseWidth;
      }
      if (collectingPorts) collectingPorts->push_back({record.vhdlName, mode, record.type, record.IsArray(), record.left, record.right});
      if (addToBlockNets) blockNets.Add(std::move(record));
      if (i + 1 < sources.size()) Out() << ";\n" << indent;
    }
  } else {
    for (std::size_t i = 0; i < modelPorts.size(); ++i) {
      const ModelPortInfo& port = modelPorts[i];
      netdata record(port.name);
      if (port.isGenericBus) {
        record.direction = kDownto;
        if (const std::size_t open = port.name.find_first_of("([");
            open != std::string::npos && open > 0)
          record.SetRangeFromIndex(port.name.substr(open));
      }
      record.type = !port.type.empty() ? port.type : record.IsArray() ? defaultTypes.array : defaultTypes.scalar;
      record.isPort = true;
      record.isArrayElement = false;
      std::string mode;
      if (const std::string pinType = port::Upper(port.mode); pinType.empty()) {
        PrintMessage(kMsgNoSymbolPinType, {port.name});
      } else {
        PinTypeToMode(pinType, record.kind, mode);
      }
      if (mode.empty()) mode = kUnknownPortMode;
      record.mode = mode;
      WritePortDeclaration(record, mode);
      if (addToBlockNets) blockNets.Add(std::move(record));
      if (i + 1 < modelPorts.size()) Out() << ";\n" << indent;
    }
  }

  indent -= kPortClauseWidth;
  Out() << " );\n";
  if (writeAttributes) {
    if (!declarationNames.empty()) {
      Out() << "\n";
      for (const std::string& name : declarationNames) Out() << declarations.at(name);
      Out() << "\n";
    }
    Out() << attributeLines;
  }
}

}  // namespace vhdlams
