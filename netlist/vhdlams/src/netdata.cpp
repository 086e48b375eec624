// Net records: construction from a name, range widening, and the keyed table.
#include "vhdlams/netdata.h"

#include <algorithm>
#include <utility>

#include "vhdlams/messages.h"
#include "vhdlams/vector_values.h"

namespace vhdlams {
namespace {

// Turns net names into records and finds them again under a key whose index contents are stripped,
// so D[3] and D[1:0] share one record. Records sit in insertion order, and an open-addressed slot
// array holds their hashes and positions. Searches go from Lookup or Find through Match to FindKey
// and Probe, with MatchBit as the fallback for names such as A7. Lookup may widen the range of the
// record it finds; Find and ContainsNameOrBus leave it alone.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the name holds '[' or '(' (one pass; a name is looked up often).
bool HasIndexOpening(std::string_view name) {
  for (const char c : name)
    if (c == '[' || c == '(') return true;
  return false;
}

std::string RangeText(int left, RangeDirection direction, int right) {
  return "(" + std::to_string(left) + (direction == kTo ? " to " : " downto ") + std::to_string(right) + ")";
}

}  // namespace

// A name that fails validation is kept whole as its own key and written as an extended identifier,
// so no index is read from it.
netdata::netdata(std::string_view name) : text(name) {
  if (ValidateIndexedNames(name)) {
    key = StripIndexContents(name);
    VhdlName legal = LegalizeVhdlName(name);
    vhdlName = std::move(legal.identifier);
    if (name.find(',') != std::string_view::npos) {
      // A comma list has no range of its own, so its elements are numbered from 0: three values
      // give (0 to 2).
      left = 0;
      direction = kTo;
      right = VectorValueCount(name) - 1;
      rangeText = "(0 to " + std::to_string(right) + ")";
    } else {
      const ParsedRange range = ParseRange(legal.range);
      left = range.left;
      direction = range.direction;
      right = range.right;
      if (!legal.range.empty()) rangeText = RangeText(left, direction, right);
    }
  } else {
    vhdlName = ExtendedIdentifier(name);
    key = name;
  }
}

// The name is stored whatever the validation finds; its result is not used here.
void netdata::SetVhdlName(std::string name) {
  vhdlName = std::move(name);
  ValidateIndexedNames(vhdlName);
}

// The range only grows. Bit 5 on (3 downto 0) gives (5 downto 0), while bit 2 changes nothing.
void netdata::UpdateRange(std::string_view name, std::optional<std::string_view> index, const DefaultTypes& types) {
  int lo = 0, hi = 0;
  if (index) {
    lo = hi = ParseBasedInteger(*index);
  } else {
    const ParsedRange range = ParseRange(LegalizeVhdlName(name).range);
    lo = range.left;
    hi = range.right;
    // Ends given in the opposite direction are swapped so that each is compared with the matching
    // end of the record: 0 to 5 against (3 downto 0) compares 5 with left and 0 with right.
    if (range.direction != kNoDirection && range.direction != direction) std::swap(lo, hi);
  }
  bool changed = false;
  if (direction == kTo) {
    if (lo < left) left = lo, changed = true;
    if (hi > right) right = hi, changed = true;
  } else if (direction == kDownto || direction == kNoDirection) {
    // A record without a direction becomes descending at the first index that differs from its
    // own.
    if (direction == kNoDirection && (lo != left || hi != right)) direction = kDownto;
    if (lo > left) left = lo, changed = true;
    if (hi < right) right = hi, changed = true;
  } else {
    PrintMessage(kMsgUnknownDirection);
    return;
  }
  if (changed) {
    rangeText = RangeText(left, direction, right);
    // Only the default scalar type turns into the default array type; a type set otherwise stays.
    if (type == types.scalar) type = types.array;
  }
}

// Expects the index with its brackets and rewrites rangeText alone; left and right stay as they
// are. Set direction first, since it picks the word: [7:0] gives (7 downto 0) unless direction is
// kTo.
void netdata::SetRangeFromIndex(std::string_view index) {
  if (index.size() < 2) return;
  const std::string_view content = index.substr(1, index.size() - 2);
  const std::size_t colon = content.find(':');
  if (colon == std::string_view::npos) {
    rangeText = "(" + std::string(content) + ")";
    return;
  }
  rangeText = "(" + std::string(content.substr(0, colon)) + (direction == kTo ? " to " : " downto ") +
              std::string(content.substr(colon + 1)) + ")";
}

// A trailing [] or () is left out, so A, A[] and A() hash alike and one hash serves to probe for
// all three.
std::uint32_t NetTable::HashOf(std::string_view key) {
  if (key.size() >= 2 && (key.ends_with("[]") || key.ends_with("()"))) key.remove_suffix(2);
  const std::size_t hash = std::hash<std::string_view>()(key);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool NetTable::IsBusKey(std::string_view key) {
  return key.find("[]") != std::string_view::npos || key.find("()") != std::string_view::npos;
}

// Returns the slot holding head followed by tail, or the empty slot where that key would go. The
// slot count must be a nonzero power of two for the mask to work, and an empty slot must exist or
// the loop would not end.
std::size_t NetTable::Probe(std::string_view head, std::string_view tail, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto holds = [&](std::string_view key) {
    return key.size() == head.size() + tail.size() && key.starts_with(head) && key.ends_with(tail);
  };
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.position == kEmpty || (slot.hash == hash && holds(records_[slot.position].key))) return i;
  }
}

// Slots refer to records by position and carry their hash, so growing moves no record and hashes
// no key again. mayHold_ is sized by the slot count and is therefore refilled too.
void NetTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot());
  mayHold_.assign(slots_.size() / 16, 0);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position == kEmpty) continue;
    Remember(slot.hash);
    std::size_t i = slot.hash & mask;
    while (slots_[i].position != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

netdata& NetTable::Add(netdata record) {
  // Keeps at least half of the slots empty: 16 slots take 8 records, and the ninth doubles them.
  // This comes before Probe, because growing would invalidate the slot it finds.
  if ((records_.size() + 1) * 2 > slots_.size()) Grow();
  const std::uint32_t hash = HashOf(record.key);
  Slot& slot = slots_[Probe(record.key, hash)];
  // A record with the same key is replaced whole and keeps its place in the order.
  if (slot.position != kEmpty) return records_[slot.position] = std::move(record);
  slot = Slot{hash, static_cast<std::uint32_t>(records_.size())};
  Remember(hash);
  // The key must be read before the record is moved from on the next line.
  if (IsBusKey(record.key)) ++busKeys_;
  return records_.emplace_back(std::move(record));
}

void NetTable::RemoveAll() {
  slots_.clear();
  mayHold_.clear();
  records_.clear();
  busKeys_ = 0;
  cursor_ = 0;
}

// First and Next share the table's single cursor, so a walk started inside another one disturbs
// the outer walk.
netdata* NetTable::First() {
  cursor_ = 0;
  return Next();
}

netdata* NetTable::Next() {
  if (cursor_ >= records_.size()) return nullptr;
  return &records_[cursor_++];
}

netdata* NetTable::FindKey(std::string_view key) const {
  return slots_.empty() ? nullptr : FindKey(key, {}, HashOf(key));
}

// The hash must be HashOf of head and tail joined. MayHold can rule a key out before any slot is
// probed.
netdata* NetTable::FindKey(std::string_view head, std::string_view tail, std::uint32_t hash) const {
  if (slots_.empty() || !MayHold(hash)) return nullptr;
  const Slot& slot = slots_[Probe(head, tail, hash)];
  return slot.position == kEmpty ? nullptr : const_cast<netdata*>(&records_[slot.position]);
}

netdata* NetTable::Match(std::string_view name, bool widen) const {
  const bool indexed = HasIndexOpening(name);
  if (netdata* record = indexed ? FindKey(StripIndexContents(name)) : FindKey(name)) {
    // A port keeps its declared range; other records widen to take in the name's index.
    if (widen && !record->isPort) record->UpdateRange(name, std::nullopt, *types_);
    return record;
  }
  return indexed ? nullptr : MatchBit(name, widen);
}

// Reads the name's single run of digits as a bus index: A7 is sought as A[] then A(), and A7_n as
// A[]_n then A()_n. A second run, as in A7B2, makes the name no bit.
netdata* NetTable::MatchBit(std::string_view name, bool widen) const {
  if (busKeys_ == 0) return nullptr;
  std::size_t start = 0;
  while (start < name.size() && !IsDigit(name[start])) ++start;
  if (start == name.size()) return nullptr;
  std::size_t end = start;
  while (end < name.size() && IsDigit(name[end])) ++end;
  const std::string_view rest = name.substr(end);
  for (const char c : rest)
    if (IsDigit(c)) return nullptr;
  // The bus keys of the bit: head[]rest, then head()rest. Without a rest
  // both hash as the head does, and neither is made.
  const std::string_view head = name.substr(0, start);
  netdata* record = nullptr;
  if (rest.empty()) {
    const std::uint32_t hash = HashOf(head);
    record = FindKey(head, "[]", hash);
    if (!record) record = FindKey(head, "()", hash);
  } else {
    std::string key;
    key.reserve(start + 2 + rest.size());
    key.append(head).append("[]").append(rest);
    record = FindKey(key);
    if (!record) {
      // The brackets begin right after the head, at start, so the same string is reused for the
      // second form.
      key[start] = '(';
      key[start + 1] = ')';
      record = FindKey(key);
    }
  }
  if (record && widen && !record->isPort) record->UpdateRange(name, name.substr(start, end - start), *types_);
  return record;
}

// CheckIndexedNames is true for a malformed index, the opposite sense of ValidateIndexedNames. A
// successful lookup through Match may widen the record.
bool NetTable::Lookup(std::string_view name, netdata*& record) {
  record = nullptr;
  // A name whose index is malformed is a plain label, stored whole (its
  // record reported the fault when it was made).
  if (HasIndexOpening(name) && CheckIndexedNames(name)) {
    record = FindKey(name);
    return record != nullptr;
  }
  record = Match(name, true);
  return record != nullptr;
}

// bitNames also accepts a name such as A7 on the strength of a bus A[]; it has no effect on names
// with brackets.
bool NetTable::ContainsNameOrBus(std::string_view name, bool bitNames) const {
  // A name holding a bracket is looked up as it is, and name[] checked as any indexed name.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c == '[' || c == ']' || c == '(' || c == ')'; }))
    return Contains(name) || (HasBusKeys() && Contains(std::string(name) + "[]"));
  if (slots_.empty()) return false;
  // name and name[] hash alike.
  const std::uint32_t hash = HashOf(name);
  if (FindKey(name, {}, hash) || (HasBusKeys() && FindKey(name, "[]", hash))) return true;
  return bitNames && MatchBit(name, false) != nullptr;
}

// Unlike Lookup, this gives null for a malformed index even if a record is stored under that whole
// label.
netdata* NetTable::Find(std::string_view name) const {
  // A name without an opening bracket has no index that could be wrong.
  return HasIndexOpening(name) && CheckIndexedNames(name) ? nullptr : Match(name, false);
}

}  // namespace vhdlams
