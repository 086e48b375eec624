// Wires, ports, generics and references of the HDL model.
#include "hdl/objects.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include <verinet/run_context.h>

namespace kelmar2hdl {

namespace {

// A list in which an entry may carry a key that no other entry carries
// (KeyOf::Of gives it, or nothing). Most wires have a few members and most
// ports a few connections: the entries lie in one vector, a key is found by
// a look along it, and only a list grown past kIndexedFrom entries keeps a
// set of its keys, so that appending a new key to a long list (a net with
// many pins) needs no look along it.
template <typename Entry, typename KeyOf>
class KeyedList {
 public:
  using Key = const void*;
  const std::vector<Entry>& Entries() const { return m_entries; }

  // Appends the entry; with a key, after removing the entry of that key.
  void Append(Entry entry) {
    const std::optional<Key> key = KeyOf::Of(entry);
    if (key) Erase(*key);
    m_entries.push_back(std::move(entry));
    if (m_keys) {
      if (key) m_keys->insert(*key);
    } else if (m_entries.size() > kIndexedFrom) {
      m_keys = std::make_unique<std::unordered_set<Key>>();
      for (const Entry& each : m_entries)
        if (const std::optional<Key> own = KeyOf::Of(each)) m_keys->insert(*own);
    }
  }

  // Removes the entry of the key, if there is one.
  void Erase(Key key) {
    if (m_keys && m_keys->erase(key) == 0) return;
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& entry) { return KeyOf::Of(entry) == key; });
    if (at != m_entries.end()) m_entries.erase(at);
  }

 private:
  static constexpr std::size_t kIndexedFrom = 8;
  std::vector<Entry> m_entries;
  std::unique_ptr<std::unordered_set<Key>> m_keys;  // made when the list grows past kIndexedFrom
};

// The direction words ports carry: a handful of texts, each held once.
const std::string& InternDirection(const std::string& direction) {
  static std::unordered_set<std::string> words;
  return *words.insert(direction).first;
}

bool SameSignalName(const SSignalName& a, const SSignalName& b) {
  return a.d_descending == b.d_descending && a.d_first == b.d_first && a.d_second == b.d_second &&
         a.d_width == b.d_width && a.d_kind == b.d_kind && a.d_openBracket == b.d_openBracket &&
         a.d_closeBracket == b.d_closeBracket && a.d_tieValue == b.d_tieValue &&
         a.d_multiBracket == b.d_multiBracket && a.d_global == b.d_global && a.d_portSignal == b.d_portSignal &&
         a.d_name == b.d_name && a.d_fullName == b.d_fullName && a.d_suffix == b.d_suffix;
}

// The signal names made last, by their full text and base name: an equal
// value found here is shared. The values are immutable, so sharing one is
// as good as holding a copy.
struct RecentSignalNames {
  static constexpr std::size_t kSlots = 4096;
  std::vector<std::shared_ptr<const SSignalName>> slots = std::vector<std::shared_ptr<const SSignalName>>(kSlots);
};

std::shared_ptr<const SSignalName> SharedSignalName(const SSignalName& signal) {
  auto& slots = verinet::CurrentRunContext().Get<RecentSignalNames>().slots;
  const std::size_t hash = std::hash<std::string>()(signal.d_fullName) * 31 + std::hash<std::string>()(signal.d_name);
  std::shared_ptr<const SSignalName>& slot = slots[hash % RecentSignalNames::kSlots];
  if (!slot || !SameSignalName(*slot, signal)) slot = std::make_shared<const SSignalName>(signal);
  return slot;
}

// A port attached to a wire, keyed by the handle it was attached with.
struct WireMember {
  std::weak_ptr<CHDLPort> port;
  const CHDLPort* handle;
  static std::optional<const void*> Of(const WireMember& member) { return member.handle; }
};

// A port's connections: a whole-wire connection is keyed by its wire.
struct WholeWireKey {
  static std::optional<const void*> Of(const ConnectionRecord& record) {
    if (record.bit != -1) return std::nullopt;
    return record.wire.get();
  }
};

}  // namespace

// --- CHDLWire -------------------------------------------------------------------

// What only a bus (or a wire linked to others) holds: most wires are nets,
// so it is made on first use.
struct BusPart {
  std::vector<CHDLWirePtr> linkedWires;
  CHDLWirePtr busOwner;
  std::vector<CHDLWirePtr> busMembers;
  std::unordered_map<const CHDLWire*, int> firstBusPosition;
};

struct CHDLWire::Record {
  HDLNamePtr name;
  KeyedList<WireMember, WireMember> members;
  SSignalName signal;
  std::vector<std::weak_ptr<CHDLWire>> connections;
  std::unique_ptr<BusPart> bus;
  Kelmar::Index index;
  bool marked = false;

  BusPart& Bus() {
    if (!bus) bus = std::make_unique<BusPart>();
    return *bus;
  }
  const BusPart& BusOrNone() const {
    static const BusPart none;
    return bus ? *bus : none;
  }
};

CHDLWire::CHDLWire(const Kelmar::Index& index) : m_impl(std::make_shared<Record>()) { m_impl->index = index; }
CHDLWire::~CHDLWire() = default;
CHDLWirePtr CHDLWire::NewHandle() const { return CHDLWirePtr(new CHDLWire(m_impl)); }

void CHDLWire::SetName(HDLNamePtr name) { m_impl->name = std::move(name); }
HDLNamePtr CHDLWire::GetNameObject() const { return m_impl->name; }

void CHDLWire::AddMember(const CHDLPortPtr& port) { m_impl->members.Append(WireMember{port, port.get()}); }

void CHDLWire::RemoveMember(const CHDLPortPtr& port) { m_impl->members.Erase(port.get()); }

bool CHDLWire::HasMembers() const {
  for (const WireMember& member : m_impl->members.Entries())
    if (!member.port.expired()) return true;
  return false;
}

std::vector<CHDLPortPtr> CHDLWire::GetMembers() const {
  std::vector<CHDLPortPtr> members;
  members.reserve(m_impl->members.Entries().size());
  for (const WireMember& member : m_impl->members.Entries())
    if (CHDLPortPtr port = member.port.lock()) members.push_back(std::move(port));
  return members;
}

void CHDLWire::AddLinkedWire(const CHDLWirePtr& wire) {
  auto& linked = m_impl->Bus().linkedWires;
  if (std::find(linked.begin(), linked.end(), wire) == linked.end()) linked.push_back(wire);
}

const std::vector<CHDLWirePtr>& CHDLWire::GetLinkedWires() const { return m_impl->BusOrNone().linkedWires; }
void CHDLWire::SetBusOwner(const CHDLWirePtr& owner) {
  if (owner || m_impl->bus) m_impl->Bus().busOwner = owner;
}
CHDLWirePtr CHDLWire::GetBusOwner() const { return m_impl->BusOrNone().busOwner; }
void CHDLWire::SetSignalName(const SSignalName& signal) { m_impl->signal = signal; }
SSignalName& CHDLWire::GetSignalName() { return m_impl->signal; }
const SSignalName& CHDLWire::GetSignalName() const { return m_impl->signal; }
void CHDLWire::AddConnection(const CHDLWirePtr& bus) { m_impl->connections.push_back(bus); }
std::vector<CHDLWirePtr> CHDLWire::GetConnections() const {
  std::vector<CHDLWirePtr> buses;
  buses.reserve(m_impl->connections.size());
  for (const auto& connection : m_impl->connections)
    if (CHDLWirePtr bus = connection.lock()) buses.push_back(std::move(bus));
  return buses;
}

void CHDLWire::AddBusMember(const CHDLWirePtr& net) {
  BusPart& bus = m_impl->Bus();
  bus.firstBusPosition.emplace(net.get(), static_cast<int>(bus.busMembers.size()));
  bus.busMembers.push_back(net);
}

const std::vector<CHDLWirePtr>& CHDLWire::GetBusMembers() const { return m_impl->BusOrNone().busMembers; }

int CHDLWire::IndexOfBusMember(const CHDLWirePtr& net) const {
  if (!net || !m_impl->bus) return -1;
  const auto& positions = m_impl->bus->firstBusPosition;
  const auto found = positions.find(net.get());
  return found == positions.end() ? -1 : found->second;
}

void CHDLWire::SetIndex(const Kelmar::Index& index) { m_impl->index = index; }
Kelmar::Index CHDLWire::GetIndex() const { return m_impl->index; }

void CHDLWire::Mark() {
  // Iterative, so that long chains of buses cannot exhaust the stack; a wire
  // marked already is not walked again (which also ends cycles).
  std::vector<CHDLWire*> pending{this};
  while (!pending.empty()) {
    CHDLWire* wire = pending.back();
    pending.pop_back();
    if (wire->m_impl->marked && wire != this) continue;
    wire->m_impl->marked = true;
    for (const CHDLWirePtr& member : wire->m_impl->BusOrNone().busMembers)
      if (member && !member->m_impl->marked) pending.push_back(member.get());
  }
}

bool CHDLWire::IsMarked() const { return m_impl->marked; }

// --- CHDLPort ----------------------------------------------------------------------

struct CHDLPort::Record {
  HDLNamePtr name;
  const std::string* direction = &InternDirection(std::string());
  KeyedList<ConnectionRecord, WholeWireKey> records;  // a whole-wire record at most once per wire
  std::shared_ptr<const SSignalName> signal = SharedSignalName(SSignalName());
  std::unique_ptr<std::vector<CHDLWirePtr>> busConnections;  // made for a pin on a bus
};

CHDLPort::CHDLPort() : m_impl(std::make_shared<Record>()) {}
CHDLPort::~CHDLPort() = default;
CHDLPortPtr CHDLPort::NewHandle() const { return CHDLPortPtr(new CHDLPort(m_impl)); }

void CHDLPort::SetName(HDLNamePtr name) { m_impl->name = std::move(name); }
HDLNamePtr CHDLPort::GetNameObject() const { return m_impl->name; }
void CHDLPort::SetDirection(const std::string& direction) { m_impl->direction = &InternDirection(direction); }
const std::string& CHDLPort::GetDirection() const { return *m_impl->direction; }
void CHDLPort::SetSignalName(const SSignalName& signal) { m_impl->signal = SharedSignalName(signal); }
const SSignalName& CHDLPort::GetSignalName() const { return *m_impl->signal; }

void CHDLPort::Connect(const CHDLWirePtr& wire, int bit) {
  Disconnect(wire);
  m_impl->records.Append(ConnectionRecord{wire, bit});
}

void CHDLPort::Disconnect(const CHDLWirePtr& wire) { m_impl->records.Erase(wire.get()); }

std::vector<CHDLWirePtr> CHDLPort::GetConnectedWires() const {
  std::vector<CHDLWirePtr> wires;
  wires.reserve(m_impl->records.Entries().size());
  for (const ConnectionRecord& record : m_impl->records.Entries()) wires.push_back(record.wire);
  return wires;
}

const std::vector<ConnectionRecord>& CHDLPort::GetConnectionRecords() const { return m_impl->records.Entries(); }
void CHDLPort::AddConnection(const CHDLWirePtr& bus) { GetConnections().push_back(bus); }
std::vector<CHDLWirePtr>& CHDLPort::GetConnections() {
  if (!m_impl->busConnections) m_impl->busConnections = std::make_unique<std::vector<CHDLWirePtr>>();
  return *m_impl->busConnections;
}

// --- CHDLGeneric, CHDLReference ---------------------------------------------------------

struct CHDLGeneric::Record {
  HDLNamePtr name;
  std::string value;
  std::string type;
  std::string defaultValue;
};

CHDLGeneric::CHDLGeneric() : m_impl(std::make_shared<Record>()) {}
CHDLGeneric::~CHDLGeneric() = default;
void CHDLGeneric::SetName(HDLNamePtr name) { m_impl->name = std::move(name); }
HDLNamePtr CHDLGeneric::GetNameObject() const { return m_impl->name; }
void CHDLGeneric::SetValue(const std::string& value) { m_impl->value = value; }
const std::string& CHDLGeneric::GetValue() const { return m_impl->value; }
void CHDLGeneric::SetType(const std::string& type) { m_impl->type = type; }
const std::string& CHDLGeneric::GetType() const { return m_impl->type; }
void CHDLGeneric::SetDefaultValue(const std::string& value) { m_impl->defaultValue = value; }
const std::string& CHDLGeneric::GetDefaultValue() const { return m_impl->defaultValue; }

struct CHDLReference::Record {
  std::string text;
};

CHDLReference::CHDLReference() : m_impl(std::make_shared<Record>()) {}
CHDLReference::~CHDLReference() = default;
void CHDLReference::SetText(const std::string& text) { m_impl->text = text; }
std::string CHDLReference::GetText() const { return m_impl->text; }

// --- Global signals and matching ------------------------------------------------------------

namespace {
struct GlobalSignals {
  std::vector<CHDLWirePtr> wires;
};
}  // namespace

void AddGlobalSignal(const CHDLWirePtr& wire) { verinet::CurrentRunContext().Get<GlobalSignals>().wires.push_back(wire); }

const std::vector<CHDLWirePtr>& GetGlobalSignals() { return verinet::CurrentRunContext().Get<GlobalSignals>().wires; }

bool MatchObjectNames(const CHDLWirePtr& wire, const CHDLPortPtr& port) {
  const HDLNamePtr wireName = wire->GetNameObject();
  for (const ConnectionRecord& record : port->GetConnectionRecords()) {
    if (record.wire == wire) return true;
    if (!record.wire || !wireName) continue;
    const HDLNamePtr name = record.wire->GetNameObject();
    if (name && name->GetName() == wireName->GetName()) return true;
  }
  return false;
}

int BusBitOfMember(const CHDLWirePtr& bus, const CHDLWirePtr& net) {
  return bus->GetSignalName().GetBitIndex(static_cast<std::uint32_t>(bus->IndexOfBusMember(net)));
}

}  // namespace kelmar2hdl

bool ConvertPinCompDirection(const int& direction, int& portType) {
  static constexpr int kPortTypes[] = {1, 2, 3, 4, 9, 5, 6};
  if (direction < 0 || direction > 6) return false;
  portType = kPortTypes[direction];
  return true;
}
