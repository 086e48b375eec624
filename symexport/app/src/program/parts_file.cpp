// The parts-database file: its text from the document's attributes, written
// through the scrambled stream, then the parts library tool. The ports of a
// PCB symbol are indexed once per cell (by name and by pin number), so the
// file costs time in proportion to the library.
#include "app/parts_file.h"

#include <boost/regex.hpp>
#include <iostream>
#include <unordered_map>

#include "app/hkp_stream.h"
#include "app/parts_tool.h"
#include "app/pin_numbers.h"
#include "cpp/files.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "port/textfile.h"
#include "translate/bus_names.h"

namespace {

using edif::get_attribute;
using edif::get_internal_attribute;

constexpr int kPinNumberOwner = 0;
constexpr int kCellOwner = 1;

// One PCB cell: its first view and the symbol of its name, with their ports
// indexed, and the gates of its complementary ports (port name -> group).
struct PcbCell {
  std::string libraryName;
  std::string cellName;
  const edif::CView* view = nullptr;
  const edif::CSymbol* symbol = nullptr;
  std::unordered_map<std::string, const edif::CItem*> portsByName;  // lower case; the view's first
  std::unordered_map<std::string, std::string> portByPinNumber;     // lower case; the symbol's first
  std::map<std::string, std::string> gates;

  const edif::CItem* GetPort(const std::string& name) const {
    auto found = portsByName.find(cpp::ToLower(name));
    return found == portsByName.end() ? nullptr : found->second;
  }
  std::string FindPortByPinNumber(const std::string& pinNumber) const {
    auto found = portByPinNumber.find(cpp::ToLower(pinNumber));
    return found == portByPinNumber.end() ? std::string() : found->second;
  }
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

const edif::CSymbol* GetCellSymbol(const edif::CEdifDocument& document, const std::string& libraryName,
                                   const std::string& cellName) {
  const edif::CView* view = GetCellView(document, libraryName, cellName);
  return view ? view->getSymbol(cellName) : nullptr;
}

std::vector<PcbCell> CollectPcbCells(const edif::CEdifDocument& document) {
  std::vector<PcbCell> cells;
  for (auto library = document.beginLib(); library != document.endLib(); ++library) {
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell(); ++cell) {
      const std::string& libraryName = (*library)->GetName();
      const std::string& cellName = (*cell)->GetName();
      const edif::CSymbol* symbol = GetCellSymbol(document, libraryName, cellName);
      if (symbol == nullptr || !symbol->IsPCB()) continue;
      PcbCell pcb{libraryName, cellName, GetCellView(document, libraryName, cellName), symbol, {}, {}, {}};
      for (const auto& viewSymbol : pcb.view->GetSymbols())
        for (const auto& item : viewSymbol->GetItems())
          if (const auto* port = dynamic_cast<const edif::CPort*>(item.get()))
            pcb.portsByName.emplace(cpp::ToLower(port->GetName()), item.get());
      ForEachPort(*symbol, [&pcb](const edif::CItem& item, const std::string& name) {
        pcb.portByPinNumber.emplace(cpp::ToLower(get_attribute(item.GetAttributes(), "PFD_PINNUMBER", kPinNumberOwner)),
                                    name);
      });
      cells.push_back(std::move(pcb));
    }
  }
  return cells;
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
  std::string value;
  for (auto library = document.beginLib(); library != document.endLib(); ++library)
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell(); ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view)
        for (auto symbol = (*view)->beginSymbols(); symbol != (*view)->endSymbols(); ++symbol) {
          if (pcbOnly && !(*symbol)->IsPCB()) continue;
          if (const edif::CAttribute* attribute = (*symbol)->GetAttributes().getAttribute(name, owner))
            value = attribute->GetValue();
        }
  return value;
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

void WritePartsFileHeader(std::ostream& out, const edif::CEdifDocument& document, const PartsFileOptions& options) {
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
      << ".Number " << Quoted(number) << "\n"
      << " ..Name " << Quoted(name) << "\n"
      << "  ...Default\n"
         " ..Label \"\"\n"
         "  ...Default\n"
         " ..Desc \"\"\n"
         " ..RefPrefix \"U\"\n"
      << " ..TopCell " << Quoted(GetTopCellName(document)) << "\n"
      << " ..BottomCell \"\"\n"
         " ..Prop \"Type\", \"FPGA\", \"Text\"\n";
}

std::string PinTypeOf(const edif::CItem& item, const std::string& pinNumber, const CPinClassTable& pins) {
  if (pins.IsUsedVcc(pinNumber)) return "Power";
  if (pins.IsUsedGnd(pinNumber)) return "Ground";
  switch (edif::get_port_direction(item.GetAttributes())) {
    case 0: return "Input";
    case 1: return "Output";
    case 2: return "Bidir";
    default: return "";
  }
}

// The swap groups of one cell's ports, in the symbol's order.
class CWriteSwapGroup : public edif::CConstItemVisitor {
 public:
  CWriteSwapGroup(const PcbCell& cell, const PartsFileOptions& options, const CPinClassTable& pins)
      : cell_(cell), options_(options), pins_(pins) {}

  void visitPort(const edif::CItem& item, const edif::IPort& port) override {
    const edif::CAttributes& attributes = item.GetAttributes();
    PairMap groups;
    ParsePairMap(get_internal_attribute(attributes, "PFD_SWAPGROUPS"), groups);
    for (auto& [member, group] : groups) {
      if (options_.swapGroups && group != "NOSWAP") {
        if (options_.singleGroup) group = "SINGLE_SWAPGROUP";
      } else {
        group = std::to_string(counter_++);
      }
    }
    const std::string complementaryPin = get_internal_attribute(attributes, "PFD_CMPLPIN");
    PairVector entries;
    ParsePairVector(get_internal_attribute(attributes, "PFD_PINNUMBERS"), entries);
    std::string pinNumber;
    std::string group;
    if (!entries.empty()) {
      pinNumber = entries.front().second;
      auto found = groups.find(entries.front().first);
      if (found != groups.end()) {
        group = found->second;
      } else {
        groups.emplace(entries.front().first, "");
      }
    }
    const std::string type = PinTypeOf(item, pinNumber, pins_);
    if (complementaryPin.empty()) {
      for (const auto& [member, settled] : groups) plainGroups_.push_back(settled);
      plainTypes_[group] = type;
      return;
    }
    hasComplementary_ = true;
    const std::string partner = cell_.FindPortByPinNumber(complementaryPin);
    if (partner.empty()) {
      group += "_" + port.GetName();
      unpaired_.insert(group);
    } else if (auto paired = portGroups_.find(partner); paired != portGroups_.end()) {
      group = paired->second;
    }
    complementaryGroups_.insert(group);
    portGroups_.emplace(port.GetName(), group);
    complementaryTypes_[group] = type;
  }
  void visitOther(const edif::CItem&, int) override {}

  void Write(std::ostream& out, const std::string& symbolName) const {
    if (!plainGroups_.empty()) {
      out << " ..SwapGroup " << Quoted(symbolName) << "\n";
      for (const std::string& group : plainGroups_) out << "  ...SwapID    " << Quoted("P" + group) << "\n";
      for (const auto& [group, type] : plainTypes_) WriteIdentity(out, group, type);
    }
    if (!hasComplementary_) return;
    for (const std::string& group : complementaryGroups_) {
      out << " ..SwapGroup " << Quoted(symbolName + "_gate_" + group) << "\n";
      auto found = complementaryTypes_.find(group);
      const std::string type = found == complementaryTypes_.end() ? std::string() : found->second;
      if (unpaired_.count(group) != 0) {
        out << "  ...SwapID    \"P1\"\n";
        WriteIdentity(out, "1", type);
      } else {
        out << "  ...SwapID    \"P1\"\n"
               "  ...SwapID    \"P2\"\n";
        WriteIdentity(out, "1", type);
        WriteIdentity(out, "2", type);
      }
    }
  }

  const std::map<std::string, std::string>& PortGroups() const { return portGroups_; }

 private:
  static void WriteIdentity(std::ostream& out, const std::string& group, const std::string& type) {
    out << "  ...SwapIDProperties    " << Quoted("P" + group) << "\n"
        << "   ....Prop \"Pin Type\",    " << Quoted(type) << ",   \"Text\"\n";
  }

  const PcbCell& cell_;
  const PartsFileOptions& options_;
  const CPinClassTable& pins_;
  int counter_ = 1;
  bool hasComplementary_ = false;
  std::vector<std::string> plainGroups_;
  std::map<std::string, std::string> plainTypes_;
  std::set<std::string> complementaryGroups_;  // distinct, in byte order
  std::map<std::string, std::string> complementaryTypes_;
  std::map<std::string, std::string> portGroups_;
  std::set<std::string> unpaired_;
};

void WriteCellSwapGroups(std::ostream& out, PcbCell& cell, const PartsFileOptions& options,
                         const CPinClassTable& pins) {
  CWriteSwapGroup visitor(cell, options, pins);
  cell.symbol->accept(visitor);
  cell.gates.insert(visitor.PortGroups().begin(), visitor.PortGroups().end());
  visitor.Write(out, MakeSymbolReference(cell.symbol->NameGet(), "", options.sourceKind));
}

void WriteSwapGroups(std::ostream& out, std::vector<PcbCell>& cells, const PartsFileOptions& options,
                     const CPinClassTable& pins) {
  for (PcbCell& cell : cells) WriteCellSwapGroups(out, cell, options, pins);
}

void WriteSimpleSwapGroup(std::ostream& out, const std::string& group, const std::string& property) {
  out << " ..SwapGroup   " << Quoted(group) << "\n"
      << "  ...SwapID    \"P1\"\n"
         "  ...SwapIDProperties  \"P1\"\n"
      << "   ....Prop " << Quoted(property) << ",  " << Quoted(group) << ", \"Text\"\n";
}

// The names (or pin numbers) of a cell's ports: complementary ports by name,
// the others by their members, in the symbol's order.
struct PortLists {
  std::vector<std::string> complementary;
  std::vector<std::string> plain;
};

PortLists CollectPortLists(const PcbCell& cell, bool pinNumbers) {
  PortLists lists;
  ForEachPort(*cell.symbol, [&lists, pinNumbers](const edif::CItem& item, const std::string& name) {
    const edif::CAttributes& attributes = item.GetAttributes();
    if (!get_internal_attribute(attributes, "PFD_CMPLPIN").empty()) {
      lists.complementary.push_back(name);
      return;
    }
    const std::string members = get_internal_attribute(attributes, "PFD_PINNUMBERS");
    if (members.empty()) {
      lists.plain.push_back(pinNumbers ? get_attribute(attributes, "PFD_PINNUMBER", kPinNumberOwner) : name);
      return;
    }
    PairMap pairs;
    ParsePairMap(members, pairs);
    for (const auto& [member, number] : pairs) lists.plain.push_back(pinNumbers ? number : member);
  });
  return lists;
}

// A complementary port written at its positive pin, or alone without a
// partner: its attributes, its partner's name and its gate. False for the
// negative pin of a pair and for ports that lack their pair attributes.
struct GatePort {
  const edif::CItem* item = nullptr;
  std::string complementaryPin;
  std::string partner;
  std::string gate;
};

bool FindGatePort(const PcbCell& cell, const std::string& name, GatePort& gate) {
  gate.item = cell.GetPort(name);
  if (gate.item == nullptr) return false;
  const std::string polarization = get_internal_attribute(gate.item->GetAttributes(), "PFD_PINPOLARIZATION");
  gate.complementaryPin = get_internal_attribute(gate.item->GetAttributes(), "PFD_CMPLPIN");
  if (polarization.empty() || gate.complementaryPin.empty()) return false;
  gate.partner = cell.FindPortByPinNumber(gate.complementaryPin);
  auto found = cell.gates.find(name);
  gate.gate = found == cell.gates.end() ? std::string() : found->second;
  return cpp::EqualNoCase(polarization, "POS") || gate.partner.empty();
}

// Pin names as the file shows them. The same names come back in symbol
// after symbol (I0, A[3], GND): each is formatted once per file.
class CPinNames {
 public:
  explicit CPinNames(bool format) : format_(format) {}
  const std::string& operator()(const std::string& name) {
    if (!format_) return name;
    auto found = formatted_.find(name);
    if (found == formatted_.end()) found = formatted_.emplace(name, FormatPinName(name, true)).first;
    return found->second;
  }

 private:
  bool format_;
  std::unordered_map<std::string, std::string> formatted_;
};

void WriteCellSymbol(std::ostream& out, const PcbCell& cell, const PartsFileOptions& options, CPinNames& pinNames) {
  const std::string group = MakeSymbolReference(cell.cellName, "", options.sourceKind);
  out << " ..Symbol " << Quoted(MakeSymbolReference(cell.cellName, options.partitionName, options.sourceKind))
      << "\n"
      << "  ...Default\n";
  const PortLists lists = CollectPortLists(cell, false);
  if (!lists.plain.empty()) {
    out << "  ...Symbol_SwapGroup " << Quoted(group) << "\n";
    for (const std::string& name : lists.plain)
      out << "   ....PinName " << Quoted(pinNames(name)) << "\n";
  }
  for (const std::string& name : lists.complementary) {
    GatePort gate;
    if (!FindGatePort(cell, name, gate)) continue;
    out << "  ...Symbol_SwapGroup " << Quoted(group + "_gate_" + gate.gate) << "\n"
        << "   ....PinName " << Quoted(pinNames(name)) << "\n";
    if (!gate.partner.empty())
      out << "   ....PinName " << Quoted(pinNames(gate.partner)) << "\n";
  }
}

void WriteSymbols(std::ostream& out, const std::vector<PcbCell>& cells, const PartsFileOptions& options) {
  CPinNames pinNames(options.formatPinNames);
  for (const PcbCell& cell : cells) WriteCellSymbol(out, cell, options, pinNames);
}

void WriteCellSlots(std::ostream& out, const PcbCell& cell, const PartsFileOptions& options) {
  const std::string symbolName = MakeSymbolReference(cell.symbol->NameGet(), "", options.sourceKind);
  const PortLists lists = CollectPortLists(cell, true);
  if (!lists.plain.empty()) {
    out << "  ...Slot_SwapGroup " << Quoted(symbolName) << "\n";
    for (const std::string& number : lists.plain) out << "   ....PinNumber " << Quoted(number) << "\n";
  }
  for (const std::string& name : lists.complementary) {
    GatePort gate;
    if (!FindGatePort(cell, name, gate)) continue;
    out << "  ...Slot_SwapGroup " << Quoted(symbolName + "_gate_" + gate.gate) << "\n"
        << "   ....PinNumber "
        << Quoted(get_attribute(gate.item->GetAttributes(), "PFD_PINNUMBER", kPinNumberOwner)) << "\n";
    if (!gate.partner.empty()) out << "   ....PinNumber " << Quoted(gate.complementaryPin) << "\n";
  }
}

void WriteSlots(std::ostream& out, const std::vector<PcbCell>& cells, const PartsFileOptions& options) {
  for (const PcbCell& cell : cells) WriteCellSlots(out, cell, options);
}

void WriteSupplySlots(std::ostream& out, const CPinClassTable::PinMap& pins) {
  for (const auto& [pin, signal] : pins)
    out << "  ...Slot_SwapGroup    " << Quoted(signal) << "\n"
        << "   ....PinNumber " << Quoted(pin) << "\n";
}

void WriteNoConnectSlots(std::ostream& out, const CPinClassTable& table) {
  for (const auto& [pin, signal] : table.Unusable()) {
    if (table.IsUnusedSupplyPin(pin)) continue;
    out << "  ...Slot_SwapGroup    \"No Connect\"\n"
        << "   ....PinNumber " << Quoted(pin) << "\n";
  }
}

// The parts file through the scrambled stream, into a temporary file renamed
// over the target once it is whole. False (with a message unless the file
// cannot be created at all) on any failure.
bool WriteScrambledFile(const std::string& path, const edif::CEdifDocument& document,
                        const PartsFileOptions& options) {
  port::AtomicFile file(path);
  if (!file.IsOpen()) return false;
  pfdexp::hkpstreambuf buffer(file.Stream(), false);
  std::ostream out(&buffer);
  WritePartsText(out, document, options);
  out.flush();
  if (!out || !buffer.IsGood() || !file.Commit()) {
    std::cerr << "Cannot write " << path << '\n';
    return false;
  }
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

void WritePartsText(std::ostream& out, const edif::CEdifDocument& document, const PartsFileOptions& options) {
  std::vector<PcbCell> cells = CollectPcbCells(document);
  const CPinClassTable pins(document);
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
      result = RunPartsTool(projectPath, path, toolPath, cpp::NormalizePath(pdb)) && result;
    cpp::RemoveFile(path);
  }
  return result;
}
