// The frame every dialect writer builds around its subcircuits and elements:
// the netlist's path and header, notes, the dictionary block of each block,
// the include lines of the model files and the global nodes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <spicefile/CEatSpice.h>

#include "port/clock.h"
#include "port/named_file.h"
#include "port/path.h"
#include "port/textfile.h"
#include "rewrite_text.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceDesign.h"
#include "spice/CSpiceGen.h"
#include "spice/tables.h"

using namespace spicetext;

namespace {

constexpr const char* kWirelistVersion = "6.4.002";
// The folder of the model files, relative to the current folder.
constexpr const char* kModelFolder = "sym";
constexpr const char* kNoGroundWarning = "*Warning : No ground node (Label a net GND)";

// Whether a model file can be read: a regular file that opens (a folder
// holds no lines, a FIFO would wait for a writer, a device may never end).
// `problem` says why not.
bool CanRead(const std::string& path, std::string& problem) {
  return port::OpenRegularFile(path, problem).IsOpen();
}

}  // namespace

// ---- path and header ----------------------------------------------------------

bool CSpiceGen::MakeNetlistPath(const CSpiceDesign& design) {
  // The top block's name comes from the design file: it names one file in
  // the netlist's folder, never a folder of its own.
  const std::string top = port::SafeFileName(design.GetTopBlock().GetName());
  const std::string file = (settings.circuitName.empty() ? top : settings.circuitName) + "." + settings.circuitExtension;
  if (!settings.outputFolder.empty())
    netlistPath = settings.outputFolder + "/" + file;
  else if (settings.simulator == kVoltra)
    netlistPath = "genhdl/" + top + "/" + file;
  else
    netlistPath = file;
  netlistPath = port::ToSlashes(netlistPath);
  tables = &design.tables;

  // The netlist's folder (and any missing folder above it); failures show
  // when the file is opened.
  const std::filesystem::path folder = std::filesystem::path(netlistPath).parent_path();
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  netlist.Discard();
  // The probe pass reads this text again: the lines are then rewritten on
  // their way out of that pass instead.
  if (netlist.open(netlistPath, ProbePassRuns() ? nullptr : StartRewriteWhileWriting())) return true;
  std::cout << "Error: Could not open data file " << netlistPath << ": " << netlist.Error() << "\n";
  writeFailed = true;
  return false;
}

void CSpiceGen::ReportWriteFailure(const std::string& path, const std::string& reason) {
  std::cout << "Error: Could not write data file " << path << ": " << reason << "\n";
  writeFailed = true;
}

bool CSpiceGen::FinishNetlistText() {
  if (writeFailed) return false;
  if (netlist.Finish()) return true;
  ReportWriteFailure(netlistPath, netlist.Error());
  return false;
}

bool CSpiceGen::CommitNetlist() {
  if (!writeFailed && netlist.close()) return true;
  if (!writeFailed) ReportWriteFailure(netlistPath, netlist.Error());
  netlist.Discard();
  return false;
}

void CSpiceGen::WriteHeader(const CSpiceBlock& top) {
  netlist << "* Project " << top.GetName() << "\n";
  netlist << "* Norvane Wirelist Created with Version " << kWirelistVersion << "\n";
  // The time in the form "Wed Jun  5 09:01:02 2026" and its own line end.
  netlist << "* File created " << port::FormatNow("%a %b %e %H:%M:%S %Y\n") << "\n";
  netlist << "* Inifile   :  \n";
  netlist << "* ConfigFile:  " << settings.configFile << "\n";
  netlist << "* Options   :  " << settings.commandLine << "\n";
  netlist << "* Levels    :  \n";
  netlist << "*\n";
  if (settings.headerFile.empty()) return;
  const std::string header = port::ResolvePath(port::ToSlashes(settings.headerFile));
  // Only a regular file is copied: a folder, a pipe or a device (which would
  // block the run or never end) counts as no header file.
  const port::NamedFileText file = port::ReadRegularFile(header);
  if (file.stop == port::NamedFileText::kCannotOpen || file.stop == port::NamedFileText::kNotRegular) {
    std::cout << "Warning: No Header File Found \n";
    return;
  }
  if (!file.Ok()) {
    std::cout << "Warning: the header file " << header << " is not read: " << file.reason << "\n";
    return;
  }
  std::istringstream in(file.text);
  std::string line;
  while (port::ReadLine(in, line)) netlist << line << "\n";
}

void CSpiceGen::WriteSourceIncludes(const std::string& topName) {
  // The include lines lead from the netlist's folder genhdl/<top> back to the
  // current folder.
  const std::string safeTop = port::SafeFileName(topName);
  const std::string folder = "genhdl/" + safeTop + "/" + safeTop;
  const std::string sources = folder + (settings.voltraSubcktsLast ? "_sources.spi" : "_sources.cir");
  const std::string boundaries = settings.voltraSubcktsLast ? std::string() : folder + "_boundaries.cir";
  const bool haveSources = std::filesystem::exists(sources);
  const bool haveBoundaries = !boundaries.empty() && std::filesystem::exists(boundaries);
  if (!haveSources && !haveBoundaries) return;
  if (settings.includeSources) {
    if (settings.voltraSubcktsLast)
      netlist << ".include \"../../" << folder << "_sources.spi\"\n";
    else
      netlist << ".include ../../" << folder << "_sources.cir\n";
  }
  if (haveBoundaries) netlist << ".include ../../" << folder << "_boundaries.cir\n";
}

// ---- notes and dictionary -------------------------------------------------------

void CSpiceGen::AddNote(const std::string& note) { pendingNotes.push_back(note); }

void CSpiceGen::FlushNotes() {
  // Written as blocks: one note a component is common, and a formatted
  // insert per piece cost more than the text. The console stream is the C
  // library's standard output (synchronised with std::cout).
  for (const std::string& note : pendingNotes) {
    std::fwrite(note.data(), 1, note.size(), stdout);
    std::fputc('\n', stdout);
    netlist.Put(note).Put("\n");
  }
  pendingNotes.clear();
}

bool CSpiceGen::AddDictionaryEntry(const std::string& entry) {
  // "* $..." lines name internal nets: listed only on request.
  if (!probeEveryNode && !settings.verboseDictionary && entry.find('$') == 2) return false;
  dictionaryEntries.push_front_if_new(entry);
  return true;
}

bool CSpiceGen::AddJoinedLabels(const std::string& netName, const std::string& node, std::string& line) {
  if (!joinedLabels || joinedLabels->empty()) return false;
  auto found = joinedLabels->find(netName);
  if (found == joinedLabels->end()) return false;
  for (const std::string& label : found->second)
    if (label != node) AddDictionaryEntry(line.assign("* ").append(label).append(" = ").append(node));
  return true;
}

void CSpiceGen::WriteDictionary(bool subckt) {
  if (settings.flatten == 0) netlist << "\n";
  netlist << (subckt ? "* CROSS-REFERENCE " : "* Dictionary ") << dictionaryEntries.size() << "\n";
  bool groundListed = false;
  for (std::string_view entry : dictionaryEntries) {
    netlist << entry << "\n";
    if (entry.find("GND") != std::string::npos) groundListed = true;
  }
  dictionaryEntries.clear();
  if (settings.flatten) WriteAnalysisOutputs();
  if (!groundWritten && !groundListed && !subckt) {
    std::cout << kNoGroundWarning << "\n";
    // The warning ends its line, so that what follows is not taken into the comment.
    netlist << kNoGroundWarning << "\n";
  }
}

// ---- models -----------------------------------------------------------------

void CSpiceGen::UseModel(const std::string& model, const CSpiceComp& comp) {
  const std::string key = Lower(model);
  auto text = comp.modelTexts.find(key);
  if (text != comp.modelTexts.end()) modelTexts[key] = text->second;
  // Models are compared ignoring case: the index holds the lower-case names.
  if (usedModelKeys.insert(key).second) usedModels.push_back(model);
}

void CSpiceGen::WriteModelIncludes() {
  if (!settings.readModelFiles) return;
  std::set<std::string> paths;
  for (const std::string& model : usedModels) {
    if (model.empty()) continue;
    const std::string path = std::string(kModelFolder) + "/" + port::ToSlashes(model) + ".mod";
    CEatSpice reader;
    reader.EatFile(port::ResolvePath(path), 0);
    CollectSubcktModelFiles(reader, reader.FindSubcktByName(Lower(model)), kModelFolder, paths);
    paths.insert(path);
  }
  for (const std::string& path : paths) {
    auto text = modelTexts.find(path);
    if (text != modelTexts.end()) {
      netlist << "\n" << text->second << "\n";
      continue;
    }
    // The file as it is found (its name may differ in case); the include
    // line leads from a netlist two folders down back to the current folder.
    const std::string found = port::ResolvePath(path);
    std::string problem;
    if (CanRead(found, problem)) {
      netlist << "\n" << ".include \"../../" << found << "\"\n";
    } else {
      std::cout << "\n*Warning: Could not open data file " << path << ": " << problem << "\n";
      netlist << "\n*Warning: Could not open data file " << path;
    }
  }
  netlist << "\n";
}

void CSpiceGen::CollectSubcktModelFiles(CEatSpice& reader, const CSubckt* subckt, const std::string& folder,
                                        std::set<std::string>& paths) {
  // A work list of the subcircuits whose calls are still to be read: a chain
  // of calls of any length costs no stack.
  std::vector<const CSubckt*> work;
  if (subckt) work.push_back(subckt);
  while (!work.empty()) {
    const CSubckt* next = work.back();
    work.pop_back();
    for (const auto& [instance, called] : next->calls) {
      // A file already in the set was walked before: this also ends
      // subcircuits that call themselves.
      if (!paths.insert(folder + "/" + port::ToSlashes(called) + ".mod").second) continue;
      if (const CSubckt* found = reader.FindSubcktByName(called)) work.push_back(found);
    }
  }
}

void CSpiceGen::WriteGlobals() {
  if (!tables || tables->globalNodes.empty()) return;
  netlist << "\n*Globals \n";
  // A node numbered as the netlist was written is known only now.
  for (const auto& [label, node] : tables->globalNodes)
    netlist << ".global " << (node.empty() ? GetNodeName(label, nodeMap) : node) << "\n";
}
