#pragma once
// SpiceSettings: what the switches, the ini file "wirebench.ini" and the
// configuration file "wirebench.cfg" decide for one netlister run.
//
// The driver fills one object (ReadIniAndArguments, then ReadConfigurationFile)
// and from then on hands it out by const reference: the generator, the design
// walk and the record fillers read it, none of them copies it or keeps a copy
// in a record. Run state (streams, node maps, counters, registers) belongs to
// the generator, never to this object.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "spice/NameRegister.h"
#include "spice/NodeMap.h"

// A list of texts in the order they were added, with an index so that asking
// whether a text is in it does not walk the whole list (level names,
// dictionary lines). Each distinct text is stored once, in the index; the
// list refers to it.
class IndexedStringList {
 public:
  using value_type = std::string_view;
  using const_iterator = std::deque<std::string_view>::const_iterator;
  using iterator = const_iterator;

  bool Contains(std::string_view name) const { return index_.Contains(name); }
  void push_front(std::string_view name) { names_.push_front(index_.Insert(name).first); }
  void push_back(std::string_view name) { names_.push_back(index_.Insert(name).first); }
  // Puts `name` in front unless the list holds it already (one look-up).
  void push_front_if_new(std::string_view name) {
    auto [text, added] = index_.Insert(name);
    if (added) names_.push_front(text);
  }
  void clear() {
    names_.clear();
    index_.clear();
    ++generation_;
  }
  // A number that grows whenever the list may lose texts (cleared or
  // assigned): a mark taken with it says the list still holds what it held.
  std::uint32_t Generation() const { return generation_; }
  std::string_view front() const { return names_.front(); }
  const_iterator begin() const { return names_.begin(); }
  const_iterator end() const { return names_.end(); }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  bool operator==(const std::list<std::string>& other) const {
    return std::equal(names_.begin(), names_.end(), other.begin(), other.end());
  }
  IndexedStringList() = default;
  // A copy refers to its own stored texts.
  IndexedStringList(const IndexedStringList& other) { *this = other; }
  IndexedStringList& operator=(const IndexedStringList& other) {
    if (this == &other) return *this;
    clear();
    for (std::string_view name : other.names_) push_back(name);
    return *this;
  }
  IndexedStringList(IndexedStringList&& other)
      : names_(std::move(other.names_)), index_(std::move(other.index_)), generation_(other.generation_) {
    other.clear();
  }
  IndexedStringList& operator=(IndexedStringList&& other) noexcept {
    if (this == &other) return *this;
    names_ = std::move(other.names_);
    index_ = std::move(other.index_);
    generation_ = std::max(generation_, other.generation_) + 1;
    other.clear();
    return *this;
  }

 private:
  std::deque<std::string_view> names_;
  port::TextSet index_;
  std::uint32_t generation_ = 1;
};

// Node names, such as the numbers NODE attributes fix.
using NodeSet = std::unordered_set<std::string>;

struct SpiceSettings {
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

  SpiceSettings();

  // ---- switch settings (ResetToDefaults, then ini file and switches) ------
  int flatten = 1;                   // -f 1, -h 0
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
  int simulator = kPspice;           // -p 1, -_ 2, -m/-e 3, -s 4
  bool readModelFiles = true;        // -z sets false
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
  std::string outputFolder;          // -%
  int includeSources = 0;            // -7
  bool voltraSubcktsLast = false;    // -__
  // Level names of -l and of the plain arguments after the design name, the
  // latest first.
  IndexedStringList levels;

  // ---- configuration settings (defaults; "wirebench.cfg") ----------------
  StringMap nodeAliases;             // GND_NAME, VDD_NAME, NAME: partner word -> name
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
  int calcArea = 0;                  // CALC_AREA
  int noSlash = 0;                   // NOSLASH
  int noQuotes = 0;                  // NOQUOTES
  int wlSplit = 0;                   // WL_SPLIT

  // ---- filling (settings.cpp) --------------------------------------------
  // Every switch setting back to its default; projectPath, commandLine,
  // databaseLocation and the levels are left as they are.
  void ResetToDefaults();
  // Adds a level name at the head of the level list.
  void AddLevel(const std::string& level);
  // Splits `text` at runs of white space; a non-empty result replaces `target`.
  static void SplitNameList(std::list<std::string>& target, const std::string& text);
  // Both parameter-name lists back to the built-in names.
  void ResetParameterNameLists();
  // Appends to `target` every built-in name that does not stand in `other`.
  static void FillDefaultParameterNames(const char* builtin, const std::list<std::string>& other,
                                        std::list<std::string>& target);
  void SetDatabaseLocation(const std::string& location) { databaseLocation = location; }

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

  // ---- reading -------------------------------------------------------------
  // True when `level` is one of the level names.
  bool IsLevel(const std::string& level) const { return levels.Contains(level); }
  // Name legalisation (component.cpp): keeps the characters the target
  // simulator accepts, drops the '$' of internal names, cuts to maxNameChars.
  std::string LegaliseName(const std::string& name) const;
  // LegaliseName for a node: a blank never stays, so that a net's name
  // written as a node is one word.
  std::string LegaliseNodeName(const std::string& name) const;
  // V(node) for `node`; the prefix becomes V, V + prefix, or stays when it
  // begins with V (statements.cpp).
  std::string FormatNodeReference(std::string prefix, std::string node) const;
};
