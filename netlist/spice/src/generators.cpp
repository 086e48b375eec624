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
  std::string note = "*Note : Skipping Component " + comp.GetLabel();
  // A block instance at a stop level is a subcircuit call only through its
  // PREFIX: without one, a part of the circuit is missing, which the user
  // must hear of.
  if (comp.GetKind() == CSpiceComp::kStopLevelInstance && comp.GetInstanceName().empty())
    note = "*Warning: Skipping Component " + comp.GetLabel() + (comp.GetName().empty() ? "" : " of " + comp.GetName()) +
           ": an instance at a stop level needs a PREFIX attribute for its element name";
  std::cout << note << "\n";
  netlist << note << "\n";
}

void CSpiceGen::WriteSubcktLine(const CSpiceBlock& block) {
  netlist << "\n*Definition For Project " << block.GetDisplayName() << "\n";
  netlist << ".SUBCKT " << block.GetName();
  NameRegister formals;
  // A formal node of its own for one port bit, named after the port.
  auto freshFormal = [&](const std::string& portName) {
    std::string node;
    if (settings.useNodeNames) {
      node = settings.LegaliseNodeName(portName);
      if (node.empty() || node == "0") node = "P";
      node = nodeMap.legalNames.MakeUnique(std::move(node));
    } else {
      do node = std::to_string(++nodeCounter);
      while (reservedNodes.count(node) != 0);
    }
    return node;
  };
  for (const CSpiceNet& port : block.GetPortNets()) {
    if (!port.IsConnected() || port.GetMembers().empty()) {
      std::string node = GetNodeName(port.GetName(), nodeMap);
      // An open port that another port's node already names stays open.
      if (formals.Contains(node)) node = freshFormal(port.GetName());
      formals.MakeUnique(node);
      netlist << " " << node;
      continue;
    }
    for (const CSpiceNet& member : port.GetMembers()) {
      const std::string node = GetNodeName(member.GetName(), nodeMap);
      if (node != "0" && !member.IsGlobal() && !formals.Contains(node)) {
        formals.MakeUnique(node);
        netlist << " " << node;
        continue;
      }
      // The caller passes this pin the node of the port's net: the pin is
      // left unused here.
      const std::string formal = freshFormal(port.GetName());
      formals.MakeUnique(formal);
      netlist << " " << formal;
    }
  }
  netlist << "\n";
}

void PspiceGen::WriteSubckt(CSpiceBlock* block) {
  LoadBlockNodeMap(*block);
  WriteSubcktLine(*block);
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
