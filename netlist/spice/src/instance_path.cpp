// Instance paths as linked segments (spice/InstancePath.h).
#include "spice/InstancePath.h"

#include <cstring>
#include <utility>

// Builds a path as a chain of shared segments, each owning the one above it, so paths below one
// parent share its nodes. Each node records the text length down to itself, separators included:
// "u1" below "top" gives 3 + 1 + 2 = 6.
InstancePath::Node::Node(std::shared_ptr<Node> above, std::string own)
    : parent(std::move(above)), segment(std::move(own)) {
  length = parent ? parent->length + 1 + segment.size() : segment.size();
}

InstancePath::Node::~Node() {
  std::shared_ptr<Node> next = std::move(parent);
  // Stops at the first node that something else still holds; that owner frees the rest later.
  while (next && next.use_count() == 1) {
    std::shared_ptr<Node> above = std::move(next->parent);
    next.reset();  // its parent is taken: nothing recurses
    next = std::move(above);
  }
}

InstancePath::InstancePath(std::string text) {
  if (!text.empty()) node_ = std::make_shared<Node>(nullptr, std::move(text));
}

InstancePath::InstancePath(const InstancePath& parent, std::string segment)
    : node_(std::make_shared<Node>(parent.IsEmpty() ? nullptr : parent.node_, std::move(segment))) {}

std::string InstancePath::Text() const {
  // Filled with separators from the start, so only the segments are copied in.
  std::string text(Length(), '\\');
  std::size_t end = text.size();
  for (const Node* node = node_.get(); node; node = node->parent.get()) {
    end -= node->segment.size();
    if (!node->segment.empty()) std::memcpy(text.data() + end, node->segment.data(), node->segment.size());
    if (end > 0) --end;  // the separator before the segment
  }
  return text;
}
