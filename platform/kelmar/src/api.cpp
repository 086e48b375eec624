// The handle classes: queries on the records of a loaded design.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "model.h"
#include "port/heap.h"
#include "port/named_file.h"
#include "port/path.h"

namespace Kelmar {

using namespace detail;

namespace {

using SnapPtr = std::shared_ptr<const Snap>;

// Marks a handle with no record behind it (m_obj is null). Methods with an out-parameter clear it
// before they return this, so a caller that ignores the result reads an empty value and not a
// stale one.
Result Invalid() { return Result::Failure(E_KELMAR_INVALID, "object is not valid"); }
Result NotFound(const std::string& what) { return Result::Failure(E_KELMAR_NOTFOUND, what); }
// The failures of look-ups that callers often expect to fail (an attribute
// a component does not carry, a leaf's child block) join no text up front.
Result NotFound(const char* what) { return Result::Failure(E_KELMAR_NOTFOUND, what, {}, nullptr); }
Result NoAttribute(const String& name) { return Result::Failure(E_KELMAR_NOTFOUND, "no attribute \"", name.str(), "\""); }
Result NotOpen() { return Result::Failure(E_KELMAR_NOTOPEN, "the design database is not open"); }

// The attribute of that name and kind among `attrs`; with AT_ANY the first
// of the greatest kind. Null when there is none.
const AttrRec* FindAttrRec(const Snap& s, Range attrs, std::string_view name, EAttributeType type, int params) {
  const AttrRec* best = nullptr;
  for (Id i = attrs.first; i < attrs.end(); ++i) {
    const AttrRec& a = s.attrs[i];
    // An exact search compares the text directly. The other search parameters go through
    // CompareName, where 0 means a match.
    bool match = params == SP_EXACT ? s.Text(a.name) == name : CompareName(s.Text(a.name), name, params) == 0;
    if (!match) continue;
    // With a definite kind the first record that fits ends the search. A record of the right name
    // but another kind is passed over and never becomes `best`, so the result is null if no later
    // record fits.
    if (type != AT_ANY) {
      if (a.kind == type) return &a;
      continue;
    }
    // The strict comparison keeps the earlier record on a tie: for matching records of kinds 1, 3,
    // 3 the second one wins, not the third.
    if (!best || a.kind > best->kind) best = &a;
  }
  return best;
}

// Empties `value` before `name` is read, so the two must be different objects. An attribute that
// exists with an empty value gives success; an absent one gives not-found with `value` empty, so
// the result is what tells them apart.
Result FindAttr(const Snap& s, Range attrs, const String& name, String& value, EAttributeType type, int params) {
  value.Empty();
  const AttrRec* best = FindAttrRec(s, attrs, name.str(), type, params);
  if (!best) return NoAttribute(name);
  value = String(s.Text(best->value));
  return {};
}

// Copies the attributes in stored order. Records that share a name are all listed; unlike
// FindAttrRec, nothing here picks one of them.
Result ListAttrs(const Snap& s, Range attrs, ListAttribute& list) {
  list.Clear();
  for (Id i = attrs.first; i < attrs.end(); ++i) {
    const AttrRec& a = s.attrs[i];
    list.Add(Attribute(String(s.Text(a.name)), String(s.Text(a.value)), static_cast<EAttributeType>(a.kind)));
  }
  return {};
}

// Pins and ports keep their attributes in a side record that need not exist. Without one the empty
// range stands in, so loops over it do not run and look-ups report not-found.
Range AttrsOf(const Snap& s, const TerminalRec& t) {
  const TermExtra* extra = s.Extra(t);
  return extra ? extra->attrs : Range{};
}

// As AttrsOf, but the range counts positions in the snapshot's busRefs, not in its buses; use it
// through Listed.
Range BusesOf(const Snap& s, const TerminalRec& t) {
  const TermExtra* extra = s.Extra(t);
  return extra ? extra->buses : Range{};
}

// A cursor on a run of records of one array.
template <typename T, typename R>
IteratorT<T> Run(const SnapPtr& snap, const PodArray<R>& records, Range range) {
  // With no id list, the range counts positions in `records` itself.
  return Access::Walk<T>(snap, records.data(), nullptr, range);
}

// A cursor on the records a run of an id list names.
template <typename T, typename R>
IteratorT<T> Listed(const SnapPtr& snap, const PodArray<Id>& refs, Range range, const PodArray<R>& records) {
  // Here the range counts positions in `refs`, and the ids found there are the positions in
  // `records`. Mixing this up with Run would give handles on unrelated records.
  return Access::Walk<T>(snap, records.data(), refs.data(), range);
}

// R may be the common base: ByIndex passes the ObjRec that Find returned, so the caller must have
// checked its kind first. No path is passed here; handles that must remember one are made with
// Access::MakeComp or Access::MakePin.
template <typename T, typename R>
ContainerT<T> MakeOne(const SnapPtr& snap, const R* rec) {
  return ContainerT<T>(Access::Make<T>(snap, rec));
}

// `groups` is a run in groupRefs, whose entries are positions in the group array, hence the two
// steps to a record. GetListOwnedGroups differs: its run lies in the group array directly.
Result GroupIndexes(const Snap& s, Range groups, EGroupType type, ListT<Index>& list) {
  list.Clear();
  for (Id i = groups.first; i < groups.end(); ++i) {
    const GroupRec& g = s.groups[s.groupRefs[i]];
    if (type == GT_ANY || g.type == type) list.Add(g.index);
  }
  return {};
}

// `group` is a position in the snapshot's group array, not an Index. The scan is linear in the
// number of groups the object belongs to.
bool InGroups(const Snap& s, Range groups, Id group) {
  for (Id i = groups.first; i < groups.end(); ++i)
    if (s.groupRefs[i] == group) return true;
  return false;
}

}  // namespace

// --- paths of a configuration ----------------------------------------------

namespace detail {

namespace {

// Exactly this many paths are still accepted. CountPaths saturates at one more, 1000001, which
// stands for any larger number and makes BuildPaths refuse the configuration.
constexpr std::uint32_t kMaxPaths = 1000000;

// The number of paths of a configuration of `top` (the block's own path
// and every occurrence below it), saturated above kMaxPaths; each block is
// counted once per snapshot, over the block hierarchy, without making paths.
std::uint32_t CountPaths(const Snap& s, const BlockRec* top) {
  // A cache inside the snapshot, filled even though the Snap is const. Zero means "not counted
  // yet", which cannot clash with a real count because a block always counts its own path.
  std::vector<std::uint32_t>& count = s.pathCounts;
  if (count.size() != s.blocks.size()) count.assign(s.blocks.size(), 0);
  if (count[top->id] != 0) return count[top->id];
  // Null for a component without a child block; such a component adds no path.
  const auto child = [&](Id c) { return s.comps[c].child == kNone ? nullptr : &s.blocks[s.comps[c].child]; };
  // An explicit stack takes the place of recursion, so a deep hierarchy does not use up the call
  // stack. Each entry holds a block and the next component of it to look at. The walk ends only if
  // no block contains itself, directly or further down.
  std::vector<std::pair<const BlockRec*, Id>> stack{{top, top->comps.first}};
  while (!stack.empty()) {
    // These references point into the stack and are invalid after emplace_back, which may move the
    // entries; that is why the loop continues right after a push and fetches them again.
    auto& [block, next] = stack.back();
    const Id end = block->comps.end();
    while (next < end && (!child(next) || count[child(next)->id] != 0)) ++next;
    // `next` still points at the component whose block gets pushed. When that block is done its
    // count is no longer zero, so the skipping loop steps over it on return.
    if (next < end) {
      const BlockRec* below = child(next);
      stack.emplace_back(below, below->comps.first);
      continue;
    }
    // By now every child block has its count. Take a top with two instances of block A, and A with
    // three instances of a block B that has no children: B counts 1, A counts 1 + 3 = 4, and the
    // top counts 1 + 4 + 4 = 9.
    std::uint32_t n = 1;
    // Clamping after each addition keeps both operands at 1000001 or less, so the 32-bit sum
    // cannot overflow however many instances there are.
    for (Id c = block->comps.first; c < end; ++c)
      if (const BlockRec* b = child(c)) n = std::min(kMaxPaths + 1, n + count[b->id]);
    count[block->id] = n;
    stack.pop_back();
  }
  return count[top->id];
}

// Creates a path and enters it in both tables of its configuration: `paths` owns it, `pathByIndex`
// finds it by its 64-bit index. The raw pointers stay good when `paths` grows, because the vector
// moves the owning pointers and not the records.
const PathRec* MakePath(const ConfigRec& config, const BlockRec* block, const CompRec* comp,
                        const PathRec* parent, std::uint32_t serial) {
  auto p = std::make_unique<PathRec>();
  p->kind = OT_PATH;
  p->index = Index(serial, config.top->index.GetNumber(), OT_PATH);
  p->config = &config;
  p->block = block;
  p->parentComp = comp;
  p->parent = parent;
  const PathRec* raw = p.get();
  config.pathByIndex[p->index.GetValue64()] = raw;
  config.paths.push_back(std::move(p));
  return raw;
}

}  // namespace

// Makes just the root; PathsBelow adds the rest on demand. It runs once per configuration, also
// when the configuration turns out too large. In that case `paths` stays empty, so `tooLarge` must
// be checked before paths.front() is used.
void BuildPaths(const Snap& snap, const ConfigRec& config) {
  if (config.built) return;
  config.built = true;
  const std::uint32_t total = CountPaths(snap, config.top);
  if (total > kMaxPaths) {
    config.tooLarge = true;
    return;
  }
  // The root takes the first serial of the configuration's run; a path
  // below takes its parent's serial, plus one, plus the paths of the
  // siblings before it: its place in depth-first order.
  const std::uint32_t first = snap.nextPathSerial + 1;
  // Reserves the serials of the whole configuration at once, though just one path is made now.
  // With nextPathSerial at 0 and 9 paths, the root gets 1 and the next configuration starts at 10.
  // A path made later thus has the same index whatever the order of expansion, and cannot collide
  // with another configuration.
  snap.nextPathSerial += total;
  MakePath(config, config.top, nullptr, nullptr, first);
}

// Makes the direct children of a path on first use and caches them in the path. It needs the block
// counts in snap.pathCounts; they are there, since a path exists only after BuildPaths has
// counted. The returned reference points into the path record.
const std::vector<const PathRec*>& PathsBelow(const Snap& snap, const PathRec& path) {
  if (path.expanded) return path.children;
  path.expanded = true;
  // The first word of a path's index is its serial; the next one belongs to the first child.
  std::uint32_t serial = path.index.GetFirstWord() + 1;
  for (Id c = path.block->comps.first; c < path.block->comps.end(); ++c) {
    const CompRec& comp = snap.comps[c];
    // Leaf components are skipped and take no serial, in step with CountPaths, which does not
    // count them.
    if (comp.child == kNone) continue;
    const BlockRec* block = &snap.blocks[comp.child];
    path.children.push_back(MakePath(*path.config, block, &comp, &path, serial));
    // Leaves room for all the paths below this child. With a root at serial 1 and two instances of
    // a block that counts 4, the children get 2 and 6, and 3 to 5 are left for the paths below the
    // first.
    serial += snap.pathCounts[block->id];
  }
  return path.children;
}

// Expands the whole configuration. The records land in `paths` in the order of their making, which
// is not depth-first, so EachPath follows the children and does not read `paths` in sequence.
void CompletePaths(const Snap& snap, const ConfigRec& config) {
  BuildPaths(snap, config);
  // The tooLarge test also guards the next step: such a configuration has no root, and front() on
  // an empty vector is undefined.
  if (config.complete || config.tooLarge) return;
  config.complete = true;
  std::vector<const PathRec*> pending{config.paths.front().get()};
  while (!pending.empty()) {
    const PathRec* path = pending.back();
    pending.pop_back();
    for (const PathRec* below : PathsBelow(snap, *path)) pending.push_back(below);
  }
}

}  // namespace detail

namespace {

// `every`: the queries over the whole configuration need every path made.
Result ConfigPaths(const Snap& snap, const ConfigRec* config, bool every = false) {
  // Without `every` just the root is sure to exist afterwards, though earlier calls may have made
  // more. A query that looks in pathByIndex or uses EachPath must pass true, or it misses paths
  // not yet expanded.
  if (every) {
    CompletePaths(snap, *config);
  } else {
    BuildPaths(snap, *config);
  }
  // Success here is what allows callers to use paths.front() without a check of their own.
  if (config->tooLarge)
    return Result::Failure(E_KELMAR_ACCESS, "configuration \"" + snap.String(config->name) + "\" has too many paths");
  return {};
}

// Calls visit(path) for every path of a complete configuration, depth
// first, a path before the paths below it, children in instance order;
// stops when visit returns false.
template <typename Visit>
void EachPath(const ConfigRec& config, Visit visit) {
  // Relies on CompletePaths having run: a path not yet expanded has an empty child list, and
  // everything below it would be left out silently.
  std::vector<const PathRec*> pending{config.paths.front().get()};
  while (!pending.empty()) {
    const PathRec* path = pending.back();
    pending.pop_back();
    if (!visit(path)) return;
    // The children go on the stack in reverse so that the first is popped next. For children A and
    // B the stack gets B, then A; A and everything below it are visited before B.
    pending.insert(pending.end(), path->children.rbegin(), path->children.rend());
  }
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

// Gives the record's place in the snapshot's array for its kind. Numbers of different kinds
// overlap, so a position identifies an object only together with its kind. Kinds not listed in the
// switch, and an empty handle, give kNone.
std::uint32_t IObject::GetPosition() const {
  if (!m_obj) return kNone;
  const Snap& s = *m_snap;
  // Pointer subtraction counts in units of the record type, so each case must cast to the exact
  // type of its array before calling this.
  const auto place = [](const auto* record, const auto& array) {
    return static_cast<std::uint32_t>(record - array.data());
  };
  switch (m_obj->kind) {
    case OT_COMP: return place(static_cast<const CompRec*>(m_obj), s.comps);
    case OT_PIN: return place(static_cast<const PinRec*>(m_obj), s.pins);
    case OT_PORT: return place(static_cast<const PortRec*>(m_obj), s.ports);
    case OT_NET: return place(static_cast<const NetRec*>(m_obj), s.nets);
    case OT_BUS: return place(static_cast<const BusRec*>(m_obj), s.buses);
    case OT_GROUP: return place(static_cast<const GroupRec*>(m_obj), s.groups);
    default: return kNone;
  }
}

namespace {

// The attributes of an object of any kind that has them; false for others.
bool AttributesOf(const Snap& s, const ObjRec& obj, Range& attrs) {
  // Pins and ports share a case because both are terminals, with their attributes in the side
  // record. For a kind that returns false, such as a definition or a path, `attrs` is left
  // untouched.
  switch (obj.kind) {
    case OT_BLOCK: attrs = static_cast<const BlockRec&>(obj).attrs; return true;
    case OT_COMP: attrs = static_cast<const CompRec&>(obj).attrs; return true;
    case OT_PIN:
    case OT_PORT: attrs = AttrsOf(s, static_cast<const TerminalRec&>(obj)); return true;
    case OT_NET: attrs = static_cast<const NetRec&>(obj).attrs; return true;
    case OT_BUS: attrs = static_cast<const BusRec&>(obj).attrs; return true;
    case OT_GROUP: attrs = static_cast<const GroupRec&>(obj).attrs; return true;
    default: return false;
  }
}

}  // namespace

// The views hold no text of their own, so the caller must keep the snapshot alive, for example
// through a handle, while using them. GetAttributes gives copies instead.
Result IObject::GetAttributeViews(std::vector<AttributeView>& views) const {
  views.clear();
  if (!m_obj) return Invalid();
  Range attrs;
  // A kind without attributes is not an error here: the result is success with an empty list.
  if (!AttributesOf(*m_snap, *m_obj, attrs)) return {};
  views.reserve(attrs.count);
  for (Id i = attrs.first; i < attrs.end(); ++i) {
    const AttrRec& a = m_snap->attrs[i];
    views.push_back({m_snap->Text(a.name), m_snap->Text(a.value), static_cast<EAttributeType>(a.kind)});
  }
  return {};
}

// An absent attribute and one with an empty value both come back as an empty view. Use
// LookUpAttribute where the difference matters.
std::string_view IObject::FindAttributeValue(std::string_view name, EAttributeType type) const {
  Range attrs;
  if (!m_obj || !AttributesOf(*m_snap, *m_obj, attrs)) return {};
  const AttrRec* found = FindAttrRec(*m_snap, attrs, name, type, SP_EXACT);
  return found ? m_snap->Text(found->value) : std::string_view();
}

// The return value tells whether the attribute exists, so an empty `value` together with true
// means an attribute that is present but empty.
bool IObject::LookUpAttribute(std::string_view name, std::string_view& value, EAttributeType type) const {
  value = {};
  Range attrs;
  if (!m_obj || !AttributesOf(*m_snap, *m_obj, attrs)) return false;
  const AttrRec* found = FindAttrRec(*m_snap, attrs, name, type, SP_EXACT);
  if (found) value = m_snap->Text(found->value);
  return found != nullptr;
}

// The answer for kinds whose class has no GetName of its own. A valid handle gets not-found and an
// empty one gets invalid, so the two cases stay apart.
Result IObject::GetName(String& name) const {
  name.Empty();
  return m_obj ? NotFound("object has no name") : Invalid();
}

// --- IBlock ----------------------------------------------------------------

const BlockRec* IBlock::Rec() const { return static_cast<const BlockRec*>(m_obj); }

Result IBlock::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = m_snap->String(Rec()->name);
  return {};
}

Result IBlock::GetType(BitContainerT<EBlockType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  type = ToSet<EBlockType>(Rec()->type);
  return {};
}

// An empty filter or one containing CT_ANY lets every component through. Otherwise one common type
// bit is enough: a filter of two types selects components that have either. The matches need not
// be adjacent, so the result is a list of handles and not a cursor on a run.
Result IBlock::GetIterComps(const BitContainerT<ECompType>& filter, IteratorT<IComp>& iter) const {
  iter = IteratorT<IComp>();
  if (!m_obj) return Invalid();
  const bool all = filter.IsEmpty() || filter.Contains(CT_ANY);
  // Joins the two filter words into one 64-bit mask. The cast comes before the shift, since
  // shifting a 32-bit value by 32 would be undefined. A 0x2 in word 1, for instance, becomes bit
  // 33.
  const Bits wanted = Bits(filter.GetWord(0)) | (Bits(filter.GetWord(1)) << 32);
  const Range comps = Rec()->comps;
  std::vector<IComp> items;
  items.reserve(comps.count);
  for (Id c = comps.first; c < comps.end(); ++c)
    if (all || (m_snap->comps[c].type & wanted)) items.push_back(Access::Make<IComp>(m_snap, &m_snap->comps[c]));
  iter = IteratorT<IComp>(std::move(items));
  return {};
}

// Counts the components without regard to a filter, and so gives the bound for the positions
// GetCompAt accepts: 0 to the count minus one.
std::size_t IBlock::GetCompCount() const { return m_obj ? Rec()->comps.count : 0; }

// `comp` is not cleared at the top as in the other queries, because Access::Repoint receives it as
// the caller left it. Each failing branch therefore has to clear it itself; a new early return
// must do the same.
Result IBlock::GetCompAt(std::size_t position, const BitContainerT<ECompType>& filter, ContainerT<IComp>& comp) const {
  if (!m_obj) {
    comp = ContainerT<IComp>();
    return Invalid();
  }
  const Range comps = Rec()->comps;
  // This test must come before the narrowing cast to Id below; a huge position could otherwise
  // wrap round to a valid one.
  if (position >= comps.count) {
    comp = ContainerT<IComp>();
    return NotFound("no component at position " + std::to_string(position));
  }
  const bool all = filter.IsEmpty() || filter.Contains(CT_ANY);
  const Bits wanted = Bits(filter.GetWord(0)) | (Bits(filter.GetWord(1)) << 32);
  const CompRec& c = m_snap->comps[comps.first + static_cast<Id>(position)];
  // A component the filter rejects is not a failure: Repoint gets null and the result is still
  // success. A loop over positions can thus tell a skipped component from the end, which gives
  // not-found.
  Access::Repoint(comp, m_snap, all || (c.type & wanted) ? &c : nullptr);
  return {};
}

Result IBlock::GetIterComps(IteratorT<IComp>& iter) const {
  return GetIterComps(BitContainerT<ECompType>(), iter);
}

// The nets of a block lie next to each other in the snapshot's array, so a cursor on that run is
// enough and no list of handles is built. Buses and ports work the same way.
Result IBlock::GetIterNets(IteratorT<INet>& iter) const {
  iter = IteratorT<INet>();
  if (!m_obj) return Invalid();
  iter = Run<INet>(m_snap, m_snap->nets, Rec()->nets);
  return {};
}

Result IBlock::GetIterBuses(IteratorT<IBus>& iter) const {
  iter = IteratorT<IBus>();
  if (!m_obj) return Invalid();
  iter = Run<IBus>(m_snap, m_snap->buses, Rec()->buses);
  return {};
}

Result IBlock::GetIterPorts(IteratorT<IPort>& iter) const {
  iter = IteratorT<IPort>();
  if (!m_obj) return Invalid();
  iter = Run<IPort>(m_snap, m_snap->ports, Rec()->ports);
  return {};
}

namespace {

// An object of a block by Index: of the kind asked for, and of that block.
template <typename R>
const R* OfBlock(const Snap& s, const Index& index, EObjectType kind, Id block) {
  const ObjRec* o = s.Find(index);
  // The kind is tested before the cast, since only then is the record known to be an R. The last
  // test rejects an object that exists in the snapshot but belongs to another block, so callers
  // report both cases as not found in this block.
  if (!o || o->kind != kind || static_cast<const R*>(o)->block != block) return nullptr;
  return static_cast<const R*>(o);
}

}  // namespace

Result IBlock::GetComp(const Index& index, ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  const CompRec* c = OfBlock<CompRec>(*m_snap, index, OT_COMP, Rec()->id);
  if (!c) return NotFound("no component " + index.ToString() + " in block \"" + m_snap->String(Rec()->name) + "\"");
  comp = MakeOne<IComp>(m_snap, c);
  return {};
}

Result IBlock::GetNet(const Index& index, ContainerT<INet>& net) const {
  net = ContainerT<INet>();
  if (!m_obj) return Invalid();
  const NetRec* n = OfBlock<NetRec>(*m_snap, index, OT_NET, Rec()->id);
  if (!n) return NotFound("no net " + index.ToString() + " in block \"" + m_snap->String(Rec()->name) + "\"");
  net = MakeOne<INet>(m_snap, n);
  return {};
}

Result IBlock::GetBus(const Index& index, ContainerT<IBus>& bus) const {
  bus = ContainerT<IBus>();
  if (!m_obj) return Invalid();
  const BusRec* b = OfBlock<BusRec>(*m_snap, index, OT_BUS, Rec()->id);
  if (!b) return NotFound("no bus " + index.ToString() + " in block \"" + m_snap->String(Rec()->name) + "\"");
  bus = MakeOne<IBus>(m_snap, b);
  return {};
}

Result IBlock::GetPort(const Index& index, ContainerT<IPort>& port) const {
  port = ContainerT<IPort>();
  if (!m_obj) return Invalid();
  const PortRec* p = OfBlock<PortRec>(*m_snap, index, OT_PORT, Rec()->id);
  if (!p) return NotFound("no port " + index.ToString() + " in block \"" + m_snap->String(Rec()->name) + "\"");
  port = MakeOne<IPort>(m_snap, p);
  return {};
}

Result IBlock::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(*m_snap, Rec()->attrs, name, value, type, SP_EXACT);
}

Result IBlock::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(*m_snap, Rec()->attrs, list);
}

// The configuration is a member of the block record itself, so each block has one, with that block
// as the place to start from.
Result IBlock::GetDefaultConfigIndex(Index& index) const {
  index = Index();
  if (!m_obj) return Invalid();
  index = Rec()->config.index;
  return {};
}

// Returns the definition that stands for the block, not one of its instances. The handle is an
// IComp on a DefRec, so queries such as GetLabel or GetIterPins fail on it with NotOnDefinition.
Result IBlock::GetParentComp(ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  comp = MakeOne<IComp>(m_snap, &m_snap->defs[Rec()->def]);
  return {};
}

// Lists the groups that belong to the block; their run lies in the group array itself, so no
// groupRefs step is needed. GT_ANY selects every type.
Result IBlock::GetListOwnedGroups(EGroupType type, ListT<Index>& groups) const {
  groups.Clear();
  if (!m_obj) return Invalid();
  for (Id g = Rec()->groups.first; g < Rec()->groups.end(); ++g)
    if (type == GT_ANY || m_snap->groups[g].type == type) groups.Add(m_snap->groups[g].index);
  return {};
}

// --- IComp -----------------------------------------------------------------

const CompRec* IComp::Rec() const {
  // An IComp stands for either an instance or a definition, and Rec() and Def() tell which.
  // Methods below test Rec() and, when it is null, may use Def() without a check, so a valid
  // handle must never hold a record of a third kind.
  return m_obj && m_obj->kind == OT_COMP ? static_cast<const CompRec*>(m_obj) : nullptr;
}
const DefRec* IComp::Def() const {
  return m_obj && m_obj->kind == OT_DEFINITION ? static_cast<const DefRec*>(m_obj) : nullptr;
}

namespace {
// Carries the same code as Invalid(), so a caller that looks at the code alone cannot tell a
// definition from an empty handle; the message differs.
Result NotOnDefinition() { return Result::Failure(E_KELMAR_INVALID, "not a query of a definition"); }
}  // namespace

Result IComp::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = m_snap->String(Rec() ? Rec()->name : Def()->name);
  return {};
}

Result IComp::GetLabel(String& label) const {
  label.Empty();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  label = m_snap->String(Rec()->label);
  return {};
}

std::string_view IComp::NameView() const {
  if (!m_obj) return {};
  return m_snap->Text(Rec() ? Rec()->name : Def()->name);
}

// A definition has no label and gives an empty view here, where GetLabel gives a failure.
std::string_view IComp::LabelView() const {
  if (!m_obj || !Rec()) return {};
  return m_snap->Text(Rec()->label);
}

Result IComp::GetType(BitContainerT<ECompType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  if (Rec()) {
    type = ToSet<ECompType>(Rec()->type);
  } else {
    // A definition record is not asked for type bits; its type is derived from whether it has a
    // block, so it comes out as just CT_BLOCK or CT_LEAF.
    type.Add(Def()->block != kNone ? CT_BLOCK : CT_LEAF);
  }
  return {};
}

Result IComp::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  block = MakeOne<IBlock>(m_snap, &m_snap->blocks[Rec()->block]);
  return {};
}

Result IComp::GetChildBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  // For an instance this is the block it places, for a definition the block it defines. Either is
  // kNone for a leaf, which gives the cheap not-found result.
  const Id child = Rec() ? Rec()->child : Def()->block;
  if (child == kNone) return NotFound("component has no child block");
  block = MakeOne<IBlock>(m_snap, &m_snap->blocks[child]);
  return {};
}

Result IComp::GetPartitionName(String& partition) const {
  partition.Empty();
  if (!m_obj) return Invalid();
  partition = m_snap->String(Rec() ? Rec()->partition : Def()->partition);
  return {};
}

Result IComp::GetAttribute(const String& name, String& value, EAttributeType type) const {
  return GetAttribute(name, value, type, SP_EXACT);
}

Result IComp::GetAttribute(const String& name, String& value, EAttributeType type, int searchParams) const {
  value.Empty();
  if (!m_obj) return Invalid();
  // A definition answers as if it had no attributes: a look-up gives not-found here, and
  // GetAttributes gives success with an empty list. Neither reports NotOnDefinition.
  if (!Rec()) return NoAttribute(name);
  return FindAttr(*m_snap, Rec()->attrs, name, value, type, searchParams);
}

Result IComp::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  if (!Rec()) return {};
  return ListAttrs(*m_snap, Rec()->attrs, list);
}

// On a definition this returns the definition's own index; there is no test for an instance.
Result IComp::GetInstanceIndex(Index& index) const {
  index = Index();
  if (!m_obj) return Invalid();
  index = m_obj->index;
  return {};
}

// m_path is the occurrence of the block that contains this component. It is set on handles from
// IConfig::GetIterComps, the IPath queries and the parent of a pin that carries a path; a
// component taken from a block or looked up by index has none.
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
  // A component reached through a configuration answers with that configuration. Otherwise the
  // answer is the default one of the block it lies in, so the same component can give different
  // configurations depending on how it was reached.
  if (m_path) {
    config = MakeOne<IConfig>(m_snap, m_path->config);
  } else if (Rec()) {
    config = MakeOne<IConfig>(m_snap, &m_snap->blocks[Rec()->block].config);
  } else {
    return NotOnDefinition();
  }
  return {};
}

Result IComp::GetIterPins(IteratorT<IPin>& iter) const {
  iter = IteratorT<IPin>();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  // A walk in place: no list of handles for a component's few pins.
  iter = Access::WalkPins(m_snap, m_snap->pins.data(), Rec()->pins, m_path);
  return {};
}

Result IComp::GetPinsCount(int& count) const {
  count = 0;
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  count = static_cast<int>(Rec()->pins.count);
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
  return GroupIndexes(*m_snap, m_snap->GroupsOf(*Rec()), type, groups);
}

// A definition is treated like an instance without a port and gives not-found, not
// NotOnDefinition.
Result IComp::GetAssociatedPort(ContainerT<IPort>& port) const {
  port = ContainerT<IPort>();
  if (!m_obj) return Invalid();
  const Id p = Rec() ? m_snap->PortOf(*Rec()) : kNone;
  if (p == kNone) return NotFound("component does not stand for a port");
  port = MakeOne<IPort>(m_snap, &m_snap->ports[p]);
  return {};
}

Result IComp::GetDefinition(ContainerT<IComp>& definition) const {
  definition = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  // An instance leads to its definition; a definition gives itself.
  const DefRec* def = Rec() ? &m_snap->defs[Rec()->def] : Def();
  definition = MakeOne<IComp>(m_snap, def);
  return {};
}

// Lists the instances of the definition across the snapshot, not just those in one block. Called
// on an instance, it first goes to that instance's definition. The run lies in compRefs, whose
// entries are positions in the component array.
Result IComp::GetListInstances(ListT<Index>& instances) const {
  instances.Clear();
  if (!m_obj) return Invalid();
  const DefRec* def = Rec() ? &m_snap->defs[Rec()->def] : Def();
  for (Id i = def->instances.first; i < def->instances.end(); ++i)
    instances.Add(m_snap->comps[m_snap->compRefs[i]].index);
  return {};
}

namespace {

// Below this many, names are looked up by a scan of their ids.
constexpr Id kScanned = 16;

// The first pin of that name (text id) of a component.
Id FindPin(const Snap& s, const CompRec& comp, Id name) {
  // Names are compared as text ids, which works because equal names share one id in the snapshot.
  // Up to 16 pins are scanned directly and leave no entry in the index.
  if (comp.pins.count <= kScanned) {
    for (Id p = comp.pins.first; p < comp.pins.end(); ++p)
      if (s.pins[p].name == name) return p;
    return kNone;
  }
  // A component with many pins gets an index of them on first use.
  const std::uint64_t id = s.IdOf(&comp);
  // The flags record which components already have their pins in the shared map. Both are caches
  // in the const snapshot, and the flags are sized to the component array on first need.
  if (s.pinsIndexed.size() < s.comps.size()) s.pinsIndexed.resize(s.comps.size(), false);
  if (!s.pinsIndexed[id]) {
    s.pinsIndexed[id] = true;
    // The key holds the component in the upper 32 bits and the name id in the lower: component 3
    // and name 7 give 3 * 2^32 + 7 = 12884901895. emplace does not replace an existing key, so of
    // two pins with the same name the first wins, as in the scan.
    for (Id p = comp.pins.first; p < comp.pins.end(); ++p) s.pinByName.emplace((id << 32) | s.pins[p].name, p);
  }
  auto it = s.pinByName.find((id << 32) | name);
  return it == s.pinByName.end() ? kNone : it->second;
}

}  // namespace

Result IComp::GetPin(const String& name, ContainerT<IPin>& pin) const {
  pin = ContainerT<IPin>();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  // A name that is not in the snapshot's string table cannot be the name of a pin, so the search
  // is skipped.
  const Id text = m_snap->strings.Find(name.str());
  const Id found = text == kNone ? kNone : FindPin(*m_snap, *Rec(), text);
  if (found == kNone)
    return NotFound("component \"" + m_snap->String(Rec()->label) + "\" has no pin \"" + name.str() + "\"");
  // The pin takes over this component's path, so that its GetParent leads back to the same
  // occurrence.
  pin = ContainerT<IPin>(Access::MakePin(m_snap, &m_snap->pins[found], m_path));
  return {};
}

// Pairs each port of the child block, in port order, with this component's pin of the same name,
// and returns the pins that match no port separately. It fails on a definition and on a component
// without a child block.
Result IComp::GetPortPins(ListT<PortPin>& ports, IteratorT<IPin>& unmatched) const {
  ports.Clear();
  unmatched = IteratorT<IPin>();
  if (!m_obj) return Invalid();
  if (!Rec()) return NotOnDefinition();
  const Snap& s = *m_snap;
  const CompRec& comp = *Rec();
  if (comp.child == kNone)
    return NotFound("component \"" + s.String(comp.label) + "\" is not a block instance");
  const Range portRange = s.blocks[comp.child].ports;
  for (Id p = portRange.first; p < portRange.end(); ++p) {
    // A port without a pin is still listed, with an empty pin container, so `ports` always has one
    // entry per port of the block.
    const Id pin = FindPin(s, comp, s.ports[p].name);
    ports.Add(PortPin{MakeOne<IPort>(m_snap, &s.ports[p]),
                      pin == kNone ? ContainerT<IPin>() : ContainerT<IPin>(Access::MakePin(m_snap, &s.pins[pin], m_path))});
  }
  // The pins no port names.
  std::unordered_set<Id> portNames;
  // The set is filled only for blocks with more than 16 ports; isPort must use the same limit, or
  // it would look in an empty set and call every pin unmatched.
  if (portRange.count > kScanned)
    for (Id p = portRange.first; p < portRange.end(); ++p) portNames.insert(s.ports[p].name);
  auto isPort = [&](Id name) {
    if (portRange.count > kScanned) return portNames.count(name) > 0;
    for (Id p = portRange.first; p < portRange.end(); ++p)
      if (s.ports[p].name == name) return true;
    return false;
  };
  std::vector<IPin> rest;
  // The test is by name, not by whether the pin was used above. If two pins share a port's name,
  // the first is paired and the second appears in neither result.
  for (Id p = comp.pins.first; p < comp.pins.end(); ++p)
    if (!isPort(s.pins[p].name)) rest.push_back(Access::MakePin(m_snap, &s.pins[p], m_path));
  unmatched = IteratorT<IPin>(std::move(rest));
  return {};
}

// --- ITerminal: what pins and ports answer alike ----------------------------

const TerminalRec* ITerminal::Terminal() const { return static_cast<const TerminalRec*>(m_obj); }

// Terminal() can cast without looking at the kind because pin and port records share TerminalRec
// as their base, and this class serves both.
Result ITerminal::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = m_snap->String(Terminal()->name);
  return {};
}

std::string_view ITerminal::NameView() const { return m_obj ? m_snap->Text(Terminal()->name) : std::string_view(); }

Result ITerminal::GetType(EPinType& type) const {
  type = PT_NONE;
  if (!m_obj) return Invalid();
  type = static_cast<EPinType>(Terminal()->type);
  return {};
}

Result ITerminal::GetType(int& type) const {
  EPinType t = PT_NONE;
  Result r = GetType(t);
  type = t;
  return r;
}

// A terminal has a single type, so a valid handle always yields a set with one member.
Result ITerminal::GetType(BitContainerT<EPinType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  type.Add(static_cast<EPinType>(Terminal()->type));
  return {};
}

Result ITerminal::GetWidth(int& width) const {
  width = 0;
  if (!m_obj) return Invalid();
  width = Terminal()->width;
  return {};
}

// A terminal counts as connected through a net or through a bus alone. An empty handle gives
// false, the same as an unconnected terminal; the overload with a Result tells them apart.
bool ITerminal::IsConnected() const {
  return m_obj && (Terminal()->nets.count > 0 || BusesOf(*m_snap, *Terminal()).count > 0);
}

Result ITerminal::IsConnected(bool& connected) const {
  connected = IsConnected();
  return m_obj ? Result() : Invalid();
}

// Walks the ids in netRefs, since the nets a terminal touches need not lie next to each other in
// the net array.
Result ITerminal::GetIterNetsConnected(IteratorT<INet>& iter) const {
  iter = IteratorT<INet>();
  if (!m_obj) return Invalid();
  iter = Listed<INet>(m_snap, m_snap->netRefs, Terminal()->nets, m_snap->nets);
  return {};
}

Result ITerminal::GetIterBusesConnected(IteratorT<IBus>& iter) const {
  iter = IteratorT<IBus>();
  if (!m_obj) return Invalid();
  iter = Listed<IBus>(m_snap, m_snap->busRefs, BusesOf(*m_snap, *Terminal()), m_snap->buses);
  return {};
}

Result ITerminal::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(*m_snap, AttrsOf(*m_snap, *Terminal()), name, value, type, SP_EXACT);
}

Result ITerminal::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(*m_snap, AttrsOf(*m_snap, *Terminal()), list);
}

// --- IPin ------------------------------------------------------------------

const PinRec* IPin::Rec() const { return static_cast<const PinRec*>(m_obj); }

// Hands the pin's path on to the component. Going from a component to its pin and back thus keeps
// the occurrence, and GetPath still works on the result.
Result IPin::GetParent(ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  comp = ContainerT<IComp>(Access::MakeComp(m_snap, &m_snap->comps[Rec()->comp], m_path));
  return {};
}

// --- IPort -----------------------------------------------------------------

const PortRec* IPort::Rec() const { return static_cast<const PortRec*>(m_obj); }

Result IPort::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, &m_snap->blocks[Rec()->block]);
  return {};
}

// The reverse of IComp::GetAssociatedPort. The port record holds the component's position
// directly; kNone means the port has no component standing for it.
Result IPort::GetAssociatedComp(ContainerT<IComp>& comp) const {
  comp = ContainerT<IComp>();
  if (!m_obj) return Invalid();
  if (Rec()->comp == kNone) return NotFound("port has no component");
  comp = MakeOne<IComp>(m_snap, &m_snap->comps[Rec()->comp]);
  return {};
}

// --- INet ------------------------------------------------------------------

const NetRec* INet::Rec() const { return static_cast<const NetRec*>(m_obj); }

// A net has a label and no separate name, so both queries give the same text. IBus does the same.
Result INet::GetName(String& name) const { return GetLabel(name); }

Result INet::GetLabel(String& label) const {
  label.Empty();
  if (!m_obj) return Invalid();
  label = m_snap->String(Rec()->label);
  return {};
}

std::string_view INet::LabelView() const { return m_obj ? m_snap->Text(Rec()->label) : std::string_view(); }

bool INet::IsGlobal() const { return m_obj && Rec()->global; }

// The plain overload gives false for an empty handle as well; here the result shows whether that
// false means anything.
Result INet::IsGlobal(bool& global) const {
  global = IsGlobal();
  return m_obj ? Result() : Invalid();
}

Result INet::GetType(BitContainerT<ENetType>& type) const {
  type.Clear();
  if (!m_obj) return Invalid();
  type = ToSet<ENetType>(Rec()->type);
  return {};
}

Result INet::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(*m_snap, Rec()->attrs, name, value, type, SP_EXACT);
}

Result INet::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(*m_snap, Rec()->attrs, list);
}

Result INet::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, &m_snap->blocks[Rec()->block]);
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
  return GroupIndexes(*m_snap, m_snap->GroupsOf(*Rec()), type, groups);
}

Result INet::GetIterBusesConnected(IteratorT<IBus>& iter) const {
  iter = IteratorT<IBus>();
  if (!m_obj) return Invalid();
  iter = Listed<IBus>(m_snap, m_snap->busRefs, Rec()->buses, m_snap->buses);
  return {};
}

// The cursor is given no path, even if the net was reached through a component in a configuration.
// The parents of these pins therefore report not-found from GetPath.
Result INet::GetIterPinsConnected(IteratorT<IPin>& iter) const {
  iter = IteratorT<IPin>();
  if (!m_obj) return Invalid();
  iter = Listed<IPin>(m_snap, m_snap->pinRefs, Rec()->pins, m_snap->pins);
  return {};
}

// --- IBus ------------------------------------------------------------------

const BusRec* IBus::Rec() const { return static_cast<const BusRec*>(m_obj); }

Result IBus::GetName(String& name) const { return GetLabel(name); }

Result IBus::GetLabel(String& label) const {
  label.Empty();
  if (!m_obj) return Invalid();
  label = m_snap->String(Rec()->label);
  return {};
}

Result IBus::GetWidth(int& width) const {
  width = 0;
  if (!m_obj) return Invalid();
  width = Rec()->width;
  return {};
}

// An offset of 0 is also what an empty handle leaves behind, so check the result before using it.
Result IBus::GetBitOffset(int& offset) const {
  offset = 0;
  if (!m_obj) return Invalid();
  offset = Rec()->firstBit;
  return {};
}

Result IBus::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(*m_snap, Rec()->attrs, name, value, type, SP_EXACT);
}

Result IBus::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(*m_snap, Rec()->attrs, list);
}

Result IBus::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, &m_snap->blocks[Rec()->block]);
  return {};
}

// The member nets are reached through netRefs and come in the order stored there.
Result IBus::GetIterNetsConnected(IteratorT<INet>& iter) const {
  iter = IteratorT<INet>();
  if (!m_obj) return Invalid();
  iter = Listed<INet>(m_snap, m_snap->netRefs, Rec()->members, m_snap->nets);
  return {};
}

// --- IGroup ----------------------------------------------------------------

const GroupRec* IGroup::Rec() const { return static_cast<const GroupRec*>(m_obj); }

Result IGroup::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = m_snap->String(Rec()->name);
  return {};
}

// GT_ANY serves as the "no answer" value for an empty handle; elsewhere the same constant selects
// every type in a filter.
Result IGroup::GetType(EGroupType& type) const {
  type = GT_ANY;
  if (!m_obj) return Invalid();
  type = static_cast<EGroupType>(Rec()->type);
  return {};
}

Result IGroup::GetAttribute(const String& name, String& value, EAttributeType type) const {
  value.Empty();
  if (!m_obj) return Invalid();
  return FindAttr(*m_snap, Rec()->attrs, name, value, type, SP_EXACT);
}

Result IGroup::GetAttributes(ListAttribute& list) const {
  list.Clear();
  if (!m_obj) return Invalid();
  return ListAttrs(*m_snap, Rec()->attrs, list);
}

Result IGroup::GetParentBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, &m_snap->blocks[Rec()->block]);
  return {};
}

// --- IConfig ---------------------------------------------------------------

const ConfigRec* IConfig::Rec() const { return static_cast<const ConfigRec*>(m_obj); }

Result IConfig::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  name = m_snap->String(Rec()->name);
  return {};
}

Result IConfig::GetTopBlock(ContainerT<IBlock>& block) const {
  block = ContainerT<IBlock>();
  if (!m_obj) return Invalid();
  block = MakeOne<IBlock>(m_snap, Rec()->top);
  return {};
}

// Needs just the root, so the paths below are counted but not made. Walking down with
// IPath::GetIterPaths then expands one level at a time.
Result IConfig::GetRoot(ContainerT<IPath>& path) const {
  path = ContainerT<IPath>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(*m_snap, Rec()); !r) return r;
  path = MakeOne<IPath>(m_snap, Rec()->paths.front().get());
  return {};
}

// Makes every path of the configuration and lists them depth-first, the root first. A
// configuration over the limit fails before any path is made.
Result IConfig::GetIterPaths(IteratorT<IPath>& iter) const {
  iter = IteratorT<IPath>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(*m_snap, Rec(), true); !r) return r;
  std::vector<IPath> items;
  items.reserve(Rec()->paths.size());
  EachPath(*Rec(), [&](const PathRec* p) {
    items.push_back(Access::Make<IPath>(m_snap, p));
    return true;
  });
  iter = IteratorT<IPath>(std::move(items));
  return {};
}

// Accepts the index of a path or of a block. A block index gives the first occurrence of that
// block in depth-first order. All paths are made first because pathByIndex knows only those that
// exist.
Result IConfig::GetPath(const Index& index, ContainerT<IPath>& path) const {
  path = ContainerT<IPath>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(*m_snap, Rec(), true); !r) return r;
  const PathRec* found = nullptr;
  auto it = Rec()->pathByIndex.find(index.GetValue64());
  if (it != Rec()->pathByIndex.end()) {
    found = it->second;
  } else if (const ObjRec* o = m_snap->Find(index); o && o->kind == OT_BLOCK) {
    auto& first = Rec()->firstPathOfBlock;
    // Built on the first look-up by block and kept with the configuration. Empty can serve as "not
    // built" because a filled map always holds at least the top block.
    if (first.empty()) {
      EachPath(*Rec(), [&](const PathRec* p) {
        // try_emplace leaves an existing entry alone, so the first visit wins. If block A occurs
        // at serials 2 and 6, its index leads to the path with serial 2.
        first.try_emplace(p->block, p);
        return true;
      });
    }
    if (const auto at = first.find(static_cast<const BlockRec*>(o)); at != first.end()) found = at->second;
  }
  if (!found)
    return NotFound("no path " + index.ToString() + " in configuration \"" + m_snap->String(Rec()->name) + "\"");
  path = MakeOne<IPath>(m_snap, found);
  return {};
}

Result IConfig::GetIterComps(IteratorT<IComp>& iter) const {
  iter = IteratorT<IComp>();
  if (!m_obj) return Invalid();
  if (Result r = ConfigPaths(*m_snap, Rec(), true); !r) return r;
  std::size_t count = 0;
  // Counts first so that the list is allocated once. A block's components are counted once per
  // path: 3 components in a block that occurs twice make 6 handles, each with its own path.
  for (const auto& p : Rec()->paths) count += p->block->comps.count;
  std::vector<IComp> items;
  items.reserve(count);
  EachPath(*Rec(), [&](const PathRec* p) {
    for (Id c = p->block->comps.first; c < p->block->comps.end(); ++c)
      items.push_back(Access::MakeComp(m_snap, &m_snap->comps[c], p));
    return true;
  });
  iter = IteratorT<IComp>(std::move(items));
  return {};
}

// --- IPath -----------------------------------------------------------------

const PathRec* IPath::Rec() const { return static_cast<const PathRec*>(m_obj); }

Result IPath::GetName(String& name) const {
  name.Empty();
  if (!m_obj) return Invalid();
  // A path below the root is named after the instance that places its block. The root has no such
  // instance and takes the name of the block.
  name = m_snap->String(Rec()->parentComp ? Rec()->parentComp->label : Rec()->block->name);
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
  // The component lies in the block of the parent path, so it gets the parent path and not this
  // one. For an instance directly in the top block that is the root.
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

// Collects the labels from this path upwards and joins them from the top down. For u2 inside u1
// the list is u2, u1, and the name with "/" is "u1/u2". The top block's name is left out, so the
// root gives an empty name with success.
Result IPath::GetHierarchicalName(String& name, const String& separator) const {
  name.Empty();
  if (!m_obj) return Invalid();
  std::vector<std::string_view> labels;
  for (const PathRec* p = Rec(); p && p->parentComp; p = p->parent) labels.push_back(m_snap->Text(p->parentComp->label));
  std::string text;
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    if (it != labels.rbegin()) text += separator.str();
    text += *it;
  }
  name = std::move(text);
  return {};
}

Result IPath::GetHierarchicalName(String& name, char separator) const {
  return GetHierarchicalName(name, String(std::string(1, separator)));
}

// Needs no other path of the configuration, so nothing is expanded here. Each handle carries this
// path, which lets its GetPath and GetParentConfig answer for this occurrence.
Result IPath::GetIterComps(IteratorT<IComp>& iter) const {
  iter = IteratorT<IComp>();
  if (!m_obj) return Invalid();
  const Range comps = Rec()->block->comps;
  std::vector<IComp> items;
  items.reserve(comps.count);
  for (Id c = comps.first; c < comps.end(); ++c) items.push_back(Access::MakeComp(m_snap, &m_snap->comps[c], Rec()));
  iter = IteratorT<IComp>(std::move(items));
  return {};
}

Result IPath::GetIterPaths(IteratorT<IPath>& iter) const {
  iter = IteratorT<IPath>();
  if (!m_obj) return Invalid();
  // No ConfigPaths check is needed: this path exists, so its configuration was built and is within
  // the limit. Only the direct children are made, and a leaf block gives an empty iterator with
  // success.
  const std::vector<const PathRec*>& below = PathsBelow(*m_snap, *Rec());
  std::vector<IPath> items;
  items.reserve(below.size());
  for (const PathRec* p : below) items.push_back(Access::Make<IPath>(m_snap, p));
  iter = IteratorT<IPath>(std::move(items));
  return {};
}

// --- schematic view --------------------------------------------------------

const SkdNetRec* INetSkD::Rec() const { return static_cast<const SkdNetRec*>(m_obj); }

// The number and drawn name come from the net record and so are the same in every view; the joints
// are filtered for the group this record belongs to.
Result INetSkD::GetData(NetDataSkD& data) const {
  data = NetDataSkD();
  if (!m_obj) return Invalid();
  const Snap& s = *m_snap;
  const NetRec& net = s.nets[Rec()->net];
  data.number = net.view;
  data.name = s.String(net.drawnName);
  for (Id i = net.pins.first; i < net.pins.end(); ++i) {
    // Only pins of components drawn in the same view meet the net there.
    const PinRec& pin = s.pins[s.pinRefs[i]];
    // A pin has no group of its own; its component's membership decides whether it is drawn. A net
    // with pins on three components, two of them in this group, gets joints for the pins of those
    // two alone.
    if (InGroups(s, s.GroupsOf(s.comps[pin.comp]), Rec()->group)) data.joints.Add(ListSegmentsSkDJoint{pin.index});
  }
  return {};
}

Result INetSkD::GetNet(ContainerT<INet>& net) const {
  net = ContainerT<INet>();
  if (!m_obj) return Invalid();
  net = MakeOne<INet>(m_snap, &m_snap->nets[Rec()->net]);
  return {};
}

// Ties the view to one block and one schematic group of it. The fields are cleared first, so a
// failed Init leaves an unusable view whose queries return Invalid, and not the binding of an
// earlier call.
Result IBlockViewSkD::Init(const ContainerT<IBlock>& block, const ContainerT<IGroup>& group) {
  m_snap.reset();
  m_block = nullptr;
  m_group = nullptr;
  if (!block.IsValid() || !group.IsValid()) return Invalid();
  const Snap& s = *Access::SnapOf(*block);
  auto* b = static_cast<const BlockRec*>(Access::ObjOf(*block));
  auto* g = static_cast<const GroupRec*>(Access::ObjOf(*group));
  // Ids are positions and mean something only within one snapshot, so the snapshots are compared
  // by address before the block ids. Otherwise a group from another snapshot could match by
  // chance. The message takes the group's name from the group's own snapshot.
  if (Access::SnapOf(*group).get() != &s || g->block != b->id)
    return NotFound("group \"" + Access::SnapOf(*group)->String(g->name) + "\" does not belong to block \"" +
                    s.String(b->name) + "\"");
  if (g->type != GT_SCHEMATIC) return NotFound("group \"" + s.String(g->name) + "\" is not a schematic view");
  // The three fields are set together, after the last check. m_block alone is tested by the
  // queries, so it must never be set without the other two.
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
  const Snap& s = *m_snap;
  const ObjRec* o = s.Find(compIndex);
  if (!o || o->kind != OT_COMP) return NotFound("no component " + compIndex.ToString());
  auto* c = static_cast<const CompRec*>(o);
  // m_group points into the snapshot's group array, so the difference is the group's id as
  // groupRefs stores it.
  const Id group = static_cast<Id>(m_group - s.groups.data());
  // Both conditions are needed for a component to be in the view. One that exists but lies in
  // another block or another group gets the "not drawn" failure, not "no component".
  if (c->block == m_block->id && InGroups(s, s.GroupsOf(*c), group)) {
    data.number = c->view;
    return {};
  }
  return NotFound("component \"" + s.String(c->label) + "\" is not drawn in view \"" + s.String(m_group->name) + "\"");
}

// Passes on the index alone, so the component is looked up in the view's own snapshot, whichever
// snapshot the handle came from. A definition is rejected there by its kind.
Result IBlockViewSkD::GetCompData(const ContainerT<IComp>& comp, CompDataSkD& data) const {
  data = CompDataSkD();
  if (!comp.IsValid()) return Invalid();
  return GetCompData(Access::ObjOf(*comp)->index, data);
}

Result IBlockViewSkD::GetIterNetsSkD(const Index& netIndex, IteratorT<INetSkD>& iter) const {
  iter = IteratorT<INetSkD>();
  if (!m_block) return Invalid();
  const Snap& s = *m_snap;
  const ObjRec* o = s.Find(netIndex);
  if (!o || o->kind != OT_NET) return NotFound("no net " + netIndex.ToString());
  auto* n = static_cast<const NetRec*>(o);
  const Id group = static_cast<Id>(m_group - s.groups.data());
  std::vector<INetSkD> found;
  // A net can have several drawn records, spread over views; those of this view's group are kept.
  for (Id k = n->skdNets.first; k < n->skdNets.end(); ++k)
    if (s.skdNets[k].group == group) found.push_back(Access::Make<INetSkD>(m_snap, &s.skdNets[k]));
  // Asking for a particular net that is not in the view is a failure, while the overload for the
  // whole view returns an empty iterator with success.
  if (found.empty())
    return NotFound("net \"" + s.String(n->label) + "\" is not drawn in view \"" + s.String(m_group->name) + "\"");
  iter = IteratorT<INetSkD>(std::move(found));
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
  const Snap& s = *m_snap;
  const Id group = static_cast<Id>(m_group - s.groups.data());
  std::vector<INetSkD> found;
  for (Id k = m_block->skdNets.first; k < m_block->skdNets.end(); ++k)
    if (s.skdNets[k].group == group) found.push_back(Access::Make<INetSkD>(m_snap, &s.skdNets[k]));
  iter = IteratorT<INetSkD>(std::move(found));
  return {};
}

// --- IUIDManager -----------------------------------------------------------

namespace {

// The common look-up behind the manager's queries. The kind test is essential: the handle classes
// cast their record without looking at the kind, so a wrong one would be read as a different
// structure.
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
// Cannot use ByIndex, because an IComp may stand for an instance or a definition and both kinds
// are accepted here.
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

// A handle shares ownership of its snapshot and so can outlive the connection; CloseCDB sets
// `closed` to tell it. This throws instead of returning a Result. ISnapshot::GetName does not call
// it and still answers after a close.
void ThrowIfClosed(const SnapPtr& snap) {
  if (snap && snap->closed)
    throw ComError(E_KELMAR_NOTOPEN, "the connection to the design database was closed");
}

BlockInfo InfoOf(const Snap& s, const BlockRec& b) { return BlockInfo{b.index, s.String(b.name)}; }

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
  const Snap& s = *m_snap;
  // An exact search uses the name map and gives at most one block. Any other search compares every
  // block, and may list several in stored order.
  if (params == SP_EXACT) {
    const Id id = s.strings.Find(name.str());
    // An id of kNone means the name occurs nowhere in the snapshot, so it must not be looked up in
    // the map but goes straight to "not found".
    auto it = id == kNone ? s.blockByName.end() : s.blockByName.find(id);
    if (it != s.blockByName.end()) list.Add(InfoOf(s, s.blocks[it->second]));
  } else {
    for (const BlockRec& b : s.blocks)
      if (CompareName(s.Text(b.name), name.str(), params) == 0) list.Add(InfoOf(s, b));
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
  for (const BlockRec& b : m_snap->blocks) list.Add(InfoOf(*m_snap, b));
  return {};
}

// Takes an exact name only. The configuration is part of the block record, so the handle points
// into the snapshot and nothing is created.
Result ISnapshot::GetDefaultConfig(const String& blockName, ContainerT<IConfig>& config) const {
  config = ContainerT<IConfig>();
  if (!m_obj) return Invalid();
  ThrowIfClosed(m_snap);
  const Snap& s = *m_snap;
  const Id id = s.strings.Find(blockName.str());
  auto it = id == kNone ? s.blockByName.end() : s.blockByName.find(id);
  if (it == s.blockByName.end()) return NotFound("no block \"" + blockName.str() + "\"");
  config = MakeOne<IConfig>(m_snap, &s.blocks[it->second].config);
  return {};
}

Result ISnapshot::GetUIDManager(IUIDManager& manager) const {
  manager = IUIDManager();
  if (!m_obj) return Invalid();
  ThrowIfClosed(m_snap);
  Access::SetManager(manager, m_snap);
  return {};
}

// On failure the container still receives a manager, but one without a snapshot; its queries
// return Invalid.
Result ISnapshot::GetUIDManager(ContainerT<IUIDManager>& manager) const {
  IUIDManager m;
  Result r = GetUIDManager(m);
  manager = ContainerT<IUIDManager>(m);
  return r;
}

// --- CDBPI -----------------------------------------------------------------

struct CDBPI::Impl {
  // Null means no database is open; the methods of CDBPI test exactly this.
  std::unique_ptr<Database> db;
};

CDBPI::CDBPI() : m_impl(std::make_unique<Impl>()) {}

// Does more than free the database: it marks the snapshots closed, so ISnapshot handles that
// outlive this object throw. The not-open result is ignored.
CDBPI::~CDBPI() { CloseCDB(); }

namespace {

// What a program that reads a design holds on its heap, against the size of
// the design file: the netlisters' models of a million components take from
// four to eight times the file.
constexpr std::uint64_t kHeapPerFileByte = 8;

// The design file a database path names: the file itself, or "design.json"
// in the folder it names.
std::string DesignFileOf(const std::string& databasePath) {
  std::string path = port::ResolvePath(port::ToSlashes(databasePath));
  std::error_code ec;
  // The error code keeps a missing path from throwing. Such a path is not a directory, so it is
  // returned as it is and the later attempt to open it reports the reason.
  if (std::filesystem::is_directory(path, ec)) {
    std::string file = path;
    if (!file.empty() && file.back() != '/') file += '/';
    return port::ResolvePath(file + "design.json");
  }
  return path;
}

// Loads a design, turning a fault into a failed result.
Result Load(std::unique_ptr<Database>& db, const std::string& sourceName, const auto& load) {
  // `db` is assigned only when load() returns, so after a failure it keeps its former value; both
  // callers close first, which makes that null. Exceptions of other types pass through.
  try {
    db = load();
  } catch (const LoadError& e) {
    return Result::Failure(E_KELMAR_LOAD, e.message);
  } catch (const std::bad_alloc&) {
    return Result::Failure(E_KELMAR_LOAD, sourceName + ": not enough memory to load the design");
  }
  return {};
}

}  // namespace

// Closes the current database before checking the request, so a refused or failed open leaves
// nothing open. Then it resolves the file, opens and loads it, and records the request only after
// a successful load.
Result CDBPI::OpenCDB(const ProjectData& project) {
  CloseCDB();
  if (project.writeAccess)
    return Result::Failure(E_KELMAR_ACCESS, "the design database \"" + project.databasePath.str() +
                                                "\" can only be read");
  if (project.databasePath.IsEmpty())
    return Result::Failure(E_KELMAR_LOAD, "no design database named");
  const std::string file = DesignFileOf(project.databasePath.str());
  // Only a regular file is read: a FIFO would wait for a writer, a device
  // may never end.
  std::string reason;
  port::UniqueFd opened = port::OpenRegularFile(file, reason);
  if (!opened.IsOpen()) {
    if (reason == port::kNotARegularFile) return Result::Failure(E_KELMAR_LOAD, file + " is not a regular file");
    return Result::Failure(E_KELMAR_LOAD, file + ": cannot read the design file: " + reason);
  }
  // A plain copy of the descriptor; `opened` still owns it. If fdopen fails below, the early
  // return closes it through `opened`.
  const int fd = opened.Get();
  struct stat st;
  ::fstat(fd, &st);
  // The program that asked for a large-page heap gets it in proportion to
  // the design (port/heap.h).
  port::ExpectHeapUse(static_cast<std::uint64_t>(st.st_size) * kHeapPerFileByte);
  std::FILE* in = ::fdopen(fd, "rb");
  if (!in) return Result::Failure(E_KELMAR_LOAD, file + ": cannot read the design file");
  opened.Release();  // the stream closes it
  Result r = Load(m_impl->db, file, [&] { return LoadDatabase(in, file); });
  // Runs for a good load and for a failure that Load has turned into a result, which is why `r` is
  // tested only afterwards.
  std::fclose(in);
  if (!r) return r;
  m_impl->db->request = project;
  // Replaces the caller's path, which may name a folder, with the resolved design file.
  m_impl->db->request.databasePath = file;
  return {};
}

// Loads from memory. `sourceName` takes the place of the file name in messages and as the database
// path; the rest of the request keeps its defaults.
Result CDBPI::OpenCDBFromText(const std::string& text, const std::string& sourceName) {
  CloseCDB();
  Result r = Load(m_impl->db, sourceName, [&] { return LoadDatabase(std::string_view(text), sourceName); });
  if (!r) return r;
  m_impl->db->request.databasePath = sourceName;
  return {};
}

bool CDBPI::IsOpenCDB() const { return m_impl->db != nullptr; }

Result CDBPI::CloseCDB() {
  if (!m_impl->db) return NotOpen();
  // The flag must be set before the reset. A snapshot that a handle still holds is not destroyed
  // with the database, and once the database is gone it can no longer be reached from here.
  for (auto& s : m_impl->db->snapshots) s->closed = true;
  m_impl->db.reset();
  return {};
}

Result CDBPI::GetInfoCDB(ProjectData& info) const {
  info = ProjectData();
  if (!m_impl->db) return NotOpen();
  info = m_impl->db->request;
  // The path of the loaded file overrides the one in the stored request.
  info.databasePath = m_impl->db->file;
  return {};
}

Result CDBPI::GetSnapshotByName(const String& name, ContainerT<ISnapshot>& snapshot) const {
  snapshot = ContainerT<ISnapshot>();
  if (!m_impl->db) return NotOpen();
  for (const auto& s : m_impl->db->snapshots)
    if (s->name == name.str()) {
      // The handle shares ownership of the snapshot and points at `self`, the record that stands
      // for the snapshot as an object. Names are compared exactly, and the first match is
      // returned.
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
