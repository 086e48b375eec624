#pragma once
// NameRegister: the names given out in one scope (the element names of a
// block, the node names of a block, the subcircuit names of a netlist).
// SPICE reads names without regard to case, so two names that differ only in
// case are one name here. MakeUnique answers a name itself when it is free,
// else the first letter of the name followed by the lowest number whose name
// is free ("R1" taken gives "R0", then "R2", ...). The register remembers,
// per prefix, the number below which every such name is taken, so that
// repeated labels cost a constant number of lookups each instead of a walk
// over every number so far.
#include <string>
#include <unordered_map>

#include "port/text.h"
#include "port/text_set.h"

class NameRegister {
 public:
  std::string MakeUnique(std::string name) {
    if (names_.Insert(Key(name)).second) return name;
    const std::string prefix = name.substr(0, 1);
    long& next = nextFree_[Key(prefix)];
    for (;; ++next) {
      std::string candidate = prefix + std::to_string(next);
      if (names_.Insert(Key(candidate)).second) {
        ++next;
        return candidate;
      }
    }
  }
  bool Contains(const std::string& name) const { return names_.Contains(Key(name)); }
  // Fetches the place of `name` ahead of MakeUnique (TextSet::Prefetch).
  void Prefetch(const std::string& name) const { names_.Prefetch(Key(name)); }
  std::size_t size() const { return names_.size(); }
  void clear() {
    names_.clear();
    nextFree_.clear();
  }

 private:
  // The name as the register keeps it: in lower case.
  static std::string Key(const std::string& name) { return port::Lower(name); }

  port::TextSet names_;
  // Prefix -> every name prefix + k with k below this number is taken.
  std::unordered_map<std::string, long> nextFree_;
};
