// Generated model text: the generics of a mapped model become a ".model" card
// or, for subcircuit models, the instance's block in "sym/<model>-param.txt".
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <boost/algorithm/string/trim.hpp>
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
  bool rewrite = false;
  std::string kept;
  if (port::FindCaseInsensitive(path)) rewrite = ReadOtherParamBlocks(path, modelKey, nameKey, kept);
  if (!WriteParamFile(path, rewrite, kept, block)) {
    std::cout << "Error: Could not write data file " << path << "\n";
    paramFileFailed = true;
  }
}

bool CSpiceComp::ReadOtherParamBlocks(const std::string& path, const std::string& modelKey,
                                      const std::string& nameKey, std::string& kept) {
  std::ifstream in(path);
  if (!in) return false;
  bool found = false;
  bool inBlock = false;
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

bool CSpiceComp::WriteParamFile(const std::string& path, bool rewrite, const std::string& kept,
                                const std::string& block) {
  // Without a block of this instance in it the file keeps every byte it has
  // and gains the block at its end.
  std::string text = rewrite ? kept : std::string();
  std::error_code ignored;
  if (!rewrite && std::filesystem::is_regular_file(path, ignored)) {
    std::ifstream in(path, std::ios::binary);
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  text += block;
  return port::WriteFileAtomically(path, text);
}
