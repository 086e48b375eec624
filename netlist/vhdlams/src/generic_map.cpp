// Generic values supplied through the model mapping, and
// the generic map of an instance without one.
#include <set>

#include "attributes.h"
#include "kelmar/Queries.h"
#include "modelmap/digits.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams {
namespace {

constexpr std::string_view kGenericPrefix = "VHDL_GENERIC";
constexpr std::string_view kNotCommonGenericPrefix = "$$NotCommonProperty_VHDL_GENERIC";
constexpr int kGenericMapWidth = 14;  // "generic map ( "

}  // namespace

// Looks up, by the lower-cased generic name, which attribute supplies the value, and reads it from
// the component, first under that name and then under its $$NotCommonProperty_ form. An empty
// result means that the mapping supplies nothing.
std::string VHDLgen::MappedAttributeValue(const Comp& comp, const std::string& generic) const {
  const auto found = genericPropertyNames.find(port::Lower(generic));
  if (found == genericPropertyNames.end()) return {};
  const std::string& attribute = found->second;
  std::string value = port::Trim(FirstAttribute(*comp, {attribute.c_str()}));
  if (value.empty()) value = port::Trim(FirstAttribute(*comp, {("$$NotCommonProperty_" + attribute).c_str()}));
  // Where the prefix occurs later in the attribute's name, the value has the form "type:=value"
  // and only the part after ":=" counts: "REAL:=5.0" gives "5.0". Without ":=" there is no value.
  if (const std::size_t at = attribute.find(kGenericPrefix); at != std::string::npos && at > 0) {
    const std::size_t assignment = value.find(":=");
    value = assignment == std::string::npos ? std::string() : value.substr(assignment + 2);
  }
  return value;
}

// The first call opens the clause, sets opened and widens the indent; later calls only add a comma
// and a new line. The caller must write the closing parenthesis and take the indent back, as
// WriteGenericMap does.
void VHDLgen::WriteGenericAssociation(bool& opened, bool onNewLine, const std::string& generic,
                                      const std::string& type, std::string value) {
  if (!opened) {
    if (onNewLine) Out() << "\n";
    Out() << indent << "generic map ( ";
    indent += kGenericMapWidth;
    opened = true;
  } else {
    Out() << ",\n" << indent;
  }
  const std::string upper = port::Upper(type);
  const bool isString = upper.find("STRING") != std::string::npos;
  if (const std::size_t open = upper.find('('); isString && open != std::string::npos && open > 0)
    value = FitStringValue(value, upper);
  Out() << LegalizeVhdlName(generic).identifier << " => ";
  if (isString && value.find('"') == std::string::npos) {
    Out() << '"' << value << '"';
  } else {
    Out() << value;
  }
}

void VHDLgen::WriteGenericMap(const Comp& comp) {
  std::vector<Kelmar::AttributeView> attributes;
  comp->GetAttributeViews(attributes);
  std::set<std::string> handled;
  bool written = false;
  for (const Kelmar::AttributeView& attribute : attributes) {
    const std::string_view name = attribute.name;
    std::string generic;
    if (name.starts_with(kGenericPrefix)) {
      generic = name.size() > 13 ? name.substr(13) : std::string_view();
    } else if (name.starts_with(kNotCommonGenericPrefix)) {
      generic = name.size() > 33 ? name.substr(33) : std::string_view();
    } else {
      continue;
    }
    const std::string mapped = MappedAttributeValue(comp, generic);
    // Without a mapped value only an attribute set on the instance counts. This test comes before
    // the name is recorded, so a skipped attribute does not block a later one for the same
    // generic.
    if (mapped.empty() && attribute.type != Kelmar::Query::kInstanceAttribute) continue;
    if (!handled.insert(generic).second) continue;
    const std::string_view raw = attribute.value;
    const std::size_t assignment = raw.find(":=");
    const std::string type = assignment == 0                        ? std::string()
                             : assignment == std::string_view::npos ? port::Trim(raw)
                                                                    : port::Trim(raw.substr(0, assignment));
    // "INTEGER:=8" gives type "INTEGER" and actual "8". A bare "INTEGER" has no value of its own
    // and is written only if the mapping supplies one.
    if (mapped.empty() && assignment == std::string::npos) continue;

    std::string actual = !mapped.empty() ? mapped : std::string(port::TrimLeftView(raw.substr(assignment + 2)));
    WriteGenericAssociation(written, true, generic, type, std::move(actual));
  }
  // If no generic qualified, nothing was opened and the indent is unchanged, so there is nothing
  // to close.
  if (written) {
    Out() << " )";
    indent -= kGenericMapWidth;
  }
}

}  // namespace vhdlams
