// Parameter files of subcircuit calls: "sym/<cell>.par" renames the cell and
// gives lines for every call of it; "sym/<cell>-param.txt" holds one block of
// parameter lines per instance.
#include <cctype>
#include <sstream>
#include <string>

#include <port/named_file.h>
#include <port/path.h>
#include <port/textfile.h>

#include "rewrite_text.h"
#include "param_block.h"
#include "spice/CSpiceGen.h"

namespace {

using spicetext::Lower;

}  // namespace

std::string CSpiceGen::ReadInstanceParameters(std::string instance, std::string cell, std::string& callText) {
  // The files are named as the model-text writer names them: the cell makes
  // one file name in "sym".
  const std::string fileName = port::SafeFileName(cell);
  const auto cellFile = port::FindCaseInsensitive("sym/" + fileName + ".par");
  const auto instanceFile = port::FindCaseInsensitive("sym/" + fileName + "-param.txt");
  if (!cellFile && !instanceFile) return std::string();

  // The continuation lines of this call must not look the files up again.
  currentElementName.clear();
  std::string uniqueName;
  if (auto it = uniqueNameByInstance.find(Lower(instance)); it != uniqueNameByInstance.end()) {
    uniqueName = it->second;
  }

  std::string result;
  bool blockFound = false;
  if (instanceFile) {
    std::string collected;
    blockFound = ReadParameterFile(*instanceFile, cell, uniqueName, collected);
    if (blockFound) result = collected;
  }

  bool renamed = false;
  std::string newName;
  if (cellFile) {
    // Only a regular file is read (a FIFO would wait for a writer).
    const port::NamedFileText file = port::ReadRegularFile(*cellFile);
    std::istringstream in(file.text);
    std::string line;
    if (file.Ok() && port::ReadLine(in, line)) {
      renamed = true;
      const std::size_t star = line.find('*');
      newName = star == std::string::npos ? line : line.substr(star + 1);
      if (!blockFound) {
        while (port::ReadLine(in, line)) result += line + "\n";
      }
    }
  }

  if (renamed) {
    while (!callText.empty() && callText.back() == ' ') callText.pop_back();
    if (const std::size_t blank = callText.rfind(' '); blank != std::string::npos) callText.erase(blank);
    callText += " " + newName;
  }
  return result;
}

bool CSpiceGen::ReadParameterFile(std::string path, std::string cell, std::string uniqueName,
                                  std::string& collected) {
  const port::NamedFileText file = port::ReadRegularFile(path);
  if (!file.Ok()) return false;
  std::istringstream in(file.text);
  const std::string cellKey = Lower(cell);
  const std::string nameKey = Lower(uniqueName);
  bool inBlock = false;
  bool found = false;
  for (std::string line; port::ReadLine(in, line);) {
    if (line.empty()) continue;
    if (IsParamBlockHeader(line, cellKey, nameKey)) {
      inBlock = true;
    } else if (inBlock && line.find("*end") != std::string::npos) {
      inBlock = false;
    } else if (inBlock && line.find('+') != std::string::npos) {
      collected += line + "\n";
      found = true;
    }
  }
  return found;
}
