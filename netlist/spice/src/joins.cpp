// Net joins: the union of the nets that the schematic makes one node.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <kelmar/Kelmar.h>

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"
#include "spice/NameRegister.h"
#include "spice/NetJoins.h"

using namespace Kelmar;

// ---- union of names ------------------------------------------------------------

NameUnion::Standing NameUnion::StandingOf(const std::string& name, bool global) {
  if (name.compare(0, 3, "GND") == 0) return kGround;
  return global ? kGlobal : kLocal;
}

bool NameUnion::Better(int a, int b) const {
  if (standing_[a] != standing_[b]) return standing_[a] > standing_[b];
  return !byName_ || *names_[a] <= *names_[b];
}

int NameUnion::Add(const std::string& name, Standing standing) {
  if (auto found = ids_.find(name); found != ids_.end()) {
    const int id = found->second;
    if (standing > standing_[id]) {
      standing_[id] = standing;
      const int root = Find(id);
      if (standing > standing_[best_[root]] || (byName_ && Better(id, best_[root]))) best_[root] = id;
    }
    return id;
  }
  const int id = static_cast<int>(names_.size());
  names_.push_back(&ids_.emplace(name, id).first->first);
  standing_.push_back(standing);
  parent_.push_back(id);
  size_.push_back(1);
  best_.push_back(id);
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
  ContainerT<IBlock> block;
  std::string name;
  BlockJoins joins;
  BlockPorts* ports = nullptr;
  NameUnion local;
  // Per element: whether it is a net's label, and the element of the net's
  // NET_ALIAS (-1: none); the name it has without joins is the alias's, else
  // its label.
  std::vector<bool> isNet;
  std::vector<int> aliasOf;
  // Per root of `local`: its first ground or global element, or -1.
  std::vector<int> designOf;
};

namespace {

// In a block's union a global net is kept under its name behind this mark,
// apart from a local net or NET_ALIAS of the same name: global is a property
// of the net, and a local net named like a global net held elsewhere stays
// local. Ground (a name beginning "GND") is ground by its name alone.
constexpr char kGlobalMark = '\x01';

std::string GlobalKey(std::string_view name) {
  if (name.substr(0, 3) == "GND") return std::string(name);
  std::string key(1, kGlobalMark);
  key.append(name);
  return key;
}

// The name of an element of a block's union, without the mark.
std::string_view Plain(const std::string& key) {
  std::string_view name(key);
  if (!name.empty() && name.front() == kGlobalMark) name.remove_prefix(1);
  return name;
}

// Every name the block's nets have: their labels and NET_ALIAS names.
void ReserveNetNames(const ContainerT<IBlock>& block, NameRegister& taken) {
  IteratorT<INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); nets++) {
    taken.Reserve(std::string(nets->LabelView()));
    const std::string_view alias = nets->FindAttributeValue("NET_ALIAS", AT_INSTANCE);
    if (!alias.empty()) taken.Reserve(std::string(alias));
  }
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
    read.block = frame.block;
    read.name = frame.name;
    read.ports = &ports_[frame.name];
    ReadBlock(frame.block, isStopLevel, read);
    work.pop_back();
  }
  NameGlobalNodes(pending);
  for (Pending& read : pending) {
    Settle(read, read.joins);
    BlockJoins& joins = read.joins;
    const BlockPorts& ports = *read.ports;
    std::vector<int> bitsOfClass(ports.classDesignName.size(), 0);
    for (int cls : ports.portClass)
      if (cls >= 0) ++bitsOfClass[static_cast<std::size_t>(cls)];
    if (std::find_if(bitsOfClass.begin(), bitsOfClass.end(), [](int bits) { return bits > 1; }) != bitsOfClass.end())
      for (int cls : ports.portClass)
        joins.portGroups.push_back(cls >= 0 && bitsOfClass[static_cast<std::size_t>(cls)] > 1 ? cls : -1);
    // Only what some block needs is kept.
    if (!joins.names.empty() || !joins.designWide.empty() || !joins.shuntWarnings.empty() || !joins.netWarnings.empty() ||
        !joins.widthNotes.empty() ||
        !joins.portGroups.empty())
      blocks_.emplace(read.name, std::move(read.joins));
  }
  ports_.clear();
}

void DesignJoins::NameGlobalNodes(const std::vector<Pending>& pending) {
  globalNames_.clear();
  globalRenames_.clear();
  std::unordered_set<std::string> seen;
  for (std::size_t e = 0; e < design_.size(); ++e) {
    const int element = static_cast<int>(e);
    if (design_.ClassStanding(element) != NameUnion::kGlobal) continue;
    const std::string& name = design_.ClassName(element);
    if (seen.insert(name).second) globalNames_.push_back(name);
  }
  std::sort(globalNames_.begin(), globalNames_.end());
  bool twins = false;
  std::unordered_set<std::string> folded;
  for (const std::string& name : globalNames_) twins |= !folded.insert(spicetext::Lower(name)).second;
  if (!twins) return;
  // Global nets whose names differ only in case are two nets, and SPICE
  // reads names without regard to case: of such names the one that sorts
  // first keeps it, the others' nodes take a name (first letter and a
  // number) that no net of the design has, in any block: a ".global" name
  // is global in every subcircuit.
  NameRegister taken;
  for (const Pending& read : pending) ReserveNetNames(read.block, taken);
  folded.clear();
  for (const std::string& name : globalNames_) {
    taken.Reserve(name);
    if (!folded.insert(spicetext::Lower(name)).second) globalRenames_.emplace(name, taken.MakeUnique(name));
  }
}

const std::string& DesignJoins::GlobalNodeBase(const std::string& name) const {
  auto renamed = globalRenames_.find(name);
  return renamed == globalRenames_.end() ? name : renamed->second;
}

const BlockJoins* DesignJoins::Find(const std::string& blockName) const {
  static const BlockJoins kNone;
  auto it = blocks_.find(blockName);
  return it == blocks_.end() ? &kNone : &it->second;
}

void DesignJoins::ReadBlock(const ContainerT<IBlock>& block, const StopLevel& isStopLevel, Pending& read) {
  NameUnion& names = read.local;
  BlockJoins& joins = read.joins;
  BlockPorts& ports = *read.ports;
  std::string label;
  // The element of a net: its label, marked as a net's.
  auto addNet = [&](const ContainerT<INet>& net) {
    const bool global = net->IsGlobal();
    const std::string_view netLabel = net->LabelView();
    if (global)
      label = GlobalKey(netLabel);
    else
      label.assign(netLabel);
    const int element = names.Add(label, NameUnion::StandingOf(label, global));
    if (read.isNet.size() < names.size()) {
      read.isNet.resize(names.size(), false);
      read.aliasOf.resize(names.size(), -1);
    }
    read.isNet[static_cast<std::size_t>(element)] = true;
    return element;
  };

  // The nets: a NET_ALIAS names its net; ground and the global nets are
  // kept whatever joins them (a join elsewhere may rename a global net).
  std::vector<std::pair<int, std::string>> aliases;
  IteratorT<INet> nets;
  block->GetIterNets(nets);
  for (; nets.IsValid(); nets++) {
    const std::string_view alias = nets->FindAttributeValue("NET_ALIAS", AT_INSTANCE);
    const std::string_view netLabel = nets->LabelView();
    if (alias.empty() && !nets->IsGlobal() && netLabel.substr(0, 3) != "GND") continue;
    const int net = addNet(nets);
    if (!alias.empty()) aliases.emplace_back(net, std::string(alias));
  }
  // An alias is a join like any other: the net meets every net of the
  // alias's name, whatever name their class takes in the end (the alias is
  // a net's name here). It names a global net only when the block holds
  // that global net.
  for (const auto& [net, alias] : aliases) {
    int named = names.Lookup(GlobalKey(alias));
    if (named < 0 || names.GetStanding(named) == NameUnion::kLocal) named = names.Add(alias, NameUnion::StandingOf(alias, false));
    read.isNet.resize(names.size(), false);
    read.aliasOf.resize(names.size(), -1);
    read.isNet[static_cast<std::size_t>(named)] = true;
    read.aliasOf[static_cast<std::size_t>(net)] = named;
    names.Join(named, net);
  }

  // The components in order: shunts, and the instances of blocks whose ports
  // are joined inside.
  std::vector<int> firstOfClass;
  std::vector<int> touched;
  std::vector<int> bitNets;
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
      const int firstNet = addNet(first);
      names.Join(firstNet, addNet(second));
      continue;
    }
    if (!type.Contains(CT_BLOCK) || (isStopLevel && isStopLevel(comp))) continue;
    ContainerT<IBlock> child;
    comp->GetChildBlock(child);
    if (!child.IsValid()) continue;
    String childName;
    child->GetName(childName);
    auto found = ports_.find(childName.str());
    if (found == ports_.end() || &found->second == &ports) continue;
    const BlockPorts& inner = found->second;
    ListT<PortPin> portPins;
    IteratorT<IPin> unmatched;
    if (!comp->GetPortPins(portPins, unmatched)) continue;
    firstOfClass.resize(std::max(firstOfClass.size(), inner.classDesignName.size()), -1);
    std::size_t bitBase = 0;
    std::size_t portIndex = 0;
    for (auto port = portPins.GetIterator(); port.IsValid() && portIndex < inner.portBits.size(); port++, ++portIndex) {
      const std::size_t bits = static_cast<std::size_t>(inner.portBits[portIndex]);
      // The pin's net on each bit of the port that a class of the child
      // joins (-1: another net, or none), as the design database meets them.
      bitNets.assign(bits, -1);
      std::size_t netCount = 0;
      IteratorT<INet> net;
      if (port->pin.IsValid() && port->pin->IsConnected()) {
        port->pin->GetIterNetsConnected(net);
        for (IteratorT<INet> counted = net; counted.IsValid(); counted++) ++netCount;
      }
      const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(netCount, bits);
      for (std::size_t at = 0; net.IsValid(); net++, ++at) {
        const std::size_t bit = meeting.BitOfNet(at);
        if (bit == Kelmar::PinBits::npos) continue;  // a first net beyond the port's bits
        const int cls = inner.portClass[bitBase + bit];
        if (cls >= 0 && inner.classJoins[static_cast<std::size_t>(cls)]) bitNets[bit] = addNet(net);
      }
      if (meeting.Mismatched()) {
        String pinName;
        port->pin->GetName(pinName);
        joins.widthNotes.push_back(CSpiceComp::PinWidthWarning(std::string(comp->LabelView()), pinName.str(), meeting));
      }
      for (std::size_t bit = 0; bit < bits; ++bit) {
        const int cls = inner.portClass[bitBase + bit];
        if (cls < 0 || bitNets[bit] < 0) continue;
        int& first = firstOfClass[static_cast<std::size_t>(cls)];
        if (first < 0) {
          first = bitNets[bit];
          touched.push_back(cls);
        } else {
          names.Join(first, bitNets[bit]);
        }
      }
      bitBase += bits;
    }
    // A class on ground or a global net takes the parent's nets with it.
    for (int cls : touched) {
      const std::string& design = inner.classDesignName[static_cast<std::size_t>(cls)];
      if (!design.empty()) names.Join(names.Add(GlobalKey(design), NameUnion::StandingOf(design, true)), firstOfClass[cls]);
      firstOfClass[static_cast<std::size_t>(cls)] = -1;
    }
    touched.clear();
  }

  // Ground and global elements joined in one class join across the design.
  read.designOf.assign(names.size(), -1);
  for (std::size_t e = 0; e < names.size(); ++e) {
    const int element = static_cast<int>(e);
    if (names.GetStanding(element) == NameUnion::kLocal) continue;
    const int here = design_.Add(std::string(Plain(names.Name(element))), names.GetStanding(element));
    int& first = read.designOf[static_cast<std::size_t>(names.Find(element))];
    if (first < 0)
      first = element;
    else
      design_.Join(design_.Lookup(std::string(Plain(names.Name(first)))), here);
  }

  // The ports, bit by bit, and the classes of their nets.
  std::unordered_map<int, int> classOfRoot;
  auto classOf = [&](int element) {
    const int root = names.Find(element);
    auto [entry, added] = classOfRoot.try_emplace(root, static_cast<int>(ports.classDesignName.size()));
    if (added) {
      const std::size_t at = static_cast<std::size_t>(root);
      const int design = at < read.designOf.size() ? read.designOf[at] : -1;
      ports.classDesignName.push_back(design < 0 ? std::string() : std::string(Plain(names.Name(design))));
    }
    return entry->second;
  };
  IteratorT<IPort> port;
  block->GetIterPorts(port);
  for (; port.IsValid(); port++) {
    int bits = 0;
    if (port->IsConnected()) {
      IteratorT<INet> net;
      port->GetIterNetsConnected(net);
      for (; net.IsValid(); net++, ++bits) ports.portClass.push_back(classOf(addNet(net)));
    }
    if (bits == 0) {
      ports.portClass.push_back(-1);
      bits = 1;
    }
    ports.portBits.push_back(bits);
  }
  // A net first met on a port was added after designOf was sized.
  read.designOf.resize(names.size(), -1);
  // Which classes join the pins of a call.
  std::vector<int> bitsOfClass(ports.classDesignName.size(), 0);
  for (int cls : ports.portClass)
    if (cls >= 0) ++bitsOfClass[static_cast<std::size_t>(cls)];
  ports.classJoins.resize(bitsOfClass.size());
  for (std::size_t cls = 0; cls < bitsOfClass.size(); ++cls)
    ports.classJoins[cls] = bitsOfClass[cls] > 1 || !ports.classDesignName[cls].empty();
}

void DesignJoins::Settle(Pending& read, BlockJoins& joins) {
  NameUnion& names = read.local;
  // Local classes named like a global net of the design (which this block
  // does not hold): root -> the name they take instead.
  std::unordered_map<int, std::string> shadows;
  NameRegister taken;
  bool takenFilled = false;
  for (std::size_t e = 0; e < read.isNet.size(); ++e) {
    if (!read.isNet[e]) continue;
    const int element = static_cast<int>(e);
    const int root = names.Find(element);
    const int design = read.designOf[static_cast<std::size_t>(root)];
    const std::string* name = design < 0 ? &names.ClassName(root)
                                         : &design_.ClassName(design_.Lookup(std::string(Plain(names.Name(design)))));
    if (design < 0) {
      const int global = design_.Lookup(*name);
      if (global >= 0 && design_.ClassStanding(global) == NameUnion::kGlobal) {
        auto [shadow, added] = shadows.try_emplace(root);
        if (added) {
          if (!takenFilled) {
            // Every name of the block and every global name is taken.
            ReserveNetNames(read.block, taken);
            for (std::size_t g = 0; g < design_.size(); ++g) taken.Reserve(design_.Name(static_cast<int>(g)));
            // and the names that global case twins take for their nodes.
            for (const auto& twin : globalRenames_) taken.Reserve(twin.second);
            takenFilled = true;
          }
          shadow->second = taken.MakeUnique(*name);
          joins.netWarnings += "Warning: Net " + *name + " of " + StripLibraryPrefix(read.name) +
                               " is not the global net " + *name + ", which the block does not hold: it is named " +
                               shadow->second + "\n";
        }
        name = &shadow->second;
      }
    }
    const int alias = read.aliasOf[e];
    const std::string_view own = Plain(names.Name(element));
    if (*name != Plain(names.Name(alias < 0 ? element : alias))) joins.names.emplace(std::string(own), *name);
    if (design >= 0 && name->compare(0, 3, "GND") != 0) joins.designWide.insert(*name);
  }
}
