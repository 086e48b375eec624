// The HSPICE writer (also its Dracula wirelist form) and the Berkeley SPICE
// writer. Both follow the PSpice writer's pattern; they differ in the closing
// line of a subcircuit and in the trailing sections of the netlist.
#include <string>

#include "spice/CSpiceBlock.h"
#include "spice/CSpiceDesign.h"
#include "spice/HspiceGen.h"

namespace {

// A block as a subcircuit definition; ".ENDS" follows the last statement
// directly, then one empty line.
void WriteSubcktDefinition(CSpiceGen& gen, CSpiceBlock& block) {
  gen.LoadBlockNodeMap(block);
  gen.WriteSubcktLine(block);
  gen.WriteBlockComponents(block);
  if (gen.settings.writeDictionary) gen.WriteDictionary(true);
  gen.WriteInitialConditions(block);
  gen.netlist << ".ENDS\n" << "\n";
}

// Header, the collected blocks, then the top block: its elements (or, in the
// Dracula form, its own subcircuit definition), dictionary and initial
// conditions; false when the netlist cannot be created.
bool WriteBody(CSpiceGen& gen, CSpiceDesign& design, bool topAsSubckt) {
  if (!gen.MakeNetlistPath(design)) return false;
  gen.WriteHeader(design.GetTopBlock());
  for (CSpiceBlock& block : design.GetBlocks()) gen.WriteSubckt(&block);
  CSpiceBlock& top = design.GetTopBlock();
  if (topAsSubckt) {
    gen.WriteSubckt(&top);
  } else {
    gen.LoadBlockNodeMap(top);
    gen.WriteBlockComponents(top);
  }
  if (gen.settings.writeDictionary) gen.WriteDictionary(false);
  gen.WriteInitialConditions(top);
  return true;
}

}  // namespace

void HspiceGen::WriteSubckt(CSpiceBlock* block) { WriteSubcktDefinition(*this, *block); }

void HspiceGen::WriteNetlist(CSpiceDesign& design) {
  if (settings.dracula) {
    // Wirelist form: the top block is one more definition; no globals,
    // options or end line.
    if (!WriteBody(*this, design, /*topAsSubckt=*/true)) return;
    WriteModelIncludes();
  } else {
    if (!WriteBody(*this, design, /*topAsSubckt=*/false)) return;
    WriteGlobals();
    WriteModelIncludes();
    netlist << ".OPTIONS INGOLD=2 CSDF=2" << "\n";
    netlist << "*.END" << "\n";
  }
  netlist.flush();
}

void GSpiceGen::WriteSubckt(CSpiceBlock* block) { WriteSubcktDefinition(*this, *block); }

void GSpiceGen::WriteNetlist(CSpiceDesign& design) {
  if (!WriteBody(*this, design, /*topAsSubckt=*/false)) return;
  WriteGlobals();
  WriteModelIncludes();
  netlist << "*.END" << "\n";
  netlist.flush();
}
