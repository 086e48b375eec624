// The handle classes: queries on the records of a loaded design.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model.h"
#include "port/path.h"

namespace Kelmar {

using namespace detail;

namespace {

using SnapPtr = std::shared_ptr<const Snap>;

Result Invalid() { return Result::Failure(E_KELMAR_INVALID, "object is not valid"); }
Result NotFound(const std::string& what) { return Result::Failure(E_KELMAR_NOTFOUND, what); }
Result NotOpen() { return Result::Failure(E_KELMAR_NOTOPEN, "the design database is not open"); }

Result FindAttr(const Attributes& attrs, const String& name, String& value, EAttributeType type, int params) {
  value.Empty();
  const Attribute* best = nullptr;
  for (const Attribute& a : attrs) {
    bool match = params == SP_EXACT ? a.GetName() == name : a.GetName().Compare(name, params) == 0;
    if (!match) continue;
    if (type != AT_ANY) {
      if (a.GetType() == type) {
        best = &a;
        break;
      }
      continue;
    }
    if (!best || a.GetType() > best->GetType()) best = &a;
  }
  if (!best) return NotFound("no attribute \"" + name.str() + "\"");
  value = best->GetValue();
  return {};
}

Result ListAttrs(const Attributes& attrs, ListAttribute& list) {
  list.Clear();
  for (const Attribute& a : attrs) list.Add(a);
  return {};
}

template <typename T, typename R>
IteratorT<T> MakeIter(const SnapPtr& snap, const std::vector<R>& recs) {
  std::vector<T> items;
  items.reserve(recs.size());
  for (const auto& r : recs) items.push_back(Access::Make<T>(snap, &*r));
  return IteratorT<T>(std::move(items));
}

template <typename T, typename R>
ContainerT<T> MakeOne(const SnapPtr& snap, const R* rec) {
  return ContainerT<T>(Access::Make<T>(snap, rec));
}

template <typename R>
Result GroupIndexes(const std::vector<R>& groups, EGroupType type, ListT<Index>& list) {
  list.Clear();
  for (const auto& g : groups)
    if (type == GT_ANY || g->type == type) list.Add(g->index);
  return {};
}

// Finds an object of a block by Index in one of its lists.
template <typename R>
const R* FindIn(const std::vector<std::unique_ptr<R>>& list, const Index& index) {
  for (const auto& r : list)
    if (r->index == index) return r.get();
  return nullptr;
}

const PathRec* FirstPathOfBlock(const ConfigRec& config, const BlockRec* block) {
  for (const auto& p : config.paths)
    if (p->block == block) return p.get();
  return nullptr;
}

}  // namespace

// --- paths of a configuration ----------------------------------------------

namespace detail {

namespace {

// The number of paths below a block (itself included), saturated at `limit`;
// counted over the block hierarchy without making the paths.
std::size_t CountPaths(const BlockRec* top, std::size_t limit) {
  std::unordered_map<const BlockRec*, std::size_t> count;
  std::vector<std::pair<const BlockRec*, std::size_t>> stack{{top, 0}};
  while (!stack.empty()) {
    auto& [block, next] = stack.back();
    const auto& comps = block->comps;
    while (next < comps.size() && (!comps[next]->child || count.count(comps[next]->child))) ++next;
    if (next < comps.size()) {
      stack.emplace_back(comps[next]->child, 0);
      continue;
    }
    std::size_t n = 1;
    for (const auto& c : comps)
      if (c->child) n = std::min(limit, n + count[c->child]);
    count[block] = n;
    stack.pop_back();
  }
  return count[top];
}

}  // namespace

void BuildPaths(const Snap& snap, const ConfigRec& config) {
  if (config.built) return;
  config.built = true;
  constexpr std::size_t kMaxPaths = 1000000;
  if (CountPaths(config.top, kMaxPaths + 1) > kMaxPaths) {
    config.tooLarge = true;
    return;
  }
  auto make = [&](const BlockRec* block, const CompRec* comp, PathRec* parent) {
    auto p = std::make_unique<PathRec>();
    p->kind = OT_PATH;
    p->index = Index(++snap.nextPathSerial, config.top->index.GetNumber(), OT_PATH);
    p->config = &config;
    p->block = block;
    p->parentComp = comp;
    p->parent = parent;
    PathRec* raw = p.get();
    config.pathByIndex[p->index.GetValue64()] = raw;
    config.paths.push_back(std::move(p));
    if (parent) parent->children.push_back(raw);
    return raw;
  };
  // Depth first, a path before the paths below it, children in instance order.
  std::vector<std::pair<PathRec*, std::size_t>> stack;
  stack.emplace_back(make(config.top, nullptr, nullptr), 0);
  while (!stack.empty()) {
    auto& [path, next] = stack.back();
    const auto& comps = path->block->comps;
    while (next < comps.size() && !comps[next]->child) ++next;
    if (next == comps.size()) {
      stack.pop_back();
      continue;
    }
    const CompRec* comp = comps[next++].get();
    if (config.paths.size() >= kMaxPaths) {
      config.tooLarge = true;
      config.paths.clear();
      config.pathByIndex.clear();
      return;
    }
    PathRec* child = make(comp->child, comp, path);
    stack.emplace_back(child, 0);
  }
}

}  // namespace detail

namespace {

Result ConfigPaths(const SnapPtr& snap, const ConfigRec* config) {
  BuildPaths(*snap, *config);
  if (config->tooLarge)
    return Result::Failure(E_KELMAR_ACCESS, "configuration \"" + config->name + "\" has too many paths");
  return {};
}

}  // namespace

// --- IObject ---------------------------------------------------------------

Result IObject::Check() const { return m_obj ? Result() : Invalid(); }

Result IObject::GetIndex(Index& index) const {
  index = Index();
  if (!m_obj) return Invalid();
  index = m_obj->index;
  return {};
}

Result IObject::GetName(String& name) const {
  name.Empty();
  return m_obj ? NotFound("object has no name") : Invalid();
}

// --- IBlock ----------------------------------------------------------------

const BlockRec* IBlock::Rec() const { return static_cast<const BlockRec*>(m_obj); }

Result IBlock::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = Rec()->name;
  return {};
}

Result IBlock::GetType(BitContainerT<EBlockType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  type = Rec()->type;
  return {};
}

Result IBlock::GetIterComps(const BitContainerT<ECompType>& filter, IteratorT<IComp>& iter) const {
  iter = IteratorT<IComp>();
  if (!m_obj) return Invalid();
  BitContainerT<ECompType> any(CT_ANY);
  bool all = filter.IsEmpty() || filter.Contains(CT_ANY);
  std::vector<IComp> items;
  items.reserve(Rec()->comps.size());
  for (const auto& c : Rec()->comps)
    if (all || c->type.Intersects(filter)) items.push_back(Access::Make<IComp>(m_snap, c.get()));
  iter = IteratorT<IComp>(std::move(items));
  return {};
}

Result IBlock::GetIterComps(IteratorT<IComp>& iter) const {
  return GetIterComps(BitContainerT<ECompType>(), iter);
}

Result IBlock::GetIterNets(IteratorT<INet>& iter) const {
  iter = IteratorT<INet>();
  if (!m_obj) return Invalid();
  iter = MakeIter<INet>(m_snap, Rec()->nets);
  return {};
}

Result IBlock::GetIterBuses(IteratorT<IBus>& iter) const {
  iter = IteratorT<IBus>();
  if (!m_obj) return Invalid();
  iter = MakeIter<IBus>(m_snap, Rec()->buses);
  return {};
}

Result IBlock::GetIterPorts(IteratorT<IPort>& iter) const {
  iter = IteratorT<IPort>();
  if (!m_obj) return Invalid();
  iter = MakeIter<IPort>(m_snap, Rec()->ports);
  return {};
}

Result IBlock::GetComp(const Index& index, ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  const ObjRec* o = m_snap->Find(index);
  if (!o || o->kind != OT_COMP || static_cast<const CompRec*>(o)->block != Rec())
    return NotFound("no component " + index.ToString() + " in block \"" + Rec()->name + "\"");
  comp = MakeOne<IComp>(m_snap, o);
  return {};
}

Result IBlock::GetNet(const Index& index, ContainerT<INet>& net) const {
  net = ContainerT<INet>();
  if (!m_obj) return Invalid();
  const ObjRec* o = m_snap->Find(index);
  if (!o || o->kind != OT_NET || static_cast<const NetRec*>(o)->block != Rec())
    return NotFound("no net " + index.ToString() + " in block \"" + Rec()->name + "\"");
  net = MakeOne<INet>(m_snap, o);
  return {};
}

Result IBlock::GetBus(const Index& index, ContainerT<IBus>& bus) const {
  bus = ContainerT<IBus>();
  if (!m_obj) return Invalid();
  const ObjRec* o = m_snap->Find(index);
  if (!o || o->kind != OT_BUS || static_cast<const BusRec*>(o)->block != Rec())
    return NotFound("no bus " + index.ToString() + " in block \"" + Rec()->name + "\"");
  bus = MakeOne<IBus>(m_snap, o);
  return {};
}

Result IBlock::GetPort(const Index& index, ContainerT<IPort>& port) const {
  port = ContainerT<IPort>();
  if (!m_obj) return Invalid();
  const ObjRec* o = m_snap->Find(index);
  if (!o || o->kind != OT_PORT || static_cast<const PortRec*>(o)->block != Rec())
    return NotFound("no port " + index.ToString() + " in block \"" + Rec()->name + "\"");
  port = MakeOne<IPort>(m_snap, o);
  return {};
}

Result IBlock::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(Rec()->attrs, name, value, type, SP_EXACT);
}

Result IBlock::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(Rec()->attrs, list);
}

Result IBlock::GetDefaultConfigIndex(Index& index) const {
  index = Index();
  if (!m_obj) return Invalid();
  index = Rec()->config->index;
  return {};
}

Result IBlock::GetParentComp(ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  comp = MakeOne<IComp>(m_snap, Rec()->def.get());
  return {};
}

Result IBlock::GetListOwnedGroups(EGroupType type, ListT<Index>& groups) const {
  groups.Clear();
  if (!m_obj) return Invalid();
  return GroupIndexes(Rec()->groups, type, groups);
}

// --- IComp -----------------------------------------------------------------

const CompRec* IComp::Rec() const {
  return m_obj && m_obj->kind == OT_COMP ? static_cast<const CompRec*>(m_obj) : nullptr;
}
const DefRec* IComp::Def() const {
  return m_obj && m_obj->kind == OT_DEFINITION ? static_cast<const DefRec*>(m_obj) : nullptr;
}

namespace {
Result NotOnDefinition() { return Result::Failure(E_KELMAR_INVALID, "not a query of a definition"); }
}  // namespace

Result IComp::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = Rec() ? Rec()->name : Def()->name;
  return {};
}

Result IComp::GetLabel(String& label) const {
  label.Empty();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  label = Rec()->label;
  return {};
}

Result IComp::GetType(BitContainerT<ECompType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  if (Rec()) {
    type = Rec()->type;
  } else {
    type.Add(Def()->block ? CT_BLOCK : CT_LEAF);
  }
  return {};
}

Result IComp::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  block = MakeOne<IBlock>(m_snap, Rec()->block);
  return {};
}

Result IComp::GetChildBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  const BlockRec* child = Rec() ? Rec()->child : Def()->block;
  if (!child) return NotFound("component has no child block");
  block = MakeOne<IBlock>(m_snap, child);
  return {};
}

Result IComp::GetPartitionName(String& partition) const {
  partition.Empty();
  if (!m_obj) return Invalid();
  partition = Rec() ? Rec()->partition : Def()->partition;
  return {};
}

Result IComp::GetAttribute(const String& name, String& value, EAttributeType type) const {
  return GetAttribute(name, value, type, SP_EXACT);
}

Result IComp::GetAttribute(const String& name, String& value, EAttributeType type, int searchParams) const {
  value.Empty();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotFound("no attribute \"" + name.str() + "\"");
  return FindAttr(Rec()->attrs, name, value, type, searchParams);
}

Result IComp::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  if (!Rec()) return {};
  return ListAttrs(Rec()->attrs, list);
}

Result IComp::GetInstanceIndex(Index& index) const {
  index = Index();
  if (!m_obj) return Invalid();
  index = m_obj->index;
  return {};
}

Result IComp::GetPath(ContainerT<IPath>& path) const {
  path = ContainerT<IPath>();
  if (!m_obj) return Invalid();
  if (!m_path) return NotFound("component was not reached through a configuration");
  path = MakeOne<IPath>(m_snap, m_path);
  return {};
}

Result IComp::GetParentConfig(ContainerT<IConfig>& config) const {
  config = ContainerT<IConfig>();
  if (!m_obj) return Invalid();
  if (m_path) {
    config = MakeOne<IConfig>(m_snap, m_path->config);
  } else if (Rec()) {
    config = MakeOne<IConfig>(m_snap, Rec()->block->config.get());
  } else {
    return NotOnDefinition();
  }
  return {};
}

Result IComp::GetIterPins(IteratorT<IPin>& iter) const {
  iter = IteratorT<IPin>();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  std::vector<IPin> items;
  items.reserve(Rec()->pins.size());
  for (const auto& p : Rec()->pins) items.push_back(Access::MakePin(m_snap, p.get(), m_path));
  iter = IteratorT<IPin>(std::move(items));
  return {};
}

Result IComp::GetPinsCount(int& count) const {
  count = 0;
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  count = static_cast<int>(Rec()->pins.size());
  return {};
}

Result IComp::GetPinsCount(long& count) const {
  int n = 0;
  Result r = GetPinsCount(n);
  count = n;
  return r;
}

Result IComp::GetListGroups(EGroupType type, ListT<Index>& groups) const {
  groups.Clear();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  return GroupIndexes(Rec()->groups, type, groups);
}

Result IComp::GetAssociatedPort(ContainerT<IPort>& port) const {
  port = ContainerT<IPort>();
  if (!m_obj) return Invalid();
  if (!Rec() || !Rec()->port) return NotFound("component does not stand for a port");
  port = MakeOne<IPort>(m_snap, Rec()->port);
  return {};
}

Result IComp::GetDefinition(ContainerT<IComp>& definition) const {
  definition = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  const DefRec* def = Rec() ? Rec()->def : Def();
  definition = MakeOne<IComp>(m_snap, def);
  return {};
}

Result IComp::GetListInstances(ListT<Index>& instances) const {
  instances.Clear();
  if (!m_obj) return Invalid();
  const DefRec* def = Rec() ? Rec()->def : Def();
  for (const CompRec* c : def->instances) instances.Add(c->index);
  return {};
}

// --- ITerminal: what pins and ports answer alike ----------------------------

const TerminalRec* ITerminal::Terminal() const { return static_cast<const TerminalRec*>(m_obj); }

Result ITerminal::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = Terminal()->name;
  return {};
}

Result ITerminal::GetType(EPinType& type) const {
  type = PT_NONE;
  if (!m_obj) return Invalid();
  type = Terminal()->type;
  return {};
}

Result ITerminal::GetType(int& type) const {
  EPinType t = PT_NONE;
  Result r = GetType(t);
  type = t;
  return r;
}

Result ITerminal::GetType(BitContainerT<EPinType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  type.Add(Terminal()->type);
  return {};
}

Result ITerminal::GetWidth(int& width) const {
  width = 0;
  if (!m_obj) return Invalid();
  width = Terminal()->width;
  return {};
}

bool ITerminal::IsConnected() const { return m_obj && (!Terminal()->nets.empty() || !Terminal()->buses.empty()); }

Result ITerminal::IsConnected(bool& connected) const {
  connected = IsConnected();
  return m_obj ? Result() : Invalid();
}

Result ITerminal::GetIterNetsConnected(IteratorT<INet>& iter) const {
  iter = IteratorT<INet>();
  if (!m_obj) return Invalid();
  iter = MakeIter<INet>(m_snap, Terminal()->nets);
  return {};
}

Result ITerminal::GetIterBusesConnected(IteratorT<IBus>& iter) const {
  iter = IteratorT<IBus>();
  if (!m_obj) return Invalid();
  iter = MakeIter<IBus>(m_snap, Terminal()->buses);
  return {};
}

Result ITerminal::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(Terminal()->attrs, name, value, type, SP_EXACT);
}

Result ITerminal::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(Terminal()->attrs, list);
}

// --- IPin ------------------------------------------------------------------

const PinRec* IPin::Rec() const { return static_cast<const PinRec*>(m_obj); }

Result IPin::GetParent(ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  comp = ContainerT<IComp>(Access::MakeComp(m_snap, Rec()->comp, m_path));
  return {};
}

// --- IPort -----------------------------------------------------------------

const PortRec* IPort::Rec() const { return static_cast<const PortRec*>(m_obj); }

Result IPort::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, Rec()->block);
  return {};
}

Result IPort::GetAssociatedComp(ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  if (!Rec()->comp) return NotFound("port has no component");
  comp = MakeOne<IComp>(m_snap, Rec()->comp);
  return {};
}

// --- INet ------------------------------------------------------------------

const NetRec* INet::Rec() const { return static_cast<const NetRec*>(m_obj); }

Result INet::GetName(String& name) const { return GetLabel(name); }

Result INet::GetLabel(String& label) const {
  label.Empty();
  if (!m_obj) return Invalid();
  label = Rec()->label;
  return {};
}

bool INet::IsGlobal() const { return m_obj && Rec()->global; }

Result INet::IsGlobal(bool& global) const {
  global = IsGlobal();
  return m_obj ? Result() : Invalid();
}

Result INet::GetType(BitContainerT<ENetType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  type = Rec()->type;
  return {};
}

Result INet::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(Rec()->attrs, name, value, type, SP_EXACT);
}

Result INet::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(Rec()->attrs, list);
}

Result INet::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, Rec()->block);
  return {};
}

Result INet::GetInstanceIndex(Index& index) const {
  index = Index();
  if (!m_obj) return Invalid();
  index = m_obj->index;
  return {};
}

Result INet::GetListGroups(EGroupType type, ListT<Index>& groups) const {
  groups.Clear();
  if (!m_obj) return Invalid();
  return GroupIndexes(Rec()->groups, type, groups);
}

Result INet::GetIterBusesConnected(IteratorT<IBus>& iter) const {
  iter = IteratorT<IBus>();
  if (!m_obj) return Invalid();
  iter = MakeIter<IBus>(m_snap, Rec()->buses);
  return {};
}

Result INet::GetIterPinsConnected(IteratorT<IPin>& iter) const {
  iter = IteratorT<IPin>();
  if (!m_obj) return Invalid();
  iter = MakeIter<IPin>(m_snap, Rec()->pins);
  return {};
}

// --- IBus ------------------------------------------------------------------

const BusRec* IBus::Rec() const { return static_cast<const BusRec*>(m_obj); }

Result IBus::GetName(String& name) const { return GetLabel(name); }

Result IBus::GetLabel(String& label) const {
  label.Empty();
  if (!m_obj) return Invalid();
  label = Rec()->label;
  return {};
}

Result IBus::GetWidth(int& width) const {
  width = 0;
  if (!m_obj) return Invalid();
  width = Rec()->width;
  return {};
}

Result IBus::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(Rec()->attrs, name, value, type, SP_EXACT);
}

Result IBus::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(Rec()->attrs, list);
}

Result IBus::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, Rec()->block);
  return {};
}

Result IBus::GetIterNetsConnected(IteratorT<INet>& iter) const {
  iter = IteratorT<INet>();
  if (!m_obj) return Invalid();
  iter = MakeIter<INet>(m_snap, Rec()->members);
  return {};
}

// --- IGroup ----------------------------------------------------------------

const GroupRec* IGroup::Rec() const { return static_cast<const GroupRec*>(m_obj); }

Result IGroup::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = Rec()->name;
  return {};
}

Result IGroup::GetType(EGroupType& type) const {
  type = GT_ANY;
  if (!m_obj) return Invalid();
  type = Rec()->type;
  return {};
}

Result IGroup::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(Rec()->attrs, name, value, type, SP_EXACT);
}

Result IGroup::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(Rec()->attrs, list);
}

Result IGroup::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, Rec()->block);
  return {};
}

// --- IConfig ---------------------------------------------------------------

const ConfigRec* IConfig::Rec() const { return static_cast<const ConfigRec*>(m_obj); }

Result IConfig::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = Rec()->name;
  return {};
}

Result IConfig::GetTopBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, Rec()->top);
  return {};
}

Result IConfig::GetRoot(ContainerT<IPath>& path) const {
  path = ContainerT<IPath>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(m_snap, Rec()); !r) return r;
  path = MakeOne<IPath>(m_snap, Rec()->paths.front().get());
  return {};
}

Result IConfig::GetIterPaths(IteratorT<IPath>& iter) const {
  iter = IteratorT<IPath>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(m_snap, Rec()); !r) return r;
  iter = MakeIter<IPath>(m_snap, Rec()->paths);
  return {};
}

Result IConfig::GetPath(const Index& index, ContainerT<IPath>& path) const {
  path = ContainerT<IPath>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(m_snap, Rec()); !r) return r;
  const PathRec* found = nullptr;
  auto it = Rec()->pathByIndex.find(index.GetValue64());
  if (it != Rec()->pathByIndex.end()) {
    found = it->second;
  } else if (const ObjRec* o = m_snap->Find(index); o && o->kind == OT_BLOCK) {
    found = FirstPathOfBlock(*Rec(), static_cast<const BlockRec*>(o));
  }
  if (!found) return NotFound("no path " + index.ToString() + " in configuration \"" + Rec()->name + "\"");
  path = MakeOne<IPath>(m_snap, found);
  return {};
}

Result IConfig::GetIterComps(IteratorT<IComp>& iter) const {
  iter = IteratorT<IComp>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(m_snap, Rec()); !r) return r;
  std::vector<IComp> items;
  for (const auto& p : Rec()->paths)
    for (const auto& c : p->block->comps) items.push_back(Access::MakeComp(m_snap, c.get(), p.get()));
  iter = IteratorT<IComp>(std::move(items));
  return {};
}

// --- IPath -----------------------------------------------------------------

const PathRec* IPath::Rec() const { return static_cast<const PathRec*>(m_obj); }

Result IPath::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = Rec()->parentComp ? Rec()->parentComp->label : Rec()->block->name;
  return {};
}

Result IPath::GetBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, Rec()->block);
  return {};
}

Result IPath::GetParentComp(ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  if (!Rec()->parentComp) return NotFound("the root path has no parent component");
  comp = ContainerT<IComp>(Access::MakeComp(m_snap, Rec()->parentComp, Rec()->parent));
  return {};
}

Result IPath::GetParentPath(ContainerT<IPath>& path) const {
  path = ContainerT<IPath>();
  if (!m_obj) return Invalid();
  if (!Rec()->parent) return NotFound("the root path has no parent path");
  path = MakeOne<IPath>(m_snap, Rec()->parent);
  return {};
}

Result IPath::GetHierarchicalName(String& name, const String& separator) const {
  name.Empty();
  if (!m_obj) return Invalid();
  std::vector<const std::string*> labels;
  for (const PathRec* p = Rec(); p && p->parentComp; p = p->parent) labels.push_back(&p->parentComp->label);
  std::string text;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    if (!text.empty() || it != labels.rbegin()) text += separator.str();
    text += **it;
  }
  name = std::move(text);
  return {};
}

Result IPath::GetHierarchicalName(String& name, char separator) const {
  return GetHierarchicalName(name, String(std::string(1, separator)));
}

Result IPath::GetIterComps(IteratorT<IComp>& iter) const {
  iter = IteratorT<IComp>();
  if (!m_obj) return Invalid();
  std::vector<IComp> items;
  items.reserve(Rec()->block->comps.size());
  for (const auto& c : Rec()->block->comps) items.push_back(Access::MakeComp(m_snap, c.get(), Rec()));
  iter = IteratorT<IComp>(std::move(items));
  return {};
}

Result IPath::GetIterPaths(IteratorT<IPath>& iter) const {
  iter = IteratorT<IPath>();
  if (!m_obj) return Invalid();
  iter = MakeIter<IPath>(m_snap, Rec()->children);
  return {};
}

// --- schematic view --------------------------------------------------------

const SkdNetRec* INetSkD::Rec() const { return static_cast<const SkdNetRec*>(m_obj); }

Result INetSkD::GetData(NetDataSkD& data) const {
  data = NetDataSkD();
  if (!m_obj) return Invalid();
  const NetRec* net = Rec()->net;
  data.number = net->view;
  data.name = net->drawnName;
  for (const PinRec* pin : net->pins) {
    // Only pins of components drawn in the same view meet the net there.
    for (const GroupRec* g : pin->comp->groups)
      if (g == Rec()->group) {
        data.joints.Add(ListSegmentsSkDJoint{pin->index});
        break;
      }
  }
  return {};
}

Result INetSkD::GetNet(ContainerT<INet>& net) const {
  net = ContainerT<INet>();
  if (!m_obj) return Invalid();
  net = MakeOne<INet>(m_snap, Rec()->net);
  return {};
}

Result IBlockViewSkD::Init(const ContainerT<IBlock>& block, const ContainerT<IGroup>& group) {
  m_snap.reset();
  m_block = nullptr;
  m_group = nullptr;
  if (!block.IsValid() || !group.IsValid()) return Invalid();
  auto* b = static_cast<const BlockRec*>(Access::ObjOf(*block));
  auto* g = static_cast<const GroupRec*>(Access::ObjOf(*group));
  if (g->block != b)
    return NotFound("group \"" + g->name + "\" does not belong to block \"" + b->name + "\"");
  if (g->type != GT_SCHEMATIC) return NotFound("group \"" + g->name + "\" is not a schematic view");
  m_snap = Access::SnapOf(*block);
  m_block = b;
  m_group = g;
  return {};
}

Result IBlockViewSkD::Init(const ContainerT<IGroup>& group, const ContainerT<IBlock>& block) {
  return Init(block, group);
}

Result IBlockViewSkD::GetCompData(const Index& compIndex, CompDataSkD& data) const {
  data = CompDataSkD();
  if (!m_block) return Invalid();
  const ObjRec* o = m_snap->Find(compIndex);
  if (!o || o->kind != OT_COMP) return NotFound("no component " + compIndex.ToString());
  auto* c = static_cast<const CompRec*>(o);
  for (const GroupRec* g : c->groups)
    if (g == m_group && c->block == m_block) {
      data.number = c->view;
      return {};
    }
  return NotFound("component \"" + c->label + "\" is not drawn in view \"" + m_group->name + "\"");
}

Result IBlockViewSkD::GetCompData(const ContainerT<IComp>& comp, CompDataSkD& data) const {
  data = CompDataSkD();
  if (!comp.IsValid()) return Invalid();
  return GetCompData(Access::ObjOf(*comp)->index, data);
}

Result IBlockViewSkD::GetIterNetsSkD(const Index& netIndex, IteratorT<INetSkD>& iter) const {
  iter = IteratorT<INetSkD>();
  if (!m_block) return Invalid();
  const ObjRec* o = m_snap->Find(netIndex);
  if (!o || o->kind != OT_NET) return NotFound("no net " + netIndex.ToString());
  auto* n = static_cast<const NetRec*>(o);
  std::vector<const SkdNetRec*> found;
  for (const SkdNetRec* s : n->skdNets)
    if (s->group == m_group) found.push_back(s);
  if (found.empty()) return NotFound("net \"" + n->label + "\" is not drawn in view \"" + m_group->name + "\"");
  iter = MakeIter<INetSkD>(m_snap, found);
  return {};
}

Result IBlockViewSkD::GetIterNetsSkD(const ContainerT<INet>& net, IteratorT<INetSkD>& iter) const {
  iter = IteratorT<INetSkD>();
  if (!net.IsValid()) return Invalid();
  return GetIterNetsSkD(Access::ObjOf(*net)->index, iter);
}

Result IBlockViewSkD::GetIterNetsSkD(IteratorT<INetSkD>& iter) const {
  iter = IteratorT<INetSkD>();
  if (!m_block) return Invalid();
  std::vector<const SkdNetRec*> found;
  for (const auto& s : m_block->skdNets)
    if (s->group == m_group) found.push_back(s.get());
  iter = MakeIter<INetSkD>(m_snap, found);
  return {};
}

// --- IUIDManager -----------------------------------------------------------

namespace {

template <typename T>
Result ByIndex(const SnapPtr& snap, const Index& index, EObjectType kind, const char* what, ContainerT<T>& out) {
  out = ContainerT<T>();
  if (!snap) return Invalid();
  const ObjRec* o = snap->Find(index);
  if (!o || o->kind != kind) return NotFound(std::string("no ") + what + " " + index.ToString());
  out = MakeOne<T>(snap, o);
  return {};
}

}  // namespace

Result IUIDManager::GetConfig(const Index& index, ContainerT<IConfig>& config) const {
  return ByIndex(m_snap, index, OT_CONFIG, "configuration", config);
}
Result IUIDManager::GetGroup(const Index& index, ContainerT<IGroup>& group) const {
  return ByIndex(m_snap, index, OT_GROUP, "group", group);
}
Result IUIDManager::GetComp(const Index& index, ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_snap) return Invalid();
  const ObjRec* o = m_snap->Find(index);
  if (!o || (o->kind != OT_COMP && o->kind != OT_DEFINITION)) return NotFound("no component " + index.ToString());
  comp = MakeOne<IComp>(m_snap, o);
  return {};
}
Result IUIDManager::GetBlock(const Index& index, ContainerT<IBlock>& block) const {
  return ByIndex(m_snap, index, OT_BLOCK, "block", block);
}
Result IUIDManager::GetNet(const Index& index, ContainerT<INet>& net) const {
  return ByIndex(m_snap, index, OT_NET, "net", net);
}
Result IUIDManager::GetBus(const Index& index, ContainerT<IBus>& bus) const {
  return ByIndex(m_snap, index, OT_BUS, "bus", bus);
}
Result IUIDManager::GetPin(const Index& index, ContainerT<IPin>& pin) const {
  return ByIndex(m_snap, index, OT_PIN, "pin", pin);
}
Result IUIDManager::GetPort(const Index& index, ContainerT<IPort>& port) const {
  return ByIndex(m_snap, index, OT_PORT, "port", port);
}
Result IUIDManager::GetSkDNet(const Index& index, ContainerT<INetSkD>& net) const {
  return ByIndex(m_snap, index, OT_NET_SKD, "schematic net", net);
}

// --- ISnapshot -------------------------------------------------------------

namespace {

void ThrowIfClosed(const SnapPtr& snap) {
  if (snap && snap->closed)
    throw ComError(E_KELMAR_NOTOPEN, "the connection to the design database was closed");
}

}  // namespace

Result ISnapshot::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = m_snap->name;
  return {};
}

Result ISnapshot::FindBlock(const String& name, int params, ListT<BlockInfo>& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  ThrowIfClosed(m_snap);
  if (params == SP_EXACT) {
    auto it = m_snap->blockByName.find(name.str());
    if (it != m_snap->blockByName.end()) list.Add(BlockInfo{it->second->index, it->second->name});
  } else {
    for (const auto& b : m_snap->blocks)
      if (String(b->name).Compare(name, params) == 0) list.Add(BlockInfo{b->index, b->name});
  }
  if (list.IsEmpty()) return NotFound("no block \"" + name.str() + "\"");
  return {};
}

Result ISnapshot::FindBlock(const String& name, const BitContainerT<ESearchParams>& params,
                            ListT<BlockInfo>& list) const {
  return FindBlock(name, params.GetFlags(), list);
}

Result ISnapshot::GetBlock(const Index& index, ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  ThrowIfClosed(m_snap);
  return ByIndex(m_snap, index, OT_BLOCK, "block", block);
}

Result ISnapshot::GetListBlocks(ListT<BlockInfo>& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  ThrowIfClosed(m_snap);
  for (const auto& b : m_snap->blocks) list.Add(BlockInfo{b->index, b->name});
  return {};
}

Result ISnapshot::GetDefaultConfig(const String& blockName, ContainerT<IConfig>& config) const {
  config = ContainerT<IConfig>();
  if (!m_obj) return Invalid();
  ThrowIfClosed(m_snap);
  auto it = m_snap->blockByName.find(blockName.str());
  if (it == m_snap->blockByName.end()) return NotFound("no block \"" + blockName.str() + "\"");
  config = MakeOne<IConfig>(m_snap, it->second->config.get());
  return {};
}

Result ISnapshot::GetUIDManager(IUIDManager& manager) const {
  manager = IUIDManager();
  if (!m_obj) return Invalid();
  ThrowIfClosed(m_snap);
  Access::SetManager(manager, m_snap);
  return {};
}

Result ISnapshot::GetUIDManager(ContainerT<IUIDManager>& manager) const {
  IUIDManager m;
  Result r = GetUIDManager(m);
  manager = ContainerT<IUIDManager>(m);
  return r;
}

// --- CDBPI -----------------------------------------------------------------

struct CDBPI::Impl {
  std::unique_ptr<Database> db;
};

CDBPI::CDBPI() : m_impl(std::make_unique<Impl>()) {}

CDBPI::~CDBPI() { CloseCDB(); }

namespace {

// The design file a database path names: the file itself, or "design.json"
// in the folder it names.
std::string DesignFileOf(const std::string& databasePath) {
  std::string path = port::ResolvePath(port::ToSlashes(databasePath));
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::string file = path;
    if (!file.empty() && file.back() != '/') file += '/';
    return port::ResolvePath(file + "design.json");
  }
  return path;
}

}  // namespace

Result CDBPI::OpenCDB(const ProjectData& project) {
  CloseCDB();
  if (project.writeAccess)
    return Result::Failure(E_KELMAR_ACCESS, "the design database \"" + project.databasePath.str() +
                                                "\" can only be read");
  if (project.databasePath.IsEmpty())
    return Result::Failure(E_KELMAR_LOAD, "no design database named");
  std::string file = DesignFileOf(project.databasePath.str());
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(file, ec))
    return Result::Failure(E_KELMAR_LOAD, file + ": cannot read the design file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Result::Failure(E_KELMAR_LOAD, file + ": cannot read the design file");
  Result r = OpenCDBFromText(text.str(), file);
  if (r) m_impl->db->request = project;
  return r;
}

Result CDBPI::OpenCDBFromText(const std::string& text, const std::string& sourceName) {
  CloseCDB();
  try {
    m_impl->db = LoadDatabase(text, sourceName);
  } catch (const LoadError& e) {
    return Result::Failure(E_KELMAR_LOAD, e.message);
  } catch (const std::bad_alloc&) {
    return Result::Failure(E_KELMAR_LOAD, sourceName + ": not enough memory to load the design");
  }
  m_impl->db->request.databasePath = sourceName;
  return {};
}

bool CDBPI::IsOpenCDB() const { return m_impl->db != nullptr; }

Result CDBPI::CloseCDB() {
  if (!m_impl->db) return NotOpen();
  for (auto& s : m_impl->db->snapshots) s->closed = true;
  m_impl->db.reset();
  return {};
}

Result CDBPI::GetInfoCDB(ProjectData& info) const {
  info = ProjectData();
  if (!m_impl->db) return NotOpen();
  info = m_impl->db->request;
  info.databasePath = m_impl->db->file;
  return {};
}

Result CDBPI::GetSnapshotByName(const String& name, ContainerT<ISnapshot>& snapshot) const {
  snapshot = ContainerT<ISnapshot>();
  if (!m_impl->db) return NotOpen();
  for (const auto& s : m_impl->db->snapshots)
    if (s->name == name.str()) {
      snapshot = ContainerT<ISnapshot>(Access::Make<ISnapshot>(s, &s->self));
      return {};
    }
  return NotFound("no snapshot \"" + name.str() + "\" in " + m_impl->db->file);
}

Result CDBPI::GetListSnapshots(ListT<String>& names) const {
  names.Clear();
  if (!m_impl->db) return NotOpen();
  for (const auto& s : m_impl->db->snapshots) names.Add(String(s->name));
  return {};
}

}  // namespace Kelmar
