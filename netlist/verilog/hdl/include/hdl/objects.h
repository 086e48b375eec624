#pragma once
// The member objects of an HDL module: wires (nets and buses), ports (of a
// module, or pins of an instance), generics (parameters) and references
// (lines written in front of a module), the run's list of global-signal
// wires, and the conversion of pin-type file directions into port types.
//
// Objects are shared through std::shared_ptr and never copied. A wire and
// a port hold their fields in place (a design has millions of them: one
// block each, which the extraction carves with MakeModelObject of
// hdl/model_arena.h); a generic and a reference are handles on a record.
// Identity is the identity of the object (pointer comparison). Lists keep
// insertion order.
//
// Ownership runs one way: a module owns its ports, wires and instances, a
// port the wires it is connected to, a bus its member nets. A net only
// refers to the ports attached to it and to the buses it belongs to (those
// links do not keep them alive), so the model holds no ownership cycle and
// is freed with its last module.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <kelmar/Kelmar.h>
#include <verinet/signal_name.h>

#include "hdl/keyed_list.h"
#include "hdl/names.h"

namespace kelmar2hdl {

class CHDLWire;
class CHDLPort;
class CHDLGeneric;
class CHDLReference;
class CHDLModule;
using CHDLWirePtr = std::shared_ptr<CHDLWire>;
using CHDLPortPtr = std::shared_ptr<CHDLPort>;
using CHDLGenericPtr = std::shared_ptr<CHDLGeneric>;
using CHDLReferencePtr = std::shared_ptr<CHDLReference>;
using CHDLModulePtr = std::shared_ptr<CHDLModule>;

// A net or a bus of a module.
class CHDLWire {
 public:
  explicit CHDLWire(const Kelmar::Index& index = Kelmar::Index());
  ~CHDLWire();
  CHDLWire(const CHDLWire&) = delete;
  CHDLWire& operator=(const CHDLWire&) = delete;

  void SetName(HDLNamePtr name);
  const HDLNamePtr& GetNameObject() const;
  // Attaches a port: it appears at most once, at the place of its last attachment.
  void AddMember(const CHDLPortPtr& port);
  void RemoveMember(const CHDLPortPtr& port);
  // Makes room for `count` more attached ports.
  void ReserveMembers(std::size_t count);
  // The attached ports that still exist, in attachment order.
  std::vector<CHDLPortPtr> GetMembers() const;
  // Whether an attached port still exists (without copying the list).
  bool HasMembers() const;
  // Appends an object not yet linked.
  void AddLinkedWire(const CHDLWirePtr& wire);
  const std::vector<CHDLWirePtr>& GetLinkedWires() const;
  void SetBusOwner(const CHDLWirePtr& owner);
  CHDLWirePtr GetBusOwner() const;
  void SetSignalName(const SSignalName& signal);
  SSignalName& GetSignalName();
  const SSignalName& GetSignalName() const;

  // For a net: the buses it belongs to (those that still exist).
  void AddConnection(const CHDLWirePtr& bus);
  std::vector<CHDLWirePtr> GetConnections() const;
  // For a bus: its member nets, position 0 first (an entry may be empty).
  void AddBusMember(const CHDLWirePtr& net);
  const std::vector<CHDLWirePtr>& GetBusMembers() const;
  // The first position of the net among the bus members, or -1.
  int IndexOfBusMember(const CHDLWirePtr& net) const;

  void SetIndex(const Kelmar::Index& index);
  Kelmar::Index GetIndex() const;
  // Marks the wire and, recursively, its bus members.
  void Mark();
  bool IsMarked() const;
  // Whether the wire waits for its pin members to be filled in (the
  // extraction's own note, kept here so that it costs no table).
  void SetMembersPending(bool pending);
  bool AreMembersPending() const;
  // A net that a port of its block names: the port and the net are one
  // node, written as the port (kPortScalar: the wire's name is the port's
  // or its bit name; kPortBit: a bit of a bus port, written name[first]).
  // Such a net is never written as a bit of a bus it belongs to.
  enum class PortNet : std::uint8_t { kNone, kPortScalar, kPortBit };
  void SetPortNet(PortNet kind);
  PortNet GetPortNet() const;

 private:
  // A port attached to the wire, keyed by the object it was attached with.
  struct WireMember {
    std::weak_ptr<CHDLPort> port;
    const CHDLPort* handle;
    static std::optional<const void*> Of(const WireMember& member) { return member.handle; }
  };
  struct BusPart;
  struct Record {
    Record();
    ~Record();
    HDLNamePtr name;
    KeyedList<WireMember, WireMember> members;
    SSignalName signal;
    // The buses of a net, and what only a bus (or a wire linked to others)
    // holds: most wires are nets on no bus, so both are made on first use.
    std::unique_ptr<std::vector<std::weak_ptr<CHDLWire>>> connections;
    std::unique_ptr<BusPart> bus;
    Kelmar::Index index;
    bool marked = false;
    bool membersPending = false;
    PortNet portNet = PortNet::kNone;

    BusPart& Bus();
    const BusPart& BusOrNone() const;
  };
  Record m_record;
};

// One connection of a port: a wire and the bit of the port it starts at
// (-1: the whole wire).
struct ConnectionRecord {
  CHDLWirePtr wire;
  int bit = -1;
};

// A port of a module, or a pin of an instance.
class CHDLPort {
 public:
  CHDLPort();
  ~CHDLPort();
  CHDLPort(const CHDLPort&) = delete;
  CHDLPort& operator=(const CHDLPort&) = delete;

  // A port's name, direction and signal name are read here and changed only
  // through the setters: the pins of one kind of component read alike, so
  // ports share one immutable value of the three made recently instead of
  // each holding its own.
  void SetName(HDLNamePtr name);
  const HDLNamePtr& GetNameObject() const;
  void SetDirection(const std::string& direction);
  const std::string& GetDirection() const;
  void SetSignalName(const SSignalName& signal);
  const SSignalName& GetSignalName() const;
  // The three setters at once.
  void Describe(const HDLNamePtr& name, const std::string& direction, const SSignalName& signal);
  // Reads as `other` reads now (name, direction, signal name).
  void ReadLike(const CHDLPort& other);
  // Disconnect(wire), then appends (wire, bit): a whole-wire connection is
  // there at most once; connections of bits are kept as often as made.
  void Connect(const CHDLWirePtr& wire, int bit);
  // Removes the whole-wire connection of the wire; its bit connections stay.
  void Disconnect(const CHDLWirePtr& wire);
  // The connections become `records`, in order (each as Connect makes it).
  void ReplaceConnections(const std::vector<ConnectionRecord>& records);
  // The wire of every connection, in order (a wire connected twice twice).
  std::vector<CHDLWirePtr> GetConnectedWires() const;
  std::span<const ConnectionRecord> GetConnectionRecords() const;
  // For a pin: the buses it touches.
  void AddConnection(const CHDLWirePtr& bus);
  std::vector<CHDLWirePtr>& GetConnections();

 private:
  // A whole-wire connection is keyed by its wire.
  struct WholeWireKey {
    static std::optional<const void*> Of(const ConnectionRecord& record) {
      if (record.bit != -1) return std::nullopt;
      return record.wire.get();
    }
  };
  // What few ports hold: the connections of a port of two or more, and the
  // buses of a pin on a bus.
  struct Extra {
    std::unique_ptr<KeyedList<ConnectionRecord, WholeWireKey>> more;
    std::vector<CHDLWirePtr> busConnections;
  };
  struct Look;
  void Relook(const HDLNamePtr& name, const std::shared_ptr<const SSignalName>& signal, std::uint32_t direction);
  struct Record {
    std::shared_ptr<const Look> look;  // name, signal name, direction
    // The connections, a whole-wire record at most once per wire: most
    // pins have one, held in place; a port of two or more holds them all in
    // a list of its own.
    ConnectionRecord first;
    std::unique_ptr<Extra> extra;
    bool hasFirst = false;
  };
  Record m_record;
};

// A parameter: name, the value the writer prints, type and default from the
// model lookup.
class CHDLGeneric {
 public:
  CHDLGeneric();
  ~CHDLGeneric();
  CHDLGeneric(const CHDLGeneric&) = delete;
  CHDLGeneric& operator=(const CHDLGeneric&) = delete;

  void SetName(HDLNamePtr name);
  const HDLNamePtr& GetNameObject() const;
  void SetValue(const std::string& value);
  const std::string& GetValue() const;
  void SetType(const std::string& type);
  const std::string& GetType() const;
  void SetDefaultValue(const std::string& value);
  const std::string& GetDefaultValue() const;

 private:
  struct Record;
  std::shared_ptr<Record> m_impl;
};

// A line written in front of a module (an `include directive).
class CHDLReference {
 public:
  CHDLReference();
  ~CHDLReference();
  CHDLReference(const CHDLReference&) = delete;
  CHDLReference& operator=(const CHDLReference&) = delete;

  void SetText(const std::string& text);
  std::string GetText() const;

 private:
  struct Record;
  std::shared_ptr<Record> m_impl;
};

// An entry of the port-to-model matching: a text, a number and a port.
struct SPortMatchEntry {
  SPortMatchEntry(std::string text, int number, CHDLPortPtr port)
      : text(std::move(text)), number(number), port(std::move(port)) {}
  std::string text;
  int number;
  CHDLPortPtr port;
};

// The run's global-signal wires, in the order they were added.
void AddGlobalSignal(const CHDLWirePtr& wire);
const std::vector<CHDLWirePtr>& GetGlobalSignals();

// True when the port is connected to the wire itself or to a wire whose legal
// name equals the wire's.
bool MatchObjectNames(const CHDLWirePtr& wire, const CHDLPortPtr& port);

// The bus index of a member net: the bus name's bit index of its position.
int BusBitOfMember(const CHDLWirePtr& bus, const CHDLWirePtr& net);

}  // namespace kelmar2hdl

// A direction of the pin-type component file (0 Input ... 6 OpenEmitter)
// as a port type number (1 input, 2 output, 3 bidirectional, 4 tristate,
// 9 analog, 5 opencollector, 6 openemitter). Any other direction gives false
// and leaves `portType` as it was.
bool ConvertPinCompDirection(const int& direction, int& portType);
