// Reading the design file (docs/design-database.md). The text is parsed
// whole, then checked and turned into records; any fault throws a LoadError
// that names the file and the place, and nothing of the design is kept.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "model.h"

namespace Kelmar::detail {

namespace {

using json = nlohmann::ordered_json;

// Where a value stands in the file, as a chain of keys and positions; turned
// into a JSON pointer only when a fault is reported.
struct Where {
  const Where* parent = nullptr;
  std::string_view key;
  std::size_t pos = 0;
  bool isPos = false;

  Where Key(std::string_view k) const { return Where{this, k, 0, false}; }
  Where At(std::size_t i) const { return Where{this, {}, i, true}; }
};

std::string Pointer(const Where& w) {
  std::vector<const Where*> chain;
  for (const Where* p = &w; p && p->parent; p = p->parent) chain.push_back(p);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out += '/';
    if ((*it)->isPos) {
      out += std::to_string((*it)->pos);
    } else {
      for (char c : (*it)->key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
      }
    }
  }
  return out.empty() ? "/" : out;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

const char* TypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    default: return "a value";
  }
}

struct NamedValue {
  const char* name;
  int value;
};

const NamedValue kCompTypes[] = {{"any", CT_ANY},       {"leaf", CT_LEAF},       {"block", CT_BLOCK},
                                 {"global", CT_GLOBAL}, {"graphic", CT_GRAPHIC}, {"connector", CT_CONNECTOR},
                                 {"port", CT_PORT},     {"noconnect", CT_NOCONNECT}};
const NamedValue kBlockTypes[] = {{"none", BT_NONE},           {"schematic", BT_SCHEMATIC}, {"symbol", BT_SYMBOL},
                                  {"primitive", BT_PRIMITIVE}, {"skd", BT_SKD},             {"external", BT_EXTERNAL}};
const NamedValue kNetTypes[] = {{"none", NT_NONE},     {"signal", NT_SIGNAL}, {"global", NT_GLOBAL},
                                {"ground", NT_GROUND}, {"power", NT_POWER},   {"reference", NT_REFERENCE}};
const NamedValue kGroupTypes[] = {{"design", GT_DESIGN}, {"schematic", GT_SCHEMATIC}, {"user", GT_USER}};
const NamedValue kAttrKinds[] = {{"definition", AT_DEFINITION}, {"instance", AT_INSTANCE}, {"occurrence", AT_OCCURRENCE}};

class Loader {
 public:
  Loader(const std::string& text, const std::string& file) : m_text(text), m_file(file) {}

  std::unique_ptr<Database> Run();

 private:
  [[noreturn]] void Fail(const Where& w, const std::string& message) const {
    throw LoadError{m_file + ": at " + Pointer(w) + ": " + message};
  }

  // --- plain values --------------------------------------------------------
  void CheckKeys(const json& j, const Where& w, std::initializer_list<const char*> allowed) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "comment") continue;
      bool ok = false;
      for (const char* a : allowed)
        if (k == a) ok = true;
      if (!ok) Fail(w.Key(k), "unknown key " + Quote(k));
    }
  }
  const json& Object(const json& j, const Where& w) const {
    if (!j.is_object()) Fail(w, std::string("expected an object, found ") + TypeName(j));
    return j;
  }
  const json& Array(const json& j, const Where& w) const {
    if (!j.is_array()) Fail(w, std::string("expected an array, found ") + TypeName(j));
    return j;
  }
  const std::string& Text(const json& j, const Where& w) const {
    if (!j.is_string()) Fail(w, std::string("expected a text, found ") + TypeName(j));
    return j.get_ref<const std::string&>();
  }
  std::string NonEmptyText(const json& j, const Where& w) const {
    const std::string& s = Text(j, w);
    if (s.empty()) Fail(w, "expected a name, found an empty text");
    return s;
  }
  bool Bool(const json& j, const Where& w) const {
    if (!j.is_boolean()) Fail(w, std::string("expected true or false, found ") + TypeName(j));
    return j.get<bool>();
  }
  long long Integer(const json& j, const Where& w, long long lo, long long hi) const {
    if (!j.is_number_integer() && !j.is_number_unsigned())
      Fail(w, std::string("expected a whole number, found ") + TypeName(j));
    long long v = j.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(j.get<std::uint64_t>(), 1ull << 62))
                                         : j.get<long long>();
    if (v < lo || v > hi) Fail(w, "number " + std::to_string(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
  }
  // A name from a table, or a number.
  template <std::size_t N>
  int Enum(const json& j, const Where& w, const NamedValue (&table)[N], const char* what, int maxNumber) const {
    if (j.is_string()) {
      const std::string& s = j.get_ref<const std::string&>();
      for (const NamedValue& nv : table)
        if (s == nv.name) return nv.value;
      std::string known;
      for (const NamedValue& nv : table) known += (known.empty() ? "" : ", ") + std::string(nv.name);
      Fail(w, "unknown " + std::string(what) + " " + Quote(s) + " (known: " + known + ")");
    }
    if (j.is_number()) return static_cast<int>(Integer(j, w, 0, maxNumber));
    Fail(w, std::string("expected a ") + what + " name or number, found " + TypeName(j));
  }
  template <typename E, std::size_t N>
  BitContainerT<E> EnumSet(const json& j, const Where& w, const NamedValue (&table)[N], const char* what) const {
    BitContainerT<E> set;
    if (j.is_array()) {
      for (std::size_t i = 0; i < j.size(); ++i) set.Add(static_cast<E>(Enum(j[i], w.At(i), table, what, 63)));
    } else {
      set.Add(static_cast<E>(Enum(j, w, table, what, 63)));
    }
    return set;
  }
  int PinType(const json& j, const Where& w) const {
    if (j.is_string()) {
      int t = PinTypeFromText(j.get_ref<const std::string&>());
      if (t < 0) Fail(w, "unknown pin type " + Quote(j.get_ref<const std::string&>()));
      return t;
    }
    if (j.is_number()) return static_cast<int>(Integer(j, w, 0, 255));
    Fail(w, std::string("expected a pin type name or number, found ") + TypeName(j));
  }

  // --- records -------------------------------------------------------------
  void SetIndex(ObjRec& rec, EObjectType kind, std::uint32_t number, const json* j, const Where& w);
  void ReadAttributes(const json& j, const Where& w, Attributes& attrs) const;
  void ReadBlock(Snap& snap, BlockRec& block, const json& j, const Where& w);
  void ReadGroups(BlockRec& block, const json& j, const Where& w);
  void ReadNet(BlockRec& block, const json& j, const Where& w, std::size_t position);
  void ReadBus(BlockRec& block, const json& j, const Where& w);
  void ReadPort(BlockRec& block, const json& j, const Where& w);
  void ReadComp(Snap& snap, BlockRec& block, const json& j, const Where& w, std::size_t position);
  void ReadPin(BlockRec& block, CompRec& comp, const std::string& name, const json* conn, const json* whole,
               const Where& w);
  template <typename Rec>
  void ReadConnection(BlockRec& block, const json& j, const Where& w, Rec& rec, bool byName);
  std::vector<const GroupRec*> ReadGroupRefs(const BlockRec& block, const json& comp, const Where& w) const;
  void DeriveBlock(Snap& snap, BlockRec& block);
  void CheckHierarchy(const Snap& snap, const Where& snapWhere) const;
  void AssignIndexes(Snap& snap);

  const NetRec* NetByLabel(const BlockRec& block, const std::string& label) const {
    (void)block;
    auto it = m_nets.find(label);
    return it == m_nets.end() ? nullptr : it->second;
  }
  const BusRec* BusByLabel(const BlockRec& block, const std::string& label) const {
    (void)block;
    auto it = m_buses.find(label);
    return it == m_buses.end() ? nullptr : it->second;
  }

  const std::string& m_text;
  std::string m_file;
  Snap* m_snap = nullptr;
  std::uint32_t m_blockNumber = 0;
  std::vector<ObjRec*> m_pending;  // records that get a generated Index, in file order
  // Look-ups of the block being read.
  std::unordered_map<std::string, NetRec*> m_nets;
  std::unordered_map<std::string, BusRec*> m_buses;
  std::unordered_map<std::string, PortRec*> m_ports;
  std::unordered_map<std::string, GroupRec*> m_groups;
  std::unordered_map<std::string, DefRec*> m_defs;  // leaf definitions of the snapshot
};

void Loader::SetIndex(ObjRec& rec, EObjectType kind, std::uint32_t number, const json* j, const Where& w) {
  rec.kind = kind;
  if (!j) {
    rec.index = Index(0, number, kind);
    m_pending.push_back(&rec);
    return;
  }
  Index index;
  if (j->is_string()) {
    if (!Index::Parse(j->get_ref<const std::string&>(), index))
      Fail(w, "expected an Index \"first.number.type\", found " + Quote(j->get_ref<const std::string&>()));
  } else if (j->is_array() && (j->size() == 2 || j->size() == 3)) {
    auto first = static_cast<std::uint32_t>(Integer((*j)[0], w.At(0), 1, 0xFFFFFFFFll));
    auto num = static_cast<std::uint32_t>(Integer((*j)[1], w.At(1), 0, 0xFFFFFF));
    auto type = j->size() == 3 ? static_cast<std::uint32_t>(Integer((*j)[2], w.At(2), 0, 255)) : std::uint32_t(kind);
    index = Index(first, num, type);
  } else {
    Fail(w, std::string("expected an Index \"first.number.type\" or [first, number, type], found ") + TypeName(*j));
  }
  if (index.GetFirstWord() == 0) Fail(w, "the first number of an Index must not be 0");
  if (index.GetType() != static_cast<std::uint32_t>(kind))
    Fail(w, "the type number of the Index is " + std::to_string(index.GetType()) + ", this object's type is " +
                std::to_string(kind));
  if (!m_snap->byIndex.emplace(index.GetValue64(), &rec).second)
    Fail(w, "Index " + index.ToString() + " is used twice");
  rec.index = index;
  rec.explicitIndex = true;
}

void Loader::ReadAttributes(const json& j, const Where& w, Attributes& attrs) const {
  auto kindOf = [&](const json& k, const Where& kw) {
    int v = Enum(k, kw, kAttrKinds, "attribute kind", 3);
    if (v < AT_DEFINITION) Fail(kw, "attribute kind must be 1, 2 or 3");
    return static_cast<EAttributeType>(v);
  };
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      Where aw = w.Key(it.key());
      if (it.key().empty()) Fail(aw, "an attribute needs a name");
      const json& v = it.value();
      if (v.is_object()) {
        CheckKeys(v, aw, {"value", "kind"});
        auto val = v.find("value");
        if (val == v.end()) Fail(aw, "attribute " + Quote(it.key()) + " has no \"value\"");
        EAttributeType kind = AT_INSTANCE;
        if (auto k = v.find("kind"); k != v.end()) kind = kindOf(*k, aw.Key("kind"));
        attrs.emplace_back(it.key(), Text(*val, aw.Key("value")), kind);
      } else {
        attrs.emplace_back(it.key(), Text(v, aw), AT_INSTANCE);
      }
    }
    return;
  }
  Array(j, w);
  for (std::size_t i = 0; i < j.size(); ++i) {
    Where aw = w.At(i);
    const json& e = j[i];
    if (e.is_array()) {
      if (e.size() != 2 && e.size() != 3) Fail(aw, "expected [name, value] or [name, value, kind]");
      EAttributeType kind = e.size() == 3 ? kindOf(e[2], aw.At(2)) : AT_INSTANCE;
      attrs.emplace_back(NonEmptyText(e[0], aw.At(0)), Text(e[1], aw.At(1)), kind);
    } else if (e.is_object()) {
      CheckKeys(e, aw, {"name", "value", "kind"});
      auto n = e.find("name");
      auto v = e.find("value");
      if (n == e.end()) Fail(aw, "an attribute needs a \"name\"");
      if (v == e.end()) Fail(aw, "an attribute needs a \"value\"");
      EAttributeType kind = AT_INSTANCE;
      if (auto k = e.find("kind"); k != e.end()) kind = kindOf(*k, aw.Key("kind"));
      attrs.emplace_back(NonEmptyText(*n, aw.Key("name")), Text(*v, aw.Key("value")), kind);
    } else {
      Fail(aw, std::string("expected an attribute, found ") + TypeName(e));
    }
  }
}

std::unique_ptr<Database> Loader::Run() {
  json root;
  try {
    root = json::parse(m_text);
  } catch (const json::parse_error& e) {
    std::size_t byte = e.byte ? e.byte - 1 : 0;
    byte = std::min(byte, m_text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte; ++i) {
      if (m_text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string detail = e.what();
    if (auto p = detail.find("column "); p != std::string::npos) {
      if (auto q = detail.find(": ", p); q != std::string::npos) detail = detail.substr(q + 2);
    }
    throw LoadError{m_file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": not a JSON text: " + detail};
  }

  auto db = std::make_unique<Database>();
  db->file = m_file;
  Where top;
  Object(root, top);
  CheckKeys(root, top, {"version", "snapshots", "blocks"});
  if (auto v = root.find("version"); v != root.end()) Integer(*v, top.Key("version"), 1, 1);
  auto snaps = root.find("snapshots");
  auto blocks = root.find("blocks");
  if (snaps != root.end() && blocks != root.end())
    Fail(top, "give either \"snapshots\" or \"blocks\", not both");
  if (snaps == root.end() && blocks == root.end()) Fail(top, "the design has neither \"snapshots\" nor \"blocks\"");

  // Each snapshot: its own object, blocks and names.
  auto readSnapshot = [&](const json& blockList, const Where& snapWhere, const Where& blocksWhere,
                          const std::string& name, std::uint32_t ordinal) {
    auto snap = std::make_shared<Snap>();
    m_snap = snap.get();
    m_pending.clear();
    m_defs.clear();
    snap->name = name;
    snap->self.kind = OT_SNAPSHOT;
    snap->self.index = Index(ordinal, 0, OT_SNAPSHOT);
    Array(blockList, blocksWhere);
    // First the names, so that components may name blocks that come later.
    for (std::size_t i = 0; i < blockList.size(); ++i) {
      Where bw = blocksWhere.At(i);
      const json& b = Object(blockList[i], bw);
      auto n = b.find("name");
      if (n == b.end()) Fail(bw, "a block needs a \"name\"");
      auto block = std::make_unique<BlockRec>();
      block->name = NonEmptyText(*n, bw.Key("name"));
      if (snap->blocks.size() >= 0xFFFFFF) Fail(bw, "too many blocks");
      if (!snap->blockByName.emplace(block->name, block.get()).second)
        Fail(bw.Key("name"), "block " + Quote(block->name) + " is defined twice");
      block->def = std::make_unique<DefRec>();
      block->def->name = block->name;
      block->def->block = block.get();
      SetIndex(*block->def, OT_DEFINITION, static_cast<std::uint32_t>(i + 1), nullptr, bw);
      snap->blocks.push_back(std::move(block));
    }
    for (std::size_t i = 0; i < blockList.size(); ++i) {
      m_blockNumber = static_cast<std::uint32_t>(i + 1);
      ReadBlock(*snap, *snap->blocks[i], blockList[i], blocksWhere.At(i));
    }
    CheckHierarchy(*snap, snapWhere);
    AssignIndexes(*snap);
    db->snapshots.push_back(std::move(snap));
  };

  if (blocks != root.end()) {
    readSnapshot(*blocks, top, top.Key("blocks"), "SkD", 1);
  } else {
    Where sw = top.Key("snapshots");
    Array(*snaps, sw);
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < snaps->size(); ++i) {
      Where w = sw.At(i);
      const json& s = Object((*snaps)[i], w);
      CheckKeys(s, w, {"name", "blocks"});
      auto n = s.find("name");
      if (n == s.end()) Fail(w, "a snapshot needs a \"name\"");
      std::string name = NonEmptyText(*n, w.Key("name"));
      if (!names.insert(name).second) Fail(w.Key("name"), "snapshot " + Quote(name) + " is defined twice");
      auto b = s.find("blocks");
      if (b == s.end()) Fail(w, "a snapshot needs \"blocks\"");
      readSnapshot(*b, w, w.Key("blocks"), name, static_cast<std::uint32_t>(i + 1));
    }
  }
  return db;
}

void Loader::ReadBlock(Snap& snap, BlockRec& block, const json& j, const Where& w) {
  CheckKeys(j, w, {"name", "type", "index", "config_index", "attributes", "groups", "nets", "buses", "ports",
                   "components"});
  m_nets.clear();
  m_buses.clear();
  m_ports.clear();
  m_groups.clear();
  auto find = [&](const char* key) -> const json* {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  };
  SetIndex(block, OT_BLOCK, m_blockNumber, find("index"), w.Key("index"));
  if (const json* t = find("type")) {
    block.type = EnumSet<EBlockType>(*t, w.Key("type"), kBlockTypes, "block type");
  } else {
    block.type.Add(BT_SCHEMATIC);
  }
  if (const json* a = find("attributes")) ReadAttributes(*a, w.Key("attributes"), block.attrs);

  block.config = std::make_unique<ConfigRec>();
  block.config->name = block.name;
  block.config->top = &block;
  SetIndex(*block.config, OT_CONFIG, m_blockNumber, find("config_index"), w.Key("config_index"));

  if (const json* g = find("groups")) {
    ReadGroups(block, *g, w.Key("groups"));
  } else {
    // A block drawn on one schematic: one view, numbered after the block.
    auto group = std::make_unique<GroupRec>();
    group->name = "main";
    group->type = GT_SCHEMATIC;
    group->block = &block;
    group->attrs.emplace_back("$$Internal_ID", std::to_string(m_blockNumber), AT_INSTANCE);
    SetIndex(*group, OT_GROUP, m_blockNumber, nullptr, w);
    m_groups[group->name] = group.get();
    block.groups.push_back(std::move(group));
  }
  if (const json* n = find("nets")) {
    Where nw = w.Key("nets");
    Array(*n, nw);
    block.nets.reserve(n->size());
    for (std::size_t i = 0; i < n->size(); ++i) ReadNet(block, (*n)[i], nw.At(i), i + 1);
  }
  if (const json* b = find("buses")) {
    Where bw = w.Key("buses");
    Array(*b, bw);
    for (std::size_t i = 0; i < b->size(); ++i) ReadBus(block, (*b)[i], bw.At(i));
  }
  if (const json* p = find("ports")) {
    Where pw = w.Key("ports");
    Array(*p, pw);
    for (std::size_t i = 0; i < p->size(); ++i) ReadPort(block, (*p)[i], pw.At(i));
  }
  if (const json* c = find("components")) {
    Where cw = w.Key("components");
    Array(*c, cw);
    block.comps.reserve(c->size() + block.ports.size());
    for (std::size_t i = 0; i < c->size(); ++i) ReadComp(snap, block, (*c)[i], cw.At(i), i + 1);
  }
  DeriveBlock(snap, block);
}

void Loader::ReadGroups(BlockRec& block, const json& j, const Where& w) {
  Array(j, w);
  for (std::size_t i = 0; i < j.size(); ++i) {
    Where gw = w.At(i);
    const json& g = Object(j[i], gw);
    CheckKeys(g, gw, {"name", "type", "id", "attributes", "index"});
    auto group = std::make_unique<GroupRec>();
    auto n = g.find("name");
    if (n == g.end()) Fail(gw, "a group needs a \"name\"");
    group->name = NonEmptyText(*n, gw.Key("name"));
    if (m_groups.count(group->name)) Fail(gw.Key("name"), "group " + Quote(group->name) + " is defined twice");
    group->block = &block;
    if (auto t = g.find("type"); t != g.end())
      group->type = static_cast<EGroupType>(Enum(*t, gw.Key("type"), kGroupTypes, "group type", 255));
    if (auto id = g.find("id"); id != g.end())
      group->attrs.emplace_back("$$Internal_ID", Text(*id, gw.Key("id")), AT_INSTANCE);
    if (auto a = g.find("attributes"); a != g.end()) ReadAttributes(*a, gw.Key("attributes"), group->attrs);
    auto idx = g.find("index");
    SetIndex(*group, OT_GROUP, m_blockNumber, idx == g.end() ? nullptr : &*idx, gw.Key("index"));
    m_groups[group->name] = group.get();
    block.groups.push_back(std::move(group));
  }
}

std::vector<const GroupRec*> Loader::ReadGroupRefs(const BlockRec& block, const json& obj, const Where& w) const {
  std::vector<const GroupRec*> out;
  auto it = obj.is_object() ? obj.find("groups") : obj.end();
  if (it == obj.end()) {
    for (const auto& g : block.groups)
      if (g->type == GT_SCHEMATIC) out.push_back(g.get());
    return out;
  }
  Where gw = w.Key("groups");
  Array(*it, gw);
  for (std::size_t i = 0; i < it->size(); ++i) {
    const std::string& name = Text((*it)[i], gw.At(i));
    auto g = m_groups.find(name);
    if (g == m_groups.end()) Fail(gw.At(i), "no group named " + Quote(name) + " in block " + Quote(block.name));
    out.push_back(g->second);
  }
  return out;
}

void Loader::ReadNet(BlockRec& block, const json& j, const Where& w, std::size_t position) {
  auto net = std::make_unique<NetRec>();
  net->block = &block;
  net->view = static_cast<int>(position);
  const json* idx = nullptr;
  if (j.is_string()) {
    net->label = NonEmptyText(j, w);
  } else {
    Object(j, w);
    CheckKeys(j, w, {"label", "global", "type", "attributes", "index", "groups", "view", "name"});
    auto l = j.find("label");
    if (l == j.end()) Fail(w, "a net needs a \"label\"");
    net->label = NonEmptyText(*l, w.Key("label"));
    if (auto t = j.find("type"); t != j.end()) net->type = EnumSet<ENetType>(*t, w.Key("type"), kNetTypes, "net type");
    if (auto g = j.find("global"); g != j.end()) net->global = Bool(*g, w.Key("global"));
    if (auto a = j.find("attributes"); a != j.end()) ReadAttributes(*a, w.Key("attributes"), net->attrs);
    if (auto v = j.find("view"); v != j.end()) net->view = static_cast<int>(Integer(*v, w.Key("view"), 0, 0x7FFFFFFF));
    if (auto n = j.find("name"); n != j.end()) net->drawnName = Text(*n, w.Key("name"));
    if (auto i = j.find("index"); i != j.end()) idx = &*i;
  }
  if (net->type.Contains(NT_GLOBAL)) net->global = true;
  if (net->global) net->type.Add(NT_GLOBAL);
  net->type.Add(NT_SIGNAL);
  if (net->drawnName.empty()) net->drawnName = net->label;
  net->groups = ReadGroupRefs(block, j, w);
  if (!m_nets.emplace(net->label, net.get()).second)
    Fail(j.is_string() ? w : w.Key("label"), "net " + Quote(net->label) + " is defined twice in block " + Quote(block.name));
  SetIndex(*net, OT_NET, m_blockNumber, idx, w.Key("index"));
  for (const GroupRec* g : net->groups) {
    if (g->type != GT_SCHEMATIC) continue;
    auto s = std::make_unique<SkdNetRec>();
    s->net = net.get();
    s->group = g;
    SetIndex(*s, OT_NET_SKD, m_blockNumber, nullptr, w);
    net->skdNets.push_back(s.get());
    block.skdNets.push_back(std::move(s));
  }
  block.nets.push_back(std::move(net));
}

void Loader::ReadBus(BlockRec& block, const json& j, const Where& w) {
  Object(j, w);
  CheckKeys(j, w, {"label", "nets", "width", "attributes", "index"});
  auto bus = std::make_unique<BusRec>();
  bus->block = &block;
  auto l = j.find("label");
  if (l == j.end()) Fail(w, "a bus needs a \"label\"");
  bus->label = NonEmptyText(*l, w.Key("label"));
  auto n = j.find("nets");
  if (n == j.end()) Fail(w, "bus " + Quote(bus->label) + " needs its member \"nets\"");
  Where nw = w.Key("nets");
  Array(*n, nw);
  for (std::size_t i = 0; i < n->size(); ++i) {
    const std::string& label = Text((*n)[i], nw.At(i));
    NetRec* net = const_cast<NetRec*>(NetByLabel(block, label));
    if (!net) Fail(nw.At(i), "no net named " + Quote(label) + " in block " + Quote(block.name));
    bus->members.push_back(net);
    if (std::find(net->buses.begin(), net->buses.end(), bus.get()) == net->buses.end()) net->buses.push_back(bus.get());
  }
  bus->width = static_cast<int>(bus->members.size());
  if (auto wd = j.find("width"); wd != j.end()) bus->width = static_cast<int>(Integer(*wd, w.Key("width"), 1, 1 << 20));
  if (auto a = j.find("attributes"); a != j.end()) ReadAttributes(*a, w.Key("attributes"), bus->attrs);
  auto idx = j.find("index");
  SetIndex(*bus, OT_BUS, m_blockNumber, idx == j.end() ? nullptr : &*idx, w.Key("index"));
  if (!m_buses.emplace(bus->label, bus.get()).second)
    Fail(w.Key("label"), "bus " + Quote(bus->label) + " is defined twice in block " + Quote(block.name));
  block.buses.push_back(std::move(bus));
}

// "net", "nets", "bus", "buses" of a pin or port. Without any of them, a port
// (byName) connects to the net, or else the bus, of its own name.
template <typename Rec>
void Loader::ReadConnection(BlockRec& block, const json& j, const Where& w, Rec& rec, bool byName) {
  bool given = false;
  auto addNet = [&](const json& v, const Where& vw) {
    if (v.is_null()) return;
    const std::string& label = Text(v, vw);
    if (label.empty()) return;
    const NetRec* net = NetByLabel(block, label);
    if (!net) Fail(vw, "no net named " + Quote(label) + " in block " + Quote(block.name));
    rec.nets.push_back(net);
  };
  auto addBus = [&](const json& v, const Where& vw) {
    if (v.is_null()) return;
    const std::string& label = Text(v, vw);
    if (label.empty()) return;
    const BusRec* bus = BusByLabel(block, label);
    if (!bus) Fail(vw, "no bus named " + Quote(label) + " in block " + Quote(block.name));
    rec.buses.push_back(bus);
  };
  if (j.is_object()) {
    if (auto n = j.find("net"); n != j.end()) {
      given = true;
      addNet(*n, w.Key("net"));
    }
    if (auto n = j.find("nets"); n != j.end()) {
      given = true;
      Where nw = w.Key("nets");
      Array(*n, nw);
      for (std::size_t i = 0; i < n->size(); ++i) addNet((*n)[i], nw.At(i));
    }
    bool netsGiven = !rec.nets.empty();
    if (auto b = j.find("bus"); b != j.end()) {
      given = true;
      addBus(*b, w.Key("bus"));
    }
    if (auto b = j.find("buses"); b != j.end()) {
      given = true;
      Where bw = w.Key("buses");
      Array(*b, bw);
      for (std::size_t i = 0; i < b->size(); ++i) addBus((*b)[i], bw.At(i));
    }
    if (!netsGiven)
      for (const BusRec* bus : rec.buses) rec.nets.insert(rec.nets.end(), bus->members.begin(), bus->members.end());
  }
  if (!given && byName) {
    if (const NetRec* net = NetByLabel(block, rec.name)) {
      rec.nets.push_back(net);
    } else if (const BusRec* bus = BusByLabel(block, rec.name)) {
      rec.buses.push_back(bus);
      rec.nets = bus->members;
    }
  }
  rec.width = 1;
  if (!rec.buses.empty()) {
    int width = 0;
    for (const BusRec* bus : rec.buses) width += bus->width;
    rec.width = std::max(width, 1);
  }
  if (j.is_object())
    if (auto wd = j.find("width"); wd != j.end()) rec.width = static_cast<int>(Integer(*wd, w.Key("width"), 1, 1 << 20));
}

void Loader::ReadPort(BlockRec& block, const json& j, const Where& w) {
  auto port = std::make_unique<PortRec>();
  port->block = &block;
  const json* idx = nullptr;
  if (j.is_string()) {
    port->name = NonEmptyText(j, w);
  } else {
    Object(j, w);
    CheckKeys(j, w, {"name", "type", "width", "net", "nets", "bus", "buses", "attributes", "index"});
    auto n = j.find("name");
    if (n == j.end()) Fail(w, "a port needs a \"name\"");
    port->name = NonEmptyText(*n, w.Key("name"));
    if (auto t = j.find("type"); t != j.end()) port->type = static_cast<EPinType>(PinType(*t, w.Key("type")));
    if (auto a = j.find("attributes"); a != j.end()) ReadAttributes(*a, w.Key("attributes"), port->attrs);
    if (auto i = j.find("index"); i != j.end()) idx = &*i;
  }
  ReadConnection(block, j, w, *port, true);
  if (!m_ports.emplace(port->name, port.get()).second)
    Fail(j.is_string() ? w : w.Key("name"), "port " + Quote(port->name) + " is defined twice in block " + Quote(block.name));
  SetIndex(*port, OT_PORT, m_blockNumber, idx, w.Key("index"));
  block.ports.push_back(std::move(port));
}

void Loader::ReadPin(BlockRec& block, CompRec& comp, const std::string& name, const json* conn, const json* whole,
                     const Where& w) {
  auto pin = std::make_unique<PinRec>();
  pin->name = name;
  pin->comp = &comp;
  const json* idx = nullptr;
  if (whole) {
    if (auto t = whole->find("type"); t != whole->end()) pin->type = static_cast<EPinType>(PinType(*t, w.Key("type")));
    if (auto a = whole->find("attributes"); a != whole->end()) ReadAttributes(*a, w.Key("attributes"), pin->attrs);
    if (auto i = whole->find("index"); i != whole->end()) idx = &*i;
    ReadConnection(block, *whole, w, *pin, false);
  } else if (conn && !conn->is_null()) {
    // The short form: the text names a net, or else a bus.
    const std::string& label = Text(*conn, w);
    if (!label.empty()) {
      if (const NetRec* net = NetByLabel(block, label)) {
        pin->nets.push_back(net);
      } else if (const BusRec* bus = BusByLabel(block, label)) {
        pin->buses.push_back(bus);
        pin->nets = bus->members;
        pin->width = std::max(bus->width, 1);
      } else {
        Fail(w, "no net or bus named " + Quote(label) + " in block " + Quote(block.name));
      }
    }
  }
  SetIndex(*pin, OT_PIN, m_blockNumber, idx, w.Key("index"));
  comp.pins.push_back(std::move(pin));
}

void Loader::ReadComp(Snap& snap, BlockRec& block, const json& j, const Where& w, std::size_t position) {
  Object(j, w);
  CheckKeys(j, w, {"label", "name", "type", "block", "partition", "attributes", "pins", "groups", "view", "port",
                   "index"});
  auto comp = std::make_unique<CompRec>();
  comp->block = &block;
  comp->view = static_cast<int>(position);
  auto l = j.find("label");
  if (l == j.end()) Fail(w, "a component needs a \"label\"");
  comp->label = NonEmptyText(*l, w.Key("label"));
  if (auto b = j.find("block"); b != j.end()) {
    std::string name = NonEmptyText(*b, w.Key("block"));
    auto it = snap.blockByName.find(name);
    if (it == snap.blockByName.end()) Fail(w.Key("block"), "no block named " + Quote(name));
    comp->child = it->second;
  }
  if (auto t = j.find("type"); t != j.end()) {
    comp->type = EnumSet<ECompType>(*t, w.Key("type"), kCompTypes, "component type");
    if (comp->type.Contains(CT_BLOCK) && !comp->child)
      Fail(w, "component " + Quote(comp->label) + " is a block instance without a \"block\"");
  } else {
    comp->type.Add(comp->child ? CT_BLOCK : CT_LEAF);
  }
  if (auto n = j.find("name"); n != j.end()) {
    comp->name = Text(*n, w.Key("name"));
  } else {
    comp->name = comp->child ? comp->child->name : comp->label;
  }
  if (auto p = j.find("partition"); p != j.end()) comp->partition = Text(*p, w.Key("partition"));
  if (auto a = j.find("attributes"); a != j.end()) ReadAttributes(*a, w.Key("attributes"), comp->attrs);
  if (auto v = j.find("view"); v != j.end()) comp->view = static_cast<int>(Integer(*v, w.Key("view"), 0, 0x7FFFFFFF));
  comp->groups = ReadGroupRefs(block, j, w);
  auto idx = j.find("index");
  SetIndex(*comp, OT_COMP, m_blockNumber, idx == j.end() ? nullptr : &*idx, w.Key("index"));
  if (auto p = j.find("port"); p != j.end()) {
    const std::string& name = Text(*p, w.Key("port"));
    auto it = m_ports.find(name);
    if (it == m_ports.end()) Fail(w.Key("port"), "no port named " + Quote(name) + " in block " + Quote(block.name));
    if (it->second->comp) Fail(w.Key("port"), "port " + Quote(name) + " already has a component");
    it->second->comp = comp.get();
    comp->port = it->second;
    comp->type.Add(CT_PORT);
  }
  if (auto p = j.find("pins"); p != j.end()) {
    Where pw = w.Key("pins");
    if (p->is_object()) {
      comp->pins.reserve(p->size());
      for (auto it = p->begin(); it != p->end(); ++it) {
        if (it.key().empty()) Fail(pw.Key(it.key()), "a pin needs a name");
        ReadPin(block, *comp, it.key(), &it.value(), nullptr, pw.Key(it.key()));
      }
    } else {
      Array(*p, pw);
      comp->pins.reserve(p->size());
      for (std::size_t i = 0; i < p->size(); ++i) {
        Where iw = pw.At(i);
        const json& e = (*p)[i];
        if (e.is_string()) {
          ReadPin(block, *comp, NonEmptyText(e, iw), nullptr, nullptr, iw);
        } else {
          Object(e, iw);
          CheckKeys(e, iw, {"name", "type", "width", "net", "nets", "bus", "buses", "attributes", "index"});
          auto n = e.find("name");
          if (n == e.end()) Fail(iw, "a pin needs a \"name\"");
          ReadPin(block, *comp, NonEmptyText(*n, iw.Key("name")), nullptr, &e, iw);
        }
      }
    }
  }
  block.comps.push_back(std::move(comp));
}

// What the file may leave out: a component for each port that has none, the
// pins on each net, the definitions.
void Loader::DeriveBlock(Snap& snap, BlockRec& block) {
  Where none;
  std::vector<const GroupRec*> schematic;
  for (const auto& g : block.groups)
    if (g->type == GT_SCHEMATIC) schematic.push_back(g.get());
  for (const auto& port : block.ports) {
    if (port->comp) continue;
    auto comp = std::make_unique<CompRec>();
    comp->block = &block;
    comp->label = port->name;
    comp->name = "port";
    comp->type.Add(CT_PORT);
    comp->view = static_cast<int>(block.comps.size() + 1);
    comp->groups = schematic;
    comp->port = port.get();
    SetIndex(*comp, OT_COMP, m_blockNumber, nullptr, none);
    auto pin = std::make_unique<PinRec>();
    pin->name = port->name;
    pin->type = port->type;
    pin->width = port->width;
    pin->nets = port->nets;
    pin->buses = port->buses;
    pin->comp = comp.get();
    SetIndex(*pin, OT_PIN, m_blockNumber, nullptr, none);
    comp->pins.push_back(std::move(pin));
    port->comp = comp.get();
    block.comps.push_back(std::move(comp));
  }
  for (const auto& comp : block.comps) {
    for (const auto& pin : comp->pins) {
      for (std::size_t i = 0; i < pin->nets.size(); ++i) {
        const NetRec* net = pin->nets[i];
        if (std::find(pin->nets.begin(), pin->nets.begin() + static_cast<std::ptrdiff_t>(i), net) !=
            pin->nets.begin() + static_cast<std::ptrdiff_t>(i))
          continue;
        const_cast<NetRec*>(net)->pins.push_back(pin.get());
      }
    }
    DefRec* def;
    if (comp->child) {
      def = comp->child->def.get();
    } else {
      std::string key = comp->partition + '\n' + comp->name;
      auto it = m_defs.find(key);
      if (it == m_defs.end()) {
        auto d = std::make_unique<DefRec>();
        d->name = comp->name;
        d->partition = comp->partition;
        SetIndex(*d, OT_DEFINITION, 0, nullptr, none);
        it = m_defs.emplace(key, d.get()).first;
        snap.defs.push_back(std::move(d));
      }
      def = it->second;
    }
    def->instances.push_back(comp.get());
    comp->def = def;
  }
}

// A block must not contain itself, directly or through other blocks.
void Loader::CheckHierarchy(const Snap& snap, const Where& snapWhere) const {
  std::unordered_map<const BlockRec*, std::size_t> position;
  for (std::size_t i = 0; i < snap.blocks.size(); ++i) position[snap.blocks[i].get()] = i;
  std::vector<int> state(snap.blocks.size(), 0);  // 0 new, 1 on the walk, 2 done
  for (std::size_t start = 0; start < snap.blocks.size(); ++start) {
    if (state[start]) continue;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{start, 0}};
    state[start] = 1;
    while (!stack.empty()) {
      auto& [b, next] = stack.back();
      const auto& comps = snap.blocks[b]->comps;
      while (next < comps.size() && !comps[next]->child) ++next;
      if (next == comps.size()) {
        state[b] = 2;
        stack.pop_back();
        continue;
      }
      std::size_t compPos = next++;
      std::size_t child = position[comps[compPos]->child];
      if (state[child] == 1) {
        Where blocksW = snapWhere.Key("blocks");
        Where blockW = blocksW.At(b);
        Where compsW = blockW.Key("components");
        Where compW = compsW.At(compPos);
        Fail(compW.Key("block"), "block " + Quote(snap.blocks[child]->name) + " contains itself through component " +
                    Quote(comps[compPos]->label) + " of block " + Quote(snap.blocks[b]->name));
      }
      if (state[child] == 0) {
        state[child] = 1;
        stack.emplace_back(child, 0);
      }
    }
  }
}

void Loader::AssignIndexes(Snap& snap) {
  std::uint32_t serial = 0;
  for (ObjRec* rec : m_pending) {
    Index index;
    do {
      if (serial == 0xFFFFFFFFu) throw LoadError{m_file + ": too many objects"};
      index = Index(++serial, rec->index.GetNumber(), rec->kind);
    } while (snap.byIndex.count(index.GetValue64()));
    rec->index = index;
    snap.byIndex.emplace(index.GetValue64(), rec);
  }
  m_pending.clear();
}

}  // namespace

std::unique_ptr<Database> LoadDatabase(const std::string& text, const std::string& sourceName) {
  Loader loader(text, sourceName);
  return loader.Run();
}

}  // namespace Kelmar::detail
