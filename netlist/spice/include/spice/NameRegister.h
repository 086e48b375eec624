#pragma once
// NameRegister: the instance names given out in the block being collected.
// MakeUnique answers a name itself when it is free, else the first letter of
// the name followed by the lowest number whose name is free ("R1" taken gives
// "R0", then "R2", ...). The register remembers, per prefix, the number below
// which every such name is taken, so that repeated labels cost a constant
// number of lookups each instead of a walk over every number so far.
#include <string>
#include <unordered_map>

#include "port/text_set.h"

class NameRegister {
 public:
  std::string MakeUnique(std::string name) {
    if (names_.Insert(name).second) return name;
    const std::string prefix = name.substr(0, 1);
    long& next = nextFree_[prefix];
    for (;; ++next) {
      std::string candidate = prefix + std::to_string(next);
      if (names_.Insert(candidate).second) {
        ++next;
        return candidate;
      }
    }
  }
  bool Contains(const std::string& name) const { return names_.Contains(name); }
  // Fetches the place of `name` ahead of MakeUnique (TextSet::Prefetch).
  void Prefetch(const std::string& name) const { names_.Prefetch(name); }
  std::size_t size() const { return names_.size(); }
  void clear() {
    names_.clear();
    nextFree_.clear();
  }

 private:
  port::TextSet names_;
  // Prefix -> every name prefix + k with k below this number is taken.
  std::unordered_map<std::string, long> nextFree_;
};
