#pragma once
// The Voltra mixed-signal writer (simulator code 2, switch -_). Besides SPICE
// elements it writes HDL macro instances: a component whose simulation model
// is Verilog(-A) becomes a Verilog macro, one modelled in VHDL(-AMS) a
// VHDL-AMS macro, and every distinct macro model gets a ".model ... macro
// lang=..." line at the end of the netlist. After the netlist, the file
// genhdl/<top>/netUidMap maps element, instance and node names to the unique
// names of the design database.
#include <list>
#include <string>

#include <spice/CSpiceGen.h>

class CSpiceComp;

class CVoltraSpiceGen : public CSpiceGen {
 public:

  // Reads `settings` for the whole run.
  explicit CVoltraSpiceGen(const SpiceSettings& settings) : CSpiceGen(settings) {}
  ~CVoltraSpiceGen() override = default;

  void Reserved() override;
  // One block as a subcircuit definition.
  void WriteSubckt(CSpiceBlock* block) override;
  // Writes the netlist (subcircuits first, or after the top level with -__),
  // closes it and writes netUidMap.
  void WriteNetlist(CSpiceDesign& design);

  // Macro instances and their generic lists.
  void WriteVerilogMacro(const CSpiceComp& comp);
  void WriteVhdlMacro(const CSpiceComp& comp);
  void WriteVerilogGenerics(const CSpiceComp& comp);
  void WriteVhdlGenerics(const CSpiceComp& comp);
  void WriteVhdlGenericInfos(const CSpiceComp& comp);
  // Every entry of modelLines, one a line.
  void WriteModelLines();
  // The file genhdl/<top>/netUidMap: "key value" lines in key order.
  void WriteNetUidMap(const std::string& topName);

  // References ${NAME} in a Verilog file name replaced by the environment
  // variable NAME (%NAME% when it is not set). A value that holds another
  // reference is expanded again, a bounded number of times; a reference
  // without a closing brace, or too many expansions, leaves the text as read.
  static std::string ExpandFileReferences(const std::string& text);

  // ".model <model> macro lang=veriloga" and ".model <entity> macro
  // lang=vhdlams LIB=<library>" lines in first-use order, each once
  // (compared ignoring case).
  std::list<std::string> modelLines;

 private:
  void AddModelLine(const std::string& line);
  // The name-to-unique-name entry of a component of block `blockName`.
  void AddUidEntry(const CSpiceComp& comp, const std::string& blockName);
  // Macro, element or comment line by the simulation model; `topLevel` also
  // takes the model "SCH" as an element.
  void WriteByModel(const CSpiceComp& comp, bool topLevel);
  void WriteExcludedNote(const CSpiceComp& comp);
  void CopyNodeNetNames();
};
