// Wires, ports, generics and references of the HDL model.
#include "hdl/objects.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include <verinet/run_context.h>

namespace kelmar2hdl {

namespace {

// The direction words ports carry: a handful of texts, each held once and
// known by its number (0 is the empty word).
class DirectionWords {
 public:
  // Number 0 is taken here, before any look-up, because the empty look of a new port carries
  // direction 0 and has to read back as the empty word.
  DirectionWords() { m_words.emplace_back(); }
  std::uint32_t NumberOf(const std::string& word) {
    // Ports tend to be given the same direction many times in a row, so the last answer is tried
    // before the linear search. Numbers are handed out in order and no word is ever removed, so a
    // number stored in a look stays good.
    if (m_last < m_words.size() && m_words[m_last] == word) return m_last;
    for (std::uint32_t i = 0; i < m_words.size(); ++i)
      if (m_words[i] == word) return m_last = i;
    m_words.push_back(word);
    return m_last = static_cast<std::uint32_t>(m_words.size() - 1);
  }
  const std::string& WordOf(std::uint32_t number) const { return m_words[number]; }

 private:
  std::deque<std::string> m_words;  // never moved: callers keep references
  std::uint32_t m_last = 0;
};

// One table for the whole process, not one per run: the empty look made in the port constructor
// also outlives a run, and its number must mean the same word in each.
DirectionWords& Directions() {
  static DirectionWords words;
  return words;
}

// The cheap fields are compared first and the three texts last. A field of SSignalName left out
// here would let SharedSignalName hand a port a value that differs in that field.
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
  // The vector has its full size from the start, so a slot is found by plain indexing and an empty
  // slot is a null pointer.
  std::vector<std::shared_ptr<const SSignalName>> slots = std::vector<std::shared_ptr<const SSignalName>>(kSlots);
};

// The signal name of a new port: one empty value for every run.
const std::shared_ptr<const SSignalName>& EmptySignalName() {
  static const std::shared_ptr<const SSignalName> empty = std::make_shared<const SSignalName>();
  return empty;
}

// Each hash has one slot, and a different value landing there replaces the old one, which lives on
// in the looks that hold it. Equal signals usually come back as the same object, which lets Relook
// compare them by pointer. After a replacement an equal signal gets a second object: that costs
// memory but changes no result.
std::shared_ptr<const SSignalName> SharedSignalName(const SSignalName& signal) {
  auto& slots = verinet::CurrentRunContext().Get<RecentSignalNames>().slots;
  const std::size_t hash = std::hash<std::string>()(signal.d_fullName) * 31 + std::hash<std::string>()(signal.d_name);
  std::shared_ptr<const SSignalName>& slot = slots[hash % RecentSignalNames::kSlots];
  if (!slot || !SameSignalName(*slot, signal)) slot = std::make_shared<const SSignalName>(signal);
  return slot;
}

}  // namespace

// --- CHDLWire -------------------------------------------------------------------

// What only a bus (or a wire linked to others) holds: most wires are nets,
// so it is made on first use.
struct CHDLWire::BusPart {
  std::vector<CHDLWirePtr> linkedWires;
  CHDLWirePtr busOwner;
  std::vector<CHDLWirePtr> busMembers;
  std::unordered_map<const CHDLWire*, int> firstBusPosition;
};

// For writers only: it creates the part when missing. Readers go through BusOrNone, so that asking
// a plain net about its bus does not allocate one.
CHDLWire::BusPart& CHDLWire::Record::Bus() {
  if (!bus) bus = std::make_unique<BusPart>();
  return *bus;
}

// Without a bus part the getters return references into one shared empty object. Such a reference
// does not start to show members once the wire gets its own part, so fetch it again after adding.
const CHDLWire::BusPart& CHDLWire::Record::BusOrNone() const {
  static const BusPart none;
  return bus ? *bus : none;
}

// Defined here and not in the class because the owning pointer to BusPart needs the complete type,
// which only this file has.
CHDLWire::Record::Record() = default;
CHDLWire::Record::~Record() = default;

CHDLWire::CHDLWire(const Kelmar::Index& index) { m_record.index = index; }
CHDLWire::~CHDLWire() = default;

void CHDLWire::SetName(HDLNamePtr name) { m_record.name = std::move(name); }
const HDLNamePtr& CHDLWire::GetNameObject() const { return m_record.name; }

// The wire holds its ports weakly while a port's connection record owns its wire, so the two do
// not keep each other alive. The raw pointer is only the key by which RemoveMember finds the
// entry; it is not followed.
void CHDLWire::AddMember(const CHDLPortPtr& port) { m_record.members.Append(WireMember{port, port.get()}); }

void CHDLWire::RemoveMember(const CHDLPortPtr& port) { m_record.members.Erase(port.get()); }
void CHDLWire::ReserveMembers(std::size_t count) { m_record.members.Reserve(count); }

// Entries of ports that have since been destroyed stay in the list, so a list that is not empty
// does not prove that a member is left.
bool CHDLWire::HasMembers() const {
  for (const WireMember& member : m_record.members.Entries())
    if (!member.port.expired()) return true;
  return false;
}

// Returns owning pointers in list order and skips destroyed ports, so the result can be shorter
// than the number of entries reserved for.
std::vector<CHDLPortPtr> CHDLWire::GetMembers() const {
  std::vector<CHDLPortPtr> members;
  members.reserve(m_record.members.Entries().size());
  for (const WireMember& member : m_record.members.Entries())
    if (CHDLPortPtr port = member.port.lock()) members.push_back(std::move(port));
  return members;
}

// Adding a wire twice keeps one entry at its first place. The search is linear, and the link is
// made in this wire only: the other one is not told.
void CHDLWire::AddLinkedWire(const CHDLWirePtr& wire) {
  auto& linked = m_record.Bus().linkedWires;
  if (std::find(linked.begin(), linked.end(), wire) == linked.end()) linked.push_back(wire);
}

const std::vector<CHDLWirePtr>& CHDLWire::GetLinkedWires() const { return m_record.BusOrNone().linkedWires; }
void CHDLWire::SetBusOwner(const CHDLWirePtr& owner) {
  // Clearing the owner of a wire without a bus part has nothing to clear, so no part is made for
  // it.
  if (owner || m_record.bus) m_record.Bus().busOwner = owner;
}
CHDLWirePtr CHDLWire::GetBusOwner() const { return m_record.BusOrNone().busOwner; }
void CHDLWire::SetSignalName(const SSignalName& signal) { m_record.signal = signal; }
SSignalName& CHDLWire::GetSignalName() { return m_record.signal; }
const SSignalName& CHDLWire::GetSignalName() const { return m_record.signal; }
// The bus is held weakly, since a bus owns its members through busMembers and an owning pointer
// back would keep both alive for good. GetConnections leaves out buses that are gone.
void CHDLWire::AddConnection(const CHDLWirePtr& bus) {
  if (!m_record.connections) m_record.connections = std::make_unique<std::vector<std::weak_ptr<CHDLWire>>>();
  m_record.connections->push_back(bus);
}
std::vector<CHDLWirePtr> CHDLWire::GetConnections() const {
  std::vector<CHDLWirePtr> buses;
  if (!m_record.connections) return buses;
  buses.reserve(m_record.connections->size());
  for (const auto& connection : *m_record.connections)
    if (CHDLWirePtr bus = connection.lock()) buses.push_back(std::move(bus));
  return buses;
}

void CHDLWire::AddBusMember(const CHDLWirePtr& net) {
  BusPart& bus = m_record.Bus();
  // The position is read before the net is appended, and emplace keeps an entry that exists. For
  // members a, b, a the list holds three entries while the map says a = 0 and b = 1.
  bus.firstBusPosition.emplace(net.get(), static_cast<int>(bus.busMembers.size()));
  bus.busMembers.push_back(net);
}

const std::vector<CHDLWirePtr>& CHDLWire::GetBusMembers() const { return m_record.BusOrNone().busMembers; }

// Answers from the map instead of searching the list, so busMembers must only grow through
// AddBusMember. The result is the first position of the net, or -1 for a null net, a wire without
// a bus part or a net that is no member.
int CHDLWire::IndexOfBusMember(const CHDLWirePtr& net) const {
  if (!net || !m_record.bus) return -1;
  const auto& positions = m_record.bus->firstBusPosition;
  const auto found = positions.find(net.get());
  return found == positions.end() ? -1 : found->second;
}

void CHDLWire::SetIndex(const Kelmar::Index& index) { m_record.index = index; }
Kelmar::Index CHDLWire::GetIndex() const { return m_record.index; }

void CHDLWire::Mark() {
  // Iterative, so that long chains of buses cannot exhaust the stack; a wire
  // marked already is not walked again (which also ends cycles).
  std::vector<CHDLWire*> pending{this};
  while (!pending.empty()) {
    CHDLWire* wire = pending.back();
    pending.pop_back();
    // The starting wire is exempt, so calling Mark again on a marked bus still reaches members
    // added since. The check also drops a wire pushed twice before it was popped, as happens when
    // a bus lists the same net at two positions.
    if (wire->m_record.marked && wire != this) continue;
    // Marked before its members are looked at, so a bus that contains itself, directly or through
    // others, is not pushed again.
    wire->m_record.marked = true;
    for (const CHDLWirePtr& member : wire->m_record.BusOrNone().busMembers)
      if (member && !member->m_record.marked) pending.push_back(member.get());
  }
}

bool CHDLWire::IsMarked() const { return m_record.marked; }
void CHDLWire::SetMembersPending(bool pending) { m_record.membersPending = pending; }
bool CHDLWire::AreMembersPending() const { return m_record.membersPending; }
void CHDLWire::SetPortNet(PortNet kind) { m_record.portNet = kind; }
CHDLWire::PortNet CHDLWire::GetPortNet() const { return m_record.portNet; }

// --- CHDLPort ----------------------------------------------------------------------

// What a port reads as: its name, its signal name and the number of its
// direction word.
struct CHDLPort::Look {
  // A look is immutable once made, because many ports may point to the same one. Changing a port
  // means giving it another look through Relook.
  HDLNamePtr name;
  std::shared_ptr<const SSignalName> signal;
  std::uint32_t direction = 0;
};

namespace {

// The looks made last, by the identity of their parts: an equal look found
// here is shared.
struct RecentPortLooks {
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  // The slots are typed as void because Look is private to CHDLPort and cannot be named here.
  // Relook puts nothing but looks in them, which is what makes its cast valid.
  std::vector<std::shared_ptr<const void>> slots = std::vector<std::shared_ptr<const void>>(kSlots);
};

}  // namespace

// The arguments may be references into the port's present look, as when SetName passes on the old
// signal. That look must therefore stay held by m_record.look until the last statement, even if
// its slot is overwritten before.
void CHDLPort::Relook(const HDLNamePtr& name, const std::shared_ptr<const SSignalName>& signal,
                      std::uint32_t direction) {
  auto& slots = verinet::CurrentRunContext().Get<RecentPortLooks>().slots;
  // The low four bits of an address vary little because of alignment and are shifted out. The
  // multiplications spread the rest upwards, which is why the slot number is taken from the top 12
  // bits.
  const std::uint64_t hash = (reinterpret_cast<std::uintptr_t>(name.get()) >> 4) * 0x9E3779B97F4A7C15u ^
                           (reinterpret_cast<std::uintptr_t>(signal.get()) >> 4) * 0xC2B2AE3D27D4EB4Fu ^ direction;
  std::shared_ptr<const void>& slot = slots[hash >> (64 - RecentPortLooks::kSlotBits)];
  const auto* found = static_cast<const Look*>(slot.get());
  // Comparing pointers is enough: a look in a slot owns its name and signal, so their addresses
  // cannot be reused by other objects while it is there. Equal texts in different objects merely
  // give separate looks.
  if (!found || found->name != name || found->signal != signal || found->direction != direction) {
    auto look = std::make_shared<const Look>(Look{name, signal, direction});
    found = look.get();
    slot = std::move(look);
  }
  // Shares ownership with the slot but points to the typed look, so the look survives when the
  // slot is later given to another.
  m_record.look = std::shared_ptr<const Look>(slot, found);
}

CHDLPort::CHDLPort() {
  // Every new port reads as nothing: one look for every run.
  static const std::shared_ptr<const Look> empty = std::make_shared<const Look>(Look{nullptr, EmptySignalName(), 0});
  // From here on the look is never null, and the getters and setters follow it without a check.
  m_record.look = empty;
}
CHDLPort::~CHDLPort() = default;

void CHDLPort::SetName(HDLNamePtr name) {
  const Look& look = *m_record.look;
  Relook(name, look.signal, look.direction);
}
// The reference lies inside the look and may end with it: take a copy of the pointer if the port
// can be changed while the name is in use. The same goes for GetSignalName.
const HDLNamePtr& CHDLPort::GetNameObject() const { return m_record.look->name; }
void CHDLPort::SetDirection(const std::string& direction) {
  const Look& look = *m_record.look;
  Relook(look.name, look.signal, Directions().NumberOf(direction));
}
const std::string& CHDLPort::GetDirection() const { return Directions().WordOf(m_record.look->direction); }
void CHDLPort::SetSignalName(const SSignalName& signal) {
  const Look& look = *m_record.look;
  Relook(look.name, SharedSignalName(signal), look.direction);
}
const SSignalName& CHDLPort::GetSignalName() const { return *m_record.look->signal; }
// Copies one pointer, so both ports read alike at once. A later setter on either port replaces
// only its own look and leaves the other as it was.
void CHDLPort::ReadLike(const CHDLPort& other) { m_record.look = other.m_record.look; }
// Sets all three parts with one look-up. Three separate setters would end at the same reading but
// pass through half-finished looks, each of which takes a slot.
void CHDLPort::Describe(const HDLNamePtr& name, const std::string& direction, const SSignalName& signal) {
  Relook(name, SharedSignalName(signal), Directions().NumberOf(direction));
}

void CHDLPort::Connect(const CHDLWirePtr& wire, int bit) {
  // An earlier entry with the same key is dropped first, so connecting a wire again moves it to
  // the end with the new bit instead of adding a second whole-wire entry.
  Disconnect(wire);
  Record& r = m_record;
  KeyedList<ConnectionRecord, WholeWireKey>* more = r.extra ? r.extra->more.get() : nullptr;
  // A single connection is kept in the port itself without an allocation. Connecting a and then b
  // first stores a in place, then moves it to a list that becomes a, b.
  if (!more && !r.hasFirst) {
    r.first = ConnectionRecord{wire, bit};
    r.hasFirst = true;
    return;
  }
  if (!more) {
    if (!r.extra) r.extra = std::make_unique<Extra>();
    r.extra->more = std::make_unique<KeyedList<ConnectionRecord, WholeWireKey>>();
    more = r.extra->more.get();
    // The first record goes in before the new one to keep the order of connection, and the
    // exchange leaves an empty record behind so that the port does not hold the wire a second
    // time.
    more->Append(std::exchange(r.first, ConnectionRecord{}));
    r.hasFirst = false;
  }
  more->Append(ConnectionRecord{wire, bit});
}

void CHDLPort::Disconnect(const CHDLWirePtr& wire) {
  Record& r = m_record;
  // Once the list exists it is the only store, even when it has become empty; Connect and
  // GetConnectionRecords test it first for the same reason.
  if (r.extra && r.extra->more) {
    r.extra->more->Erase(wire.get());
  } else if (r.hasFirst && WholeWireKey::Of(r.first) == wire.get()) {
    r.first = ConnectionRecord{};
    r.hasFirst = false;
  }
}

void CHDLPort::ReplaceConnections(const std::vector<ConnectionRecord>& records) {
  m_record.first = ConnectionRecord{};
  m_record.hasFirst = false;
  // Only the list is dropped, not the whole extra part, which also holds the bus connections. The
  // records must not be a view of this port's own store, since that is emptied before they are
  // read.
  if (m_record.extra) m_record.extra->more.reset();
  for (const ConnectionRecord& record : records) Connect(record.wire, record.bit);
}

std::vector<CHDLWirePtr> CHDLPort::GetConnectedWires() const {
  std::vector<CHDLWirePtr> wires;
  const std::span<const ConnectionRecord> records = GetConnectionRecords();
  wires.reserve(records.size());
  for (const ConnectionRecord& record : records) wires.push_back(record.wire);
  return wires;
}

// A view into the port, not a copy: Connect, Disconnect and ReplaceConnections can move or destroy
// what it points to. Use GetConnectedWires to keep the wires while changing connections.
std::span<const ConnectionRecord> CHDLPort::GetConnectionRecords() const {
  if (m_record.extra && m_record.extra->more) return m_record.extra->more->Entries();
  if (m_record.hasFirst) return {&m_record.first, 1};
  return {};
}
void CHDLPort::AddConnection(const CHDLWirePtr& bus) { GetConnections().push_back(bus); }
// Creates the extra part even for a caller that only reads, because it returns a reference that
// can be changed. These buses are kept apart from the connection records, and Disconnect does not
// touch them.
std::vector<CHDLWirePtr>& CHDLPort::GetConnections() {
  if (!m_record.extra) m_record.extra = std::make_unique<Extra>();
  return m_record.extra->busConnections;
}

// --- CHDLGeneric, CHDLReference ---------------------------------------------------------

struct CHDLGeneric::Record {
  HDLNamePtr name;
  std::string value;
  std::string type;
  std::string defaultValue;
};

// The record is always present, so the accessors need no check; a new generic has a null name and
// empty texts.
CHDLGeneric::CHDLGeneric() : m_impl(std::make_shared<Record>()) {}
CHDLGeneric::~CHDLGeneric() = default;
void CHDLGeneric::SetName(HDLNamePtr name) { m_impl->name = std::move(name); }
const HDLNamePtr& CHDLGeneric::GetNameObject() const { return m_impl->name; }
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

// The list belongs to the current run and owns its wires. Nothing filters repeats: a wire added
// twice is listed twice.
void AddGlobalSignal(const CHDLWirePtr& wire) { verinet::CurrentRunContext().Get<GlobalSignals>().wires.push_back(wire); }

// Adding a global signal may reallocate the list, so do not call AddGlobalSignal while iterating
// over it.
const std::vector<CHDLWirePtr>& GetGlobalSignals() { return verinet::CurrentRunContext().Get<GlobalSignals>().wires; }

// True if the port is connected to this very wire or to another wire whose name reads the same. A
// wire without a name object can match by identity only, and both arguments must not be null.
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

// Turns the place of a net in the bus into a bit number through the signal name of the bus. A net
// that occurs more than once gets the bit of its first position.
int BusBitOfMember(const CHDLWirePtr& bus, const CHDLWirePtr& net) {
  return bus->GetSignalName().GetBitIndex(static_cast<std::uint32_t>(bus->IndexOfBusMember(net)));
}

}  // namespace kelmar2hdl

bool ConvertPinCompDirection(const int& direction, int& portType) {
  static constexpr int kPortTypes[] = {1, 2, 3, 4, 9, 5, 6};
  // The upper bound must follow the table, which has seven entries. On failure portType keeps the
  // value the caller gave it.
  if (direction < 0 || direction > 6) return false;
  // Direction 4 becomes port type 9, which GetPortDirection reads as "inout" by default, and the
  // two after it become 5 and 6. So the result is not simply direction + 1.
  portType = kPortTypes[direction];
  return true;
}
