// The first walk: the DOMAIN record and the reference terminals, the internal
// id of every net, the records of the global nets; and the net-UID map.
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "attributes.h"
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
  hierarchyBlocks_.insert(IndexOf(*block));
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
  const auto visibleInEveryUnit = [&](std::string_view name) {
    if (port::IEquals(name, defaultTypes.scalar) || port::IEquals(name, defaultTypes.array)) return true;
    if (IsDeclaredInEveryUnitsContext(name)) return true;
    return std::ranges::any_of(NamesVisibleInEveryUnit(), [&](std::string_view seen) { return port::IEquals(name, seen); });
  };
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
    // A pin without a type (a supply symbol's power or ground pin) says nothing of the net's mode.
    if (pins.IsValid())
      if (const std::string pinType = PinTypeOf(*pins); !port::TrimView(pinType).empty()) PinTypeToMode(pinType, kind, mode);
    if (globalNets.Contains(legalName)) continue;
    netdata record(label.str());
    // A global net whose name another one's takes without regard to case
    // (gnd beside GND) is another net, and one named like a type or a unit
    // every unit sees (std_logic) would hide it in the package: each is
    // written as an extended identifier.
    if ((!globalIdentifiers_.Insert(legalName) || visibleInEveryUnit(legalName)) && legalName[0] != '\\') {
      record.vhdlName = ExtendedIdentifier(label.str());
      renamedGlobals_.emplace(legalName, record.vhdlName);
    } else if (!legalName.empty() && legalName[0] != '\\') {
      basicGlobals_.emplace(legalName, legalName);
    } else if (!legalName.empty()) {
      extendedGlobals_.insert(legalName);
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
  if (key.size() > UINT32_MAX) throw std::length_error("internal id key too long");
  // The id part (" <id>\n") by its length, seven bits a byte, the low ones first.
  const std::size_t rest = id.size() + 2;
  unsigned char prefix[10];
  std::size_t prefixLength = 0;
  for (std::size_t left = rest;; left >>= 7) {
    prefix[prefixLength++] = static_cast<unsigned char>((left & 0x7F) | (left > 0x7F ? 0x80 : 0));
    if (left <= 0x7F) break;
  }
  const std::size_t length = prefixLength + key.size() + rest;
  if (length > free_) {
    if (pages_.size() >= kMaxPages) throw std::length_error("too many internal ids");
    free_ = std::max(kPageSize, length);
    pages_.push_back(std::make_unique_for_overwrite<char[]>(free_));
    next_ = pages_.back().get();
  }
  const auto offset = static_cast<std::uint32_t>(next_ - pages_.back().get());
  char* out = next_;
  std::memcpy(out, prefix, prefixLength);
  out += prefixLength;
  std::memcpy(out, key.data(), key.size());
  out[key.size()] = ' ';
  std::memcpy(out + key.size() + 1, id.data(), id.size());
  out[key.size() + rest - 1] = '\n';
  next_ += length;
  free_ -= length;
  entries_.push_back(Entry{static_cast<std::uint32_t>((pages_.size() - 1) << 16) | offset,
                           static_cast<std::uint32_t>(key.size())});
}

std::string_view InternalIdTable::LineOf(const Entry& entry) const {
  const auto* p = reinterpret_cast<const unsigned char*>(pages_[entry.place >> 16].get() + (entry.place & 0xFFFF));
  std::size_t rest = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char byte = *p++;
    rest |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  return {reinterpret_cast<const char*>(p), entry.keyLength + rest};
}

void InternalIdTable::Write(std::ostream& stream) {
  const auto keyOf = [this](const Entry& entry) { return LineOf(entry).substr(0, entry.keyLength); };
  // Sorted stably, equal keys keep the order they were set in: the last of each run wins.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [&](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + 1 < entries_.size() && keyOf(entries_[i + 1]) == keyOf(entries_[i])) continue;
    const std::string_view line = LineOf(entries_[i]);
    stream.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

std::string VHDLgen::NetInternalId(const Net& net) const { return modelmap::NetInternalId(net, uids_); }

bool VHDLgen::WriteNetUidMap(const std::string& name, const std::string& currentDirectory) {
  auto file = std::make_unique<port::AtomicFile>(currentDirectory + "/genhdl/" + port::SafeFileName(name) +
                                                 "/vhdlNetUidMap");
  if (!file->IsOpen()) {
    PrintMessage(kMsgCannotOpenFile, {file->Target() + ": " + file->Error()});
    return false;
  }
  std::ostream& stream = file->Out();
  componentIdMap.Write(stream);
  netIdMap.Write(stream);
  // Put in place with the block files, or not at all.
  return files_.FinishSideFile(file);
}

}  // namespace vhdlams
