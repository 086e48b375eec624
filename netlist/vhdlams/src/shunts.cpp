// Block instances and shunts: the instance labels and cell names of a block,
// and the shorts that replace two-pin components marked EXCLUDE=SHUNT.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unordered_set>
#include <vector>

#include "attributes.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"
#include "vhdlams/vector_values.h"

namespace vhdlams {
namespace {

bool HasBracket(const std::string& text) { return text.find_first_of("[]()") != std::string::npos; }

}  // namespace

// The instance labels of a block, compared without regard to case as VHDL
// compares them, by the positions of the components whose labels they are
// (CaseBlindIndex). The few numbered twins are kept as texts.
class LabelIndex {
 public:
  // Room for the labels of `count` components.
  explicit LabelIndex(std::size_t count) { labels_.Reset(count); }
  // Adds the label of the component at `position` unless an equal one is
  // held; `labelAt(position)` makes the label of a position held.
  template <typename LabelAt>
  bool Insert(std::string_view label, std::uint32_t position, LabelAt&& labelAt) {
    if (!numbered_.empty() && numbered_.Contains(label)) return false;
    return labels_.Insert(label, position, labelAt);
  }
  // Adds a numbered label unless an equal one is held.
  template <typename LabelAt>
  bool InsertNumbered(std::string_view label, LabelAt&& labelAt) {
    return !labels_.Contains(label, labelAt) && numbered_.Insert(label);
  }
  // Whether a label equal to `label` is held, and the position of the component it was added for
  // (none for a numbered one).
  template <typename LabelAt>
  bool Contains(std::string_view label, LabelAt&& labelAt, std::optional<std::uint32_t>* position = nullptr) {
    if (!numbered_.empty() && numbered_.Contains(label)) return true;
    const std::optional<std::uint32_t> at = labels_.PositionOf(label, labelAt);
    if (position) *position = at;
    return at.has_value();
  }

 private:
  CaseBlindIndex labels_;
  FoldedNameSet numbered_;
};

int VHDLgen::ArrayCopies(const Comp& comp) {
  const std::string value = FirstAttribute(*comp, {"Array Component", "$$NotCommonProperty_Array Component"});
  if (value.empty()) return 0;
  const char* text = value.c_str();
  char* end = nullptr;
  const long copies = value[0] >= '0' && value[0] <= '9' ? std::strtol(text, &end, 10) : 0;
  if (copies > 0 && copies <= 1000000) return static_cast<int>(copies);
  Kelmar::String label;
  comp->GetLabel(label);
  const std::string warning = FormatText(
      "Warning: Array Component value '%s' of component %s is not a positive number; the component is no array\n",
      {value, label.str()});
  if (mappingWarnings.FirstTime(warning)) std::fputs(warning.c_str(), stderr);
  return 0;
}

std::size_t LabelSet::count(std::string_view label) const {
  if (pending_) {
    const std::function<void(LabelSet&)> list = std::move(pending_);
    pending_ = nullptr;
    list(const_cast<LabelSet&>(*this));
  }
  if (!sorted_) {
    std::sort(labels_.begin(), labels_.end());
    labels_.erase(std::unique(labels_.begin(), labels_.end()), labels_.end());
    sorted_ = true;
  }
  return std::binary_search(labels_.begin(), labels_.end(), label, std::less<>()) ? 1 : 0;
}

void VHDLgen::CollectInstancesAndShunts(const Block& block) {
  UseFactsOf(block, true);  // the shunts decide which components are excluded
  suffixedDeclNames.clear();
  componentDecls.clear();
  // The labels of the design's text are listed only if a label is asked for.
  instanceNames.ListLater([this, block](LabelSet& labels) {
    ForEachPartOrInstance(block, [&](const Comp& comp) {
      if (ArrayCopies(comp) == 0) labels.InsertView(comp->LabelView());
    });
  });
  labelTwins_.clear();
  keptLabels_.clear();
  ForEachPartOrInstanceAt(block, [&](std::size_t, const Comp& comp) {
    const std::string_view label = comp->LabelView();
    const int copies = ArrayCopies(comp);
    const std::string cell = ComponentBaseName(comp);
    if (const auto known = suffixedDeclNames.find(cell); known == suffixedDeclNames.end())
      suffixedDeclNames.emplace(cell, cell);
    if (copies > 0) {
      for (int copy = 0; copy < copies; ++copy) instanceNames.insert(std::string(label) + "_" + std::to_string(copy));
    }
    if (const auto exclude = ExcludeValue(comp); exclude && port::IEquals(*exclude, "SHUNT") && !MakeShunt(comp))
      keptShunts_.insert(IndexOf(*comp));
  });
}

std::string VHDLgen::CompLabel(const Comp& comp) const {
  std::string name = useRefdes ? FirstAttribute(*comp, {"Ref Designator", "REFDES"}) : std::string();
  if (name.empty()) name = comp->LabelView();
  return name;
}

void VHDLgen::NameInstances(const Block& block) {
  // Labels compare without regard to case, as VHDL compares them.
  labelTwins_.clear();
  givenLabels_.clear();
  numberedLabels_.clear();
  labelsBlock_ = block;
  const std::size_t count = block->GetCompCount();
  blockLabels_ = std::make_shared<LabelIndex>(count);
  keptLabels_.assign(count, false);
  const auto labelAt = [this](std::uint32_t position) { return LabelAtPosition(position); };
  // A name the architecture declares or sees besides the labels.
  const auto taken = [&](const std::string& candidate, bool bitNames = true) {
    return visibleNames_.count(candidate) || globalIdentifiers_.Contains(candidate) || IsNetName(candidate, bitNames);
  };
  // Every label first, so that no label given out is one a later component
  // holds. A label is kept by the first component of it unless it is the
  // component's cell name or a name the architecture sees; the others are
  // numbered once every label is known (an array's copies and extended
  // identifiers are named as they are written).
  struct Renamed {
    std::uint64_t index;
    std::string legal;
    std::string base;
  };
  std::vector<Renamed> renamed;
  adjustedLabels.clear();
  extendedLabels_.clear();
  ForEachPartOrInstanceAt(block, [&](std::size_t position, const Comp& comp) {
    if (ArrayCopies(comp) != 0) return;
    const std::string label = CompLabel(comp);
    std::string legal = LegalizeVhdlName(label).identifier;
    if (!legal.empty() && legal[0] == '\\') extendedLabels_.insert(legal);
    if (legal.empty() || legal[0] == '\\') return;
    const bool first = blockLabels_->Insert(legal, static_cast<std::uint32_t>(position), labelAt);
    std::string adjusted = AdjustInstanceLabel(comp, legal);
    if (adjusted == legal && first && !taken(legal)) {
      // Written as it is: only the spare signals join the block's names
      // after this, and they keep clear of the labels.
      keptLabels_[position] = label == legal;
      return;
    }
    renamed.push_back({IndexOf(*comp), std::move(legal), std::move(adjusted)});
  });
  for (Renamed& label : renamed) {
    std::string given = label.base;
    for (int n = 1; (given == label.base && label.base == label.legal) || taken(given, given == label.base) ||
                    blockLabels_->Contains(given, labelAt) || !givenLabels_.Insert(given);
         ++n)
      given = label.base + "_" + std::to_string(n);
    labelTwins_.emplace(label.index, std::move(given));
  }
  adjustedLabels.clear();
}

bool VHDLgen::IsInstanceLabel(std::string_view name) const {
  if (givenLabels_.Contains(name)) return true;
  if (!blockLabels_) return false;
  return blockLabels_->Contains(name, [this](std::uint32_t position) { return LabelAtPosition(position); });
}

std::string VHDLgen::LabelAtPosition(std::uint32_t position) const {
  Comp comp;
  labelsBlock_->GetCompAt(position, {Kelmar::Query::kBlockInstance, Kelmar::Query::kLeafPart}, comp);
  return LegalizeVhdlName(CompLabel(comp)).identifier;
}

bool VHDLgen::IsNetName(const std::string& name, bool bitNames) const {
  return globalNets.ContainsNameOrBus(name, bitNames) || blockNets.ContainsNameOrBus(name, bitNames) ||
         IsNetIdentifier(name);
}

// The element name of a bus member net, such as D(3) for D3 on D[7:0]; its
// record is made when the block has none.
std::string VHDLgen::ElementName(const Net& net, const std::string& label) {
  VectorValueState vector(BusMemberName(net, label));
  std::string value;
  std::string base;
  long long index = -1;
  if (NextVectorValue(vector, value)) {
    base = vector.FirstSegmentText();
    index = vector.FirstSegmentStart();
  }
  return LegalizeVhdlName(base).identifier + "(" + std::to_string(index) + ")";
}

bool VHDLgen::MakeShunt(const Comp& comp) {
  struct Side {
    Net net;
    std::string label;
    bool onBus = false;
    bool global = false;
    int width = 0;
  } sides[2];
  int pinCount = 0;
  comp->GetPinsCount(pinCount);
  Kelmar::IteratorT<Kelmar::IPin> pins;
  comp->GetIterPins(pins);
  for (Side& side : sides) {
    if (!pins.IsValid()) break;
    pins->GetWidth(side.width);
    Kelmar::IteratorT<Kelmar::INet> nets;
    pins->GetIterNetsConnected(nets);
    side.net = *nets;
    if (side.net.IsValid()) {
      Kelmar::String label;
      side.net->GetLabel(label);
      side.label = label.str();
      side.global = side.net->IsGlobal();
      Kelmar::IteratorT<Kelmar::IBus> buses;
      side.net->GetIterBusesConnected(buses);
      side.onBus = buses.IsValid();
    }
    ++pins;
  }
  if (pinCount != 2) {
    Kelmar::String label;
    comp->GetLabel(label);
    PrintMessage(kMsgShuntPinCount, {label.str()});
    return false;
  }
  Side& one = sides[0];
  Side& two = sides[1];
  if (!one.net.IsValid() || !two.net.IsValid()) {
    PrintMessage(kMsgShuntNoNets);
    return false;
  }
  if (one.width > 1 || two.width > 1) {
    PrintMessage(kMsgShuntBusPins);
    return false;
  }
  if (one.global && two.global) {
    PrintMessage(kMsgShuntTwoGlobals);
    return false;
  }
  if ((one.global && HasBracket(two.label)) || (two.global && HasBracket(one.label)) || (two.global && one.onBus) ||
      (one.global && two.onBus)) {
    PrintMessage(kMsgShuntGlobalToElement);
    return false;
  }

  // A net becomes an alias of a global net, a plain net of a bus member, otherwise net 2 of net 1.
  const bool firstIsAlias = two.global || (!one.onBus && two.onBus);
  Side& alias = firstIsAlias ? one : two;
  Side& aliased = firstIsAlias ? two : one;
  // A bus member is named as an element of its bus, D(3), with a record of its own.
  const auto elementName = [this](const Side& side, const std::string& value) {
    const std::string name = ElementName(side.net, side.label);
    if (!blockNets.Contains(name)) {
      netdata element(name);
      element.type = NetVhdlType(side.net);
      element.isArrayElement = true;
      element.SetVhdlName(name);
      element.value = value;
      blockNets.Add(std::move(element));
    }
    return name;
  };
  const std::string aliasedName = aliased.onBus ? elementName(aliased, "") : aliased.label;
  const std::string aliasName = alias.onBus ? elementName(alias, aliasedName) : alias.label;
  netdata* aliasRecord = blockNets.Find(aliasName);
  if (aliasRecord == nullptr) {
    PrintMessage(kMsgNetNotInLocalTable, {aliasName});
    return false;
  }
  aliasRecord->kind = kAlias;
  // A global net is not a net of the block: it is looked for among the global nets too.
  const netdata* aliasedRecord = blockNets.Find(aliasedName);
  if (aliasedRecord == nullptr) aliasedRecord = globalNets.Find(aliasedName);
  if (aliasedRecord == nullptr) PrintMessage(kMsgNetNotInLocalTable, {aliasedName});
  aliasRecord->value = aliasedRecord != nullptr && aliasedRecord->kind == kAlias ? aliasedRecord->value : aliasedName;
  return true;
}

}  // namespace vhdlams
