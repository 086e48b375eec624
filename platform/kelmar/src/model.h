#pragma once
// The loaded design, kept compact. Each snapshot holds one array per kind of
// object; records name each other by their position in those arrays (ids);
// texts are ids into the snapshot's string pool; the lists a record has (the
// nets on a pin, the pins on a net, ...) are runs of one shared id array.
// Handles point into the arrays, which do not change once the design is
// loaded, and keep the snapshot alive.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kelmar/Kelmar.h"
#include "store.h"

namespace Kelmar::detail {

// A run of entries of one array: [first, first + count).
struct Range {
  Id first = 0;
  Id count = 0;
  Id end() const { return first + count; }
};

// A set of enumerator values 0..63: bit k for the value k.
using Bits = std::uint64_t;

// Bits as a record field: two words, so that it does not make its record
// eight-byte aligned (and padded to a multiple of eight).
struct PackedBits {
  std::uint32_t low = 0;
  std::uint32_t high = 0;

  constexpr operator Bits() const { return (Bits(high) << 32) | low; }
  constexpr PackedBits& operator=(Bits bits) {
    low = static_cast<std::uint32_t>(bits);
    high = static_cast<std::uint32_t>(bits >> 32);
    return *this;
  }
  constexpr PackedBits& operator|=(Bits bits) { return *this = Bits(*this) | bits; }
};

template <typename E>
BitContainerT<E> ToSet(Bits bits) {
  return BitContainerT<E>::FromLowBits(bits);
}

// The records below are packed: a kind's own byte fields come right after
// these (in the padding of this base), and no field needs more than
// four-byte alignment, since a design has millions of them.
struct ObjRec {
  Index index;
  std::uint8_t kind = OT_NONE;
  bool explicitIndex = false;  // given in the file
  std::uint8_t flags = 0;      // how the file gave it (RecordFlag, and the loader's own bits)
};

// Bits of ObjRec::flags that hold once loading is over.
enum RecordFlag : std::uint8_t {
  kOwnGroups = 2,  // a net or component that lists its groups (else: its block's schematic ones)
  kHasPort = 128,  // a component that stands for a port
};

struct AttrRec {
  Id name : 28;
  Id kind : 4;  // EAttributeType
  Id value;
};

struct GroupRec : ObjRec {
  std::uint8_t type = GT_SCHEMATIC;
  Id name = 0;
  Id block = 0;
  Range attrs;
};

struct NetRec : ObjRec {
  bool global = false;
  Id label = 0;
  Id drawnName = 0;  // name in the schematic view
  Id block = 0;
  int view = 0;
  PackedBits type;
  Range attrs;
  Range buses;    // busRefs: the buses the net is a member of
  Range pins;     // pinRefs: the component pins on the net
  Range skdNets;  // one per schematic group of the net, in the same order
};

struct BusRec : ObjRec {
  Id label = 0;
  Id block = 0;
  int width = 0;
  int firstBit = 0;  // the bit offset of the first member
  Range members;     // netRefs
  Range attrs;
};

// What component pins and block ports have alike: a name, a type, a width
// and the nets and buses on them.
struct TerminalRec : ObjRec {
  std::uint8_t type = PT_NONE;
  Id name = 0;
  Id comp = kNone;  // a pin's component; for a port, the CT_PORT component standing for it
  int width = 1;
  Range nets;              // netRefs
  Id extra = kNone;        // termExtras, for the few terminals with buses or attributes
};

struct TermExtra {
  Range buses;  // busRefs
  Range attrs;
};

struct PinRec : TerminalRec {};

struct PortRec : TerminalRec {
  Id block = 0;
};

struct CompRec : ObjRec {
  Id label = 0;
  Id name = 0;
  Id partition = 0;
  Id block = 0;       // parent
  Id child = kNone;   // the block a block instance instantiates
  Id def = kNone;
  int view = 0;
  Range pins;         // pins, in order
  Range attrs;
  PackedBits type;
};

struct DefRec : ObjRec {
  Id name = 0;
  Id partition = 0;
  Id block = kNone;  // for the definition of a block
  Range instances;   // compRefs, in file order
};

struct SkdNetRec : ObjRec {
  Id net = 0;
  Id group = 0;
};

struct BlockRec;
struct ConfigRec;

struct PathRec : ObjRec {
  const ConfigRec* config = nullptr;
  const BlockRec* block = nullptr;
  const CompRec* parentComp = nullptr;  // null for the root
  const PathRec* parent = nullptr;
  // The paths directly below, made when they are first asked for (PathsBelow).
  mutable bool expanded = false;
  mutable std::vector<const PathRec*> children;
};

// A configuration's paths are made as they are asked for: the root when the
// configuration is first used, the paths below a path when they are listed,
// all of them only for the queries over the whole configuration. A chain of
// blocks N deep has N default configurations of up to N paths each, and a
// program mostly asks for their roots. The serials of the paths are reserved
// up front, so that a path gets the serial of its place in depth-first order
// however late it is made.
struct ConfigRec : ObjRec {
  Id name = 0;
  const BlockRec* top = nullptr;
  mutable bool built = false;     // the root is made (or the configuration is too large)
  mutable bool tooLarge = false;
  mutable bool complete = false;  // every path is made
  mutable std::vector<std::unique_ptr<PathRec>> paths;  // in the order made, the root first
  mutable std::unordered_map<std::uint64_t, const PathRec*> pathByIndex;
  // The first path of each block in depth-first order, once every path is made.
  mutable std::unordered_map<const BlockRec*, const PathRec*> firstPathOfBlock;
};

struct BlockRec : ObjRec {
  Id id = 0;  // position in the snapshot
  Id name = 0;
  Bits type = 0;
  Range attrs;
  Range groups;     // groups, in order
  Range schematic;  // groupRefs: its groups of type GT_SCHEMATIC
  Range ports;
  Range nets;
  Range buses;
  Range comps;      // the file's components, then one for each port that has none
  Range skdNets;
  Range leafDefs;   // the definitions of leaf symbols first met in this block
  Id def = kNone;   // the definition its instances share
  ConfigRec config; // the default configuration
};

// An object in one word: its kind in the top four bits, its id below.
constexpr Id kMaxObjects = kMaxTexts;
constexpr std::uint32_t Ref(int kind, Id id) { return (static_cast<std::uint32_t>(kind) << 28) | id; }

struct Snap {
  ObjRec self;
  std::string name;
  StringPool strings;
  std::deque<BlockRec> blocks;
  PodArray<GroupRec> groups;
  PodArray<NetRec> nets;
  PodArray<BusRec> buses;
  PodArray<PortRec> ports;
  PodArray<CompRec> comps;
  PodArray<PinRec> pins;
  PodArray<DefRec> defs;
  PodArray<SkdNetRec> skdNets;
  PodArray<AttrRec> attrs;
  PodArray<TermExtra> termExtras;
  PodArray<Id> netRefs, busRefs, pinRefs, groupRefs, compRefs;
  // What few nets and components have, kept beside their records: the
  // groups (groupRefs) of those that list their own (kOwnGroups), and the
  // port a component stands for (kHasPort).
  std::unordered_map<Id, Range> netGroups, compGroups;
  std::unordered_map<Id, Id> compPorts;
  std::unordered_map<Id, Id> blockByName;  // name (text id) -> block
  // Objects by Index: those the file gives, and the generated ones by serial.
  std::unordered_map<std::uint64_t, std::uint32_t> givenIndexes;  // Index -> Ref
  PodArray<std::uint32_t> serials;                                 // serial - 1 -> Ref, 0 for none
  mutable std::uint32_t nextPathSerial = 0;
  // The number of paths a configuration of each block has (by block id;
  // 0: not counted yet), saturated above the largest configuration allowed.
  mutable std::vector<std::uint32_t> pathCounts;
  mutable bool closed = false;
  // Pins of large components by name, made on first use.
  mutable std::unordered_map<std::uint64_t, Id> pinByName;
  mutable std::vector<bool> pinsIndexed;

  std::string_view Text(Id id) const { return strings.View(id); }
  std::string String(Id id) const { return std::string(strings.View(id)); }
  const ObjRec* Object(std::uint32_t ref) const;
  const ObjRec* Find(const Index& index) const;
  const TermExtra* Extra(const TerminalRec& t) const { return t.extra == kNone ? nullptr : &termExtras[t.extra]; }
  Id IdOf(const CompRec* c) const { return static_cast<Id>(c - comps.data()); }
  Id IdOf(const PinRec* p) const { return static_cast<Id>(p - pins.data()); }
  Id IdOf(const NetRec* n) const { return static_cast<Id>(n - nets.data()); }
  // The groups a net or component is drawn in; the port a component stands for (kNone).
  Range GroupsOf(const NetRec& n) const {
    return (n.flags & kOwnGroups) ? netGroups.at(IdOf(&n)) : blocks[n.block].schematic;
  }
  Range GroupsOf(const CompRec& c) const {
    return (c.flags & kOwnGroups) ? compGroups.at(IdOf(&c)) : blocks[c.block].schematic;
  }
  Id PortOf(const CompRec& c) const { return (c.flags & kHasPort) ? compPorts.at(IdOf(&c)) : kNone; }
};

// Makes the root path of a configuration when first asked for (or marks
// it too large).
void BuildPaths(const Snap& snap, const ConfigRec& config);
// The paths directly below a path, made on first use.
const std::vector<const PathRec*>& PathsBelow(const Snap& snap, const PathRec& path);
// Makes every path of a built configuration that is not too large.
void CompletePaths(const Snap& snap, const ConfigRec& config);

// Compares a name with a searched text or pattern under search parameters
// (String::Compare).
int CompareName(std::string_view name, std::string_view other, int searchParams);

struct Database {
  std::string file;
  ProjectData request;
  std::vector<std::shared_ptr<Snap>> snapshots;
};

// Reads a design text, or an open design file; throws LoadError naming the
// place of the fault.
std::unique_ptr<Database> LoadDatabase(std::string_view text, const std::string& sourceName);
std::unique_ptr<Database> LoadDatabase(std::FILE* file, const std::string& sourceName);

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
  // Points `comp` at `obj` (at none when it is null) as MakeComp(snap, obj,
  // nullptr) would, keeping the snapshot it holds when it is that one: a walk
  // over a block's components then counts no references.
  static void Repoint(IComp& comp, const SnapPtr& snap, const detail::ObjRec* obj) {
    IObject& o = comp;
    if (!obj) {
      o.m_snap.reset();
    } else if (o.m_snap != snap) {
      o.m_snap = snap;
    }
    o.m_obj = obj;
    comp.m_path = nullptr;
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
  // A cursor walking, in place, `range` of the id list `ids` (the records
  // those ids name) or, with no id list, the records of `range` themselves.
  template <typename T, typename R>
  static IteratorT<T> Walk(const SnapPtr& snap, const R* records, const detail::Id* ids, detail::Range range) {
    IteratorT<T> iter;
    iter.m_records = records;
    iter.m_ids = ids;
    iter.m_first = range.first;
    iter.m_count = range.count;
    iter.m_recordAt = [](const void* all, detail::Id id) -> const detail::ObjRec* {
      return &static_cast<const R*>(all)[id];
    };
    if (range.count > 0) static_cast<IObject&>(iter.m_current).m_snap = snap;
    iter.Point();
    return iter;
  }
  // The same over pins of a component reached through `path`, which each pin keeps.
  static IteratorT<IPin> WalkPins(const SnapPtr& snap, const detail::PinRec* records, detail::Range range,
                                  const detail::PathRec* path) {
    IteratorT<IPin> iter = Walk<IPin>(snap, records, nullptr, range);
    iter.m_current.m_path = path;
    return iter;
  }
  static const SnapPtr& SnapOf(const IObject& o) { return o.m_snap; }
  static const detail::ObjRec* ObjOf(const IObject& o) { return o.m_obj; }
  static const detail::PathRec* PathOf(const IComp& c) { return c.m_path; }
  static const detail::PathRec* PathOf(const IPin& p) { return p.m_path; }
  static void SetManager(IUIDManager& m, const SnapPtr& snap) { m.m_snap = snap; }
};

}  // namespace Kelmar
