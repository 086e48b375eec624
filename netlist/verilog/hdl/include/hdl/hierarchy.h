#pragma once
// The block hierarchy of a run: from each start block down through its
// components, one node per component occurrence, the child block of a
// hierarchical component expanded below it (unless -level stops there).
// The tree tells which blocks occur, where each module is used and which
// instances carry OATs (component attributes of kind 3 that are not
// internal), directly or below them.
//
// A tree belongs to its start node, which owns every node of it; nodes are
// handed out as plain pointers. The lookups by block Index, component Index
// and name go through indexes of the start node, built the first time they
// are asked for after the tree changed, so a query costs no walk of the tree.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <kelmar/Kelmar.h>

#include "hdl/module.h"

namespace port {
class TextSet;
}

namespace kelmar2hdl {

class HierarchyForest;

class IBlockHierarchyNode {
 public:
  virtual void SetName(const std::string& name) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetRawName(const std::string& name) = 0;
  virtual void SetThirdName(const std::string& name) = 0;
  virtual std::string GetThirdName() const = 0;
  virtual IBlockHierarchyNode* AddChild() = 0;
  virtual ~IBlockHierarchyNode() = default;
  virtual void SetBlockIndex(const Kelmar::Index& index) = 0;
  virtual void SetCompIndex(const Kelmar::Index& index) = 0;
  virtual Kelmar::Index GetBlockIndex() const = 0;
  virtual void SetEmptyBlock() = 0;
  virtual void SetLabel(const std::string& label) = 0;
  virtual void SetHasOATs() = 0;
  virtual void SetInheritsOATs() = 0;
  virtual bool InheritsOATs() const = 0;
  virtual IBlockHierarchyNode* FindByCompIndex(const Kelmar::Index& index) = 0;
};

class CBlockHierarchyNode : public IBlockHierarchyNode {
 public:
  // A start node (the root of a tree).
  CBlockHierarchyNode();
  // A start node whose tree keeps its names and labels in `texts` (the trees
  // of a forest share one set, so that one tree can take in another).
  explicit CBlockHierarchyNode(std::shared_ptr<port::TextSet> texts);
  ~CBlockHierarchyNode() override;
  CBlockHierarchyNode(const CBlockHierarchyNode&) = delete;
  CBlockHierarchyNode& operator=(const CBlockHierarchyNode&) = delete;

  void SetName(const std::string& name) override;
  std::string GetName() const override;
  void SetRawName(const std::string& name) override;
  void SetThirdName(const std::string& name) override;
  std::string GetThirdName() const override;
  CBlockHierarchyNode* AddChild() override;
  void SetBlockIndex(const Kelmar::Index& index) override;
  void SetCompIndex(const Kelmar::Index& index) override;
  Kelmar::Index GetBlockIndex() const override { return m_block ? m_block->blockIndex : Kelmar::Index(); }
  void SetEmptyBlock() override { d_emptyBlock = true; }
  void SetLabel(const std::string& label) override;
  void SetHasOATs() override { d_hasOATs = true; }
  void SetInheritsOATs() override { d_inheritsOATs = true; }
  bool InheritsOATs() const override { return d_inheritsOATs; }
  // The first node of this subtree in pre-order with the component Index.
  CBlockHierarchyNode* FindByCompIndex(const Kelmar::Index& index) override;

  Kelmar::Index GetCompIndex() const { return d_compIndex; }
  bool HasOATs() const { return d_hasOATs; }
  std::string GetLabel() const;
  bool IsEmptyBlock() const { return d_emptyBlock; }
  std::string GetRawName() const;
  const CHDLModulePtr& GetModule() const;
  void SetModule(const CHDLModulePtr& module);
  const std::vector<CBlockHierarchyNode*>& GetChildren() const;
  CBlockHierarchyNode* GetParent() const { return m_isRoot ? nullptr : m_parent; }
  // The first direct child with exactly that label.
  CBlockHierarchyNode* FindChildByLabel(const std::string& label);
  // The listing of the subtree; also appended to "hier.txt" in the current
  // folder (what the file holds is kept byte for byte, the whole file
  // replaced at once). When the file cannot be written, `error` says so
  // ("cannot write hier.txt: <why>") and the file is left as it was; the
  // listing is complete all the same. A caller reports the error and fails
  // as for any result file it cannot write.
  std::string WriteHierarchyFile(std::string& error);

 private:
  friend CBlockHierarchyNode* FindByBlockIndex(CBlockHierarchyNode* node, const Kelmar::Index& index);
  friend void AssignModuleToNodes(CBlockHierarchyNode* node, const std::string& blockName,
                                  const CHDLModulePtr& module);
  friend void ApplyRenamedLabels(CBlockHierarchyNode* node, CHDLModule& module);
  friend void BuildBlockHierarchy(const Kelmar::ContainerT<Kelmar::IBlock>& block,
                                  const Kelmar::ContainerT<Kelmar::IPath>& path, std::set<std::string>& blockNames,
                                  CBlockHierarchyNode* node, const std::set<std::string>& levels);
  friend class HierarchyForest;
  struct Tree;
  struct Build;
  struct Labels;
  // What a node that stands for a block holds beyond a leaf: the block's
  // Index and name, the children and their index by label.
  struct Block {
    // The start node of the tree: a node finds it through its parent, in
    // one step however deep it lies. In a tree taken into another, the
    // taken start node's entry leads on to the new start node, and a node
    // that found its way through it is pointed there directly.
    CBlockHierarchyNode* root = nullptr;
    Kelmar::Index blockIndex;
    std::uint32_t rawName = 0;
    std::vector<CBlockHierarchyNode*> children;
    std::unique_ptr<Labels> labels;  // made when a child is looked up by label
    ~Block();
  };
  // A child node; the tree makes it in its node store.
  struct ChildOf {
    CBlockHierarchyNode* parent;
  };

 public:
  explicit CBlockHierarchyNode(ChildOf child);

 private:
  CBlockHierarchyNode* Root();
  const CBlockHierarchyNode* Root() const;
  Tree& TreeOf() const;
  // The number of a text in the tree (component and block names and the
  // labels of a block's components repeat at every occurrence: each is held
  // once per tree). The empty text is number 0.
  std::uint32_t Intern(std::string_view text);
  std::string_view Text(std::uint32_t number) const;
  // The node's block part, made when it has none.
  Block& BlockPart();
  // Marks the index by label of the node's children as out of date.
  void ChildLabelsChanged();
  // The children of the node by label, made current (with their index when
  // `indexed`); null for a node without children.
  Labels* CurrentLabels(bool indexed);
  Tree& TreeIndex();
  Tree& CompIndex();
  void TreeChanged();

  // A tree has a node per component occurrence of the design (3.7 per
  // component in a design of two levels of blocks instantiated twice): the
  // fields are packed (the flags and the module number share one word, the
  // texts are numbers in the tree, a node holds either its parent or, as
  // start node, its tree, and what only a block's node needs lies apart).
  bool d_emptyBlock = false;
  bool d_hasOATs = false;
  bool d_inheritsOATs = false;
  bool m_isRoot = false;
  std::uint32_t d_module = 0;  // 1 + the module's position in the tree's list; 0: none
  std::uint32_t d_label = 0;
  std::uint32_t d_name = 0;
  Kelmar::Index d_compIndex;
  union {
    CBlockHierarchyNode* m_parent;  // a child node
    Tree* m_tree;                   // the start node: every node and the indexes (owned)
  };
  std::unique_ptr<Block> m_block;  // none for a leaf
};

// Fills `node` from the block (its name is added to `blockNames` unless the
// block is excluded), registers every component with the component registry
// and adds a child node per component, expanding the child block of every
// component whose "Level" names none of `levels` (case ignored).
void BuildBlockHierarchy(const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IPath>& path,
                         std::set<std::string>& blockNames, CBlockHierarchyNode* node,
                         const std::set<std::string>& levels);
bool DescendsIntoComponent(const Kelmar::ContainerT<Kelmar::IComp>& component, const std::set<std::string>& levels);
bool ComponentHasOATs(const Kelmar::ContainerT<Kelmar::IComp>& component);

// The hierarchies of a run's start blocks, one node per start block in
// their order. A start block that occurs in the tree of a start block
// before it is not walked again: its node is that occurrence, whose subtree
// is what a walk from the block gives (every occurrence of a block is
// expanded alike). So a chain of N blocks, each a start block, is walked
// once, not N times. Each node lies in one of the trees, which own them.
class HierarchyForest {
 public:
  HierarchyForest();
  ~HierarchyForest();
  HierarchyForest(HierarchyForest&&) noexcept;
  HierarchyForest& operator=(HierarchyForest&&) noexcept;

  // The node of each start block, in order: the start node of a tree, or a
  // node inside one.
  const std::vector<CBlockHierarchyNode*>& Roots() const { return m_roots; }
  // The trees, each walked once; every node of the run lies in one of them.
  const std::vector<std::unique_ptr<CBlockHierarchyNode>>& Trees() const;
  bool Empty() const { return m_roots.empty(); }

  // The hierarchy of the next start block, walked from `path` (see
  // BuildBlockHierarchy). With `share`, a block that occurs in a tree made
  // before takes its first occurrence there; without it (facts that depend
  // on the path an occurrence is reached by, a start block reached through
  // a given configuration) every start block gets a tree of its own.
  // With `share`, the walk also takes in whole the tree of a start block
  // listed before that it meets (a block listed before the block that holds
  // it): that tree is what the walk would give there, and everything the
  // walk registers there is registered already. So a chain is walked once
  // in whatever order its blocks are listed.
  void Add(const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IPath>& path,
           std::set<std::string>& blockNames, const std::set<std::string>& levels, bool share);

 private:
  // The start node of the tree of a start block that the walk of another
  // meets, taken out of the forest's trees (null: none to take).
  CBlockHierarchyNode* TakeTree(std::uint64_t block);

  std::vector<CBlockHierarchyNode*> m_roots;
  // The trees standing; a tree taken into another leaves a gap, closed when
  // the trees are next asked for.
  mutable std::vector<std::unique_ptr<CBlockHierarchyNode>> m_trees;
  mutable bool m_gaps = false;
  // The position in m_trees of each tree's start node.
  mutable std::unordered_map<const CBlockHierarchyNode*, std::size_t> m_treeAt;
  // The start nodes of the trees taken into others, and what they owned.
  std::vector<std::unique_ptr<CBlockHierarchyNode>> m_taken;
  std::vector<std::unique_ptr<CBlockHierarchyNode::Tree>> m_takenTrees;
  std::shared_ptr<port::TextSet> m_texts;
  // The walk's knowledge of the design's components, kept from one start
  // block to the next.
  std::unique_ptr<CBlockHierarchyNode::Build> m_build;
  // The first node of each block in the trees made so far, by the block's Index.
  std::unordered_map<std::uint64_t, CBlockHierarchyNode*> m_byBlock;
};

// Gives the module to every node of the subtree named `blockName`, and
// relabels their children as the module's renamed labels say.
void AssignModuleToNodes(CBlockHierarchyNode* node, const std::string& blockName, const CHDLModulePtr& module);
void ApplyRenamedLabels(CBlockHierarchyNode* node, CHDLModule& module);
// The first node of the subtree in pre-order with the block Index, or null.
CBlockHierarchyNode* FindByBlockIndex(CBlockHierarchyNode* node, const Kelmar::Index& index);

// The Index of the block holding the component, and of the block it
// instantiates (an empty Index when a lookup fails).
Kelmar::Index GetParentBlockIndex(const Kelmar::Index& component);
Kelmar::Index GetChildBlockIndex(const Kelmar::Index& component);

// The listing of a subtree: a line per node, children indented by two blanks,
// "End" after each node's children.
std::string DumpHierarchyNode(const CBlockHierarchyNode* node, const std::string& indent);

}  // namespace kelmar2hdl
