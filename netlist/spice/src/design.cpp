// The design context: opening the database, finding the testbench and walking
// the hierarchy into block records.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceDesign.h"
#include "spice/CSpiceNet.h"

using namespace Kelmar;

namespace {

using spicetext::Lower;
using spicetext::IEquals;

std::string BlockName(const ContainerT<IBlock>& block) {
  String text;
  block->GetName(text);
  return text.str();
}

}  // namespace

CSpiceDesign::CSpiceDesign(const CSpiceDesign& other)
    : dbLocation(other.dbLocation), topBlock(other.topBlock), blocks(other.blocks) {}

CSpiceDesign& CSpiceDesign::operator=(const CSpiceDesign& other) {
  if (this != &other) {
    dbLocation = other.dbLocation;
    topBlock = other.topBlock;
    blocks = other.blocks;
  }
  return *this;
}

// ---- opening ----------------------------------------------------------------

bool CSpiceDesign::Open(const std::string& location) {
  dbLocation = location;
  projectData.databasePath = "database";
  projectData.writeAccess = false;
  projectData.toolName = "SkSimNetlister";
  return FinishOpen(database.OpenCDB(projectData));
}

bool CSpiceDesign::OpenFromText(const std::string& location, const std::string& designText) {
  dbLocation = location;
  return FinishOpen(database.OpenCDBFromText(designText, location));
}

bool CSpiceDesign::FinishOpen(const Result& openResult) {
  Result result = database.GetSnapshotByName("SkD", snapshot);
  snapshot->GetUIDManager(uidManager);
  if (!result) {
    // The snapshot lookup only says the database is not open; the reason is
    // in the open result.
    const Result& reason = openResult ? result : openResult;
    std::cout << "Couldn't Open KELMAR DataBase" << "\n" << reason.GetDescription(false) << "\n";
  }
  return result.Succeeded();
}

// ---- testbench --------------------------------------------------------------

CSpiceBlock& CSpiceDesign::FindTestbench(const std::string& designName, ContainerT<IBlock>& block,
                                         std::string& hierarchicalPath) {
  std::string path = hierarchicalPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  const std::size_t lastSlash = path.rfind('\\');
  const std::string lastPart = lastSlash == std::string::npos ? path : path.substr(lastSlash + 1);
  if (IEquals(lastPart, designName)) path.erase(lastSlash == std::string::npos ? 0 : lastSlash);

  std::string first;
  std::string rest = path;
  const std::size_t firstSlash = path.find('\\');
  if (firstSlash != std::string::npos) {
    first = path.substr(0, firstSlash);
    rest = path.substr(firstSlash + 1);
  }
  std::replace(rest.begin(), rest.end(), '\\', '!');

  ListT<BlockInfo> found;
  Result result = snapshot->FindBlock(first.empty() ? designName : first, 0, found);
  if (!result || found.IsEmpty()) {
    std::cout << "Testbench does not exist \n";
    return topBlock;
  }
  const BlockInfo& info = found.GetFirst();
  snapshot->GetBlock(Index(info.GetIndex().GetFirstWord(), info.GetIndex().GetSecondWord()), block);

  ContainerT<IPath> matched;
  if (!rest.empty()) {
    Index configIndex;
    block->GetDefaultConfigIndex(configIndex);
    ContainerT<IConfig> config;
    uidManager.GetConfig(configIndex, config);
    IteratorT<IPath> paths;
    config->GetIterPaths(paths);
    for (; paths.IsValid(); paths++) {
      Index pathIndex;
      paths->GetIndex(pathIndex);
      ContainerT<IPath> candidate;
      config->GetPath(pathIndex, candidate);
      String pathName;
      candidate->GetHierarchicalName(pathName, '!');
      if (pathName.str() == rest) {
        candidate->GetBlock(block);
        matched = candidate;
        break;
      }
    }
  }

  topBlock.uidManager = &uidManager;
  topBlock.Collect(block, matched, settings, "", matched.IsValid());
  return topBlock;
}

// ---- levels -----------------------------------------------------------------

std::string CSpiceDesign::GetLevel(const ContainerT<IComp>& comp) {
  static const struct {
    const char* name;
    EAttributeType type;
  } kLookups[] = {{"Level", AT_INSTANCE}, {"LEVEL", AT_INSTANCE}, {"Level", AT_DEFINITION}, {"LEVEL", AT_DEFINITION}};
  for (const auto& lookup : kLookups) {
    String value;
    comp->GetAttribute(lookup.name, value, lookup.type);
    if (!value.IsEmpty()) return value.str();
  }
  return std::string();
}

bool CSpiceDesign::IsStopLevel(const ContainerT<IComp>& comp) {
  const auto& levels = settings.levels;
  if (!levels) return false;
  return std::find(levels->begin(), levels->end(), GetLevel(comp)) != levels->end();
}

// ---- hierarchical walk -----------------------------------------------------------

void CSpiceDesign::WalkHierarchy(ContainerT<IBlock> block, std::string parentName) {
  IteratorT<IComp> comps;
  block->GetIterComps(CT_BLOCK, comps);
  for (; comps.IsValid(); comps++) {
    const ContainerT<IComp> instance = comps;
    if (IsStopLevel(instance)) continue;
    ContainerT<IBlock> parent;
    instance->GetParentBlock(parent);
    if (!IEquals(BlockName(parent), parentName)) continue;

    ContainerT<IBlock> child;
    instance->GetChildBlock(child);
    const std::string childName = BlockName(child);
    const std::string savedPath = hierPath;
    const std::string uniqueName = MakeInstanceUniqueName(instance, &uidManager);
    hierPath = hierPath.empty() ? uniqueName : hierPath + "\\" + uniqueName;

    if (std::find(visitedBlocks.begin(), visitedBlocks.end(), childName) == visitedBlocks.end()) {
      visitedBlocks.push_back(childName);
      CSpiceBlock record;
      record.uidManager = &uidManager;
      record.Collect(child, ContainerT<IPath>(), settings, hierPath, false);
      WalkHierarchy(child, childName);
      IteratorT<IPin> pins;
      instance->GetIterPins(pins);
      for (; pins.IsValid(); pins++) record.portNets.push_back(CSpiceNet(pins));
      BlockCollected(record);
      blocks.push_back(record);
    }
    hierPath = savedPath;
  }
}

// ---- flat walk ----------------------------------------------------------------

void CSpiceDesign::CollectFlat(ContainerT<IBlock> /*top*/, std::string designName, std::string /*unused*/,
                               std::list<std::string> /*unusedList*/) {
  ContainerT<IConfig> config;
  snapshot->GetDefaultConfig(designName, config);
  IteratorT<IComp> comps;
  config->GetIterComps(comps);
  for (; comps.IsValid(); comps++) {
    const ContainerT<IComp> comp = comps;
    ContainerT<IBlock> parent;
    comp->GetParentBlock(parent);
    if (std::find(skipBlocks.begin(), skipBlocks.end(), BlockName(parent)) != skipBlocks.end()) continue;

    BitContainerT<ECompType> type;
    comp->GetType(type);
    if (type.Contains(CT_BLOCK)) {
      if (IsStopLevel(comp)) {
        ContainerT<IBlock> child;
        comp->GetChildBlock(child);
        skipBlocks.push_back(BlockName(child));
      } else {
        topBlock.AddPinList(comps);
      }
    } else if (type.Contains(CT_LEAF)) {
      topBlock.AddComponent(comps);
    }
  }
}
