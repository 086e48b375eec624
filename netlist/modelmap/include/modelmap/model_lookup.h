#pragma once
// What the netlisters read of a component to find its model in the
// model-mapping files, and the ids that tie their outputs back to the design
// database. Shared by the VHDL-AMS and Verilog netlisters (library
// `modellookup`); the file format itself is read by `modelmap`.
#include <string>

#include "kelmar/Kelmar.h"

namespace modelmap {

// The internal id of a component: "$<id>I<number>", the "$$Internal_ID" of
// the schematic view the component is drawn in and the component's number in
// that view. Empty when the component is drawn in no schematic view.
std::string ComponentInternalId(const Kelmar::ContainerT<Kelmar::IComp>& comp, const Kelmar::IUIDManager& uids);

// The internal id of a net: "$<id>N<number>" from the net's schematic view;
// the number is 0 when the view holds no data for the net. Empty when the
// net is drawn in no schematic view.
std::string NetInternalId(const Kelmar::ContainerT<Kelmar::INet>& net, const Kelmar::IUIDManager& uids);

}  // namespace modelmap
