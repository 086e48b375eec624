// Completing what the design-file reader has read. When a block ends, the
// names its records use are resolved (groups, nets, buses, ports), the
// components for ports and the definitions of leaf symbols are added and the
// pins on each net listed; when a snapshot ends, child blocks are resolved,
// the hierarchy is checked and every object without a given Index gets one.
#include <algorithm>
#include <vector>

#include "loader.h"
#include "port/heap.h"

namespace Kelmar::detail {

namespace load {

// --- blocks ----------------------------------------------------------------------

void Loader::StartSnapshot(const std::string& name) {
  auto snap = std::make_shared<Snap>();
  m_snap = snap.get();
  m_db->snapshots.push_back(std::move(snap));
  m_snap->name = name;
  m_snap->self.kind = OT_SNAPSHOT;
  m_snap->self.index = Index(static_cast<std::uint32_t>(m_db->snapshots.size()), 0, OT_SNAPSHOT);
  m_leafDefs.clear();
  m_keyStamp.clear();
  m_netOf.clear();
  m_stamp = 0;
  if (m_db->snapshots.size() == 1) ReserveForFile();
}

// Room for the records a large file will likely hold, taken at once: the
// arrays then never move or copy while they fill. The estimates are generous
// (a design file spends about 150 bytes on a component with two pins); room
// not written takes only address space, and a record beyond it still fits.
// Under an address-space limit the room shrinks so that it takes at most a
// quarter of what the limit leaves: the records themselves need the rest.
void Loader::ReserveForFile() {
  const std::uint64_t size = m_source.Size();
  if (size < (std::uint64_t(16) << 20)) return;
  Snap& s = *m_snap;
  struct Plan {
    std::uint64_t bytesPerRecord;
    std::uint64_t recordBytes;
  };
  const Plan comps{64, sizeof(CompRec)}, nets{64, sizeof(NetRec)}, skdNets{64, sizeof(SkdNetRec)},
      pins{32, sizeof(PinRec)}, attrs{32, sizeof(AttrRec)}, refs{32, sizeof(Id)}, texts{64, StringPool::kBytesPerText},
      raw{32, sizeof(RawRef)};
  const Plan* const all[] = {&comps, &nets, &skdNets, &pins, &attrs, &refs, &refs, &texts, &raw};
  std::uint64_t total = 0;
  for (const Plan* plan : all) total += size / plan->bytesPerRecord * plan->recordBytes;
  const std::uint64_t allowed = port::AddressSpaceLeft() / 4;
  auto room = [&](const Plan& plan) {
    std::uint64_t records = size / plan.bytesPerRecord;
    if (total > allowed) records = static_cast<std::uint64_t>(static_cast<double>(records) * allowed / total);
    return static_cast<std::size_t>(std::min<std::uint64_t>(records, kMaxObjects));
  };
  s.comps.TryReserve(room(comps));
  s.nets.TryReserve(room(nets));
  s.skdNets.TryReserve(room(skdNets));
  s.pins.TryReserve(room(pins));
  s.attrs.TryReserve(room(attrs));
  s.netRefs.TryReserve(room(refs));
  s.pinRefs.TryReserve(room(refs));
  s.strings.Reserve(room(texts));
  m_raw.TryReserve(room(raw));
}

void Loader::StartBlock(const Where& w) {
  if (m_snap->blocks.size() >= 0xFFFFFF) Fail(w, "too many blocks");
  m_blockId = static_cast<Id>(m_snap->blocks.size());
  m_blockNumber = m_blockId + 1;
  BlockRec& block = m_snap->blocks.emplace_back();
  block.id = m_blockId;
  block.type = 0;
  block.kind = OT_BLOCK;
  block.index = Index(0, m_blockNumber, OT_BLOCK);
  block.config.kind = OT_CONFIG;
  block.config.index = Index(0, m_blockNumber, OT_CONFIG);
  block.config.top = &block;
  block.def = static_cast<Id>(m_snap->defs.size());
  DefRec& def = m_snap->defs.Add();
  def.block = m_blockId;
  SetIndex(def, OT_DEFINITION, m_blockNumber, nullptr, w, 0);
  m_blockHasName = m_blockHasType = m_blockHasGroups = false;
  m_firstGroup = static_cast<Id>(m_snap->groups.size());
  m_firstNet = static_cast<Id>(m_snap->nets.size());
  m_firstBus = static_cast<Id>(m_snap->buses.size());
  m_firstPort = static_cast<Id>(m_snap->ports.size());
  m_firstComp = static_cast<Id>(m_snap->comps.size());
  m_firstPin = static_cast<Id>(m_snap->pins.size());
  m_raw.clear();
  m_busOf.clear();
  m_portOf.clear();
  m_groupOf.clear();
}

// The block is complete: what the file may leave out, and every name that
// refers to an object of the block, in the order the form describes them.
void Loader::FinishBlock(const Where& w) {
  if (!m_blockHasName) Fail(w, "a block needs a \"name\"");
  BlockRec& block = Block();
  if (!m_blockHasType) block.type = Bit(BT_SCHEMATIC);
  if (!m_blockHasGroups) {
    // A block drawn on one schematic: one view, numbered after the block.
    GroupRec& group = m_snap->groups.Add();
    group.name = Intern("main");
    group.type = GT_SCHEMATIC;
    group.block = m_blockId;
    group.attrs = Range{static_cast<Id>(m_snap->attrs.size()), 1};
    const Id idName = Intern("$$Internal_ID");
    m_snap->attrs.push_back(AttrRec{idName, AT_INSTANCE, Intern(std::to_string(m_blockNumber))});
    SetIndex(group, OT_GROUP, m_blockNumber, nullptr, w, 0);
  }
  block.groups = Range{m_firstGroup, static_cast<Id>(m_snap->groups.size()) - m_firstGroup};
  block.schematic.first = static_cast<Id>(m_snap->groupRefs.size());
  for (Id g = block.groups.first; g < block.groups.end(); ++g)
    if (m_snap->groups[g].type == GT_SCHEMATIC) {
      m_snap->groupRefs.push_back(g);
      ++block.schematic.count;
    }
  block.nets = Range{m_firstNet, static_cast<Id>(m_snap->nets.size()) - m_firstNet};
  block.buses = Range{m_firstBus, static_cast<Id>(m_snap->buses.size()) - m_firstBus};
  block.ports = Range{m_firstPort, static_cast<Id>(m_snap->ports.size()) - m_firstPort};

  ResolveNets(w);
  ResolveBuses(w);
  ResolvePorts(w);
  ResolveComps(w);
  AddPortComps();
  block.comps = Range{m_firstComp, static_cast<Id>(m_snap->comps.size()) - m_firstComp};
  LinkNetsToPins();
  AddLeafDefinitions();

  for (Id n = block.nets.first; n < block.nets.end(); ++n) m_netOf[m_snap->nets[n].label] = 0;
  m_raw.clear();
}

// For each net of the block, the list `list` (a run of `refs`) of the objects
// that forEachLink(link) links with it by calling link(net, object), in the
// order of the calls; the links of one object come together, and an object
// is listed once on a net it is linked with twice.
template <typename ForEachLink>
void Loader::ListPerNet(PodArray<Id>& refs, Range NetRec::*list, ForEachLink forEachLink) {
  const Range nets = Block().nets;
  Snap& s = *m_snap;
  if (nets.count == 0) return;
  std::vector<Id> counts(nets.count, 0), last(nets.count, kNone);
  auto forEachNew = [&](auto&& f) {
    forEachLink([&](Id net, Id object) {
      const Id local = net - nets.first;
      if (last[local] == object) return;
      last[local] = object;
      f(local, object);
    });
  };
  forEachNew([&](Id local, Id) { ++counts[local]; });
  Id next = static_cast<Id>(refs.size());
  for (Id n = 0; n < nets.count; ++n) {
    s.nets[nets.first + n].*list = Range{next, 0};
    next += counts[n];
  }
  refs.resize(next);
  std::fill(last.begin(), last.end(), kNone);
  forEachNew([&](Id local, Id object) {
    Range& r = s.nets[nets.first + local].*list;
    refs[r.first + r.count++] = object;
  });
}

// The groups a net or component lists (`w` its place), read as names.
Range Loader::ResolveGroups(Range names, const Where& w) {
  Range groups{static_cast<Id>(m_snap->groupRefs.size()), 0};
  const Where gw = w.Key("groups");
  for (Id r = names.first; r < names.end(); ++r) {
    const Id g = FindIn(m_groupOf, m_raw[r].name);
    if (g == kNone) Fail(gw.At(m_raw[r].pos), "no group named " + Quote(TextOf(m_raw[r].name)) + InBlock());
    m_snap->groupRefs.push_back(g);
    ++groups.count;
  }
  return groups;
}

// Group references of the nets, one label per net, a schematic net for each
// schematic group of a net.
void Loader::ResolveNets(const Where& w) {
  BlockRec& block = Block();
  Snap& s = *m_snap;
  m_netOf.resize(std::max(m_netOf.size(), s.strings.Size()));
  Where nw = w.Key("nets");
  block.skdNets.first = static_cast<Id>(s.skdNets.size());
  for (Id n = block.nets.first; n < block.nets.end(); ++n) {
    NetRec& net = s.nets[n];
    Where iw = nw.At(n - block.nets.first);
    const Range groups = (net.flags & kOwnGroups) ? (s.netGroups[n] = ResolveGroups(s.netGroups[n], iw)) : block.schematic;
    if (m_netOf[net.label] != 0)
      Fail((net.flags & kAsText) ? iw : iw.Key("label"), "net " + Quote(TextOf(net.label)) + " is defined twice" + InBlock());
    m_netOf[net.label] = n + 1;
    net.skdNets.first = static_cast<Id>(s.skdNets.size());
    for (Id r = groups.first; r < groups.end(); ++r) {
      Id g = s.groupRefs[r];
      if (s.groups[g].type != GT_SCHEMATIC) continue;
      SkdNetRec& skd = s.skdNets.Add();
      skd.net = n;
      skd.group = g;
      SetIndex(skd, OT_NET_SKD, m_blockNumber, nullptr, w, 0);
      ++net.skdNets.count;
    }
  }
  block.skdNets.count = static_cast<Id>(s.skdNets.size()) - block.skdNets.first;
}

// Bus members, one label per bus, and for each net the buses it is a member of.
void Loader::ResolveBuses(const Where& w) {
  BlockRec& block = Block();
  Snap& s = *m_snap;
  Where bw = w.Key("buses");
  for (Id b = block.buses.first; b < block.buses.end(); ++b) {
    BusRec& bus = s.buses[b];
    Where iw = bw.At(b - block.buses.first);
    Range raw = bus.members;
    bus.members = Range{static_cast<Id>(s.netRefs.size()), 0};
    for (Id r = raw.first; r < raw.end(); ++r) {
      Id net = FindNet(m_raw[r].name);
      if (net == kNone)
        Fail(iw.Key("nets").At(m_raw[r].pos), "no net named " + Quote(TextOf(m_raw[r].name)) + InBlock());
      s.netRefs.push_back(net);
      ++bus.members.count;
    }
    if (!(bus.flags & kWidthGiven)) bus.width = static_cast<int>(bus.members.count);
    if (!m_busOf.emplace(bus.label, b).second)
      Fail(iw.Key("label"), "bus " + Quote(TextOf(bus.label)) + " is defined twice" + InBlock());
  }
  // Each net lists each bus it is a member of once.
  if (block.buses.count == 0) return;
  ListPerNet(s.busRefs, &NetRec::buses, [&](auto&& link) {
    for (Id b = block.buses.first; b < block.buses.end(); ++b)
      for (Id r = s.buses[b].members.first; r < s.buses[b].members.end(); ++r) link(s.netRefs[r], b);
  });
}

void Loader::ResolvePorts(const Where& w) {
  BlockRec& block = Block();
  Where pw = w.Key("ports");
  for (Id p = block.ports.first; p < block.ports.end(); ++p) {
    PortRec& port = m_snap->ports[p];
    Where iw = pw.At(p - block.ports.first);
    ResolveTerminal(port, iw, true);
    if (!m_portOf.emplace(port.name, p).second)
      Fail((port.flags & kAsText) ? iw : iw.Key("name"),
           "port " + Quote(TextOf(port.name)) + " is defined twice" + InBlock());
  }
}

// The nets and buses of a pin or port from the names read. A port that names
// no connection connects to the net, or else the bus, of its own name.
void Loader::ResolveTerminal(TerminalRec& t, const Where& w, bool byName) {
  Snap& s = *m_snap;
  const Range raw = t.nets;
  t.nets = Range{static_cast<Id>(s.netRefs.size()), 0};
  for (RefForm form : {RefForm::Net, RefForm::Nets}) {
    for (Id r = raw.first; r < raw.end(); ++r) {
      const RawRef& ref = m_raw[r];
      if (ref.form != form) continue;
      Id net = FindNet(ref.name);
      if (net == kNone)
        Fail(form == RefForm::Net ? w.Key("net") : w.Key("nets").At(ref.pos),
             "no net named " + Quote(TextOf(ref.name)) + InBlock());
      s.netRefs.push_back(net);
      ++t.nets.count;
    }
  }
  const bool netsGiven = t.nets.count > 0;
  Range buses{static_cast<Id>(s.busRefs.size()), 0};
  for (RefForm form : {RefForm::Bus, RefForm::Buses}) {
    for (Id r = raw.first; r < raw.end(); ++r) {
      const RawRef& ref = m_raw[r];
      if (ref.form != form) continue;
      Id bus = FindIn(m_busOf, ref.name);
      if (bus == kNone)
        Fail(form == RefForm::Bus ? w.Key("bus") : w.Key("buses").At(ref.pos),
             "no bus named " + Quote(TextOf(ref.name)) + InBlock());
      s.busRefs.push_back(bus);
      ++buses.count;
    }
  }
  if (!(t.flags & kConnectionGiven) && byName) {
    if (Id net = FindNet(t.name); net != kNone) {
      s.netRefs.push_back(net);
      t.nets.count = 1;
    } else if (Id bus = FindIn(m_busOf, t.name); bus != kNone) {
      s.busRefs.push_back(bus);
      buses.count = 1;
      t.nets = s.buses[bus].members;
    }
  } else if (!netsGiven && buses.count == 1) {
    t.nets = s.buses[s.busRefs[buses.first]].members;  // the members of its one bus, shared
  } else if (!netsGiven) {
    for (Id r = buses.first; r < buses.end(); ++r) {
      const Range members = s.buses[s.busRefs[r]].members;
      for (Id m = members.first; m < members.end(); ++m) s.netRefs.push_back(s.netRefs[m]);
      t.nets.count += members.count;
    }
  }
  if (!(t.flags & kWidthGiven)) {
    int width = 0;
    for (Id r = buses.first; r < buses.end(); ++r) width += s.buses[s.busRefs[r]].width;
    t.width = std::max(width, 1);
  }
  if (buses.count > 0) {
    if (t.extra == kNone) {
      t.extra = static_cast<Id>(s.termExtras.size());
      s.termExtras.Add();
    }
    s.termExtras[t.extra].buses = buses;
  }
}

void Loader::ResolveComps(const Where& w) {
  Snap& s = *m_snap;
  Where cw = w.Key("components");
  const Id end = static_cast<Id>(s.comps.size());
  for (Id c = m_firstComp; c < end; ++c) {
    CompRec& comp = s.comps[c];
    Where iw = cw.At(c - m_firstComp);
    if (comp.flags & kOwnGroups) s.compGroups[c] = ResolveGroups(s.compGroups[c], iw);
    if (comp.flags & kClaimsPort) {
      Id& port = s.compPorts[c];  // the port's name until here
      Id p = FindIn(m_portOf, port);
      if (p == kNone) Fail(iw.Key("port"), "no port named " + Quote(TextOf(port)) + InBlock());
      if (s.ports[p].comp != kNone) Fail(iw.Key("port"), "port " + Quote(TextOf(port)) + " already has a component");
      s.ports[p].comp = c;
      port = p;
      comp.flags |= kHasPort;
      comp.type |= Bit(CT_PORT);
    }
    Where pw = iw.Key("pins");
    for (Id p = comp.pins.first; p < comp.pins.end(); ++p) {
      PinRec& pin = s.pins[p];
      Where pinW = (comp.flags & kPinsAsObject) ? pw.Key(TextOf(pin.name)) : pw.At(p - comp.pins.first);
      if ((comp.flags & kPinsAsObject) == 0 || pin.nets.count == 0) {
        ResolveTerminal(pin, pinW, false);
        continue;
      }
      // The short form: a net, or else a bus.
      const Id label = m_raw[pin.nets.first].name;
      if (Id net = FindNet(label); net != kNone) {
        pin.nets = Range{static_cast<Id>(s.netRefs.size()), 1};
        s.netRefs.push_back(net);
      } else if (Id bus = FindIn(m_busOf, label); bus != kNone) {
        pin.nets = s.buses[bus].members;
        pin.width = std::max(s.buses[bus].width, 1);
        pin.extra = static_cast<Id>(s.termExtras.size());
        s.termExtras.push_back(TermExtra{Range{static_cast<Id>(s.busRefs.size()), 1}, Range{}});
        s.busRefs.push_back(bus);
      } else {
        Fail(pinW, "no net or bus named " + Quote(TextOf(label)) + InBlock());
      }
    }
  }
}

// A component for each port that has none: label and pin named after the
// port, symbol name "port", one pin of the port's type, width and nets.
void Loader::AddPortComps() {
  BlockRec& block = Block();
  Snap& s = *m_snap;
  const Where none;
  for (Id p = block.ports.first; p < block.ports.end(); ++p) {
    if (s.ports[p].comp != kNone) continue;
    const Id c = Count(s.comps, none);
    const Id pinId = Count(s.pins, none);
    CompRec comp;
    comp.block = m_blockId;
    comp.label = s.ports[p].name;
    comp.name = Intern("port");
    comp.type = Bit(CT_PORT);
    comp.view = static_cast<int>(c - m_firstComp + 1);
    comp.flags = kHasPort;
    s.compPorts[c] = p;
    comp.pins = Range{pinId, 1};
    SetIndex(comp, OT_COMP, m_blockNumber, nullptr, none, 0);
    s.comps.push_back(comp);
    const PortRec& port = s.ports[p];
    PinRec pin;
    pin.name = port.name;
    pin.type = port.type;
    pin.width = port.width;
    pin.nets = port.nets;
    pin.comp = c;
    if (const TermExtra* extra = s.Extra(port); extra && extra->buses.count > 0) {
      pin.extra = static_cast<Id>(s.termExtras.size());
      s.termExtras.push_back(TermExtra{extra->buses, Range{}});
    }
    SetIndex(pin, OT_PIN, m_blockNumber, nullptr, none, 0);
    s.pins.push_back(pin);
    s.ports[p].comp = c;
  }
}

// The pins on each net, in the order of the components (a pin counts once
// on a net it reaches twice).
void Loader::LinkNetsToPins() {
  const Snap& s = *m_snap;
  const Id firstPin = m_firstPin, endPin = static_cast<Id>(s.pins.size());
  ListPerNet(m_snap->pinRefs, &NetRec::pins, [&](auto&& link) {
    for (Id p = firstPin; p < endPin; ++p)
      for (Id r = s.pins[p].nets.first; r < s.pins[p].nets.end(); ++r) link(s.netRefs[r], p);
  });
}

// Leaf components share the definition of their partition and name.
void Loader::AddLeafDefinitions() {
  BlockRec& block = Block();
  Snap& s = *m_snap;
  const Where none;
  block.leafDefs.first = static_cast<Id>(s.defs.size());
  for (Id c = block.comps.first; c < block.comps.end(); ++c) {
    CompRec& comp = s.comps[c];
    if (comp.flags & kHasChild) continue;  // block instances: with the snapshot
    const std::uint64_t key = (std::uint64_t(comp.partition) << 32) | comp.name;
    auto [it, added] = m_leafDefs.emplace(key, static_cast<Id>(s.defs.size()));
    if (added) {
      DefRec& def = s.defs.Add();
      def.name = comp.name;
      def.partition = comp.partition;
      SetIndex(def, OT_DEFINITION, 0, nullptr, none, 0);
    }
    comp.def = it->second;
  }
  block.leafDefs.count = static_cast<Id>(s.defs.size()) - block.leafDefs.first;
}

// --- snapshots ---------------------------------------------------------------------

void Loader::FinishSnapshot(const Where& blocksWhere) {
  Snap& s = *m_snap;
  // What only blocks needed goes before the last arrays of the snapshot are made.
  m_raw = PodArray<RawRef>();
  m_netOf = PodArray<Id>();
  m_keyStamp = PodArray<std::uint32_t>();
  // Child blocks, which may come later in the file than their instances.
  for (BlockRec& block : s.blocks) {
    const Where bw = blocksWhere.At(block.id);
    const Where cw = bw.Key("components");
    for (Id c = block.comps.first; c < block.comps.end(); ++c) {
      CompRec& comp = s.comps[c];
      if (!(comp.flags & kHasChild)) continue;
      auto it = s.blockByName.find(comp.child);
      if (it == s.blockByName.end())
        Fail(cw.At(c - block.comps.first).Key("block"), "no block named " + Quote(TextOf(comp.child)));
      comp.child = it->second;
      comp.def = s.blocks[comp.child].def;
    }
  }
  CheckHierarchy(blocksWhere);
  // The instances of each definition, in file order.
  std::vector<Id> counts(s.defs.size(), 0);
  for (const CompRec& comp : s.comps) ++counts[comp.def];
  Id next = static_cast<Id>(s.compRefs.size());
  for (Id d = 0; d < s.defs.size(); ++d) {
    s.defs[d].instances = Range{next, 0};
    next += counts[d];
  }
  s.compRefs.resize(next);
  for (Id c = 0; c < s.comps.size(); ++c) {
    Range& instances = s.defs[s.comps[c].def].instances;
    s.compRefs[instances.first + instances.count++] = c;
  }
  AssignIndexes();
}

// A block must not contain itself, directly or through other blocks.
void Loader::CheckHierarchy(const Where& blocksW) const {
  const Snap& s = *m_snap;
  std::vector<int> state(s.blocks.size(), 0);  // 0 new, 1 on the walk, 2 done
  for (std::size_t start = 0; start < s.blocks.size(); ++start) {
    if (state[start]) continue;
    std::vector<std::pair<std::size_t, Id>> stack{{start, s.blocks[start].comps.first}};
    state[start] = 1;
    while (!stack.empty()) {
      auto& [b, next] = stack.back();
      const Range comps = s.blocks[b].comps;
      while (next < comps.end() && s.comps[next].child == kNone) ++next;
      if (next == comps.end()) {
        state[b] = 2;
        stack.pop_back();
        continue;
      }
      const Id compId = next++;
      const std::size_t child = s.comps[compId].child;
      if (state[child] == 1) {
        Where blockW = blocksW.At(b);
        Where compsW = blockW.Key("components");
        Where compW = compsW.At(compId - comps.first);
        Fail(compW.Key("block"), "block " + Quote(TextOf(s.blocks[child].name)) + " contains itself through component " +
                                     Quote(TextOf(s.comps[compId].label)) + " of block " + Quote(TextOf(s.blocks[b].name)));
      }
      if (state[child] == 0) {
        state[child] = 1;
        stack.emplace_back(child, s.blocks[child].comps.first);
      }
    }
  }
}

// Serial numbers for the objects the file gives no Index, in file order as
// the form describes it: the block definitions, then block by block the
// block, its configuration, groups, nets (each followed by its schematic
// nets), buses, ports, components (each followed by its pins) and the leaf
// definitions it introduced. A serial that a given Index uses is skipped.
void Loader::AssignIndexes() {
  Snap& s = *m_snap;
  s.serials.reserve(2 * s.blocks.size() + s.groups.size() + s.nets.size() + s.skdNets.size() + s.buses.size() +
                    s.ports.size() + s.comps.size() + s.pins.size() + s.defs.size());
  std::uint32_t serial = 0;
  auto give = [&](ObjRec& rec, Id id) {
    if (rec.explicitIndex) return;
    Index index;
    do {
      if (serial == 0xFFFFFFFFu) throw LoadError{m_file + ": too many objects"};
      index = Index(++serial, rec.index.GetNumber(), rec.kind);
    } while (!s.givenIndexes.empty() && s.givenIndexes.count(index.GetValue64()));
    rec.index = index;
    if (s.serials.size() < serial) s.serials.resize(serial);
    s.serials[serial - 1] = Ref(rec.kind, id);
  };
  for (BlockRec& block : s.blocks) give(s.defs[block.def], block.def);
  for (BlockRec& block : s.blocks) {
    give(block, block.id);
    give(block.config, block.id);
    for (Id g = block.groups.first; g < block.groups.end(); ++g) give(s.groups[g], g);
    for (Id n = block.nets.first; n < block.nets.end(); ++n) {
      give(s.nets[n], n);
      const Range skd = s.nets[n].skdNets;
      for (Id k = skd.first; k < skd.end(); ++k) give(s.skdNets[k], k);
    }
    for (Id b = block.buses.first; b < block.buses.end(); ++b) give(s.buses[b], b);
    for (Id p = block.ports.first; p < block.ports.end(); ++p) give(s.ports[p], p);
    for (Id c = block.comps.first; c < block.comps.end(); ++c) {
      give(s.comps[c], c);
      const Range pins = s.comps[c].pins;
      for (Id p = pins.first; p < pins.end(); ++p) give(s.pins[p], p);
    }
    for (Id d = block.leafDefs.first; d < block.leafDefs.end(); ++d) give(s.defs[d], d);
  }
}

}  // namespace load

// --- finding objects by Index ------------------------------------------------------

const ObjRec* Snap::Object(std::uint32_t ref) const {
  const Id id = ref & kMaxObjects;
  switch (ref >> 28) {
    case OT_BLOCK: return &blocks[id];
    case OT_CONFIG: return &blocks[id].config;
    case OT_COMP: return &comps[id];
    case OT_PORT: return &ports[id];
    case OT_NET: return &nets[id];
    case OT_BUS: return &buses[id];
    case OT_GROUP: return &groups[id];
    case OT_PIN: return &pins[id];
    case OT_DEFINITION: return &defs[id];
    case OT_NET_SKD: return &skdNets[id];
    default: return nullptr;
  }
}

const ObjRec* Snap::Find(const Index& index) const {
  if (!givenIndexes.empty()) {
    auto it = givenIndexes.find(index.GetValue64());
    if (it != givenIndexes.end()) return Object(it->second);
  }
  const std::uint32_t serial = index.GetFirstWord();
  if (serial == 0 || serial > serials.size() || serials[serial - 1] == 0) return nullptr;
  const ObjRec* obj = Object(serials[serial - 1]);
  return obj && obj->index == index ? obj : nullptr;
}

}  // namespace Kelmar::detail
