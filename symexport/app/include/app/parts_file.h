#pragma once
// The parts-database file written beside exported symbols: the part (number,
// name, top cell), the swap groups of each PCB symbol's pins, the supply and
// no-connect groups of the device, the symbols with their pin names and the
// slots with their pin numbers, all from the attributes of the editor's
// document. It is always written scrambled, then handed to the parts library
// tool when one is asked for, and removed after the tool ran.
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "edif/document.h"

// What the text of the file depends on besides the document.
struct PartsFileOptions {
  bool swapGroups = false;    // keep the ports' swap-group names instead of numbering each member
  bool singleGroup = false;   // with swapGroups, every named group becomes SINGLE_SWAPGROUP
  std::string numberOverride;
  std::string nameOverride;
  int sourceKind = 1;         // which attributes hold the part number and name (1: the exporter's)
  std::string partitionName;  // prefix of the symbol references
  bool formatPinNames = true; // bus members as D3 rather than D<3>
};

// Writes the file of the document's symbols, then runs the tool when one is
// named with an lmc file and a tool partition, or with parts libraries, and
// removes the file after the runs. False when the file cannot be written
// ("Cannot write <path>" on standard error unless its folder is missing or
// closed to us) or a tool run failed.
bool WritePartsFile(const edif::CEdifDocument& document, const std::string& projectPath,
                    const std::string& outputPath, bool swapGroups, bool singleGroup, const std::string& toolPath,
                    const std::string& lmcPath, const std::string& toolPartition,
                    const std::vector<std::string>& pdbList, const std::string& numberOverride,
                    const std::string& nameOverride, int sourceKind, const std::string& partitionName,
                    const std::string& fallbackPartitionName, bool formatPinNames);

// The plain text of the file (LF line ends).
void WritePartsText(std::ostream& out, const edif::CEdifDocument& document, const PartsFileOptions& options);

// Pin lists "pin signal,pin signal": pieces of two words separated by blanks,
// any other piece skipped; the first signal of a pin stays.
std::map<std::string, std::string> ParsePinSignalList(const std::string& text);

// The pin classes the document lists: used supply and ground pins, pins that
// cannot be used, and unused supply and ground pins with their signals
// (renamed through the implicit signals), whose signals form the supply groups.
class CPinClassTable {
 public:
  using PinMap = std::map<std::string, std::string>;

  explicit CPinClassTable(const edif::CEdifDocument& document);
  bool IsUsedVcc(std::string_view pin) const { return !usedVcc_.empty() && usedVcc_.count(std::string(pin)) != 0; }
  bool IsUsedGnd(std::string_view pin) const { return !usedGnd_.empty() && usedGnd_.count(std::string(pin)) != 0; }
  bool IsUnusedSupplyPin(const std::string& pin) const {
    return unusedVcc_.count(pin) != 0 || unusedGnd_.count(pin) != 0;
  }
  const PinMap& Unusable() const { return unusable_; }
  const PinMap& UnusedVcc() const { return unusedVcc_; }
  const PinMap& UnusedGnd() const { return unusedGnd_; }
  const std::set<std::string>& SupplySignals() const { return supplySignals_; }

 private:
  PinMap usedVcc_;
  PinMap usedGnd_;
  PinMap unusable_;
  PinMap unusedVcc_;
  PinMap unusedGnd_;
  std::set<std::string> supplySignals_;
};

// The name (converted for source kinds 2, 4 and 5), after "prefix:" when there is a prefix.
std::string MakeSymbolReference(const std::string& name, const std::string& prefix, int sourceKind);
// With format, each index group of the name replaced by its index (D<3> gives D3).
std::string FormatPinName(const std::string& name, bool format);
// The part number of the last symbol that has one; the part name of the last PCB symbol that has one.
std::string FindPartNumber(const edif::CEdifDocument& document, int sourceKind);
std::string FindPartName(const edif::CEdifDocument& document, int sourceKind);
// The top-level cell's PFD_CELL, else its PFD_PACKAGE; "" without a top-level cell.
std::string GetTopCellName(const edif::CEdifDocument& document);
// The name of the symbol's first port whose pin number is that one (case ignored); "" when none.
std::string FindPortByPinNumber(const edif::CSymbol& symbol, const std::string& pinNumber);
