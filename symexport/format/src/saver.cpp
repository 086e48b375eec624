// Writing documents as sheet and symbol files: records, projects, kept
// sheets around reserved ones, OAT designators, backups.
#include "sk/saver.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "app/paths.h"
#include "cpp/files.h"
#include "cpp/numbers.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/document.h"
#include "port/path.h"
#include "port/temporary_files.h"
#include "port/textfile.h"
#include "project_seams.h"
#include "sk/commit_journal.h"
#include "sk/errors.h"
#include "sk/library_config.h"
#include "sk/load_options.h"
#include "sk/project.h"
#include "sk/tables.h"
#include "translate/bus_names.h"

namespace fs = std::filesystem;

namespace sk {

namespace detail {
BeforeRename beforeRename = nullptr;
void SetBeforeRenameForTests(BeforeRename step) { beforeRename = step; }
AfterRename afterRename = nullptr;
void SetAfterRenameForTests(AfterRename step) { afterRename = step; }
}  // namespace detail

// --- Records

void CRecordWriter::WriteGraphAttr(const Q_line* record) {
  if (skipStyles || !record || record->colorIndex == -1) return;
  out_ << *record;
}

void CRecordWriter::WriteGraphStyle(const CGraphStyle* style) {
  if (!style) return;
  WriteGraphAttr(style->GetGraphAttr());
  if (!skipStyles && style->GetStyleLine()) out_ << *style->GetStyleLine();
}

void CRecordWriter::WriteFontStyle(const CFontStyle* style) {
  if (!style) return;
  WriteGraphAttr(style->GetGraphAttr());
  if (!skipStyles && style->GetStyleLine()) out_ << *style->GetStyleLine();
}

void CRecordWriter::WriteStyle(const IStyle* style) {
  if (auto graph = dynamic_cast<const CGraphStyle*>(style))
    WriteGraphStyle(graph);
  else if (auto font = dynamic_cast<const CFontStyle*>(style))
    WriteFontStyle(font);
}

void CRecordWriter::WriteAttributeList(const AttributeList& attributes, const char* tag) {
  for (const auto& attribute : attributes) {
    if (!attribute || !attribute->GetLine()) continue;
    WriteAttrLine(out_, tag, *attribute->GetLine());
    out_ << attribute->Variants();
    WriteFontStyle(attribute->GetFontStyle());
  }
}

void CRecordWriter::WriteAttributes(const AttributeList& attributes) { WriteAttributeList(attributes, "A"); }
void CRecordWriter::WriteOwnerAttributes(const AttributeList& attributes) { WriteAttributeList(attributes, "U"); }

void CRecordWriter::WriteLabel(const CLabel* label) {
  if (!label || !label->GetLine()) return;
  out_ << *label->GetLine() << label->Variants();
  WriteFontStyle(label->GetFontStyle());
}

void CRecordWriter::WriteFigure(const CFigure& figure) {
  if (IGraph* graph = figure.GetGraph()) {
    CSaveVisitor save(out_);
    graph->Accept(save);
  }
  WriteStyle(figure.GetStyle());
}

void CRecordWriter::WritePort(const CPort& port) {
  if (port.GetLine()) out_ << *port.GetLine();
  WriteGraphStyle(port.GetGraphStyle());
  WriteLabel(port.GetLabel());
  WriteAttributes(port.GetAttributes());
}

void CRecordWriter::WriteUnconnectedPin(const CUnconnectedPin& pin) {
  if (pin.GetLine()) out_ << *pin.GetLine();
  WriteAttributes(pin.GetAttributes());
}

void CRecordWriter::WriteConnectedPin(const CConnectedPin& pin) {
  if (pin.GetLine()) out_ << *pin.GetLine();
  WriteAttributes(pin.GetAttributes());
}

void CRecordWriter::WriteInstance(const CInstance& instance) {
  if (instance.GetLine()) out_ << *instance.GetLine();
  WriteLabel(instance.GetLabel());
  WriteAttributes(instance.GetAttributes());
  for (const auto& pin : instance.GetUnconnectedPins()) WriteUnconnectedPin(*pin);
  for (const auto& pin : instance.GetConnectedPins()) WriteConnectedPin(*pin);
}

void CRecordWriter::WriteNet(const CNet& net) {
  if (net.GetLine()) out_ << *net.GetLine();
  WriteGraphAttr(net.GetGraphAttr());
  for (const auto& joint : net.GetJoints()) out_ << *joint;
  for (const SegmentList* segments : {&net.GetBusSegments(), &net.GetNetSegments()})
    for (const auto& segment : *segments) {
      const ISegLine* line = segment->GetLine();
      if (segment->IsBus())
        out_ << B_line(line->lowJointId, line->highJointId);
      else
        out_ << S_line(line->lowJointId, line->highJointId);
      WriteLabel(segment->GetLabel());
      WriteAttributes(segment->GetAttributes());
    }
}

void CRecordWriter::WriteHeader(const CHeader* header) {
  if (!header) return;
  if (header->GetVersion()) out_ << *header->GetVersion();
  if (const K_line* stamp = header->GetDatastamp()) {
    if (noTimestamps)
      out_ << K_line(std::string("1234567891"), stamp->internalData);
    else
      out_ << *stamp;
  }
  if (header->GetCaseSensitive()) out_ << *header->GetCaseSensitive();
  if (header->GetTimestamp() && !noTimestamps) out_ << '|' << *header->GetTimestamp();
  if (header->GetBoundingBox()) out_ << *header->GetBoundingBox();
  if (header->GetBlockType()) out_ << *header->GetBlockType();
  if (header->GetSheetSize()) out_ << *header->GetSheetSize();
  if (header->GetLastUsedId()) out_ << *header->GetLastUsedId();
}

void CRecordWriter::WriteSheet(const CPage& sheet) {
  WriteHeader(sheet.GetHeader());
  WriteOwnerAttributes(sheet.GetAttributes());
  for (const auto& figure : sheet.GetFigures()) WriteFigure(*figure);
  for (const auto& instance : sheet.GetInstances()) WriteInstance(*instance);
  for (const auto& net : sheet.GetNets()) WriteNet(*net);
  out_ << E_line();
}

void CRecordWriter::WriteSymbol(const CSymbol& symbol) {
  WriteHeader(symbol.GetHeader());
  WriteOwnerAttributes(symbol.GetAttributes());
  for (const auto& figure : symbol.GetFigures()) WriteFigure(*figure);
  for (const auto& port : symbol.GetPorts()) WritePort(*port);
  out_ << E_line();
}

void CSaveVisitor::Visit(a_line& item) { out_ << item; }
void CSaveVisitor::Visit(b_line& item) { out_ << item; }
void CSaveVisitor::Visit(c_line& item) { out_ << item; }
void CSaveVisitor::Visit(l_line& item) { out_ << item; }
void CSaveVisitor::Visit(CText& item) { out_ << item; }

// --- Files

namespace {

// The symbol name in the K record of a symbol file's header; "" when the
// file is no regular file or has none in its first lines. Only the head of
// the file is read: the header comes first.
std::string StoredSymbolName(const std::string& native) {
  std::error_code error;
  if (!fs::is_regular_file(port::ResolvePath(native), error)) return {};
  std::ifstream in(port::ResolvePath(native), std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t begin = 0;
  for (int line = 0; line < 8 && begin < head.size(); ++line) {
    const std::size_t end = head.find('\n', begin);
    if (end == std::string::npos) break;  // a line cut by the head's size
    const std::string text = cpp::Trim(head.substr(begin, end - begin));
    begin = end + 1;
    if (text.size() < 2 || text[0] != 'K' || !cpp::IsSpace(text[1])) continue;
    // "K <datastamp> <name>": the name is the rest of the line.
    const std::size_t stamp = text.find_first_not_of(" \t", 1);
    const std::size_t gap = stamp == std::string::npos ? std::string::npos : text.find_first_of(" \t", stamp);
    return gap == std::string::npos ? std::string() : cpp::Trim(text.substr(gap));
  }
  return {};
}

// The symbol name the K record of a symbol to be written holds ("" for none).
std::string SymbolName(const CSymbol& symbol) {
  const CHeader* header = symbol.GetHeader();
  const K_line* stamp = header ? header->GetDatastamp() : nullptr;
  return stamp ? stamp->internalData : std::string();
}

// A file that cannot be opened for writing, with the system's reason (a
// folder in its place, no folder for it, no space or inodes, a name too long).
[[noreturn]] void CannotWrite(const std::string& native, const std::string& reason) {
  throw std::runtime_error("cannot open " + native + " for writing" + (reason.empty() ? "" : ": " + reason) + "\n");
}

// A read-only file about to be replaced has its flag cleared first (the
// atomic file leaves read-only files alone); anything but a regular file is
// left to the atomic file, which refuses it untouched.
void ClearReadOnlyFile(const std::string& native) {
  std::error_code error;
  if (fs::is_regular_file(native, error)) cpp::ClearReadOnly(native);
}

// Writes a file beside its target and renames it over the target; a
// read-only target is replaced.
template <class Write>
void WriteRecordFile(const std::string& path, Write write) {
  const std::string native = cpp::ToNativePath(path);
  ClearReadOnlyFile(native);
  port::AtomicFile file(native);
  if (!file.IsOpen()) CannotWrite(native, file.Error());
  write(file.Out());
  if (!file.Commit()) throw std::runtime_error("cannot write " + native + ": " + file.Error() + "\n");
}

std::string Join(const std::string& folder, const std::string& name) {
  return (cpp::Path(folder) / cpp::Path(name)).string();
}

std::string NumberedName(const std::string& name, int number) { return name + "." + std::to_string(number); }

// The files of a folder by lower-case name, listed once; kept up to date by
// the writer, so that a file whose name differs only in case is found
// without listing the folder again.
class CFolderFiles {
 public:
  explicit CFolderFiles(std::string folder) : folder_(std::move(folder)) {
    std::error_code error;
    if (!fs::is_directory(folder_, error)) return;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      // Only regular files (or links to them) are the project's: a FIFO or
      // device the load skipped is neither backed up nor removed as stale.
      std::error_code status;
      if (!entry.is_regular_file(status)) continue;
      const std::string name = entry.path().filename().string();
      auto [known, added] = byLowerName_.emplace(cpp::ToLower(name), name);
      // Two numbered files of one name in two letter cases: writing either
      // would replace or remove the other.
      int number = 0;
      if (!added && cpp::TryParseInt(cpp::GetPathExtension(name), number))
        throw std::runtime_error(TwinFilesProblem(cpp::ToNativePath(folder_), std::min(known->second, name),
                                                  std::max(known->second, name)));
    }
  }
  const std::string& Folder() const { return folder_; }
  // The existing file of that name in any letter case; "" when there is none.
  std::string Find(const std::string& name) const {
    auto found = byLowerName_.find(cpp::ToLower(name));
    return found == byLowerName_.end() ? std::string() : found->second;
  }
  void Forget(const std::string& name) { byLowerName_.erase(cpp::ToLower(name)); }
  void Remember(const std::string& name) { byLowerName_[cpp::ToLower(name)] = name; }
  // The numbered files name.n of the name, in any letter case.
  std::vector<std::string> Numbered(const std::string& name) const {
    std::vector<std::string> files;
    for (const auto& [lower, actual] : byLowerName_) {
      const auto dot = actual.rfind('.');
      int number = 0;
      if (dot != std::string::npos && cpp::TryParseInt(actual.substr(dot + 1), number) &&
          cpp::EqualNoCase(actual.substr(0, dot), name))
        files.push_back(actual);
    }
    return files;
  }

 private:
  std::string folder_;
  std::map<std::string, std::string> byLowerName_;
};

// The backup of a file goes to the folder's "bac" folder. It is first made
// beside its place under a temporary name, as a link to the file (the file is
// replaced by a rename, never rewritten, so the link keeps its old content)
// or, where no link can be made, as a copy; the backup itself is replaced by a
// rename once the run has committed, so a failed run leaves the old backup.
// The temporary name is a listed temporary file of the run: a stopped run
// removes it, and a run killed outright leaves it to the sweep of a later one.
port::TemporaryName StageBackup(const std::string& folder, const std::string& fileName) {
  const std::string backup = GetBackupPath(folder, fileName);
  const std::string backupFolder = GetPathDirectory(backup);
  if (!cpp::DirectoryExists(backupFolder)) cpp::EnsureDirectory(backupFolder);
  const auto cannot = [&](const std::string& why) {
    return std::runtime_error("cannot back up " + cpp::ToNativePath(Join(folder, fileName)) + ": " + why + "\n");
  };
  int fd = -1;
  port::TemporaryName staged = port::TemporaryName::Create(backup, fd);
  if (fd < 0) throw cannot(std::strerror(errno));
  ::close(fd);
  // The name stays listed while the empty file made for it gives way to the link.
  std::error_code error;
  fs::remove(staged.Path(), error);
  // A symbolic link (a file the user keeps elsewhere) is backed up by its
  // content: a link to the link would point nowhere from "bac" when it is
  // relative, and would follow the file's later changes when not.
  if (fs::is_symlink(fs::symlink_status(Join(folder, fileName), error)))
    error = std::make_error_code(std::errc::operation_not_supported);
  else
    fs::create_hard_link(Join(folder, fileName), staged.Path(), error);
  if (error) {
    error.clear();
    fs::copy_file(Join(folder, fileName), staged.Path(), fs::copy_options::overwrite_existing, error);
  }
  if (error) {
    // A copy cut short (a full disk) leaves no part of itself behind.
    staged.Remove();
    throw cannot(error.message());
  }
  return staged;
}

// Renames the staged backup into its place. Where the place already holds a
// link to the same file (another run put it there at the same moment), the
// rename succeeds without doing anything: the staged name is removed.
void PlaceBackup(port::TemporaryName& staged, const std::string& backup, std::error_code& error) {
  fs::rename(staged.Path(), backup, error);
  if (error) return;
  std::error_code ignored;
  if (fs::exists(fs::symlink_status(staged.Path(), ignored))) staged.Remove();
  staged.Forget();
}

// Backs the file up at once: staged, then put in its place.
void BackUpNow(const std::string& folder, const std::string& file) {
  std::error_code error;
  port::TemporaryName staged = StageBackup(folder, file);
  PlaceBackup(staged, GetBackupPath(folder, file), error);
  if (error) {
    staged.Remove();
    throw fs::filesystem_error("cannot keep the backup", GetBackupPath(folder, file), error);
  }
}

// Why the backup of a file cannot be put in its place, "" when it can: the
// place is a folder, or the backup folder is not one.
std::string BackupPlaceTaken(const std::string& folder, const std::string& fileName) {
  const std::string backup = GetBackupPath(folder, fileName);
  std::error_code error;
  const fs::file_status bac = fs::status(GetPathDirectory(backup), error);
  if (fs::exists(bac) && !fs::is_directory(bac))
    return "cannot keep the backup of " + cpp::ToNativePath(Join(folder, fileName)) + ": " +
           cpp::ToNativePath(GetPathDirectory(backup)) + " is not a folder\n";
  if (fs::is_directory(fs::symlink_status(backup, error)))
    return "cannot keep the backup of " + cpp::ToNativePath(Join(folder, fileName)) + ": " +
           cpp::ToNativePath(backup) + " is a folder\n";
  return {};
}

const char kGenerated[] = "PFD_GENERATED";

std::string Designator(int sheetNumber, const I_line& instance) {
  return "$" + std::to_string(sheetNumber) + "I" + std::to_string(instance.id);
}

// The banner of a reserved sheet.
std::shared_ptr<CFigure> Banner() {
  auto text = std::make_shared<CText>(std::make_shared<T_line>(
      0, 0, 30, 0, 3, "THIS SHEET IS AUTOMATICALLY UPDATED BY PINFOLD. PLEASE DO NOT MODIFY."));
  auto figure = std::make_shared<CFigure>(text);
  auto style = std::make_shared<CFontStyle>();
  style->SetGraphAttr(std::make_shared<Q_line>(12, 5, 0));
  figure->SetStyle(style);
  return figure;
}

}  // namespace

void WriteSheetFile(const std::string& path, const CPage& sheet, bool skipStyles, bool noTimestamps) {
  WriteRecordFile(path, [&](std::ostream& out) { CRecordWriter(out, skipStyles, noTimestamps).WriteSheet(sheet); });
}

CMadeFolders::~CMadeFolders() {
  // The deepest first; a folder that is no longer the empty one made here stays.
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    struct stat st;
    if (::lstat(made->path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == made->device &&
        st.st_ino == made->inode)
      ::rmdir(made->path.c_str());
  }
}

void CMadeFolders::Make(const std::string& path) {
  const std::string native = cpp::ToNativePath(path);
  // Each folder on the way, from the top: what stands there is looked at,
  // a missing one made.
  for (std::size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
    const std::string folder = native.substr(0, end);
    if (!folder.empty() && folder.back() != '/') {
      struct stat st;
      if (::stat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) throw std::runtime_error("cannot make folder " + native + ": " + folder + " is not a folder\n");
      } else if (errno != ENOENT || ::mkdir(folder.c_str(), 0777) != 0 || ::lstat(folder.c_str(), &st) != 0) {
        throw std::runtime_error("cannot make folder " + folder + ": " + std::strerror(errno) + "\n");
      } else {
        made_.push_back(Made{folder, st.st_dev, st.st_ino});
      }
    }
    if (end == std::string::npos) break;
  }
}

void MakeWorkFolders(const std::string& folder, CMadeFolders& made) {
  for (const char* name : {"bac", "lock", "save"}) made.Make(Join(folder, name));
}

void PrepareProjectFolders(const std::string& exportFolder, CMadeFolders& made) {
  for (const char* name : {"pkt", "sch", "sym", "wir"}) MakeWorkFolders(Join(exportFolder, name), made);
}

std::string GetBackupPath(const std::string& folder, const std::string& fileName) {
  return Join(Join(folder, "bac"), fileName);
}

void BackupNumberedFiles(const std::string& folder, const std::string& name) {
  if (!cpp::DirectoryExists(folder)) return;
  const CFolderFiles files(folder);
  for (const std::string& file : files.Numbered(name)) BackUpNow(folder, file);
}

void RemoveNumberedFiles(const std::string& folder, const std::string& name) {
  if (!cpp::DirectoryExists(folder)) return;
  const CFolderFiles files(folder);
  for (const std::string& file : files.Numbered(name)) fs::remove(Join(folder, file));
}

void BackupNumberedFile(const std::string& folder, const std::string& name, int number) {
  if (!cpp::DirectoryExists(folder)) return;
  const std::string file = CFolderFiles(folder).Find(NumberedName(cpp::NormalizePath(name).string(), number));
  if (!file.empty()) BackUpNow(folder, file);
}

void RemoveNumberedFile(const std::string& folder, const std::string& name, int number) {
  if (!cpp::DirectoryExists(folder)) return;
  const std::string file = CFolderFiles(folder).Find(NumberedName(cpp::NormalizePath(name).string(), number));
  if (!file.empty()) fs::remove(Join(folder, file));
}

// --- Kept sheets and designators

bool IsReservedSheet(const CPage& sheet) { return HasAttribute(sheet.GetAttributes(), "PFD_RESERVED_SHEET"); }

bool HasOnlyGeneratedInstances(const CDiagram& diagram) {
  bool any = false;
  for (const auto& page : diagram.GetPages())
    for (const auto& instance : page->GetInstances()) {
      if (!HasAttribute(instance->GetAttributes(), kGenerated)) return false;
      any = true;
    }
  return any;
}

bool HasMixedInstances(const CDiagram& diagram) {
  bool generated = false;
  bool manual = false;
  for (const auto& page : diagram.GetPages())
    for (const auto& instance : page->GetInstances())
      (HasAttribute(instance->GetAttributes(), kGenerated) ? generated : manual) = true;
  return generated && manual;
}

std::set<std::string> CollectDiagramNames(const CDoc& doc) {
  std::set<std::string> names;
  for (const auto& diagram : doc.GetDiagrams()) names.insert(cpp::ToLower(diagram->GetName()));
  return names;
}

void CollectPreservedSheets(const std::string& exportFolder, const CDoc& doc, PreservedSheets& preserved,
                            bool& converted) {
  CDoc existing;
  std::string ignored;
  LoadProjectSchematics(exportFolder, kPrimaryLibraryOnly, existing, ignored, false,
                        CollectDiagramNames(doc));
  for (const auto& diagram : existing.GetDiagrams()) {
    const std::string lower = cpp::ToLower(diagram->GetName());
    bool reserved = false;
    for (const auto& page : diagram->GetPages()) reserved = reserved || IsReservedSheet(*page);
    bool keep = true;
    if (!reserved && HasOnlyGeneratedInstances(*diagram)) {
      converted = true;
      keep = false;
      std::cerr << "Warning : Because \"" << diagram->GetName() << "\" sheet only contains Pinfold generated symbols\n"
                << "it will be converted to a \"Reserved\" sheet.\n"
                << "The graphical layout of this sheet might be changed but the connection\n"
                << "to the PCB data (OAT file) is maintained.\n";
    } else if (!reserved && HasMixedInstances(*diagram)) {
      converted = true;
      std::cerr << "Warning : Because the \"" << diagram->GetName()
                << "\" sheet contains both Pinfold generated symbols\n"
                << "and manually added symbols, all Pinfold generated symbols will be\n"
                << "moved to a new reserved sheet.\n";
    }
    if (!keep) continue;
    for (const auto& page : diagram->GetPages())
      if (!IsReservedSheet(*page)) preserved[lower].emplace(page->GetSheetNumber(), page);
  }
}

void ExtractGeneratedInstances(CPage& sheet, DesignatorMap& old, int sheetNumber) {
  InstanceList kept;
  for (auto& instance : sheet.GetInstances()) {
    if (HasAttribute(instance->GetAttributes(), kGenerated)) {
      if (const I_line* line = instance->GetLine()) old.emplace(line->GetSymbolName(), Designator(sheetNumber, *line));
    } else {
      kept.push_back(std::move(instance));
    }
  }
  sheet.GetInstances() = std::move(kept);
}

void AppendSymbolNames(std::vector<std::string>& names, const DesignatorMap& designators) {
  for (const auto& [name, designator] : designators) names.push_back(name);
}

void CollectSheetDesignators(const CPage& sheet, int sheetNumber, DesignatorMap& designators) {
  for (const auto& instance : sheet.GetInstances())
    if (const I_line* line = instance->GetLine())
      designators.emplace(line->GetSymbolName(), Designator(sheetNumber, *line));
}

std::string ReplaceFirstDesignator(const std::string& line,
                                   const std::map<std::string, std::string>& replacements) {
  // Keys are designators "$<n>I<m>": a key occurs where the line holds
  // exactly that designator, not followed by a digit. Of the keys that
  // occur, the smallest wins, at its first place.
  const std::string* best = nullptr;
  std::size_t bestAt = 0;
  for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at + 1)) {
    std::size_t end = at + 1;
    while (end < line.size() && cpp::IsDigit(line[end])) ++end;
    if (end == at + 1 || end >= line.size() || line[end] != 'I') continue;
    std::size_t last = end + 1;
    while (last < line.size() && cpp::IsDigit(line[last])) ++last;
    if (last == end + 1) continue;
    auto found = replacements.find(line.substr(at, last - at));
    if (found != replacements.end() && (!best || found->first < *best)) {
      best = &found->first;
      bestAt = at;
    }
  }
  if (!best) return line;
  std::string replaced = line;
  replaced.replace(bestAt, best->size(), replacements.at(*best));
  return replaced;
}

void UpdateOatFile(const std::string& oatFile, const DesignatorMap& old, const DesignatorMap& current,
                   std::string& warning) {
  if (!cpp::FileExists(oatFile)) {
    warning = "Warning: OAT has not been updated - this may break the existing references\n\n";
    return;
  }
  std::map<std::string, std::string> replacements;
  for (const auto& [symbol, designator] : old) {
    auto moved = current.find(symbol);
    if (moved != current.end()) replacements.emplace(designator, moved->second);
  }
  const std::string native = cpp::ToNativePath(oatFile);
  std::ifstream in(native, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + native + " for reading\n");
  port::AtomicFile out(native);
  if (!out.IsOpen()) CannotWrite(native, out.Error());
  std::string line;
  while (port::ReadLine(in, line)) out.Write(ReplaceFirstDesignator(line, replacements) + "\r\n");
  if (in.bad()) throw std::runtime_error("cannot read " + native + "\n");
  if (!out.Commit()) throw std::runtime_error("cannot write " + native + ": " + out.Error() + "\n");
}

// --- Projects

std::string PrimaryLibraryFolder(const std::string& project) {
  LibraryConfiguration libraries;
  std::string unreadable;
  // Settings that cannot be read might place the primary library elsewhere,
  // and a primary library whose folder is missing is not where the loaders
  // look: the export fails as the loaders do instead of guessing the folder.
  if (!ReadLibraryConfiguration(project, libraries, unreadable, false) ||
      !CheckLibraryConfiguration(project, libraries, unreadable))
    throw std::runtime_error(unreadable + "\n");
  for (const SLibraryData& library : libraries) {
    if (library.kind != 0) continue;
    std::error_code error;
    if (fs::equivalent(library.path, project, error) || error) return project;
    return library.path;
  }
  return project;
}

struct CProjectWriter::Folders {
  explicit Folders(const std::string& project)
      : sch(Join(project, "sch")), wir(Join(project, "wir")), sym(Join(PrimaryLibraryFolder(project), "sym")) {}
  CFolderFiles sch;
  CFolderFiles wir;
  CFolderFiles sym;
};

// What a run changes besides the new files: old files that go to "bac"
// (replaced or removed), files removed, and steps taken once it committed.
struct CProjectWriter::Changes {
  struct Backup {
    std::string folder;
    std::string fileName;
    port::TemporaryName staged;  // the temporary backup, once made
  };
  std::vector<std::string> targets;  // of the file set, in its order
  std::vector<Backup> backups;
  std::vector<std::string> removals;
  std::vector<std::function<void()>> afterCommit;
  // The symbol each symbol file of the run is written for, by file name.
  std::map<std::string, std::string> symbolFiles;
};

CProjectWriter::CProjectWriter(const std::string& projectFolder, CDoc& doc, bool skipStyles, bool noTimestamps,
                               const PreservedSheets& preserved, const std::string& oatFile, bool updateOat)
    : projectFolder_(projectFolder), doc_(doc), skipStyles_(skipStyles), noTimestamps_(noTimestamps),
      preserved_(preserved), oatFile_(oatFile), updateOat_(updateOat),
      folders_(std::make_unique<Folders>(projectFolder)), files_(std::make_unique<port::AtomicFileSet>()),
      changes_(std::make_unique<Changes>()) {}

CProjectWriter::~CProjectWriter() {
  // A run that did not commit leaves no temporary backup behind (the file
  // set removes its own temporary files).
  for (Changes::Backup& backup : changes_->backups)
    if (!backup.staged.Empty()) backup.staged.Remove();
}

template <class Write>
void CProjectWriter::AddFile(const std::string& folder, const std::string& fileName, Write write) {
  const std::string native = cpp::ToNativePath(Join(folder, fileName));
  ClearReadOnlyFile(native);  // a read-only sheet or symbol file is replaced as well
  port::AtomicFile& file = files_->Add(native);
  if (!file.IsOpen()) CannotWrite(native, file.Error());
  write(file.Out());
  changes_->targets.push_back(native);
}

void CProjectWriter::KeepBackup(const std::string& folder, const std::string& fileName) {
  changes_->backups.push_back({folder, fileName, port::TemporaryName()});
}

void CProjectWriter::WriteDiagrams(bool reservedSheets) {
  for (const auto& diagram : doc_.GetDiagrams()) WriteDiagram(*diagram, reservedSheets);
  changes_->afterCommit.emplace_back([this] {
    if (!warning_.empty()) std::cerr << warning_;
    edif::warningAboutReservedSheets(movedSymbols_);
  });
}

void CProjectWriter::WriteDiagram(CDiagram& diagram, bool reservedSheets) {
  const std::string name = diagram.GetName();
  // The sheet files are named after the diagram; a name from the document never
  // chooses another folder.
  const std::string lower = port::SafeFileName(cpp::ToLower(name));
  static const std::map<int, std::shared_ptr<CPage>> kNone;
  auto keptEntry = preserved_.find(lower);
  const auto& kept = keptEntry == preserved_.end() ? kNone : keptEntry->second;

  CFolderFiles& sch = folders_->sch;
  std::set<int> numbers;  // of the old sheets
  if (cpp::DirectoryExists(sch.Folder())) {
    for (const std::string& file : sch.Numbered(name)) {
      KeepBackup(sch.Folder(), file);
      numbers.insert(cpp::ToInt(file.substr(file.rfind('.') + 1)));
    }
    // Sheets numbered with a gap (top.1, top.3) come back from an update as
    // pages in order, and are written with the numbers of their places: not
    // without a word, as the designators "$<sheet>I<id>" of the PCB data
    // name sheet numbers.
    if (!numbers.empty() && !diagram.GetPages().empty() &&
        (*numbers.begin() != 1 || *numbers.rbegin() != static_cast<int>(numbers.size()))) {
      std::string old;
      for (const int number : numbers) old += (old.empty() ? "" : ", ") + NumberedName(lower, number);
      const std::size_t pages = diagram.GetPages().size();
      const std::string written = pages == 1 ? NumberedName(lower, 1)
                                             : NumberedName(lower, 1) + " to " + NumberedName(lower, static_cast<int>(pages));
      changes_->afterCommit.emplace_back([name, old, written] {
        std::cerr << "Warning: the sheets of schematic " << name << " were numbered with a gap (" << old
                  << "); they are written as " << written << "\n";
      });
    }
  }
  if (cpp::DirectoryExists(folders_->wir.Folder()))
    for (const std::string& file : folders_->wir.Numbered(name)) {
      KeepBackup(folders_->wir.Folder(), file);
      changes_->removals.push_back(Join(folders_->wir.Folder(), file));
      folders_->wir.Forget(file);
    }

  // A numbered sheet through the folder's index: an existing file of the name
  // in another letter case goes once the new one stands.
  auto writeSheet = [&](const std::string& fileName, const CPage& page) {
    AddFile(sch.Folder(), fileName,
            [&](std::ostream& out) { CRecordWriter(out, skipStyles_, noTimestamps_).WriteSheet(page); });
    const std::string old = sch.Find(fileName);
    if (!old.empty() && old != fileName) changes_->removals.push_back(Join(sch.Folder(), old));
    sch.Remember(fileName);
  };
  DesignatorMap oldDesignators;
  DesignatorMap newDesignators;
  const PageList& pages = diagram.GetPages();
  std::size_t k = 0;
  for (int s = 1;; ++s, ++k) {
    for (auto keep = kept.find(s); keep != kept.end(); keep = kept.find(++s)) {
      ExtractGeneratedInstances(*keep->second, oldDesignators, s);
      AppendSymbolNames(movedSymbols_, oldDesignators);
      writeSheet(NumberedName(lower, s), *keep->second);
    }
    if (k < pages.size()) {
      CPage& page = *pages[k];
      if (reservedSheets) page.AddFigure(Banner());
      writeSheet(NumberedName(lower, s), page);
      CollectSheetDesignators(page, s, newDesignators);
    } else {
      // Every old sheet past the last one written goes, also past a gap.
      if (numbers.empty() || s > *numbers.rbegin()) break;
      const std::string stale = sch.Find(NumberedName(lower, s));
      if (stale.empty()) continue;
      changes_->removals.push_back(Join(sch.Folder(), stale));
      sch.Forget(stale);
    }
  }
  if (updateOat_)
    changes_->afterCommit.emplace_back([this, oldDesignators, newDesignators] {
      UpdateOatFile(oatFile_, oldDesignators, newDesignators, warning_);
    });
}

void CProjectWriter::WriteDesignLibrary() {
  CLibrary* library = doc_.FindLibrary(doc_.GetPrimaryLibraryName());
  if (!library) throw std::runtime_error("cannot find design library\n");
  for (const auto& cell : library->GetCells()) WriteCell(*cell);
}

void CProjectWriter::WriteCell(const CCell& cell) {
  const std::string base = port::SafeFileName(GetBusBaseName(cell.GetName()));
  CFolderFiles& sym = folders_->sym;
  for (const auto& [number, symbol] : cell.GetSymbols()) {
    const std::string fileName = NumberedName(base, static_cast<int>(number));
    // The old file goes into "bac" and is replaced once the new one is complete.
    const std::string old = sym.Find(fileName);
    // A file written before in this run has its backup taken already.
    const bool again = NoteSymbolFile(fileName, old, SymbolName(*symbol));
    if (!old.empty() && !again) KeepBackup(sym.Folder(), old);
    AddFile(sym.Folder(), fileName,
            [&](std::ostream& out) { CRecordWriter(out, skipStyles_, noTimestamps_).WriteSymbol(*symbol); });
    // A file of the name in another letter case goes once the new one stands.
    if (!old.empty() && old != fileName) changes_->removals.push_back(Join(sym.Folder(), old));
    sym.Remember(fileName);
  }
}

bool CProjectWriter::NoteSymbolFile(const std::string& fileName, const std::string& old, const std::string& name) {
  // Two names may make one file name (a/b and a_b): the file is replaced as
  // a renamed symbol's would be, but not without a word.
  auto [written, added] = changes_->symbolFiles.emplace(cpp::ToLower(fileName), name);
  std::string before;
  if (!added)
    before = std::exchange(written->second, name);
  else if (!old.empty())
    before = StoredSymbolName(cpp::ToNativePath(Join(folders_->sym.Folder(), old)));
  if (!name.empty() && !before.empty() && before != name) {
    const std::string native = cpp::ToNativePath(Join(folders_->sym.Folder(), fileName));
    changes_->afterCommit.emplace_back([native, before, name] {
      std::cerr << "Warning: symbol " << name << " replaces symbol " << before << " in " << native
                << " (both names make this file name)\n";
    });
  }
  return !added;
}

void CProjectWriter::Commit() {
  Changes& changes = *changes_;
  // Every target is checked before anything is replaced: a folder in a
  // file's place would fail its rename half way through the set.
  for (const std::string& target : changes.targets) {
    std::error_code error;
    if (fs::is_directory(target, error)) throw std::runtime_error("cannot write " + target + ": it is a folder\n");
  }
  // So is every backup's place: a backup that could not be kept would lose
  // the old file once the new one is renamed over it.
  for (const Changes::Backup& backup : changes.backups)
    if (std::string taken = BackupPlaceTaken(backup.folder, backup.fileName); !taken.empty())
      throw std::runtime_error(taken);
  std::map<std::string, const port::TemporaryName*> stagedOf;  // target -> its old content, staged as a backup
  for (Changes::Backup& backup : changes.backups) {
    backup.staged = StageBackup(backup.folder, backup.fileName);
    stagedOf.emplace(cpp::ToNativePath(Join(backup.folder, backup.fileName)), &backup.staged);
  }
  if (detail::beforeRename) detail::beforeRename(changes.targets);
  // The new files, made durable together; then only renames are left.
  if (!files_->Prepare())
    throw std::runtime_error("cannot write " + files_->FailedTarget() + ": " + files_->Error() + "\n");
  // A file of another letter case that this run wrote itself stays (two
  // symbols of one run whose names differ in case only).
  const std::set<std::string> written(changes.targets.begin(), changes.targets.end());
  std::vector<std::string> removals;
  for (const std::string& path : changes.removals)
    if (written.count(cpp::ToNativePath(path)) == 0) removals.push_back(path);
  // What the renames are, noted on the disk first: a run killed among them
  // is completed by the next one, which would otherwise sweep the staged
  // backups of files already replaced.
  // A run that changes nothing (every file already holds what it would
  // write) has no commit to note: it writes nothing into the project.
  CCommitJournal journal;
  const auto prepared = files_->Prepared();
  const bool changesFiles = !prepared.empty() || !changes.backups.empty() || !removals.empty();
  for (const auto& [temporary, target] : prepared) journal.Rename(temporary, target);
  for (const Changes::Backup& backup : changes.backups)
    journal.Rename(backup.staged.Path(), GetBackupPath(backup.folder, backup.fileName));
  for (const std::string& path : removals) journal.Remove(path);
  std::size_t steps = 0;
  const auto stepDone = [&steps](std::size_t) {
    if (detail::afterRename) detail::afterRename(steps);
    ++steps;
  };
  {
    // A stop waits until the project holds the whole new generation and
    // its backups (a fraction of a second for thousands of files).
    const port::StopsHeld held;
    if (changesFiles) journal.Write(projectFolder_);
    // The new files, renamed as one set.
    if (!files_->Commit(stepDone)) {
      // Targets renamed before the failure get their old content back, new ones go.
      for (const std::string& target : changes.targets) {
        if (target == files_->FailedTarget()) break;
        std::error_code ignored;
        auto old = stagedOf.find(target);
        if (old != stagedOf.end())
          fs::copy_file(old->second->Path(), target, fs::copy_options::overwrite_existing, ignored);
        else
          fs::remove(target, ignored);
      }
      journal.Finish();
      throw std::runtime_error("cannot write " + files_->FailedTarget() + ": " + files_->Error() + "\n");
    }
    for (Changes::Backup& backup : changes.backups) {
      std::error_code error;
      PlaceBackup(backup.staged, GetBackupPath(backup.folder, backup.fileName), error);
      if (error) std::cerr << "Warning: cannot keep the backup of " << Join(backup.folder, backup.fileName) << ": "
                           << error.message() << "\n";
      else backup.staged.Forget();
      stepDone(0);
    }
    for (const std::string& path : removals) {
      std::error_code ignored;
      fs::remove(path, ignored);
      stepDone(0);
    }
    journal.Finish();
  }
  for (const auto& step : changes.afterCommit) step();
}

namespace {

// The names a run writes, checked before anything is written: a name that
// would make another file name or record than itself fails the run.
void CheckWrittenName(const char* what, const std::string& name) {
  const std::string why = WhyNameCannotBeWritten(name);
  if (!why.empty())
    throw std::runtime_error("cannot write " + std::string(what) + " " + QuotedName(name) + ": " + why + "\n");
}

}  // namespace

void CheckWrittenNames(const CDoc& doc, bool diagrams, const CLibrary* unwritten) {
  // Two names of one run that make one file name (top and TOP, AND2 and
  // AND2<1>, AND2 and and2: files are found without regard to case) would
  // write one file for both.
  std::unordered_map<std::string, std::string> nameOfFile;  // lower-case file name -> the name that makes it
  auto claim = [&](const char* what, const std::string& file, const std::string& name, bool written) {
    auto taken = nameOfFile.find(cpp::ToLower(file));
    if (taken != nameOfFile.end())
      throw std::runtime_error("cannot write " + std::string(what) + "s " + QuotedName(taken->second) + " and " +
                               QuotedName(name) + ": both make the file name " + file + "\n");
    if (written) nameOfFile.emplace(cpp::ToLower(file), name);
  };
  // Each file a cell's symbols make, with the name that stands for it.
  auto claimCell = [&](const CCell& cell, bool written) {
    const std::string base = port::SafeFileName(GetBusBaseName(cell.GetName()));
    for (const auto& [number, symbol] : cell.GetSymbols())
      claim("symbol", "sym/" + NumberedName(base, static_cast<int>(number)),
            number == 1 || base != cell.GetName() ? cell.GetName()
                                                  : NumberedSymbolName(cell.GetName(), static_cast<int>(number)),
            written);
  };
  if (diagrams)
    for (const auto& diagram : doc.GetDiagrams()) {
      CheckWrittenName("schematic", diagram->GetName());
      claim("schematic", "sch/" + NumberedName(port::SafeFileName(cpp::ToLower(diagram->GetName())), 1),
            diagram->GetName(), true);
    }
  if (const CLibrary* library = doc.FindLibrary(doc.GetPrimaryLibraryName()))
    for (const auto& cell : library->GetCells()) {
      CheckWrittenName("symbol", cell->GetName());
      claimCell(*cell, true);
    }
  // Checked against the written ones only: two of them that clash are not
  // written by this run.
  if (unwritten)
    for (const auto& cell : unwritten->GetCells()) claimCell(*cell, false);
}

bool SaveDocument(const std::string& exportFolder, CDoc& doc, const std::string& oatFile, bool /*skipColors*/,
                  bool noTimestamp, bool reservedSheets) {
  try {
    CheckWrittenNames(doc, true);
    CompleteInterruptedCommits(exportFolder);
    CMadeFolders made;  // removed again unless the save succeeds
    PrepareProjectFolders(exportFolder, made);
    PreservedSheets preserved;
    bool converted = false;
    if (reservedSheets) CollectPreservedSheets(exportFolder, doc, preserved, converted);
    CProjectWriter writer(exportFolder, doc, false, noTimestamp, preserved, oatFile, converted);
    writer.WriteDiagrams(reservedSheets);
    writer.WriteDesignLibrary();
    writer.Commit();
    made.Keep();
    return true;
  } catch (const std::exception& e) {
    std::cerr << ExceptionText(e) << '\n';
    return false;
  }
}

bool SaveSymbols(const std::string& projectFolder, CDoc& doc, bool /*skipColors*/, bool noTimestamp) {
  try {
    CheckWrittenNames(doc, false);
    CompleteInterruptedCommits(projectFolder);
    const PreservedSheets none;
    const std::string noOat;
    CProjectWriter writer(projectFolder, doc, false, noTimestamp, none, noOat, false);
    writer.WriteDesignLibrary();
    writer.Commit();
    return true;
  } catch (const std::exception& e) {
    std::cerr << ExceptionText(e) << '\n';
    return false;
  }
}

bool SaveSymbol(const std::string& symbolFile, CDoc& doc, bool skipColors, bool noTimestamp) {
  try {
    CLibrary* library = doc.FindLibrary(doc.GetPrimaryLibraryName());
    if (!library) throw std::runtime_error("cannot find design library\n");
    std::size_t symbols = 0;
    for (const auto& cell : library->GetCells()) symbols += cell->GetSymbols().size();
    if (library->GetCells().size() != 1 || symbols != 1)
      throw std::runtime_error("cannot save symbol: the design library holds " + std::to_string(symbols));
    CheckWrittenNames(doc, false);
    // The file may be one of a project's (<project>/sym/<name>.1): a save
    // of that project killed among its renames is finished first, before
    // the first temporary file made in the folder sweeps the stale ones it
    // still has to put in place.
    const std::string native = cpp::ToNativePath(symbolFile);
    const auto slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    CompleteInterruptedCommits(folder + "/..");
    CompleteInterruptedCommits(folder);
    const CSymbol& symbol = *library->GetCells().front()->GetSymbols().begin()->second;
    WriteRecordFile(symbolFile, [&](std::ostream& out) {
      CRecordWriter(out, skipColors, noTimestamp).WriteSymbol(symbol);
    });
    return true;
  } catch (const std::exception& e) {
    std::cerr << ExceptionText(e) << '\n';
    return false;
  }
}

}  // namespace sk
