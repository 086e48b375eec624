#pragma once
// The pin numbers and swap groups of a symbol's ports, as the symbol keeps
// them in its internal attributes PFD_PINNUMBERS and PFD_SWAPGROUPS: texts
// of pairs "member value" separated by ',' ("D<0> 12,D<1> 13"). The table
// groups members by base name (without regard to case) in the order added;
// a look-up finds the member added last.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cpp/strings.h"
#include "edif/document.h"

struct PinNumberEntry {
  std::string member;     // bus indices in angle brackets: D<3>
  std::string pinNumber;  // upper case
  std::string swapGroup;
};

class CPinNumberTable {
 public:
  struct BaseList {
    std::vector<PinNumberEntry> entries;
    std::unordered_map<std::string, std::size_t> lastByMember;  // lower-case member -> its last entry
  };
  using Map = std::map<std::string, BaseList, cpp::NoCasePred>;

  // Appends the member (brackets rewritten to "<>", the number in upper case).
  void Add(const std::string& name, const std::string& pinNumber, const std::string& swapGroup);
  // Sets the non-empty texts of the member's last entry; false when the table has none.
  bool Update(const std::string& name, const std::string& pinNumber, const std::string& swapGroup);
  // The member's pin number; "" when the table has none.
  std::string GetPinNumber(const std::string& name) const;
  const Map& GetEntries() const { return bases_; }
  bool empty() const { return bases_.empty(); }

 private:
  const PinNumberEntry* Find(const std::string& name) const;

  Map bases_;
};

// Collects the base names of a symbol's ports.
class CPortBackChecker : public edif::CConstItemVisitor {
 public:
  void visitPort(const edif::CItem& item, const edif::IPort& port) override;
  void visitOther(const edif::CItem&, int) override {}
  const std::set<std::string, cpp::NoCasePred>& GetBases() const { return bases_; }

 private:
  std::set<std::string, cpp::NoCasePred> bases_;
};

using PairMap = std::map<std::string, std::string, cpp::NoCasePred>;
using PairVector = std::vector<std::pair<std::string, std::string>>;

// Splits "key value,key value"; false for an empty text or at the first
// piece with two empty halves (the pairs before it stay appended).
bool SplitPairList(const std::string& text, std::vector<std::string>& keys, std::vector<std::string>& values);
// Inserts the pairs (a key present in any letter case keeps its value) only when the whole text splits.
bool ParsePairMap(const std::string& text, PairMap& pairs);
bool ParsePairVector(const std::string& text, PairVector& pairs);
// Appends "key value" pieces joined by ','; false (text unchanged) without keys.
bool JoinPairList(const std::vector<std::string>& keys, const std::vector<std::string>& values, std::string& text);

void ReadPinNumberAttributes(const edif::CSymbol& symbol, CPinNumberTable& table);
// Writes the table into the symbol's attributes when each of its bases names a port; false otherwise.
bool WritePinNumberAttributes(const CPinNumberTable& table, edif::CSymbol& symbol);
bool WritePinNumberAttributesTo(const CPinNumberTable& table, const edif::CSymbol& symbol,
                                edif::CAttributes& attributes);
bool CheckTableAgainstPorts(const CPinNumberTable& table, const edif::CSymbol& symbol);
void StorePinNumberTexts(const CPinNumberTable& table, edif::CAttributes& attributes);
void FormatPinNumberTexts(const CPinNumberTable& table, std::string& pinNumbers, std::string& swapGroups);

// From the "#" attribute of a pin (its numbers separated by ','): adds each
// member with its number (P12 for 12), or updates each member that has a number.
void CollectPinNumbers(const std::string& name, const std::string& hashText, CPinNumberTable& table);
void ApplyPinNumbers(const std::string& name, const std::string& hashText, CPinNumberTable& table);
void SplitHashAttribute(const std::string& name, const std::string& hashText, std::vector<std::string>& members,
                        std::vector<std::string>& numbers);
// Upper case; "P" before a number.
std::string MakePinNumberText(const std::string& number);
