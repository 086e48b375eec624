// The netlister settings: defaults, levels and the parameter-name lists; the
// generator's construction.
#include <spice/CSpiceGen.h>
#include <spice/SpiceSettings.h>

#include <algorithm>
#include <cctype>

// Fills the settings object with its starting values and builds the generator that runs on a copy
// or view of them. Construction here fills just the two parameter-name lists; the switch defaults
// are assigned by ResetToDefaults, which has to run before switches are parsed. Both name lists go
// through SplitNameList, which turns blank-separated text into list entries.
const char* const SpiceSettings::kBuiltinUParameterNames =
    "M L W S D LP PL WP PW LN NL WN NW PSN PDN NPS NPD PSP PDP";
const char* const SpiceSettings::kBuiltinPParameterNames = "AS AD ADP AND ASP ASN";

SpiceSettings::SpiceSettings() { ResetParameterNameLists(); }

CSpiceGen::CSpiceGen(const SpiceSettings& runSettings)
    : settings(runSettings), probeEveryNode(runSettings.probeAllNodes) {}

CSpiceGen::~CSpiceGen() = default;

void CSpiceGen::Reserved() {}

void CSpiceGen::WriteSubckt(CSpiceBlock*) {}

// Stop levels, the project path, the collected command line and the parameter-name lists are not
// touched here, so what they hold survives a reset.
void SpiceSettings::ResetToDefaults() {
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
}

// The newest level goes to the front: adding A and then B leaves B, A.
void SpiceSettings::AddLevel(const std::string& level) { levels.push_front(level); }

void SpiceSettings::SplitNameList(std::list<std::string>& target, const std::string& text) {
  std::list<std::string> names;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) names.push_back(text.substr(start, i - start));
  }
  // Text without a word leaves the target as it was, so a caller that wants an empty list must
  // clear it first.
  if (!names.empty()) target = std::move(names);
}

void SpiceSettings::ResetParameterNameLists() {
  uParameterNames.clear();
  SplitNameList(uParameterNames, kBuiltinUParameterNames);
  pParameterNames.clear();
  SplitNameList(pParameterNames, kBuiltinPParameterNames);
}

void SpiceSettings::FillDefaultParameterNames(const char* builtin, const std::list<std::string>& other,
                                          std::list<std::string>& target) {
  std::list<std::string> names;
  // A null list counts as empty text, because a std::string must not be built from a null pointer.
  SplitNameList(names, builtin ? builtin : "");
  for (const std::string& name : names) {
    // Names are appended behind what the target already holds: "AS AD" with AD in the other list
    // adds AS alone.
    if (std::find(other.begin(), other.end(), name) == other.end()) target.push_back(name);
  }
}
