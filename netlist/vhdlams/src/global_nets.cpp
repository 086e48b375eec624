// The first walk: the DOMAIN record and the reference terminals, the internal
// id of every net, the records of the global nets; and the net-UID map.
#include <algorithm>
#include <cstring>
#include <memory>

#include "kelmar/Queries.h"
#include "modelmap/model_lookup.h"
#include "port/path.h"
#include "port/text.h"
#include "port/textfile.h"
#include "profile/Profile.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {

bool VHDLgen::CollectDomainsAndGlobalNets(const Block& block) {
  if (!setUpDone_) {
    setUpDone_ = true;
    if (!globalNets.Contains("DOMAIN")) {
      netdata domain("DOMAIN");
      domain.type = "DOMAIN_TYPE";
      domain.value = "QUIESCENT_DOMAIN";
      domain.isPort = true;
      globalNets.Add(std::move(domain));
    }
    for (const std::string& line : Ini().ReadSection("ReferenceTerminals")) {
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos) {
        PrintMessage(kMsgBadReferenceTerminal, {line});
        break;
      }
      const std::string name = port::Trim(std::string_view(line).substr(0, equals));
      if (globalNets.Contains(name)) continue;
      netdata terminal(name);
      terminal.type = port::Trim(std::string_view(line).substr(equals + 1));
      terminal.kind = kTerminal;
      terminal.isPort = true;
      globalNets.Add(std::move(terminal));
    }
  }

  ReserveCellEntities(block);
  Kelmar::String blockName;
  block->GetName(blockName);
  Kelmar::IteratorT<Kelmar::INet> nets;
  block->GetIterNets(nets);
  // Nets whose labels differ only in case are written apart (the later ones
  // as extended identifiers): their keys stay apart as well.
  std::unordered_set<std::string> keys;
  for (; nets.IsValid(); ++nets) {
    const Net net = *nets;
    Kelmar::String label;
    net->GetLabel(label);
    std::string lowered = port::Lower(label.str());
    if (!keys.insert(lowered).second) lowered = port::Lower(ExtendedIdentifier(label.str()));
    netIdMap.Set(blockName.IsEmpty() ? lowered : blockName.str() + "/" + lowered, NetInternalId(net));
    if (!net->IsGlobal()) continue;

    const std::string legalName = LegalizeVhdlName(label.str()).identifier;
    NetKind kind = kSignal;
    std::string mode;
    Kelmar::IteratorT<Kelmar::IPin> pins;
    net->GetIterPinsConnected(pins);
    if (pins.IsValid()) PinTypeToMode(PinTypeOf(*pins), kind, mode);
    if (globalNets.Contains(legalName)) continue;
    netdata record(label.str());
    // A global net whose name another one's takes without regard to case
    // (gnd beside GND) is another net: it is written as an extended identifier.
    if (!globalIdentifiers_.Insert(legalName) && legalName[0] != '\\') {
      record.vhdlName = ExtendedIdentifier(label.str());
      renamedGlobals_.emplace(legalName, record.vhdlName);
    }
    record.type = NetVhdlType(net);
    record.value = NetDefaultValue(net).value_or("");
    record.supply = SupplyOf(net);
    record.kind = kind;
    record.mode = mode;
    globalNets.Add(std::move(record));
    // Every unit written after the first global net uses the package.
    if (++globalRecordsMade_ == 1) AddContextClause("USE work.gsigdecl.all;\n");
  }
  return true;
}

void InternalIdTable::Set(std::string_view key, std::string_view id) {
  const std::size_t length = key.size() + id.size() + 2;
  if (length > free_) {
    free_ = std::max(kPageSize, length);
    pages_.push_back(std::make_unique_for_overwrite<char[]>(free_));
    next_ = pages_.back().get();
  }
  char* line = next_;
  std::memcpy(line, key.data(), key.size());
  line[key.size()] = ' ';
  std::memcpy(line + key.size() + 1, id.data(), id.size());
  line[length - 1] = '\n';
  next_ += length;
  free_ -= length;
  entries_.push_back(Entry{line, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(length)});
}

void InternalIdTable::Write(std::ostream& stream) {
  const auto keyOf = [](const Entry& entry) { return std::string_view(entry.line, entry.keyLength); };
  // Sorted stably, equal keys keep the order they were set in: the last of each run wins.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [&](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + 1 < entries_.size() && keyOf(entries_[i + 1]) == keyOf(entries_[i])) continue;
    stream.write(entries_[i].line, entries_[i].lineLength);
  }
}

std::string VHDLgen::NetInternalId(const Net& net) const { return modelmap::NetInternalId(net, uids_); }

bool VHDLgen::WriteNetUidMap(const std::string& name, const std::string& currentDirectory) {
  port::AtomicFile file(currentDirectory + "/genhdl/" + port::SafeFileName(name) + "/vhdlNetUidMap");
  if (!file.IsOpen()) {
    PrintMessage(kMsgCannotOpenFile, {file.Target() + ": " + file.Error()});
    return false;
  }
  std::ostream& stream = file.Out();
  componentIdMap.Write(stream);
  netIdMap.Write(stream);
  return CommitOrReport(file);
}

}  // namespace vhdlams
