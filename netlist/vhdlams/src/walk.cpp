// The hierarchy walk, the per-block writer, the output files and their
// header, the global-signals package, default types, instance labels and the
// attribute look-up that the writers share.
#include <filesystem>

#include "attributes.h"
#include "kelmar/Queries.h"
#include "modelmap/model_lookup.h"
#include "port/clock.h"
#include "port/path.h"
#include "port/text.h"
#include "profile/Profile.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

constexpr std::size_t kTypeNameLimit = 254;

std::string LabelOf(const Kelmar::IComp& comp) {
  Kelmar::String label;
  comp.GetLabel(label);
  return label.str();
}

std::string NameOf(const Kelmar::IObject& object) {
  Kelmar::String name;
  object.GetName(name);
  return name.str();
}

void AppendToPath(std::string& path, const std::string& part) {
  if (!path.empty()) path += '\\';
  path += part;
}

}  // namespace

void VHDLgen::ReadDefaultTypes() {
  const auto read = [this](const char* key, const char* fallback) {
    std::string value = Ini().ReadString("DefaultTypes", key, fallback);
    if (value.size() > kTypeNameLimit) {
      PrintMessage(kMsgTypeTooLong, {key, iniPath_, static_cast<int>(kTypeNameLimit)});
      value.resize(kTypeNameLimit);
    }
    return value;
  };
  defaultTypes.scalar = read("SCALAR_TYPE", "std_logic");
  // Without ARRAY_TYPE the array type is std_logic_vector: a bus must not be
  // declared with the scalar type and a range.
  defaultTypes.array = read("ARRAY_TYPE", "std_logic_vector");
}

// The blocks are walked from a work list, not by recursion, so that the
// depth of a hierarchy costs no stack. A block whose walk is complete is not
// walked again: both callbacks would only repeat what they did (the
// written-blocks set, the same keys and ids). The callback of a block comes
// after those of the blocks below it, with instancePath and instanceIdPath
// leading to the block's first occurrence.
bool VHDLgen::WalkHierarchy(const Block& root, BlockCallback callback) {
  struct Frame {
    Block block;
    std::string name;
    std::size_t next = 0;   // the position of the component to visit next
    std::size_t count = 0;  // the block's components
    bool collectIds = false;
    std::size_t pathLength = 0;  // instancePath and instanceIdPath before the block was entered
    std::size_t idPathLength = 0;
  };
  std::unordered_set<std::string> walked;
  std::vector<Frame> stack;
  const auto enter = [&](const Block& block, std::size_t pathLength, std::size_t idPathLength) {
    Frame frame{block, NameOf(*block), 0, block->GetCompCount(), false, pathLength, idPathLength};
    // The internal ids of a block's components are the same in every walk.
    frame.collectIds = idsCollected_.insert(frame.name).second;
    if (frame.collectIds) componentIdMap.Reserve(frame.count);
    stack.push_back(std::move(frame));
  };
  bool result = true;
  enter(root, instancePath.size(), instanceIdPath.size());
  Comp comp;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.count) {
      walked.insert(frame.name);
      const Block block = frame.block;
      const std::size_t pathLength = frame.pathLength;
      const std::size_t idPathLength = frame.idPathLength;
      stack.pop_back();
      if (!(this->*callback)(block)) result = false;
      instancePath.resize(pathLength);
      instanceIdPath.resize(idPathLength);
      continue;
    }
    const std::size_t position = frame.next++;
    if (frame.collectIds) {
      frame.block->GetCompAt(position, Kelmar::Query::kAllComponents, comp);
      const std::string label = LabelOf(*comp);
      componentIdMap.Set(frame.name.empty() ? port::Lower(label) : frame.name + "/" + port::Lower(label),
                         modelmap::ComponentInternalId(comp, uids_));
    }
    frame.block->GetCompAt(position, Kelmar::Query::kBlockInstance, comp);
    if (!comp.IsValid()) continue;
    Block child;
    if (!comp->GetChildBlock(child) || !child.IsValid() || walked.count(NameOf(*child))) continue;
    const std::size_t pathLength = instancePath.size();
    const std::size_t idPathLength = instanceIdPath.size();
    AppendToPath(instancePath, LabelOf(*comp));
    AppendToPath(instanceIdPath, modelmap::ComponentInternalId(comp, uids_));
    enter(child, pathLength, idPathLength);  // `frame` is not used after this
  }
  return result;
}

bool VHDLgen::WriteBlock(const Block& block) {
  const std::string blockName = NameOf(*block);
  if (!writtenBlocks_.insert(blockName).second) return true;
  // The design's own block goes into the file opened for the design.
  const bool designBlock = blockName == designBlockName;
  const bool opened = OpenVhdlFile((designBlock ? designName : blockName) + ".vhd");
  WriteFileHeader();
  EmptyBlockState();
  bool written = WriteEntity(block) && !globalJoinRefused_;
  if (written) written = WriteArchitecture(block);
  // A block that could not be written whole leaves no file (with -onefile, the one file).
  if (!written) files_.Abandon(OutputStream::kVhdl);
  blockNets.RemoveAll();
  spareSignals.clear();
  busMembers_.clear();
  ForgetFacts();
  return written && opened;
}

const std::string& VHDLgen::EntityIdentifier(const std::string& blockName) {
  const auto [entry, added] = entityNames_.try_emplace(blockName);
  if (!added) return entry->second;
  std::string legal = LegalizeVhdlName(blockName).identifier;
  // The units the netlister writes into WORK itself (the package of the
  // global signals, the design's configuration) and the libraries a file
  // names, and the types its ports are declared with, which an entity's
  // name would hide.
  bool writtenUnit = port::IEquals(legal, "gsigdecl") || port::IEquals(legal, "work") || port::IEquals(legal, "std") ||
                     port::IEquals(legal, LegalizeVhdlName(designBlockName + "_cfg").identifier) ||
                     port::IEquals(legal, "std_logic") || port::IEquals(legal, "std_logic_vector") ||
                     port::IEquals(legal, defaultTypes.scalar) || port::IEquals(legal, defaultTypes.array);
  ForEachContextLibrary([&](std::string_view library) { writtenUnit = writtenUnit || port::IEquals(legal, library); });
  if (!legal.empty() && legal[0] != '\\' && (writtenUnit || !entitiesTaken_.insert(legal).second))
    legal = ExtendedIdentifier(blockName);
  entry->second = std::move(legal);
  return entry->second;
}

void VHDLgen::EmptyBlockState() {
  instanceNames.clear();
  netIdentifiers_.clear();
  portBuffers.clear();
  portsReadingTheirGlobal_.clear();
  portNets.clear();
  portNetLabels.clear();
  netPinModes.clear();
  portBusModes.clear();
  netDrivers_.clear();
  floatingNets_.clear();
  busBitsReadingTheirGlobal_.clear();
  globalJoinRefused_ = false;
  sharedBitAssignments.clear();
  listedPortBits.clear();
  elementAliases.clear();
  labelTwins_.clear();
  givenLabels_.clear();
  keptLabels_.clear();
  blockLabels_.reset();
  shadowedNets_.clear();
  shadowedBuses_.clear();
  extendedIdentifiers_.clear();
  extendedLabels_.clear();
  numberedLabels_.clear();
}

void VHDLgen::MakeOutputFolder(const std::string& name, bool generateSymbol) {
  designName = name;
  std::error_code ignored;
  if (generateSymbol) {
    outputFolder = "hdl";
  } else {
    std::filesystem::create_directory("genhdl", ignored);
    outputFolder = "genhdl/" + port::SafeFileName(name);
  }
  std::filesystem::create_directory(outputFolder, ignored);
  files_.SetFolder(outputFolder);
}

bool VHDLgen::OpenVhdlFile(const std::string& fileName, bool keepOpen, bool ownFile) {
  if (oneFile && !currentPath.empty()) return true;
  const bool opened = files_.Open(OutputStream::kVhdl, fileName, keepOpen, ownFile);
  currentPath = files_.CurrentPath();
  out = &files_.Out(OutputStream::kVhdl);
  return opened;
}

bool VHDLgen::OpenConfigurationFile(const std::string& fileName) {
  if (oneFile && !currentPath.empty()) {
    // The configuration follows the blocks in the one file.
    files_.ShareVhdlFile();
    cfgOut = &files_.Out(OutputStream::kConfiguration);
    return true;
  }
  const bool opened = files_.Open(OutputStream::kConfiguration, fileName, false, true);
  currentPath = files_.CurrentPath();
  cfgOut = &files_.Out(OutputStream::kConfiguration);
  return opened;
}

bool VHDLgen::CloseOutputs(bool keep) {
  const bool written = files_.FinishAll(keep);
  out = &std::cout;
  cfgOut = &std::cout;
  return written;
}

void VHDLgen::WriteFileHeader(bool forPackage) {
  std::ostream& stream = Out();
  stream << "-- " << currentPath << "\n";
  stream << "-- Generated by SkSim netlister " << "1.0" << " build " << "697648" << "\n";
  stream << "-- File created " << port::FormatNow("%a %b %e %H:%M:%S %Y\n") << "\n";
  // The package does not use itself; a block's file uses it whatever the
  // file is called (a block named gsigdecl).
  for (const std::string& line : contextClauses) {
    if (forPackage && line.find("gsigdecl") != std::string::npos) continue;
    stream << line << "\n";
  }
  stream << "\n";
}

void VHDLgen::WriteGlobalSignalsPackage() {
  bool any = false;
  for (const netdata& record : globalNets) any = any || !record.isPort;
  if (!any) return;
  OpenVhdlFile("gsigdecl.vhd", false, true);
  WriteFileHeader(true);
  Out() << "-- package gsigdecl\n"
        << "-- This package contains any signals, quantities, or terminals\n"
        << "-- declared as globals in the design\n"
        << "PACKAGE gsigdecl is\n";
  ++indent;
  for (netdata& record : globalNets)
    if (!record.isPort) WriteObjectDeclaration(record);
  --indent;
  Out() << "end PACKAGE gsigdecl;\n\n";
}

std::string VHDLgen::InstanceName(const Comp& comp, bool raw, std::size_t position) {
  if (position < keptLabels_.size() && keptLabels_[position]) return CompLabel(comp);
  if (const auto given = labelTwins_.find(IndexOf(*comp)); given != labelTwins_.end()) return given->second;
  std::string name = CompLabel(comp);
  // Before NameInstances (the messages of the pin pass), for array copies and
  // for labels written as extended identifiers: a label a net or port holds
  // is numbered, apart from the extended identifiers the nets were given too
  // (a label p$133 beside a port p$133 and a bus p$133[2:0], written \p$133_1\).
  const auto held = [this](const std::string& label, bool bitNames = true) {
    return IsNetName(label, bitNames) ||
           (!extendedIdentifiers_.empty() && extendedIdentifiers_.count(LegalizeVhdlName(label).identifier));
  };
  // Nor may a numbered one be a label another component of the block is
  // written with (p$1_2 beside p$1, numbered past \p$1_1\; file_1 beside
  // file, a reserved word, on a global net file).
  const auto labelled = [this](const std::string& label) {
    const std::string legal = LegalizeVhdlName(label).identifier;
    return extendedLabels_.count(legal) != 0 || IsInstanceLabel(legal);
  };
  if (const auto numbered = numberedLabels_.find(IndexOf(*comp));
      numbered != numberedLabels_.end() && numbered->second.first == name) {
    name = numbered->second.second;
  } else if (held(name)) {
    const std::string first = name;
    for (int n = 1; held(name, n == 1) || (n > 1 && labelled(name)); ++n) name = first + "_" + std::to_string(n);
    // A later label numbered apart from its net keeps clear of this one
    // (transport_1 beside TRANSPORT_1, one VHDL name; \p$1_1\ is not \P$1_1\).
    if (const std::string legal = LegalizeVhdlName(name).identifier; !legal.empty() && legal[0] == '\\')
      extendedLabels_.insert(legal);
    else if (!legal.empty())
      givenLabels_.Insert(legal);
    numberedLabels_.insert_or_assign(IndexOf(*comp), std::make_pair(first, name));
  }
  if (raw) return name;
  return LegalizeVhdlName(AdjustInstanceLabel(comp, name)).identifier;
}

int VHDLgen::GetAttribute(const Comp& comp, const std::string& name, int requestedKind,
                          Kelmar::ListAttribute& list) {
  if (requestedKind != 0 && requestedKind != 1 && requestedKind != 7) {
    PrintMessage(kMsgInvalidAttributeKind, {requestedKind});
    list.Clear();
    return 0;
  }
  comp->GetAttributeViews(attributeViews_);
  const bool pattern = name.find_first_of("*?") != std::string::npos;  // else the names compare exactly
  std::vector<Kelmar::Attribute> taken;
  for (const Kelmar::AttributeView& attribute : attributeViews_) {
    if (requestedKind == 0 && attribute.type != Kelmar::Query::kDefinitionAttribute) continue;
    if (requestedKind == 1 && attribute.type != Kelmar::Query::kInstanceAttribute) continue;
    if (pattern ? !Kelmar::Query::AttributeNameMatches(Kelmar::String(attribute.name), name) : attribute.name != name)
      continue;
    taken.emplace_back(Kelmar::String(attribute.name), Kelmar::String(attribute.value), attribute.type);
  }
  if (requestedKind == 7) {
    std::vector<Kelmar::Attribute> reordered(taken.rbegin(), taken.rend());
    reordered.insert(reordered.end(), list.begin(), list.end());
    list.Clear();
    for (Kelmar::Attribute& attribute : reordered) list.Add(std::move(attribute));
  } else {
    for (Kelmar::Attribute& attribute : taken) list.Add(std::move(attribute));
  }
  return static_cast<int>(taken.size());
}

}  // namespace vhdlams
