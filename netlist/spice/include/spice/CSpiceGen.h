#pragma once
// CSpiceGen: the settings of one netlister run and the base of the dialect
// writers (PspiceGen, CVoltraSpiceGen, HspiceGen, GSpiceGen).
//
// One object holds the switch settings (switches and "wirebench.ini"), the
// configuration-file settings ("wirebench.cfg") and the state of the writers.
// Copies travel inside the design context, block and component records: a copy
// carries the switch settings only (see CopySwitchSettings) and shares the
// level list and the register of used instance names with the original.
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
#include <unordered_set>
#include <vector>

#include "spice/ProbeTreeNode.h"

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

// A list of texts in the order they were added, with an index so that asking
// whether a text is in it does not walk the whole list (instance names given
// out, dictionary lines).
class IndexedStringList {
 public:
  using value_type = std::string;
  using const_iterator = std::list<std::string>::const_iterator;
  using iterator = const_iterator;

  bool Contains(const std::string& name) const { return index_.count(name) != 0; }
  void push_front(const std::string& name) {
    names_.push_front(name);
    index_.insert(name);
  }
  void push_back(const std::string& name) {
    names_.push_back(name);
    index_.insert(name);
  }
  void clear() {
    names_.clear();
    index_.clear();
  }
  const std::string& front() const { return names_.front(); }
  const_iterator begin() const { return names_.begin(); }
  const_iterator end() const { return names_.end(); }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  bool operator==(const std::list<std::string>& other) const { return names_ == other; }

 private:
  std::list<std::string> names_;
  std::unordered_multiset<std::string> index_;
};

class CSpiceGen {
 public:
  using StringList = std::list<std::string>;
  using StringMap = std::map<std::string, std::string>;

  // Simulator codes of the `simulator` setting (switches -p, -_, -m/-e, -s).
  enum Simulator : int {
    kPspice = 1,
    kVoltra = 2,
    kHspice = 3,
    kBerkeley = 4,
  };

  // Built-in parameter-name lists: names that take a unit letter (U) and
  // area/perimeter names (P). UPARNAMS and PPARNAMS replace them.
  static const char* const kBuiltinUParameterNames;
  static const char* const kBuiltinPParameterNames;

  // ---- construction ------------------------------------------------------
  CSpiceGen();
  // A copy carries the switch settings (not databaseLocation), netlistPath,
  // elementText, nodeCounter, uniqueNameCounter, groundWritten, modelTexts and
  // the two shared lists; everything else starts at its default.
  CSpiceGen(const CSpiceGen& other);
  // As the copy constructor, but uniqueNameCounter is not carried and the
  // fields that are not carried keep their values.
  CSpiceGen& operator=(const CSpiceGen& other);
  virtual ~CSpiceGen();

  // ---- virtual slots of the writer family ----------------------------------
  // Does nothing in every class; nothing calls it.
  virtual void Reserved();
  // Writes one collected block as a subcircuit definition; the base class writes nothing.
  virtual void WriteSubckt(CSpiceBlock* block);

  // ---- run-time state of the writers ---------------------------------------
  StringMap nodeMap;                       // net name -> node name of the block being written
  std::ofstream netlist;                   // the netlist file being written
  std::vector<std::string> pendingNotes;   // notes waiting for FlushNotes
  IndexedStringList dictionaryEntries;     // lines of the dictionary comment block
  StringList seenModels;
  StringList seenSubckts;
  StringList duplicateModels;
  StringList duplicateSubckts;
  StringList outputVariables;
  StringList analyses;
  std::vector<std::string> usedModels;     // model names used by the elements written
  StringMap elementTexts;                  // instance name -> element text
  StringMap uniqueNameByInstance;          // lower-case instance name -> unique name
  StringMap netUidMap;                     // names -> unique database names (mixed-signal writer)
  std::shared_ptr<StringList> levels;             // shared by every copy
  std::shared_ptr<IndexedStringList> usedInstanceNames;  // shared by every copy
  std::string currentElementName;          // first word of the element line being rewritten

  // ---- switch settings (ResetToDefaults, then ini file and switches) ------
  int flatten = 1;                   // -f 1, -h 0
  int uniqueNameCounter = 0;         // running number of MakeUniqueName
  int useNodeNames = 0;              // -n, -#, -e, -_
  int dereplicate = 0;               // -$
  int probeAllNodes = 0;             // -8
  int dracula = 0;                   // -e
  int attWirelist = 0;               // -t
  int writeDictionary = 1;           // -d 1, -q 0
  int writeCrossReference = 0;       // -x
  int ignorePrintProbe = 0;          // -i
  int noDraculaSort = 0;             // -+
  int alienSimulator = 0;            // -a
  int verboseDictionary = 0;         // -v
  int tractoAnalogDependencies = 0;  // -9
  int maxNameChars = 256;            // -c<n>
  int nodeCounter = 0;               // last node number given out
  int simulator = kPspice;           // -p 1, -_ 2, -m/-e 3, -s 4
  bool modelSeen = false;
  bool readModelFiles = true;        // -z sets false
  std::string netlistPath;           // path of the netlist file
  std::string probeKeyword = ".PROBE";  // -w sets ".PRINT"
  std::string firstChoiceOrder;      // -o
  std::string firstChoicePrefix;     // -y
  std::string databaseLocation;      // "database", set by the driver
  std::string configFile;            // -k; filled by ReadConfigurationFile when empty
  std::string headerFile;            // -g
  std::string projectPath;           // -j
  std::string circuitName;           // -!
  std::string loadAttribute = "LOAD";   // -=
  std::string circuitExtension = "cir"; // -.
  std::string commandLine;           // every argument and one blank
  std::string paramAttributeFile;    // -@
  std::string elementText;           // element text being built for one component
  std::ofstream crossReference;      // the ".xrf" file

  // ---- configuration settings (constructor defaults; "wirebench.cfg") -----
  StringMap nodeAliases;             // GND_NAME, VDD_NAME, NAME: partner word -> name
  StringMap probeVariables;
  StringMap generators;
  std::string outputFolder;          // -% (a switch setting)
  std::string stripChars = "@";      // STRIP_CHARS
  std::string stripComments = "*";   // STRIP_COMS
  std::string elements = "ALL";      // ELEMENTS
  std::string commands = "ALL";      // COMMANDS
  std::string adFormula;             // AD
  std::string asFormula;             // AS
  std::string psFormula;             // PS
  std::string pdFormula;             // PD
  std::string nrdFormula;            // NRD
  std::string nrsFormula;            // NRS
  std::list<std::string> uParameterNames;  // UPARNAMS
  std::list<std::string> pParameterNames;  // PPARNAMS
  std::string breakString = " ";     // BREAKSTRING (the word and one blank)
  std::string continuation = "+";    // CONTINUE
  std::string stripText;             // STRIP
  std::string quoteOpen = "'";
  std::string quoteClose = "'";
  int calcArea = 0;                  // CALC_AREA
  int noSlash = 0;                   // NOSLASH
  int noQuotes = 0;                  // NOQUOTES
  int wlSplit = 0;                   // WL_SPLIT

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
  int includeSources = 0;            // -7 (a switch setting)
  bool voltraSubcktsLast = false;    // -__ (a switch setting)
  StringMap modelTexts;              // lower-case model name -> ".model" text

  // ---- settings (settings.cpp) -------------------------------------------
  // Every switch setting back to its default; projectPath, commandLine and
  // databaseLocation are left as they are. Counters to 0, groundWritten false.
  void ResetToDefaults();
  // Adds a level name at the head of the shared level list.
  void AddLevel(const std::string& level);
  // Splits `text` at runs of white space; a non-empty result replaces `target`.
  static void SplitNameList(std::list<std::string>& target, const std::string& text);
  // Both parameter-name lists back to the built-in names.
  void ResetParameterNameLists();
  // Appends to `target` every built-in name that does not stand in `other`.
  static void FillDefaultParameterNames(const char* builtin, const std::list<std::string>& other,
                                        std::list<std::string>& target);
  void SetDatabaseLocation(const std::string& location) { databaseLocation = location; }
  // Takes over the switch settings, the carried run-time fields and the shared
  // lists of `from`. Used by the copy operations and the dialect constructors.
  void CopySwitchSettings(const CSpiceGen& from, bool withUniqueNameCounter, bool withProjectPath);

  // ---- switches and ini file (switches.cpp) -------------------------------
  // Prints the usage text and answers true for no argument or an argument
  // beginning with "-?" or "-help".
  bool CheckHelpRequest(int argc, const char* const* argv);
  static void PrintUsage();
  // ResetToDefaults, the words of "wirebench.ini", then the arguments in order.
  bool ReadIniAndArguments(std::string& designName, int argc, const char* const* argv);
  // Applies one switch word.
  void ParseSwitches(const std::string& word);

  // ---- configuration file (config_file.cpp) -------------------------------
  // True when the run must stop: no configuration file, or a name in both
  // UPARNAMS and PPARNAMS.
  bool ReadConfigurationFile();
  bool ApplyParameterNameKeys(const std::string& uText, const std::string& pText, bool uSeen, bool pSeen);
  bool CheckParameterNameOverlap();

  // ---- driver (driver.cpp) -------------------------------------------------
  // Opens the design database, finds the testbench and collects the design
  // into `design`; false when the design cannot be opened or has no testbench.
  bool OpenDesign(const std::string& designName, CSpiceDesign& design, CSpiceGen settings);

  // ---- steps after the netlist is written ---------------------------------
  // Cross-reference file (xref.cpp): opened only with -x.
  void OpenCrossReference(const std::string& designName);
  // Probe pass (probes.cpp): re-reads and rewrites the netlist.
  void ProcessProbes();
  // Post-processing pass (postprocess.cpp): re-reads and rewrites the netlist.
  void PostProcess();

  // ==== values, statements, post-processing and rewriting ====================
  // (expression_gen.cpp, statements.cpp, postprocess.cpp, rewrite.cpp, param_files.cpp)

  // Values (expression_gen.cpp).
  // The text written for the value of parameter `name`: evaluated and written
  // with an engineering suffix when it reads as a number, else as it stands.
  std::string FormatValue(CSpiceComp& comp, const std::string& name, std::string value);
  // Replaces the terms of `text` that hold an at sign by the component's attribute of that name.
  std::string SubstituteParameters(CSpiceComp& comp, std::string text);
  // Removes the blanks inside ='...' and ={...} values of a netlist line.
  std::string CompactQuotedValues(std::string line);
  // The node names of a blank-separated list of net names, each followed by one blank.
  std::string MapNodeList(std::string nets);
  // Moves L$ behind MODEL$ and W$ behind L$ in an element order template.
  std::string OrderModelTerms(std::string order);

  // Analysis and initial-condition statements (statements.cpp).
  void WriteInitialConditions(CSpiceBlock block);
  // V(node) for `node`; the prefix becomes V, V + prefix, or stays when it begins with V.
  std::string FormatNodeReference(std::string prefix, std::string node);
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
  void ProbeAllNodes(StringMap nodes);
  // A new, empty node of the probe tree, owned by the caller.
  static std::unique_ptr<ProbeTreeNode> NewProbeTreeNode();

  // Post-processing (postprocess.cpp).
  void ReadStripWords();
  void RewriteNetlist();
  // Appends one line to `output`, wrapped at 77 characters in the Voltra
  // subcircuits-last form (every further piece begins with "+").
  void AppendNetlistLine(std::string& output, std::string line, bool firstPiece);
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

  // Element text of a component (element.cpp): builds elementText and stores
  // it in elementTexts under the instance name.
  void BuildElementText(CSpiceComp& comp);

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
  // dialect), its folders created, `netlist` opened on it.
  void MakeNetlistPath(CSpiceDesign design);
  // The comment header, then the lines of the -g header file.
  void WriteHeader(CSpiceBlock top);
  // Mixed-signal dialect: include lines of genhdl/<top>/<top>_sources and _boundaries.
  void WriteSourceIncludes(const std::string& topName);
  // Notes of the component being written, shown after its line.
  void AddNote(const std::string& note);
  void FlushNotes();
  // A "* net = node" line of the dictionary block (internal names only with -v or -8).
  void AddDictionaryEntry(const std::string& entry);
  // "* Dictionary" (or "* CROSS-REFERENCE" for a subcircuit) block of the block
  // just written; warns when the top level has no ground node.
  void WriteDictionary(bool subckt);
  // Registers a model used by an element (once, ignoring case) and its generated text.
  void UseModel(const std::string& model, CSpiceComp& comp);
  // ".include" lines of sym/<model>.mod and of the subcircuits those call.
  void WriteModelIncludes();
  void CollectSubcktModelFiles(CEatSpice& reader, const CSubckt* subckt, const std::string& folder,
                               std::set<std::string>& paths);
  // ".global" lines of the program-wide global nodes.
  void WriteGlobals();

  // Component loop shared by the writers except the mixed-signal one: every
  // component of the block through WriteComponent; components without
  // attributes are passed over, a missing instance name gives a note.
  void WriteBlockComponents(CSpiceBlock& block);

  // Component writing (component.cpp): the element line of one component, a
  // voltage-probe comment, or nothing for generators.
  void WriteComponent(CSpiceComp* comp);
  void HandleProbeAndGenerator(CSpiceComp* comp);

  // Pins (pins.cpp).
  // Node map, aliases, probe variables and counters of the block about to be written.
  void LoadBlockNodeMap(CSpiceBlock block);
  // " node" for every pin in pin order; with grouping, bus ranges and node
  // lists are put in " ( ... )".
  void WritePinNodes(CSpiceComp& comp, bool grouping);

  // Element lines (element.cpp).
  void DefaultFromEmptyAttributes(std::string& text, CSpiceComp& comp);
  void DefaultElementValue(std::string& text, CSpiceComp& comp);
  // A component with a GENERATOR attribute, kept under that value.
  void RegisterGenerator(CSpiceComp& comp);
  // Probe attribute: true for a current sense ("i"), false for a voltage
  // probe, whose variable joins probeVariables.
  bool RegisterProbe(CSpiceComp comp);
  // Set while WriteComponent builds the text of a subcircuit call whose line
  // already names the subcircuit: the default by element letter then adds no
  // second name.
  bool subcircuitNamed = false;

  // ==== names and nodes of the design records ================================
  // (component.cpp, pins.cpp)

  // Name legalisation (component.cpp): keeps the characters the target
  // simulator accepts, drops the '$' of internal names, cuts to maxNameChars.
  std::string LegaliseName(const std::string& name) const;
  // A name not yet given out in the current block ("R1", then "R0", "R2" ...),
  // registered at the head of usedInstanceNames.
  std::string MakeUniqueName(std::string name);
  // The character an escape letter stands for (b, n, r, t in either case).
  static char DecodeEscapeChar(char c);

  // Node names (pins.cpp). The node of a net in `map`: "0" for GND..., the
  // mapped node, the legalised name (node names) or the next number. An empty
  // name gets a fresh "N<k>" from unnamedNetCounter, which is not stored.
  std::string GetNodeName(const std::string& netName, StringMap& map);
  // True when every character is a decimal digit (also for an empty text).
  static bool IsAllDigits(const std::string& text);
  // The name of the net (or bus) on a pin of `comp` as seen from the top:
  // the label at the top level, else the entry of the parent instance's pin
  // list in `pinLists`, else the label (global nets) or "path\label".
  std::string GetHierarchicalNetName(Kelmar::ContainerT<Kelmar::IComp> comp,
                                     Kelmar::ContainerT<Kelmar::INet> net,
                                     Kelmar::ContainerT<Kelmar::IBus> bus, StringMap pinLists);
  // Numbers the nodes of unnamed nets; process-wide, reset when a block's
  // node map is loaded.
  static int unnamedNetCounter;

  // ==== cross-reference file and probe pass ==================================
  // (xref.cpp, probes.cpp)

  // Cross-reference file (xref.cpp): <path>.xrf, its folder created when
  // missing, holding the version line "V 2 0 0".
  void CreateCrossReferenceFile(std::string path);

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
