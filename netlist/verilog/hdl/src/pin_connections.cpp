// Pin connection lists of the module writer.
#include "hdl/pin_connections.h"

#include <algorithm>
#include <limits>

namespace kelmar2hdl {

DeclaredWires::DeclaredWires(const std::vector<CHDLWirePtr>& wires) {
  for (const CHDLWirePtr& wire : wires) m_wires.TryEmplace(Key(wire), true);
}

namespace {

// Whether a member net is written as its bit of the bus: a net that a port
// names is, only when it is that port's bit of the same name and index; any
// other net is written as its bit of the first declared bus it is on (a net
// of two buses is one bit of one of them: the other is a wire of its own).
bool IsWrittenAsBusBit(const CHDLWire& net, const CHDLWirePtr& bus, std::size_t position, const DeclaredWires& declared) {
  switch (net.GetPortNet()) {
    case CHDLWire::PortNet::kNone:
      if (net.GetSignalName().d_global) return false;
      for (const CHDLWirePtr& candidate : net.GetConnections())
        if (declared.Contains(candidate)) return candidate == bus;
      return false;
    case CHDLWire::PortNet::kPortScalar:
      return false;
    case CHDLWire::PortNet::kPortBit:
      break;
  }
  const HDLNamePtr& a = net.GetNameObject();
  const HDLNamePtr& b = bus->GetNameObject();
  if (!a || !b || a->GetName() != b->GetName()) return false;
  return net.GetSignalName().d_first == bus->GetSignalName().GetBitIndex(static_cast<std::uint32_t>(position));
}

// The wire a connection is written with: a net the module does not declare
// names its bit of the first declared bus it is on; any other keeps its own
// wire, so that no bit of the connection goes missing.
CHDLWirePtr SubstitutedWire(const CHDLWirePtr& wire, const DeclaredWires& declared) {
  if (!wire || declared.Contains(wire)) return wire;
  if (CHDLWirePtr bit = MakeBusBitWire(wire, declared)) return bit;
  return wire;
}

}  // namespace

std::vector<CHDLWirePtr> BuildPinConnections(const CHDLPortPtr& pin, const DeclaredWires& declared) {
  std::vector<CHDLWirePtr> wires;
  BuildPinConnections(*pin, declared, wires);
  return wires;
}

void BuildPinConnections(const CHDLPort& pin, const DeclaredWires& declared, std::vector<CHDLWirePtr>& wires) {
  wires.clear();
  const auto own = pin.GetConnectionRecords();
  // One connection or none is never collapsed (most pins: no list is made).
  if (own.size() <= 1) {
    for (const ConnectionRecord& record : own) wires.push_back(SubstitutedWire(record.wire, declared));
    return;
  }
  ConnectionRecords records = CollapseToBus(pin, ConnectionRecords(own.begin(), own.end()), declared);
  SubstituteUndeclaredNets(records, declared);
  ListConnectionWires(records, wires);
}

ConnectionRecords CollapseToBus(const CHDLPort& pin, const ConnectionRecords& records, const DeclaredWires& declared) {
  const std::size_t n = records.size();
  if (n < 2 || static_cast<long long>(n) != PinWidth(pin)) return records;
  for (const ConnectionRecord& record : records)
    if (!record.wire) return records;
  std::vector<CHDLWirePtr> common = records[0].wire->GetConnections();
  for (std::size_t i = 1; i < n && !common.empty(); ++i)
    common = IntersectWireLists(common, records[i].wire->GetConnections());
  const auto bus = std::find_if(common.begin(), common.end(),
                                [&](const CHDLWirePtr& candidate) { return declared.Contains(candidate); });
  if (bus == common.end()) return records;
  if (static_cast<long long>((*bus)->GetSignalName().d_width) != static_cast<long long>(n)) return records;
  for (std::size_t i = 0; i < n; ++i) {
    const CHDLWirePtr& wire = records[i].wire;
    if ((*bus)->IndexOfBusMember(wire) != static_cast<int>(i)) return records;
    if (!IsWrittenAsBusBit(*wire, *bus, i, declared)) return records;
  }
  return ConnectionRecords{ConnectionRecord{*bus, 0}};
}

void SubstituteUndeclaredNets(ConnectionRecords& records, const DeclaredWires& declared) {
  for (ConnectionRecord& record : records) record.wire = SubstitutedWire(record.wire, declared);
}

namespace {
constexpr std::uint32_t kAllOnes = std::numeric_limits<std::uint32_t>::max();
const Kelmar::Index kBusBitIndex(kAllOnes, kAllOnes, kAllOnes);
}  // namespace

bool IsBusBitWire(const CHDLWirePtr& wire) { return wire && IsBusBitWire(*wire); }
bool IsBusBitWire(const CHDLWire& wire) { return wire.GetIndex() == kBusBitIndex; }

CHDLWirePtr MakeBusBitWire(const CHDLWirePtr& net, const DeclaredWires& declared) {
  for (const CHDLWirePtr& bus : net->GetConnections()) {
    if (!declared.Contains(bus)) continue;
    const int position = BusBitOfMember(bus, net);
    auto wire = std::make_shared<CHDLWire>(kBusBitIndex);
    const HDLNamePtr name = bus->GetNameObject();
    wire->SetSignalName(SSignalName(name ? name->GetName() : std::string(), position));
    wire->SetName(name);
    if (bus->IsMarked()) wire->Mark();
    return wire;
  }
  return nullptr;
}

void ListConnectionWires(const ConnectionRecords& records, std::vector<CHDLWirePtr>& wires) {
  for (const ConnectionRecord& record : records) wires.push_back(record.wire);
}

int PinWidth(const CHDLPort& pin) { return pin.GetSignalName().d_width; }

bool ContainsWire(const std::vector<CHDLWirePtr>& list, const CHDLWirePtr& wire) {
  return std::find(list.begin(), list.end(), wire) != list.end();
}

std::vector<CHDLWirePtr> IntersectWireLists(const std::vector<CHDLWirePtr>& first,
                                            const std::vector<CHDLWirePtr>& second) {
  std::vector<CHDLWirePtr> common;
  for (const CHDLWirePtr& wire : first)
    if (ContainsWire(second, wire)) common.push_back(wire);
  return common;
}

}  // namespace kelmar2hdl
