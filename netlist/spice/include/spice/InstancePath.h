#pragma once
// InstancePath: the instance path of a block or component in a hierarchical
// walk ("$9I1\$9I4\$2I1"), kept as a link to the path of the block above
// and its own segment. Every record of a block shares the block's path, so
// a hierarchy of any depth costs one segment a level; Text() puts the text
// together only where it is written or compared.
#include <cstddef>
#include <memory>
#include <string>

class InstancePath {
 public:
  // The empty path (the top of the design).
  InstancePath() = default;
  // A path given as its whole text; an empty text is the empty path.
  explicit InstancePath(std::string text);
  // `segment` below `parent`: "parent\segment", or `segment` alone below
  // an empty path.
  InstancePath(const InstancePath& parent, std::string segment);

  bool IsEmpty() const { return !node_ || node_->length == 0; }
  // The length of Text().
  std::size_t Length() const { return node_ ? node_->length : 0; }
  // The segments from the top, apart by '\'.
  std::string Text() const;

 private:
  struct Node {
    std::shared_ptr<Node> parent;
    std::string segment;
    std::size_t length = 0;  // of the whole text up to and including `segment`
    Node(std::shared_ptr<Node> above, std::string own);
    // Gives back a chain of nodes held nowhere else one by one, not by
    // recursion: a deep hierarchy does not end on the machine stack.
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
  };
  std::shared_ptr<Node> node_;
};
