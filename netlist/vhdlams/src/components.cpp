// Operations on components that the writers share: exclusion, identity,
// instance labels, generic values and ranges, string fitting, spare signals,
// tied-off model ports and the model-pin look-ups.
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "attributes.h"
#include "modelmap/digits.h"
#include "port/text.h"
#include "spice/expression.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams {
namespace {

// The text after the first ":=" when it stands after the first character.
std::string AfterAssignment(const std::string& text) {
  // The blank after the sign stays, so "integer := 8" gives " 8". Text without ":=", or starting
  // with it, comes back whole.
  const std::size_t at = text.find(":=");
  return at != std::string::npos && at > 0 ? text.substr(at + 2) : text;
}

// The names that mark a component excluded, in the order they are asked.
constexpr std::string_view kExcludeAttributes[] = {"EXCLUDE", "$$NotCommonProperty_EXCLUDE", "Exclude",
                                              "$$NotCommonProperty_Exclude"};

// Appends "<entity>,<VHDL File>,<library>" of the component's model, in lower case.
void AppendModelIdentity(const Kelmar::IComp& comp, std::string& identity) {
  // The caller's text may already hold a symbol name and part number, as in ComponentIdentity.
  // Only what is appended from here on is lowered, so those two keep their case.
  const std::size_t start = identity.size();
  std::string_view library, entity;
  modelmap::SplitVhdlModel(FirstAttributeView(comp, {"VHDL Model"}), library, entity);
  identity += entity;
  identity += ',';
  identity += FirstAttributeView(comp, {"VHDL File"});
  identity += ',';
  identity += library;
  for (std::size_t i = start; i < identity.size(); ++i) identity[i] = port::LowerChar(identity[i]);
}

}  // namespace

int VHDLgen::GetExcludeAttributes(const Comp& comp, Kelmar::ListAttribute& list) {
  for (const std::string_view key : kExcludeAttributes) {
    // Cleared before each name, so that the attributes of one name are not asked into a list still
    // holding another's.
    list.Clear();
    if (const int count = GetAttribute(comp, std::string(key), 1, list); count > 0) return count;
  }
  return 0;
}

// Refills attributeViews_, the scratch list the ...Views methods read. A caller that was working
// on another component's views must load them again afterwards.
std::optional<std::string_view> VHDLgen::ExcludeValue(const Comp& comp) {
  comp->GetAttributeViews(attributeViews_);
  return ExcludeValueOfViews();
}

// Reads attributeViews_ as it stands, so the views of the component in question must have been
// loaded just before.
std::optional<std::string_view> VHDLgen::ExcludeValueOfViews() const {
  // One pass: of the attributes of the earliest name, the first.
  constexpr std::size_t kNames = std::size(kExcludeAttributes);
  // The rank of the best name so far, with kNames for none. The inner loop tries only lower ranks,
  // so a second attribute of the same name cannot replace the first. With "Exclude" (rank 2)
  // followed by "EXCLUDE" (rank 0), best goes 4, 2, 0 and the scan ends.
  std::size_t best = kNames;
  std::string_view value;
  for (const Kelmar::AttributeView& attribute : attributeViews_) {
    if (attribute.type != Kelmar::Query::kInstanceAttribute) continue;
    for (std::size_t k = 0; k < best; ++k) {
      if (attribute.name == kExcludeAttributes[k]) {
        best = k;
        value = attribute.value;
        break;
      }
    }
    if (best == 0) break;
  }
  // Absent and empty differ here: an attribute present with an empty value is returned as such,
  // and hides the names ranked after it.
  if (best == kNames) return std::nullopt;
  return value;
}

bool VHDLgen::IsExcluded(const Comp& comp) {
  comp->GetAttributeViews(attributeViews_);
  return IsExcludedByViews(comp);
}

// Expects the component's views in attributeViews_. YES excludes in any case of letters, SHUNT
// only a component of exactly two pins, and other values do not exclude.
bool VHDLgen::IsExcludedByViews(const Comp& comp) {
  const std::optional<std::string_view> exclude = ExcludeValueOfViews();
  if (!exclude) return false;
  // The index is fetched only when some shunt is kept. A kept component counts as not excluded
  // whatever its attribute says.
  if (!keptShunts_.empty()) {
    Kelmar::Index index;
    comp->GetIndex(index);
    if (keptShunts_.count(index.GetValue64())) return false;  // its short could not be made
  }
  const std::string_view value = *exclude;
  if (port::IEquals(value, "YES")) return true;
  if (!port::IEquals(value, "SHUNT")) return false;
  int pins = 0;
  comp->GetPinsCount(pins);
  return pins == 2;
}

// The facts are found by position alone, so this must run before IsExcludedAt or
// ComponentIdentityAt is asked about another block; otherwise they answer with the former block's
// facts. With fresh false, facts already gathered for the same block are kept.
void VHDLgen::UseFactsOf(const Block& block, bool fresh) {
  Kelmar::Index index;
  block->GetIndex(index);
  if (!fresh && index.GetValue64() == factsBlock_) return;
  // Must come before factsBlock_ is set, because it resets that to 0.
  ForgetFacts();
  factsBlock_ = index.GetValue64();
  compFacts_.assign(block->GetCompCount(), CompFacts());
}

// The identity ids in compFacts_ and identityIds_ are indexes into identities_, so all three are
// emptied together.
void VHDLgen::ForgetFacts() {
  factsBlock_ = 0;
  compFacts_.clear();
  identities_.clear();
  identityIds_.clear();
}

// Asks the database once per position and remembers the answer. Only the first call reloads
// attributeViews_, so a caller that needs the component's views afterwards must load them itself.
bool VHDLgen::IsExcludedAt(std::size_t position, const Comp& comp) {
  if (position >= compFacts_.size()) compFacts_.resize(position + 1);
  CompFacts& facts = compFacts_[position];
  if (facts.excluded == kNotAsked) facts.excluded = IsExcluded(comp) ? 1 : 0;
  return facts.excluded == 1;
}

// Equal identities are stored once, and each component keeps only the number of its string. The
// returned reference points into identities_, which ForgetFacts empties, so it must not be kept
// beyond a change of block.
const std::string& VHDLgen::ComponentIdentityAt(std::size_t position, const Comp& comp) {
  if (position >= compFacts_.size()) compFacts_.resize(position + 1);
  CompFacts& facts = compFacts_[position];
  if (facts.identity == CompFacts::kUnknown) {
    std::string identity = ComponentIdentity(comp);
    const auto known = identityIds_.find(identity);
    if (known != identityIds_.end()) {
      facts.identity = known->second;
    } else {
      // Taken before the string is appended, so the id is the index the string is about to get.
      const auto id = static_cast<std::uint32_t>(identities_.size());
      identityIds_.emplace(identities_.emplace_back(std::move(identity)), id);
      facts.identity = id;
    }
  }
  return identities_[facts.identity];
}

std::string VHDLgen::ModelIdentity(const Comp& comp) const {
  std::string identity;
  AppendModelIdentity(*comp, identity);
  return identity;
}

std::string VHDLgen::ComponentIdentity(const Comp& comp) const {
  // A block instance never shares a declaration with a cell whose symbol
  // has its block's name: a byte no name holds sets it apart.
  Kelmar::BitContainerT<Kelmar::ECompType> types;
  comp->GetType(types);
  // One zero byte for a block instance, none for a cell. A cell NAND with part number 7400 starts
  // "NAND,7400,", and a block instance named alike differs in its first byte.
  std::string identity(types.Contains(Kelmar::Query::kBlockInstance) ? 1 : 0, '\0');
  identity += comp->NameView();
  identity += ',';
  identity += FirstAttributeView(*comp, {"Part Number"});
  identity += ',';
  AppendModelIdentity(*comp, identity);
  return identity;
}

// VHDL does not tell names apart by case, so a label equal to the component's name would hide that
// component. For a component U1 the label "U1" becomes "iU1", then "iU10", "iU11" while those are
// taken. Each adjusted label is recorded, so asking twice gives two labels; a second pass repeats
// the first only if adjustedLabels is emptied between them and the order is the same.
std::string VHDLgen::AdjustInstanceLabel(const Comp& comp, const std::string& label) {
  if (!port::IEquals(label, ComponentBaseName(comp))) return label;
  const std::string adjusted = "i" + label;
  std::string candidate = adjusted;
  for (int n = 0; instanceNames.count(candidate) || adjustedLabels.count(candidate); ++n)
    candidate = adjusted + std::to_string(n);
  adjustedLabels[candidate] = candidate;
  return candidate;
}

// Replaces names by their values but computes nothing: with WIDTH at 8, "WIDTH-1" is cut at "-",
// its name becomes "8", and the all-digit rest is appended, giving "8-1". Blanks, parentheses and
// operators are copied through.
std::string VHDLgen::SubstituteGenericValues(const Comp& comp, const std::string& expression) const {
  if (IsAllDigits(expression)) return expression;
  std::string result;
  std::string rest = expression;
  for (;;) {
    const std::size_t separator = rest.find_first_of("( +-*/)");
    const std::string token = rest.substr(0, separator);
    std::string value;
    if (IsAllDigits(token)) {
      // The component's own attribute goes before the model's generic, and a generic's instance
      // value before its default. A name found in neither leaves nothing in the result.
      value = token;
    } else if (value = MappedAttributeValue(comp, token); value.empty()) {
      if (const auto found = modelGenericsByName.find(port::Lower(token)); found != modelGenericsByName.end()) {
        const GenericInfo& generic = modelGenerics[found->second];
        value = AfterAssignment(generic.instanceValue.empty() ? generic.typedDefault : generic.instanceValue);
      }
    }
    result += value;
    if (separator == std::string::npos) return result;
    result += rest[separator];
    rest.erase(0, separator + 1);
    if (IsAllDigits(rest)) return result + rest;  // the rest as a whole, as the text it is
  }
}

int VHDLgen::EvaluateGenericInt(const Comp& comp, const std::string& expression) const {
  const std::string text = SubstituteGenericValues(comp, expression);
  if (text.empty()) return 0;
  // Stays 0 if the evaluation stores no number, as its outcome is not looked at.
  int value = 0;
  EvaluateIntExpression(text, &value);
  return value;
}

// With WIDTH at 8, "D(WIDTH-1:0)" becomes "D(7:0)". Text without "(" or ":" after its first
// character, such as "D(3)", is returned unchanged.
std::string VHDLgen::ResolveSymbolicRange(const std::string& text, const Comp& comp) const {
  const std::size_t open = text.find('(');
  const std::size_t colon = text.find(':');
  if (open == std::string::npos || open == 0 || colon == std::string::npos || colon == 0) return text;
  // Searched anew from the parenthesis, since the test above accepts a colon anywhere in the text.
  const std::size_t firstEnd = text.find(':', open + 1);
  const std::string first = text.substr(open + 1, firstEnd == std::string::npos ? std::string::npos : firstEnd - open - 1);
  std::string second;
  if (firstEnd != std::string::npos) {
    const std::size_t close = text.find(')', firstEnd + 1);
    // Without a closing parenthesis the second bound stays empty, which evaluates to 0.
    if (close != std::string::npos) second = text.substr(firstEnd + 1, close - firstEnd - 1);
  }
  return text.substr(0, open) + "(" + std::to_string(EvaluateGenericInt(comp, first)) + ":" +
         std::to_string(EvaluateGenericInt(comp, second)) + ")";
}

// A pin the mapping does not hold has no range; asking does not enter it.
std::string VHDLgen::MappedPinRange(const std::string& pinName, const Comp& comp) const {
  const auto found = pinPorts.find(port::Lower(pinName));
  return found == pinPorts.end() ? std::string() : ResolveSymbolicRange(found->second, comp);
}

// Cuts or pads a value to the length its string type declares: "AB" in quotes for STRING(1 TO 4)
// becomes AB and two blanks, without the quotes. The type must come in upper case, as its keywords
// are searched for as written here.
std::string VHDLgen::FitStringValue(std::string value, std::string upperType) {
  std::string_view type = port::TrimView(upperType);
  const std::size_t string = type.find("STRING");
  std::string_view range = string == std::string_view::npos ? std::string_view() : type.substr(string + 6);
  while (!range.empty() && (range.front() == ' ' || range.front() == '(')) range.remove_prefix(1);
  while (!range.empty() && (range.back() == ' ' || range.back() == ')')) range.remove_suffix(1);
  std::string low, high;
  // DOWNTO is tried first because it contains TO: "4 DOWNTO 1" would otherwise be split after "4
  // DOWN".
  if (const std::size_t downto = range.find("DOWNTO"); downto != std::string_view::npos) {
    high = range.substr(0, downto);
    low = range.substr(downto + 6);
  } else {
    const std::size_t to = range.find("TO");
    low = range.substr(0, to);
    high = to == std::string_view::npos ? "" : range.substr(to + 2);
  }
  // A type without both bounds, such as a plain STRING, leaves the value as it came, quotes
  // included.
  if (low.empty() || high.empty()) return value;
  const long count = std::strtol(high.c_str(), nullptr, 10) - std::strtol(low.c_str(), nullptr, 10) + 1;
  // A range that runs backwards has no elements, so the value becomes empty.
  const std::size_t length = count > 0 ? static_cast<std::size_t>(count) : 0;
  const std::size_t first = value.find_first_not_of('"');
  const std::size_t last = value.find_last_not_of('"');
  value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
  value.resize(length, ' ');
  return value;
}

std::string VHDLgen::AddSpareSignal(const std::string& base, const std::string& type, const std::string& value) {
  std::string name = base;
  // Nor a net, port, label, global net or name the architecture sees, as VHDL compares them.
  // A numbered name is looked up as it is, not as a bit of a bus (s_0 beside a bus s_[1:0]).
  const auto taken = [&](const std::string& candidate, bool bitNames = true) {
    return (bitNames ? blockNets.Contains(candidate) : blockNets.ContainsNameOrBus(candidate, false)) ||
           IsNetIdentifier(candidate) || visibleNames_.count(candidate) || IsInstanceLabel(candidate) ||
           globalIdentifiers_.Contains(candidate);
  };
  // The suffixes add up: "Low" is followed by "Low_0", then "Low_0_1".
  for (int n = 0; taken(name, n == 0); ++n) name += "_" + std::to_string(n);
  netdata record(name);
  record.kind = kSignal;
  record.type = port::Lower(type);
  record.value = value;
  // Keyed by the base asked for, not the name given, so look-ups need not know of a suffix. The
  // map holds the address of the record Add returns, which must stay in place as long as
  // spareSignals is used.
  spareSignals[base] = &blockNets.Add(std::move(record));
  return name;
}

void VHDLgen::AddOpenPinAssociation(const ModelPortInfo& port) {
  std::string name = port.name;
  std::string index;
  // The index is split off before the name is made legal and put back after it, so "D(3)" is
  // handled as the name D with index 3.
  if (const std::size_t open = name.find('('); open != std::string::npos && open > 0) {
    const std::size_t close = name.find(')', open + 1);
    index = name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    name.erase(open);
  }
  std::string formal = LegalizeVhdlName(name).identifier;
  if (!index.empty()) formal += "(" + index + ")";
  std::string actual;
  const auto spare = [&](const char* prefix) {
    // The key is the prefix and the lower-case type, as in "Lowstd_logic". The signal must have
    // been added under it beforehand, or the association gets no actual.
    const auto found = spareSignals.find(prefix + port::Lower(port.type));
    return found == spareSignals.end() ? std::string() : found->second->vhdlName;
  };
  if (port::IEquals(port.pinName, "(0)")) {
    actual = spare("Low");
  } else if (port::IEquals(port.pinName, "(1)")) {
    actual = spare("High");
  } else if (port::IEquals(port.pinName, "(open)")) {
    // VHDL does not allow OPEN for a single element of a port associated element by element, so a
    // std_logic bus member is joined to a signal instead.
    actual = port.isBusMember && port::IEquals(port.type, "std_logic") ? openSignal : "OPEN";
  }
  // Keyed by the formal, so a later association of the same formal replaces the earlier one.
  portMapLines[formal] = formal + " => " + actual;
}

void VHDLgen::WriteOpenPinAssociations() {
  bool first = true;
  for (const auto& [key, line] : portMapLines) {
    // The separator goes before each line but the first, as a VHDL port map may not end in a
    // comma. The first line continues where the caller left the output.
    if (!first) Out() << ",\n" << indent;
    Out() << line;
    first = false;
  }
}

// The index in the port's name decides, not the type alone: "D(3)" of type std_logic counts, while
// "D" of type std_logic_vector does not. A pin the mapping lacks counts as no vector.
bool VHDLgen::IsStdLogicVectorPin(const std::string& pinName) const {
  const auto found = pinPortInfos.find(port::Lower(pinName));
  if (found == pinPortInfos.end()) return false;
  const std::string& name = found->second.name;
  const std::size_t paren = name.find('(');
  const std::size_t bracket = name.find('[');
  return ((paren != std::string::npos && paren > 0) || (bracket != std::string::npos && bracket > 0)) &&
         (port::IEquals(found->second.type, "std_logic") || port::IEquals(found->second.type, "std_logic_vector"));
}

std::string VHDLgen::PinVhdlType(const Pin& pin) const {
  std::string type = FirstAttribute(*pin, kVhdlTypeAttributes);
  return type.empty() ? defaultTypes.array : type;
}

std::string VHDLgen::PadIndex4(std::string text) {
  // "7" becomes "0007"; text of four or more characters is not cut.
  if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
  return text;
}

}  // namespace vhdlams
