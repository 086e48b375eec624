#pragma once
// Net joins: which nets of the design are one node, found before anything is
// written. Inside a block, nets are joined by EXCLUDE=SHUNT components, by
// NET_ALIAS (a net takes the alias's name and so meets every net of that
// name, whatever name their class takes; an alias names a global net only in
// a block that holds that global net) and through its block instances: the child block tells which of its
// ports are one net inside (one net on two ports, a chain of shunts, a port
// on ground or on a global net, joins deeper down), and the parent's nets on
// those pins become one. Global nets are one node across the design, so a
// join of two global nets, or of a global net and ground, in any block holds
// in every block.
//
// DesignJoins reads each distinct block once, children before parents, into
// a union of names (union-find with path halving, union by size); cost in
// proportion to the nets, pins and components of the distinct blocks, never
// to the instances. Only the nets that take part in a join (and the ground
// and global nets) are kept, once each.
//
// The name a class of joined nets takes (its node's net name):
//   1. ground: a name beginning "GND"; of several, the one that sorts first;
//   2. a global net: of several global nets joined anywhere in the design,
//      the name that sorts first (byte order);
//   3. otherwise the joins decide in the order they are met: a net's
//      NET_ALIAS names it, then the block's components in order -- a shunt
//      keeps the name of its first pin's net, an instance the name of the net
//      on the first pin of each joined class of the child. A local class
//      named so like a global net of the design that the block does not
//      hold takes a name of its own instead (first letter and a number).
//
// Global nets whose names differ only in case are two nets: the name that
// sorts first keeps its node name, the others take one that no net of the
// design has (GlobalNodeBase).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <kelmar/Kelmar.h>

// A union of names. Each class keeps the name of its best member: higher
// standing wins; of equal standing the class named by the first argument of
// Join keeps its name (or, with `byName`, the name that sorts first).
class NameUnion {
 public:
  enum Standing : unsigned char { kLocal = 0, kGlobal = 1, kGround = 2 };

  explicit NameUnion(bool byName = false) : byName_(byName) {}
  // The element of `name`, added when new; its standing is raised to `standing`.
  int Add(const std::string& name, Standing standing);
  // The element of `name`, or -1.
  int Lookup(const std::string& name) const;
  int Find(int element);
  void Join(int first, int second);
  // The name of the element's class.
  const std::string& ClassName(int element) { return *names_[best_[Find(element)]]; }
  Standing ClassStanding(int element) { return standing_[best_[Find(element)]]; }
  const std::string& Name(int element) const { return *names_[element]; }
  Standing GetStanding(int element) const { return standing_[element]; }
  std::size_t size() const { return names_.size(); }

  // The standing of a name by its own: ground for a name beginning "GND".
  static Standing StandingOf(const std::string& name, bool global);

 private:
  bool Better(int a, int b) const;  // a's name beats b's
  bool byName_;
  // Each name once, as a key of the map (which keeps its keys in place).
  std::unordered_map<std::string, int> ids_;
  std::vector<const std::string*> names_;
  std::vector<Standing> standing_;
  std::vector<int> parent_;
  std::vector<int> size_;
  std::vector<int> best_;  // per root: the element whose name the class takes
};

// What the design's joins make of one block.
struct BlockJoins {
  // Net label -> the name of its node's net, for the nets whose name a join
  // changes (the others keep their NET_ALIAS, else their label).
  std::map<std::string, std::string> names;
  // The names of the block's nodes that are global nets (or joined to one):
  // one node across the design. (A name beginning "GND" is ground, and so
  // one node everywhere, without being listed.)
  std::unordered_set<std::string> designWide;
  // The console warnings of the block's shunts that cannot be merged, in
  // component order.
  std::string shuntWarnings;
  // The console warnings of local nets named like a global net of the
  // design that the block does not hold.
  std::string netWarnings;
  // The notes of the block's instances whose pins are narrower or wider
  // than their ports (without line ends).
  std::vector<std::string> widthNotes;
  // For the calls of the block, when two or more of its port bits are one
  // net inside: per port bit, its group (-1: a bit of its own). A call
  // passes the bits of a group one node: an open pin of a group takes the
  // net of a connected one.
  std::vector<int> portGroups;
};

class DesignJoins {
 public:
  using StopLevel = std::function<bool(const Kelmar::ContainerT<Kelmar::IComp>&)>;

  // Reads `top` and every block below it (instances at a stop level are not
  // followed) and settles the names.
  void Build(const Kelmar::ContainerT<Kelmar::IBlock>& top, const StopLevel& isStopLevel);
  // The joins of a block by its database name (a block that no join
  // renames has none to keep: an empty record).
  const BlockJoins* Find(const std::string& blockName) const;
  // The name a global net's node is made from: its own, or for a case twin
  // of a name that sorts before it, a name that no net of the design has.
  const std::string& GlobalNodeBase(const std::string& name) const;
  // The global nets of the design (the names their classes take), sorted.
  const std::vector<std::string>& GlobalNames() const { return globalNames_; }

 private:
  // What a block tells the blocks that call it, while the design is read.
  struct BlockPorts {
    // For the blocks that call this one: per port bit (ports in port order, a
    // port of several nets one bit per net, an open port one bit), the class
    // of the bit's net among the classes that hold a port bit; -1 for an open
    // port.
    std::vector<int> portClass;
    // Per port: its number of bits.
    std::vector<int> portBits;
    // Per class of portClass: a ground or global name in the class (an element
    // of the design-wide union), or empty.
    std::vector<std::string> classDesignName;
    // Per class of portClass: true when the class joins the pins of a call
    // (two port bits or more, or ground, or a global net).
    std::vector<bool> classJoins;
  };
  struct Pending;
  void ReadBlock(const Kelmar::ContainerT<Kelmar::IBlock>& block, const StopLevel& isStopLevel, Pending& pending);
  void Settle(Pending& pending, BlockJoins& joins);
  void NameGlobalNodes(const std::vector<Pending>& pending);

  NameUnion design_{true};
  std::unordered_map<std::string, BlockJoins> blocks_;
  std::unordered_map<std::string, BlockPorts> ports_;
  std::vector<std::string> globalNames_;
  std::unordered_map<std::string, std::string> globalRenames_;
};
