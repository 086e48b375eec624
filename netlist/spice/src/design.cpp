// The design context: opening the database, finding the testbench, walking
// the hierarchy into block records and walking the flat design.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <unordered_map>
#include <utility>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceDesign.h"
#include "spice/CSpiceGen.h"
#include "spice/CSpiceNet.h"
#include "spice/tables.h"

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

const SpiceSettings& CSpiceDesign::GetSettings() const {
  static const SpiceSettings kDefaults;
  return settings ? *settings : kDefaults;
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
  topBlock.CollectFrame(block, matched, GetSettings(), "", matched.IsValid());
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

bool CSpiceDesign::IsStopLevel(const ContainerT<IComp>& comp) const {
  return GetSettings().IsLevel(GetLevel(comp));
}

// ---- hierarchical walk -----------------------------------------------------------

namespace {

// One block being walked: the block instances still to look at, and, for a
// child block, the instance that led to it and its record, completed when
// the instances below it are done.
struct WalkFrame {
  IteratorT<IComp> instances;
  std::string blockName;
  std::string savedPath;
  ContainerT<IComp> instance;
  CSpiceBlock record;
  bool hasRecord = false;
};

}  // namespace

void CSpiceDesign::WalkHierarchy(const ContainerT<IBlock>& block, const std::string& parentName) {
  std::vector<WalkFrame> work;
  work.emplace_back();
  block->GetIterComps(CT_BLOCK, work.back().instances);
  work.back().blockName = parentName;
  while (!work.empty()) {
    WalkFrame& frame = work.back();
    if (!frame.instances.IsValid()) {
      // Every instance below the block is done: its record is complete.
      WalkFrame done = std::move(frame);
      work.pop_back();
      if (!done.hasRecord) continue;
      IteratorT<IPin> pins;
      done.instance->GetIterPins(pins);
      for (; pins.IsValid(); pins++) done.record.portNets.push_back(CSpiceNet(pins));
      BlockCollected(done.record);
      blocks.push_back(std::move(done.record));
      hierPath = std::move(done.savedPath);
      continue;
    }
    const ContainerT<IComp> instance = frame.instances;
    frame.instances++;
    if (IsStopLevel(instance)) continue;
    ContainerT<IBlock> parent;
    instance->GetParentBlock(parent);
    if (!IEquals(BlockName(parent), frame.blockName)) continue;

    ContainerT<IBlock> child;
    instance->GetChildBlock(child);
    std::string childName = BlockName(child);
    std::string savedPath = hierPath;
    const std::string uniqueName = MakeInstanceUniqueName(instance, &uidManager);
    hierPath = hierPath.empty() ? uniqueName : hierPath + "\\" + uniqueName;
    if (!visitedBlocks.insert(childName).second) {
      hierPath = std::move(savedPath);
      continue;
    }
    WalkFrame next;
    next.record.uidManager = &uidManager;
    next.record.CollectFrame(child, ContainerT<IPath>(), GetSettings(), hierPath, false);
    child->GetIterComps(CT_BLOCK, next.instances);
    next.blockName = std::move(childName);
    next.savedPath = std::move(savedPath);
    next.instance = instance;
    next.hasRecord = true;
    work.push_back(std::move(next));  // `frame` is not used after this
  }
}

// ---- flat walk ----------------------------------------------------------------

namespace {

// The pins of one block instance as seen from the top, as "pin,net;" entries
// in pin order, with an index by pin name while no pin or net name holds ','
// or ';' (a text with such names is searched as it is).
class InstancePins {
 public:
  void Add(const std::string& pin, const std::string& net) {
    text_ += pin + "," + net + ";";
    if (!indexed_) return;
    if (pin.find_first_of(",;") != std::string::npos || net.find_first_of(",;") != std::string::npos) {
      indexed_ = false;
      byPin_.clear();
      return;
    }
    byPin_.emplace(pin, net);
  }
  bool Find(const std::string& pin, std::string& net) const {
    if (!indexed_) return CSpiceBlock::FindPinListEntry(text_, pin, net);
    auto it = byPin_.find(pin);
    if (it == byPin_.end()) return false;
    net = it->second;
    return true;
  }

 private:
  std::string text_;
  std::unordered_map<std::string, std::string> byPin_;
  bool indexed_ = true;
};

// Net names of the components of one configuration path: the label at the
// top level; below it the net of the parent instance's pin that the label
// names, else the label of a global net, else "path\label".
class FlatNetNames : public PathNetNames {
 public:
  std::string pathName;
  const InstancePins* parentPins = nullptr;

  std::string NetName(const ContainerT<INet>& net, const ContainerT<IBus>& bus) const override {
    String labelText;
    if (bus.IsValid())
      bus->GetLabel(labelText);
    else
      net->GetLabel(labelText);
    std::string label = labelText.str();
    if (pathName.empty()) return label;
    std::string found;
    if (parentPins && parentPins->Find(label, found)) return found;
    if (net->IsGlobal()) return label;
    return pathName + "\\" + label;
  }
  const std::string* PathName() const override { return &pathName; }
};

}  // namespace

void CSpiceDesign::PrepareFlat(const std::string& designName) {
  flatDesignName = designName;
  topBlock.flatDesign = this;
}

void CSpiceDesign::CollectFlat(const ContainerT<IBlock>& /*top*/, const std::string& designName,
                               const std::string& /*unused*/, const std::list<std::string>& /*unusedList*/) {
  PrepareFlat(designName);
  std::vector<CSpiceComp> records;
  NameRegister names;
  topBlock.ForEachComponent(GetSettings(), names, [&](const CSpiceComp& comp) { records.push_back(comp); });
  for (CSpiceComp& record : records) topBlock.components.push_back(std::move(record));
  topBlock.keepsComponents = true;
}

void CSpiceDesign::WalkFlat(const SpiceSettings& walkSettings, NameRegister& names,
                            const std::function<void(const CSpiceComp&)>& visit) {
  ContainerT<IConfig> config;
  snapshot->GetDefaultConfig(flatDesignName, config);
  IteratorT<IPath> paths;
  config->GetIterPaths(paths);
  // Instance key -> the pins of that block instance as seen from the top.
  std::unordered_map<std::string, InstancePins> pinLists;
  for (; paths.IsValid(); paths++) {
    const ContainerT<IPath> path = paths;
    FlatNetNames netNames;
    String pathText;
    path->GetHierarchicalName(pathText, '\\');
    netNames.pathName = pathText.str();
    if (!netNames.pathName.empty()) {
      ContainerT<IComp> parent;
      path->GetParentComp(parent);
      Index parentIndex;
      parent->GetInstanceIndex(parentIndex);
      ContainerT<IPath> parentPath;
      parent->GetPath(parentPath);
      String parentPathName;
      parentPath->GetHierarchicalName(parentPathName, '\\');
      auto pins = pinLists.find(CSpiceBlock::MakeInstanceKey(parentIndex, parentPathName.str()));
      if (pins != pinLists.end()) netNames.parentPins = &pins->second;
    }
    ContainerT<IBlock> pathBlock;
    path->GetBlock(pathBlock);
    const std::string blockName = BlockName(pathBlock);

    IteratorT<IComp> comps;
    path->GetIterComps(comps);
    for (; comps.IsValid(); comps++) {
      if (skipBlocks.count(blockName) != 0) continue;
      const ContainerT<IComp> comp = comps;
      BitContainerT<ECompType> type;
      comp->GetType(type);
      if (type.Contains(CT_BLOCK)) {
        if (IsStopLevel(comp)) {
          ContainerT<IBlock> child;
          comp->GetChildBlock(child);
          skipBlocks.insert(BlockName(child));
          continue;
        }
        Index index;
        comp->GetInstanceIndex(index);
        InstancePins& list = pinLists[CSpiceBlock::MakeInstanceKey(index, netNames.pathName)];
        IteratorT<IPin> pin;
        comp->GetIterPins(pin);
        for (; pin.IsValid(); pin++) {
          String pinName;
          pin->GetName(pinName);
          std::string net;
          if (pin->IsConnected()) {
            IteratorT<INet> nets;
            pin->GetIterNetsConnected(nets);
            IteratorT<IBus> buses;
            pin->GetIterBusesConnected(buses);
            net = netNames.NetName(nets, buses);
          }
          list.Add(pinName.str(), net);
        }
      } else if (type.Contains(CT_LEAF)) {
        CSpiceComp record;
        record.uidManager = &uidManager;
        record.FillFromPathComp(comps, walkSettings, names, netNames);
        visit(record);
      }
    }
  }
}
