// Valid and unique names of new symbols.
#include "editor/SymbolNames.h"

#include <unordered_set>

#include "cpp/numbers.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "port/text.h"

namespace {

using TakenSet = std::unordered_set<std::string>;

// Names are stored in upper case, and InSet folds its argument the same way, so "r1" clashes with
// "R1".
TakenSet Fold(const std::vector<std::string>& taken) {
  TakenSet set;
  for (const std::string& name : taken) set.insert(port::Upper(name));
  return set;
}

// The search has no upper bound: it ends only when the predicate reports some candidate as free.
std::string FirstFree(const std::string& stem, const char* separator, int first, const symedit::NameTaken& taken) {
  for (int n = first;; ++n) {
    const std::string candidate = stem + separator + cpp::ToString(n);
    if (!taken(candidate)) return candidate;
  }
}

// The returned function refers to the set without copying it, so the set must outlive it; both
// callers keep theirs in a local.
symedit::NameTaken InSet(const TakenSet& set) {
  return [&set](const std::string& name) { return set.count(port::Upper(name)) != 0; };
}

}  // namespace

namespace se {

std::string makeSymbolNameValid(const std::string& name) {
  std::string valid = cpp::Trim(name);
  for (char& c : valid) {
    // Where char is signed, bytes from 128 up are negative and would pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || !cpp::IsValidFileNameChar(c)) c = '_';
  }
  return valid.empty() ? "Symbol" : valid;
}

std::string makeSymbolNameUnique(const std::string& name, const std::vector<std::string>& taken) {
  const TakenSet folded = Fold(taken);
  return makeSymbolNameUniqueAmong(name, InSet(folded));
}

// The suffix goes on the whole name: if "R1" and "R1_1" are taken, "R1" becomes "R1_2", while
// "R1_1" becomes "R1_1_1".
std::string makeSymbolNameUniqueAmong(const std::string& name, const symedit::NameTaken& taken) {
  return !taken(name) ? name : FirstFree(name, "_", 1, taken);
}

}  // namespace se

namespace symedit {

std::string getSymbolUniqueName(const std::vector<std::string>& taken) {
  const TakenSet folded = Fold(taken);
  return getSymbolUniqueNameAmong(InSet(folded));
}

std::string getSymbolUniqueNameAmong(const NameTaken& taken) { return FirstFree("Symbol", "", 1, taken); }

}  // namespace symedit
