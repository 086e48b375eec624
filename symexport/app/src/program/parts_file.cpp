// The parts-database file: its text from the document's attributes, written
// through the scrambled stream, then the parts library tool. The ports of a
// PCB symbol are indexed (by name and by pin number) in tables of views into
// the document while the symbol is written, so the file costs time in
// proportion to the library and the writer holds little beside the
// document: the texts of the attributes are read where they stand, never
// copied per pin.
#include "app/parts_file.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <unordered_map>

#include "app/hkp_stream.h"
#include "app/parts_tool.h"
#include "app/pin_numbers.h"
#include "cpp/files.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "port/text.h"
#include "port/textfile.h"
#include "translate/bus_names.h"

namespace {

using edif::get_attribute;
using edif::get_internal_attribute;
using Owner = edif::CAttribute::EOwner;

constexpr int kPinNumberOwner = 0;
constexpr int kCellOwner = 1;

// The pairs of a text "key value,key value" (split at each piece's first
// blank) in the text's order; false, with no pairs, for an empty text or
// one with a piece whose halves are both empty.
bool SplitPairViews(std::string_view text, std::vector<std::pair<std::string_view, std::string_view>>& pairs) {
  pairs.clear();
  if (text.empty()) return false;
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(text.find(',', begin), text.size());
    const std::string_view piece = text.substr(begin, end - begin);
    const std::size_t blank = piece.find(' ');
    const std::string_view key = piece.substr(0, blank);
    const std::string_view value = blank == std::string_view::npos ? std::string_view() : piece.substr(blank + 1);
    if (key.empty() && value.empty()) {
      pairs.clear();
      return false;
    }
    pairs.emplace_back(key, value);
    if (end == text.size()) return true;
    begin = end + 1;
  }
}

// Sorts stably; the short lists of one port or symbol are sorted in place,
// without the buffer a library stable sort takes for each call.
template <class Iterator, class Less>
void SortStably(Iterator begin, Iterator end, Less less) {
  if (end - begin > 16) {
    std::stable_sort(begin, end, less);
    return;
  }
  for (Iterator at = begin; at != end; ++at) {
    auto value = std::move(*at);
    Iterator to = at;
    for (; to != begin && less(value, *(to - 1)); --to) *to = std::move(*(to - 1));
    *to = std::move(value);
  }
}

// The pairs as a map keyed without regard to case: in key order, the first
// pair of a key kept.
template <class Pair>
void KeepFirstOfEachKey(std::vector<Pair>& pairs) {
  SortStably(pairs.begin(), pairs.end(),
             [](const Pair& a, const Pair& b) { return cpp::CompareNoCase(a.first, b.first) < 0; });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const Pair& a, const Pair& b) { return cpp::CompareNoCase(a.first, b.first) == 0; }),
              pairs.end());
}

// The pin texts of a port, read in one walk over its attributes.
struct PortTexts {
  std::string_view swapGroups;        // PFD_SWAPGROUPS
  std::string_view pinNumbers;        // PFD_PINNUMBERS
  std::string_view complementaryPin;  // PFD_CMPLPIN
  std::string_view polarization;      // PFD_PINPOLARIZATION
  std::string_view pinNumber;         // PFD_PINNUMBER
};

PortTexts ReadPortTexts(const edif::CAttributes& attributes) {
  PortTexts texts;
  // The first attribute of a name and owner counts; names are told apart by length first.
  auto take = [](std::string_view& text, const edif::CAttribute& attribute, int owner, const char* name) {
    if (text.data() == nullptr && attribute.GetOwner() == owner &&
        (attribute.GetName() == name || port::IEquals(attribute.GetName(), name)))
      text = attribute.GetValue();
  };
  for (const edif::CAttribute& attribute : attributes) {
    switch (attribute.GetName().size()) {
      case 11: take(texts.complementaryPin, attribute, Owner::kOwnerInternal, "PFD_CMPLPIN"); break;
      case 13: take(texts.pinNumber, attribute, kPinNumberOwner, "PFD_PINNUMBER"); break;
      case 14:
        take(texts.pinNumbers, attribute, Owner::kOwnerInternal, "PFD_PINNUMBERS");
        take(texts.swapGroups, attribute, Owner::kOwnerInternal, "PFD_SWAPGROUPS");
        break;
      case 19: take(texts.polarization, attribute, Owner::kOwnerInternal, "PFD_PINPOLARIZATION"); break;
      default: break;
    }
  }
  return texts;
}

// A quoted text in the file.
struct Quoted {
  std::string_view text;
};

// The text of the file, handed to the stream a block at a time.
class PartsText {
 public:
  explicit PartsText(std::ostream& out) : out_(out) { text_.reserve(2 * kBlock); }
  PartsText(const PartsText&) = delete;
  PartsText& operator=(const PartsText&) = delete;
  ~PartsText() { Flush(); }

  PartsText& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  PartsText& operator<<(char c) {
    text_.push_back(c);
    return *this;
  }
  PartsText& operator<<(Quoted quoted) {
    text_.push_back('"');
    text_.append(quoted.text);
    text_.push_back('"');
    return *this;
  }
  // After each symbol: the text so far goes out once a block is full.
  void Next() {
    if (text_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!text_.empty()) out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::ostream& out_;
  std::string text_;
};

// One PCB cell: its first view and the symbol of its name, and where its
// gates lie in the table of PcbCells.
struct PcbCell {
  const std::string* libraryName = nullptr;
  const std::string* cellName = nullptr;
  const edif::CView* view = nullptr;
  const edif::CSymbol* symbol = nullptr;
  std::uint32_t gates[2] = {0, 0};  // range in PcbCells::gates_
};

// Calls a function for every port of a symbol, in the symbol's order.
template <class Function>
class CPortVisitor : public edif::CConstItemVisitor {
 public:
  explicit CPortVisitor(Function function) : function_(std::move(function)) {}
  void visitPort(const edif::CItem& item, const edif::IPort& port) override { function_(item, port.GetName()); }
  void visitOther(const edif::CItem&, int) override {}

 private:
  Function function_;
};

template <class Function>
void ForEachPort(const edif::CSymbol& symbol, Function function) {
  CPortVisitor<Function> visitor(std::move(function));
  symbol.accept(visitor);
}

const edif::CView* GetCellView(const edif::CEdifDocument& document, const std::string& libraryName,
                               const std::string& cellName) {
  const edif::CLibrary* library = document.getLib(libraryName);
  const edif::CCell* cell = library ? library->getCell(cellName) : nullptr;
  if (cell == nullptr || cell->beginView() == cell->endView()) return nullptr;
  return cell->beginView()->get();
}

// The PCB cells of the document, the gates of their complementary ports
// (port name -> group) once the swap groups are written, and the ports of
// the cell being written indexed: by name (case ignored; the first port of
// the view's symbols) and by pin number (case ignored; the first port of the
// symbol). The index of one cell at a time keeps its room for the next.
class PcbCells {
 public:
  explicit PcbCells(const edif::CEdifDocument& document);

  std::vector<PcbCell>& Cells() { return cells_; }
  const std::vector<PcbCell>& Cells() const { return cells_; }

  // Indexes the ports of the cell; the look-ups below answer for it.
  void IndexPorts(const PcbCell& cell);
  const edif::CItem* GetPort(std::string_view name) const {
    const NamedPort* found = FindFolded(names_, name);
    return found ? found->item : nullptr;
  }
  // The name of the first port with that pin number; empty when none.
  std::string_view FindPortByPinNumber(std::string_view pinNumber) const {
    const NumberedPort* found = FindFolded(numbers_, pinNumber);
    return found ? std::string_view(*found->name) : std::string_view();
  }
  // The gate of a complementary port (its name exactly); empty when none.
  std::string_view GetGate(const PcbCell& cell, std::string_view name) const {
    auto begin = gates_.begin() + cell.gates[0];
    auto end = gates_.begin() + cell.gates[1];
    auto found = std::lower_bound(begin, end, name, [](const Gate& gate, std::string_view key) { return gate.port < key; });
    return found != end && found->port == name ? std::string_view(found->group) : std::string_view();
  }
  // The gates of the cell's ports, in the order found: the first of a name counts.
  void SetGates(PcbCell& cell, const std::vector<std::pair<std::string_view, std::string>>& gates);

 private:
  struct NamedPort {
    std::string_view first;  // the name
    std::uint32_t order;
    const edif::CItem* item;
  };
  struct NumberedPort {
    std::string_view first;  // the pin number
    std::uint32_t order;
    const std::string* name;
  };
  struct Gate {
    std::string_view port;
    std::string group;
  };

  template <class Entry>
  static void Index(std::vector<Entry>& table) {
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) {
      const int order = cpp::CompareNoCase(a.first, b.first);
      return order != 0 ? order < 0 : a.order < b.order;
    });
  }
  template <class Entry>
  static const Entry* FindFolded(const std::vector<Entry>& table, std::string_view key) {
    auto found = std::lower_bound(table.begin(), table.end(), key, [](const Entry& entry, std::string_view wanted) {
      return cpp::CompareNoCase(entry.first, wanted) < 0;
    });
    return found != table.end() && cpp::CompareNoCase(found->first, key) == 0 ? &*found : nullptr;
  }

  std::vector<PcbCell> cells_;
  std::vector<NamedPort> names_;
  std::vector<NumberedPort> numbers_;
  std::vector<Gate> gates_;
};

PcbCells::PcbCells(const edif::CEdifDocument& document) {
  for (auto library = document.beginLib(); library != document.endLib(); ++library) {
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell(); ++cell) {
      PcbCell pcb;
      pcb.libraryName = &(*library)->GetName();
      pcb.cellName = &(*cell)->GetName();
      pcb.view = GetCellView(document, *pcb.libraryName, *pcb.cellName);
      pcb.symbol = pcb.view ? pcb.view->getSymbol(*pcb.cellName) : nullptr;
      if (pcb.symbol != nullptr && pcb.symbol->IsPCB()) cells_.push_back(pcb);
    }
  }
}

void PcbCells::IndexPorts(const PcbCell& cell) {
  names_.clear();
  std::uint32_t order = 0;
  for (const auto& viewSymbol : cell.view->GetSymbols())
    for (const auto& item : viewSymbol->GetItems())
      if (const auto* port = dynamic_cast<const edif::CPort*>(item.get()))
        names_.push_back({port->GetName(), order++, item.get()});
  Index(names_);
  numbers_.clear();
  order = 0;
  ForEachPort(*cell.symbol, [this, &order](const edif::CItem& item, const std::string& name) {
    numbers_.push_back({ReadPortTexts(item.GetAttributes()).pinNumber, order++, &name});
  });
  Index(numbers_);
}

void PcbCells::SetGates(PcbCell& cell, const std::vector<std::pair<std::string_view, std::string>>& gates) {
  cell.gates[0] = static_cast<std::uint32_t>(gates_.size());
  for (const auto& [port, group] : gates) gates_.push_back({port, group});
  auto begin = gates_.begin() + cell.gates[0];
  SortStably(begin, gates_.end(), [](const Gate& a, const Gate& b) { return a.port < b.port; });
  gates_.erase(std::unique(begin, gates_.end(), [](const Gate& a, const Gate& b) { return a.port == b.port; }),
               gates_.end());
  cell.gates[1] = static_cast<std::uint32_t>(gates_.size());
}

// The attribute names of the part number and part name, with their owners, by source kind.
struct PartAttributes {
  const char* number;
  int numberOwner;
  const char* name;
  int nameOwner;
};

const PartAttributes* PartAttributesOf(int sourceKind) {
  static const PartAttributes kEditor{"Part Number", 5, "Part Name", 5};
  static const PartAttributes kExporter{"DEVICE", 2, "HETERO_SYMNAME", 2};
  static const PartAttributes kLibrary{"Part Number", 3, "Part Name", 6};
  static const PartAttributes kDatabase{"Part Number", 6, "Part Name", 6};
  switch (sourceKind) {
    case 0: return &kEditor;
    case 1: return &kExporter;
    case 2:
    case 4:
    case 5: return &kLibrary;
    case 3: return &kDatabase;
    default: return nullptr;
  }
}

// The value of the last symbol (of the PCB symbols only, when asked) that has the attribute.
std::string FindLastSymbolAttribute(const edif::CEdifDocument& document, const char* name, int owner, bool pcbOnly) {
  const std::string key = name;
  const std::string* value = nullptr;
  for (auto library = document.beginLib(); library != document.endLib(); ++library)
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell(); ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view)
        for (auto symbol = (*view)->beginSymbols(); symbol != (*view)->endSymbols(); ++symbol) {
          if (pcbOnly && !(*symbol)->IsPCB()) continue;
          if (const edif::CAttribute* attribute = (*symbol)->GetAttributes().getAttribute(key, owner))
            value = &attribute->GetValue();
        }
  return value ? *value : std::string();
}

void WritePartsFileHeader(PartsText& out, const edif::CEdifDocument& document, const PartsFileOptions& options) {
  const std::string name =
      !options.nameOverride.empty() ? options.nameOverride : FindPartName(document, options.sourceKind);
  std::string number =
      !options.numberOverride.empty() ? options.numberOverride : FindPartNumber(document, options.sourceKind);
  if (number.empty()) number = name;
  out << ".Filetype ASCII_PDB\n"
         ".Version \"02.00\"\n"
         ".Units th\n"
         ".Notation Si\n"
         "\n"
      << ".Number " << Quoted{number} << "\n"
      << " ..Name " << Quoted{name} << "\n"
      << "  ...Default\n"
         " ..Label \"\"\n"
         "  ...Default\n"
         " ..Desc \"\"\n"
         " ..RefPrefix \"U\"\n"
      << " ..TopCell " << Quoted{GetTopCellName(document)} << "\n"
      << " ..BottomCell \"\"\n"
         " ..Prop \"Type\", \"FPGA\", \"Text\"\n";
}

std::string_view PinTypeOf(const edif::CItem& item, std::string_view pinNumber, const CPinClassTable& pins) {
  if (pins.IsUsedVcc(pinNumber)) return "Power";
  if (pins.IsUsedGnd(pinNumber)) return "Ground";
  switch (edif::get_port_direction(item.GetAttributes())) {
    case 0: return "Input";
    case 1: return "Output";
    case 2: return "Bidir";
    default: return "";
  }
}

// A group and the pin type it was last given.
using GroupType = std::pair<std::string, std::string_view>;

// The groups of the list in byte order, each once with the type it was given last.
void KeepLastOfEachGroup(std::vector<GroupType>& types) {
  SortStably(types.begin(), types.end(), [](const GroupType& a, const GroupType& b) { return a.first < b.first; });
  auto kept = types.begin();
  for (auto at = types.begin(); at != types.end();) {
    auto next = at + 1;
    while (next != types.end() && next->first == at->first) ++next;
    if (kept != next - 1) *kept = std::move(*(next - 1));
    ++kept;
    at = next;
  }
  types.erase(kept, types.end());
}

// The swap groups of one cell's ports, in the symbol's order. One visitor
// serves every cell (Start before each); its tables keep their room.
class CWriteSwapGroup : public edif::CConstItemVisitor {
 public:
  CWriteSwapGroup(PcbCells& cells, const PartsFileOptions& options, const CPinClassTable& pins)
      : cells_(cells), options_(options), pins_(pins) {}

  void Start(const PcbCell& cell) {
    cell_ = &cell;
    indexed_ = false;
    counter_ = 1;
    hasComplementary_ = false;
    plainGroups_.clear();
    plainTypes_.clear();
    complementaryTypes_.clear();
    portGroups_.clear();
    gates_.clear();
    unpaired_.clear();
  }

  void visitPort(const edif::CItem& item, const edif::IPort& port) override {
    const PortTexts texts = ReadPortTexts(item.GetAttributes());
    groups_.clear();
    if (SplitPairViews(texts.swapGroups, pairs_)) {
      KeepFirstOfEachKey(pairs_);
      for (const auto& [member, group] : pairs_) groups_.emplace_back(member, group);
    }
    for (auto& [member, group] : groups_) {
      if (options_.swapGroups && group != "NOSWAP") {
        if (options_.singleGroup) group = "SINGLE_SWAPGROUP";
      } else {
        group = Number(counter_++);
      }
    }
    const std::string_view complementaryPin = texts.complementaryPin;
    std::string_view pinNumber;
    std::string group;
    if (SplitPairViews(texts.pinNumbers, pairs_)) {
      pinNumber = pairs_.front().second;
      const std::string_view member = pairs_.front().first;
      auto at = std::lower_bound(groups_.begin(), groups_.end(), member,
                                 [](const auto& entry, std::string_view key) { return cpp::CompareNoCase(entry.first, key) < 0; });
      if (at != groups_.end() && cpp::CompareNoCase(at->first, member) == 0) {
        group = at->second;
      } else {
        groups_.emplace(at, member, std::string());
      }
    }
    const std::string_view type = PinTypeOf(item, pinNumber, pins_);
    if (complementaryPin.empty()) {
      for (const auto& [member, settled] : groups_) plainGroups_.push_back(settled);
      plainTypes_.emplace_back(std::move(group), type);
      return;
    }
    hasComplementary_ = true;
    if (!indexed_) cells_.IndexPorts(*cell_);
    indexed_ = true;
    const std::string_view partner = cells_.FindPortByPinNumber(complementaryPin);
    if (partner.empty()) {
      group += '_';
      group += port.GetName();
      unpaired_.push_back(group);
    } else if (auto paired = portGroups_.find(partner); paired != portGroups_.end()) {
      group = gates_[paired->second].second;
    }
    portGroups_.emplace(port.GetName(), gates_.size());
    gates_.emplace_back(port.GetName(), group);
    complementaryTypes_.emplace_back(std::move(group), type);
  }
  void visitOther(const edif::CItem&, int) override {}

  void Write(PartsText& out, std::string_view symbolName) {
    if (!plainGroups_.empty()) {
      out << " ..SwapGroup " << Quoted{symbolName} << "\n";
      for (const std::string& group : plainGroups_) out << "  ...SwapID    \"P" << group << "\"\n";
      KeepLastOfEachGroup(plainTypes_);
      for (const auto& [group, type] : plainTypes_) WriteIdentity(out, "P", group, type);
    }
    if (!hasComplementary_) return;
    // Every complementary port's group has a type: the groups are those of the types.
    KeepLastOfEachGroup(complementaryTypes_);
    std::sort(unpaired_.begin(), unpaired_.end());
    for (const auto& [group, type] : complementaryTypes_) {
      out << " ..SwapGroup \"" << symbolName << "_gate_" << group << "\"\n";
      if (std::binary_search(unpaired_.begin(), unpaired_.end(), group)) {
        out << "  ...SwapID    \"P1\"\n";
        WriteIdentity(out, "P1", "", type);
      } else {
        out << "  ...SwapID    \"P1\"\n"
               "  ...SwapID    \"P2\"\n";
        WriteIdentity(out, "P1", "", type);
        WriteIdentity(out, "P2", "", type);
      }
    }
  }

  // The gates of the complementary ports (port name -> group), in the symbol's order.
  const std::vector<std::pair<std::string_view, std::string>>& Gates() const { return gates_; }

 private:
  static void WriteIdentity(PartsText& out, std::string_view prefix, std::string_view group, std::string_view type) {
    out << "  ...SwapIDProperties    \"" << prefix << group << "\"\n"
        << "   ....Prop \"Pin Type\",    " << Quoted{type} << ",   \"Text\"\n";
  }
  static std::string Number(int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
  }

  PcbCells& cells_;
  const PartsFileOptions& options_;
  const CPinClassTable& pins_;
  const PcbCell* cell_ = nullptr;
  bool indexed_ = false;  // the cell's ports, once a complementary port needs them
  int counter_ = 1;
  bool hasComplementary_ = false;
  std::vector<std::pair<std::string_view, std::string_view>> pairs_;
  std::vector<std::pair<std::string_view, std::string>> groups_;  // member -> settled group, case ignored
  std::vector<std::string> plainGroups_;
  std::vector<GroupType> plainTypes_;
  std::vector<GroupType> complementaryTypes_;
  std::unordered_map<std::string_view, std::size_t> portGroups_;  // port name -> its entry in gates_, the first
  std::vector<std::pair<std::string_view, std::string>> gates_;
  std::vector<std::string> unpaired_;
};

void WriteSwapGroups(PartsText& out, PcbCells& cells, const PartsFileOptions& options, const CPinClassTable& pins) {
  CWriteSwapGroup visitor(cells, options, pins);
  for (PcbCell& cell : cells.Cells()) {
    visitor.Start(cell);
    cell.symbol->accept(visitor);
    cells.SetGates(cell, visitor.Gates());
    visitor.Write(out, MakeSymbolReference(cell.symbol->NameGet(), "", options.sourceKind));
    out.Next();
  }
}

void WriteSimpleSwapGroup(PartsText& out, std::string_view group, std::string_view property) {
  out << " ..SwapGroup   " << Quoted{group} << "\n"
      << "  ...SwapID    \"P1\"\n"
         "  ...SwapIDProperties  \"P1\"\n"
      << "   ....Prop " << Quoted{property} << ",  " << Quoted{group} << ", \"Text\"\n";
}

// The names (or pin numbers) of a cell's ports: complementary ports by name,
// the others by their members, in the symbol's order. One list serves every
// cell; its tables keep their room.
class CPortLists {
 public:
  void Collect(const PcbCell& cell, bool pinNumbers) {
    complementary_.clear();
    plain_.clear();
    ForEachPort(*cell.symbol, [this, pinNumbers](const edif::CItem& item, const std::string& name) {
      const PortTexts texts = ReadPortTexts(item.GetAttributes());
      if (!texts.complementaryPin.empty()) {
        complementary_.push_back(name);
        return;
      }
      const std::string_view members = texts.pinNumbers;
      if (members.empty()) {
        plain_.push_back(pinNumbers ? texts.pinNumber : std::string_view(name));
        return;
      }
      if (!SplitPairViews(members, pairs_)) return;
      KeepFirstOfEachKey(pairs_);
      for (const auto& [member, number] : pairs_) plain_.push_back(pinNumbers ? number : member);
    });
  }
  const std::vector<std::string_view>& Complementary() const { return complementary_; }
  const std::vector<std::string_view>& Plain() const { return plain_; }

 private:
  std::vector<std::string_view> complementary_;
  std::vector<std::string_view> plain_;
  std::vector<std::pair<std::string_view, std::string_view>> pairs_;
};

// A complementary port written at its positive pin, or alone without a
// partner: its attributes, its partner's name and its gate. False for the
// negative pin of a pair and for ports that lack their pair attributes.
struct GatePort {
  const edif::CItem* item = nullptr;
  std::string_view complementaryPin;
  std::string_view pinNumber;
  std::string_view partner;
  std::string_view gate;
};

bool FindGatePort(const PcbCells& cells, const PcbCell& cell, std::string_view name, GatePort& gate) {
  gate.item = cells.GetPort(name);
  if (gate.item == nullptr) return false;
  const PortTexts texts = ReadPortTexts(gate.item->GetAttributes());
  const std::string_view polarization = texts.polarization;
  gate.complementaryPin = texts.complementaryPin;
  gate.pinNumber = texts.pinNumber;
  if (polarization.empty() || gate.complementaryPin.empty()) return false;
  gate.partner = cells.FindPortByPinNumber(gate.complementaryPin);
  gate.gate = cells.GetGate(cell, name);
  return port::IEquals(polarization, "POS") || gate.partner.empty();
}

// Pin names as the file shows them. The same names come back in symbol
// after symbol (I0, A[3], GND): each is formatted once per file.
class CPinNames {
 public:
  explicit CPinNames(bool format) : format_(format) {}
  std::string_view operator()(std::string_view name) {
    if (!format_) return name;
    auto found = formatted_.find(name);
    if (found == formatted_.end()) {
      std::string key(name);
      std::string formatted = FormatPinName(key, true);
      found = formatted_.emplace(std::move(key), std::move(formatted)).first;
    }
    return found->second;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };
  bool format_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> formatted_;
};

void WriteSymbols(PartsText& out, PcbCells& cells, const PartsFileOptions& options) {
  CPinNames pinNames(options.formatPinNames);
  CPortLists lists;
  for (const PcbCell& cell : cells.Cells()) {
    const std::string group = MakeSymbolReference(*cell.cellName, "", options.sourceKind);
    out << " ..Symbol " << Quoted{MakeSymbolReference(*cell.cellName, options.partitionName, options.sourceKind)}
        << "\n"
        << "  ...Default\n";
    lists.Collect(cell, false);
    if (!lists.Complementary().empty()) cells.IndexPorts(cell);
    if (!lists.Plain().empty()) {
      out << "  ...Symbol_SwapGroup " << Quoted{group} << "\n";
      for (const std::string_view name : lists.Plain()) out << "   ....PinName " << Quoted{pinNames(name)} << "\n";
    }
    for (const std::string_view name : lists.Complementary()) {
      GatePort gate;
      if (!FindGatePort(cells, cell, name, gate)) continue;
      out << "  ...Symbol_SwapGroup \"" << group << "_gate_" << gate.gate << "\"\n"
          << "   ....PinName " << Quoted{pinNames(name)} << "\n";
      if (!gate.partner.empty()) out << "   ....PinName " << Quoted{pinNames(gate.partner)} << "\n";
    }
    out.Next();
  }
}

void WriteSlots(PartsText& out, PcbCells& cells, const PartsFileOptions& options) {
  CPortLists lists;
  for (const PcbCell& cell : cells.Cells()) {
    const std::string symbolName = MakeSymbolReference(cell.symbol->NameGet(), "", options.sourceKind);
    lists.Collect(cell, true);
    if (!lists.Complementary().empty()) cells.IndexPorts(cell);
    if (!lists.Plain().empty()) {
      out << "  ...Slot_SwapGroup " << Quoted{symbolName} << "\n";
      for (const std::string_view number : lists.Plain()) out << "   ....PinNumber " << Quoted{number} << "\n";
    }
    for (const std::string_view name : lists.Complementary()) {
      GatePort gate;
      if (!FindGatePort(cells, cell, name, gate)) continue;
      out << "  ...Slot_SwapGroup \"" << symbolName << "_gate_" << gate.gate << "\"\n"
          << "   ....PinNumber "
          << Quoted{gate.pinNumber} << "\n";
      if (!gate.partner.empty()) out << "   ....PinNumber " << Quoted{gate.complementaryPin} << "\n";
    }
    out.Next();
  }
}

void WriteSupplySlots(PartsText& out, const CPinClassTable::PinMap& pins) {
  for (const auto& [pin, signal] : pins)
    out << "  ...Slot_SwapGroup    " << Quoted{signal} << "\n"
        << "   ....PinNumber " << Quoted{pin} << "\n";
}

void WriteNoConnectSlots(PartsText& out, const CPinClassTable& table) {
  for (const auto& [pin, signal] : table.Unusable()) {
    if (table.IsUnusedSupplyPin(pin)) continue;
    out << "  ...Slot_SwapGroup    \"No Connect\"\n"
        << "   ....PinNumber " << Quoted{pin} << "\n";
  }
}

// The parts file through the scrambled stream, into a temporary file renamed
// over the target once it is whole. False (with a message unless the file
// cannot be created at all) on any failure.
bool WriteScrambledFile(const std::string& path, const edif::CEdifDocument& document,
                        const PartsFileOptions& options) {
  // A target that is refused (a folder, a FIFO, a device, a read-only file)
  // or cannot be written is said with the reason, and left as it was.
  port::AtomicFile file(path);
  auto refused = [&] {
    const std::string& why = file.Error();
    std::cerr << "Cannot write " << path << (why.empty() ? "" : ": " + why) << '\n';
    return false;
  };
  std::FILE* stream = file.Stream();
  if (stream == nullptr) return refused();
  pfdexp::hkpstreambuf buffer(stream, false);
  std::ostream out(&buffer);
  WritePartsText(out, document, options);
  out.flush();
  // A write the stream refused (a full disk, the file-size limit) is left in
  // its error state: closing the file finds it and gives the reason.
  if (!out || !buffer.IsGood()) {
    file.Close();
    return refused();
  }
  if (!file.Commit()) return refused();
  return true;
}

}  // namespace

std::map<std::string, std::string> ParsePinSignalList(const std::string& text) {
  static const boost::regex pair(R"(^([^ ]+) +([^ ]+)$)");
  std::map<std::string, std::string> pins;
  std::vector<std::string> pieces;
  cpp::Split(pieces, text, ',');
  boost::smatch m;
  for (const std::string& piece : pieces)
    if (!piece.empty() && boost::regex_match(piece, m, pair)) pins.emplace(m[1], m[2]);
  return pins;
}

CPinClassTable::CPinClassTable(const edif::CEdifDocument& document) {
  const edif::CAttributes& attributes = document.GetAttributes();
  auto list = [&attributes](const char* name) { return ParsePinSignalList(get_internal_attribute(attributes, name)); };
  usedVcc_ = list("PFD_USED_VCC_PINS");
  usedGnd_ = list("PFD_USED_GND_PINS");
  unusable_ = list("PFD_UNASSIGNED_PINS");
  const PinMap notConnected = list("PFD_NOTCONNECTED_PINS");
  unusable_.insert(notConnected.begin(), notConnected.end());
  const PinMap implicit = list("PFD_IMPLICIT_SIGNALS");
  auto fillUnused = [&](const char* name, PinMap& unused) {
    for (const auto& [pin, signal] : list(name)) {
      auto renamed = implicit.find(pin);
      const std::string& supply = renamed == implicit.end() ? signal : renamed->second;
      unused.emplace(pin, supply);
      supplySignals_.insert(supply);
    }
  };
  fillUnused("PFD_NOTUSED_VCC_PINS", unusedVcc_);
  fillUnused("PFD_NOTUSED_GND_PINS", unusedGnd_);
}

std::string MakeSymbolReference(const std::string& name, const std::string& prefix, int sourceKind) {
  const bool convert = sourceKind == 2 || sourceKind == 4 || sourceKind == 5;
  const std::string symbol = convert ? edif::symbolName2import(name) : name;
  return prefix.empty() ? symbol : prefix + ":" + symbol;
}

std::string FormatPinName(const std::string& name, bool format) {
  return format ? FormatIndexedName(name, "a0", false) : name;
}

std::string FindPartNumber(const edif::CEdifDocument& document, int sourceKind) {
  const PartAttributes* attributes = PartAttributesOf(sourceKind);
  return attributes ? FindLastSymbolAttribute(document, attributes->number, attributes->numberOwner, false) : "";
}

std::string FindPartName(const edif::CEdifDocument& document, int sourceKind) {
  const PartAttributes* attributes = PartAttributesOf(sourceKind);
  return attributes ? FindLastSymbolAttribute(document, attributes->name, attributes->nameOwner, true) : "";
}

std::string GetTopCellName(const edif::CEdifDocument& document) {
  const auto [libraryName, cellName] = document.GetTopLevel();
  if (libraryName.empty()) return "";
  const edif::CLibrary* library = document.getLib(libraryName);
  const edif::CCell* cell = library ? library->getCell(cellName) : nullptr;
  if (cell == nullptr) return "";
  const std::string name = get_attribute(cell->GetAttributes(), "PFD_CELL", kCellOwner);
  return !name.empty() ? name : get_attribute(cell->GetAttributes(), "PFD_PACKAGE", kCellOwner);
}

std::string FindPortByPinNumber(const edif::CSymbol& symbol, const std::string& pinNumber) {
  std::string found;
  ForEachPort(symbol, [&](const edif::CItem& item, const std::string& name) {
    if (found.empty() &&
        cpp::EqualNoCase(get_attribute(item.GetAttributes(), "PFD_PINNUMBER", kPinNumberOwner), pinNumber))
      found = name;
  });
  return found;
}

void WritePartsText(std::ostream& stream, const edif::CEdifDocument& document, const PartsFileOptions& options) {
  PcbCells cells(document);
  const CPinClassTable pins(document);
  PartsText out(stream);
  WritePartsFileHeader(out, document, options);
  WriteSwapGroups(out, cells, options, pins);
  for (const std::string& signal : pins.SupplySignals()) WriteSimpleSwapGroup(out, signal, "Supply");
  WriteSimpleSwapGroup(out, "No Connect", "Pin Type");
  WriteSymbols(out, cells, options);
  out << " ..Slots\n";
  WriteSlots(out, cells, options);
  WriteSupplySlots(out, pins.UnusedVcc());
  WriteSupplySlots(out, pins.UnusedGnd());
  WriteNoConnectSlots(out, pins);
}

bool WritePartsFile(const edif::CEdifDocument& document, const std::string& projectPath,
                    const std::string& outputPath, bool swapGroups, bool singleGroup, const std::string& toolPath,
                    const std::string& lmcPath, const std::string& toolPartition,
                    const std::vector<std::string>& pdbList, const std::string& numberOverride,
                    const std::string& nameOverride, int sourceKind, const std::string& partitionName,
                    const std::string& fallbackPartitionName, bool formatPinNames) {
  PartsFileOptions options;
  options.swapGroups = swapGroups;
  options.singleGroup = singleGroup;
  options.numberOverride = numberOverride;
  options.nameOverride = nameOverride;
  options.sourceKind = sourceKind;
  options.partitionName = partitionName.empty() && pdbList.empty() ? fallbackPartitionName : partitionName;
  options.formatPinNames = formatPinNames;
  const std::string path = cpp::ToNativePath(outputPath);
  if (!WriteScrambledFile(path, document, options)) return false;

  bool result = true;
  if (!lmcPath.empty() && !toolPartition.empty()) {
    result = RunPartsToolWithLmc(projectPath, path, toolPath, lmcPath, toolPartition);
    cpp::RemoveFile(path);
  } else if (!pdbList.empty()) {
    for (const std::string& pdb : pdbList)
      result = RunPartsTool(projectPath, path, toolPath, cpp::Path(pdb)) && result;
    cpp::RemoveFile(path);
  }
  return result;
}
