#pragma once
// The header line of an instance's block in a parameter file "<model>-param.txt":
// "*" + lower-case model + " " + lower-case unique name.
#include <sstream>
#include <string>

// True when `line` begins with "*" and its words include both keys as whole
// words (case-sensitive): "*amp $7i3" is a header of $7i3, not of $7i31.
inline bool IsParamBlockHeader(const std::string& line, const std::string& modelKey, const std::string& nameKey) {
  if (line.empty() || line[0] != '*') return false;
  std::istringstream words(line.substr(1));
  bool modelSeen = false;
  bool nameSeen = false;
  for (std::string word; words >> word;) {
    if (word == modelKey) modelSeen = true;
    if (word == nameKey) nameSeen = true;
  }
  return modelSeen && nameSeen;
}
