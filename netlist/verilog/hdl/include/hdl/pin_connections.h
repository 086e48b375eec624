#pragma once
// The wires a pin of an instance is connected to, as the module writer
// names them: a pin whose nets are exactly the members of a declared bus,
// in the bus's order, is connected to the bus as a whole; a net that the
// module does not declare is named by its bit of a declared bus it belongs
// to. The pin itself is not changed.
#include <cstdint>
#include <vector>

#include "hdl/index_map.h"
#include "hdl/objects.h"

namespace kelmar2hdl {

// The wires a module declares, for membership tests (by identity).
class DeclaredWires {
 public:
  explicit DeclaredWires(const std::vector<CHDLWirePtr>& wires);
  void Add(const CHDLWirePtr& wire) { m_wires.TryEmplace(Key(wire), true); }
  bool Contains(const CHDLWirePtr& wire) const { return m_wires.Contains(Key(wire)); }

 private:
  static std::uint64_t Key(const CHDLWirePtr& wire) { return reinterpret_cast<std::uintptr_t>(wire.get()); }
  IndexMap<bool> m_wires;  // by the wire's address
};

using ConnectionRecords = std::vector<ConnectionRecord>;

// The wires to print for the pin, in connection order.
std::vector<CHDLWirePtr> BuildPinConnections(const CHDLPortPtr& pin, const DeclaredWires& declared);
// The same into `wires` (cleared first), which the caller keeps from pin
// to pin.
void BuildPinConnections(const CHDLPort& pin, const DeclaredWires& declared, std::vector<CHDLWirePtr>& wires);

// One record of the whole bus when the pin's nets are a declared bus's
// members in order, each written as its bit of the bus (a net that a port
// names is written as the port); otherwise the records unchanged.
ConnectionRecords CollapseToBus(const CHDLPort& pin, const ConnectionRecords& records, const DeclaredWires& declared);
// Every record of an undeclared net names its bit of the first declared bus
// of the net; a net on no declared bus keeps its own wire.
void SubstituteUndeclaredNets(ConnectionRecords& records, const DeclaredWires& declared);
// A one-bit wire of the first declared bus of the net, or none.
// IsBusBitWire tells such a wire from a net.
CHDLWirePtr MakeBusBitWire(const CHDLWirePtr& net, const DeclaredWires& declared);
bool IsBusBitWire(const CHDLWirePtr& wire);
bool IsBusBitWire(const CHDLWire& wire);
void ListConnectionWires(const ConnectionRecords& records, std::vector<CHDLWirePtr>& wires);
int PinWidth(const CHDLPort& pin);
bool ContainsWire(const std::vector<CHDLWirePtr>& list, const CHDLWirePtr& wire);
// The wires of the first list, in order, that the second holds too.
std::vector<CHDLWirePtr> IntersectWireLists(const std::vector<CHDLWirePtr>& first,
                                            const std::vector<CHDLWirePtr>& second);

}  // namespace kelmar2hdl
