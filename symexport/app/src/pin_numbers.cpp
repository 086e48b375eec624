// The pin-number table and the pair texts of a symbol's internal attributes.
#include "app/pin_numbers.h"

#include "cpp/numbers.h"
#include "translate/bus_names.h"

namespace {
// Holds the pin numbers and swap groups of port members in a table and moves them to and from two
// attribute texts. Reading splits both texts and joins them by member; writing first checks the
// table's bases against the symbol's ports, then formats both texts in one pass. Texts from a
// pin's "#" attribute enter through SplitHashAttribute, which adding and updating share. Add and
// Find must derive base and member keys in the same way, or stored entries are no longer found.
const char kPinNumbers[] = "PFD_PINNUMBERS";
const char kSwapGroups[] = "PFD_SWAPGROUPS";
}  // namespace

void CPinNumberTable::Add(const std::string& name, const std::string& pinNumber, const std::string& swapGroup) {
  BaseList& list = bases_[GetBusBaseName(name)];
  PinNumberEntry entry{ConvertBusBrackets(name, "<>"), cpp::ToUpper(pinNumber), swapGroup};
  // Taken before the push, the size is the index of the coming entry. A member added twice to a
  // new base leaves entries 0 and 1 with the index at 1; both are written out, but look-ups see
  // the second.
  list.lastByMember[cpp::ToLower(entry.member)] = list.entries.size();
  list.entries.push_back(std::move(entry));
}

const PinNumberEntry* CPinNumberTable::Find(const std::string& name) const {
  auto base = bases_.find(GetBusBaseName(name));
  if (base == bases_.end()) return nullptr;
  auto member = base->second.lastByMember.find(cpp::ToLower(ConvertBusBrackets(name, "<>")));
  // The pointer leads into the vector, so a later Add to the same base may invalidate it.
  return member == base->second.lastByMember.end() ? nullptr : &base->second.entries[member->second];
}

bool CPinNumberTable::Update(const std::string& name, const std::string& pinNumber, const std::string& swapGroup) {
  auto* entry = const_cast<PinNumberEntry*>(Find(name));
  if (!entry) return false;
  // An empty text means "keep", so Update cannot clear a field. The member name is left alone,
  // which keeps lastByMember valid.
  if (!pinNumber.empty()) entry->pinNumber = cpp::ToUpper(pinNumber);
  if (!swapGroup.empty()) entry->swapGroup = swapGroup;
  return true;
}

std::string CPinNumberTable::GetPinNumber(const std::string& name) const {
  const PinNumberEntry* entry = Find(name);
  return entry ? entry->pinNumber : std::string();
}

void CPortBackChecker::visitPort(const edif::CItem&, const edif::IPort& port) {
  bases_.insert(GetBusBaseName(port.GetName()));
}

bool SplitPairList(const std::string& text, std::vector<std::string>& keys, std::vector<std::string>& values) {
  if (text.empty()) return false;
  std::vector<std::string> pieces;
  cpp::Split(pieces, text, ',');
  for (const std::string& piece : pieces) {
    std::pair<std::string, std::string> pair;
    if (cpp::SplitPair(pair, piece, ' ') == 0) return false;
    keys.push_back(std::move(pair.first));
    values.push_back(std::move(pair.second));
  }
  return true;
}

bool ParsePairMap(const std::string& text, PairMap& pairs) {
  // Splitting into local lists first leaves the caller's pairs untouched when a later piece fails.
  std::vector<std::string> keys, values;
  if (!SplitPairList(text, keys, values)) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) pairs.emplace(keys[i], values[i]);
  return true;
}

bool ParsePairVector(const std::string& text, PairVector& pairs) {
  std::vector<std::string> keys, values;
  if (!SplitPairList(text, keys, values)) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) pairs.emplace_back(keys[i], values[i]);
  return true;
}

bool JoinPairList(const std::vector<std::string>& keys, const std::vector<std::string>& values, std::string& text) {
  if (keys.empty()) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The test is on the text, not on the index, so a text that already has content is continued
    // with a comma.
    if (!text.empty()) text += ',';
    text += keys[i];
    text += ' ';
    // A key without a value keeps its blank: keys A and B with the one value 1 give "A 1,B ".
    if (i < values.size()) text += values[i];
  }
  return true;
}

void ReadPinNumberAttributes(const edif::CSymbol& symbol, CPinNumberTable& table) {
  const std::string pinNumbers = edif::get_internal_attribute(symbol.GetAttributes(), kPinNumbers);
  if (pinNumbers.empty()) return;
  const std::string swapGroups = edif::get_internal_attribute(symbol.GetAttributes(), kSwapGroups);
  std::vector<std::string> keys, values;
  SplitPairList(pinNumbers, keys, values);  // the pairs before a bad piece count
  PairMap groups;
  // The result is not needed: an empty or bad swap text yields no groups at all, and the members
  // are still added with their pin numbers.
  ParsePairMap(swapGroups, groups);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto group = groups.find(keys[i]);
    table.Add(keys[i], values[i], group == groups.end() ? std::string() : group->second);
  }
}

bool CheckTableAgainstPorts(const CPinNumberTable& table, const edif::CSymbol& symbol) {
  CPortBackChecker checker;
  symbol.Accept(checker);
  // The check runs one way: ports without an entry are accepted, and an empty table passes.
  for (const auto& [base, list] : table.GetEntries())
    if (!checker.GetBases().count(base)) return false;
  return true;
}

void FormatPinNumberTexts(const CPinNumberTable& table, std::string& pinNumbers, std::string& swapGroups) {
  std::vector<std::string> members, numbers, groups;
  // Bases come out in the map's case-blind order, and only the entries within a base keep the
  // order added: D<1>, A, D<0> is written as A, D<1>, D<0>.
  for (const auto& [base, list] : table.GetEntries())
    for (const PinNumberEntry& entry : list.entries) {
      members.push_back(entry.member);
      numbers.push_back(entry.pinNumber);
      groups.push_back(entry.swapGroup);
    }
  JoinPairList(members, numbers, pinNumbers);
  JoinPairList(members, groups, swapGroups);
}

void StorePinNumberTexts(const CPinNumberTable& table, edif::CAttributes& attributes) {
  std::string pinNumbers, swapGroups;
  FormatPinNumberTexts(table, pinNumbers, swapGroups);
  using edif::CAttribute;
  // Both texts list every member, even with an empty number or group, so a filled table stores
  // both attributes and an empty one stores neither.
  if (!pinNumbers.empty())
    attributes.insertAttribute(CAttribute(kPinNumbers, pinNumbers, CAttribute::kOwnerInternal, 0, false, 0));
  if (!swapGroups.empty())
    attributes.insertAttribute(CAttribute(kSwapGroups, swapGroups, CAttribute::kOwnerInternal, 0, false, 0));
}

bool WritePinNumberAttributesTo(const CPinNumberTable& table, const edif::CSymbol& symbol,
                                edif::CAttributes& attributes) {
  if (!CheckTableAgainstPorts(table, symbol)) return false;
  StorePinNumberTexts(table, attributes);
  return true;
}

bool WritePinNumberAttributes(const CPinNumberTable& table, edif::CSymbol& symbol) {
  return WritePinNumberAttributesTo(table, symbol, symbol.GetAttributes());
}

void SplitHashAttribute(const std::string& name, const std::string& hashText, std::vector<std::string>& members,
                        std::vector<std::string>& numbers) {
  std::vector<std::string> pieces;
  cpp::Split(pieces, hashText, ',');
  if (IsBusName(name)) {
    ExpandBusName(name, members);
    // Members and numbers pair up by position and may differ in count, so callers must check the
    // index. For a three-member bus with "5,6", CollectPinNumbers still adds the third member,
    // while ApplyPinNumbers skips it.
    numbers.insert(numbers.end(), pieces.begin(), pieces.end());
  } else {
    members.push_back(name);
    numbers.push_back(pieces.empty() ? std::string() : pieces.front());
  }
}

std::string MakePinNumberText(const std::string& number) {
  const std::string upper = cpp::ToUpper(number);
  int value = 0;
  // Only the success of the parse matters, not the value: "12" becomes "P12", while "a7" becomes
  // "A7".
  return cpp::TryParseInt(upper, value) ? "P" + upper : upper;
}

void CollectPinNumbers(const std::string& name, const std::string& hashText, CPinNumberTable& table) {
  std::vector<std::string> members, numbers;
  SplitHashAttribute(name, hashText, members, numbers);
  for (std::size_t i = 0; i < members.size(); ++i)
    table.Add(members[i], MakePinNumberText(i < numbers.size() ? numbers[i] : std::string()), std::string());
}

void ApplyPinNumbers(const std::string& name, const std::string& hashText, CPinNumberTable& table) {
  if (hashText.empty()) return;
  std::vector<std::string> members, numbers;
  SplitHashAttribute(name, hashText, members, numbers);
  // The number goes in without the "P" that CollectPinNumbers puts before it. Members the table
  // does not hold are passed over, not added.
  for (std::size_t i = 0; i < members.size(); ++i)
    if (i < numbers.size() && !numbers[i].empty()) table.Update(members[i], numbers[i], std::string());
}
