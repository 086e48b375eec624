#pragma once
// CSpiceGen: the generator of one netlister run and the base of the dialect
// writers (PspiceGen, CVoltraSpiceGen, HspiceGen, GSpiceGen).
//
// The generator reads the run's settings (SpiceSettings) through a const
// reference and owns the run state alone: the output streams, the node map of
// the block being written, the register of instance names, the counters and
// the tables of probes, models and generators met so far. It is not copied.
//
// Layout of this header: the fields in their groups, then the operations
// grouped by the module that defines them. Modules that need more members add
// them in a section of their own at the end of the class.
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "spice/NameRegister.h"
#include "spice/NetlistFile.h"
#include "spice/ProbeTreeNode.h"
#include "spice/SpiceSettings.h"
#include "spice/tables.h"

class CSpiceBlock;
class CSpiceDesign;
class CSpiceComp;
class CEatSpice;
struct CSubckt;
namespace Kelmar {
template <typename T>
class ContainerT;
class IComp;
class INet;
class IBus;
}  // namespace Kelmar

class CSpiceGen {
 public:
  using StringList = std::list<std::string>;
  using StringMap = std::map<std::string, std::string>;

  static constexpr int kPspice = SpiceSettings::kPspice;
  static constexpr int kVoltra = SpiceSettings::kVoltra;
  static constexpr int kHspice = SpiceSettings::kHspice;
  static constexpr int kBerkeley = SpiceSettings::kBerkeley;

  // ---- construction ------------------------------------------------------
  // The generator reads `settings` for the whole run; they must outlive it.
  explicit CSpiceGen(const SpiceSettings& settings);
  CSpiceGen(const CSpiceGen&) = delete;
  CSpiceGen& operator=(const CSpiceGen&) = delete;
  virtual ~CSpiceGen();

  // The settings of the run, shared, never copied.
  const SpiceSettings& settings;

  // ---- virtual slots of the writer family ----------------------------------
  // Does nothing in every class; nothing calls it.
  virtual void Reserved();
  // Writes one collected block as a subcircuit definition; the base class writes nothing.
  virtual void WriteSubckt(CSpiceBlock* block);

  // ---- run-time state of the writers ---------------------------------------
  NodeMap nodeMap;                         // net name -> node name of the block being written
  NodeSet reservedNodes;                   // node numbers NODE attributes fix in that block
  const NetlistTables* tables = nullptr;   // the run's tables, of the design being written
  NetlistFile netlist;                     // the netlist's text being written (renamed into place at the end)
  std::vector<std::string> pendingNotes;   // notes waiting for FlushNotes
  IndexedStringList dictionaryEntries;     // lines of the dictionary comment block
  // The block being written's labels of joined nets (CSpiceBlock::joinedLabels).
  const std::unordered_map<std::string, std::vector<std::string>>* joinedLabels = nullptr;
  // Seen names, and output variables, with an index: each is looked up once
  // for every model, subcircuit and probe that the probe pass meets.
  IndexedStringList seenModels;
  IndexedStringList seenSubckts;
  StringList duplicateModels;
  StringList duplicateSubckts;
  IndexedStringList outputVariables;
  StringList analyses;
  std::vector<std::string> usedModels;     // model names used by the elements written
  std::unordered_set<std::string> usedModelKeys;  // their lower-case forms
  StringMap uniqueNameByInstance;          // lower-case subcircuit-call name -> unique name
  StringMap netUidMap;                     // names -> unique database names (mixed-signal writer)
  NameRegister instanceNames;              // instance names given out in the block being walked
  std::string currentElementName;          // first word of the element line being rewritten

  // ---- counters and flags of the run ------------------------------------
  int nodeCounter = 0;               // last node number given out
  int probeEveryNode = 0;            // -8, or a component with PROBE=ALL met
  bool modelSeen = false;
  std::string netlistPath;           // path of the netlist file
  std::string elementText;           // element text being built for one component
  StringMap probeVariables;
  StringMap generators;
  std::string quoteOpen = "'";       // delimiters of parameter values, set by the rewriter
  std::string quoteClose = "'";

  // ---- more run-time state ---------------------------------------------
  bool dropCommentLines = false;     // words of STRIP
  bool dropSizeParameters = false;
  bool dropUnitLetters = false;
  bool groundWritten = false;        // a pin was written with the node "0"
  bool analysisAC = false;
  bool analysisDC = false;
  bool analysisTran = false;
  bool outputHeaderWritten = false;  // the output-statement header of the probe pass
  bool isVoltageProbe = false;
  bool isGenerator = false;
  StringMap modelTexts;              // lower-case model name -> ".model" text

  // ---- driver (driver.cpp) -------------------------------------------------
  // Opens the design database, finds the testbench and collects the design
  // into `design` (block records for a hierarchical netlist; the flat walk is
  // made ready for a flat one and runs while the netlist is written); false
  // when the design cannot be opened or has no testbench.
  static bool OpenDesign(const std::string& designName, CSpiceDesign& design, const SpiceSettings& settings);

  // ---- steps after the netlist is written ---------------------------------
  // Cross-reference file (xref.cpp): written only with -x; false (with the
  // error printed) when it cannot be written.
  bool OpenCrossReference(const std::string& designName);
  // Probe pass (probes.cpp): re-reads and rewrites the netlist.
  void ProcessProbes();
  // Post-processing pass (postprocess.cpp): re-reads and rewrites the netlist,
  // unless it was rewritten while it was written.
  void PostProcess();
  // Asks for the post-processing to rewrite the netlist's lines as they are
  // written (by the writers, or by the probe pass where it runs), where
  // nothing it reads can change later in the run (no "sym" folder with
  // parameter files); call before the netlist is opened. The pass then needs
  // no reading of the file of its own.
  void RewriteWhileWriting();
  // True when the probe pass rewrites the netlist in this run.
  bool ProbePassRuns() const;
  // The last step: the netlist's final text renamed over netlistPath. False
  // (the previous file left as it was, the error printed) when any result
  // file of the run could not be written.
  bool CommitNetlist();

  // ---- result files -----------------------------------------------------
  // Set when a result file (the netlist, the cross-reference file, netUidMap,
  // a parameter file) could not be written: the run then writes no netlist.
  bool writeFailed = false;
  // Ends the netlist text being written; false (with "Error: Could not write
  // data file <path>" printed, writeFailed set) when a write failed before.
  bool FinishNetlistText();
  // Prints "Error: Could not write data file <path>: <reason>" and sets writeFailed.
  void ReportWriteFailure(const std::string& path, const std::string& reason);

  // ==== values, statements, post-processing and rewriting ====================
  // (expression_gen.cpp, statements.cpp, postprocess.cpp, rewrite.cpp, param_files.cpp)

  // Values (expression_gen.cpp).
  // The text written for the value of parameter `name`: evaluated and written
  // with an engineering suffix when it reads as a number, else as it stands.
  // Line ends in it become blanks (OnOneLine).
  std::string FormatValue(const CSpiceComp& comp, const std::string& name, std::string value);
  std::string FormatValueText(const CSpiceComp& comp, const std::string& name, std::string value);
  // `value` with every line end made a blank, and a warning note when it held one.
  std::string OnOneLine(const CSpiceComp& comp, std::string value);
  // Replaces the terms of `text` that hold an at sign by the component's attribute of that name.
  std::string SubstituteParameters(const CSpiceComp& comp, std::string text);
  // Removes the blanks inside ='...' and ={...} values of a netlist line.
  std::string CompactQuotedValues(std::string line);
  // The node names of a blank-separated list of net names, each followed by one blank.
  std::string MapNodeList(std::string nets);
  // Moves L$ behind MODEL$ and W$ behind L$ in an element order template.
  std::string OrderModelTerms(std::string order);

  // Analysis and initial-condition statements (statements.cpp).
  void WriteInitialConditions(const CSpiceBlock& block);
  // V(a,b): the reference of the first node with the second node added.
  std::string FormatDifferentialReference(std::string prefix, std::string first, std::string second);
  // Adds `variable` to probeVariables, not pending, unless it is there already.
  void AddProbeVariable(const std::string& variable);
  // Pending flags of probeVariables.
  static constexpr const char* kProbeNotPending = "0";
  static constexpr const char* kProbePending = "1";
  // Analysis statements of the generator components of the block (Voltra top level).
  void WriteAnalyses();
  void RecordAnalysis(const std::string& name);
  // The component writer registers a component with a GENERATOR attribute
  // instead of writing it: generators maps the generator name to the
  // instance name, generatorRecords to a copy of the component record.
  void RegisterGenerator(const std::string& name, const CSpiceComp& comp);
  std::map<std::string, std::shared_ptr<CSpiceComp>> generatorRecords;
  void WriteAnalysisOutputs();
  void ProbeAllNodes(const NodeMap& nodes);
  // A new, empty node of the probe tree, owned by the caller.
  static std::unique_ptr<ProbeTreeNode> NewProbeTreeNode();

  // Post-processing (postprocess.cpp).
  void ReadStripWords();
  void RewriteNetlist();
  // The post-processing of one netlist text, a line at a time: a line is
  // decided when the line behind it arrives (End decides the last one).
  class LineRewriter : public NetlistFile::LineFilter {
   public:
    explicit LineRewriter(CSpiceGen& gen) : gen_(gen) {}
    void Line(std::string_view raw, std::string& output) override;
    void End(std::string& output) override;

   private:
    CSpiceGen& gen_;
    std::string previous_;  // the line being decided
    std::string line_;      // the line behind it
    std::string head_;      // first word of previous_
    std::string letter_;    // element letter of the current element
    std::string geometry_;  // "L,W" of the current element
    std::string extra_;     // lines to insert behind the current line
    bool parametersPending_ = false;
  };
  // The filter of the netlist's last text before the post-processing when
  // RewriteWhileWriting applies to this run; null otherwise.
  NetlistFile::LineFilter* StartRewriteWhileWriting();
  bool rewriteWhileWriting = false;
  std::unique_ptr<LineRewriter> writingRewriter;
  // Appends one line to `output`, wrapped at 77 characters in the Voltra
  // subcircuits-last form (every further piece begins with "+").
  void AppendNetlistLine(std::string& output, std::string_view line, bool firstPiece);
  // Record an entry in the probe tree; the result is the node that holds it.
  ProbeTreeNode* AddNodeProbe(std::string value, std::string key, std::string name, ProbeTreeNode* node);
  ProbeTreeNode* AddNodeInstance(std::string key, std::string name, std::string value, ProbeTreeNode* node);
  // Chains that AddNodeProbe/AddNodeInstance detached by linking a new node in
  // their place; kept for the run so that pointers into them stay valid.
  std::vector<std::unique_ptr<ProbeTreeNode>> detachedProbeNodes;

  // Element line and parameter rewriting (rewrite.cpp).
  // Value classes of ClassifyValue.
  enum ValueClass : int { kValueDelimited = 0, kValueNumber = 1, kValueName = 3, kValueExpression = 4 };
  static int ClassifyValue(std::string value);
  static int UnitSuffixLength(std::string fromLetter, std::string fromBefore);
  void ApplyUnitLetter(std::string& token, std::string value, std::string key);
  void ApplyUnitLetterToToken(std::string& token);
  void DelimitParameterValue(std::string& token);
  void CleanDraculaToken(std::string& token);
  void RewriteElementLine(std::string& line, std::string letter);
  void RewriteDeviceLine(std::string& line, std::string& geometry);
  void RewriteMosParameters(std::string& output, std::vector<std::string> tokens, std::string& geometry,
                            int wIndex, int lIndex);
  std::string RewriteSizeToken(std::string token);
  std::string ComputeGeometryParameter(std::string formula, std::string l, std::string w, int area,
                                       std::string key, std::string value, std::string open,
                                       std::string close);
  void RewriteBipolarParameters(std::string& output, std::vector<std::string> tokens);
  static bool HasForeignName(std::string expression);
  // Returns the lines to insert behind the call (from the parameter files), or empty.
  std::string RewriteSubcircuitLine(std::string& line, bool& parametersPending);
  // Geometry parameters missing from a MOS element are computed once per
  // element, on its last line: the pass sets elementContinues while the line
  // behind the one being rewritten is a "+" line; geometryKeysSeen collects
  // the AS/AD/PS/PD/NRD/NRS keys met on the element's lines so far.
  bool elementContinues = false;
  unsigned geometryKeysSeen = 0;

  // Element text of a component (element.cpp): builds elementText.
  void BuildElementText(const CSpiceComp& comp);

  // Parameter files (param_files.cpp): the lines to insert behind a subcircuit
  // call of `instance` of `cell`; may rename the cell in `callText`.
  std::string ReadInstanceParameters(std::string instance, std::string cell, std::string& callText);
  // Appends to `collected` the "+" lines of every block of `uniqueName` in the
  // instance parameter file `path`, each with a line end; true when one was found.
  bool ReadParameterFile(std::string path, std::string cell, std::string uniqueName, std::string& collected);

  // ==== netlist frame, component loop, pins and element lines ================
  // (frame.cpp, generators.cpp, component.cpp, pins.cpp, element.cpp)

  // Netlist frame (frame.cpp).
  // netlistPath from -!, -% and -. (genhdl/<top>/ for the mixed-signal
  // dialect), its folders created, `netlist` opened on it. False (with
  // "Error: Could not open data file <path>" printed, writeFailed set) when
  // the netlist cannot be created there: the writer then writes nothing.
  bool MakeNetlistPath(const CSpiceDesign& design);
  // The comment header, then the lines of the -g header file.
  void WriteHeader(const CSpiceBlock& top);
  // Mixed-signal dialect: include lines of genhdl/<top>/<top>_sources and _boundaries.
  void WriteSourceIncludes(const std::string& topName);
  // Notes of the component being written, shown after its line.
  void AddNote(const std::string& note);
  void FlushNotes();
  // A "* net = node" line of the dictionary block (internal names only with
  // -v or -8); whether the block holds the line now.
  bool AddDictionaryEntry(const std::string& entry);
  // The dictionary lines of the labels of the nets that a join or NET_ALIAS
  // gave the name `netName` (CSpiceBlock::joinedLabels), at `node`, made in
  // `line`; whether the net has such labels.
  bool AddJoinedLabels(const std::string& netName, const std::string& node, std::string& line);
  // "* Dictionary" (or "* CROSS-REFERENCE" for a subcircuit) block of the block
  // just written; warns when the top level has no ground node.
  void WriteDictionary(bool subckt);
  // Registers a model used by an element (once, ignoring case) and its generated text.
  void UseModel(const std::string& model, const CSpiceComp& comp);
  // ".include" lines of sym/<model>.mod and of the subcircuits those call.
  void WriteModelIncludes();
  void CollectSubcktModelFiles(CEatSpice& reader, const CSubckt* subckt, const std::string& folder,
                               std::set<std::string>& paths);
  // ".global" lines of the program-wide global nodes.
  void WriteGlobals();

  // Component loop shared by the writers except the mixed-signal one: every
  // component of the block through WriteComponent; a component with neither
  // attributes, pins nor child block, or without an element name, gives a
  // note (NoteSkippedComponent) instead.
  void WriteBlockComponents(const CSpiceBlock& block);
  // "*Note : Skipping Component <label>" on the console and in the netlist;
  // for a stop-level instance without PREFIX a warning that names its symbol
  // and level.
  void NoteSkippedComponent(const CSpiceComp& comp);

  // Component writing (component.cpp): the element line of one component, a
  // voltage-probe comment, or nothing for generators.
  void WriteComponent(const CSpiceComp* comp);
  void HandleProbeAndGenerator(const CSpiceComp* comp);

  // The ".SUBCKT" line of a block: its name and one formal node per port
  // net, in port order (the bits of a bus port in bus order). Ports whose
  // nets are one node inside (a class of joined nets) use the node of the
  // class's first port; a later port of the class, or a port on ground or a
  // global net, gets a formal node of its own that nothing inside uses: every
  // caller passes it the node it passes the class (the caller's nets on those
  // pins are joined, CSpiceDesign::joins), so no source joins them.
  void WriteSubcktLine(const CSpiceBlock& block);

  // Pins (pins.cpp).
  // Node map, aliases, probe variables and counters of the block about to be written.
  void LoadBlockNodeMap(const CSpiceBlock& block);
  // " node" for every pin in pin order; with grouping, bus ranges and node
  // lists are put in " ( ... )".
  void WritePinNodes(const CSpiceComp& comp, bool grouping);

  // Element lines (element.cpp).
  void DefaultFromEmptyAttributes(std::string& text, const CSpiceComp& comp);
  void DefaultElementValue(std::string& text, const CSpiceComp& comp);
  // A component with a GENERATOR attribute, kept under that value.
  void RegisterGenerator(const CSpiceComp& comp);
  // Probe attribute: true for a current sense ("i"), false for a voltage
  // probe, whose variable joins probeVariables.
  bool RegisterProbe(const CSpiceComp& comp);
  // Set while WriteComponent builds the text of a subcircuit call whose line
  // already names the subcircuit: the default by element letter then adds no
  // second name.
  bool subcircuitNamed = false;

  // ==== names and nodes of the design records ================================
  // (component.cpp, pins.cpp)

  // A name not yet given out in the current block ("R1", then "R0", "R2" ...),
  // registered in instanceNames.
  std::string MakeUniqueName(std::string name);
  // The character an escape letter stands for (b, n, r, t in either case).
  static char DecodeEscapeChar(char c);

  // Node names (pins.cpp). The node of a net in `map`: "0" for GND..., the
  // mapped node, the legalised name (node names) or the next number. An empty
  // name gets a fresh "N<k>" from the map's unnamedCounter, which is not stored.
  std::string GetNodeName(const std::string& netName, NodeMap& map);
  // As GetNodeName, for the block readers: node numbers come from `counter`.
  // Numbers in `reserved` are skipped.
  static std::string NodeName(const SpiceSettings& settings, const std::string& netName, NodeMap& map,
                              int& counter, const NodeSet* reserved = nullptr);
  // The node a net gets when it has none: "0" for GND..., its legalised name
  // (node names) or the next number of `counter`.
  // A name already in `legalNames` is made unique there.
  static std::string NewNodeName(const SpiceSettings& settings, const std::string& netName, int& counter,
                                 const NodeSet* reserved, NameRegister* legalNames);
  // True when every character is a decimal digit (also for an empty text).
  static bool IsAllDigits(const std::string& text);
  // The name of the net (or bus) on a pin of `comp` as seen from the top:
  // the label at the top level, else the entry of the parent instance's pin
  // list in `pinLists`, else the label (global nets) or "path\label".
  static std::string GetHierarchicalNetName(const Kelmar::ContainerT<Kelmar::IComp>& comp,
                                            const Kelmar::ContainerT<Kelmar::INet>& net,
                                            const Kelmar::ContainerT<Kelmar::IBus>& bus, const StringMap& pinLists);

  // ==== cross-reference file and probe pass ==================================
  // (xref.cpp, probes.cpp)

  // Cross-reference file (xref.cpp): <path>.xrf, its folder created when
  // missing, holding the version line "V 2 0 0"; false when it cannot be written.
  bool CreateCrossReferenceFile(std::string path);

  // Probe pass (probes.cpp). Definitions met so far are noted by name (models,
  // prefixed with the enclosing subcircuit path) or path (subcircuits); a
  // second definition queues a "Duplicate ..." message.
  void NoteModelDefinition(const std::string& name);
  void NoteSubcktDefinition(const std::string& path);
  // Adds the text of a ".probe/csdf" line at the head of outputVariables,
  // unless the same text is there already.
  void AddOutputVariable(const std::string& text);
  // Write the queued duplicate messages to the console, head first, and empty the list.
  void ReportDuplicateSubckts();
  void ReportDuplicateModels();
  // Appends the .PROBE or .PRINT statements of outputVariables, and an empty line.
  void WriteOutputStatements(std::string& output);
  // The tree of probes and instances the pass records per subcircuit.
  std::unique_ptr<ProbeTreeNode> probeTreeRoot;
  ProbeTreeNode* probeTreeCurrent = nullptr;
};

// The netlister driver: runs one netlister pass over the argument vector and
// returns the exit code (0 usage text or complete run, 1 configuration-file
// failure, 2 no netlist written because the design is missing, cannot be
// opened or has no testbench).
int RunSpiceNetlister(int argc, const char* const* argv);
