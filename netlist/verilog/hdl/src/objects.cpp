// Wires, ports, generics and references of the HDL model.
#include "hdl/objects.h"

#include <algorithm>

#include <verinet/run_context.h>

namespace kelmar2hdl {

// --- CHDLWire -------------------------------------------------------------------

struct CHDLWire::Record {
  HDLNamePtr name;
  std::list<std::weak_ptr<CHDLPort>> members;
  std::unordered_map<const CHDLPort*, std::list<std::weak_ptr<CHDLPort>>::iterator> memberAt;
  std::vector<CHDLWirePtr> linkedWires;
  CHDLWirePtr busOwner;
  SSignalName signal;
  std::vector<std::weak_ptr<CHDLWire>> connections;
  std::vector<CHDLWirePtr> busMembers;
  std::unordered_map<const CHDLWire*, int> firstBusPosition;
  Kelmar::Index index;
  bool marked = false;
};

CHDLWire::CHDLWire(const Kelmar::Index& index) : m_impl(std::make_shared<Record>()) { m_impl->index = index; }
CHDLWire::~CHDLWire() = default;
CHDLWirePtr CHDLWire::NewHandle() const { return CHDLWirePtr(new CHDLWire(m_impl)); }

void CHDLWire::SetName(HDLNamePtr name) { m_impl->name = std::move(name); }
HDLNamePtr CHDLWire::GetNameObject() const { return m_impl->name; }

void CHDLWire::AddMember(const CHDLPortPtr& port) {
  RemoveMember(port);
  m_impl->members.push_back(port);
  m_impl->memberAt[port.get()] = std::prev(m_impl->members.end());
}

void CHDLWire::RemoveMember(const CHDLPortPtr& port) {
  const auto found = m_impl->memberAt.find(port.get());
  if (found == m_impl->memberAt.end()) return;
  m_impl->members.erase(found->second);
  m_impl->memberAt.erase(found);
}

bool CHDLWire::HasMembers() const {
  for (const std::weak_ptr<CHDLPort>& member : m_impl->members)
    if (!member.expired()) return true;
  return false;
}

std::vector<CHDLPortPtr> CHDLWire::GetMembers() const {
  std::vector<CHDLPortPtr> members;
  members.reserve(m_impl->members.size());
  for (const auto& member : m_impl->members)
    if (CHDLPortPtr port = member.lock()) members.push_back(std::move(port));
  return members;
}

void CHDLWire::AddLinkedWire(const CHDLWirePtr& wire) {
  auto& linked = m_impl->linkedWires;
  if (std::find(linked.begin(), linked.end(), wire) == linked.end()) linked.push_back(wire);
}

const std::vector<CHDLWirePtr>& CHDLWire::GetLinkedWires() const { return m_impl->linkedWires; }
void CHDLWire::SetBusOwner(const CHDLWirePtr& owner) { m_impl->busOwner = owner; }
CHDLWirePtr CHDLWire::GetBusOwner() const { return m_impl->busOwner; }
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
  m_impl->firstBusPosition.emplace(net.get(), static_cast<int>(m_impl->busMembers.size()));
  m_impl->busMembers.push_back(net);
}

const std::vector<CHDLWirePtr>& CHDLWire::GetBusMembers() const { return m_impl->busMembers; }

int CHDLWire::IndexOfBusMember(const CHDLWirePtr& net) const {
  if (!net) return -1;
  const auto found = m_impl->firstBusPosition.find(net.get());
  return found == m_impl->firstBusPosition.end() ? -1 : found->second;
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
    for (const CHDLWirePtr& member : wire->m_impl->busMembers)
      if (member && !member->m_impl->marked) pending.push_back(member.get());
  }
}

bool CHDLWire::IsMarked() const { return m_impl->marked; }

// --- CHDLPort ----------------------------------------------------------------------

struct CHDLPort::Record {
  HDLNamePtr name;
  std::string direction;
  std::list<ConnectionRecord> records;
  // The whole-wire record of each wire (there is at most one).
  std::unordered_map<const CHDLWire*, std::list<ConnectionRecord>::iterator> wholeWire;
  SSignalName signal;
  std::vector<CHDLWirePtr> busConnections;
};

CHDLPort::CHDLPort() : m_impl(std::make_shared<Record>()) {}
CHDLPort::~CHDLPort() = default;
CHDLPortPtr CHDLPort::NewHandle() const { return CHDLPortPtr(new CHDLPort(m_impl)); }

void CHDLPort::SetName(HDLNamePtr name) { m_impl->name = std::move(name); }
HDLNamePtr CHDLPort::GetNameObject() const { return m_impl->name; }
void CHDLPort::SetDirection(const std::string& direction) { m_impl->direction = direction; }
const std::string& CHDLPort::GetDirection() const { return m_impl->direction; }
void CHDLPort::SetSignalName(const SSignalName& signal) { m_impl->signal = signal; }
SSignalName& CHDLPort::GetSignalName() { return m_impl->signal; }
const SSignalName& CHDLPort::GetSignalName() const { return m_impl->signal; }

// Most ports have one or two connections: their whole-wire records are
// found by a look along the list, and only a port with more connections
// keeps them in a map.
constexpr std::size_t kIndexedFrom = 8;

void CHDLPort::Connect(const CHDLWirePtr& wire, int bit) {
  Disconnect(wire);
  Record& r = *m_impl;
  r.records.push_back(ConnectionRecord{wire, bit});
  if (!r.wholeWire.empty()) {
    if (bit == -1) r.wholeWire[wire.get()] = std::prev(r.records.end());
  } else if (r.records.size() > kIndexedFrom) {
    for (auto at = r.records.begin(); at != r.records.end(); ++at)
      if (at->bit == -1) r.wholeWire[at->wire.get()] = at;
  }
}

void CHDLPort::Disconnect(const CHDLWirePtr& wire) {
  Record& r = *m_impl;
  if (r.wholeWire.empty()) {
    const auto at = std::find_if(r.records.begin(), r.records.end(),
                                 [&](const ConnectionRecord& record) { return record.bit == -1 && record.wire == wire; });
    if (at != r.records.end()) r.records.erase(at);
    return;
  }
  const auto found = r.wholeWire.find(wire.get());
  if (found == r.wholeWire.end()) return;
  r.records.erase(found->second);
  r.wholeWire.erase(found);
}

std::vector<CHDLWirePtr> CHDLPort::GetConnectedWires() const {
  std::vector<CHDLWirePtr> wires;
  wires.reserve(m_impl->records.size());
  for (const ConnectionRecord& record : m_impl->records) wires.push_back(record.wire);
  return wires;
}

const std::list<ConnectionRecord>& CHDLPort::GetConnectionRecords() const { return m_impl->records; }
void CHDLPort::AddConnection(const CHDLWirePtr& bus) { m_impl->busConnections.push_back(bus); }
std::vector<CHDLWirePtr>& CHDLPort::GetConnections() { return m_impl->busConnections; }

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
