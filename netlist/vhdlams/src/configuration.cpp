// The configuration of a design: one block configuration per block, from the
// design's block down, binding every component to its model's entity or
// configuration, a SPICE model to its wrapper and a schematic to the
// architecture written for its block, whose configuration is nested inside.
#include <set>

#include "attributes.h"
#include "kelmar/Queries.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams {
namespace {

std::string NameOf(const Kelmar::IObject& object) {
  Kelmar::String name;
  object.GetName(name);
  return name.str();
}

}  // namespace

void VHDLgen::WriteConfigurationHeader() {
  std::ostream* const saved = out;
  out = cfgOut;
  WriteFileHeader();
  out = saved;
}

bool VHDLgen::WriteBlockConfiguration(const Block& block, bool topLevel) {
  std::ostream& stream = *cfgOut;
  const std::string blockName = NameOf(*block);
  const std::string configuration = LegalizeVhdlName(blockName + "_cfg").identifier;
  if (topLevel)
    stream << indent << "configuration " << configuration << " of " << LegalizeVhdlName(blockName).identifier
           << " is\n";
  ++indent;
  stream << indent << "for " << LegalizeVhdlName("arch_" + blockName).identifier << " \n";
  const auto decls = blockComponentDecls.find(blockName);
  std::set<std::string> written;
  ForEachPartOrInstance(block, [&](const Comp& comp) {
    if (IsExcluded(comp)) return;
    const BindingKind kind = BindingKindOf(comp);
    const std::string symbol = NameOf(*comp);
    std::string name = symbol.substr(0, symbol.find('.') == std::string::npos ? 0 : symbol.find('.'));
    if (decls != blockComponentDecls.end()) {
      if (const auto found = decls->second.find(ComponentIdentity(comp)); found != decls->second.end())
        name = found->second;
    }
    if (!written.insert(name).second) return;
    const std::string legal = LegalizeVhdlName(name).identifier;
    ++indent;
    stream << indent << "for all : " << legal << " use ";
    --indent;
    switch (kind) {
      case BindingKind::kVhdlModel:
        stream << VhdlModelBinding(comp, legal);
        break;
      case BindingKind::kSpiceSubcircuit:
        stream << "entity WORK." << legal << "(SPICE_SUBCKT);\n";
        break;
      case BindingKind::kSchematic: {
        // The architecture the block writer gave the block: "arch_" and the name, legal as a whole.
        const std::string architecture = "arch_" + name;
        const std::string legalArchitecture = LegalizeVhdlName(architecture).identifier;
        stream << "entity WORK." << legal << "(" << (legalArchitecture == architecture ? "ARCH_" + name : legalArchitecture)
               << ");\n";
        Block child;
        if (comp->GetChildBlock(child) && child.IsValid()) WriteBlockConfiguration(child, false);
        break;
      }
      case BindingKind::kNone:
        stream << "entity WORK." << legal << ";\n";
        break;
    }
    ++indent;
    stream << indent << "end for;\n";
    --indent;
  });
  stream << indent << "end for;\n";
  --indent;
  if (topLevel) {
    stream << indent << "end " << configuration << ";\n\n";
    stream.flush();
  }
  return true;
}

}  // namespace vhdlams
