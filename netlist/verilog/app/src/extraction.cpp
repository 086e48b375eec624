// Nets, buses, ports and component pins of a block as HDL objects, with the
// run's tables that give each database object one HDL object.
#include "verinet/extraction.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <hdl/index_map.h>
#include <hdl/model_arena.h>
#include <hdl/names.h>
#include <hdl/place_map.h>
#include <skdutils/SkDInKelmar.h>

#include "verinet/run.h"
#include "verinet/run_context.h"

using kelmar2hdl::CHDLPort;
using kelmar2hdl::CHDLPortPtr;
using kelmar2hdl::CHDLWire;
using kelmar2hdl::CHDLWirePtr;
using kelmar2hdl::GetObjectFactory;

namespace {

// The 64-bit value of an object's index is what the key-based tables and the net list comparisons
// here work on. Two containers that refer to the same net therefore compare equal by key,
// whichever iterator they came from.
std::uint64_t KeyOf(const Kelmar::IObject& object) {
  Kelmar::Index index;
  object.GetIndex(index);
  return index.GetValue64();
}

// One HDL object per database object of one kind, by the object's place
// among its snapshot's objects of that kind (PlaceMap): the design is walked
// in file order, so its entries are met along memory. A null entry is no
// entry.
template <typename Pointer>
class PlaceTable {
 public:
  // An entry that operator[] made but nobody filled yet counts as missing here, so callers can
  // dereference a non-null result and get a real object.
  Pointer* Find(const Kelmar::IObject& object) {
    Pointer* found = m_map.Find(object);
    return found && *found ? found : nullptr;
  }
  // The entry of `object`, made empty when there is none.
  Pointer& operator[](const Kelmar::IObject& object) { return m_map[object]; }
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    m_map.ForEach([&](const Pointer& entry) {
      if (entry) visit(entry);
    });
  }

 private:
  kelmar2hdl::PlaceMap<Pointer> m_map;
};

// The state shared by the functions below. The GetOrCreate functions look here first and enter a
// new object before they connect it, so an object reached again over another path is the same one.
// Bus wires are entered by BuildBusWires or on first use. Net wires must be in before
// FillBusWires, which only looks them up. ReleaseExtractionTables empties the object tables at the
// end.
struct ExtractionTables {
  kelmar2hdl::IndexMap<CHDLWirePtr> busWires;
  PlaceTable<CHDLWirePtr> netWires;
  kelmar2hdl::IndexMap<CHDLPortPtr> ports;
  PlaceTable<CHDLPortPtr> pinPorts;
  // Last number given out by NewUniqueBusKey. ReleaseExtractionTables leaves it as it is, so keys
  // stay distinct across the blocks that share these tables.
  std::int32_t uniqueKey = 0;
  // Net wires waiting for their pin members (each marked so while it
  // waits), and how deep the pin-port calls run (the list is worked off by
  // the outermost call).
  std::deque<std::pair<CHDLWirePtr, Kelmar::ContainerT<Kelmar::INet>>> pendingMembers;
  // Zero means no pin-port or port call is running. GetOrCreateNetWire then works off the list
  // itself; otherwise the outermost DepthGuard does so when it ends.
  int depth = 0;
  // What the factory named here made of pins: the direction word of each
  // pin type met, and how the last pin of a name and type read when its
  // port was made (a pin of one kind of component reads like the others).
  const kelmar2hdl::CHDLObjectFactory* describedBy = nullptr;
  // Searched from front to back by PinDirection, which suits a handful of types.
  std::vector<std::pair<int, std::string>> pinDirections;
  struct PinKind {
    std::string name;
    int type = 0;
    std::unique_ptr<CHDLPort> look;
  };
  // Number of slots in pinKinds. A pin's name and type hash to one slot, and a different pin that
  // lands there replaces the earlier one, so the memory stays bounded and a miss merely costs a
  // new parse.
  static constexpr std::size_t kPinKinds = 256;
  std::vector<PinKind> pinKinds;
  // What only the tables held when they were let go (see
  // ReleaseExtractionTables): kept as long as the run, as before.
  std::vector<std::shared_ptr<void>> keptAlive;
};

ExtractionTables& Tables() { return verinet::CurrentRunContext().Get<ExtractionTables>(); }

Kelmar::Index IndexOf(const Kelmar::IObject& object) {
  Kelmar::Index index;
  object.GetIndex(index);
  return index;
}

template <typename T>
std::string NameOf(const T& object) {
  Kelmar::String name;
  object->GetName(name);
  return name.str();
}

std::string NetLabel(const Kelmar::ContainerT<Kelmar::INet>& net) { return std::string(net->LabelView()); }

// Copies the items out of the iterator, for callers that walk them more than once or need to know
// their number first.
template <typename T>
std::vector<Kelmar::ContainerT<T>> Collect(Kelmar::IteratorT<T> it) {
  std::vector<Kelmar::ContainerT<T>> items;
  for (; it.IsValid(); ++it) items.push_back(*it);
  return items;
}

// Keeps the order and the repeats of the nets. Both matter to the callers, which compare whole
// lists position by position: the keys 5, 6, 7 do not match 7, 6, 5.
std::vector<std::uint64_t> NetKeys(Kelmar::IteratorT<Kelmar::INet> it) {
  std::vector<std::uint64_t> keys;
  for (; it.IsValid(); ++it) keys.push_back(KeyOf(*it));
  return keys;
}

// What a block's buses need to know of its ports, gathered once per block:
// their names, and the first port (in port order) of each net list.
struct BlockPorts {
  std::unordered_set<std::string> names;
  std::map<std::vector<std::uint64_t>, std::string> byNets;

  explicit BlockPorts(const BusBlock& block) {
    Kelmar::IteratorT<Kelmar::IPort> it;
    if (!block->GetIterPorts(it)) return;
    for (; it.IsValid(); ++it) {
      const std::string name = NameOf(*it);
      names.insert(name);
      Kelmar::IteratorT<Kelmar::INet> nets;
      if (!it->GetIterNetsConnected(nets)) continue;
      std::vector<std::uint64_t> keys = NetKeys(nets);
      // emplace leaves an existing entry alone, which is what makes the first port win. Ports
      // without nets stay out, as otherwise a bus without nets would take the name of such a port.
      if (!keys.empty()) byNets.emplace(std::move(keys), name);
    }
  }
};

// The first port whose nets are the bus's nets, position by position.
void FindBestPortName(std::string& name, const BlockPorts& ports, const Kelmar::ContainerT<Kelmar::IBus>& bus) {
  Kelmar::IteratorT<Kelmar::INet> nets;
  if (!bus->GetIterNetsConnected(nets)) return;
  const auto found = ports.byNets.find(NetKeys(nets));
  if (found != ports.byNets.end() && !found->second.empty()) name = found->second;
}

using BusSet = std::set<BusRecord, decltype(&WiderBusFirst)>;

// Low and High pick the end by the declared direction, while MinOf and MaxOf compare the numbers.
// For [7:0], descending, Low is d_second, 0; for [0:7], ascending, Low is d_first, also 0.
int Low(const SSignalName& s) { return s.d_descending == 1 ? s.d_second : s.d_first; }
int High(const SSignalName& s) { return s.d_descending == 0 ? s.d_second : s.d_first; }
int MinOf(const SSignalName& s) { return std::min(s.d_first, s.d_second); }
int MaxOf(const SSignalName& s) { return std::max(s.d_first, s.d_second); }

// With reverse set, the nets come in one order and end up in the list in the other: a, b, c
// becomes c, b, a. The wire is looked up and not made, so the block's net wires have to exist
// before this runs.
void AddNetWireToList(const Kelmar::ContainerT<Kelmar::INet>& net, bool reverse, std::deque<CHDLWirePtr>& list) {
  CHDLWirePtr wire = RegisteredNetWire(net);
  if (reverse) {
    list.push_front(std::move(wire));
  } else {
    list.push_back(std::move(wire));
  }
}

Kelmar::ContainerT<Kelmar::IBus> GetBusOfBlock(const BusBlock& block, const Kelmar::Index& index) {
  Kelmar::ContainerT<Kelmar::IBus> bus;
  block->GetBus(index, bus);
  return bus;
}

// A wire's or port's name becomes the range [n-1:0], n being the width, or
// the count when that is greater (unless the width already equals it).
template <typename Object>
void FixRange(Object& object, std::int32_t width, std::int32_t count) {
  // For example, width 4 with count 6 gives n = 6 and the range [5:0], unless the name already has
  // width 6 and is left as it is. Width 8 with count 6 gives [7:0]; when the width is not below
  // the count, the range is rewritten in any case.
  std::int32_t n = width;
  if (width < count) {
    n = count;
    if (object.GetSignalName().d_width == count) return;
  }
  SSignalName signal = object.GetSignalName();
  signal.d_descending = 1;
  signal.d_kind = 2;
  signal.d_first = n - 1;
  signal.d_second = 0;
  signal.d_width = n;
  object.SetSignalName(signal);
}

// Connects the port to its nets in order. A net met twice (a bus connection
// that lists one net for two bits) is connected once per bit: every
// connection is then kept by its bit.
void ConnectNets(CHDLPort& port, const std::vector<CHDLWirePtr>& wires) {
  // One repeat switches the whole port to numbered bits: the wires a, a, b are connected at bits
  // 0, 1 and 2. With distinct wires each connection gets -1 instead. The set holds raw pointers,
  // as the wires stay owned by the vector meanwhile.
  bool repeated = false;
  if (wires.size() > 1) {
    std::unordered_set<const CHDLWire*> seen;
    seen.reserve(wires.size());
    for (const CHDLWirePtr& wire : wires) repeated = repeated || !seen.insert(wire.get()).second;
  }
  int bit = 0;
  for (const CHDLWirePtr& wire : wires) port.Connect(wire, repeated ? bit++ : -1);
}

// The pin members of net wires reached again, worked off by the outermost
// pin-port call.
void FillPendingMembers(bool noBus);

// Counts the running port calls. Nets lead to pins and pins to nets, so following them directly
// could recurse through a whole block; with the count above zero, GetOrCreateNetWire just queues a
// wire, and the guard that brings the count back to zero works off the queue after its port is
// complete.
class DepthGuard {
 public:
  explicit DepthGuard(bool noBus) : m_noBus(noBus) { ++Tables().depth; }
  ~DepthGuard() {
    if (--Tables().depth == 0) FillPendingMembers(m_noBus);
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  bool m_noBus;
};

void AddPinMembers(const CHDLWirePtr& wire, const Kelmar::ContainerT<Kelmar::INet>& net, bool noBus) {
  Kelmar::IteratorT<Kelmar::IPin> pins;
  if (!net->GetIterPinsConnected(pins)) return;
  // When the table is empty, the test below skips building a component key for each pin. When it
  // has entries, pins whose parent component is listed in it do not become members of the wire.
  const CPinTypeTable& table = GetPinTypeTable();
  // Reserves for the pins still to come, an upper bound, since listed components and pins without
  // a direction word are left out.
  wire->ReserveMembers(pins.GetRemaining());
  for (; pins.IsValid(); ++pins) {
    Kelmar::ContainerT<Kelmar::IComp> parent;
    if (!table.IsEmpty() && pins->GetParent(parent) && IsPinTypeComponent(table, parent)) continue;
    if (CHDLPortPtr port = GetOrCreatePinPort(*pins, noBus)) wire->AddMember(port);
  }
}

void FillPendingMembers(bool noBus) {
  ExtractionTables& tables = Tables();
  ++tables.depth;  // the pin ports made here leave the work to this loop
  // Making a pin port can queue further wires, so the list is tested afresh on each round and not
  // walked with an iterator. The front entry is moved out before it is popped, because the deque
  // may change while the members are added.
  while (!tables.pendingMembers.empty()) {
    auto [wire, net] = std::move(tables.pendingMembers.front());
    tables.pendingMembers.pop_front();
    // The wire counts as waiting while its members are added: a pin port
    // made here that reaches the wire again (every pin of a net does)
    // does not put it back in the list, which would add every member
    // twice, each time moving it along the whole list.
    AddPinMembers(wire, net, noBus);
    wire->SetMembersPending(false);
  }
  --tables.depth;
}

}  // namespace

// --- Bus wires -------------------------------------------------------------------

std::string NewUniqueBusKey() { return "," + std::to_string(++Tables().uniqueKey); }

std::string GetBusLabel(const Kelmar::ContainerT<Kelmar::IBus>& bus) {
  Kelmar::String label;
  bus->GetLabel(label);
  return label.str();
}

// True when one of the bus's nets also lies on a bus that has a net this one lacks. Say this bus
// has nets 1 and 2 and another has 1, 2 and 3: net 3 is not in the set, so the answer is true. A
// bus with exactly the same nets does not count. The label test comes first, so other labels cost
// no walk over nets.
bool SharesNetsWithWiderBus(const Kelmar::ContainerT<Kelmar::IBus>& bus) {
  if (!RepeatsFirstOf(GetBusLabel(bus), "[({<")) return false;
  Kelmar::IteratorT<Kelmar::INet> nets;
  if (!bus->GetIterNetsConnected(nets)) return false;
  const std::vector<Kelmar::ContainerT<Kelmar::INet>> own = Collect(nets);
  std::unordered_set<std::uint64_t> set;
  for (const auto& net : own) set.insert(KeyOf(net));
  for (const auto& net : own) {
    Kelmar::IteratorT<Kelmar::IBus> buses;
    if (!net->GetIterBusesConnected(buses)) continue;
    for (; buses.IsValid(); ++buses) {
      Kelmar::IteratorT<Kelmar::INet> others;
      if (!buses->GetIterNetsConnected(others)) continue;
      for (; others.IsValid(); ++others)
        if (!set.count(KeyOf(*others))) return true;
    }
  }
  return false;
}

// All or nothing: the result is the number of nets when both lists agree in order and length, else
// 0. Three equal nets give 3; the same three in another order, or a part of them, give 0.
std::int32_t CountSharedNets(const Kelmar::ContainerT<Kelmar::IPort>& port, const Kelmar::ContainerT<Kelmar::IBus>& bus) {
  Kelmar::IteratorT<Kelmar::INet> busNets;
  Kelmar::IteratorT<Kelmar::INet> portNets;
  if (!bus->GetIterNetsConnected(busNets) || !port->GetIterNetsConnected(portNets)) return 0;
  const std::vector<std::uint64_t> a = NetKeys(busNets);
  const std::vector<std::uint64_t> b = NetKeys(portNets);
  if (a.empty() || a != b) return 0;
  return static_cast<std::int32_t>(a.size());
}

// Groups the block's buses by base name and makes one wire per group, so several ranges of one
// name share it. Run this before FillBusWires, which passes over buses that have no wire yet. The
// result follows the order of the group keys, not that of the database.
std::vector<CHDLWirePtr> BuildBusWires(const BusBlock& block) {
  std::vector<CHDLWirePtr> result;
  Kelmar::IteratorT<Kelmar::IBus> it;
  if (!block->GetIterBuses(it)) return result;
  const BlockPorts ports(block);
  std::map<std::string, BusSet> groups;
  std::unordered_set<std::uint64_t> portNamed;
  for (; it.IsValid(); ++it) {
    const Kelmar::Index index = IndexOf(*it);
    const std::string label = GetBusLabel(*it);
    const SSignalName parsed(label);
    std::string key = parsed.d_name;
    // A bus labelled exactly like a port, or one that overlaps a wider bus, gets a key of its own.
    // It thus keeps a separate wire and is not merged with others of its base name.
    if (ports.names.count(label)) {
      key = NewUniqueBusKey();
      portNamed.insert(index.GetValue64());
    } else if (SharesNetsWithWiderBus(*it)) {
      key = NewUniqueBusKey();
    }
    groups.try_emplace(key, &WiderBusFirst).first->second.insert({index, parsed});
  }
  ExtractionTables& tables = Tables();
  for (const auto& [key, group] : groups) {
    CHDLWirePtr wire;
    // The set is ordered by WiderBusFirst, so its first record names the wire. The remaining
    // records are merely entered in the table with the same wire, which lets a later lookup of any
    // of these buses end at the shared object.
    for (const BusRecord& record : group) {
      if (wire) {
        tables.busWires[record.first.GetValue64()] = wire;
        continue;
      }
      const Kelmar::ContainerT<Kelmar::IBus> bus = GetBusOfBlock(block, record.first);
      wire = std::make_shared<CHDLWire>(record.first);
      tables.busWires[record.first.GetValue64()] = wire;
      std::string name = GetBusLabel(bus);
      // Replaces the label with a port's name when that port has the same nets in the same order;
      // otherwise the label stands.
      FindBestPortName(name, ports, bus);
      SSignalName signal(name);
      if (portNamed.count(record.first.GetValue64())) signal.d_portSignal = 1;
      wire->SetSignalName(signal);
      wire->SetName(GetObjectFactory()->CreateName(signal.d_name));
      // The entry was filled a few lines above, so this lookup returns that same wire and makes no
      // new one.
      result.push_back(GetOrCreateBusWire(bus));
    }
  }
  return result;
}

CHDLWirePtr GetOrCreateBusWire(const Kelmar::ContainerT<Kelmar::IBus>& bus) {
  const Kelmar::Index index = IndexOf(bus);
  // The reference reaches into the table, so nothing may add another bus entry before the function
  // returns. A bus that BuildBusWires has not entered gets a wire of its own here, named by its
  // label.
  CHDLWirePtr& entry = Tables().busWires[index.GetValue64()];
  if (entry) return entry;
  entry = std::make_shared<CHDLWire>(index);
  const SSignalName signal(GetBusLabel(bus));
  entry->SetSignalName(signal);
  entry->SetName(GetObjectFactory()->CreateName(signal.d_name));
  return entry;
}

SSignalName ParseBusSignalName(const Kelmar::ContainerT<Kelmar::IBus>& bus) {
  std::vector<SkD::Utils::SkDInKelmar::BusSignal> signals;
  SkD::Utils::SkDInKelmar::GetBusSignals(GetUIDManager(), bus, signals);
  // The first and last signal numbers are offsets from the label's first index. Take a descending
  // label with d_first 7 and signals from 2 to 5: d_first becomes 7 - 2 = 5, d_second 5 - 3 = 2,
  // and the width 5 - 2 + 1 = 4. Without signals both offsets are 0, which leaves a single bit at
  // d_first.
  const std::int32_t f = signals.empty() ? 0 : signals.front().first;
  const std::int32_t l = signals.empty() ? 0 : signals.back().first;
  SSignalName n(GetBusLabel(bus));
  if (n.d_descending == 0) {
    n.d_first += f;
    n.d_second = n.d_first + (l - f);
  } else {
    n.d_first -= f;
    n.d_second = n.d_first - (l - f);
  }
  n.d_width = l - f + 1;
  return n;
}

bool LessByLowIndex(const BusRecord& a, const BusRecord& b) { return Low(a.second) < Low(b.second); }
bool GreaterByHighIndex(const BusRecord& a, const BusRecord& b) { return High(a.second) > High(b.second); }

// Puts the members in the order of the majority's direction and widens the wire's range to cover
// them. Members [7:4] and [3:0], both descending, give the wire [7:0] with width 8. A tie counts
// as descending. The limits start at the opposite extremes, so at least one member is expected;
// FillBusWires creates a set only together with its first record.
BusMemberList SortBusMembers(const CHDLWirePtr& wire, const BusMemberList& members) {
  int ascending = 0;
  int descending = 0;
  std::int32_t hi = std::numeric_limits<std::int32_t>::min();
  std::int32_t lo = std::numeric_limits<std::int32_t>::max();
  BusMemberList list;
  list.reserve(members.size());
  for (const BusRecord& member : members) {
    (member.second.d_descending == 0 ? ascending : descending)++;
    hi = std::max(hi, MaxOf(member.second));
    lo = std::min(lo, MinOf(member.second));
    list.push_back(member);
  }
  SSignalName signal = wire->GetSignalName();
  if (ascending > descending) {
    // The sort is stable: members with the same index keep the order of the set they came from,
    // and the result does not vary between runs.
    std::stable_sort(list.begin(), list.end(), LessByLowIndex);
    signal.d_descending = 0;
    signal.d_first = lo;
    signal.d_second = hi;
  } else {
    std::stable_sort(list.begin(), list.end(), GreaterByHighIndex);
    signal.d_descending = 1;
    signal.d_first = hi;
    signal.d_second = lo;
  }
  // The difference is taken in 64 bits, because indices far apart could overflow a 32-bit
  // subtraction.
  signal.d_width = static_cast<std::int32_t>(std::llabs(static_cast<long long>(signal.d_first) - signal.d_second) + 1);
  wire->SetSignalName(signal);
  return list;
}

// The widths are compared before the ends, so a range whose recorded width is greater is not
// inside, whatever its ends say. Equal ranges count as inside each other.
bool IsRangeInside(const SSignalName& a, const SSignalName& b) {
  if (a.d_width > b.d_width) return false;
  return MinOf(a) >= MinOf(b) && MaxOf(a) <= MaxOf(b);
}

bool AnyRangeContains(const SSignalName& name, const BusMemberList& members) {
  return std::any_of(members.begin(), members.end(),
                     [&](const BusRecord& kept) { return IsRangeInside(name, kept.second); });
}

// Drops members whose range lies within another's, so their bits are not added to the wire twice.
// With [7:0], [3:0] and [9:8], the second goes and the others stay. Of two equal ranges the
// earlier one is kept, and the order of the survivors does not change.
BusMemberList KeepOutermostMembers(const BusMemberList& members) {
  if (members.size() < 2) return members;
  BusMemberList kept;
  for (const BusRecord& member : members) {
    if (AnyRangeContains(member.second, kept)) continue;
    // A wider range may come after a narrower one that is already kept, so the kept ones are
    // tested against the newcomer too.
    std::erase_if(kept, [&](const BusRecord& k) { return IsRangeInside(k.second, member.second); });
    kept.push_back(member);
  }
  return kept;
}

void FixWireRange(const CHDLWirePtr& wire, std::int32_t width, std::int32_t count) { FixRange(*wire, width, count); }

// Gathers the block's buses by the wire they share, then fills each wire with the net wires of its
// outermost members. It needs the bus wires and the net wires of the block to be in the tables
// already.
void FillBusWires(const BusBlock& block, bool useBusSignals) {
  Kelmar::IteratorT<Kelmar::IBus> it;
  if (!block->GetIterBuses(it)) return;
  ExtractionTables& tables = Tables();
  std::vector<std::pair<CHDLWirePtr, BusSet>> sets;
  std::unordered_map<const CHDLWire*, std::size_t> position;
  for (; it.IsValid(); ++it) {
    const Kelmar::Index index = IndexOf(*it);
    const CHDLWirePtr* found = tables.busWires.Find(index.GetValue64());
    if (found == nullptr || !*found) continue;
    const CHDLWirePtr& wire = *found;
    // The map gives the place of a wire's set in the vector. The vector keeps the wires in the
    // order they were first met, which an unordered map keyed by pointers would not.
    const auto [at, added] = position.try_emplace(wire.get(), sets.size());
    if (added) sets.emplace_back(wire, BusSet(&WiderBusFirst));
    sets[at->second].second.insert({index, useBusSignals ? ParseBusSignalName(*it) : SSignalName(GetBusLabel(*it))});
  }
  const Kelmar::IUIDManager manager = GetUIDManager();
  for (auto& [wire, set] : sets) {
    // Sorting comes first because it also settles the wire's direction and range, which the loop
    // below compares with each member.
    const BusMemberList members = KeepOutermostMembers(SortBusMembers(wire, BusMemberList(set.begin(), set.end())));
    std::int32_t count = 0;
    std::int64_t totalWidth = 0;
    for (const BusRecord& member : members) {
      // A member declared the other way round from its wire has its nets turned, so that they
      // follow the wire's bit order. On a wire [7:0], the nets of a member [0:3] are added from
      // bit 3 down to bit 0.
      const bool reverse = wire->GetSignalName().d_descending != member.second.d_descending;
      const Kelmar::ContainerT<Kelmar::IBus> bus = GetBusOfBlock(block, member.first);
      int width = 0;
      if (bus->GetWidth(width)) totalWidth += width;
      std::deque<CHDLWirePtr> list;
      if (useBusSignals) {
        std::vector<SkD::Utils::SkDInKelmar::BusSignal> signals;
        SkD::Utils::SkDInKelmar::GetBusSignals(manager, bus, signals);
        for (const auto& signal : signals) {
          // A signal whose net cannot be resolved is passed over.
          Kelmar::ContainerT<Kelmar::INetSkD> drawn;
          Kelmar::ContainerT<Kelmar::INet> net;
          if (!manager.GetSkDNet(signal.second, drawn) || !drawn->GetNet(net)) continue;
          AddNetWireToList(net, reverse, list);
        }
      } else {
        Kelmar::IteratorT<Kelmar::INet> nets;
        bus->GetIterNetsConnected(nets);
        for (; nets.IsValid(); ++nets) {
          AddNetWireToList(*nets, reverse, list);
          ++count;
        }
      }
      for (const CHDLWirePtr& net : list) wire->AddBusMember(net);
    }
    const SSignalName& signal = wire->GetSignalName();
    // The widths are summed in 64 bits and capped here, so many wide members cannot wrap the total
    // to a negative number.
    const auto total = static_cast<std::int32_t>(std::min<std::int64_t>(totalWidth, std::numeric_limits<std::int32_t>::max()));
    // The range stays as SortBusMembers set it when it is a range of exactly the total width.
    // Otherwise, for instance when members leave a gap, it is renumbered from 0: members [7:6] and
    // [1:0] span 8 bits but total 4, so the wire becomes [3:0].
    if (signal.d_kind != 2 || signal.d_width != total) FixWireRange(wire, total, count);
  }
}

// --- Net wires -------------------------------------------------------------------

std::vector<CHDLWirePtr> BuildNetWires(const BusBlock& block, bool noBus) {
  std::vector<CHDLWirePtr> result;
  Kelmar::IteratorT<Kelmar::INet> it;
  if (!block->GetIterNets(it)) return result;
  for (; it.IsValid(); ++it) result.push_back(GetOrCreateNetWire(*it, noBus));
  return result;
}

// The first request for a net makes its wire and links it to its buses. A later request finds the
// wire and queues it for its pin members, unless it has some or is waiting already. Callers may
// therefore get a wire whose members are still to come.
CHDLWirePtr GetOrCreateNetWire(const Kelmar::ContainerT<Kelmar::INet>& net, bool noBus) {
  ExtractionTables& tables = Tables();
  CHDLWirePtr& entry = tables.netWires[*net];
  if (!entry) {
    Kelmar::Index key = IndexOf(net);
    // For an index of type 12 the wire carries the net's instance index instead. The table entry
    // is still found by the net itself.
    if (key.GetType() == 12) net->GetInstanceIndex(key);
    entry = kelmar2hdl::MakeModelObject<CHDLWire>(key);
    CHDLWirePtr wire = entry;  // the table may grow below
    SSignalName signal(NetLabel(net));
    wire->SetSignalName(signal);
    wire->SetName(GetObjectFactory()->CreateName(signal.d_name));
    wire->SetIndex(key);
    bool global = false;
    if (net->IsGlobal(global) && global) {
      signal.d_global = 1;
      Kelmar::BitContainerT<Kelmar::ENetType> types;
      if (net->GetType(types)) {
        // The types are tested in this order and the first match decides: 5 gives the tie value 1,
        // 6 gives 2 and 7 gives 1. A global net with none of them keeps the tie value it had from
        // parsing.
        if (types.Test(5)) {
          signal.d_tieValue = 1;
        } else if (types.Test(6)) {
          signal.d_tieValue = 2;
        } else if (types.Test(7)) {
          signal.d_tieValue = 1;
        }
      }
      // The flags were set on the local signal after the wire received it, so it is set again, and
      // before the wire is registered as global.
      wire->SetSignalName(signal);
      kelmar2hdl::AddGlobalSignal(wire);
    }
    Kelmar::IteratorT<Kelmar::IBus> buses;
    if (net->GetIterBusesConnected(buses))
      for (; buses.IsValid(); ++buses) wire->AddConnection(GetOrCreateBusWire(*buses));
    return wire;
  }
  // A copy of the pointer and not the reference, since filling the members can add nets to the
  // table and move its entries.
  CHDLWirePtr wire = entry;
  if (!wire->AreMembersPending() && !wire->HasMembers()) {
    // Marked before it is queued, so that further requests for this net do not queue it a second
    // time. FillPendingMembers takes the mark off once the members are in.
    wire->SetMembersPending(true);
    tables.pendingMembers.emplace_back(wire, net);
    if (tables.depth == 0) FillPendingMembers(noBus);
  }
  return wire;
}

CHDLWirePtr RegisteredNetWire(const Kelmar::ContainerT<Kelmar::INet>& net) {
  const CHDLWirePtr* found = Tables().netWires.Find(*net);
  return found ? *found : nullptr;
}

// Call this when the extraction is finished. Afterwards RegisteredNetWire finds none of the
// earlier wires, and the GetOrCreate functions would make second objects for database objects that
// already had one.
void ReleaseExtractionTables() {
  ExtractionTables& tables = Tables();
  // An object that nothing but a table owns (a pin of a component that got
  // no instance, say) is still reached through the weak links of the model
  // (a wire's members): it stays alive. Every other entry has an owner.
  const auto keepSoleOwned = [&](std::uint64_t, const auto& object) {
    // A use count of 1 means that the table's own pointer is the last one, so clearing the table
    // would destroy the object.
    if (object && object.use_count() == 1) tables.keptAlive.push_back(object);
  };
  tables.busWires.ForEach(keepSoleOwned);
  tables.netWires.ForEach([&](const CHDLWirePtr& wire) { keepSoleOwned(0, wire); });
  tables.ports.ForEach(keepSoleOwned);
  tables.pinPorts.ForEach([&](const CHDLPortPtr& port) { keepSoleOwned(0, port); });
  tables.keptAlive.shrink_to_fit();
  tables.busWires = {};
  tables.netWires = {};
  tables.ports = {};
  tables.pinPorts = {};
  tables.pendingMembers = {};
}

// --- Ports ------------------------------------------------------------------------

std::string GetDefinitionName(const Kelmar::ContainerT<Kelmar::IComp>& definition) {
  if (!definition.IsValid()) return "";
  return NameOf(definition);
}

// With partition p and definition d the key is "p:d"; without a partition it is just "d". The
// pin-type table is searched with this text, so the form must agree with the keys loaded into it.
std::string GetComponentKey(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  Kelmar::ContainerT<Kelmar::IComp> definition;
  component->GetDefinition(definition);
  const std::string name = GetDefinitionName(definition);
  Kelmar::String partition;
  component->GetPartitionName(partition);
  return partition.str().empty() ? name : partition.str() + ":" + name;
}

bool IsPinTypeComponent(const CPinTypeTable& table, const Kelmar::ContainerT<Kelmar::IComp>& component) {
  return table.Find(GetComponentKey(component)) != 0;
}

// A type listed for the component overrides the port's own. Since 0 stands for not listed, the
// table cannot turn a type into 0. An empty table is tested first to save building the key.
int GetPortType(const CPinTypeTable& table, const Kelmar::ContainerT<Kelmar::IPort>& port,
                const Kelmar::ContainerT<Kelmar::IComp>& component) {
  int type = 0;
  port->GetType(type);
  if (table.IsEmpty()) return type;
  const int listed = table.Find(GetComponentKey(component));
  return listed != 0 ? listed : type;
}

void FixPortRange(const CHDLPortPtr& port, std::int32_t width, std::int32_t count) { FixRange(*port, width, count); }

// Searches the drawn pieces of the net for a joint on the port's pin and returns the name recorded
// with the first piece that has one. When the port's component has several pins, the last one
// walked is the one searched for. The result is empty when no joint matches.
std::string GetHierPinName(const Kelmar::ContainerT<Kelmar::IPort>& port, const Kelmar::ContainerT<Kelmar::INet>& net) {
  Kelmar::ContainerT<Kelmar::IComp> comp;
  Kelmar::Index pinIndex;
  if (port->GetAssociatedComp(comp)) {
    Kelmar::IteratorT<Kelmar::IPin> pins;
    if (comp->GetIterPins(pins))
      for (; pins.IsValid(); ++pins) pins->GetIndex(pinIndex);
  }
  Kelmar::ContainerT<Kelmar::IBlock> block;
  port->GetParentBlock(block);
  Kelmar::ListT<Kelmar::Index> groups;
  block->GetListOwnedGroups(Kelmar::GT_SCHEMATIC, groups);
  const Kelmar::IUIDManager manager = GetUIDManager();
  for (const Kelmar::Index& index : groups) {
    Kelmar::ContainerT<Kelmar::IGroup> group;
    manager.GetGroup(index, group);
    Kelmar::IBlockViewSkD view;
    if (!view.Init(group, block)) continue;
    Kelmar::IteratorT<Kelmar::INetSkD> drawn;
    if (!view.GetIterNetsSkD(net, drawn)) continue;
    for (; drawn.IsValid(); ++drawn) {
      Kelmar::NetDataSkD data;
      drawn->GetData(data);
      for (const Kelmar::ListSegmentsSkDJoint& joint : data.joints) {
        const Kelmar::Index& object = joint.GetObjectIndex();
        if (!object.IsEmpty() && object.GetType() == 10 && object.GetValue64() == pinIndex.GetValue64())
          return data.name.str();
      }
    }
  }
  return "";
}

// Returns the port made earlier, or null when its type has no direction word; in that case nothing
// is entered in the table. With project set, a hierarchical pin name that does not match ends the
// extraction with a CPortException, while without it the error is printed and the port is still
// made.
CHDLPortPtr GetOrCreatePort(const CNetlistLog& log, const Kelmar::ContainerT<Kelmar::IPort>& port, bool noBus,
                            bool project) {
  const std::uint64_t key = KeyOf(port);
  ExtractionTables& tables = Tables();
  if (const CHDLPortPtr* found = tables.ports.Find(key)) return *found;
  const DepthGuard guard(noBus);
  int type = 0;
  port->GetType(type);
  Kelmar::ContainerT<Kelmar::IComp> component;
  if (port->GetAssociatedComp(component)) type = GetPortType(GetPinTypeTable(), port, component);
  std::string direction;
  if (!GetObjectFactory()->GetPortDirection(type, direction)) return nullptr;
  auto result = std::make_shared<CHDLPort>();
  tables.ports.TryEmplace(key, result);
  result->SetDirection(direction);
  const std::string label = NameOf(port);
  const SSignalName parsed(label);
  result->SetName(GetObjectFactory()->CreateName(parsed.d_name));
  result->SetSignalName(parsed);
  int width = 0;
  port->GetWidth(width);
  std::int32_t count = 0;
  Kelmar::IteratorT<Kelmar::IBus> busIt;
  port->GetIterBusesConnected(busIt);
  const std::vector<Kelmar::ContainerT<Kelmar::IBus>> buses = Collect(busIt);
  Kelmar::IteratorT<Kelmar::INet> netIt;
  std::vector<Kelmar::ContainerT<Kelmar::INet>> nets;
  if (port->GetIterNetsConnected(netIt)) nets = Collect(netIt);
  std::vector<CHDLWirePtr> wires;
  wires.reserve(nets.size());
  for (const auto& net : nets) {
    if (type == 3) {
      const std::string netLabel = NetLabel(net);
      // The cheap tests stand first, so the search through the drawn nets in GetHierPinName runs
      // only when the net's label already differs from the port's. A port IO on net N1 passes if
      // the drawn name at its pin is IO.
      if (!noBus && buses.empty() && netLabel != label && GetHierPinName(port, net) != label) {
        CNetlistLog(log).PrintError("ERROR: Hier Pin Name '" + label +
                               "' on hierarchical bidirectional pin does not match attached Net name '" + netLabel +
                               "'" + "\n");
        if (project) throw kelmar2hdl::CPortException("hierarchical pin name " + label);
      }
    }
    wires.push_back(GetOrCreateNetWire(net, noBus));
    ++count;
  }
  ConnectNets(*result, wires);
  // The parsed range is kept when the port's width, the number of nets and the width in the name
  // agree. A port of width 4 on 4 nets whose name parsed to another width gets [3:0].
  if (!(width == count && result->GetSignalName().d_width == width)) FixPortRange(result, width, count);
  if (result->GetSignalName().d_kind == 0) {
    for (const auto& net : nets) {
      // This second request has an effect of its own: the wires exist by now, so
      // GetOrCreateNetWire queues them for their pin members. Reusing the pointers in the list
      // above would leave that out.
      const CHDLWirePtr wire = GetOrCreateNetWire(net, noBus);
      SSignalName signal = wire->GetSignalName();
      signal.d_portSignal = 1;
      wire->SetSignalName(signal);
    }
  }
  for (const auto& bus : buses) result->AddConnection(GetOrCreateBusWire(bus));
  return result;
}

bool PortsEqual(const CHDLPortPtr& a, const CHDLPortPtr& b) {
  return a->GetSignalName().d_fullName == b->GetSignalName().d_fullName &&
         a->GetConnectedWires() == b->GetConnectedWires();
}

void RemoveDuplicatePorts(std::vector<CHDLPortPtr>& ports) {
  if (ports.size() < 2) return;
  // Equal ports share the hash of their full name and wires.
  std::unordered_map<std::size_t, std::vector<CHDLPortPtr>> seen;
  std::vector<CHDLPortPtr> kept;
  kept.reserve(ports.size());
  for (const CHDLPortPtr& port : ports) {
    std::size_t hash = std::hash<std::string>()(port->GetSignalName().d_fullName);
    for (const CHDLWirePtr& wire : port->GetConnectedWires())
      hash = hash * 1000003u ^ std::hash<const void*>()(wire.get());
    // Different ports can share a hash, so the ports in the bucket are still compared in full. The
    // earliest of several equal ports is kept, and the order is preserved.
    auto& bucket = seen[hash];
    if (std::any_of(bucket.begin(), bucket.end(), [&](const CHDLPortPtr& earlier) { return PortsEqual(earlier, port); }))
      continue;
    bucket.push_back(port);
    kept.push_back(port);
  }
  ports.swap(kept);
}

namespace {

// Whether two of the ports share a base name: a component's few pins
// are compared pairwise, without building the groups.
bool AnySameNamePorts(const std::vector<CHDLPortPtr>& ports) {
  constexpr std::size_t kPairwiseUpTo = 8;
  // Here true just means that the groups have to be built. For a longer list that is assumed
  // without looking, and RenameSameNamePorts then passes over groups with a single port.
  if (ports.size() > kPairwiseUpTo) return true;
  for (std::size_t i = 0; i < ports.size(); ++i)
    for (std::size_t j = i + 1; j < ports.size(); ++j)
      if (ports[i]->GetSignalName().d_name == ports[j]->GetSignalName().d_name) return true;
  return false;
}

}  // namespace

// Ports that share a base name get their range put into the name: D[7:4] and D[3:0] become D_7_4
// and D_3_0. A port whose two indices are equal keeps its name. Only d_name changes; d_fullName
// stays, and the match with the connected buses below relies on it.
void RenameSameNamePorts(std::vector<CHDLPortPtr>& ports, bool renameWires) {
  if (!AnySameNamePorts(ports)) return;
  std::map<std::string, std::vector<CHDLPortPtr>> groups;
  for (const CHDLPortPtr& port : ports) groups[port->GetSignalName().d_name].push_back(port);
  for (auto& [name, group] : groups) {
    if (group.size() < 2) continue;
    for (const CHDLPortPtr& port : group) {
      SSignalName signal = port->GetSignalName();
      if (signal.d_first == signal.d_second) continue;
      const std::string renamed = signal.d_name + "_" + std::to_string(signal.d_first) + "_" +
                                  std::to_string(signal.d_second);
      signal.d_name = renamed;
      port->SetSignalName(signal);
      port->SetName(GetObjectFactory()->CreateName(renamed));
      if (!renameWires) continue;
      for (const CHDLWirePtr& bus : port->GetConnections()) {
        if (bus->GetSignalName().d_fullName != signal.d_fullName) continue;
        // The bus wire takes over the port's name object, so both go by the same name after the
        // change.
        bus->SetName(port->GetNameObject());
        SSignalName wireSignal = bus->GetSignalName();
        wireSignal.d_name = renamed;
        bus->SetSignalName(wireSignal);
      }
    }
  }
}

std::vector<CHDLPortPtr> BuildPorts(const CNetlistLog& log, const BusBlock& block, bool noBus, bool project) {
  std::vector<CHDLPortPtr> ports;
  Kelmar::IteratorT<Kelmar::IPort> it;
  if (block->GetIterPorts(it))
    for (; it.IsValid(); ++it)
      if (CHDLPortPtr port = GetOrCreatePort(log, *it, noBus, project)) ports.push_back(port);
  // Duplicates have to go before the renaming. Two equal ports would otherwise form a group of two
  // and be renamed although no other port shares their name.
  RemoveDuplicatePorts(ports);
  RenameSameNamePorts(ports, true);
  return ports;
}

// --- Component pins ---------------------------------------------------------------

std::vector<CHDLPortPtr> BuildComponentPinPorts(const Kelmar::ContainerT<Kelmar::IComp>& component, bool noBus) {
  std::vector<CHDLPortPtr> ports;
  Kelmar::IteratorT<Kelmar::IPin> it;
  if (!component->GetIterPins(it)) return ports;
  ports.reserve(it.GetRemaining());
  for (; it.IsValid(); ++it)
    if (CHDLPortPtr port = GetOrCreatePinPort(*it, noBus)) ports.push_back(std::move(port));
  // The connected bus wires keep their names here, because the renaming concerns the pins of a
  // component and not the wires of the block around it.
  RenameSameNamePorts(ports, false);
  return ports;
}

namespace {

// The direction word of a pin type: the factory is asked once per type.
const std::string* PinDirection(ExtractionTables& tables, const kelmar2hdl::CHDLObjectFactory& factory, int type) {
  // The words and the remembered pins belong to one factory. When another is in use, both are
  // dropped and the slots are made anew, which also gives pinKinds its size before the first use.
  if (tables.describedBy != &factory) {
    tables.pinDirections.clear();
    tables.pinKinds.clear();
    tables.pinKinds.resize(ExtractionTables::kPinKinds);
    tables.describedBy = &factory;
  }
  for (const auto& [known, word] : tables.pinDirections)
    if (known == type) return &word;
  std::string word;
  if (!factory.GetPortDirection(type, word)) return nullptr;
  tables.pinDirections.emplace_back(type, std::move(word));
  // The pointer holds until the next new type is added, since the vector may then move its
  // elements. GetOrCreatePinPort is done with it before it goes on to the nets.
  return &tables.pinDirections.back().second;
}

}  // namespace

// Returns the pin's port, made on first request, or null when the pin's type has no direction
// word. The port is complete on return; the member lists of its nets are filled when the outermost
// guard ends.
CHDLPortPtr GetOrCreatePinPort(const Kelmar::ContainerT<Kelmar::IPin>& pin, bool noBus) {
  ExtractionTables& tables = Tables();
  if (const CHDLPortPtr* found = tables.pinPorts.Find(*pin)) return *found;
  int type = 0;
  pin->GetType(type);
  const kelmar2hdl::CHDLObjectFactoryPtr factory = GetObjectFactory();
  const std::string* direction = PinDirection(tables, *factory, type);
  if (!direction) return nullptr;
  const DepthGuard guard(noBus);
  auto port = kelmar2hdl::MakeModelObject<CHDLPort>();
  // Entered before the guard ends, because filling a net's members leads back to this pin and must
  // find this port instead of making another.
  tables.pinPorts[*pin] = port;
  // A pin named and typed like the last one of its kind reads like it,
  // without parsing and naming again.
  std::string name = NameOf(pin);
  // The type is mixed into the slot number, and the name and type are compared below as well,
  // since different pins can share a slot.
  ExtractionTables::PinKind& kind =
      tables.pinKinds[(std::hash<std::string>()(name) ^ static_cast<std::size_t>(type)) % ExtractionTables::kPinKinds];
  if (kind.look && kind.type == type && kind.name == name) {
    port->ReadLike(*kind.look);
  } else {
    const SSignalName parsed(name);
    port->Describe(factory->CreateName(parsed.d_name), *direction, parsed);
    if (!kind.look) kind.look = std::make_unique<CHDLPort>();
    kind.look->ReadLike(*port);
    kind.name = std::move(name);
    kind.type = type;
  }
  // The wires are connected as they are made: below the outermost call a
  // net's pin members only wait in the list, so no other port changes here.
  Kelmar::IteratorT<Kelmar::INet> nets;
  std::int32_t count = 0;
  if (pin->GetIterNetsConnected(nets)) {
    count = static_cast<std::int32_t>(nets.GetRemaining());
    // A single net cannot repeat, so it is connected without a bit number and without building the
    // list that ConnectNets needs.
    if (nets.GetRemaining() <= 1) {
      for (; nets.IsValid(); ++nets) port->Connect(GetOrCreateNetWire(*nets, noBus), -1);
    } else {
      std::vector<CHDLWirePtr> wires;
      wires.reserve(nets.GetRemaining());
      for (; nets.IsValid(); ++nets) wires.push_back(GetOrCreateNetWire(*nets, noBus));
      ConnectNets(*port, wires);
    }
  }
  int width = 0;
  pin->GetWidth(width);
  // A pin of width 8 whose name parsed to width 4 becomes [7:0]. Passing the width as the count
  // too makes FixRange rewrite the range in any case.
  if (width > 1 && width != port->GetSignalName().d_width) {
    FixPortRange(port, width, width);
  } else if (width <= 1 && count > 1 && port->GetSignalName().d_kind != 2) {
    // A pin named without a range on a list of nets: as wide as the list,
    // as its port is (bit by bit, its bits are the port's).
    FixPortRange(port, count, count);
  }
  Kelmar::IteratorT<Kelmar::IBus> buses;
  if (pin->GetIterBusesConnected(buses))
    for (; buses.IsValid(); ++buses) port->AddConnection(GetOrCreateBusWire(*buses));
  return port;
}
