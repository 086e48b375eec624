#pragma once
// The docking area's layout tree and its text lines, without widgets: nodes
// for windows (leaves) and for splits and tab groups, the searches and
// normalising copies the area rebuilds from, the sizes of containers, and the
// reading and writing of layout lines ("name,shown,x y w h,Mode,path").
//
// Ownership: a node owns its children through shared pointers; `parent` and
// `origin` are plain back pointers (the origin of a copy is the layout-tree
// node it stands for, valid until the layout tree is replaced).
#include <QRect>
#include <functional>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qtu::dock {

enum NodeKind { Docked = 0, Undocked = 1, Floating = 2, VerticalSplit = 3, HorizontalSplit = 4, TabGroup = 5 };

struct SNode;
using NodePtr = std::shared_ptr<SNode>;

struct SNode {
  int kind = Docked;
  bool shown = false;
  std::string name;           // window name of a leaf, empty for containers
  QRect rect;                 // stored geometry (see the area)
  QWidget* widget = nullptr;  // frame, splitter or tab widget while built
  SNode* parent = nullptr;
  std::vector<NodePtr> children;  // first = left or top
  SNode* origin = nullptr;
  double fraction = 0.5;  // splits: share of the first child

  bool isLeaf() const { return kind <= Floating; }
  bool isSplit() const { return kind == VerticalSplit || kind == HorizontalSplit; }
};

NodePtr makeLeaf(const std::string& name, int kind, bool shown, const QRect& rect);
NodePtr makeContainer(int kind);

// Depth-first, children in order: the first leaf with that name.
NodePtr findLeaf(const NodePtr& root, const std::string& name);
// As findLeaf, but a leaf inside a tab group gives the tab group.
NodePtr findPlacement(const NodePtr& root, const std::string& name);
// A fresh copy in which containers without children are dropped and
// containers with one child are replaced by that child. Null for nothing.
NodePtr normalizeTree(const NodePtr& node);
// As normalizeTree, keeping only shown Docked leaves.
NodePtr pruneDocked(const NodePtr& node);
// Bottom-up: the rectangles and shown flags of splits and tab groups from
// their children (a split adds 3 pixels for its handle).
void computeContainerRects(SNode& node);
// Every split's fraction from its children's stored rectangles.
void computeFractions(SNode& node);
// Calls visit(node) for the node and its descendants, parents first.
template <class Visit>
void forEachNode(SNode& node, Visit&& visit) {
  visit(node);
  for (const NodePtr& child : node.children) forEachNode(*child, visit);
}

// One read layout line: the leaf and its path of digits "0" to "3".
struct SLayoutEntry {
  NodePtr leaf;
  std::string path;
};

// The deepest path a line may give: a real arrangement is a few dozen levels
// deep, and every walk over the tree is then bounded.
constexpr std::size_t kMaxLayoutDepth = 64;

// Reads one line. Nothing for a line with fewer than six fields, numbers that
// do not read, a path digit outside "0" to "3", or a path longer than
// kMaxLayoutDepth. An unknown or missing mode word means Docked; a missing
// path means the top of the tree.
std::optional<SLayoutEntry> parseLayoutLine(std::string_view line);
// Reads every line of a window that `known` accepts, skipping lines that do
// not read and a second line of a window already read.
std::vector<SLayoutEntry> readLayoutLines(const std::vector<std::string>& lines,
                                          const std::function<bool(const std::string&)>& known);
// Builds the layout tree from the read entries: the paths' common prefix is
// dropped, entries are stably sorted by path and merged one by one; an entry
// whose path ends inside a split or runs on past a leaf or tab group is
// skipped. A digit names the slot of its split (first or second) even while
// the other slot is empty, so the windows keep their places when the lines
// of some windows were skipped. Not normalised: chains of one-child splits
// remain. Null when no entry was given.
//
// With default entries (the arrangement the area's user falls back on): when
// no entry was given the defaults are built instead, and every window of the
// defaults that no entry placed goes where its default path leads in the tree
// built: down the splits of each digit's kind, a new split of that kind in
// place of any other node on the way, a tab of the window (or of the first
// window below a split) where the path ends.
NodePtr buildLayoutTree(std::vector<SLayoutEntry> entries, std::vector<SLayoutEntry> defaults = {});
// Appends one line per leaf, depth-first.
void writeLayoutLines(const SNode& root, std::vector<std::string>& lines);

// Moves the leaf out of its parent and next to or into the target: action 5
// onto a tab group appends it as the last tab; otherwise a new node of kind
// `action` (fraction 0.5) takes the target's place with (leaf, target) as its
// children when `first` is set, else (target, leaf). Returns the new root when
// the root changed, else the root given.
NodePtr applyDrop(const NodePtr& root, const NodePtr& leaf, const NodePtr& target, int action, bool first);

}  // namespace qtu::dock
