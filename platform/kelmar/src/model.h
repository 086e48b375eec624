#pragma once
// The loaded design: one record per object, owned by its snapshot. Handles
// point into these records and keep the snapshot alive.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelmar/Kelmar.h"

namespace Kelmar::detail {

struct ObjRec {
  Index index;
  EObjectType kind = OT_NONE;
  bool explicitIndex = false;
};

struct BlockRec;
struct CompRec;
struct NetRec;
struct BusRec;
struct PinRec;
struct PortRec;
struct GroupRec;
struct DefRec;
struct SkdNetRec;

using Attributes = std::vector<Attribute>;

struct GroupRec : ObjRec {
  std::string name;
  EGroupType type = GT_SCHEMATIC;
  Attributes attrs;
  const BlockRec* block = nullptr;
};

struct NetRec : ObjRec {
  std::string label;
  std::string drawnName;  // name in the schematic view
  bool global = false;
  BitContainerT<ENetType> type;
  Attributes attrs;
  const BlockRec* block = nullptr;
  std::vector<const BusRec*> buses;  // buses the net is a member of
  std::vector<const PinRec*> pins;   // component pins on the net
  std::vector<const GroupRec*> groups;
  std::vector<const SkdNetRec*> skdNets;  // one per group, same order
  int view = 0;
};

struct BusRec : ObjRec {
  std::string label;
  int width = 0;
  std::vector<const NetRec*> members;
  Attributes attrs;
  const BlockRec* block = nullptr;
};

// What component pins and block ports have alike: a name, a type, a width
// and the nets and buses on them.
struct TerminalRec : ObjRec {
  std::string name;
  EPinType type = PT_NONE;
  int width = 1;
  std::vector<const NetRec*> nets;
  std::vector<const BusRec*> buses;
  Attributes attrs;
  // A pin's component; for a port, the CT_PORT component standing for it.
  const CompRec* comp = nullptr;
};

struct PinRec : TerminalRec {};

struct PortRec : TerminalRec {
  const BlockRec* block = nullptr;
};

struct DefRec : ObjRec {
  std::string name;
  std::string partition;
  const BlockRec* block = nullptr;  // for the definition of a block
  std::vector<const CompRec*> instances;
};

struct CompRec : ObjRec {
  std::string label;
  std::string name;
  std::string partition;
  BitContainerT<ECompType> type;
  const BlockRec* block = nullptr;  // parent
  const BlockRec* child = nullptr;
  Attributes attrs;
  std::vector<std::unique_ptr<PinRec>> pins;
  std::vector<const GroupRec*> groups;
  int view = 0;
  const PortRec* port = nullptr;
  const DefRec* def = nullptr;
};

struct SkdNetRec : ObjRec {
  const NetRec* net = nullptr;
  const GroupRec* group = nullptr;
};

struct ConfigRec;

struct PathRec : ObjRec {
  const ConfigRec* config = nullptr;
  const BlockRec* block = nullptr;
  const CompRec* parentComp = nullptr;  // null for the root
  const PathRec* parent = nullptr;
  std::vector<const PathRec*> children;
};

struct ConfigRec : ObjRec {
  std::string name;
  const BlockRec* top = nullptr;
  // Paths are made on first use: a deep hierarchy can have many of them.
  mutable bool built = false;
  mutable bool tooLarge = false;
  mutable std::vector<std::unique_ptr<PathRec>> paths;  // depth first, root first
  mutable std::unordered_map<std::uint64_t, const PathRec*> pathByIndex;
};

struct BlockRec : ObjRec {
  std::string name;
  BitContainerT<EBlockType> type;
  Attributes attrs;
  std::vector<std::unique_ptr<GroupRec>> groups;
  std::vector<std::unique_ptr<PortRec>> ports;
  std::vector<std::unique_ptr<NetRec>> nets;
  std::vector<std::unique_ptr<BusRec>> buses;
  std::vector<std::unique_ptr<CompRec>> comps;
  std::vector<std::unique_ptr<SkdNetRec>> skdNets;
  std::unique_ptr<ConfigRec> config;  // the default configuration
  std::unique_ptr<DefRec> def;        // the definition its instances share
};

struct Snap {
  ObjRec self;
  std::string name;
  std::vector<std::unique_ptr<BlockRec>> blocks;
  std::vector<std::unique_ptr<DefRec>> defs;  // definitions of leaf symbols
  std::unordered_map<std::string, const BlockRec*> blockByName;
  std::unordered_map<std::uint64_t, const ObjRec*> byIndex;
  mutable std::uint32_t nextPathSerial = 0;  // serials of paths, counted down from the top
  mutable bool closed = false;

  const ObjRec* Find(const Index& index) const {
    auto it = byIndex.find(index.GetValue64());
    return it == byIndex.end() ? nullptr : it->second;
  }
};

// Builds the paths of a configuration when first asked for.
void BuildPaths(const Snap& snap, const ConfigRec& config);

struct Database {
  std::string file;
  ProjectData request;
  std::vector<std::shared_ptr<Snap>> snapshots;
};

// Reads a design text; throws LoadError naming the place of the fault.
std::unique_ptr<Database> LoadDatabase(const std::string& text, const std::string& sourceName);

struct LoadError {
  std::string message;
};

}  // namespace Kelmar::detail

namespace Kelmar {

// Makes handles on records (friend of every handle class).
class Access {
 public:
  using SnapPtr = std::shared_ptr<const detail::Snap>;
  template <typename T>
  static T Make(const SnapPtr& snap, const detail::ObjRec* obj) {
    T t;
    if (obj) {
      static_cast<IObject&>(t).m_snap = snap;
      static_cast<IObject&>(t).m_obj = obj;
    }
    return t;
  }
  static IComp MakeComp(const SnapPtr& snap, const detail::ObjRec* obj, const detail::PathRec* path) {
    IComp c = Make<IComp>(snap, obj);
    if (obj) c.m_path = path;
    return c;
  }
  static IPin MakePin(const SnapPtr& snap, const detail::PinRec* pin, const detail::PathRec* path) {
    IPin p = Make<IPin>(snap, pin);
    if (pin) p.m_path = path;
    return p;
  }
  static const SnapPtr& SnapOf(const IObject& o) { return o.m_snap; }
  static const detail::ObjRec* ObjOf(const IObject& o) { return o.m_obj; }
  static const detail::PathRec* PathOf(const IComp& c) { return c.m_path; }
  static const detail::PathRec* PathOf(const IPin& p) { return p.m_path; }
  static void SetManager(IUIDManager& m, const SnapPtr& snap) { m.m_snap = snap; }
};

}  // namespace Kelmar
