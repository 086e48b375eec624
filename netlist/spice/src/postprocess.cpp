// The post-processing pass: the written netlist is read once more, line by
// line, comment and unwanted dot-command lines are dropped on request, element
// and subcircuit lines are rewritten, long lines are wrapped for the Voltra
// subcircuits-last form, and the file is replaced with the result. The pass
// streams: what it writes goes to the netlist's next text a chunk at a time.
// Where nothing the pass reads can change after a line is written, the lines
// are rewritten as the writers write them instead (StartRewriteWhileWriting).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "port/path.h"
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
  // read again, unless it was rewritten on its way to the file.
  if (!FinishNetlistText()) return;
  if (writingRewriter) return;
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
  errno = 0;
  std::ifstream in(netlist.ReadPath(netlistPath), std::ios::in | std::ios::binary);
  if (!in) {
    const int why = errno != 0 ? errno : EIO;
    std::cout << "Error: Could not open data file " << netlistPath << ": " << std::strerror(why) << "\n";
    writeFailed = true;
    return;
  }
  // The new text goes to a temporary file beside the netlist, which becomes
  // the netlist when the run ends well (CommitNetlist).
  if (!netlist.open(netlistPath)) {
    ReportWriteFailure(netlistPath, netlist.Error());
    return;
  }
  LineRewriter rewriter(*this);
  std::string output;
  std::string raw;
  while (port::ReadLine(in, raw)) {
    if (output.size() >= kChunkBytes) {
      netlist.write(output.data(), static_cast<std::streamsize>(output.size()));
      output.clear();
    }
    rewriter.Line(raw, output);
  }
  rewriter.End(output);
  in.close();

  netlist.write(output.data(), static_cast<std::streamsize>(output.size()));
  FinishNetlistText();
}

bool CSpiceGen::ProbePassRuns() const {
  if (settings.simulator < kPspice || settings.simulator > kBerkeley) return false;
  return settings.flatten == 0 && settings.ignorePrintProbe == 0 && settings.dracula == 0;
}

void CSpiceGen::RewriteWhileWriting() { rewriteWhileWriting = true; }

NetlistFile::LineFilter* CSpiceGen::StartRewriteWhileWriting() {
  if (!rewriteWhileWriting) return nullptr;
  // A parameter file in "sym" (read for subcircuit calls; the run may write
  // such files after the call's line) can change what a line becomes later
  // in the run: it keeps the pass over the finished file.
  if (port::FindCaseInsensitive("sym")) return nullptr;
  ReadStripWords();
  writingRewriter = std::make_unique<LineRewriter>(*this);
  return writingRewriter.get();
}

void CSpiceGen::LineRewriter::Line(std::string_view raw, std::string& output) {
  // `line_`, `previous_` and `head_` keep their buffers from line to line:
  // the two lines swap roles instead of being copied.
  std::string& previous = previous_;
  std::string& line = line_;
  line.assign(port::TrimView(raw));
  if (line.empty()) {
    gen_.AppendNetlistLine(output, previous, true);
    previous.swap(line);
    return;
  }
  const SpiceSettings& settings = gen_.settings;
  // A line without "=" has no blanks around one to lose.
  if (previous.find('=') != std::string::npos) TightenEquals(previous);
  head_.assign(FirstWordView(previous));
  const std::string& head = head_;

  if (!StartsWith(previous, "+")) {  // a new element
    letter_ = previous.substr(0, 1);
    geometry_.clear();
    parametersPending_ = true;
    gen_.currentElementName.clear();
  }
  if (head == settings.stripComments) {
    if (!gen_.dropCommentLines) gen_.AppendNetlistLine(output, previous, true);
    previous.swap(line);
    return;
  }
  extra_.clear();
  std::string& letter = letter_;
  if (!letter.empty()) letter[0] = port::UpperChar(letter[0]);  // at most one letter
  // Only a line with a quoted or braced value has blanks to compact.
  if (!StartsWith(previous, "*") &&
      (previous.find("='") != std::string::npos || previous.find("={") != std::string::npos))
    previous = gen_.CompactQuotedValues(std::move(previous));

  if (letter == "." && !StartsWith(settings.commands, "ALL") && settings.commands.find(head) == std::string::npos) {
    previous.swap(line);
    return;
  }
  if (letter == "M" || letter == "B" || (letter == "Q" && settings.dracula)) {
    gen_.elementContinues = StartsWith(line, "+");
    gen_.RewriteDeviceLine(previous, geometry_);
    gen_.elementContinues = false;
  }
  if (letter == "X" || StartsWith(head, ".MACRO")) extra_ = gen_.RewriteSubcircuitLine(previous, parametersPending_);
  if (StartsWith(head, ".SUBCKT")) gen_.RewriteSubcircuitLine(previous, parametersPending_);
  if (StartsWith(head, ".EOM")) gen_.AppendNetlistLine(output, "", true);
  if (StartsWith(head, ".ENDS")) {
    output += previous;
    output += "\n\n";
    previous.swap(line);
    return;
  }
  if (!previous.empty()) {
    gen_.RewriteElementLine(previous, letter);
    EraseAll(previous, settings.stripChars);
    gen_.AppendNetlistLine(output, previous, true);
  } else {
    gen_.AppendNetlistLine(output, "", true);
  }
  output += extra_;
  previous.swap(line);
}

void CSpiceGen::LineRewriter::End(std::string& output) { gen_.AppendNetlistLine(output, previous_, true); }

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
