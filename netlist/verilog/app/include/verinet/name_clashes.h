#pragma once
// Unique names inside a module: instantiated model names first, then ports,
// nets, the module's own name, parameters and instance labels; a later
// holder of a taken name gets "v" put in front until it is free. Changed
// net and component labels are recorded for the back annotation.
//
// Names are compared as Verilog sees them: the escaped identifier "\A_B "
// is the same name as A_B.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hdl/module.h>

// The names of a module with many instances: each text is copied once, end
// to end with the others in pages of characters (no string object or heap
// block of its own), and found through an open-addressing table of 16-byte
// slots that keep its hash.
class PackedTextSet {
 public:
  // Room for `count` texts without growing the table.
  void Reserve(std::size_t count);
  // Adds `text`; true when it was new.
  bool Insert(std::string_view text);
  bool Contains(std::string_view text) const;

 private:
  struct Slot {
    const char* text = nullptr;  // null: a free slot
    std::uint32_t size = 0;
    std::uint32_t hash = 0;
  };
  static std::uint32_t Hash(std::string_view text);
  // The slot holding `text`, or the free slot where it belongs.
  std::size_t Probe(std::string_view text, std::uint32_t hash) const;
  void Rehash(std::size_t slotCount);
  // A lasting copy of the text's characters.
  const char* Keep(std::string_view text);

  static constexpr std::size_t kPage = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> m_pages;
  std::size_t m_pageFree = 0;  // characters left in the last page
  std::vector<std::unique_ptr<char[]>> m_long;  // a block per text longer than a quarter page
  std::vector<Slot> m_slots;   // a power of two in size, or empty
  std::size_t m_size = 0;
  std::vector<std::string> m_huge;  // texts of 4 GB and more, which a slot cannot measure
};

// The names of an instance are few: they are looked up along a short list
// held in place (no heap block for a short name), and only a set grown past
// kHashedFrom names keeps a hash set.
class NameSet {
 public:
  // True when the name was free (it is taken now).
  bool Insert(const std::string& name);
  bool Contains(const std::string& name) const;
  // Room for about `count` names: a module of more than a few takes its
  // hash set at once.
  void Reserve(std::size_t count);

 private:
  static constexpr std::size_t kHashedFrom = 16;
  static std::string_view Key(const std::string& name);
  bool InFew(std::string_view key) const;
  void StartHashing(std::size_t count);
  std::array<std::string, kHashedFrom> m_few;
  std::size_t m_fewCount = 0;
  std::optional<PackedTextSet> m_names;  // made when the list is full
};

// None when the name was free (it is taken now); otherwise a new name
// object for the first free candidate (v + name, vv + name, ...; for an
// escaped name the run of v grows from the previous candidate).
kelmar2hdl::HDLNamePtr MakeUniqueName(NameSet& set, const kelmar2hdl::HDLNamePtr& name);
void ReserveName(NameSet& set, const std::string& name);

void ResolveNameClashes(kelmar2hdl::CHDLModule& module, bool noBus);
