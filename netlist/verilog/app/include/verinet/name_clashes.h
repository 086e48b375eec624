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

// The names of a module with many instances: each text is copied once,
// behind its length, end to end with the others in pages of characters (no
// string object or heap block of its own), and found through an
// open-addressing table of 8-byte slots: the text's place and its hash.
class PackedTextSet {
 public:
  // Room for `count` texts without growing the table.
  void Reserve(std::size_t count);
  // Adds `text`; true when it was new.
  bool Insert(std::string_view text);
  bool Contains(std::string_view text) const;

 private:
  struct Slot {
    std::uint32_t place = 0;  // 0: a free slot
    std::uint32_t hash = 0;
  };
  static std::uint32_t Hash(std::string_view text);
  std::string_view TextAt(std::uint32_t place) const;
  // The slot holding `text`, or the free slot where it belongs.
  std::size_t Probe(std::string_view text, std::uint32_t hash) const;
  void Rehash(std::size_t slotCount);
  // Copies the text into a page; its place, or 0 when no place is left.
  std::uint32_t Keep(std::string_view text);
  bool Spilled(std::string_view text) const;

  // A place is a page's number times kPage plus the offset of the text's
  // length in it; a text longer than a quarter page has a page of its own,
  // and page 0 holds nothing, so that no place is 0.
  static constexpr std::size_t kPage = 64 * 1024;
  static constexpr std::size_t kPages = 65536;  // places fit 32 bits
  std::vector<std::unique_ptr<char[]>> m_pages;
  std::size_t m_current = 0;  // the page being filled (0: none yet)
  std::size_t m_used = 0;     // characters used in it
  std::vector<Slot> m_slots;  // a power of two in size, or empty
  std::size_t m_size = 0;
  std::vector<std::string> m_spilled;  // texts past the last place (beyond 4 GB of names)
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
