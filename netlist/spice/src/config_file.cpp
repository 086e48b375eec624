// The configuration file "wirebench.cfg": node aliases, parameter-name lists,
// geometry formulas and the rewriting options of post-processing.
#include <spice/SpiceSettings.h>

#include <port/path.h>
#include <port/process.h>
#include <port/textfile.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Words of a text separated by runs of white space.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string Trim(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  std::size_t last = text.size();
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

// A decimal number read the way atoi does (no leading digits give 0), clamped
// to the range of int.
int ReadNumber(const std::string& text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// One key line cut into its key, its word value and its rest-of-line value.
struct KeyLine {
  std::string key;
  std::string word;  // the next blank-delimited word after the key
  std::string rest;  // everything after the key and the one blank that follows it
};

KeyLine SplitKeyLine(const std::string& line) {
  KeyLine parts;
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::size_t start = i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  for (std::size_t k = start; k < i; ++k) {
    if (line[k] != '\n' && line[k] != '\r') parts.key += line[k];
  }
  if (i < line.size()) parts.rest = line.substr(i + 1);
  while (i < line.size() && IsBlank(line[i])) ++i;
  start = i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  parts.word = line.substr(start, i - start);
  return parts;
}

}  // namespace

bool SpiceSettings::ReadConfigurationFile() {
  // Without -k: the installation's standard folder, named by KRN_HOME or else
  // the folder above the program's own (<installation>/bin/simwire).
  if (configFile.empty()) {
    const char* home = std::getenv("KRN_HOME");
    if (home && *home) {
      configFile = port::ToSlashes(home) + "/standard/wirebench.cfg";
    } else if (const std::string bin = port::ProgramFolder(); !bin.empty()) {
      configFile = std::filesystem::path(bin).parent_path().string() + "/standard/wirebench.cfg";
    }
  }
  std::error_code error;
  const std::string path = configFile.empty() ? std::string() : port::ResolvePath(configFile);
  std::ifstream in;
  if (!path.empty() && std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    ResetParameterNameLists();
    // The message names the file looked for.
    std::fputs(("Error: No Configuration File Found " + configFile + "\n").c_str(), stdout);
    std::fflush(stdout);
    return true;
  }

  std::string uText, pText;
  bool uSeen = false, pSeen = false;
  std::string line;
  while (port::ReadLine(in, line)) {
    if (line.empty() || line[0] == '|') continue;
    const KeyLine parts = SplitKeyLine(line);
    const std::string& key = parts.key;
    if (key == "GND_NAME" || key == "VDD_NAME" || key == "NAME") {
      // The following line is the partner line: its words after the first
      // name the nodes that the names of this line stand for.
      std::string partner;
      if (!port::ReadLine(in, partner)) partner.clear();
      const std::vector<std::string> names = Words(line);
      const std::vector<std::string> nodes = Words(partner);
      for (std::size_t n = 1; n < names.size() && n < nodes.size(); ++n) nodeAliases[nodes[n]] = names[n];
    } else if (key == "CALC_AREA") {
      calcArea = ReadNumber(parts.word);
    } else if (key == "WL_SPLIT") {
      wlSplit = ReadNumber(parts.word);
    } else if (key == "STRIP_CHARS") {
      stripChars = parts.word;
    } else if (key == "STRIP_COMS") {
      stripComments = parts.word;
    } else if (key == "STRIP") {
      stripText = parts.rest;
    } else if (key == "COMMANDS") {
      commands = parts.rest;
    } else if (key == "ELEMENTS") {
      elements = parts.word;
    } else if (key == "AD") {
      adFormula = parts.rest;
    } else if (key == "AS") {
      asFormula = parts.rest;
    } else if (key == "PD") {
      pdFormula = parts.rest;
    } else if (key == "PS") {
      psFormula = parts.rest;
    } else if (key == "NRD") {
      nrdFormula = parts.rest;
    } else if (key == "NRS") {
      nrsFormula = parts.rest;
    } else if (key == "UPARNAMS") {
      uText = parts.rest;
      uSeen = true;
    } else if (key == "PPARNAMS") {
      pText = parts.rest;
      pSeen = true;
    } else if (key == "NOSLASH") {
      noSlash = ReadNumber(parts.word);
    } else if (key == "CONTINUE") {
      continuation = parts.word;
    } else if (key == "NOQUOTES") {
      noQuotes = ReadNumber(parts.word);
    } else if (key == "BREAKSTRING") {
      breakString = parts.word + " ";
    }
    // ADD, CALC_RES, CSDF, SUFFIX2EE, NOEQUATION, LINELENGHT (spelt so) and
    // ACCURACY are accepted and have no effect; other keys are skipped.
  }
  return ApplyParameterNameKeys(Trim(uText), Trim(pText), uSeen, pSeen);
}

bool SpiceSettings::ApplyParameterNameKeys(const std::string& uText, const std::string& pText, bool uSeen,
                                       bool pSeen) {
  uParameterNames.clear();
  pParameterNames.clear();
  if (!pText.empty()) SplitNameList(pParameterNames, pText);
  if (!uText.empty()) SplitNameList(uParameterNames, uText);
  if (!uSeen) FillDefaultParameterNames(kBuiltinUParameterNames, pParameterNames, uParameterNames);
  if (!pSeen) FillDefaultParameterNames(kBuiltinPParameterNames, uParameterNames, pParameterNames);
  return CheckParameterNameOverlap();
}

bool SpiceSettings::CheckParameterNameOverlap() {
  std::vector<std::string> both;
  for (const std::string& name : uParameterNames) {
    if (std::find(pParameterNames.begin(), pParameterNames.end(), name) != pParameterNames.end()) {
      both.push_back(name);
    }
  }
  if (both.empty()) return false;
  std::fputs("Error: The same attribute is listed in both UPARNAMS and PPARNAMS keys in configuration file:\n",
             stdout);
  for (const std::string& name : both) {
    std::fputs(name.c_str(), stdout);
    std::fputs("\n", stdout);
  }
  std::fflush(stdout);
  return true;
}
