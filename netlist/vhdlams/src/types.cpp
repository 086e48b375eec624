// The VHDL type and default value of a net, pin or component, read from the
// attributes "VHDL Type" and "VHDL Def Value" in both spellings.
#include "attributes.h"
#include "kelmar/Queries.h"
#include "profile/Profile.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams {
namespace {

constexpr const char* kDefault = "VHDL Def Value";
constexpr const char* kDefaultNotCommon = "$$NotCommonProperty_VHDL Def Value";

// The last "VHDL Def Value" attribute of the list, in either spelling.
std::optional<std::string> LastDefault(const Kelmar::ListAttribute& attributes) {
  std::optional<std::string> candidate;
  for (const Kelmar::Attribute& attribute : attributes)
    if (attribute.GetName() == kDefaultNotCommon || attribute.GetName() == kDefault)
      candidate = attribute.GetValue().str();
  return candidate;
}

// "VHDL Type" of a component or pin, else the default type for the record's shape.
template <typename Object>
void SetType(const Object& object, netdata& record, const DefaultTypes& defaults) {
  const std::string type = FirstAttribute(object, kVhdlTypeAttributes);
  record.type = !type.empty() ? type : record.IsArray() ? defaults.array : defaults.scalar;
}

// "VHDL Def Value" of a net or bus, the not-common spelling first.
template <typename Object>
std::optional<std::string> DefaultValueOf(const Object& object) {
  std::string value = FirstAttribute(object, {kDefaultNotCommon, kDefault});
  if (value.empty()) return std::nullopt;
  return value;
}

template <typename Object>
void SetDefault(const Object& object, netdata& record) {
  Kelmar::ListAttribute attributes;
  object.GetAttributes(attributes);
  if (std::optional<std::string> value = LastDefault(attributes)) record.value = std::move(*value);
}

}  // namespace

std::string VHDLgen::NetVhdlType(const Net& net) const {
  if (std::string type = FirstAttribute(*net, kVhdlTypeAttributes); !type.empty()) return type;
  Kelmar::IteratorT<Kelmar::IPin> pins;
  net->GetIterPinsConnected(pins);
  if (pins.IsValid())
    if (std::string type = FirstAttribute(*pins, kVhdlTypeAttributes); !type.empty()) return type;
  Kelmar::IteratorT<Kelmar::IBus> buses;
  net->GetIterBusesConnected(buses);
  // A global net in a bus is still the one global signal.
  return buses.IsValid() && !net->IsGlobal() ? defaultTypes.array : defaultTypes.scalar;
}

char VHDLgen::SupplyOf(const Net& net) {
  Kelmar::BitContainerT<Kelmar::ENetType> types;
  if (!net->GetType(types)) return 0;
  if (types.Test(Kelmar::NT_POWER)) return '1';
  if (types.Test(Kelmar::NT_GROUND) || types.Test(Kelmar::NT_REFERENCE)) return '0';
  return 0;
}

std::string VHDLgen::TieValue(const netdata& record, std::size_t limit) const {
  std::string value;
  if (std::optional<std::string> given = Ini().Find("GlobalNetValues", record.vhdlName)) {
    value = std::move(*given);
  } else if (record.supply != 0) {
    value = {'\'', record.supply, '\''};
  } else if (record.IsArray()) {
    // A bus named GND[2:0] is no supply: the names tie scalars only.
  } else if (record.vhdlName == "GND") {
    value = "'0'";
  } else if (record.vhdlName == "VDD" || record.vhdlName == "VCC") {
    value = "'1'";
  }
  if (value.size() > limit) value.resize(limit);
  return value;
}

std::optional<std::string> VHDLgen::NetDefaultValue(const Net& net) const { return DefaultValueOf(*net); }
std::optional<std::string> VHDLgen::BusDefaultValue(const Kelmar::ContainerT<Kelmar::IBus>& bus) const {
  return DefaultValueOf(*bus);
}

void VHDLgen::SetTypeFromComponent(const Comp& comp, netdata& record) const { SetType(*comp, record, defaultTypes); }
void VHDLgen::SetTypeFromPin(const Pin& pin, netdata& record) const { SetType(*pin, record, defaultTypes); }
void VHDLgen::SetDefaultFromComponent(const Comp& comp, netdata& record) const { SetDefault(*comp, record); }
void VHDLgen::SetDefaultFromPin(const Pin& pin, netdata& record) const { SetDefault(*pin, record); }

}  // namespace vhdlams
