// Net joins: the union of the nets that the schematic makes one node.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"
#include "spice/NetJoins.h"

using namespace Kelmar;

// ---- union of names ------------------------------------------------------------

NameUnion::Standing NameUnion::StandingOf(const std::string& name, bool global) {
  if (name.compare(0, 3, "GND") == 0) return kGround;
  return global ? kGlobal : kLocal;
}

bool NameUnion::Better(int a, int b) const {
  if (standing_[a] != standing_[b]) return standing_[a] > standing_[b];
  return !byName_ || names_[a] <= names_[b];
}

int NameUnion::Add(const std::string& name, Standing standing) {
  auto [entry, added] = ids_.try_emplace(name, static_cast<int>(names_.size()));
  const int id = entry->second;
  if (added) {
    names_.push_back(name);
    standing_.push_back(standing);
    parent_.push_back(id);
    size_.push_back(1);
    best_.push_back(id);
    return id;
  }
  if (standing > standing_[id]) {
    standing_[id] = standing;
    const int root = Find(id);
    if (standing > standing_[best_[root]] || (byName_ && Better(id, best_[root]))) best_[root] = id;
  }
  return id;
}

int NameUnion::Lookup(const std::string& name) const {
  auto it = ids_.find(name);
  return it == ids_.end() ? -1 : it->second;
}

int NameUnion::Find(int element) {
  while (parent_[element] != element) {
    parent_[element] = parent_[parent_[element]];
    element = parent_[element];
  }
  return element;
}

void NameUnion::Join(int first, int second) {
  int a = Find(first);
  int b = Find(second);
  if (a == b) return;
  const int best = Better(best_[a], best_[b]) ? best_[a] : best_[b];
  if (size_[a] < size_[b]) std::swap(a, b);
  parent_[b] = a;
  size_[a] += size_[b];
  best_[a] = best;
}

// ---- the design's joins ------------------------------------------------------------

// One block read, its names not yet settled (they wait for the joins of the
// global nets that later blocks may make).
struct DesignJoins::Pending {
  BlockJoins* joins = nullptr;
  NameUnion local;
  // The block's nets in order: label and the name it has without joins.
  std::vector<std::pair<std::string, std::string>> nets;
  // Per root of `local`: its first ground or global element, or -1.
  std::vector<int> designOf;
};

namespace {

int AddNet(NameUnion& names, const ContainerT<INet>& net) {
  const std::string label(net->LabelView());
  return names.Add(label, NameUnion::StandingOf(label, net->IsGlobal()));
}

bool IsShunt(const ContainerT<IComp>& comp) {
  String exclude;
  comp->GetAttribute("$$NotCommonProperty_EXCLUDE", exclude, AT_INSTANCE);
  if (exclude.IsEmpty()) comp->GetAttribute("EXCLUDE", exclude, AT_INSTANCE);
  return spicetext::IEquals(exclude.str(), "shunt");
}

}  // namespace

void DesignJoins::Build(const ContainerT<IBlock>& top, const StopLevel& isStopLevel) {
  blocks_.clear();
  design_ = NameUnion(true);
  // Depth first over the distinct blocks, each read once its children are.
  struct Frame {
    ContainerT<IBlock> block;
    std::string name;
    IteratorT<IComp> instances;
  };
  std::vector<Pending> pending;
  std::unordered_set<std::string> met;
  std::vector<Frame> work;
  auto open = [&](const ContainerT<IBlock>& block) {
    Frame frame;
    frame.block = block;
    String name;
    block->GetName(name);
    frame.name = name.str();
    block->GetIterComps(CT_BLOCK, frame.instances);
    met.insert(frame.name);
    work.push_back(std::move(frame));
  };
  open(top);
  while (!work.empty()) {
    Frame& frame = work.back();
    if (frame.instances.IsValid()) {
      const ContainerT<IComp> instance = frame.instances;
      frame.instances++;
      if (isStopLevel && isStopLevel(instance)) continue;
      ContainerT<IBlock> child;
      instance->GetChildBlock(child);
      if (!child.IsValid()) continue;
      String childName;
      child->GetName(childName);
      if (met.count(childName.str()) == 0) open(child);
      continue;
    }
    Pending& read = pending.emplace_back();
    read.joins = &blocks_[frame.name];
    ReadBlock(frame.block, isStopLevel, read);
    work.pop_back();
  }
  for (Pending& read : pending) Settle(read, *read.joins);
}

const BlockJoins* DesignJoins::Find(const std::string& blockName) const {
  auto it = blocks_.find(blockName);
  return it == blocks_.end() ? nullptr : &it->second;
}

void DesignJoins::ReadBlock(const ContainerT<IBlock>& block, const StopLevel& isStopLevel, Pending& read) {
  NameUnion& names = read.local;
  BlockJoins& joins = *read.joins;

  // The nets: a NET_ALIAS names its net.
  IteratorT<INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); nets++) {
    const int net = AddNet(names, nets);
    const std::string_view alias = nets->FindAttributeValue("NET_ALIAS", AT_INSTANCE);
    const std::string label = names.Name(net);
    if (!alias.empty()) {
      const std::string aliasName(alias);
      names.Join(names.Add(aliasName, NameUnion::StandingOf(aliasName, false)), net);
      read.nets.emplace_back(label, aliasName);
    } else {
      read.nets.emplace_back(label, label);
    }
  }

  // The components in order: shunts, and the instances of blocks whose ports
  // are joined inside.
  std::vector<int> firstOfClass;
  std::vector<int> touched;
  IteratorT<IComp> comps;
  block->GetIterComps(CT_ANY, comps);
  for (; comps.IsValid(); comps++) {
    const ContainerT<IComp> comp = comps;
    BitContainerT<ECompType> type;
    comp->GetType(type);
    if (!type.Contains(CT_BLOCK) && !type.Contains(CT_LEAF)) continue;
    if (IsShunt(comp)) {
      if (const char* problem = ShuntMergeProblem(comp)) {
        joins.shuntWarnings += problem;
        continue;
      }
      IteratorT<IPin> pin;
      comp->GetIterPins(pin);
      IteratorT<INet> first;
      pin->GetIterNetsConnected(first);
      pin++;
      IteratorT<INet> second;
      pin->GetIterNetsConnected(second);
      names.Join(AddNet(names, first), AddNet(names, second));
      continue;
    }
    if (!type.Contains(CT_BLOCK) || (isStopLevel && isStopLevel(comp))) continue;
    ContainerT<IBlock> child;
    comp->GetChildBlock(child);
    if (!child.IsValid()) continue;
    String childName;
    child->GetName(childName);
    auto found = blocks_.find(childName.str());
    if (found == blocks_.end() || &found->second == &joins) continue;
    const BlockJoins& inner = found->second;
    if (inner.classDesignName.empty()) continue;
    ListT<PortPin> portPins;
    IteratorT<IPin> unmatched;
    if (!comp->GetPortPins(portPins, unmatched)) continue;
    firstOfClass.resize(std::max(firstOfClass.size(), inner.classDesignName.size()), -1);
    std::size_t bitBase = 0;
    std::size_t portIndex = 0;
    for (auto port = portPins.GetIterator(); port.IsValid() && portIndex < inner.portBits.size(); port++, ++portIndex) {
      const std::size_t bits = static_cast<std::size_t>(inner.portBits[portIndex]);
      std::vector<int> pinNets;
      if (port->pin.IsValid() && port->pin->IsConnected()) {
        IteratorT<INet> net;
        port->pin->GetIterNetsConnected(net);
        for (; net.IsValid(); net++) pinNets.push_back(AddNet(names, net));
      }
      int width = 0;
      if (port->pin.IsValid()) port->pin->GetWidth(width);
      if ((bits > 1 || width > 1) && !pinNets.empty() && pinNets.size() != bits) {
        String pinName;
        port->pin->GetName(pinName);
        joins.widthNotes.push_back(
            CSpiceComp::PinWidthWarning(std::string(comp->LabelView()), pinName.str(), pinNets.size(), bits));
      }
      for (std::size_t bit = 0; bit < bits && bit < pinNets.size(); ++bit) {
        const int cls = inner.portClass[bitBase + bit];
        if (cls < 0) continue;
        int& first = firstOfClass[static_cast<std::size_t>(cls)];
        if (first < 0) {
          first = pinNets[bit];
          touched.push_back(cls);
        } else {
          names.Join(first, pinNets[bit]);
        }
      }
      bitBase += bits;
    }
    // A class on ground or a global net takes the parent's nets with it.
    for (int cls : touched) {
      const std::string& design = inner.classDesignName[static_cast<std::size_t>(cls)];
      if (!design.empty()) names.Join(names.Add(design, NameUnion::StandingOf(design, true)), firstOfClass[cls]);
      firstOfClass[static_cast<std::size_t>(cls)] = -1;
    }
    touched.clear();
  }

  // Ground and global elements joined in one class join across the design.
  read.designOf.assign(names.size(), -1);
  for (std::size_t e = 0; e < names.size(); ++e) {
    const int element = static_cast<int>(e);
    if (names.GetStanding(element) == NameUnion::kLocal) continue;
    const int here = design_.Add(names.Name(element), names.GetStanding(element));
    int& first = read.designOf[static_cast<std::size_t>(names.Find(element))];
    if (first < 0)
      first = element;
    else
      design_.Join(design_.Lookup(names.Name(first)), here);
  }

  // The ports, bit by bit, and the classes of their nets.
  std::unordered_map<int, int> classOfRoot;
  auto classOf = [&](int element) {
    const int root = names.Find(element);
    auto [entry, added] = classOfRoot.try_emplace(root, static_cast<int>(joins.classDesignName.size()));
    if (added) {
      const std::size_t at = static_cast<std::size_t>(root);
      const int design = at < read.designOf.size() ? read.designOf[at] : -1;
      joins.classDesignName.push_back(design < 0 ? std::string() : names.Name(design));
    }
    return entry->second;
  };
  IteratorT<IPort> ports;
  block->GetIterPorts(ports);
  for (; ports.IsValid(); ports++) {
    int bits = 0;
    if (ports->IsConnected()) {
      IteratorT<INet> net;
      ports->GetIterNetsConnected(net);
      for (; net.IsValid(); net++, ++bits) joins.portClass.push_back(classOf(AddNet(names, net)));
    }
    if (bits == 0) {
      joins.portClass.push_back(-1);
      bits = 1;
    }
    joins.portBits.push_back(bits);
  }
  // A net first met on a port was added after designOf was sized.
  read.designOf.resize(names.size(), -1);
}

void DesignJoins::Settle(Pending& read, BlockJoins& joins) {
  NameUnion& names = read.local;
  for (const auto& [label, plain] : read.nets) {
    const int root = names.Find(names.Lookup(label));
    const int design = read.designOf[static_cast<std::size_t>(root)];
    const std::string& name = design < 0 ? names.ClassName(root) : design_.ClassName(design_.Lookup(names.Name(design)));
    if (name != plain) joins.names.emplace(label, name);
    if (design >= 0) joins.designWide.insert(name);
  }
}
