#pragma once
// A node of the probe pass's tree: one level of the hierarchy with the probes
// and instances recorded for it. Nodes form a chain through `next` (which owns
// the node behind) and `previous` (a plain back link).
#include <map>
#include <memory>
#include <string>

struct ProbeTreeNode {
  std::string name;
  ProbeTreeNode* previous = nullptr;
  std::unique_ptr<ProbeTreeNode> next;
  std::map<std::string, std::string> probes;
  std::map<std::string, std::string> instances;

  ProbeTreeNode() = default;
  ProbeTreeNode(const ProbeTreeNode&) = delete;
  ProbeTreeNode& operator=(const ProbeTreeNode&) = delete;
  // Frees the chain behind the node one node at a time, so that a long chain
  // does not nest destructor calls.
  ~ProbeTreeNode() {
    std::unique_ptr<ProbeTreeNode> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
  }
};
