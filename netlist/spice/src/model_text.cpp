// Generated model text: the generics of a mapped model become a ".model" card
// or, for subcircuit models, the instance's block in "sym/<model>-param.txt".
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include <boost/algorithm/string/trim.hpp>
#include <port/named_file.h>
#include <port/path.h>
#include <port/textfile.h>

#include "rewrite_text.h"
#include "param_block.h"
#include "spice/CSpiceComp.h"
#include "spice/model_mapping.h"

namespace {

using spicetext::Lower;

bool IsSubcircuitType(const std::string& type) { return type == "Subckt" || type == "SGX-Subckt"; }

// A subcircuit type spelt in another case ("subckt") is neither a model card
// type nor a subcircuit type: it produces nothing.
bool IsMisspeltSubcircuitType(const std::string& type) {
  const std::string lower = Lower(type);
  return !IsSubcircuitType(type) && (lower == "subckt" || lower == "sgx-subckt");
}

// The model name is used as a file name inside "sym": it must not lead elsewhere.
bool IsPlainFileName(const std::string& model) {
  return model.find('/') == std::string::npos && model.find('\\') == std::string::npos &&
         model.find("..") == std::string::npos;
}

// "sym/<model>-param.txt", the existing spelling when the file or the folder
// exists in another case. The model name makes one file name in "sym".
std::string ParameterFilePath(const std::string& model) {
  const std::string fileName = port::SafeFileName(model) + "-param.txt";
  if (auto found = port::FindCaseInsensitive("sym/" + fileName)) return *found;
  if (auto folder = port::FindCaseInsensitive("sym")) return *folder + "/" + fileName;
  return "sym/" + fileName;
}

}  // namespace

void CSpiceComp::WriteModelGenerics(std::string modelType, const std::string& model, bool attributeDriven) {
  boost::algorithm::trim(modelType);

  if (attributeDriven && !modelType.empty() && !IsSubcircuitType(modelType) &&
      !IsMisspeltSubcircuitType(modelType)) {
    std::string card = ".model " + model + " " + modelType + "\n";
    for (const auto& [key, generic] : modelGenerics) {
      const std::string& value = !generic->attributeValue.empty() ? generic->attributeValue
                                 : !generic->mappedValue.empty()  ? generic->mappedValue
                                                                  : generic->defaultValue;
      card += "+ " + generic->name + "=" + value + "\n";
    }
    if (modelType.find('(', 1) != std::string::npos) card += " )\n";
    modelTexts[Lower(model)] = card;
    return;
  }
  if (!IsSubcircuitType(modelType)) return;

  if (!IsPlainFileName(model)) {
    // Written with the component's line (and to the console) when the netlist is written.
    fillWarnings.push_back("*Warning: Model " + model + " of " + label +
                              " names no file in sym: no parameter block written");
    return;
  }

  const std::string modelKey = Lower(model);
  const std::string nameKey = Lower(uniqueName);
  std::string block = "\n*" + modelKey + " " + nameKey + "\n";
  for (const auto& [key, generic] : modelGenerics) {
    const std::string& value = !generic->attributeValue.empty() ? generic->attributeValue : generic->mappedValue;
    if (!value.empty()) block += "+ " + generic->name + "=" + value + "\n";
  }
  block += "*end";

  const std::string path = ParameterFilePath(model);
  // The file as it stands, read whole or not at all: a file that cannot be
  // read (a FIFO, a device, a folder) is not replaced by one that lacks its
  // other blocks.
  std::string problem;
  std::string old;
  std::error_code ignored;
  if (std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found) {
    port::NamedFileText file = port::ReadRegularFile(path);
    if (file.Ok())
      old = std::move(file.text);
    else
      problem = file.reason;
  }
  std::string kept;
  const bool rewrite = problem.empty() && ReadOtherParamBlocks(old, modelKey, nameKey, kept);
  if (!problem.empty() || !WriteParamFile(path, (rewrite ? kept : old) + block, problem)) {
    std::cout << "Error: Could not write data file " << path << ": " << problem << "\n";
    paramFileFailed = true;
  }
}

bool CSpiceComp::ReadOtherParamBlocks(const std::string& text, const std::string& modelKey,
                                      const std::string& nameKey, std::string& kept) {
  bool found = false;
  bool inBlock = false;
  std::istringstream in(text);
  for (std::string line; port::ReadLine(in, line);) {
    if (line.empty()) continue;
    if (IsParamBlockHeader(line, modelKey, nameKey)) {
      inBlock = true;
      found = true;
      continue;
    }
    if (inBlock && line.find("*end") != std::string::npos) {
      inBlock = false;
      continue;
    }
    if (inBlock && line.find('+') != std::string::npos) continue;
    kept += line + "\n";
  }
  return found;
}

bool CSpiceComp::WriteParamFile(const std::string& path, const std::string& text, std::string& problem) {
  port::AtomicFile file(path);
  file.Write(text);
  if (file.Commit()) return true;
  problem = file.Error();
  return false;
}
