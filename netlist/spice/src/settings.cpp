// The netlister settings: defaults, what a copy carries, levels and the
// parameter-name lists.
#include <spice/CSpiceGen.h>

#include <algorithm>
#include <cctype>

const char* const CSpiceGen::kBuiltinUParameterNames =
    "M L W S D LP PL WP PW LN NL WN NW PSN PDN NPS NPD PSP PDP";
const char* const CSpiceGen::kBuiltinPParameterNames = "AS AD ADP AND ASP ASN";

CSpiceGen::CSpiceGen()
    : levels(std::make_shared<StringList>()), usedInstanceNames(std::make_shared<IndexedStringList>()) {
  ResetParameterNameLists();
}

CSpiceGen::CSpiceGen(const CSpiceGen& other) : CSpiceGen() {
  CopySwitchSettings(other, /*withUniqueNameCounter=*/true, /*withProjectPath=*/true);
}

CSpiceGen& CSpiceGen::operator=(const CSpiceGen& other) {
  if (this != &other) CopySwitchSettings(other, /*withUniqueNameCounter=*/false, /*withProjectPath=*/true);
  return *this;
}

CSpiceGen::~CSpiceGen() = default;

void CSpiceGen::Reserved() {}

void CSpiceGen::WriteSubckt(CSpiceBlock*) {}

void CSpiceGen::CopySwitchSettings(const CSpiceGen& from, bool withUniqueNameCounter, bool withProjectPath) {
  levels = from.levels;
  usedInstanceNames = from.usedInstanceNames;

  flatten = from.flatten;
  useNodeNames = from.useNodeNames;
  dereplicate = from.dereplicate;
  probeAllNodes = from.probeAllNodes;
  dracula = from.dracula;
  attWirelist = from.attWirelist;
  writeDictionary = from.writeDictionary;
  writeCrossReference = from.writeCrossReference;
  ignorePrintProbe = from.ignorePrintProbe;
  noDraculaSort = from.noDraculaSort;
  alienSimulator = from.alienSimulator;
  verboseDictionary = from.verboseDictionary;
  tractoAnalogDependencies = from.tractoAnalogDependencies;
  maxNameChars = from.maxNameChars;
  simulator = from.simulator;
  readModelFiles = from.readModelFiles;
  probeKeyword = from.probeKeyword;
  firstChoiceOrder = from.firstChoiceOrder;
  firstChoicePrefix = from.firstChoicePrefix;
  configFile = from.configFile;
  headerFile = from.headerFile;
  if (withProjectPath) projectPath = from.projectPath;
  circuitName = from.circuitName;
  loadAttribute = from.loadAttribute;
  circuitExtension = from.circuitExtension;
  commandLine = from.commandLine;
  paramAttributeFile = from.paramAttributeFile;
  outputFolder = from.outputFolder;
  includeSources = from.includeSources;
  voltraSubcktsLast = from.voltraSubcktsLast;

  netlistPath = from.netlistPath;
  elementText = from.elementText;
  nodeCounter = from.nodeCounter;
  if (withUniqueNameCounter) uniqueNameCounter = from.uniqueNameCounter;
  groundWritten = from.groundWritten;
  modelTexts = from.modelTexts;
}

void CSpiceGen::ResetToDefaults() {
  flatten = 1;
  useNodeNames = 0;
  dereplicate = 0;
  probeAllNodes = 0;
  dracula = 0;
  attWirelist = 0;
  writeDictionary = 1;
  writeCrossReference = 0;
  ignorePrintProbe = 0;
  noDraculaSort = 0;
  alienSimulator = 0;
  verboseDictionary = 0;
  tractoAnalogDependencies = 0;
  maxNameChars = 256;
  simulator = kPspice;
  readModelFiles = true;
  probeKeyword = ".PROBE";
  firstChoiceOrder.clear();
  firstChoicePrefix.clear();
  configFile.clear();
  headerFile.clear();
  circuitName.clear();
  loadAttribute = "LOAD";
  circuitExtension = "cir";
  paramAttributeFile.clear();
  outputFolder.clear();
  includeSources = 0;
  voltraSubcktsLast = false;

  uniqueNameCounter = 0;
  nodeCounter = 0;
  groundWritten = false;
}

void CSpiceGen::AddLevel(const std::string& level) { levels->push_front(level); }

void CSpiceGen::SplitNameList(std::list<std::string>& target, const std::string& text) {
  std::list<std::string> names;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) names.push_back(text.substr(start, i - start));
  }
  if (!names.empty()) target = std::move(names);
}

void CSpiceGen::ResetParameterNameLists() {
  uParameterNames.clear();
  SplitNameList(uParameterNames, kBuiltinUParameterNames);
  pParameterNames.clear();
  SplitNameList(pParameterNames, kBuiltinPParameterNames);
}

void CSpiceGen::FillDefaultParameterNames(const char* builtin, const std::list<std::string>& other,
                                          std::list<std::string>& target) {
  std::list<std::string> names;
  SplitNameList(names, builtin ? builtin : "");
  for (const std::string& name : names) {
    if (std::find(other.begin(), other.end(), name) == other.end()) target.push_back(name);
  }
}
