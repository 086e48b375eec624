// The layout tree and its lines (see tree.h).
#include "dock/tree.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace qtu::dock {

// Turns layout lines into a tree of windows, splits and tab groups, then searches, copies,
// measures and rearranges it and writes it back as lines. readLayoutLines yields leaves with their
// paths, and buildLayoutTree hangs them into splits with two fixed slots, dropping the null slots
// before it returns. The measuring and writing functions dereference each child, so they need a
// tree without null slots. Parent pointers are plain, so code that moves a node must set them
// again.
NodePtr makeLeaf(const std::string& name, int kind, bool shown, const QRect& rect) {
  auto leaf = std::make_shared<SNode>();
  leaf->kind = kind;
  leaf->shown = shown;
  leaf->name = name;
  leaf->rect = rect;
  return leaf;
}

NodePtr makeContainer(int kind) {
  auto node = std::make_shared<SNode>();
  node->kind = kind;
  return node;
}

namespace {

// The hit travels back up through the recursion. With placement set, a tab group on the way up
// returns itself instead, so of nested groups the outermost would win.
NodePtr find(const NodePtr& node, const std::string& name, bool placement) {
  if (!node) return nullptr;
  if (node->isLeaf()) return node->name == name ? node : nullptr;
  for (const NodePtr& child : node->children) {
    if (NodePtr found = find(child, name, placement)) {
      return placement && node->kind == TabGroup ? node : found;
    }
  }
  return nullptr;
}

// Works bottom-up: whether a container is dropped, replaced by its only child or kept is decided
// once its subtree is copied. A split whose leaves are both refused by keep vanishes, and its
// parent may then collapse in turn.
template <class Keep>
NodePtr copyTree(const NodePtr& node, const Keep& keep) {
  if (!node) return nullptr;
  if (node->isLeaf()) return keep(*node) ? std::make_shared<SNode>(*node) : nullptr;
  auto copy = std::make_shared<SNode>(*node);
  copy->children.clear();
  for (const NodePtr& child : node->children) {
    if (NodePtr kept = copyTree(child, keep)) {
      // The copy still carries the source's parent pointer, or that of a container that collapsed
      // into it.
      kept->parent = copy.get();
      copy->children.push_back(std::move(kept));
    }
  }
  if (copy->children.empty()) return nullptr;
  if (copy->children.size() == 1) return copy->children.front();
  return copy;
}

}  // namespace

NodePtr findLeaf(const NodePtr& root, const std::string& name) { return find(root, name, false); }

NodePtr findPlacement(const NodePtr& root, const std::string& name) { return find(root, name, true); }

NodePtr normalizeTree(const NodePtr& node) {
  return copyTree(node, [](const SNode&) { return true; });
}

NodePtr pruneDocked(const NodePtr& node) {
  return copyTree(node, [](const SNode& leaf) { return leaf.kind == Docked && leaf.shown; });
}

void computeContainerRects(SNode& node) {
  if (node.isLeaf() || node.children.empty()) return;
  for (const NodePtr& child : node.children) computeContainerRects(*child);
  const SNode& first = *node.children.front();
  if (node.kind == TabGroup || node.children.size() < 2) {
    node.rect = first.rect;
    node.shown = std::any_of(node.children.begin(), node.children.end(),
                             [](const NodePtr& child) { return child->shown; });
    return;
  }
  const SNode& second = *node.children[1];
  node.shown = first.shown || second.shown;
  // A hidden child takes no room, so the split gets the other's rectangle without a handle. With
  // both hidden, this branch takes the second's rectangle.
  if (!first.shown) {
    node.rect = second.rect;
  } else if (!second.shown) {
    node.rect = first.rect;
  } else if (node.kind == VerticalSplit) {
    // Heights 100 and 50 give 153; the width is the first child's alone.
    node.rect = QRect(first.rect.topLeft(), QSize(first.rect.width(), first.rect.height() + second.rect.height() + 3));
  } else {
    node.rect = QRect(first.rect.topLeft(), QSize(first.rect.width() + second.rect.width() + 3, first.rect.height()));
  }
}

// Children may be containers themselves, so computeContainerRects has to fill in their rectangles
// first.
void computeFractions(SNode& node) {
  forEachNode(node, [](SNode& split) {
    if (!split.isSplit() || split.children.size() < 2) return;
    const QRect& first = split.children[0]->rect;
    const QRect& second = split.children[1]->rect;
    const double a = split.kind == VerticalSplit ? first.height() : first.width();
    const double b = split.kind == VerticalSplit ? second.height() : second.width();
    // The handle counts in the whole: widths 100 and 50 give 100 / 153, about 0.65. If the sum is
    // not positive, the old fraction stays.
    if (a + b + 3 > 0) split.fraction = a / (a + b + 3);
  });
}

// --- Layout lines -----------------------------------------------------------

namespace {

// Runs of separators count as one, so no field is empty: "a,1,0 0 10 20,Docked,2" gives eight
// fields. The views point into the line's text and must not outlive it.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  const auto blank = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (at < line.size()) {
    while (at < line.size() && blank(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !blank(line[at])) ++at;
    if (at > start) fields.push_back(line.substr(start, at - start));
  }
  return fields;
}

// The whole text must be a number: "12x" stops early and is refused, as is a value beyond the int
// range.
bool readInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// Digits 0 and 1 are the first and second child of a horizontal split, 2 and 3 those of a vertical
// one.
bool isFirstChildDigit(char digit) { return digit == '0' || digit == '2'; }

int splitKindOf(char digit) { return digit == '0' || digit == '1' ? HorizontalSplit : VerticalSplit; }

// While a tree is built from lines, a split has two slots, first and second,
// either of which may still be empty (null): a window whose path leads into
// the second slot stays there even when the line for the first slot is
// missing, so the windows read later under it find it in its place.
std::size_t slotOf(char digit) { return isFirstChildDigit(digit) ? 0 : 1; }

// For each digit a split holding the next one in the digit's slot, the leaf at the end.
NodePtr chain(const NodePtr& leaf, std::string_view path) {
  NodePtr child = leaf;
  // Runs from the last digit to the first, as each split wraps what was built so far. For "03" the
  // leaf goes into slot 1 of a vertical split, and that into slot 0 of a horizontal one. An empty
  // path returns the leaf itself.
  for (auto digit = path.rbegin(); digit != path.rend(); ++digit) {
    NodePtr split = makeContainer(splitKindOf(*digit));
    child->parent = split.get();
    split->children.resize(2);
    split->children[slotOf(*digit)] = std::move(child);
    child = std::move(split);
  }
  return child;
}

void adopt(SNode& parent, NodePtr child) {
  child->parent = &parent;
  parent.children.push_back(std::move(child));
}

// Merges the leaf into the subtree held in `slot` (a root or a child pointer).
bool merge(NodePtr& slot, const NodePtr& leaf, std::string_view path) {
  SNode& node = *slot;
  if (path.empty()) {
    if (node.kind == TabGroup) {
      adopt(node, leaf);
      return true;
    }
    if (!node.isLeaf()) return false;  // the path ends inside a split
    NodePtr group = makeContainer(TabGroup);
    group->parent = node.parent;
    // Keeps the old node alive while the slot, perhaps its only owner, is overwritten.
    NodePtr old = slot;
    slot = group;
    adopt(*group, std::move(old));
    adopt(*group, leaf);
    return true;
  }
  if (!node.isSplit()) return false;  // runs on past a leaf or tab group
  NodePtr& child = node.children[slotOf(path.front())];
  if (child) return merge(child, leaf, path.substr(1));
  child = chain(leaf, path.substr(1));
  child->parent = &node;
  return true;
}

// Puts the leaf where the path leads from the subtree held in `slot`, making
// room wherever the tree differs from the path (see buildLayoutTree).
void place(NodePtr& rootSlot, const NodePtr& leaf, std::string_view path) {
  // Points at the owning pointer rather than the node, so that a new split can replace the root
  // and a child in the same way.
  NodePtr* slot = &rootSlot;
  for (;;) {
    SNode& node = **slot;
    if (path.empty()) {
      if (!node.isSplit()) {
        merge(*slot, leaf, path);  // a tab of the leaf or tab group
        return;
      }
      // Descends through the first filled slot until a leaf or tab group can take the window as a
      // tab. Splits built here have at least one filled slot, so the walk ends.
      for (NodePtr& child : node.children)
        if (child) {
          slot = &child;
          break;
        }
      continue;
    }
    const char digit = path.front();
    path.remove_prefix(1);
    if (node.kind == splitKindOf(digit)) {
      NodePtr& child = node.children[slotOf(digit)];
      if (child) {
        slot = &child;
        continue;
      }
      child = chain(leaf, path);
      child->parent = &node;
      return;
    }
    // The new split takes the node's place, and the node moves to the slot opposite the digit's.
    // With a lone leaf as root and path "1", the old leaf lands in slot 0 and the new one in slot
    // 1.
    NodePtr split = makeContainer(splitKindOf(digit));
    split->parent = node.parent;
    split->children.resize(2);
    NodePtr tail = chain(leaf, path);
    tail->parent = split.get();
    node.parent = split.get();
    split->children[1 - slotOf(digit)] = std::move(*slot);
    split->children[slotOf(digit)] = std::move(tail);
    *slot = std::move(split);
    return;
  }
}

// Drops the slots that stayed empty.
void dropEmptySlots(SNode& node) {
  auto& children = node.children;
  // Must precede the recursion, which dereferences each child. A child alone in slot 1 moves to
  // index 0, so slotOf no longer fits the tree and merge and place must be finished by now.
  children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
  for (const NodePtr& child : children) dropEmptySlots(*child);
}

}  // namespace

std::optional<SLayoutEntry> parseLayoutLine(std::string_view line) {
  const std::vector<std::string_view> fields = splitFields(line);
  if (fields.size() < 6) return std::nullopt;
  int shown = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  if (!readInt(fields[1], shown) || !readInt(fields[2], x) || !readInt(fields[3], y) ||
      !readInt(fields[4], width) || !readInt(fields[5], height)) {
    return std::nullopt;
  }
  int kind = Docked;
  if (fields.size() > 6 && fields[6] == "Undocked") kind = Undocked;
  if (fields.size() > 6 && fields[6] == "Floating") kind = Floating;
  std::string path = fields.size() > 7 ? std::string(fields[7]) : std::string();
  // An empty path passes. Other characters must be stopped here, since splitKindOf and slotOf
  // would treat them like "3".
  if (path.find_first_not_of("0123") != std::string::npos || path.size() > kMaxLayoutDepth) return std::nullopt;
  return SLayoutEntry{makeLeaf(std::string(fields[0]), kind, shown != 0, QRect(x, y, width, height)), std::move(path)};
}

std::vector<SLayoutEntry> readLayoutLines(const std::vector<std::string>& lines,
                                          const std::function<bool(const std::string&)>& known) {
  std::vector<SLayoutEntry> entries;
  std::set<std::string> named;
  for (const std::string& line : lines) {
    std::optional<SLayoutEntry> entry = parseLayoutLine(line);
    // The name is noted last, so a first line that does not read cannot block a good later one for
    // the same window.
    if (!entry || !known(entry->leaf->name) || !named.insert(entry->leaf->name).second) continue;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

namespace {

// Builds the tree of the entries with its slots (see buildLayoutTree); the
// names of the windows placed go into `placed`.
NodePtr buildSlots(std::vector<SLayoutEntry>& entries, std::set<std::string>& placed) {
  // The paths' common prefix (a lone entry's whole path) names no split.
  std::size_t common = entries.front().path.size();
  for (const SLayoutEntry& entry : entries) {
    const std::string& a = entries.front().path;
    std::size_t n = 0;
    while (n < common && n < entry.path.size() && entry.path[n] == a[n]) ++n;
    common = n;
  }
  for (SLayoutEntry& entry : entries) entry.path.erase(0, common);
  // A path sorts before its extensions, so a leaf at "0" is in place when "01" comes and is
  // refused. Being stable, the sort keeps windows with equal paths as tabs in line order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SLayoutEntry& a, const SLayoutEntry& b) { return a.path < b.path; });
  NodePtr root = chain(entries.front().leaf, entries.front().path);
  placed.insert(entries.front().leaf->name);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    SLayoutEntry& entry = entries[i];
    // A refused window stays out of `placed`, so the defaults can still bring it in.
    if (merge(root, entry.leaf, entry.path))
      placed.insert(entry.leaf->name);
    else
      entry.leaf->parent = nullptr;
  }
  return root;
}

}  // namespace

NodePtr buildLayoutTree(std::vector<SLayoutEntry> entries, std::vector<SLayoutEntry> defaults) {
  // The swap leaves defaults empty, so the loop below adds nothing.
  if (entries.empty()) entries.swap(defaults);
  if (entries.empty()) return nullptr;
  std::set<std::string> placed;
  NodePtr root = buildSlots(entries, placed);
  // The insert fails for a window already in the tree and for a name the defaults repeat, so a
  // default never adds a second leaf for a name.
  for (const SLayoutEntry& entry : defaults)
    if (placed.insert(entry.leaf->name).second) place(root, entry.leaf, entry.path);
  // Comes last because place looks children up by slot and needs both slots present.
  dropEmptySlots(*root);
  return root;
}

namespace {

void writeLines(const SNode& node, const std::string& path, std::vector<std::string>& lines) {
  if (node.isLeaf()) {
    static const char* const kModes[] = {"Docked,", "Undocked,", "Floating,"};
    std::string line = node.name;
    line += node.shown ? ",1," : ",0,";
    line += std::to_string(node.rect.x()) + ' ' + std::to_string(node.rect.y()) + ' ' +
            std::to_string(node.rect.width()) + ' ' + std::to_string(node.rect.height()) + ',';
    // The kind is the index, so the table must keep the order of NodeKind.
    line += kModes[node.kind];
    line += path;
    lines.push_back(std::move(line));
    return;
  }
  // Children of a tab group add no digit and share its path, which is what makes merge group them
  // again on reading.
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    std::string childPath = path;
    if (node.kind == HorizontalSplit) childPath += i == 0 ? '0' : '1';
    if (node.kind == VerticalSplit) childPath += i == 0 ? '2' : '3';
    writeLines(*node.children[i], childPath, lines);
  }
}

}  // namespace

void writeLayoutLines(const SNode& root, std::vector<std::string>& lines) { writeLines(root, std::string(), lines); }

NodePtr applyDrop(const NodePtr& root, const NodePtr& leaf, const NodePtr& target, int action, bool first) {
  // The caller should hold leaf and target itself: references into a children vector would change
  // under the erase and replace below.
  if (!leaf || !target || leaf == target) return root;
  NodePtr newRoot = root;
  if (SNode* parent = leaf->parent) {
    auto& siblings = parent->children;
    // The old parent may be left with one child or none; collapsing it is left to normalizeTree's
    // copy.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), leaf), siblings.end());
  }
  leaf->parent = nullptr;
  if (target->kind == TabGroup && action == TabGroup) {
    adopt(*target, leaf);
    return newRoot;
  }
  NodePtr node = makeContainer(action);
  node->fraction = 0.5;
  // Read before adopt makes the new node the target's parent.
  SNode* holder = target->parent;
  node->parent = holder;
  if (holder != nullptr) {
    std::replace(holder->children.begin(), holder->children.end(), target, node);
  } else {
    newRoot = node;
  }
  adopt(*node, first ? leaf : target);
  adopt(*node, first ? target : leaf);
  return newRoot;
}

}  // namespace qtu::dock
