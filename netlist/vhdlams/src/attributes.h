#pragma once
// Reading attributes the way every writer of the netlister does: the first
// non-empty of several names, of any kind.
#include <initializer_list>
#include <string>

#include "kelmar/Queries.h"

namespace vhdlams {

// The value of the first of `names` that the object (component, pin, port,
// net, bus) has with a non-empty value; empty when none has.
template <typename Object>
std::string FirstAttribute(const Object& object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    Kelmar::String value;
    object.GetAttribute(name, value, Kelmar::Query::kAnyAttribute);
    if (!value.IsEmpty()) return value.str();
  }
  return {};
}

// Calls visit(component) for every leaf part and block instance of the block,
// in the database's order (graphics, ports, global symbols are passed over).
template <typename Visit>
void ForEachPartOrInstance(const Kelmar::ContainerT<Kelmar::IBlock>& block, Visit visit) {
  Kelmar::IteratorT<Kelmar::IComp> comps;
  block->GetIterComps(Kelmar::Query::kAllComponents, comps);
  for (; comps.IsValid(); ++comps) {
    Kelmar::BitContainerT<Kelmar::ECompType> types;
    comps->GetType(types);
    if (types.Contains(Kelmar::Query::kBlockInstance) || types.Contains(Kelmar::Query::kLeafPart)) visit(*comps);
  }
}

// The names of the attributes that carry a pin's type, in the order they are asked.
inline constexpr std::initializer_list<const char*> kPinTypeAttributes = {
    "Pin Type", "$$NotCommonProperty_Pin Type", "PINTYPE", "$$NotCommonProperty_PINTYPE"};
inline constexpr std::initializer_list<const char*> kVhdlTypeAttributes = {"VHDL Type",
                                                                           "$$NotCommonProperty_VHDL Type"};

}  // namespace vhdlams
