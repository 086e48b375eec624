// The writer family: the component loop the writers share, and the PSpice writer.
#include <iostream>
#include <string>

#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceDesign.h"
#include "spice/PspiceGen.h"

void CSpiceGen::WriteBlockComponents(const CSpiceBlock& block) {
  block.ForEachComponent(settings, instanceNames, [this](const CSpiceComp& comp) {
    // A component with nothing to write, or without an element name, is
    // passed over with a note; the ones after it still are written.
    if (!comp.HasContent() || comp.GetInstanceName().empty()) {
      NoteSkippedComponent(comp);
      return;
    }
    WriteComponent(&comp);
  });
}

void CSpiceGen::NoteSkippedComponent(const CSpiceComp& comp) {
  const std::string note = "*Note : Skipping Component " + comp.GetLabel();
  std::cout << note << "\n";
  netlist << note << "\n";
}

void PspiceGen::WriteSubckt(CSpiceBlock* block) {
  LoadBlockNodeMap(*block);
  netlist << "\n*Definition For Project " << block->GetName() << "\n";
  netlist << ".SUBCKT " << block->GetName();
  for (const CSpiceNet& port : block->GetPortNets()) netlist << " " << GetNodeName(port.GetName(), nodeMap);
  netlist << "\n";
  WriteBlockComponents(*block);
  if (settings.writeDictionary) WriteDictionary(true);
  WriteInitialConditions(*block);
  netlist << "\n.ENDS\n" << "\n";
}

void PspiceGen::WriteNetlist(CSpiceDesign& design) {
  if (!MakeNetlistPath(design)) return;
  WriteHeader(design.GetTopBlock());
  for (CSpiceBlock& block : design.GetBlocks()) WriteSubckt(&block);
  CSpiceBlock& top = design.GetTopBlock();
  LoadBlockNodeMap(top);
  WriteBlockComponents(top);
  if (settings.writeDictionary) WriteDictionary(false);
  WriteInitialConditions(top);
  WriteModelIncludes();
  netlist << "*.END" << "\n";
  netlist.flush();
}
