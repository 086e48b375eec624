// Entities: the entity of a block or symbol with its comments, generics,
// ports and constants, and the empty architecture of a symbol.
#include "kelmar/Queries.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams {
namespace {

constexpr int kGenericClauseWidth = 9;  // "generic( "

std::string NameOf(const Kelmar::IObject& object) {
  Kelmar::String name;
  object.GetName(name);
  return name.str();
}

Kelmar::ListAttribute AttributesOf(const VHDLgen::Block& block) {
  Kelmar::ListAttribute attributes;
  block->GetAttributes(attributes);
  return attributes;
}

// The attributes written as comment lines: every name with this prefix.
constexpr std::string_view kCommentPrefix = "$$NotCommonProperty_VHDL_COMMENT";
// The same prefix with a wildcard, for the overload that matches through Kelmar::Query. Change
// both together, or the two overloads will pick different attributes.
constexpr const char* kCommentPattern = "$$NotCommonProperty_VHDL_COMMENT*";

bool Matches(const Kelmar::Attribute& attribute, const char* pattern) {
  return Kelmar::Query::AttributeNameMatches(attribute.GetName(), pattern);
}

}  // namespace

// VHDL fixes this order inside an entity: generics, then ports, then declarations such as
// constants. The comment lines go above the entity.
bool VHDLgen::WriteEntity(const Block& block) {
  const std::string name = EntityIdentifier(NameOf(*block));
  WriteCommentLines(AttributesOf(block));
  Out() << indent << "entity " << name << " is\n";
  ++indent;
  WriteGenericClause(AttributesOf(block));
  WritePortClause(block, true, true);
  WriteConstantDeclarations(AttributesOf(block));
  --indent;
  Out() << indent << "end entity " << name << ";\n\n";
  return true;
}

bool VHDLgen::WriteEmptyArchitecture(const Block& block) {
  std::string architecture = "ARCH1";
  int models = 0;
  std::string model;
  for (const Kelmar::Attribute& attribute : AttributesOf(block)) {
    if (!Matches(attribute, "VHDL Model")) continue;
    ++models;
    model = attribute.GetValue().str();
  }
  // The name is taken from the attribute only when exactly one model is given; with none or
  // several it stays ARCH1. "work.amp(behav)" is cut to "amp(behav)", then "behav)", then "behav".
  // Without a parenthesis, "work.amp" gives "amp".
  if (models == 1) {
    if (const std::size_t dot = model.find('.'); dot != std::string::npos) model.erase(0, dot + 1);
    if (const std::size_t open = model.find('('); open != std::string::npos) model.erase(0, open + 1);
    while (!model.empty() && model.back() == ')') model.pop_back();
    architecture = model;
  }
  Out() << indent << "architecture " << architecture << " of " << EntityIdentifier(NameOf(*block)) << " is\nbegin\n\nend architecture "
        << architecture << ";\n";
  return true;
}

void VHDLgen::WriteGenericClause(const Kelmar::ListAttribute& attributes) {
  bool written = false;
  for (const Kelmar::Attribute& attribute : attributes) {
    if (attribute.GetType() != Kelmar::Query::kDefinitionAttribute) continue;
    // Number of characters to drop from the attribute name: the prefix plus one separator.
    // "VHDL_GENERIC" has 12, hence 13; the longer prefix has 32, hence 33. "VHDL_GENERIC_WIDTH"
    // becomes "WIDTH".
    std::size_t suffix = 0;
    if (Matches(attribute, "VHDL_GENERIC*")) {
      suffix = 13;
    } else if (Matches(attribute, "$$NotCommonProperty_VHDL_GENERIC*")) {
      suffix = 33;
    } else {
      continue;
    }
    if (!written) {
      Out() << indent << "generic( ";
      indent += kGenericClauseWidth;
      written = true;
    } else {
      // The semicolon is written before each further generic instead of after each one, because
      // VHDL allows none after the last. The widened indent lines the names up under the first.
      Out() << ";\n" << indent;
    }
    const std::string& attributeName = attribute.GetName().str();
    const std::string name = LegalizeVhdlName(attributeName.size() > suffix ? attributeName.substr(suffix) : "").identifier;
    const std::string& value = attribute.GetValue().str();
    const std::size_t colon = value.find(':');
    std::string type, initial;
    if (colon == std::string::npos) {
      type = port::Trim(value);
    } else if (colon > 0) {
      type = port::Trim(std::string_view(value).substr(0, colon));
      // Skips ":=", so "INTEGER := 5" gives type "INTEGER" and initial "5". The min keeps substr
      // from throwing when the colon is the last character.
      initial = port::Trim(std::string_view(value).substr(std::min(value.size(), colon + 2)));
    }
    const std::string upper = port::Upper(type);
    const bool isString = upper.find("STRING") != std::string::npos;
    // Only a string type with a range, such as STRING(1 to 4), has its initial value fitted.
    if (const std::size_t open = upper.find('('); isString && open != std::string::npos && open > 0)
      initial = FitStringValue(initial, upper);
    // Quotes are added only to a string value that has none. Other types, and strings already
    // quoted, go out exactly as the attribute gives them, type and initial value together.
    if (isString && initial.find('"') == std::string::npos) {
      Out() << name << " : " << type;
      if (!initial.empty()) Out() << ":=\"" << initial << '"';
    } else {
      Out() << name << " : " << value;
    }
  }
  if (written) {
    indent -= kGenericClauseWidth;
    Out() << " );\n";
  }
}

void VHDLgen::WriteConstantDeclarations(const Kelmar::ListAttribute& attributes) {
  for (const Kelmar::Attribute& attribute : attributes) {
    if (!Matches(attribute, "$$NotCommonProperty_VHDL_CONSTANT_*")) continue;
    // 34 is the length of the prefix including its last underscore. Nothing is added after the
    // value, so the type, any ":=" and the closing semicolon must all come from the attribute.
    Out() << indent << "constant " << attribute.GetName().str().substr(34) << " : " << attribute.GetValue() << "\n";
  }
}

void VHDLgen::WriteCommentLines(const Kelmar::ListAttribute& attributes) {
  for (const Kelmar::Attribute& attribute : attributes)
    if (Matches(attribute, kCommentPattern)) Out() << indent << "-- " << attribute.GetValue() << "\n";
}

void VHDLgen::WriteCommentLines(const std::vector<Kelmar::AttributeView>& attributes) {
  for (const Kelmar::AttributeView& attribute : attributes)
    if (attribute.name.starts_with(kCommentPrefix))
      Out() << indent << "-- " << attribute.value << "\n";
}

}  // namespace vhdlams
