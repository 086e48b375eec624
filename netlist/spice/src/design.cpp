// The design context: opening the database, finding the testbench, walking
// the hierarchy into block records and walking the flat design.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"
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

  // Which nets are one node is settled for the whole design before any block
  // is collected: a join deep down may tie two global nets.
  joins = std::make_shared<DesignJoins>();
  joins->Build(block, [this](const ContainerT<IComp>& comp) { return IsStopLevel(comp); });
  topBlock.joins = joins->Find(BlockName(block));
  topBlock.joinsOwner = joins;
  topBlock.uidManager = &uidManager;
  topBlock.tables = &tables;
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
// the instances below it are done. The path of the parent block is the
// beginning of the child's path: its length is enough to go back to it.
struct WalkFrame {
  IteratorT<IComp> instances;
  std::string blockName;
  std::size_t savedPathLength = 0;
  ContainerT<IComp> instance;
  CSpiceBlock record;
  bool hasRecord = false;
  InstancePath path;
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
      // The subcircuit's pins are the block's ports in port order: every
      // call of it lists its nodes in that order (CSpiceComp::CollectPinsByPort).
      IteratorT<IPort> ports;
      done.record.GetBlock()->GetIterPorts(ports);
      for (; ports.IsValid(); ports++) {
        CSpiceNet port(ports, &done.record.shuntMerges);
        std::cout << CSpiceBlock::GlobalPortWarning(done.record.displayName, port);
        done.record.portNets.push_back(std::move(port));
      }
      BlockCollected(done.record);
      blocks.push_back(std::move(done.record));
      hierPath.resize(done.savedPathLength);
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
    const std::size_t savedPathLength = hierPath.size();
    if (!hierPath.empty()) hierPath += '\\';
    hierPath += MakeInstanceUniqueName(instance, &uidManager);
    if (!visitedBlocks.insert(childName).second) {
      hierPath.resize(savedPathLength);
      continue;
    }
    WalkFrame next;
    next.path = InstancePath(frame.path, hierPath.substr(savedPathLength + (savedPathLength ? 1 : 0)));
    next.record.uidManager = &uidManager;
    next.record.tables = &tables;
    if (joins) {
      next.record.joins = joins->Find(childName);
      next.record.joinsOwner = joins;
    }
    next.record.CollectFrame(child, ContainerT<IPath>(), GetSettings(), std::string(), false);
    next.record.hierPath = next.path;
    // Subcircuit names are apart without regard to case: the definition's
    // comment line keeps the block's own name.
    next.record.displayName = next.record.name;
    next.record.name = tables.subcktRegister.MakeUnique(next.record.name);
    tables.subcktNames.emplace(childName, next.record.name);
    child->GetIterComps(CT_BLOCK, next.instances);
    next.blockName = std::move(childName);
    next.savedPathLength = savedPathLength;
    next.instance = instance;
    next.hasRecord = true;
    work.push_back(std::move(next));  // `frame` is not used after this
  }
}

// ---- flat walk ----------------------------------------------------------------

namespace {

// The pins of one block instance as seen from the top, in pin order: a pin
// name finds the net of its first entry. The names are taken over, not
// copied, and each is looked at once for ',' and ';': while none holds one,
// a pin is found by its name (through an index once the instance has many
// pins); otherwise the entries are searched as the "pin,net;" text they make,
// as a pin list is.
class InstancePins {
 public:
  void Add(std::string pin, std::string net) {
    if (plain_ && (HasSeparator(pin) || HasSeparator(net))) plain_ = false;
    entries_.emplace_back(std::move(pin), std::move(net));
    byPin_.clear();
    text_.clear();
  }
  bool Find(const std::string& pin, std::string& net) const {
    if (!plain_) {
      if (text_.empty())
        for (const auto& [name, entryNet] : entries_) text_.append(name).append(1, ',').append(entryNet).append(1, ';');
      return CSpiceBlock::FindPinListEntry(text_, pin, net);
    }
    const std::string* found = nullptr;
    if (entries_.size() <= kScanned) {
      for (const auto& [name, entryNet] : entries_)
        if (name == pin) {
          found = &entryNet;
          break;
        }
    } else {
      if (byPin_.empty())
        for (std::size_t i = 0; i < entries_.size(); ++i) byPin_.emplace(entries_[i].first, i);
      if (auto it = byPin_.find(pin); it != byPin_.end()) found = &entries_[it->second].second;
    }
    if (!found) return false;
    net = *found;
    return true;
  }

 private:
  static constexpr std::size_t kScanned = 8;
  // One pass of the C library's scan, which stops at a NUL too: a name that
  // holds one is scanned on from there.
  static bool HasSeparator(const std::string& name) {
    for (std::size_t at = std::strcspn(name.c_str(), ",;"); at < name.size();
         at += 1 + std::strcspn(name.c_str() + at + 1, ",;"))
      if (name[at] != '\0') return true;
    return false;
  }
  std::vector<std::pair<std::string, std::string>> entries_;
  // Pin name -> its first entry, made at the first look-up of a long list.
  mutable std::unordered_map<std::string_view, std::size_t> byPin_;
  // The entries as a pin list, made at the first look-up when not plain.
  mutable std::string text_;
  bool plain_ = true;
};

// What the flat walk needs of one block, read once however often the block
// is placed: the names its joins give its nets, and its ports by the nets
// they sit on.
struct FlatBlock {
  const CSpiceBlock::StringMap* shunts = nullptr;
  // The names of the block's nodes that are ground or global: the same node
  // at every level.
  const std::unordered_set<std::string>* globals = nullptr;
  // Resolved net name -> the pin-list keys of the port bits on it, in port order.
  std::unordered_map<std::string, std::vector<std::string>> portKeys;
  // Ground (a name beginning "GND") and the global nets are one node at every level.
  bool IsGlobal(const std::string& name) const {
    return name.compare(0, 3, "GND") == 0 || (globals && globals->count(name) != 0);
  }
};

// The pin-list key of bit `bit` of a port (the first bit 0), under which the
// parent lists the net of the instance's pin on it.
std::string BitKey(const std::string& name, std::size_t bit) { return name + '\x1f' + std::to_string(bit); }

const CSpiceBlock::StringMap kNoNames;

FlatBlock ReadFlatBlock(const ContainerT<IBlock>& block, const std::string& blockName, const BlockJoins* joins,
                        const CSpiceBlock* top) {
  FlatBlock flat;
  flat.shunts = top ? &top->shuntMerges : joins ? &joins->names : &kNoNames;
  if (joins) {
    flat.globals = &joins->designWide;
    // The testbench's warnings came with its record.
    if (!top) std::cout << joins->shuntWarnings << joins->netWarnings;
    for (const std::string& note : joins->widthNotes) std::cout << note << "\n";
  }
  IteratorT<IPort> ports;
  block->GetIterPorts(ports);
  for (; ports.IsValid(); ports++) {
    const CSpiceNet port(ports, flat.shunts);
    // The testbench's ports have no pins to join.
    if (!top) std::cout << CSpiceBlock::GlobalPortWarning(StripLibraryPrefix(blockName), port);
    for (std::size_t bit = 0; bit < port.members.size(); ++bit)
      flat.portKeys[port.members[bit].name].push_back(BitKey(port.name, bit));
  }
  return flat;
}

// Net names of the components of one configuration path: the resolved name
// (shunt merges, NET_ALIAS) at the top level; below it the net of the
// parent instance's pin on the port that the net is on, else the name of a
// global net, else "path\name". A net on an open pin, or on no port, is the
// block's own.
class FlatNetNames : public PathNetNames {
 public:
  std::string pathName;
  const InstancePins* parentPins = nullptr;
  const FlatBlock* block = nullptr;

  std::string NetName(const ContainerT<INet>& net, const ContainerT<IBus>& bus) const override {
    if (bus.IsValid()) return BusName(bus);
    const std::string name = CSpiceNet::ResolveNetName(net, block ? block->shunts : nullptr);
    if (pathName.empty()) return name;
    // Ground and the global nets (and the nets joined to them) are one node
    // at every level; another net is the parent's net on the pin of its
    // class's first port, which the parent has joined to the pins of the
    // class's other ports.
    if (net->IsGlobal() || (block && block->IsGlobal(name))) return name;
    std::string found;
    if (ParentNet(name, found)) return found;
    return pathName + "\\" + name;
  }
  const std::string* PathName() const override { return &pathName; }

  // The net of the parent that the block's net `name` meets through its
  // first connected port; false when there is none.
  bool ParentNet(const std::string& name, std::string& found) const {
    if (!block || !parentPins) return false;
    auto keys = block->portKeys.find(name);
    if (keys == block->portKeys.end()) return false;
    for (const std::string& key : keys->second)
      if (parentPins->Find(key, found) && !found.empty()) return true;
    return false;
  }

 private:
  // A bus on a pin of a leaf: the bus of the parent instance's pin of the
  // bus's name, else as a net is named.
  std::string BusName(const ContainerT<IBus>& bus) const {
    String labelText;
    bus->GetLabel(labelText);
    const std::string label = labelText.str();
    if (pathName.empty()) return label;
    std::string found;
    if (parentPins && parentPins->Find(label, found) && !found.empty()) return found;
    return pathName + "\\" + label;
  }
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
  // The paths come top down, each before the paths below it. A path's name
  // is its parent's name and one label more, so the names of the paths from
  // the top to the current one are beginnings of one text: `open` holds
  // those paths with the length of their names. A deep hierarchy costs the
  // length of its names, not a walk up to the top for every path.
  struct OpenPath {
    std::uint64_t index;
    std::size_t nameLength;
    bool root;
  };
  std::vector<OpenPath> open;
  std::string openName;
  // Block instance (its index and the index of the path it sits in) -> its
  // pins as seen from the top; dropped once the path below it is walked.
  std::unordered_map<std::string, InstancePins> pinLists;
  auto instanceKey = [](const Index& instance, const Index& path) {
    return CSpiceBlock::MakeInstanceKey(instance, std::to_string(path.GetValue64()));
  };
  // Block name -> what the walk needs of the block, read once a block.
  std::unordered_map<std::string, FlatBlock> flatBlocks;
  // The instances at a stop level (their keys), and the paths below them,
  // whose components the call of the instance stands for.
  std::unordered_set<std::string> stoppedInstances;
  std::unordered_set<std::uint64_t> stoppedPaths;
  for (; paths.IsValid(); paths++) {
    const ContainerT<IPath> path = paths;
    Index pathIndex;
    path->GetIndex(pathIndex);
    FlatNetNames netNames;
    std::string ownKey;  // the key of the instance that makes this path
    bool skipped = false;
    ContainerT<IPath> parentPath;
    if (path->GetParentPath(parentPath)) {
      Index parentPathIndex;
      parentPath->GetIndex(parentPathIndex);
      skipped = stoppedPaths.count(parentPathIndex.GetValue64()) != 0;
      while (!open.empty() && open.back().index != parentPathIndex.GetValue64()) open.pop_back();
      String label;
      path->GetName(label);
      if (open.empty()) {
        String pathText;  // not top down after all: the long way
        path->GetHierarchicalName(pathText, '\\');
        openName = pathText.str();
      } else {
        openName.resize(open.back().nameLength);
        if (!open.back().root) openName += '\\';
        openName += label.str();
      }
      netNames.pathName = openName;
      ContainerT<IComp> parent;
      path->GetParentComp(parent);
      Index parentIndex;
      parent->GetInstanceIndex(parentIndex);
      ownKey = instanceKey(parentIndex, parentPathIndex);
      if (skipped || stoppedInstances.count(ownKey) != 0) {
        skipped = true;
        stoppedPaths.insert(pathIndex.GetValue64());
      }
      // A pointer to an element stays valid while the map grows.
      auto pins = pinLists.find(ownKey);
      if (pins != pinLists.end()) netNames.parentPins = &pins->second;
    }
    open.push_back({pathIndex.GetValue64(), netNames.pathName.size(), !parentPath.IsValid()});
    ContainerT<IBlock> pathBlock;
    path->GetBlock(pathBlock);
    const std::string blockName = BlockName(pathBlock);
    auto [entry, added] = flatBlocks.try_emplace(blockName);
    // The testbench's shunts were read with its record.
    if (added)
      entry->second = ReadFlatBlock(pathBlock, blockName, joins ? joins->Find(blockName) : nullptr,
                                    netNames.pathName.empty() ? &topBlock : nullptr);
    netNames.block = &entry->second;
    IteratorT<IComp> comps;
    path->GetIterComps(comps);
    for (; comps.IsValid(); comps++) {
      if (skipped) break;
      const ContainerT<IComp> comp = comps;
      BitContainerT<ECompType> type;
      comp->GetType(type);
      if (type.Contains(CT_BLOCK)) {
        if (IsStopLevel(comp)) {
          // The block is not walked, here or below: the instance is a call of it.
          ContainerT<IBlock> child;
          comp->GetChildBlock(child);
          skipBlocks.insert(BlockName(child));
          Index index;
          comp->GetInstanceIndex(index);
          stoppedInstances.insert(instanceKey(index, pathIndex));
          CSpiceComp record;
          record.uidManager = &uidManager;
          record.FillFromPathComp(comps, walkSettings, names, netNames);
          visit(record);
          continue;
        }
        Index index;
        comp->GetInstanceIndex(index);
        InstancePins& list = pinLists[instanceKey(index, pathIndex)];
        ListT<PortPin> portPins;
        IteratorT<IPin> unmatched;
        comp->GetPortPins(portPins, unmatched);
        // Leaf pins inside the block may name a bus of the instance's pins as a whole.
        auto listBus = [&](const ContainerT<IPin>& pin, const std::string& name) {
          IteratorT<IBus> buses;
          pin->GetIterBusesConnected(buses);
          if (!buses.IsValid()) return;
          IteratorT<INet> nets;
          pin->GetIterNetsConnected(nets);
          list.Add(name, netNames.NetName(nets, buses));
        };
        for (auto port = portPins.GetIterator(); port.IsValid(); port++) {
          if (!port->pin.IsValid() || !port->pin->IsConnected()) continue;  // the port's bits are open
          String portName;
          port->port->GetName(portName);
          // The pin's nets meet the port's bits as the design database joins
          // them; a net that meets no bit is left out.
          IteratorT<INet> nets;
          port->pin->GetIterNetsConnected(nets);
          std::size_t netCount = 0;
          for (IteratorT<INet> net = nets; net.IsValid(); net++) ++netCount;
          const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(netCount, CSpiceComp::PortBitCount(port->port));
          std::size_t at = 0;
          for (IteratorT<INet> net = nets; net.IsValid(); net++, ++at)
            if (const std::size_t bit = meeting.BitOfNet(at); bit != Kelmar::PinBits::npos)
              list.Add(BitKey(portName.str(), bit), netNames.NetName(net, ContainerT<IBus>()));
          listBus(port->pin, portName.str());
        }
        for (; unmatched.IsValid(); unmatched++) {
          if (!unmatched->IsConnected()) continue;
          String pinName;
          unmatched->GetName(pinName);
          listBus(unmatched, pinName.str());
        }
      } else if (type.Contains(CT_LEAF)) {
        CSpiceComp record;
        record.uidManager = &uidManager;
        record.FillFromPathComp(comps, walkSettings, names, netNames);
        visit(record);
      }
    }
    if (!ownKey.empty()) pinLists.erase(ownKey);
  }
}
