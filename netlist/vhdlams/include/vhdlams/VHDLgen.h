#pragma once
// The design-and-writer object of one netlister run. Every VHDL writer is an
// operation of VHDLgen; its fields are how the writers hand information to
// one another while the hierarchy is walked (the net tables, the port and
// buffer maps of the block being written, the model read last). One run makes
// one VHDLgen and destroys it at its end, so a process may run the netlister
// several times.
//
// Ownership: the net tables own their records; maps that point at records
// (the spare signals) are emptied together with the table that holds them.
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kelmar/Kelmar.h"
#include "vhdlams/netdata.h"
#include "vhdlams/vhdl_names.h"

namespace profile {
class IniFile;
}

namespace vhdlams {

using StringMap = std::map<std::string, std::string, std::less<>>;

class VHDLgen {
 public:
  VHDLgen();
  ~VHDLgen();
  VHDLgen(const VHDLgen&) = delete;
  VHDLgen& operator=(const VHDLgen&) = delete;

  void SetUseRefdes(bool use) { useRefdes = use; }
  // Only the first call has an effect.
  void SetOneFile(bool one);
  void AddContextClause(std::string_view line) { contextClauses.emplace_back(line); }
  void AddSpiceLibrary(std::string_view entry) { spiceLibraries.emplace_back(entry); }

  // The stream entity and architecture text goes to (standard output until a file is open).
  std::ostream& Out() { return *out; }

  // The run's ini file ("sknetlister.ini", read into memory) and where it was found.
  void UseSettingsFile(const profile::IniFile& ini, std::string path);
  const profile::IniFile& Ini() const { return *ini_; }
  const std::string& IniPath() const { return iniPath_; }
  // The snapshot of the open design.
  void SetSnapshot(const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot) { snapshot_ = snapshot; }

  // --- Walk and output files ------------------------------------------------
  using BlockCallback = bool (VHDLgen::*)(const Kelmar::ContainerT<Kelmar::IBlock>& block);
  void ReadDefaultTypes();
  bool WalkHierarchy(const Kelmar::ContainerT<Kelmar::IBlock>& block, BlockCallback callback);
  bool CollectDomainsAndGlobalNets(const Kelmar::ContainerT<Kelmar::IBlock>& block);
  bool WriteBlock(const Kelmar::ContainerT<Kelmar::IBlock>& block);
  void MakeOutputFolder(const std::string& designName, bool generateSymbol);
  void WriteNetUidMap(const std::string& designName, const std::string& currentDirectory);
  bool OpenVhdlFile(const std::string& fileName);
  bool OpenConfigurationFile(const std::string& fileName);
  void WriteFileHeader();
  void WriteGlobalSignalsPackage();
  // Commits every output file; false when one could not be written (reported).
  bool CloseOutputs();

  // --- Entities and configurations ------------------------------------------
  bool WriteEntity(const Kelmar::ContainerT<Kelmar::IBlock>& block);
  bool WriteEmptyArchitecture(const Kelmar::ContainerT<Kelmar::IBlock>& block);
  void WriteConfigurationHeader();
  bool WriteBlockConfiguration(const Kelmar::ContainerT<Kelmar::IBlock>& block);

  // --- Fields, in the order the writers meet them -------------------------
  StringMap netIdMap;              // net key to net internal id
  std::string assignedPins;        // symbol pins of the assigned port entries of the model read last
  StringMap genericPropertyNames;  // generic name to the component attribute supplying its value
  StringMap genericValues;         // generic name to its value in the model-mapping file
  StringMap pinPorts;              // symbol pin to model port
  StringMap instanceNames;         // instance labels of the block (a set)
  StringMap adjustedLabels;        // labels given out by AdjustInstanceLabel in the block
  std::vector<std::string> mappingWarnings;  // model-mapping warnings printed so far

  std::ostream* out = &std::cout;     // entity and architecture text
  std::ostream* cfgOut = &std::cout;  // configuration text
  bool oneFile = false;
  std::string currentPath;   // folder "/" file name of the output file opened last
  std::string outputFolder;  // "genhdl/<design>" or "hdl"
  Indentation indent{3};
  bool useRefdes = false;

  DefaultTypes defaultTypes;   // before the tables: they refer to it
  NetTable globalNets{defaultTypes};  // global nets, domain records, reference terminals
  NetTable blockNets{defaultTypes};   // nets, buses and ports of the block being written

  std::vector<std::string> contextClauses;
  std::vector<std::string> spiceLibraries;
  StringMap portBuffers;        // port name (parenthesis form) to buffer signal name
  StringMap portBuffersLegal;   // legal port name to legal buffer signal name
  StringMap portNets;           // port name to the label of its net inside the block
  StringMap netPinModes;        // net name to the port mode its component pins imply
  StringMap portModes;          // port name (parenthesis form) to its declared mode
  StringMap suffixedDeclNames;  // component declaration names made with a numeric suffix
  StringMap componentDecls;     // component identity to component declaration name
  std::map<std::string, bool, std::less<>> arrayNotReplicated;  // identity: written as one instance
  bool mappingHasRanges = false;
  bool modelFound = false;
  std::string openSignal;       // spare signal for unconnected element formals
  std::map<std::string, netdata*, std::less<>> spareSignals;  // base text to a record of blockNets
  StringMap portMapLines;       // sort key of a formal to its association text

 private:
  bool oneFileSet_ = false;
  const profile::IniFile* ini_;
  std::string iniPath_;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot_;
};

}  // namespace vhdlams
