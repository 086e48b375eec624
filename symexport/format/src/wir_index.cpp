// The wir index: the PCB data file's pin and component entries resolved
// through the wir files of the project and its libraries.
#include "sk/wir_index.h"

#include <boost/regex.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "app/paths.h"
#include "app/pin_numbers.h"
#include "cpp/files.h"
#include "cpp/path.h"
#include "port/path.h"
#include "sk/library_config.h"
#include "translate/bus_names.h"

namespace sk {

// --- Lines

int GetWirLineKind(const std::string& line) {
  // The first character alone decides the kind. ReadPcbDataFile acts only on 0 (pin) and 3
  // (component).
  if (line.empty()) return 4;
  switch (line[0]) {
    case 'P': return 0;
    case 'A': return 1;
    case 'N': return 2;
    case 'C': return 3;
    default: return 4;
  }
}

// Cuts at the last backslash, since the key can hold backslashes itself: "P $1I2\$1I5\A" gives the
// key "$1I2\$1I5" and the name "A". The key must start with '$', and the outputs are set only on
// success.
bool SplitWirPinLine(const std::string& line, std::string& key, std::string& name) {
  const auto slash = line.rfind('\\');
  // A backslash before index 2 would make slash - 2 wrap around to a huge length, and one at the
  // end leaves no name.
  if (slash == std::string::npos || slash < 2 || slash + 1 >= line.size()) return false;
  std::string foundKey = cpp::RemoveLineBreaks(line.substr(2, slash - 2));
  std::string foundName = cpp::RemoveLineBreaks(line.substr(slash + 1));
  if (foundKey.empty() || foundKey[0] != '$' || foundName.empty()) return false;
  key = std::move(foundKey);
  name = std::move(foundName);
  return true;
}

// Everything after the first two characters is the key, so "C $1I2" gives "$1I2". As in
// SplitWirPinLine, key is left alone on failure.
bool GetWirLineKey(const std::string& line, std::string& key) {
  if (line.size() < 2) return false;
  std::string found = cpp::RemoveLineBreaks(line.substr(2));
  if (found.empty() || found[0] != '$') return false;
  key = std::move(found);
  return true;
}

// Expects a line such as "A #=12" and returns what follows the '='. The test for an empty value
// comes after line breaks are removed, because a value made only of them would otherwise pass.
bool GetPinNumberValue(const std::string& line, std::string& value) {
  static const boost::regex expression(R"(^A\s+#=(.+)$)");
  boost::smatch m;
  if (!boost::regex_match(line, m, expression, boost::match_default | boost::match_single_line)) return false;
  std::string found = cpp::RemoveLineBreaks(m[1]);
  if (found.empty()) return false;
  value = std::move(found);
  return true;
}

namespace {

struct WirEntry {
  std::string library;
  std::string symbol;
};
using WirFile = std::unordered_map<std::string, WirEntry>;  // instance key (exact) -> entry

// The pin numbers of one symbol. The counter goes up when instances of the symbol disagree on a
// pin's number, and Entry then refuses the symbol.
struct PinEntry {
  NoCaseTextMap pins;
  int conflicts = 0;
};

std::string Native(const std::string& path) { return cpp::ToNativePath(path); }

std::string Join(const std::string& folder, const std::string& name) {
  return (cpp::Path(folder) / cpp::Path(name)).string();
}

// The existing file, found as written or without regard to case; "" when there is none or it is a folder.
std::string FindRegularFile(const std::string& path) {
  auto found = port::FindCaseInsensitive(path);
  std::error_code error;
  // The error_code overload treats a failed query as "no regular file" instead of throwing.
  return found && std::filesystem::is_regular_file(*found, error) ? *found : std::string();
}

bool IsRegularFile(const std::string& path) { return !FindRegularFile(path).empty(); }

// Returns the path as found on disk, which can differ in case from the one asked for.
std::string RequireFile(const std::string& path) {
  std::string found = FindRegularFile(path);
  if (found.empty()) throw std::runtime_error("file " + Native(path) + " does not exist");
  return found;
}

// S.n -> S.(n+1) in the same folder.
std::string NextWirFile(const std::string& path) {
  const cpp::Path current(path);
  const std::string extension = cpp::GetPathExtension(current);
  // atoi gives 0 for text that does not start with a number, so the extension has to come without
  // its dot. For "top.1" the number is 1 and the next file is "top.2".
  const int number = std::atoi(extension.c_str());
  return (current.ParentPath() / cpp::Path(cpp::GetFileStem(current) + "." + std::to_string(number + 1))).string();
}

// The first part of a key (up to its first backslash) and the rest.
void SplitKey(const std::string& key, std::string& first, std::string& rest) {
  // "$1I2\$1I3\$1I4" splits into "$1I2" and "$1I3\$1I4". Without a backslash, npos makes the first
  // part the whole key and the rest is empty.
  const auto slash = key.find('\\');
  first = key.substr(0, slash);
  rest = slash == std::string::npos ? std::string() : key.substr(slash + 1);
}

// The result points into the given configuration and is valid only as long as that exists.
const SLibraryData* FindLibraryByConfiguredName(const LibraryConfiguration& libraries, const std::string& name) {
  for (const SLibraryData& library : libraries)
    if (cpp::EqualNoCase(library.configuredName, name)) return &library;
  return nullptr;
}

}  // namespace

// Does the reading and holds the results. Each pin or component entry of the PCB data file carries
// an instance key, which ResolveSymbolName follows level by level through the wir files to a
// symbol name. The maps of pins, symbols and designators are filled from that, while the caches
// for files, probes and configurations spare repeated disk access. Everything is read during
// construction; the public lookups only query the maps.
struct CWirIndex::Impl {
  std::string projectFolder;
  std::string pcbDataFile;
  // First wir file of the project, where the resolving of every key starts. The constructor must
  // set it before ReadPcbDataFile runs.
  std::string wirFile;
  std::map<std::string, PinEntry, cpp::NoCasePred> pins;
  std::unordered_map<std::string, std::shared_ptr<const WirFile>> wirFiles;
  std::unordered_map<std::string, bool> existing;  // answers of the wir-file probes
  std::unordered_map<std::string, std::shared_ptr<const LibraryConfiguration>> configurations;
  // The first symbol recorded for a key stays, and only pin entries add to this map.
  NoCaseTextMap symbolsByKey;
  // The last symbol given for a designator stays, unlike in symbolsByKey.
  NoCaseTextMap symbolsByRefdes;
  NoCaseTextMap refdesBySymbol;
  std::vector<std::pair<std::string, std::string>> components;  // (refdes, symbol) in file order, while reading

  void ReadPcbDataFile();
  void HandlePinEntry(const std::string& line, std::istream& in);
  void HandleComponentEntry(const std::string& line, std::istream& in);
  bool ResolveSymbolName(const std::string& line, const std::string& key, const std::string& wir,
                         const std::string& folder, std::string& symbol);
  bool ResolveInLibrary(const std::string& line, const std::string& rest, const std::string& folder,
                        const std::string& library, const std::string& symbolPart, std::string& symbol);
  const WirFile& GetWirFile(const std::string& path);
  static void ParseWirLine(const std::string& line, WirFile& entries);
  bool Exists(const std::string& path);
  const LibraryConfiguration& GetConfiguration(const std::string& folder);
  void RecordPin(const std::string& symbol, const std::string& pin, const std::string& number, const std::string& key);
  void RememberSymbolForKey(const std::string& key, const std::string& symbol);
  const PinEntry* Entry(const std::string& symbol) const;
};

// Makes one pass over the file, then builds refdesBySymbol. That has to wait for the end of the
// file, because a later component entry can give a designator to another symbol.
void CWirIndex::Impl::ReadPcbDataFile() {
  const std::string path = RequireFile(pcbDataFile);
  std::ifstream in(path);
  if (!in) throw std::runtime_error("file " + Native(pcbDataFile) + " does not exist");
  std::string line;
  // The handlers read the line after their entry from this same stream, so the loop continues
  // behind the lines they consumed.
  while (cpp::ReadLine(in, line)) {
    if (line.empty()) continue;
    switch (GetWirLineKind(line)) {
      case 0: HandlePinEntry(line, in); break;
      case 3: HandleComponentEntry(line, in); break;
      default: break;
    }
  }
  // A designator given again names its last symbol only; the symbol it
  // named before keeps an earlier designator of its own, if any.
  for (const auto& [refdes, symbol] : components) {
    // With R2 for a, R1 for a and then R1 for b, R1 belongs to b. The pair (R1, a) is skipped, so
    // a keeps R2. If several designators still name one symbol, the last in file order wins.
    auto current = symbolsByRefdes.find(refdes);
    if (current != symbolsByRefdes.end() && current->second == symbol) refdesBySymbol[symbol] = refdes;
  }
  components.clear();
  components.shrink_to_fit();
}

// The pin number must stand on the very next line. An entry that does not parse, has no number or
// cannot be resolved is dropped and reading goes on.
void CWirIndex::Impl::HandlePinEntry(const std::string& line, std::istream& in) {
  std::string key, pin;
  if (!SplitWirPinLine(line, key, pin)) return;
  std::string next;
  if (!cpp::ReadLine(in, next) || next.empty()) return;
  std::string number;
  if (!GetPinNumberValue(next, number)) return;
  std::string symbol;
  if (ResolveSymbolName(line, key, wirFile, projectFolder, symbol)) RecordPin(symbol, pin, number, key);
}

void CWirIndex::Impl::HandleComponentEntry(const std::string& line, std::istream& in) {
  std::string key;
  if (!GetWirLineKey(line, key)) return;
  std::string next;
  if (!cpp::ReadLine(in, next) || next.empty()) return;
  std::vector<std::string> fields;
  // The next line must split into exactly two fields, and the second into exactly two parts: "A
  // REFDES=U1" gives "REFDES" and "U1". The first field is not checked.
  cpp::Split(fields, next, ' ');
  if (fields.size() != 2) return;
  std::vector<std::string> parts;
  cpp::Split(parts, fields[1], '=');
  if (parts.size() != 2 || parts[0] != "REFDES") return;
  std::string symbol;
  if (!ResolveSymbolName(line, key, wirFile, projectFolder, symbol)) return;
  // Has to copy the symbol, because the next line moves it away.
  symbolsByRefdes[parts[1]] = symbol;
  components.emplace_back(parts[1], std::move(symbol));
}

// Looks up the first part of the key in a wir file and, if parts remain, continues in the wir file
// of the symbol found. For "$1I2\$1I5", $1I2 leads to a symbol such as amp, and $1I5 is then
// looked up in amp.1 of its library. Each level removes one part, so the recursion ends.
bool CWirIndex::Impl::ResolveSymbolName(const std::string& line, const std::string& key, const std::string& wir,
                                        const std::string& folder, std::string& symbol) {
  std::string first, rest;
  SplitKey(key, first, rest);
  if (wir.empty()) return false;
  std::string last = wir;
  const WirFile* file = &GetWirFile(wir);
  auto found = file->find(first);
  // Continues with S.2, S.3 and so on until the instance has a symbol. The first number without a
  // file ends the search, even if higher ones exist.
  while (found == file->end() || found->second.symbol.empty()) {
    const std::string next = NextWirFile(last);
    // Has to come before GetWirFile, which throws for a missing file.
    if (!Exists(next)) break;
    last = next;
    file = &GetWirFile(next);
    found = file->find(first);
  }
  if (found == file->end() || found->second.symbol.empty()) {
    std::cout << "Warning in line '" << line << "'; cannot find symbol name for instance " << first << " in file '"
              << Native(last) << "'\n";
    return false;
  }
  if (rest.empty()) {
    symbol = found->second.symbol;
    return true;
  }
  // The instance found here is only a step on the way; the rest of the key names an instance
  // inside its symbol.
  return ResolveInLibrary(line, rest, folder, found->second.library, found->second.symbol, symbol);
}

// Finds the library that holds the symbol's wir file and resolves the rest of the key there. A
// named library that is not configured is an error, whereas an unnamed one that cannot be found
// only makes the entry fail.
bool CWirIndex::Impl::ResolveInLibrary(const std::string& line, const std::string& rest, const std::string& folder,
                                       const std::string& library, const std::string& symbolPart,
                                       std::string& symbol) {
  const LibraryConfiguration& libraries = GetConfiguration(folder);
  const std::string wirName = symbolPart + ".1";
  const SLibraryData* entry = nullptr;
  std::string wir;
  if (!library.empty()) {
    entry = FindLibraryByConfiguredName(libraries, library);
    if (!entry) throw std::runtime_error("cannot find path for library " + library);
    // The file is not probed here; if it is missing, GetWirFile throws further on.
    wir = Join(Join(entry->path, "wir"), wirName);
  } else {
    for (const SLibraryData& candidate : libraries) {
      const std::string path = Join(Join(candidate.path, "wir"), wirName);
      // The first library in configuration order that has the wir file wins, so the order matters
      // when several hold a symbol of the same name.
      if (port::FindCaseInsensitive(candidate.path) && Exists(path)) {
        entry = &candidate;
        wir = path;
        break;
      }
    }
    if (!entry) return false;  // in no configured library: skipped without a word
  }
  if (entry->kind == 1) throw std::runtime_error("megafile library not supported");
  // Passes the library's own folder, so names at the next level are looked up in that library's
  // configuration and not in the project's.
  return ResolveSymbolName(line, rest, wir, entry->path, symbol);
}

// Probes the disk once for each path and remembers negative answers too, so a file created later
// is not noticed by this index.
bool CWirIndex::Impl::Exists(const std::string& path) {
  auto [it, added] = existing.try_emplace(path, false);
  if (added) it->second = IsRegularFile(path);
  return it->second;
}

void CWirIndex::Impl::ParseWirLine(const std::string& line, WirFile& entries) {
  static const boost::regex withLibrary(R"(^I\s+(\$\S+)\s+([^:[:space:]]+)\s*:\s*(\S+).*$)");
  static const boost::regex withoutLibrary(R"(^I\s+(\$\S+)\s+([^:[:space:]]+).*$)");
  if (line.empty() || line[0] != 'I') return;
  boost::smatch m;
  const auto flags = boost::match_default | boost::match_single_line;
  // This pattern must be tried first, because the other one also matches a line with a library and
  // would take the library's name for the symbol.
  if (boost::regex_match(line, m, withLibrary, flags))
    entries.try_emplace(m[1], WirEntry{m[2], m[3]});
  else if (boost::regex_match(line, m, withoutLibrary, flags))
    entries.try_emplace(m[1], WirEntry{std::string(), m[2]});
}

// Parses a file on first use and keeps the result under a path with forward slashes. Entries are
// not removed, so the returned reference stays valid while ResolveSymbolName loads further files.
const WirFile& CWirIndex::Impl::GetWirFile(const std::string& path) {
  const std::string key = cpp::ToForwardSlashes(Native(path));
  auto found = wirFiles.find(key);
  if (found != wirFiles.end()) return *found->second;
  auto entries = std::make_shared<WirFile>();
  std::ifstream in(RequireFile(path));
  std::string line;
  while (cpp::ReadLine(in, line)) ParseWirLine(line, *entries);
  return *wirFiles.emplace(key, std::move(entries)).first->second;
}

const LibraryConfiguration& CWirIndex::Impl::GetConfiguration(const std::string& folder) {
  const std::string key = cpp::ToForwardSlashes(Native(folder));
  auto found = configurations.find(key);
  if (found != configurations.end()) return *found->second;
  auto libraries = std::make_shared<LibraryConfiguration>();
  std::string error;
  // A failed read throws before anything is cached.
  if (!ReadLibraryConfiguration(folder, *libraries, error, true)) throw std::runtime_error(error);
  return *configurations.emplace(key, std::move(libraries)).first->second;
}

// Several instances of a symbol share one entry, so their pin numbers have to agree. If pin A is 3
// and a later instance says 7, the 3 stays, the conflict is counted and the key is not remembered.
void CWirIndex::Impl::RecordPin(const std::string& symbol, const std::string& pin, const std::string& number,
                                const std::string& key) {
  auto [entry, created] = pins.try_emplace(symbol);
  auto existing = entry->second.pins.find(pin);
  if (!created && existing != entry->second.pins.end() && existing->second != number) {
    ++entry->second.conflicts;
    return;
  }
  entry->second.pins.emplace(pin, number);
  RememberSymbolForKey(key, symbol);
}

void CWirIndex::Impl::RememberSymbolForKey(const std::string& key, const std::string& symbol) {
  symbolsByKey.emplace(key, symbol);
}

// Conflicts are reported only here, when the symbol is asked for, so a conflict in a symbol nobody
// queries does not stop the reading. An unknown symbol gives null.
const PinEntry* CWirIndex::Impl::Entry(const std::string& symbol) const {
  auto found = pins.find(symbol);
  if (found == pins.end()) return nullptr;
  if (found->second.conflicts > 0)
    throw std::runtime_error("multiple instances of " + symbol + " are not supported");
  return &found->second;
}

CWirIndex::CWirIndex(const std::string& projectFolder, const std::string& pcbDataFile)
    : impl_(std::make_unique<Impl>()) {
  impl_->projectFolder = projectFolder;
  impl_->pcbDataFile = pcbDataFile;
  // Without a PCB data file the index stays empty and the lookups find nothing.
  if (pcbDataFile.empty()) return;
  RequireFile(pcbDataFile);
  // The wir folder lies beside the folder of the data file: "proj/pcb/top.dat" leads to
  // "proj/wir/top.1".
  impl_->wirFile = Join(Join(GetPathDirectory(GetPathDirectory(pcbDataFile)), "wir"),
                        cpp::GetFileStem(pcbDataFile) + ".1");
  impl_->ReadPcbDataFile();
}

// Defined here because destroying the Impl needs its complete type.
CWirIndex::~CWirIndex() = default;

// An unknown designator gives an empty string, as an unknown symbol does in FindDesignator.
std::string CWirIndex::FindSymbolName(const std::string& refdes) const {
  auto found = impl_->symbolsByRefdes.find(refdes);
  return found == impl_->symbolsByRefdes.end() ? std::string() : found->second;
}

std::string CWirIndex::FindDesignator(const std::string& symbolName) const {
  auto found = impl_->refdesBySymbol.find(symbolName);
  return found == impl_->refdesBySymbol.end() ? std::string() : found->second;
}

const NoCaseTextMap& CWirIndex::GetSymbolsByRefdes() const { return impl_->symbolsByRefdes; }
const NoCaseTextMap& CWirIndex::GetSymbolsByKey() const { return impl_->symbolsByKey; }

// Returns false if the symbol is unknown or an update fails, and throws if its instances disagree
// on a number.
bool CWirIndex::ApplyPinNumbers(const std::string& symbolName, CPinNumberTable& table) const {
  const PinEntry* entry = impl_->Entry(symbolName);
  if (!entry) return false;
  bool all = true;
  for (const auto& [pin, number] : entry->pins) {
    if (number.empty()) continue;
    // A bus pin carries a comma-separated list that is matched to its members by position. With
    // three members and "5,6", the third is not updated and the result is not affected.
    if (IsBusName(pin)) {
      std::vector<std::string> members, numbers;
      ExpandBusName(pin, members);
      cpp::Split(numbers, number, ',');
      for (std::size_t i = 0; i < members.size() && i < numbers.size(); ++i)
        all = table.Update(members[i], numbers[i], std::string()) && all;
    } else {
      // Update stands before && so that it runs for the remaining pins even after one has failed.
      all = table.Update(pin, number, std::string()) && all;
    }
  }
  return all;
}

// Returns a copy, empty for an unknown symbol. Like ApplyPinNumbers, it throws for a symbol with
// conflicting numbers.
NoCaseTextMap CWirIndex::GetPinNumbers(const std::string& symbolName) const {
  const PinEntry* entry = impl_->Entry(symbolName);
  return entry ? entry->pins : NoCaseTextMap();
}

}  // namespace sk
