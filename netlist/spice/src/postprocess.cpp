// The post-processing pass: the written netlist is read once more, line by
// line, comment and unwanted dot-command lines are dropped on request, element
// and subcircuit lines are rewritten, long lines are wrapped for the Voltra
// subcircuits-last form, and the file is replaced with the result. The pass
// streams: what it writes goes to the netlist's next text a chunk at a time.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "port/textfile.h"
#include "rewrite_text.h"
#include "spice/CSpiceGen.h"

using namespace spicetext;

namespace {

constexpr std::size_t kWrapWidth = 77;
// Rewritten text is handed to the netlist's next text once this much has gathered.
constexpr std::size_t kChunkBytes = 1 << 20;

}  // namespace

void CSpiceGen::PostProcess() {
  if (netlistPath.empty()) {
    std::cout << "No Project found to PostProcess... \n";
    return;
  }
  // The writers leave the netlist's text open; it is finished before it is
  // read again.
  if (!FinishNetlistText()) return;
  ReadStripWords();
  RewriteNetlist();
}

void CSpiceGen::ReadStripWords() {
  for (const std::string& word : SplitWords(settings.stripText)) {
    if (word == "TRANS_SIZE")
      dropSizeParameters = true;
    else if (word == "UNITS")
      dropUnitLetters = true;
    else if (word == "COMMENTS")
      dropCommentLines = true;
  }
}

void CSpiceGen::RewriteNetlist() {
  std::ifstream in(netlist.ReadPath(netlistPath), std::ios::in | std::ios::binary);
  if (!in) {
    std::cout << "Error: Could not open data file " << netlistPath << "\n";
    return;
  }
  // A line is decided when the line behind it has been read: `previous` is the
  // line being decided, `line` the one just read.
  std::string previous;
  std::string output;
  std::string letter;
  std::string geometry;  // "L,W" of the current element
  std::string extra;     // lines to insert behind the current line
  bool parametersPending = false;
  // The new text goes to a temporary file beside the netlist, which becomes
  // the netlist when the run ends well (CommitNetlist).
  if (!netlist.open(netlistPath)) {
    ReportWriteFailure(netlistPath);
    return;
  }
  auto pass = [&] {
    if (output.size() < kChunkBytes) return;
    netlist.write(output.data(), static_cast<std::streamsize>(output.size()));
    output.clear();
  };

  // `line`, `previous` and `head` keep their buffers from line to line: the
  // two lines swap roles instead of being copied.
  std::string raw;
  std::string line;
  std::string head;
  while (port::ReadLine(in, raw)) {
    pass();
    line.assign(port::TrimView(raw));
    if (line.empty()) {
      AppendNetlistLine(output, previous, true);
      previous.swap(line);
      continue;
    }
    // Each of these holds "=": a line without one has nothing to replace.
    if (previous.find('=') != std::string::npos) {
      ReplaceAllRepeatedly(previous, " =", "=");
      ReplaceAllRepeatedly(previous, "= ", "=");
      ReplaceAllRepeatedly(previous, "={ ", "={");
      ReplaceAllRepeatedly(previous, "= {", "={");
    }
    head.assign(FirstWordView(previous));

    if (!StartsWith(previous, "+")) {  // a new element
      letter = previous.substr(0, 1);
      geometry.clear();
      parametersPending = true;
      currentElementName.clear();
    }
    if (head == settings.stripComments) {
      if (!dropCommentLines) AppendNetlistLine(output, previous, true);
      previous.swap(line);
      continue;
    }
    extra.clear();
    if (!letter.empty()) letter[0] = port::UpperChar(letter[0]);  // at most one letter
    // Only a line with a quoted or braced value has blanks to compact.
    if (!StartsWith(previous, "*") &&
        (previous.find("='") != std::string::npos || previous.find("={") != std::string::npos))
      previous = CompactQuotedValues(std::move(previous));

    if (letter == "." && !StartsWith(settings.commands, "ALL") && settings.commands.find(head) == std::string::npos) {
      previous.swap(line);
      continue;
    }
    if (letter == "M" || letter == "B" || (letter == "Q" && settings.dracula)) {
      elementContinues = StartsWith(line, "+");
      RewriteDeviceLine(previous, geometry);
      elementContinues = false;
    }
    if (letter == "X" || StartsWith(head, ".MACRO")) extra = RewriteSubcircuitLine(previous, parametersPending);
    if (StartsWith(head, ".SUBCKT")) RewriteSubcircuitLine(previous, parametersPending);
    if (StartsWith(head, ".EOM")) AppendNetlistLine(output, "", true);
    if (StartsWith(head, ".ENDS")) {
      output += previous;
      output += "\n\n";
      previous.swap(line);
      continue;
    }
    if (!previous.empty()) {
      RewriteElementLine(previous, letter);
      EraseAll(previous, settings.stripChars);
      AppendNetlistLine(output, previous, true);
    } else {
      AppendNetlistLine(output, "", true);
    }
    output += extra;
    previous.swap(line);
  }
  AppendNetlistLine(output, previous, true);
  in.close();

  netlist.write(output.data(), static_cast<std::streamsize>(output.size()));
  FinishNetlistText();
}

void CSpiceGen::AppendNetlistLine(std::string& output, std::string_view line, bool firstPiece) {
  const std::size_t end = line.find_last_not_of(" \t\r\n");
  line = line.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (!settings.voltraSubcktsLast) {
    output += line;
    output += '\n';
    return;
  }
  // Piece by piece: a line of any length costs its length, not a call per piece.
  std::string_view rest = line;
  const char* lead = firstPiece ? "" : "+";
  for (;;) {
    // A short piece, a comment and a piece without a blank to cut at stay whole.
    std::size_t cut = rest.size();
    if (rest.size() >= kWrapWidth && !StartsWith(rest, "*")) {
      if (rest.size() > kWrapWidth && rest[kWrapWidth] == ' ')
        cut = kWrapWidth;
      else if (const std::size_t blank = rest.rfind(' ', kWrapWidth - 1); blank != std::string_view::npos)
        cut = blank + 1;
    }
    output += lead;
    output += rest.substr(0, cut);
    output += '\n';
    if (cut == rest.size()) return;
    rest.remove_prefix(cut);
    lead = "+";
  }
}

ProbeTreeNode* CSpiceGen::AddNodeProbe(std::string value, std::string key, std::string name, ProbeTreeNode* node) {
  ProbeTreeNode* target = node;
  if (node->name.empty()) {
    node->name = name;
  } else if (node->name != name) {
    if (node->next) detachedProbeNodes.push_back(std::move(node->next));
    node->next = NewProbeTreeNode();
    target = node->next.get();
    target->previous = node;
    target->name = name;
  }
  target->probes[key] = value;
  return target;
}

ProbeTreeNode* CSpiceGen::AddNodeInstance(std::string key, std::string name, std::string value,
                                          ProbeTreeNode* node) {
  if (!node->name.empty() && node->name == name) {
    node->instances[key] = value;
    return node;
  }
  if (node->next) detachedProbeNodes.push_back(std::move(node->next));
  node->next = NewProbeTreeNode();
  ProbeTreeNode* target = node->next.get();
  target->previous = node;
  target->instances[key] = value;
  target->name = name;
  return target;
}
