// The block hierarchy: building the tree, its indexes and its listing.
#include "hdl/hierarchy.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <port/named_file.h>
#include <port/text_set.h>
#include <port/textfile.h>
#include <verinet/attributes.h>
#include <verinet/blocks.h>
#include <verinet/generics.h>
#include <verinet/text_utils.h>

#include "hdl/index_map.h"
#include "hdl/model_lookup.h"
#include "hdl/place_map.h"

namespace kelmar2hdl {

// Every node of a tree (owned by its start node, so that no destructor
// recurses through a deep tree) and the indexes over it.
struct CBlockHierarchyNode::Tree {
  explicit Tree(std::shared_ptr<port::TextSet> store) : textStore(std::move(store)), texts(*textStore) {
    texts.Number("");  // number 0
  }
  std::shared_ptr<port::TextSet> textStore;
  port::TextSet& texts;  // the names and labels of the nodes, by number
  std::deque<CBlockHierarchyNode> nodes;
  bool stale = true;
  bool compStale = true;  // the component index is made only when asked for
  IndexMap<CBlockHierarchyNode*> byBlock;  // first in pre-order
  std::unordered_map<std::uint64_t, CBlockHierarchyNode*> byComp;
  // The nodes grouped by name, each group in pre-order: the group of the
  // name in slot s (the names of the tree's nodes, by text number) starts at
  // nameStarts[s] and ends where the next one starts. The text set may be
  // shared with other trees: slots keep the index in proportion to the tree.
  std::vector<CBlockHierarchyNode*> byName;
  std::vector<std::uint32_t> nameStarts;
  IndexMap<std::uint32_t, std::uint32_t> nameSlots;
  std::unordered_map<const CBlockHierarchyNode*, std::string> thirdNames;  // the few nodes that have one
  // The modules given to nodes (a node holds its module's number).
  std::vector<CHDLModulePtr> modules;
  std::unordered_map<const CHDLModule*, std::uint32_t> moduleNumbers;
};

// The children of one node by label. Labels are texts of the tree, known
// by their number: `first` gives the position of the first child that
// carries a label (kNoChild once a rename took it away), eight bytes a slot;
// `more` the positions after the first, ascending, for the few labels
// carried more than once.
//
// Children are mostly asked for in their order (the instances of a module
// are those of the block's components): while every label is carried by
// one child only, the few children after the last one found are tried
// first, and the index is kept only once that fails.
struct CBlockHierarchyNode::Labels {
  static constexpr std::uint32_t kNoChild = 0xFFFFFFFFu;
  static constexpr std::uint32_t kLookAhead = 4;
  bool stale = true;      // `distinct` and the index are to be worked out again
  bool distinct = false;  // no label is carried by two children
  bool indexed = false;   // `first` and `more` are current
  std::uint32_t next = 0;  // the child after the last one found
  IndexMap<std::uint32_t, std::uint32_t> first;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> more;

  void Index(const std::vector<CBlockHierarchyNode*>& children) {
    first = IndexMap<std::uint32_t, std::uint32_t>();
    more.clear();
    for (std::uint32_t i = 0; i < children.size(); ++i) {
      const std::uint32_t label = children[i]->d_label;
      if (!first.TryEmplace(label, i).second) more[label].push_back(i);
    }
    indexed = true;
  }
};

CBlockHierarchyNode::Block::~Block() = default;

namespace {

// Calls visit(node) for the subtree in pre-order, without recursion.
template <typename Visit>
void PreOrder(CBlockHierarchyNode* top, Visit visit) {
  std::vector<CBlockHierarchyNode*> pending{top};
  while (!pending.empty()) {
    CBlockHierarchyNode* node = pending.back();
    pending.pop_back();
    if (!visit(node)) return;
    const auto& children = node->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
  }
}

}  // namespace

CBlockHierarchyNode::CBlockHierarchyNode()
    : CBlockHierarchyNode(std::make_shared<port::TextSet>(port::TextSet::Numbered{})) {}
CBlockHierarchyNode::CBlockHierarchyNode(std::shared_ptr<port::TextSet> texts)
    : m_isRoot(true), m_tree(new Tree(std::move(texts))) {}
CBlockHierarchyNode::CBlockHierarchyNode(ChildOf child) : m_parent(child.parent) {}
CBlockHierarchyNode::~CBlockHierarchyNode() {
  if (m_isRoot) delete m_tree;
}

// A parent has children, so it has its block part, which knows the start
// node: no walk up the tree (a chain of blocks is as deep as it is long).
const CBlockHierarchyNode* CBlockHierarchyNode::Root() const {
  if (m_isRoot) return this;
  if (m_parent->m_isRoot) return m_parent;
  CBlockHierarchyNode* root = m_parent->m_block->root;
  if (root->m_isRoot) return root;
  // The tree was taken into another: on to the start node that stands, and
  // every entry on the way pointed there.
  CBlockHierarchyNode* top = root;
  while (!top->m_isRoot) top = top->m_block->root;
  m_parent->m_block->root = top;
  while (root != top) {
    CBlockHierarchyNode* next = root->m_block->root;
    root->m_block->root = top;
    root = next;
  }
  return top;
}

CBlockHierarchyNode* CBlockHierarchyNode::Root() {
  return const_cast<CBlockHierarchyNode*>(std::as_const(*this).Root());
}

CBlockHierarchyNode::Tree& CBlockHierarchyNode::TreeOf() const { return *Root()->m_tree; }

std::uint32_t CBlockHierarchyNode::Intern(std::string_view text) { return TreeOf().texts.Number(text); }
std::string_view CBlockHierarchyNode::Text(std::uint32_t number) const { return TreeOf().texts.Text(number); }

std::string CBlockHierarchyNode::GetName() const { return std::string(Text(d_name)); }
std::string CBlockHierarchyNode::GetLabel() const { return std::string(Text(d_label)); }
std::string CBlockHierarchyNode::GetRawName() const { return m_block ? std::string(Text(m_block->rawName)) : std::string(); }

const CHDLModulePtr& CBlockHierarchyNode::GetModule() const {
  static const CHDLModulePtr none;
  return d_module == 0 ? none : TreeOf().modules[d_module - 1];
}

void CBlockHierarchyNode::SetModule(const CHDLModulePtr& module) {
  if (!module) {
    d_module = 0;
    return;
  }
  Tree& tree = TreeOf();
  const auto [at, added] = tree.moduleNumbers.try_emplace(module.get(), static_cast<std::uint32_t>(tree.modules.size() + 1));
  if (added) tree.modules.push_back(module);
  d_module = at->second;
}

CBlockHierarchyNode::Tree& CBlockHierarchyNode::TreeIndex() {
  CBlockHierarchyNode* root = Root();
  Tree& tree = *root->m_tree;
  if (tree.stale) {
    tree.byBlock = IndexMap<CBlockHierarchyNode*>();
    // The nodes by name in one array: counted per name, then placed. The
    // node's slot is the text number + 1 (0 is no key of the map).
    tree.nameSlots = IndexMap<std::uint32_t, std::uint32_t>();
    std::vector<std::uint32_t>& starts = tree.nameStarts;
    starts.assign(1, 0);
    PreOrder(root, [&](CBlockHierarchyNode* node) {
      tree.byBlock.TryEmplace(node->GetBlockIndex().GetValue64(), node);
      const auto [slot, added] =
          tree.nameSlots.TryEmplace(node->d_name + 1, static_cast<std::uint32_t>(starts.size() - 1));
      if (added) starts.push_back(0);
      ++starts[*slot + 1];
      return true;
    });
    for (std::size_t n = 1; n < starts.size(); ++n) starts[n] += starts[n - 1];
    tree.byName.assign(starts.back(), nullptr);
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    PreOrder(root, [&](CBlockHierarchyNode* node) {
      tree.byName[next[*tree.nameSlots.Find(node->d_name + 1)]++] = node;
      return true;
    });
    tree.stale = false;
  }
  return tree;
}

CBlockHierarchyNode::Tree& CBlockHierarchyNode::CompIndex() {
  Tree& tree = TreeIndex();
  if (tree.compStale) {
    tree.byComp.clear();
    PreOrder(Root(), [&](CBlockHierarchyNode* node) {
      tree.byComp.emplace(node->d_compIndex.GetValue64(), node);
      return true;
    });
    tree.compStale = false;
  }
  return tree;
}

void CBlockHierarchyNode::TreeChanged() {
  Tree& tree = TreeOf();
  tree.stale = true;
  tree.compStale = true;
}

void CBlockHierarchyNode::SetName(const std::string& name) {
  d_name = Intern(name);
  TreeChanged();
}

void CBlockHierarchyNode::SetRawName(const std::string& name) { BlockPart().rawName = Intern(name); }
void CBlockHierarchyNode::SetThirdName(const std::string& name) {
  auto& thirdNames = TreeOf().thirdNames;
  if (name.empty()) {
    thirdNames.erase(this);
  } else {
    thirdNames[this] = name;
  }
}

std::string CBlockHierarchyNode::GetThirdName() const {
  const auto& thirdNames = TreeOf().thirdNames;
  const auto found = thirdNames.find(this);
  return found == thirdNames.end() ? std::string() : found->second;
}

const std::vector<CBlockHierarchyNode*>& CBlockHierarchyNode::GetChildren() const {
  static const std::vector<CBlockHierarchyNode*> none;
  return m_block ? m_block->children : none;
}

CBlockHierarchyNode::Block& CBlockHierarchyNode::BlockPart() {
  if (!m_block) {
    m_block = std::make_unique<Block>();
    m_block->root = Root();
  }
  return *m_block;
}

void CBlockHierarchyNode::ChildLabelsChanged() {
  if (m_block && m_block->labels) m_block->labels->stale = true;
}

void CBlockHierarchyNode::SetBlockIndex(const Kelmar::Index& index) {
  BlockPart().blockIndex = index;
  TreeChanged();
}

void CBlockHierarchyNode::SetCompIndex(const Kelmar::Index& index) {
  d_compIndex = index;
  TreeChanged();
}

void CBlockHierarchyNode::SetLabel(const std::string& label) {
  d_label = Intern(label);
  if (!m_isRoot) m_parent->ChildLabelsChanged();
}

CBlockHierarchyNode* CBlockHierarchyNode::AddChild() {
  Tree& tree = TreeOf();
  CBlockHierarchyNode* child = &tree.nodes.emplace_back(ChildOf{this});
  BlockPart().children.push_back(child);
  tree.stale = true;
  tree.compStale = true;
  ChildLabelsChanged();
  return child;
}

CBlockHierarchyNode* CBlockHierarchyNode::FindByCompIndex(const Kelmar::Index& index) {
  if (m_isRoot) {
    const auto& byComp = CompIndex().byComp;
    const auto found = byComp.find(index.GetValue64());
    return found == byComp.end() ? nullptr : found->second;
  }
  CBlockHierarchyNode* hit = nullptr;
  PreOrder(this, [&](CBlockHierarchyNode* node) {
    if (node->d_compIndex == index) hit = node;
    return hit == nullptr;
  });
  return hit;
}

CBlockHierarchyNode::Labels* CBlockHierarchyNode::CurrentLabels(bool indexed) {
  if (!m_block || m_block->children.empty()) return nullptr;
  if (!m_block->labels) m_block->labels = std::make_unique<Labels>();
  Labels& labels = *m_block->labels;
  if (labels.stale) {
    labels.Index(m_block->children);
    labels.distinct = labels.more.empty();
    labels.stale = false;
    if (labels.distinct && !indexed) {
      labels.first = IndexMap<std::uint32_t, std::uint32_t>();  // kept only when the order fails
      labels.indexed = false;
    }
  }
  if (indexed && !labels.indexed) labels.Index(m_block->children);
  return &labels;
}

CBlockHierarchyNode* CBlockHierarchyNode::FindChildByLabel(const std::string& label) {
  Labels* labels = CurrentLabels(false);
  if (labels == nullptr) return nullptr;
  const std::vector<CBlockHierarchyNode*>& children = m_block->children;
  const port::TextSet& texts = TreeOf().texts;
  if (labels->distinct) {
    const std::size_t end = std::min<std::size_t>(children.size(), labels->next + Labels::kLookAhead);
    for (std::uint32_t at = labels->next; at < end; ++at)
      if (texts.Text(children[at]->d_label) == label) {
        labels->next = at + 1;
        return children[at];
      }
    if (!labels->indexed) labels->Index(children);
  }
  // A label that is no text of the tree is carried by no child.
  const std::uint32_t number = texts.FindNumber(label);
  if (number == port::TextSet::kNone) return nullptr;
  const std::uint32_t* found = labels->first.Find(number);
  if (found == nullptr || *found == Labels::kNoChild) return nullptr;
  labels->next = *found + 1;
  return children[*found];
}

std::string CBlockHierarchyNode::WriteHierarchyFile(std::string& error) {
  static const std::string kFile = "hier.txt";
  const std::string listing = DumpHierarchyNode(this, "");
  error.clear();
  // The target is judged (none, or a regular file its owner may write)
  // before what it holds is read: a FIFO in its place would block the read.
  port::AtomicFile file(kFile);
  if (!file.IsOpen()) {
    error = "cannot write " + kFile + ": " + file.Error();
    return listing;
  }
  if (std::error_code code; std::filesystem::exists(kFile, code)) {
    const port::NamedFileText kept = port::ReadNamedFile(kFile);
    if (!kept.Ok()) {
      file.Discard();
      error = "cannot write " + kFile + ": " + kept.reason;
      return listing;
    }
    file.Write(kept.text);
  }
  file.Write(listing);
  if (!file.Commit()) error = "cannot write " + kFile + ": " + file.Error();
  return listing;
}

CBlockHierarchyNode* FindByBlockIndex(CBlockHierarchyNode* node, const Kelmar::Index& index) {
  if (node == nullptr) return nullptr;
  if (node->m_isRoot) {
    CBlockHierarchyNode* const* found = node->TreeIndex().byBlock.Find(index.GetValue64());
    return found == nullptr ? nullptr : *found;
  }
  CBlockHierarchyNode* hit = nullptr;
  PreOrder(node, [&](CBlockHierarchyNode* candidate) {
    if (candidate->GetBlockIndex() == index) hit = candidate;
    return hit == nullptr;
  });
  return hit;
}

void AssignModuleToNodes(CBlockHierarchyNode* node, const std::string& blockName, const CHDLModulePtr& module) {
  if (node == nullptr) return;
  const auto assign = [&](CBlockHierarchyNode* target) {
    target->SetModule(module);
    if (module) ApplyRenamedLabels(target, *module);
  };
  // A name that is no text of the tree is no node's name.
  const std::uint32_t name = node->TreeOf().texts.FindNumber(blockName);
  if (name == port::TextSet::kNone) return;
  if (node->m_isRoot) {
    // A text added since the index was made (a new label) names no node.
    const CBlockHierarchyNode::Tree& tree = node->TreeIndex();
    const std::uint32_t* slot = tree.nameSlots.Find(name + 1);
    if (slot == nullptr) return;
    for (std::uint32_t at = tree.nameStarts[*slot]; at < tree.nameStarts[*slot + 1]; ++at) assign(tree.byName[at]);
    return;
  }
  PreOrder(node, [&](CBlockHierarchyNode* target) {
    if (target->d_name == name) assign(target);
    return true;
  });
}

void ApplyRenamedLabels(CBlockHierarchyNode* node, CHDLModule& module) {
  const std::vector<RenamedLabel>& renamed = std::as_const(module).GetRenamedLabels();
  if (renamed.empty() || node->GetChildren().empty()) return;
  using Labels = CBlockHierarchyNode::Labels;
  Labels& labels = *node->CurrentLabels(true);
  std::vector<CBlockHierarchyNode*>& children = node->m_block->children;
  port::TextSet& texts = node->TreeOf().texts;
  for (const RenamedLabel& record : renamed) {
    if (record.oldLabel == record.newLabel) continue;
    const std::uint32_t oldText = texts.FindNumber(record.oldLabel);
    if (oldText == port::TextSet::kNone) continue;
    std::uint32_t* found = labels.first.Find(oldText);
    if (found == nullptr || *found == Labels::kNoChild) continue;
    std::vector<std::uint32_t> moved{*found};
    *found = Labels::kNoChild;
    if (const auto more = labels.more.find(oldText); more != labels.more.end()) {
      moved.insert(moved.end(), more->second.begin(), more->second.end());
      labels.more.erase(more);
    }
    const std::uint32_t label = texts.Number(record.newLabel);
    for (std::uint32_t position : moved) children[position]->d_label = label;
    std::uint32_t& first = *labels.first.TryEmplace(label, Labels::kNoChild).first;
    if (first == Labels::kNoChild) {
      first = moved.front();
      if (moved.size() > 1) labels.more[label].assign(moved.begin() + 1, moved.end());
      continue;
    }
    std::vector<std::uint32_t> merged{first};
    std::vector<std::uint32_t>& more = labels.more[label];
    merged.insert(merged.end(), more.begin(), more.end());
    const auto middle = merged.insert(merged.end(), moved.begin(), moved.end());
    std::inplace_merge(merged.begin(), middle, merged.end());
    first = merged.front();
    more.assign(merged.begin() + 1, merged.end());
  }
  labels.distinct = labels.more.empty();
}

// --- Building the tree ----------------------------------------------------------

bool DescendsIntoComponent(const Kelmar::ContainerT<Kelmar::IComp>& component, const std::set<std::string>& levels) {
  std::string_view level;
  if (!component->LookUpAttribute("Level", level, Kelmar::AT_ANY)) return true;
  for (const std::string& name : levels)
    if (EqualsNoCase(level, name)) return false;
  return true;
}

namespace {

// ComponentHasOATs, with `attributes` as room to read them into.
bool ReadOATs(const Kelmar::ContainerT<Kelmar::IComp>& component, std::vector<Kelmar::AttributeView>& attributes) {
  if (ModelsInfoFileExists()) {
    std::vector<ModelPortRecord> ports;
    std::string ignored;
    const bool models = !ReadSimulationMapping(component, ports, ignored).empty();
    std::string instanceModel;
    const bool instances = !ReadInstancesInfo(component, false, std::string(), instanceModel).empty();
    return models || instances || !instanceModel.empty();
  }
  component->GetAttributeViews(attributes);
  for (const Kelmar::AttributeView& attribute : attributes)
    if (attribute.type == Kelmar::AT_OCCURRENCE && !IsInternalAttribute(attribute.name)) return true;
  return false;
}

// One block of the walk: its components, and the child paths of its path by
// the Index of the component that makes them.
struct Frame {
  Frame(Kelmar::ContainerT<Kelmar::IPath> blockPath, CBlockHierarchyNode* blockNode)
      : path(std::move(blockPath)), node(blockNode) {}
  Kelmar::ContainerT<Kelmar::IPath> path;
  CBlockHierarchyNode* node = nullptr;
  Kelmar::IteratorT<Kelmar::IComp> comps;
  bool subPathsRead = false;
  std::unordered_map<std::uint64_t, Kelmar::ContainerT<Kelmar::IPath>> subPaths;
  CBlockHierarchyNode* expanding = nullptr;  // the child whose block is being walked
  std::uint64_t block = 0;    // the block's Index
  bool onlyPorts = true;      // every component met so far took no node (a bare port component)
};

Kelmar::ContainerT<Kelmar::IPath> SubPathOf(Frame& frame, const Kelmar::Index& component) {
  if (!frame.path.IsValid()) return {};
  if (!frame.subPathsRead) {
    frame.subPathsRead = true;
    Kelmar::IteratorT<Kelmar::IPath> paths;
    frame.path->GetIterPaths(paths);
    for (; paths.IsValid(); ++paths) {
      Kelmar::ContainerT<Kelmar::IComp> parent;
      Kelmar::Index index;
      if (paths->GetParentComp(parent) && parent->GetIndex(index)) frame.subPaths.emplace(index.GetValue64(), *paths);
    }
  }
  const auto found = frame.subPaths.find(component.GetValue64());
  return found == frame.subPaths.end() ? frame.path : found->second;
}

}  // namespace

bool ComponentHasOATs(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  std::vector<Kelmar::AttributeView> attributes;
  return ReadOATs(component, attributes);
}

// The walk that fills a tree. The hierarchical design meets the components
// of a block again at every occurrence of the block: what a component gives
// its nodes is worked out at its first occurrence and kept by its place in
// the design, and a legal name by the database text it comes from (the
// blocks of a design share most labels and every symbol name).
struct CBlockHierarchyNode::Build {
  struct Known {
    std::uint32_t label = 0;
    std::uint32_t name = 0;
    bool met = false;
    bool descends = false;  // its "Level" names none of the levels
    bool hasOATs = false;
    bool oatsKept = false;  // with a Models file, the OATs depend on the occurrence's path
    bool portStandIn = false;  // stands for a port of its block: never an instance of a module
  };

  Build(std::set<std::string>& names, const std::set<std::string>& stopLevels)
      : blockNames(names), levels(stopLevels) {}

  // Steps 1 to 3 of a block: its name, its node, its components. False when
  // the components cannot be read.
  bool StartBlock(Frame& frame, const Kelmar::ContainerT<Kelmar::IBlock>& block) {
    Kelmar::String name;
    block->GetName(name);
    if (!IsBlockExcluded(block)) blockNames.insert(name.str());
    Kelmar::Index index;
    block->GetIndex(index);
    CBlockHierarchyNode* node = frame.node;
    made.push_back(node);
    node->d_name = node->Intern(LegalizeName(name.str()));
    Block& part = node->BlockPart();
    part.rawName = node->Intern(name.str());
    part.blockIndex = index;
    frame.block = index.GetValue64();
    // A block whose components are all bare port components gives its
    // occurrences no child: once it has been walked (and its components
    // registered), its other occurrences list nothing.
    if (frame.block != 0 && onlyPortBlocks.count(frame.block) && !ModelsInfoFileExists()) {
      frame.comps = Kelmar::IteratorT<Kelmar::IComp>();
      return true;
    }
    const Kelmar::Result listed = frame.path.IsValid() ? frame.path->GetIterComps(frame.comps)
                                                       : block->GetIterComps(Kelmar::BitContainerT<Kelmar::ECompType>(),
                                                                             frame.comps);
    return listed.Succeeded();
  }

  // What the component gives its nodes; `first` tells whether this is its
  // first occurrence in the tree.
  Known& Facts(const Kelmar::ContainerT<Kelmar::IComp>& component, bool& first) {
    Known& facts = known[*component];
    first = !facts.met;
    if (first) {
      facts.met = true;
      facts.descends = DescendsIntoComponent(component, levels);
      facts.label = LegalText(component->LabelView());
      facts.name = LegalText(component->NameView());
      Kelmar::BitContainerT<Kelmar::ECompType> type;
      facts.portStandIn = component->GetType(type) && type.Contains(Kelmar::CT_PORT);
    }
    return facts;
  }

  // The child node of a component: its Index, label and name, registered
  // at its first occurrence, OATs.
  CBlockHierarchyNode* AddComponentNode(CBlockHierarchyNode* node, const Kelmar::ContainerT<Kelmar::IComp>& component,
                                        const Kelmar::Index& index, const Kelmar::Index& childBlock, Known& facts,
                                        bool first) {
    CBlockHierarchyNode* child = node->AddChild();
    FillComponentNode(node, child, component, index, childBlock, facts, first);
    return child;
  }

  // The start node of another tree made the child node of a component; its
  // block's name stays.
  void TakeIn(CBlockHierarchyNode* node, CBlockHierarchyNode* start, const Kelmar::ContainerT<Kelmar::IComp>& component,
              const Kelmar::Index& index, const Kelmar::Index& childBlock, Known& facts, bool first) {
    start->m_isRoot = false;
    start->m_parent = node;
    start->m_block->root = tree;
    node->BlockPart().children.push_back(start);
    node->ChildLabelsChanged();
    const std::uint32_t name = start->d_name;
    FillComponentNode(node, start, component, index, childBlock, facts, first);
    start->d_name = name;
  }

  // Whether the component has OATs; read once when they do not depend on the
  // occurrence's path.
  bool HasOATs(const Kelmar::ContainerT<Kelmar::IComp>& component, Known& facts) {
    if (!facts.oatsKept) {
      facts.hasOATs = ReadOATs(component, attributes);
      facts.oatsKept = !ModelsInfoFileExists();
    }
    return facts.hasOATs;
  }

  void FillComponentNode(CBlockHierarchyNode* node, CBlockHierarchyNode* child,
                         const Kelmar::ContainerT<Kelmar::IComp>& component, const Kelmar::Index& index,
                         const Kelmar::Index& childBlock, Known& facts, bool first) {
    child->d_compIndex = index;
    child->d_label = facts.label;
    child->d_name = facts.name;
    if (first) CCompManager::Instance().AddComp(component, child->Text(facts.name), childBlock);
    if (HasOATs(component, facts)) {
      child->d_hasOATs = true;
      node->d_inheritsOATs = true;
    }
  }

  void Run(const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IPath>& path,
           CBlockHierarchyNode* node) {
    // Depth first on an explicit stack, so that no hierarchy is too deep.
    std::vector<Frame> stack;
    stack.emplace_back(path, node);
    if (!StartBlock(stack.back(), block)) return;
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.expanding != nullptr) {
        if (frame.expanding->InheritsOATs()) frame.node->SetInheritsOATs();
        frame.expanding = nullptr;
        ++frame.comps;
      }
      if (!frame.comps.IsValid()) {
        if (frame.onlyPorts && frame.block != 0) onlyPortBlocks.insert(frame.block);
        stack.pop_back();
        continue;
      }
      const Kelmar::ContainerT<Kelmar::IComp> component = *frame.comps;
      Kelmar::Index index;
      component->GetIndex(index);
      bool first = false;
      Known& facts = Facts(component, first);
      Kelmar::ContainerT<Kelmar::IBlock> childBlock;
      if (facts.descends && component->GetChildBlock(childBlock)) {
        frame.onlyPorts = false;
        Kelmar::Index childIndex;
        childBlock->GetIndex(childIndex);
        if (take) {
          if (CBlockHierarchyNode* start = take(childIndex.GetValue64())) {
            TakeIn(frame.node, start, component, index, childIndex, facts, first);
            frame.expanding = start;
            continue;
          }
        }
        Kelmar::ContainerT<Kelmar::IPath> subPath = SubPathOf(frame, index);
        CBlockHierarchyNode* child = AddComponentNode(frame.node, component, index, childIndex, facts, first);
        frame.expanding = child;
        Frame next(std::move(subPath), child);
        if (StartBlock(next, childBlock)) stack.push_back(std::move(next));
        continue;  // `frame` may have moved; the next round takes up the child's end
      }
      // A block's port components are no instances: a node for each at
      // every occurrence of the block would make a block of N ports placed
      // N times cost N * N. One is kept only where it carries OATs.
      if (facts.portStandIn && !HasOATs(component, facts)) {
        if (first) CCompManager::Instance().AddComp(component, tree->Text(facts.name), Kelmar::Index());
        ++frame.comps;
        continue;
      }
      frame.onlyPorts = false;
      AddComponentNode(frame.node, component, index, Kelmar::Index(), facts, first)->d_emptyBlock = true;
      ++frame.comps;
    }
  }

  // The tree's number of the legal form of a database text. The design's
  // texts are held once each, so a text is known by its address and length
  // (a text that is not, or is too long for the key, is legalised anew).
  std::uint32_t LegalText(std::string_view text) {
    const std::uint64_t key = DesignTextKey(text);
    if (key == 0) return Legal(text);
    std::uint32_t& legal = *legalTexts.TryEmplace(key, port::TextSet::kNone).first;
    if (legal == port::TextSet::kNone) legal = Legal(text);
    return legal;
  }
  std::uint32_t Legal(std::string_view text) { return tree->Intern(LegalizeName(std::string(text))); }

  std::set<std::string>& blockNames;
  const std::set<std::string>& levels;
  CBlockHierarchyNode* tree = nullptr;  // the start node
  // The start node of a tree made before for a block, taken out of its
  // forest (null when there is none to take in).
  std::function<CBlockHierarchyNode*(std::uint64_t)> take;
  std::vector<CBlockHierarchyNode*> made;  // the nodes of blocks walked, in pre-order
  std::unordered_set<std::uint64_t> onlyPortBlocks;  // by Index: blocks of bare port components only
  PlaceMap<Known> known;
  IndexMap<std::uint32_t> legalTexts;
  std::vector<Kelmar::AttributeView> attributes;
};

void BuildBlockHierarchy(const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IPath>& path,
                         std::set<std::string>& blockNames, CBlockHierarchyNode* node,
                         const std::set<std::string>& levels) {
  CBlockHierarchyNode::Build build(blockNames, levels);
  build.tree = node;
  build.Run(block, path, node);
  node->TreeChanged();
}

void HierarchyForest::Add(const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IPath>& path,
                          std::set<std::string>& blockNames, const std::set<std::string>& levels, bool share) {
  // With a Models file the OATs of an occurrence depend on its path.
  share = share && !ModelsInfoFileExists();
  if (share) {
    Kelmar::Index index;
    if (block.IsValid() && block->GetIndex(index)) {
      if (const auto found = m_byBlock.find(index.GetValue64()); found != m_byBlock.end()) {
        m_roots.push_back(found->second);
        return;
      }
    }
  }
  auto tree = share ? std::make_unique<CBlockHierarchyNode>(m_texts) : std::make_unique<CBlockHierarchyNode>();
  // The walks of a forest that shares keep what they learn of a component
  // (its texts are numbers of the forest's set): a table by place in the
  // design is made once, not once per start block.
  std::unique_ptr<CBlockHierarchyNode::Build> own;
  if (share && (!m_build || &m_build->blockNames != &blockNames || &m_build->levels != &levels))
    m_build = std::make_unique<CBlockHierarchyNode::Build>(blockNames, levels);
  if (!share) own = std::make_unique<CBlockHierarchyNode::Build>(blockNames, levels);
  CBlockHierarchyNode::Build& build = share ? *m_build : *own;
  build.tree = tree.get();
  build.made.clear();
  if (share) build.take = [this](std::uint64_t key) { return TakeTree(key); };
  build.Run(block, path, tree.get());
  tree->TreeChanged();
  if (share) {
    // The blocks of a tree taken in are known already; the walk met the
    // others in pre-order.
    for (CBlockHierarchyNode* node : build.made)
      if (const std::uint64_t key = node->GetBlockIndex().GetValue64(); key != 0) m_byBlock.try_emplace(key, node);
  }
  m_roots.push_back(tree.get());
  m_treeAt.emplace(tree.get(), m_trees.size());
  m_trees.push_back(std::move(tree));
}

HierarchyForest::HierarchyForest() : m_texts(std::make_shared<port::TextSet>(port::TextSet::Numbered{})) {}
HierarchyForest::~HierarchyForest() = default;
HierarchyForest::HierarchyForest(HierarchyForest&&) noexcept = default;
HierarchyForest& HierarchyForest::operator=(HierarchyForest&&) noexcept = default;

const std::vector<std::unique_ptr<CBlockHierarchyNode>>& HierarchyForest::Trees() const {
  if (m_gaps) {
    m_trees.erase(std::remove(m_trees.begin(), m_trees.end(), nullptr), m_trees.end());
    for (std::size_t at = 0; at < m_trees.size(); ++at) m_treeAt[m_trees[at].get()] = at;
    m_gaps = false;
  }
  return m_trees;
}

CBlockHierarchyNode* HierarchyForest::TakeTree(std::uint64_t block) {
  const auto found = m_byBlock.find(block);
  if (found == m_byBlock.end() || !found->second->m_isRoot) return nullptr;
  const auto at = m_treeAt.find(found->second);
  if (at == m_treeAt.end()) return nullptr;
  std::unique_ptr<CBlockHierarchyNode> start = std::move(m_trees[at->second]);
  m_treeAt.erase(at);
  m_gaps = true;
  // The taken start node's nodes and indexes stay with the forest; the node
  // itself is kept by m_taken (the caller hands it in as a child).
  m_takenTrees.emplace_back(start->m_tree);
  start->m_tree = nullptr;
  m_taken.push_back(std::move(start));
  return m_taken.back().get();
}

// --- Indexes of components and the listing ------------------------------------------

namespace {

Kelmar::Index BlockIndexOf(const Kelmar::Index& component, bool parent) {
  Kelmar::ContainerT<Kelmar::IComp> comp;
  if (!GetUIDManager().GetComp(component, comp)) return {};
  Kelmar::ContainerT<Kelmar::IBlock> block;
  if (!(parent ? comp->GetParentBlock(block) : comp->GetChildBlock(block))) return {};
  Kelmar::Index index;
  if (!block->GetIndex(index)) return {};
  return index;
}

}  // namespace

Kelmar::Index GetParentBlockIndex(const Kelmar::Index& component) { return BlockIndexOf(component, true); }
Kelmar::Index GetChildBlockIndex(const Kelmar::Index& component) { return BlockIndexOf(component, false); }

std::string DumpHierarchyNode(const CBlockHierarchyNode* node, const std::string& indent) {
  std::string listing;
  struct Step {
    const CBlockHierarchyNode* node;
    std::string indent;
    std::size_t next;  // the next child to list
  };
  std::vector<Step> stack;
  const auto open = [&](const CBlockHierarchyNode* current, const std::string& at) {
    const Kelmar::Index comp = current->GetCompIndex();
    listing += at + "Bloc " + FormatIndex(current->GetBlockIndex()) + " Pare " + FormatIndex(GetParentBlockIndex(comp)) +
               " Chil " + FormatIndex(GetChildBlockIndex(comp)) + " Comp " + FormatIndex(comp) + " " +
               current->GetName() + " " + current->GetLabel();
    if (current->IsEmptyBlock()) listing += " d_emptyBlock";
    if (current->HasOATs()) listing += " d_hasOATs";
    if (current->InheritsOATs()) listing += " d_inheritsOATs";
    listing += "\n";
    stack.push_back(Step{current, at, 0});
  };
  open(node, indent);
  while (!stack.empty()) {
    Step& step = stack.back();
    const auto& children = step.node->GetChildren();
    if (step.next < children.size()) {
      const CBlockHierarchyNode* child = children[step.next++];
      open(child, step.indent + "  ");
      continue;
    }
    listing += step.indent + "End\n";
    stack.pop_back();
  }
  return listing;
}

}  // namespace kelmar2hdl
