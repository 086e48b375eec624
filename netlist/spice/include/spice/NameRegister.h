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
#include <unordered_set>

#include "port/text.h"
#include "port/text_set.h"

//
// A register of a few names (the node names of one small block of a
// hierarchical netlist) keeps them in a small set of its own; the text set,
// whose pages suit millions of names, takes over from kSmallNames names on.
class NameRegister {
 public:
  std::string MakeUnique(std::string name) {
    if (Insert(Key(name))) return name;
    const std::string prefix = name.substr(0, 1);
    long& next = nextFree_[Key(prefix)];
    for (;; ++next) {
      std::string candidate = prefix + std::to_string(next);
      if (Insert(Key(candidate))) {
        ++next;
        return candidate;
      }
    }
  }
  // Marks `name` as given out, as it is (a clash is not renamed); false when
  // it was given out already.
  bool Reserve(const std::string& name) { return Insert(Key(name)); }
  bool Contains(const std::string& name) const {
    const std::string& key = Key(name);
    return large_ ? names_.Contains(key) : small_.count(key) != 0;
  }
  // Fetches the place of `name` ahead of MakeUnique (TextSet::Prefetch).
  void Prefetch(const std::string& name) const {
    if (large_) names_.Prefetch(Key(name));
  }
  std::size_t size() const { return large_ ? names_.size() : small_.size(); }
  void clear() {
    names_.clear();
    small_.clear();
    large_ = false;
    nextFree_.clear();
  }

 private:
  static constexpr std::size_t kSmallNames = 64;

  // The name as the register keeps it: in lower case, in a buffer that every
  // look-up reuses (valid until the next one).
  const std::string& Key(const std::string& name) const {
    key_.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) key_[i] = port::LowerChar(name[i]);
    return key_;
  }
  bool Insert(const std::string& key) {
    if (large_) return names_.Insert(key).second;
    if (small_.size() < kSmallNames) return small_.insert(key).second;
    for (const std::string& kept : small_) names_.Insert(kept);
    small_.clear();
    large_ = true;
    return names_.Insert(key).second;
  }

  mutable std::string key_;
  std::unordered_set<std::string> small_;
  bool large_ = false;
  port::TextSet names_;
  // Prefix -> every name prefix + k with k below this number is taken.
  std::unordered_map<std::string, long> nextFree_;
};
