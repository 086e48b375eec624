#pragma once
// Reading attributes the way every writer of the netlister does (the first
// non-empty of several names, of any kind), the visit of a block's parts and
// instances, and the key of a database object.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kelmar/Queries.h"
#include "port/text.h"

namespace vhdlams {

// The value of the first of `names` that the object (component, pin, port,
// net, bus) has with a non-empty value; empty when none has.
// The view stays valid while the design is open.
inline std::string_view FirstAttributeView(const Kelmar::IObject& object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const std::string_view value = object.FindAttributeValue(name, Kelmar::Query::kAnyAttribute);
    if (!value.empty()) return value;
  }
  return {};
}
// The same of attributes read already (IObject::GetAttributeViews): of the
// attributes of one name, the one of the highest kind, the first of them.
inline std::string_view FirstAttributeView(const std::vector<Kelmar::AttributeView>& attributes,
                                           std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const std::string_view wanted(name);
    const Kelmar::AttributeView* best = nullptr;
    for (const Kelmar::AttributeView& attribute : attributes)
      if (attribute.name == wanted && (!best || attribute.type > best->type)) best = &attribute;
    if (best && !best->value.empty()) return best->value;
  }
  return {};
}
inline std::string FirstAttribute(const Kelmar::IObject& object, std::initializer_list<const char*> names) {
  return std::string(FirstAttributeView(object, names));
}

// Calls visit(position, component) for every leaf part and block instance of
// the block, in the database's order (graphics, ports, global symbols are
// passed over); the position is the component's among all of the block's.
template <typename Visit>
void ForEachPartOrInstanceAt(const Kelmar::ContainerT<Kelmar::IBlock>& block, Visit visit) {
  const Kelmar::BitContainerT<Kelmar::ECompType> wanted{Kelmar::Query::kBlockInstance, Kelmar::Query::kLeafPart};
  Kelmar::ContainerT<Kelmar::IComp> comp;
  for (std::size_t position = 0, count = block->GetCompCount(); position < count; ++position) {
    block->GetCompAt(position, wanted, comp);
    if (comp.IsValid()) visit(position, comp);
  }
}

// The same without the position.
template <typename Visit>
void ForEachPartOrInstance(const Kelmar::ContainerT<Kelmar::IBlock>& block, Visit visit) {
  ForEachPartOrInstanceAt(block, [&](std::size_t, const Kelmar::ContainerT<Kelmar::IComp>& comp) { visit(comp); });
}

// Every "[" becomes "(" and every "]" becomes ")" (the form the port buffer map keys names by).
inline std::string ParenthesisForm(std::string text) {
  for (char& c : text) {
    if (c == '[') c = '(';
    if (c == ']') c = ')';
  }
  return text;
}

// A name's range with ":" between its bounds, as a map of ports keys it: p(0:1) for p(0 to 1).
inline std::string RangeKey(std::string text) {
  for (const std::string_view direction : {" downto ", " to "}) {
    for (std::size_t at = text.find(direction); at != std::string::npos; at = text.find(direction, at + 1))
      text.replace(at, direction.size(), ":");
  }
  return text;
}

// Whether `net`, the name a block's port `port` is connected to inside the
// block, is the port itself. A scalar port's net named like it in another
// case is (the port's tables name it so); a bus port's bus of another case
// is a bus of its own (p[1:0] on a bus P[1:0] beside a port P), joined to
// the port like a bus of any other label.
inline bool IsPortsOwnNet(std::string_view port, std::string_view net) {
  return port.find_first_of("[(") != std::string_view::npos ? port == net : port::IEquals(port, net);
}

// The Index of a database object as one number, to key it by.
inline std::uint64_t IndexOf(const Kelmar::IObject& object) {
  Kelmar::Index index;
  object.GetIndex(index);
  return index.GetValue64();
}

// The names of the attributes that carry a pin's type, in the order they are asked.
inline constexpr std::initializer_list<const char*> kPinTypeAttributes = {
    "Pin Type", "$$NotCommonProperty_Pin Type", "PINTYPE", "$$NotCommonProperty_PINTYPE"};
// A pin's (or port component's) type from those attributes: the first that
// holds more than blanks, which say nothing (the database's pin type applies).
inline std::string PinTypeAttribute(const Kelmar::IObject& object) {
  for (const char* name : kPinTypeAttributes) {
    const std::string_view value = object.FindAttributeValue(name, Kelmar::Query::kAnyAttribute);
    if (value.find_first_not_of(" \t") != std::string_view::npos) return std::string(value);
  }
  return {};
}
inline constexpr std::initializer_list<const char*> kVhdlTypeAttributes = {"VHDL Type",
                                                                           "$$NotCommonProperty_VHDL Type"};

}  // namespace vhdlams
