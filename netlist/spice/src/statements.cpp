// Statements that set up a simulation: the initial-condition statements of a
// block, node references such as V(OUT), probe variables, the analysis
// statements of generator components and their output statements, and the
// nodes of the probe pass's tree.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "rewrite_text.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"

using namespace spicetext;

// Turns nodes, probe variables and generator components into the simulation statements of the
// netlist. FormatNodeReference supplies the V(...) form that the other writers build on.
// Generators are first stored by RegisterGenerator; WriteAnalyses then writes them and records the
// .AC, .DC and .TRAN ones. WriteAnalysisOutputs depends on that record and on the collected probe
// variables, so it has to run after both are complete.
std::string SpiceSettings::FormatNodeReference(std::string prefix, std::string node) const {
  // For PSpice a named node is bracketed, so OUT becomes [OUT], while 12 stays a plain number. A
  // node that already starts with a bracket is left alone, which keeps brackets from nesting.
  if (simulator == kPspice && !tractoAnalogDependencies && !StartsWith(node, "[") && !CSpiceGen::IsAllDigits(node))
    node = "[" + node + "]";
  // The result starts with V in every case: an empty prefix gives V, DB gives VDB, and VDB stays
  // as it is.
  if (prefix.empty())
    prefix = "V";
  else if (prefix[0] != 'V')
    prefix = "V" + prefix;
  return prefix + "(" + node + ")";
}

std::string CSpiceGen::FormatDifferentialReference(std::string prefix, std::string first, std::string second) {
  std::string reference = settings.FormatNodeReference(prefix, first);
  // The closing parenthesis turns into the separator: V(3) becomes "V(3,", and with 5 as the
  // second node the result is V(3,5).
  std::replace(reference.begin(), reference.end(), ')', ',');
  return reference + second + ")";
}

void CSpiceGen::AddProbeVariable(const std::string& variable) {
  // A variable that is already listed keeps its entry and its pending state.
  probeVariables.try_emplace(variable, kProbeNotPending);
}

void CSpiceGen::RecordAnalysis(const std::string& name) {
  // A new name goes to the front, where WriteAnalysisOutputs picks it up; a repeated name keeps
  // its old place.
  if (std::find(analyses.begin(), analyses.end(), name) == analyses.end()) analyses.push_front(name);
}

void CSpiceGen::ProbeAllNodes(const NodeMap& nodes) {
  for (const NodeMapEntry& entry : nodes) {
    const std::string& node = entry.second;
    // An empty node is a net that was looked up but never given a node.
    if (node == "0" || node.empty()) continue;
    // Nets that share a node give the same text and so end up as one variable.
    AddProbeVariable(settings.FormatNodeReference("", node));
  }
}

void CSpiceGen::WriteAnalysisOutputs() {
  if (settings.voltraSubcktsLast || settings.ignorePrintProbe || analyses.empty()) return;
  const std::string analysis = analyses.front();
  if (settings.tractoAnalogDependencies) netlist << ".PROBE/CSDF\n";
  // Probing every node is a fallback: variables asked for explicitly suppress it.
  if (probeVariables.empty() && probeEveryNode) ProbeAllNodes(nodeMap);
  // This return comes after the fallback, so the variables are still collected although no output
  // lines are written for them.
  if (settings.attWirelist) return;
  // Drops the leading point, so .TRAN is written as TRAN behind the probe keyword.
  const std::string kind = analysis.substr(1);
  for (const auto& [variable, pending] : probeVariables) {
    netlist << settings.probeKeyword << " " << kind;
    if (analysis == ".AC") {
      std::string db = variable;
      std::string phase = variable;
      // A parenthesis at index 1 means a one-letter prefix, so V(3) is written as VDB(3) and
      // VP(3). A longer prefix such as VDB(3) already names its quantity and is left unchanged.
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

void CSpiceGen::WriteInitialConditions(const CSpiceBlock& block) {
  const std::pair<const StringMap*, const char*> statements[] = {
      {&block.nodeSets, ".NODESET "},
      {&block.initialConditions, ".IC "},
      {&block.guesses, ".GUESS "},
  };
  for (const auto& [values, keyword] : statements) {
    // Without values the keyword is not written either, so no statement is left without an
    // assignment.
    if (values->empty()) continue;
    netlist << keyword;
    for (const auto& [net, value] : *values) {
      // The statement names the net's node in the netlist (a number unless
      // node names are on); a net without a node keeps its name.
      auto node = nodeMap.find(net);
      const std::string& written = node != nodeMap.end() && !node->second.empty() ? node->second : net;
      netlist << settings.FormatNodeReference("V", written) << "=" << value << " ";
    }
    netlist << "\n";
  }
}

void CSpiceGen::RegisterGenerator(const std::string& name, const CSpiceComp& comp) {
  generators[name] = comp.GetInstanceName();
  // The component is copied, so the record does not depend on the caller's object staying alive.
  // Registering the same name again replaces the earlier generator.
  generatorRecords[name] = std::make_shared<CSpiceComp>(comp);
}

void CSpiceGen::WriteAnalyses() {
  if (settings.voltraSubcktsLast) return;
  for (const auto& [name, instance] : generators) {
    auto record = generatorRecords.find(name);
    if (record == generatorRecords.end() || !record->second) continue;
    CSpiceComp& comp = *record->second;
    // Noise analysis builds on an AC analysis; without one, this generator is passed over before
    // any of its text is written, and the others still follow.
    if (name == ".NOISE" && generators.count(".AC") == 0) {
      std::cout << "Error: Noise generator (.NOISE) requires Bode Plot" << std::flush;
      continue;
    }
    if (name == ".FOUR" && generators.count(".TRAN") == 0) {
      std::cout << "Error :Fourier analysis requires oscilloscope " << std::flush;
      continue;
    }
    netlist << name;
    std::string noPins = comp.GetAttribute("NO PINS");
    if (noPins.empty()) noPins = comp.GetAttribute("NO_PINS");
    // Pins are written unless the attribute holds something other than exactly FALSE or 0; the
    // comparison is case-sensitive.
    if (noPins.empty() || noPins == "FALSE" || noPins == "0") {
      for (const PinConnection* connection : comp.PinsByName()) {
        if (!connection->IsConnected()) continue;
        netlist << " " << settings.FormatNodeReference("V", GetNodeName(connection->GetName(), nodeMap));
      }
    }
    BuildElementText(comp);
    netlist << " " << elementText << "\n";
    // The noise output line is written right here because .NOISE is not among the recorded
    // analyses that WriteAnalysisOutputs works from.
    if (name == ".NOISE" && !settings.ignorePrintProbe) netlist << ".PRINT NOISE ONOISE INOISE DB(ONOISE) DB(INOISE)\n";
    if (name == ".AC" || name == ".DC" || name == ".TRAN") RecordAnalysis(name);
  }
}
