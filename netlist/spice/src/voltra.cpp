// The Voltra mixed-signal writer.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <port/path.h>
#include <port/textfile.h>

#include "rewrite_text.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceDesign.h"
#include "spice/CVoltraSpiceGen.h"
#include "spice/model_mapping.h"
#include "spice/tables.h"

using namespace spicetext;

namespace {

// A file name whose value keeps naming further variables gives up after this
// many expansions instead of expanding for ever.
constexpr int kMaxExpansions = 64;

// The text after the first '=' of a value, or the whole value without one.
std::string ValueAfterEquals(const std::string& value) {
  const std::size_t eq = value.find('=');
  return eq == std::string::npos ? value : value.substr(eq + 1);
}

// The model-mapping generic of `name` (lower-cased), or null.
const ModelGeneric* FindModelGeneric(const CSpiceComp& comp, const std::string& name) {
  auto it = comp.modelGenerics.find(Lower(name));
  return it == comp.modelGenerics.end() ? nullptr : it->second.get();
}

}  // namespace

void CVoltraSpiceGen::Reserved() {}

void CVoltraSpiceGen::WriteNetlist(CSpiceDesign& design) {
  CSpiceBlock& top = design.GetTopBlock();
  const std::string topName = top.GetName();

  if (!MakeNetlistPath(design)) return;
  WriteHeader(top);
  WriteSourceIncludes(topName);
  if (!settings.voltraSubcktsLast)
    for (CSpiceBlock& block : design.GetBlocks()) WriteSubckt(&block);

  LoadBlockNodeMap(top);
  top.ForEachComponent(settings, instanceNames, [&](const CSpiceComp& comp) {
    if (comp.paramFileFailed) writeFailed = true;
    // A record with nothing to write is passed over with a note; the ones after it still are.
    if (!comp.HasContent()) {
      NoteSkippedComponent(comp);
      return;
    }
    AddUidEntry(comp, topName);
    if (comp.excluded) {
      WriteExcludedNote(comp);
      return;
    }
    WriteByModel(comp, /*topLevel=*/true);
  });

  WriteAnalyses();  // writes nothing in the subcircuits-last form
  if (settings.writeDictionary) WriteDictionary(false);
  WriteInitialConditions(top);
  if (settings.voltraSubcktsLast)
    for (CSpiceBlock& block : design.GetBlocks()) WriteSubckt(&block);
  WriteModelIncludes();
  WriteModelLines();
  if (!settings.voltraSubcktsLast) netlist << "*.END" << "\n";
  WriteGlobals();
  if (!FinishNetlistText()) return;
  CopyNodeNetNames();
  WriteNetUidMap(topName);
}

void CVoltraSpiceGen::WriteSubckt(CSpiceBlock* block) {
  const std::string name = block->GetName();
  LoadBlockNodeMap(*block);
  WriteSubcktLine(*block);
  block->ForEachComponent(settings, instanceNames, [&](const CSpiceComp& comp) {
    if (comp.paramFileFailed) writeFailed = true;
    if (comp.excluded) {
      WriteExcludedNote(comp);
      return;
    }
    AddUidEntry(comp, name);
    WriteByModel(comp, /*topLevel=*/false);
  });
  if (settings.writeDictionary) WriteDictionary(true);
  WriteInitialConditions(*block);
  netlist << ".ENDS\n" << "\n";
}

void CVoltraSpiceGen::AddUidEntry(const CSpiceComp& comp, const std::string& blockName) {
  const std::string name = Lower(comp.GetInstanceName());
  // An excluded component has no element name: there is nothing to map.
  if (name.empty()) return;
  // Subcircuit instances map to the block they instantiate, elements to their
  // unique names.
  if (StartsWith(name, "x"))
    netUidMap[name] = comp.GetChildBlockName();
  else
    netUidMap[blockName + "/" + name] = comp.GetUniqueName();
}

void CVoltraSpiceGen::WriteExcludedNote(const CSpiceComp& comp) {
  const std::string note = "*Note : Excluding Component " + comp.GetLabel();
  std::cout << note << "\n";
  netlist << note << "\n";
}

void CVoltraSpiceGen::WriteByModel(const CSpiceComp& comp, bool topLevel) {
  const std::string models[] = {comp.GetAttribute("SIMULATION MODEL"), comp.GetAttribute("SIMMODEL")};
  auto either = [&](auto test) { return test(models[0]) || test(models[1]); };
  if (either([](const std::string& m) { return IEquals(m, "verilog") || IEquals(m, "veriloga"); })) {
    WriteVerilogMacro(comp);
  } else if (either([](const std::string& m) { return IEquals(m, "VHDL") || IEquals(m, "VHDL-AMS"); })) {
    WriteVhdlMacro(comp);
  } else if (either([&](const std::string& m) {
               return m.empty() || IEquals(m, "Spice") || (topLevel && IEquals(m, "SCH"));
             })) {
    WriteComponent(&comp);
  } else {
    netlist << "*" << comp.GetInstanceName() << " Unrecognized Simulation Model type" << "\n";
  }
}

// The node names of every block, read with the design, go in once, after
// every element and instance (they win over an element's entry of the same
// key); once a block, they cost the whole table per block.
void CVoltraSpiceGen::CopyNodeNetNames() {
  if (!tables) return;
  for (const auto& [key, value] : tables->nodeNetNames) netUidMap[key] = value;
}

std::string CVoltraSpiceGen::ExpandFileReferences(const std::string& text) {
  std::string q = text;
  int expansions = 0;
  for (std::size_t dollar = q.find('$'); dollar != std::string::npos; dollar = q.find('$')) {
    const std::size_t brace = q.find('}', dollar);
    if (brace == std::string::npos || ++expansions > kMaxExpansions) return text;
    std::string name;
    for (char c : q.substr(dollar, brace + 1 - dollar))
      if (c != '$' && c != '{' && c != '}') name += c;
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    const std::string expansion = value ? std::string(value) : "%" + name + "%";
    q = q.substr(0, dollar) + expansion + q.substr(brace + 1);
  }
  return q;
}

void CVoltraSpiceGen::WriteVerilogMacro(const CSpiceComp& comp) {
  std::string use = comp.GetAttribute("USE_VERILOG");
  if (use.empty()) use = comp.GetAttribute("Use Verilog");
  if (!use.empty()) {
    netlist << ".use_verilog " << use << "\n";
  } else {
    // The file name keeps '/' between its folders; its extension (everything
    // from the first point, or the whole name without one) is lower-cased.
    std::string file = port::ToSlashes(ExpandFileReferences(comp.GetAttribute("VERILOG FILE")));
    const std::size_t point = file.find('.');
    file = file.substr(0, point == std::string::npos ? 0 : point) +
           Lower(point == std::string::npos ? file : file.substr(point));
    netlist << ".verilog " << file << "\n";
  }
  const std::string model = comp.GetAttribute("MODEL");
  AddModelLine(".model " + model + " macro lang=veriloga");
  netlist << comp.GetInstanceName() << " " << model << " PORT:";
  WritePinNodes(comp, /*grouping=*/true);
  WriteVerilogGenerics(comp);
  netlist << "\n";
  FlushNotes();
}

void CVoltraSpiceGen::WriteVhdlMacro(const CSpiceComp& comp) {
  std::string vhdl = comp.GetAttribute("VHDL");
  if (vhdl.empty()) vhdl = comp.GetAttribute("VHDL MODEL");
  const std::size_t point = vhdl.rfind('.');
  const std::string entity = point == std::string::npos ? vhdl : vhdl.substr(point + 1);
  std::string library = point == std::string::npos ? std::string() : vhdl.substr(0, point);
  if (library.empty()) library = "WORK";

  netlist << comp.GetInstanceName() << " " << entity << " ";
  if (!comp.genericInfos.empty())
    WriteVhdlGenericInfos(comp);
  else
    WriteVhdlGenerics(comp);
  netlist << " PORT:";
  WritePinNodes(comp, /*grouping=*/true);
  netlist << "\n";
  FlushNotes();
  AddModelLine(".model " + entity + " macro lang=vhdlams LIB=" + library);
}

void CVoltraSpiceGen::WriteVerilogGenerics(const CSpiceComp& comp) {
  bool first = true;
  for (const auto& [name, value] : comp.GetAttributes()) {
    if (!StartsWith(name, "VERILOG_PARAM") && !StartsWith(name, "VERILOG PARAM")) continue;
    // One generic a line: the first on the instance line, every further one on
    // a continuation line, so that no generic is read as an element of its own.
    netlist << (first ? " GENERIC: " : "\n+");
    first = false;
    // The prefix and the separator behind it are dropped.
    netlist << " " << (name.size() > 14 ? name.substr(14) : std::string()) << "=" << ValueAfterEquals(value);
  }
}

void CVoltraSpiceGen::WriteVhdlGenerics(const CSpiceComp& comp) {
  static const std::string kPrefix = "VHDL_GENERIC_";
  bool first = true;
  for (const auto& [attribute, value] : comp.GetAttributes()) {
    if (!StartsWith(attribute, kPrefix)) continue;
    const std::string name = attribute.substr(kPrefix.size());
    const ModelGeneric* generic = FindModelGeneric(comp, name);
    const std::string written =
        generic && !generic->attributeValue.empty() ? generic->attributeValue : ValueAfterEquals(value);
    if (first) netlist << " GENERIC: ";
    first = false;
    netlist << name << "=\"" << written << "\" ";
  }
}

void CVoltraSpiceGen::WriteVhdlGenericInfos(const CSpiceComp& comp) {
  bool first = true;
  for (const auto& info : comp.genericInfos) {
    if (!info) continue;
    const ModelGeneric* generic = FindModelGeneric(comp, info->name);
    std::string value = info->instanceValue;
    if (value.empty() && generic) value = generic->mappedValue;
    if (value.empty()) value = info->typedDefault;
    const std::string written =
        generic && !generic->attributeValue.empty() ? generic->attributeValue : ValueAfterEquals(value);
    if (first) netlist << " GENERIC: ";
    first = false;
    netlist << info->name << "=\"" << written << "\" ";
  }
}

void CVoltraSpiceGen::AddModelLine(const std::string& line) {
  for (const std::string& entry : modelLines)
    if (IEquals(entry, line)) return;
  modelLines.push_back(line);
}

void CVoltraSpiceGen::WriteModelLines() {
  for (const std::string& line : modelLines) netlist << line << "\n";
}

void CVoltraSpiceGen::WriteNetUidMap(const std::string& topName) {
  // The netlist's own folder, genhdl/<top>, named as MakeNetlistPath names it.
  const std::string folder = "genhdl/" + port::SafeFileName(topName);
  // Existing folders, or folders that cannot be made, are not reported: a
  // file that cannot be written there is.
  ::mkdir("genhdl", 0777);
  ::mkdir(folder.c_str(), 0777);
  const std::string path = folder + "/netUidMap";
  port::AtomicFile file(path);
  std::ostream& out = file.Out();
  for (const auto& [key, value] : netUidMap) out << key << " " << value << "\n";
  if (!file.Commit()) ReportWriteFailure(path, file.Error());
}
