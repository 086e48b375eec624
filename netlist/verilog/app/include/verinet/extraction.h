#pragma once
// The nets, buses, ports and component pins of a block as objects of the
// HDL model. Each database object gets one HDL object, kept in a table of
// the run by its Index, so that ports, pins and buses that reach the same
// net share one wire:
//   - bus wires: the buses of a block merged by base name (unless a bus is
//     named like a port or shares nets with a wider bus), named after the
//     port that carries the same nets, filled with their member nets in bit
//     order once the nets exist;
//   - net wires: one per net, global nets with their tie values, each with
//     the bus wires it belongs to and, once reached again, the pin ports of
//     its pins as members;
//   - ports: the block's ports with direction, range and net connections;
//   - pin ports: the pins of components.
// A net wire's members are filled through a work list, not by recursion:
// pins lead to nets and nets to pins, and a long chain must not exhaust the
// stack.
#include <cstdint>
#include <string>
#include <vector>

#include <hdl/objects.h>
#include <kelmar/Kelmar.h>

#include "verinet/attributes.h"
#include "verinet/log.h"
#include "verinet/project.h"
#include "verinet/signal_name.h"

using BusMemberList = std::vector<BusRecord>;
using BusBlock = Kelmar::ContainerT<Kelmar::IBlock>;

// --- Bus wires -------------------------------------------------------------------

std::vector<kelmar2hdl::CHDLWirePtr> BuildBusWires(const BusBlock& block);
// Gives every bus wire of the block its member nets in bit order and fixes
// its direction, range and width; `useBusSignals` takes the members from the
// bus signal lists instead of the connected nets.
void FillBusWires(const BusBlock& block, bool useBusSignals);
kelmar2hdl::CHDLWirePtr GetOrCreateBusWire(const Kelmar::ContainerT<Kelmar::IBus>& bus);
// ",1", ",2", ... (the run's counter).
std::string NewUniqueBusKey();
// The label with its range shifted by the bus signals' bit offsets.
SSignalName ParseBusSignalName(const Kelmar::ContainerT<Kelmar::IBus>& bus);
bool SharesNetsWithWiderBus(const Kelmar::ContainerT<Kelmar::IBus>& bus);
// The number of nets when the port's nets are the bus's, position by
// position; 0 otherwise.
std::int32_t CountSharedNets(const Kelmar::ContainerT<Kelmar::IPort>& port, const Kelmar::ContainerT<Kelmar::IBus>& bus);
// Sorts the members by majority direction and sets the wire's range.
BusMemberList SortBusMembers(const kelmar2hdl::CHDLWirePtr& wire, const BusMemberList& members);
BusMemberList KeepOutermostMembers(const BusMemberList& members);
bool IsRangeInside(const SSignalName& a, const SSignalName& b);
bool AnyRangeContains(const SSignalName& name, const BusMemberList& members);
bool LessByLowIndex(const BusRecord& a, const BusRecord& b);
bool GreaterByHighIndex(const BusRecord& a, const BusRecord& b);
void FixWireRange(const kelmar2hdl::CHDLWirePtr& wire, std::int32_t width, std::int32_t count);
std::string GetBusLabel(const Kelmar::ContainerT<Kelmar::IBus>& bus);

// --- Net wires -------------------------------------------------------------------

std::vector<kelmar2hdl::CHDLWirePtr> BuildNetWires(const BusBlock& block, bool noBus);
kelmar2hdl::CHDLWirePtr GetOrCreateNetWire(const Kelmar::ContainerT<Kelmar::INet>& net, bool noBus);
// The net's registered wire, or none.
kelmar2hdl::CHDLWirePtr RegisteredNetWire(const Kelmar::ContainerT<Kelmar::INet>& net);

// Lets the run's tables go once every module is built: they hold an entry
// per pin and net of the design, and writing needs none of them. Objects
// that only the tables owned stay alive; a later look-up makes new ones.
void ReleaseExtractionTables();

// --- Ports ------------------------------------------------------------------------

std::vector<kelmar2hdl::CHDLPortPtr> BuildPorts(const CNetlistLog& log, const BusBlock& block, bool noBus,
                                                bool project);
kelmar2hdl::CHDLPortPtr GetOrCreatePort(const CNetlistLog& log, const Kelmar::ContainerT<Kelmar::IPort>& port,
                                        bool noBus, bool project);
int GetPortType(const CPinTypeTable& table, const Kelmar::ContainerT<Kelmar::IPort>& port,
                const Kelmar::ContainerT<Kelmar::IComp>& component);
// "partition:definition", or the definition's name without a partition.
std::string GetComponentKey(const Kelmar::ContainerT<Kelmar::IComp>& component);
std::string GetDefinitionName(const Kelmar::ContainerT<Kelmar::IComp>& definition);
bool IsPinTypeComponent(const CPinTypeTable& table, const Kelmar::ContainerT<Kelmar::IComp>& component);
void RemoveDuplicatePorts(std::vector<kelmar2hdl::CHDLPortPtr>& ports);
bool PortsEqual(const kelmar2hdl::CHDLPortPtr& a, const kelmar2hdl::CHDLPortPtr& b);
// Multi-bit ports that share a base name get "_first_second" appended
// (their bus wires of the same full label too, with `renameWires`).
void RenameSameNamePorts(std::vector<kelmar2hdl::CHDLPortPtr>& ports, bool renameWires);
void FixPortRange(const kelmar2hdl::CHDLPortPtr& port, std::int32_t width, std::int32_t count);
// The name drawn at the port's hierarchical pin for the net, or "".
std::string GetHierPinName(const Kelmar::ContainerT<Kelmar::IPort>& port, const Kelmar::ContainerT<Kelmar::INet>& net);

// --- Component pins ---------------------------------------------------------------

std::vector<kelmar2hdl::CHDLPortPtr> BuildComponentPinPorts(const Kelmar::ContainerT<Kelmar::IComp>& component,
                                                            bool noBus);
kelmar2hdl::CHDLPortPtr GetOrCreatePinPort(const Kelmar::ContainerT<Kelmar::IPin>& pin, bool noBus);
