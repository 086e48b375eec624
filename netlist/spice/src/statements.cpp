// Statements that set up a simulation: node references such as V(OUT),
// probe variables, the output statements of the recorded analyses, and the
// nodes of the probe pass's tree.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "rewrite_text.h"
#include "spice/CSpiceGen.h"

using namespace spicetext;

namespace {

// True when every character is a decimal digit; an empty text counts as digits.
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string CSpiceGen::FormatNodeReference(std::string prefix, std::string node) {
  if (simulator == kPspice && !tractoAnalogDependencies && !StartsWith(node, "[") && !AllDigits(node))
    node = "[" + node + "]";
  if (prefix.empty())
    prefix = "V";
  else if (prefix[0] != 'V')
    prefix = "V" + prefix;
  return prefix + "(" + node + ")";
}

std::string CSpiceGen::FormatDifferentialReference(std::string prefix, std::string first, std::string second) {
  std::string reference = FormatNodeReference(prefix, first);
  std::replace(reference.begin(), reference.end(), ')', ',');
  return reference + second + ")";
}

void CSpiceGen::AddProbeVariable(const std::string& variable) {
  probeVariables.try_emplace(variable, kProbeNotPending);
}

void CSpiceGen::RecordAnalysis(const std::string& name) {
  if (std::find(analyses.begin(), analyses.end(), name) == analyses.end()) analyses.push_front(name);
}

void CSpiceGen::ProbeAllNodes(StringMap nodes) {
  for (const auto& [net, node] : nodes) {
    // An empty node is a net that was looked up but never given a node.
    if (node == "0" || node.empty()) continue;
    AddProbeVariable(FormatNodeReference("", node));
  }
}

void CSpiceGen::WriteAnalysisOutputs() {
  if (voltraSubcktsLast || ignorePrintProbe || analyses.empty()) return;
  const std::string analysis = analyses.front();
  if (tractoAnalogDependencies) netlist << ".PROBE/CSDF\n";
  if (probeVariables.empty() && probeAllNodes) ProbeAllNodes(nodeMap);
  if (attWirelist) return;
  const std::string kind = analysis.substr(1);
  for (const auto& [variable, pending] : probeVariables) {
    netlist << probeKeyword << " " << kind;
    if (analysis == ".AC") {
      std::string db = variable;
      std::string phase = variable;
      if (variable.find('(') == 1) {
        ReplaceAll(db, "(", "DB(");
        ReplaceAll(phase, "(", "P(");
      }
      netlist << " " << db << " " << phase << "\n";
    } else {
      netlist << " " << variable << "\n";
    }
  }
}

std::unique_ptr<ProbeTreeNode> CSpiceGen::NewProbeTreeNode() { return std::make_unique<ProbeTreeNode>(); }
