#pragma once
// Small HDL models built in code for the writer tests: wires, ports,
// instances with pins, generics, named by the run's factory.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <hdl/module.h>
#include <hdl/names.h>
#include <hdl/objects.h>

namespace modelkit {

using namespace kelmar2hdl;

inline HDLNamePtr Name(const std::string& raw) { return GetObjectFactory()->CreateName(raw); }

// A net or bus wire named from its label, as the extraction names it.
inline CHDLWirePtr Wire(const std::string& label) {
  auto wire = std::make_shared<CHDLWire>();
  const SSignalName signal(label);
  wire->SetSignalName(signal);
  wire->SetName(Name(signal.d_name));
  return wire;
}

// Makes the nets members of the bus, in bit order, and the bus their connection.
inline void Join(const CHDLWirePtr& bus, std::initializer_list<CHDLWirePtr> nets) {
  for (const CHDLWirePtr& net : nets) {
    bus->AddBusMember(net);
    net->AddConnection(bus);
  }
}

inline CHDLPortPtr Port(const std::string& label, const std::string& direction,
                        const std::vector<CHDLWirePtr>& wires = {}) {
  auto port = std::make_shared<CHDLPort>();
  const SSignalName signal(label);
  port->SetSignalName(signal);
  port->SetName(Name(signal.d_name));
  port->SetDirection(direction);
  for (const CHDLWirePtr& wire : wires) {
    port->Connect(wire, -1);
    wire->AddMember(port);
  }
  return port;
}

inline CHDLGenericPtr Generic(const std::string& name, const std::string& value) {
  auto generic = std::make_shared<CHDLGeneric>();
  generic->SetName(Name(name));
  generic->SetValue(value);
  return generic;
}

inline CHDLModulePtr Module(const std::string& name) {
  auto module = std::make_shared<CHDLModule>();
  module->SetName(Name(name));
  return module;
}

inline CHDLModulePtr Instance(const std::string& model, const std::string& label) {
  CHDLModulePtr instance = Module(model);
  instance->SetInstanceName(Name(label));
  return instance;
}

}  // namespace modelkit
