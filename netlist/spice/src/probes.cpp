// The probe pass: the written netlist is read again, its ".probe/csdf" lines
// become .PROBE or .PRINT statements in front of the commented end line,
// models and subcircuits defined twice are reported, and the file is replaced
// with the result. Runs for hierarchical netlists only, and streams: what it
// writes goes to the netlist's next text a chunk at a time.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

#include "port/textfile.h"
#include "rewrite_text.h"
#include "spice/CSpiceGen.h"

using namespace spicetext;

namespace {

// Rewritten text is handed to the netlist's next text once this much has gathered.
constexpr std::size_t kChunkBytes = 1 << 20;

// Marker lines the pass consumes: they are not copied as they are read.
constexpr const char* kVoltageProbeMarker = "* voltage probe on node:";
constexpr const char* kCurrentSenseMarker = "* next line is a current sense";
constexpr const char* kProbeCsdf = ".probe/csdf";

bool IsConsumedLine(const std::string& line) {
  // Every marker begins with '*' or '.': most lines are none of them.
  if (line.empty() || (line[0] != '*' && line[0] != '.')) return false;
  static const char* const kConsumed[] = {kVoltageProbeMarker, kCurrentSenseMarker, kProbeCsdf, "*.END",
                                          "*.end", ".ENDS", ".ends"};
  return std::any_of(std::begin(kConsumed), std::end(kConsumed),
                     [&](const char* prefix) { return StartsWith(line, prefix); });
}

bool IsEndLine(const std::string& line) { return StartsWith(line, "*.END") || StartsWith(line, "*.end"); }

// The line up to its first '*', else up to its first ';' (a trailing comment cut off).
std::string CutComment(const std::string& line) {
  std::size_t at = line.find('*');
  if (at == std::string::npos) at = line.find(';');
  return at == std::string::npos ? line : line.substr(0, at);
}

// The first blank-separated token at or after `from`.
std::string TokenAt(const std::string& line, std::size_t from) {
  if (from >= line.size()) return std::string();
  return FirstWord(line.substr(from));
}

}  // namespace

void CSpiceGen::NoteModelDefinition(const std::string& name) {
  if (seenModels.Contains(name))
    duplicateModels.push_front("Duplicate model definition: " + name);
  else
    seenModels.push_front(name);
}

void CSpiceGen::NoteSubcktDefinition(const std::string& path) {
  if (seenSubckts.Contains(path))
    duplicateSubckts.push_front("Duplicate sub-circuit definition: " + path);
  else
    seenSubckts.push_front(path);
}

void CSpiceGen::AddOutputVariable(const std::string& text) {
  if (!outputVariables.Contains(text))
    outputVariables.push_front(text);
}

void CSpiceGen::ReportDuplicateSubckts() {
  for (const std::string& message : duplicateSubckts) std::cout << message << "\n";
  duplicateSubckts.clear();
}

void CSpiceGen::ReportDuplicateModels() {
  for (const std::string& message : duplicateModels) std::cout << message << "\n";
  duplicateModels.clear();
}

void CSpiceGen::WriteOutputStatements(std::string& output) {
  const bool print = settings.probeKeyword == ".PRINT";
  std::string text;
  // The CSDF header alone makes the simulator keep every signal.
  if (settings.tractoAnalogDependencies && !print) text = ".PROBE/CSDF\n";
  for (std::string_view view : outputVariables) {
    if (view.empty()) continue;
    const std::string entry(view);
    if (print) {
      if (analysisAC) text += ".PRINT AC " + entry + "\n";
      if (analysisDC) text += ".PRINT DC " + entry + "\n";
      if (analysisTran) text += ".PRINT TRAN " + entry + "\n";
    } else if (!settings.tractoAnalogDependencies) {
      text += settings.probeKeyword + " " + entry + "\n";
    }
  }
  output += text + "\n";
}

void CSpiceGen::ProcessProbes() {
  probeTreeRoot = NewProbeTreeNode();
  probeTreeCurrent = probeTreeRoot.get();
  if (!FinishNetlistText()) return;

  if (netlistPath.empty()) {
    std::cout << "No Project found to ProbeProcess... \n";
    return;
  }
  if (!ProbePassRuns()) return;

  std::ifstream in(netlist.ReadPath(netlistPath), std::ios::in | std::ios::binary);
  if (!in) {
    std::cout << "Error: Could not open data file " << netlistPath << "\n";
    return;
  }

  std::string output;
  // The new text goes to a temporary file beside the netlist, which becomes
  // the netlist only when the run ends well; the post-processing may rewrite
  // its lines on their way there.
  if (!netlist.open(netlistPath, StartRewriteWhileWriting())) {
    ReportWriteFailure(netlistPath, netlist.Error());
    return;
  }
  std::string pending;
  bool hasPending = false;
  bool currentSense = false;
  std::string subcktName;
  std::string definitionPath;     // subcircuit names joined by "."
  std::string modelPathText;      // the model definition path last formed inside a subcircuit
  ProbeTreeNode* analysisNode = nullptr;

  // `logical`, `line` and `pending` keep their buffers from line to line.
  std::string line;
  std::string logical;
  for (;;) {
    if (output.size() >= kChunkBytes) {
      netlist.write(output.data(), static_cast<std::streamsize>(output.size()));
      output.clear();
    }
    // One logical line: the first physical line and its "+" continuations.
    if (hasPending) {
      logical.swap(pending);
      hasPending = false;
    } else if (!port::ReadLine(in, logical)) {
      break;
    }
    if (!IsConsumedLine(logical)) {
      output += logical;
      output += '\n';
    }
    while (port::ReadLine(in, line)) {
      if (line.empty()) break;  // ends the logical line and is not copied
      const bool isModel = StartsWith(logical, ".model");
      if (isModel) logical = CutComment(logical);
      if (StartsWith(line, "+")) {
        output += line;
        output += '\n';
        logical += " " + CutComment(line).substr(1);
      } else if (isModel && (StartsWith(line, "*") || StartsWith(line, ";")) && !IsEndLine(line)) {
        // Comments inside a model card are dropped; the end line that may
        // follow a card directly is not one of them.
      } else {
        pending.swap(line);
        hasPending = true;
        break;
      }
    }

    // Every line below begins with '*', '.', 'x' or 'X': element lines, most
    // of a netlist, are none of them.
    const char first = logical.empty() ? '\0' : logical[0];
    if (currentSense) {
      probeTreeCurrent = AddNodeProbe("c", FirstWord(logical), subcktName, probeTreeCurrent);
      currentSense = false;
    } else if (first != '*' && first != '.' && first != 'x' && first != 'X') {
      // An element line: no probe.
    } else if (StartsWith(logical, kVoltageProbeMarker)) {
      probeTreeCurrent = AddNodeProbe("v", TokenAt(logical, 26), subcktName, probeTreeCurrent);
    } else if (StartsWith(logical, kProbeCsdf)) {
      AddOutputVariable(logical.substr(11));
    } else if (StartsWith(logical, kCurrentSenseMarker)) {
      currentSense = true;
    } else if (StartsWith(logical, ".subckt") || StartsWith(logical, ".SUBCKT")) {
      subcktName = TokenAt(logical, 7);
      definitionPath = definitionPath.empty() ? subcktName : definitionPath + "." + subcktName;
      NoteSubcktDefinition(definitionPath);
    } else if (StartsWith(logical, "x") || StartsWith(logical, "X")) {
      probeTreeCurrent =
          AddNodeInstance(logical.substr(0, logical.find(' ')), subcktName, modelPathText, probeTreeCurrent);
    } else if (StartsWith(logical, ".model") || StartsWith(logical, ".MODEL")) {
      std::string rest = logical.substr(6);
      const std::size_t start = rest.find_first_not_of(' ');
      rest = start == std::string::npos ? std::string() : rest.substr(start);
      const std::size_t blank = rest.find(' ');
      const std::string name = blank == std::string::npos ? std::string() : rest.substr(0, blank);
      if (definitionPath.empty()) {
        NoteModelDefinition(name);
      } else {
        modelPathText = definitionPath + "." + name;
        NoteModelDefinition(modelPathText);
      }
    } else if (StartsWith(logical, ".ENDS") || StartsWith(logical, ".ends")) {
      subcktName.clear();
      modelPathText.clear();
      output += logical + "\n\n";
      const std::size_t dot = definitionPath.rfind('.');
      definitionPath = dot == std::string::npos ? std::string() : definitionPath.substr(0, dot);
    } else if (StartsWith(logical, ".tran")) {
      analysisTran = true;
      analysisNode = probeTreeCurrent;
    } else if (StartsWith(logical, ".dc")) {
      analysisDC = true;
      analysisNode = probeTreeCurrent;
    } else if (StartsWith(logical, ".ac")) {
      analysisAC = true;
      analysisNode = probeTreeCurrent;
    } else if (IsEndLine(logical)) {
      WriteOutputStatements(output);
      output += logical + "\n";
    }
  }
  // The tree's per-subcircuit probes are recorded for the analysis they
  // belong to; no statements are made from them.
  (void)analysisNode;

  ReportDuplicateSubckts();
  ReportDuplicateModels();
  output += " \n";
  in.close();

  netlist.write(output.data(), static_cast<std::streamsize>(output.size()));
  FinishNetlistText();
}
