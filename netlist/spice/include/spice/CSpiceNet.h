#pragma once
// CSpiceNet: one connection point of the design as the netlister sees it -- a
// net of a block, a pin of a component or block instance, a port of a block,
// or a bus. It carries the name under which the connection is known in the
// netlist, the database label, the flags the writers test, the simulation
// requests on a net (NODE, PROBE, IC, NODESET, GUESS), a port's connections
// and the net's unique internal name.
//
// Internal names stay the same from one run to the next: "$<id>N<number>" for
// nets and "$<id>I<number>" for component instances, from the "$$Internal_ID"
// of the object's schematic group and the object's number in that view.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <kelmar/Kelmar.h>

class CSpiceNet {
 public:
  using StringMap = std::map<std::string, std::string>;

  // Empty strings, not valid, connected, every other flag clear.
  CSpiceNet() = default;
  // A pin: its name; valid and connected.
  explicit CSpiceNet(Kelmar::IteratorT<Kelmar::IPin> pin);
  // A port: its name, SIGNAL attribute, connection state and members (one bus
  // record for the first connected bus, else one record per connected net,
  // named through `shunts`).
  explicit CSpiceNet(Kelmar::IteratorT<Kelmar::IPort> port, const StringMap* shunts = nullptr);
  // A bus: its label; valid and connected.
  explicit CSpiceNet(Kelmar::IteratorT<Kelmar::IBus> bus);
  // A net: label, global flag, the five request attributes and the resolved
  // name. With `allNets` the names of every following net of the cursor are
  // appended, each after one blank (the caller's cursor does not move).
  CSpiceNet(Kelmar::IteratorT<Kelmar::INet> net, bool allNets, const StringMap* shunts = nullptr);

  // The net's name: the label of the net a shunt of its block merged it into
  // (`shunts`: label -> label merged into), else its NET_ALIAS attribute,
  // else its label.
  static std::string ResolveNetName(const Kelmar::ContainerT<Kelmar::INet>& net, const StringMap* shunts = nullptr);
  // Fills internalId and uniqueName ("$%sN%d") through uidManager; both stay
  // empty for a net outside every schematic group.
  void SetInternalName(Kelmar::IteratorT<Kelmar::INet> net);

  std::string GetName() const { return name; }
  const std::string& GetLabel() const { return label; }
  const std::string& GetSignal() const { return signal; }
  const std::vector<CSpiceNet>& GetMembers() const { return members; }
  bool IsGlobal() const { return isGlobal; }
  bool IsConnected() const { return connected; }
  bool IsPort() const { return isPort; }
  bool IsValid() const { return valid; }
  const std::string& GetUniqueName() const { return uniqueName; }
  // The value of one of kNetAttributes; empty when the net has none.
  const std::string& GetAttribute(const std::string& attribute) const;
  void SetGlobal(bool global) { isGlobal = global; }
  void SetConnected(bool isConnected) { connected = isConnected; }

  // The attributes read from a net, in reading order.
  static const char* const kNetAttributes[5];

  std::string name;
  bool isPort = false;
  bool isGlobal = false;
  std::string label;
  bool valid = false;
  bool connected = true;
  std::string signal;
  std::vector<CSpiceNet> members;
  // The values of kNetAttributes, in that order.
  std::array<std::string, 5> attributes;
  std::string internalId;
  std::string uniqueName;
  const Kelmar::IUIDManager* uidManager = nullptr;
  bool busFirst = false;
  bool busLast = false;
  bool busBit = false;
};

// The resolved names (CSpiceNet::ResolveNetName) of the nets of one block,
// each read once however many pins reach the net. Valid while the block's
// shunt merges are the ones in force.
class NetNameCache {
 public:
  // `shunts`: the block's shunt merges; they must outlive the cache.
  explicit NetNameCache(const std::map<std::string, std::string>* shunts = nullptr) : shunts_(shunts) {}
  const std::string& Resolve(const Kelmar::IteratorT<Kelmar::INet>& net);

 private:
  const std::map<std::string, std::string>* shunts_;
  std::unordered_map<std::uint64_t, std::string> names_;  // net Index -> name
};

// The unique internal name of a component instance, "$%sI%d" from its
// schematic group's "$$Internal_ID" and its number in that view; empty when
// the component is in no schematic group or no UID manager is given.
std::string MakeInstanceUniqueName(const Kelmar::ContainerT<Kelmar::IComp>& comp,
                                   const Kelmar::IUIDManager* uidManager);
