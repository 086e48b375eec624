// The configuration of a design: the block configuration of the design's
// block, binding the components that its architecture leaves unbound.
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
  // WriteFileHeader takes no stream, so out is pointed at cfgOut for that one call and put back
  // afterwards. The configuration file must already be open.
  std::ostream* const saved = out;
  out = cfgOut;
  WriteFileHeader();
  out = saved;
}

bool VHDLgen::WriteBlockConfiguration(const Block& block) {
  std::ostream& stream = *cfgOut;
  const std::string blockName = NameOf(*block);
  const std::string configuration = LegalizeVhdlName(blockName + "_cfg").identifier;
  stream << indent << "configuration " << configuration << " of " << EntityIdentifier(blockName) << " is\n";
  ++indent;
  stream << indent << "for " << LegalizeVhdlName("arch_" + blockName).identifier << " \n";
  // A block may declare a component under a name other than its base name. The binding has to use
  // the declared name, or it would refer to a component that the architecture does not have.
  const auto decls = blockComponentDecls.find(blockName);
  std::set<std::string> written;
  ForEachPartOrInstance(block, [&](const Comp& comp) {
    if (IsExcluded(comp) || BindingKindOf(comp) != BindingKind::kNone) return;
    std::string name = ComponentBaseName(comp);
    if (decls != blockComponentDecls.end()) {
      if (const auto found = decls->second.find(ComponentIdentity(comp)); found != decls->second.end())
        name = found->second;
    }
    // "for all" already covers every instance of a component, and VHDL rejects a second binding of
    // it, so each name is bound once: two instances of nand2 give a single "for all : nand2 use
    // entity WORK.nand2;".
    if (name == kReadOutputBufferDeclaration || !written.insert(name).second) return;
    const std::string legal = LegalizeVhdlName(name).identifier;
    ++indent;
    stream << indent << "for all : " << legal << " use entity WORK." << legal << ";\n";
    stream << indent << "end for;\n";
    --indent;
  });
  stream << indent << "end for;\n";
  --indent;
  stream << indent << "end " << configuration << ";\n\n";
  stream.flush();
  return true;
}

}  // namespace vhdlams
