// The docking area's layout tree and its lines, without widgets. Trees are
// written as text: a shown Docked leaf is its name, "-" marks a hidden leaf,
// "~" an Undocked and "^" a Floating one; H(..), V(..) and T(..) are
// horizontal splits, vertical splits and tab groups.
#include "dock/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dock/zones.h"

namespace {

using qtu::dock::NodePtr;
using qtu::dock::SNode;

// Writes the tree depth first, recursing into the children in list order. A null node gives "", so
// a row can expect "" when nothing is left of a tree. The hidden mark comes before the mode mark,
// and a container that is neither split prints as T. Rectangles and fractions are not in the text,
// so tests of those compare the numbers themselves.
std::string text(const NodePtr& node) {
  if (!node) return "";
  if (node->isLeaf()) {
    std::string leaf = node->name;
    if (!node->shown) leaf += '-';
    if (node->kind == qtu::dock::Undocked) leaf += '~';
    if (node->kind == qtu::dock::Floating) leaf += '^';
    return leaf;
  }
  std::string out = node->kind == qtu::dock::HorizontalSplit ? "H(" : node->kind == qtu::dock::VerticalSplit ? "V(" : "T(";
  for (std::size_t i = 0; i < node->children.size(); ++i) {
    if (i > 0) out += ',';
    out += text(node->children[i]);
  }
  return out + ')';
}

// Reads the text form back; leaves get a 10 by 10 rectangle.
NodePtr parse(const std::string& source, std::size_t& at) {
  const char c = source[at];
  // H, V and T open a container only when a parenthesis follows, so a window whose name starts
  // with one of these letters still reads as a leaf.
  if ((c == 'H' || c == 'V' || c == 'T') && at + 1 < source.size() && source[at + 1] == '(') {
    NodePtr node = qtu::dock::makeContainer(c == 'H' ? qtu::dock::HorizontalSplit
                                            : c == 'V' ? qtu::dock::VerticalSplit
                                                       : qtu::dock::TabGroup);
    at += 2;
    // The text has to be balanced, since the closing parenthesis is what ends the loop. Each
    // recursive call leaves the position just past the child it read. "V()" skips the loop and
    // gives a container without children, which the rows about empty containers rely on.
    while (source[at] != ')') {
      NodePtr child = parse(source, at);
      // The parent is a plain pointer into the node that holds the child in its list. It is set
      // here by hand because nothing else links the parsed nodes, and expectLinked compares
      // exactly this pointer.
      child->parent = node.get();
      node->children.push_back(child);
      if (source[at] == ',') ++at;
    }
    ++at;
    return node;
  }
  std::string name;
  while (at < source.size() && std::isalpha(static_cast<unsigned char>(source[at]))) name += source[at++];
  // A leaf without marks is shown and Docked. Marks may follow in any order, and the first other
  // character, such as a comma or a closing parenthesis, ends them and is left for the caller.
  bool shown = true;
  int kind = qtu::dock::Docked;
  for (; at < source.size() && std::string("-~^").find(source[at]) != std::string::npos; ++at) {
    if (source[at] == '-') shown = false;
    if (source[at] == '~') kind = qtu::dock::Undocked;
    if (source[at] == '^') kind = qtu::dock::Floating;
  }
  return qtu::dock::makeLeaf(name, kind, shown, QRect(0, 0, 10, 10));
}

// Reads one whole tree from the start of the text. Characters after that tree are not looked at.
NodePtr parse(const std::string& source) {
  std::size_t at = 0;
  return parse(source, at);
}

// Parent pointers agree with the children lists everywhere.
void expectLinked(const NodePtr& node) {
  // Looks at the children's parent pointers and not at the parent of the node passed in, so it can
  // be called on any subtree. A null tree passes.
  if (!node) return;
  for (const NodePtr& child : node->children) {
    EXPECT_EQ(child->parent, node.get()) << text(node);
    expectLinked(child);
  }
}

// One source tree and the two copies made from it. Both are computed from the source, not one from
// the other.
struct CopyCase {
  const char* name;
  const char* tree;
  // Empty containers are gone and a container with one child is replaced by that child. Hidden,
  // Undocked and Floating leaves stay.
  const char* normalized;
  // As normalized, but with just the leaves that are both shown and Docked.
  const char* pruned;
};

// In "H(T(A-,B,C-),D)" pruning removes A and C, which leaves the tab group with B alone; the group
// then collapses and H(B,D) remains. Normalising leaves the same tree as it is, because hidden
// tabs still count as children there.
const CopyCase kCopies[] = {
    {"OneChildCollapses", "H(V(A),B)", "H(A,B)", "H(A,B)"},
    {"EmptyContainersDrop", "H(V(),T(A))", "A", "A"},
    {"NothingLeft", "V(T(),H())", "", ""},
    {"HiddenAndDetachedLeavesArePruned", "H(V(A,B-),H(C~,D^))", "H(V(A,B-),H(C~,D^))", "A"},
    {"TabGroupDownToOneShownTab", "H(T(A-,B,C-),D)", "H(T(A-,B,C-),D)", "H(B,D)"},
    {"NoShownDockedLeaf", "V(A-,B~)", "V(A-,B~)", ""},
};

class TreeCopies : public ::testing::TestWithParam<CopyCase> {};

// The source is printed again after both calls, so a function that edited its argument in place
// would fail here even when its own result is right.
TEST_P(TreeCopies, NormalizeAndPrune) {
  const NodePtr tree = parse(GetParam().tree);
  const NodePtr normalized = qtu::dock::normalizeTree(tree);
  const NodePtr pruned = qtu::dock::pruneDocked(tree);
  EXPECT_EQ(text(normalized), GetParam().normalized);
  EXPECT_EQ(text(pruned), GetParam().pruned);
  // Fresh copies: the source keeps its shape.
  EXPECT_EQ(text(tree), GetParam().tree);
  if (normalized) normalized->parent = nullptr;
  expectLinked(normalized);
}

// The row's name becomes part of the test's name. GoogleTest needs these names to be unique within
// the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Trees, TreeCopies, ::testing::ValuesIn(kCopies),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// The placement of a window is the node a drop would aim at: C sits in a tab group, so its
// placement is the whole group, while D stands directly in a split and is its own placement. A
// name that is not there, or a null tree, gives null.
TEST(TreeSearch, LeavesAndPlacements) {
  const NodePtr tree = parse("H(A,V(T(B,C),D))");
  EXPECT_EQ(text(qtu::dock::findLeaf(tree, "C")), "C");
  EXPECT_EQ(text(qtu::dock::findPlacement(tree, "C")), "T(B,C)");
  EXPECT_EQ(text(qtu::dock::findPlacement(tree, "D")), "D");
  EXPECT_EQ(qtu::dock::findLeaf(tree, "X"), nullptr);
  EXPECT_EQ(qtu::dock::findLeaf(nullptr, "A"), nullptr);
}

// A split adds its shown children along its direction plus 3 for the handle, and takes the largest
// across it. On the left that is 400 + 200 + 3 = 603 high and 200 wide; the root is 200 + 600 + 3
// = 803 wide and 603 high. With D hidden, the right split has no handle to add and takes over C's
// rectangle, position included.
TEST(TreeSizes, ContainersAddTheirHandles) {
  NodePtr tree = parse("H(V(A,B),V(C,D-))");
  auto& left = *tree->children[0];
  left.children[0]->rect = QRect(0, 0, 200, 400);
  left.children[1]->rect = QRect(0, 0, 200, 200);
  tree->children[1]->children[0]->rect = QRect(5, 6, 600, 400);
  qtu::dock::computeContainerRects(*tree);
  EXPECT_EQ(left.rect, QRect(0, 0, 200, 603));
  EXPECT_EQ(tree->children[1]->rect, QRect(5, 6, 600, 400));  // only the first child shown
  EXPECT_EQ(tree->rect, QRect(0, 0, 803, 603));
  // Fractions are read from the rectangles, so the container rectangles must be computed first.
  // Each is the first child's length over the container's, handle included.
  qtu::dock::computeFractions(*tree);
  EXPECT_DOUBLE_EQ(tree->fraction, 200.0 / 803);
  EXPECT_DOUBLE_EQ(left.fraction, 400.0 / 603);
}

// --- Lines ------------------------------------------------------------------

struct LinesCase {
  const char* name;
  // Name, shown flag, x y width height, mode and path. Each path digit goes one level down: 0 and
  // 1 are the first and second side of a horizontal split, 2 and 3 those of a vertical one. So
  // "12" is the second side, then the upper half of it.
  std::vector<std::string> lines;
  const char* tree;  // after normalising
};

// In BadLinesSkipped, B has a letter in its rectangle, C has three numbers, D's path has a digit
// above 3, E's flag is not a number and the second A repeats a name, so A and F are left. An
// unknown mode word reads as Docked. With the unknown window at 12 gone, the vertical split at 1
// holds just its lower half and collapses, so H(C,D) moves up into its place.
const LinesCase kLineReads[] = {
    {"DefaultArrangement",
     {"Pins,1,0 0 200 400,Docked,02", "Symbol,1,200 0 600 400,Docked,12", "Properties,1,0 400 200 200,Docked,03",
      "Console,1,200 400 600 200,Docked,13"},
     "H(V(Pins,Properties),V(Symbol,Console))"},
    {"CommonPrefixDropped", {"A,1,0 0 1 1,Docked,02", "B,1,0 0 1 1,Docked,03"}, "V(A,B)"},
    {"LoneLeafWhateverItsPath", {"A,0,0 0 1 1,Docked,0213"}, "A-"},
    {"SamePathGivesTabsInLineOrder", {"B,1,0 0 1 1,Docked,1", "A,1,0 0 1 1,Docked,1", "C,1,0 0 1 1,Docked,0"},
     "H(C,T(B,A))"},
    {"FloatingAtTheTop", {"A,1,10 20 30 40,Floating,"}, "A^"},
    {"ModeWords", {"A,1,0 0 1 1,Sideways,0", "B,1,0 0 1 1,Undocked,1", "C,1,0 0 1 1,Docked,1"}, "H(A,T(B~,C))"},
    {"MissingModeAndPath", {"A,1,0 0 1 1"}, "A"},
    {"BadLinesSkipped",
     {"A,1,0 0 1 1,Docked,0", "B,1,0 x 1 1,Docked,1", "C,1,0 0 1,Docked,1", "D,1,0 0 1 1,Docked,14",
      "Unknown,1,0 0 1 1,Docked,1", "A,1,0 0 1 1,Docked,1", "E,yes,0 0 1 1,Docked,1", "F,1,0 0 1 1,Docked,1"},
     "H(A,F)"},
    {"PathRunningPastALeaf", {"A,1,0 0 1 1,Docked,0", "B,1,0 0 1 1,Docked,00", "C,1,0 0 1 1,Docked,1"}, "H(A,C)"},
    {"UnknownWindowLeavesTheOthersInPlace",
     {"A,1,0 0 1 1,Docked,0", "Unknown,1,0 0 1 1,Docked,12", "C,1,0 0 1 1,Docked,130", "D,1,0 0 1 1,Docked,131"},
     "H(A,H(C,D))"},
    {"UnknownWindowBesideATabGroup",
     {"A,1,0 0 1 1,Docked,0", "Unknown,1,0 0 1 1,Docked,12", "C,1,0 0 1 1,Docked,13", "D,1,0 0 1 1,Docked,13"},
     "H(A,T(C,D))"},
    {"NoLines", {}, ""},
    // A path deeper than the cap is skipped as any malformed line is.
    {"PathDeeperThanTheCapSkipped",
     {"A,1,0 0 1 1,Docked,0", "B,1,0 0 1 1,Docked,1" + std::string(qtu::dock::kMaxLayoutDepth, '2')}, "A"},
    {"PathAtTheCapRead",
     {"A,1,0 0 1 1,Docked,0", "B,1,0 0 1 1,Docked,1" + std::string(qtu::dock::kMaxLayoutDepth - 1, '2')}, "H(A,B)"},
    {"PathOfSixtyThousandDigitsSkipped",
     {"A,1,0 0 1 1,Docked,0", "B,1,0 0 1 1,Docked," + std::string(60000, '3'), "C,1,0 0 1 1,Docked,1"}, "H(A,C)"},
    {"BlankSeparatorsToo", {"A 1 0 0 1 1 Docked 2", " B,1, 0 0 1 1,Docked,3 "}, "V(A,B)"},
};

class LayoutLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LayoutLines, ReadAsTheTree) {
  const auto known = [](const std::string& name) { return name != "Unknown"; };
  // The steps depend on each other: lines become entries, entries a tree, and normalising then
  // removes the levels that hold one child. Paths 02 and 03 alone would otherwise keep a
  // horizontal split around V(A,B).
  const NodePtr tree = qtu::dock::normalizeTree(
      qtu::dock::buildLayoutTree(qtu::dock::readLayoutLines(GetParam().lines, known)));
  EXPECT_EQ(text(tree), GetParam().tree);
  if (tree) tree->parent = nullptr;
  expectLinked(tree);
}

INSTANTIATE_TEST_SUITE_P(Lines, LayoutLines, ::testing::ValuesIn(kLineReads),
                         [](const ::testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

// Reading with a default arrangement to fall back on: no window is lost.
struct DefaultsCase {
  const char* name;
  // The saved lines, which may be empty or unreadable. Windows they do not place come from
  // kDefaultLines.
  std::vector<std::string> lines;
  const char* tree;  // after normalising
};

// Paths 02, 03, 12 and 13 give H(V(Pins,Properties),V(Symbol,Console)). The lines are not in tree
// order, since the path decides the place. The count of four is what the test below expects to be
// written back.
const std::vector<std::string> kDefaultLines = {
    "Pins,1,0 0 200 400,Docked,02", "Symbol,1,200 0 600 400,Docked,12", "Properties,1,0 400 200 200,Docked,03",
    "Console,1,200 400 600 200,Docked,13"};

// In SavedShapeKeptMissingWindowsAdded, Symbol holds path 0 while the defaults want Pins at 02 and
// Properties at 03. Place 0 becomes a vertical split with Pins above and Symbol below, and
// Properties, sent to the lower half too, joins Symbol as a tab. In the garbage row the Pins line
// has letters O in place of zeros, so its rectangle does not read.
const DefaultsCase kDefaultReads[] = {
    {"NoLinesGiveTheDefault", {}, "H(V(Pins,Properties),V(Symbol,Console))"},
    {"GarbageGivesTheDefault", {"garbage", "\x01\x02,,,", "Pins,1,0 0 2OO 400,Docked,02"},
     "H(V(Pins,Properties),V(Symbol,Console))"},
    {"OneLineLeavesTheOthersTheirPlaces", {"Pins,0,0 0 200 400,Docked,02"}, "H(V(Pins-,Properties),V(Symbol,Console))"},
    {"OneLineElsewhere", {"Console,1,0 0 200 400,Docked,0"}, "H(V(Pins,Properties),V(Symbol,Console))"},
    {"DeepLineSkippedItsWindowGoesHome",
     {"Pins,1,0 0 200 400,Docked," + std::string(70, '0'), "Symbol,1,200 0 600 400,Docked,12",
      "Properties,1,0 400 200 200,Docked,03", "Console,1,200 400 600 200,Docked,13"},
     "H(V(Pins,Properties),V(Symbol,Console))"},
    {"SavedShapeKeptMissingWindowsAdded", {"Symbol,1,0 0 1 1,Docked,0", "Console,1,0 0 1 1,Floating,1"},
     "H(V(Pins,T(Symbol,Properties)),Console^)"},
    {"LinePastALeafGoesHome",
     {"Pins,1,0 0 1 1,Docked,0", "Symbol,1,0 0 1 1,Docked,00", "Console,1,0 0 1 1,Docked,1"},
     "H(V(Pins,Properties),V(Symbol,Console))"},
};

class LayoutLinesWithDefaults : public ::testing::TestWithParam<DefaultsCase> {};

TEST_P(LayoutLinesWithDefaults, EveryWindowHasAPlace) {
  const auto known = [](const std::string&) { return true; };
  // The second argument holds the defaults that fill in for windows the first one lacks.
  const NodePtr tree = qtu::dock::normalizeTree(qtu::dock::buildLayoutTree(
      qtu::dock::readLayoutLines(GetParam().lines, known), qtu::dock::readLayoutLines(kDefaultLines, known)));
  EXPECT_EQ(text(tree), GetParam().tree);
  // An assertion that stops the test, because the tree is dereferenced from here on.
  ASSERT_TRUE(tree);
  tree->parent = nullptr;
  expectLinked(tree);
  std::vector<std::string> written;
  qtu::dock::writeLayoutLines(*tree, written);
  // One line for each window, whether docked, hidden or floating: none is lost and none is written
  // twice.
  EXPECT_EQ(written.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Lines, LayoutLinesWithDefaults, ::testing::ValuesIn(kDefaultReads),
                         [](const ::testing::TestParamInfo<DefaultsCase>& info) { return info.param.name; });

// C's path is empty, so it ends at the root, which A and B have already made a split. C then
// becomes a tab beside A, the split's first leaf, and neither A nor B moves.
TEST(LayoutLines, APathEndingInsideASplitGivesATab) {
  const auto known = [](const std::string&) { return true; };
  const NodePtr tree = qtu::dock::normalizeTree(
      qtu::dock::buildLayoutTree(qtu::dock::readLayoutLines({"A,1,0 0 1 1,Docked,0", "B,1,0 0 1 1,Docked,1"}, known),
                                 qtu::dock::readLayoutLines({"C,1,0 0 1 1,Docked,"}, known)));
  EXPECT_EQ(text(tree), "H(T(A,C),B)");
}

// Every arrangement of up to five windows (splits both ways, tab groups of
// two) written as lines: reading them while one window is unknown gives the
// arrangement without that window.
std::vector<std::string> shapes(int leaves) {
  // Each L stands for a window still to be named. The counts for one to five leaves are 1, 3, 12,
  // 66 and 408, so the test below goes through 489 shapes.
  std::vector<std::string> all;
  if (leaves == 1) all.push_back("L");
  // Tab groups are made for exactly two leaves, but they turn up inside the larger shapes through
  // the recursion.
  if (leaves == 2) all.push_back("T(L,L)");
  // Shares the leaves between the two sides in every way that leaves neither side empty. For one
  // leaf the loop does not run, which ends the recursion.
  for (int first = 1; first < leaves; ++first)
    for (const std::string& a : shapes(first))
      for (const std::string& b : shapes(leaves - first))
        for (const char* split : {"H(", "V("}) all.push_back(split + a + "," + b + ")");
  return all;
}

TEST(LayoutLines, AnUnknownWindowLeavesTheOthersWhereTheyWere) {
  for (int leaves = 2; leaves <= 5; ++leaves) {
    for (std::string shape : shapes(leaves)) {
      // Names the leaves A, B, C from left to right and ends one past the last letter used, which
      // is the limit of the loop over missing windows. Five leaves reach E, so no name is one of
      // the container letters.
      char name = 'A';
      for (char& c : shape)
        if (c == 'L') c = name++;
      std::vector<std::string> lines;
      qtu::dock::writeLayoutLines(*parse(shape), lines);
      for (char missing = 'A'; missing < name; ++missing) {
        // Parsed anew for each missing window, since the next line changes the tree. All other
        // leaves are shown and Docked, so hiding this one and pruning gives the arrangement
        // without it.
        const NodePtr expected = parse(shape);
        qtu::dock::findLeaf(expected, std::string(1, missing))->shown = false;
        const NodePtr read = qtu::dock::normalizeTree(qtu::dock::buildLayoutTree(qtu::dock::readLayoutLines(
            lines, [&](const std::string& window) { return window != std::string(1, missing); })));
        EXPECT_EQ(text(read), text(qtu::dock::pruneDocked(expected))) << shape << " without " << missing;
      }
    }
  }
}

// A flag of 0 means hidden, the last two numbers are width and height rather than the far corner,
// and a negative position is kept as it is. The path stays text, so its leading 0 survives.
TEST(LayoutLines, FieldsOfALine) {
  const auto entry = qtu::dock::parseLayoutLine("Pins,0,-5 7 250 400,Undocked,02");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->leaf->name, "Pins");
  EXPECT_FALSE(entry->leaf->shown);
  EXPECT_EQ(entry->leaf->kind, qtu::dock::Undocked);
  EXPECT_EQ(entry->leaf->rect, QRect(-5, 7, 250, 400));
  EXPECT_EQ(entry->path, "02");
}

// The lines are already in tree order and each split on their paths has both sides, so normalising
// shortens no path and the text must match exactly. Repeated paths such as 130 are tab groups, and
// their line order is the tab order.
TEST(LayoutLines, WrittenLinesReadBackTheSame) {
  const std::vector<std::string> lines = {
      "Pins,1,0 0 200 400,Docked,02",      "Properties,0,0 400 200 200,Docked,03",
      "Symbol,1,200 0 600 400,Docked,12",  "Console,1,200 400 600 200,Docked,130",
      "Log,1,200 400 600 200,Docked,130",  "Help,1,30 40 300 200,Floating,131",
      "Tools,0,50 60 100 120,Undocked,131"};
  const NodePtr tree = qtu::dock::normalizeTree(
      qtu::dock::buildLayoutTree(qtu::dock::readLayoutLines(lines, [](const std::string&) { return true; })));
  // The writer appends to the list it is given, and the entry put in beforehand has to survive.
  std::vector<std::string> written = {"kept"};
  qtu::dock::writeLayoutLines(*tree, written);
  std::vector<std::string> expected = {"kept"};
  expected.insert(expected.end(), lines.begin(), lines.end());
  EXPECT_EQ(written, expected);
}

// --- Drops ------------------------------------------------------------------

struct DropCase {
  const char* name;
  const char* tree;
  const char* leaf;
  const char* target;  // a leaf's placement, or "root"
  int action;
  // True puts the dragged window before the target, to the left or above. The tab rows pass false
  // and the window comes last in the group.
  bool first;
  const char* result;  // after normalising
};

// Taking D out of "H(V(A,B),V(C,D))" leaves V(C), which collapses to C, and the old root becomes
// the second side of a new split. The two nested horizontal splits are not merged. Dropping a
// window on its own leaf changes nothing.
const DropCase kDrops[] = {
    {"LeftOfEverything", "H(V(A,B),V(C,D))", "D", "root", qtu::dock::kBeside, true, "H(D,H(V(A,B),C))"},
    {"BelowAPane", "H(A,B)", "A", "B", qtu::dock::kAboveOrBelow, false, "V(B,A)"},
    {"TabOntoALeaf", "H(A,V(B,C))", "A", "C", qtu::dock::kAsTab, false, "V(B,T(C,A))"},
    {"TabOntoATabGroup", "H(A,T(B,C))", "A", "B", qtu::dock::kAsTab, false, "T(B,C,A)"},
    {"OntoItsOwnLeafNothing", "H(A,B)", "A", "A", qtu::dock::kBeside, true, "H(A,B)"},
};

class Drops : public ::testing::TestWithParam<DropCase> {};

TEST_P(Drops, ReshapeTheTree) {
  const DropCase& row = GetParam();
  const NodePtr tree = parse(row.tree);
  const NodePtr leaf = qtu::dock::findLeaf(tree, row.leaf);
  // A window inside a tab group stands for the whole group, so A dropped on B in T(B,C) becomes a
  // third tab rather than a group within the group.
  const NodePtr target = std::string(row.target) == "root" ? tree : qtu::dock::findPlacement(tree, row.target);
  // A drop can put a new split above the old root, so the returned node must be used from here on.
  // The links are checked before normalising, on what applyDrop itself built.
  NodePtr root = qtu::dock::applyDrop(tree, leaf, target, row.action, row.first);
  expectLinked(root);
  root = qtu::dock::normalizeTree(root);
  EXPECT_EQ(text(root), row.result);
}

INSTANTIATE_TEST_SUITE_P(Drops, Drops, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

// Not normalised, so the old root is still there as H(A) with the 0.25 it had. The new split
// around it starts at 0.5 and does not take over the old value.
TEST(Drops, NewSplitStartsAtHalves) {
  const NodePtr tree = parse("H(A,B)");
  tree->fraction = 0.25;
  const NodePtr root = qtu::dock::applyDrop(tree, qtu::dock::findLeaf(tree, "B"), tree, qtu::dock::kAboveOrBelow, true);
  EXPECT_EQ(text(root), "V(B,H(A))");
  EXPECT_DOUBLE_EQ(root->fraction, 0.5);
  EXPECT_DOUBLE_EQ(root->children[1]->fraction, 0.25);
}

}  // namespace
