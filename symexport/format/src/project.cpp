// Project and library loading: schematics, configured folder and megafile
// libraries, single symbol files.
#include "sk/project.h"

#include <boost/regex.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "cpp/files.h"
#include "cpp/numbers.h"
#include "cpp/path.h"
#include "loaders.h"
#include "port/named_file.h"
#include "port/path.h"
#include "project_seams.h"
#include "sk/commit_journal.h"
#include "sk/errors.h"
#include "sk/geometry.h"
#include "sk/library_config.h"
#include "sk/load_options.h"
#include "sk/tables.h"

namespace fs = std::filesystem;

namespace sk {

namespace detail {
namespace {
OpenFailure openFailure = nullptr;
}
void SetOpenFailureForTests(OpenFailure failure) { openFailure = failure; }
}  // namespace detail

namespace {

using detail::CPageLoader;
using detail::CSymbolStreamLoader;

// Opens the file for reading; false when it cannot be opened.
bool OpenFile(std::ifstream& in, const std::string& path, bool binary) {
  if (detail::openFailure && detail::openFailure(path)) return false;
  // Only a regular file is read: a FIFO would block the open, a device
  // (or a link to one) would never end.
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  in.open(path, binary ? std::ios::in | std::ios::binary : std::ios::in);
  return in.is_open();
}

std::string Native(const std::string& path) { return cpp::ToNativePath(path); }

// Runs the body; a CError goes to `fileError`, the other load errors and
// standard exceptions to `otherError`, each with its message.
template <class Body, class FileError, class OtherError>
void CatchLoadErrors(Body body, FileError fileError, OtherError otherError) {
  try {
    body();
  } catch (const CError& e) {
    fileError(e.GetMessage());
  } catch (const CParseError& e) {
    otherError(e.GetMessage());
  } catch (const CLoadError& e) {
    otherError(e.GetMessage());
  } catch (const std::exception& e) {
    otherError(ExceptionText(e));
  }
}


// folder / name, looked up as written, then without regard to case; the
// name as written when nothing matches.
std::string Child(const std::string& folder, const std::string& name) {
  return port::ResolvePath((cpp::Path(folder) / cpp::Path(name)).string());
}

bool IsEmptyFile(const std::string& path) {
  std::error_code error;
  return fs::file_size(path, error) == 0 && !error;
}

// The numbered files of a folder ("name.n"): by lower-case stem, the files by
// number. Entries are taken in byte order of their names, so that the first
// spelling of a name does not depend on the file system.
struct NumberedFiles {
  struct Stem {
    std::string spelling;  // of the first entry in byte order
    std::map<int, std::string> files;
  };
  std::vector<std::string> order;  // lower-case stems in the order their first entry came
  std::map<std::string, Stem> stems;

  // A folder that cannot be listed gives its reason in `error`; an entry
  // that is not a regular file (a FIFO, a device, a link to one) is skipped
  // with a warning on standard error.
  void Read(const std::string& folder, std::string& error) {
    std::error_code failure;
    if (!fs::is_directory(folder, failure)) {
      // A folder that is missing holds nothing; one that cannot be looked at
      // (a link to itself, no permission) or that is something else (a
      // file, a FIFO) is an error: its sheets or symbols would be missing.
      if (failure && failure != std::errc::no_such_file_or_directory)
        error = "cannot list folder " + cpp::ToNativePath(folder) + ": " + failure.message() + "\n";
      else if (!failure && fs::exists(fs::symlink_status(folder, failure)))
        error = "cannot list folder " + cpp::ToNativePath(folder) + ": not a folder\n";
      return;
    }
    std::vector<fs::path> entries;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure))
      entries.push_back(entry->path());
    if (failure) {
      error = "cannot list folder " + cpp::ToNativePath(folder) + ": " + failure.message() + "\n";
      return;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& path : entries) {
      const std::string text = path.string();
      int number = 0;
      if (!cpp::TryParseInt(cpp::GetPathExtension(text), number)) continue;
      std::error_code status;
      if (!fs::is_regular_file(path, status)) {
        // An entry that cannot be looked at (a folder without search
        // permission) leaves the listing incomplete.
        if (status && status != std::errc::no_such_file_or_directory) {
          error = "cannot list folder " + cpp::ToNativePath(folder) + ": " + status.message() + "\n";
          return;
        }
        if (fs::exists(fs::symlink_status(path, status)) && !fs::is_directory(path, status))
          std::cerr << "Warning: " << cpp::ToNativePath(text) << " is not a regular file; it is skipped\n";
        continue;
      }
      const std::string stem = cpp::GetFileStem(text);
      const std::string key = cpp::ToLower(stem);
      auto [it, added] = stems.try_emplace(key);
      if (added) {
        it->second.spelling = stem;
        order.push_back(key);
      }
      // Two files of one name and number in two letter cases: the one read
      // would hide the other, and a writer would replace it.
      auto [file, fresh] = it->second.files.emplace(number, text);
      if (!fresh && error.empty())
        error = TwinFilesProblem(cpp::ToNativePath(folder), cpp::GetLeafName(file->second), cpp::GetLeafName(text));
    }
  }
  const Stem* Find(const std::string& name) const {
    auto found = stems.find(cpp::ToLower(name));
    return found == stems.end() ? nullptr : &found->second;
  }
};

class CDocLoader {
 public:
  CDocLoader(std::string projectFolder, int options, CDoc* doc, std::string* errorText, bool checkConfiguration)
      : projectFolder_(std::move(projectFolder)), doc_(doc), errorText_(errorText), options_(options),
        checkConfiguration_(checkConfiguration) {}
  virtual ~CDocLoader() = default;

  bool LoadProject() {
    CompleteInterruptedCommits(projectFolder_);
    LoadAllSchematics();
    WantedSymbols wanted;
    CollectWantedSymbols(wanted);
    LoadConfiguredLibraries(wanted);
    return success_;
  }

  bool LoadProjectSchematics(const std::set<std::string>& names) {
    CompleteInterruptedCommits(projectFolder_);
    LoadSelectedSchematics(names);
    WantedSymbols wanted;
    CollectWantedSymbols(wanted);
    LoadConfiguredLibraries(wanted);
    return success_;
  }

  bool LoadProjectLibraries(const WantedSymbols& wanted) {
    CompleteInterruptedCommits(projectFolder_);
    LoadConfiguredLibraries(wanted);
    return success_;
  }

  bool LoadLibraryDirectory(const std::string& path) {
    const std::string folder = cpp::Path(path).ParentPath().string();
    auto library = std::make_shared<CLibrary>(cpp::GetLeafName(folder), std::string(), 0);
    auto cell = std::make_shared<CCell>(cpp::GetFileStem(path));
    if (!cpp::FileExists(path)) return false;
    LoadSymbolFile(path, options_, *cell);
    library->AddCell(cell, cell->GetName());
    doc_->AddLibrary(library);
    return success_;
  }

 private:
  // --- Schematics

  void ListSchematics() {
    if (!listed_) ReadFolder(sheets_, Child(projectFolder_, "sch"));
    listed_ = true;
  }

  void LoadAllSchematics() {
    ListSchematics();
    for (const std::string& key : sheets_.order) LoadSchematic(sheets_.stems.at(key).spelling);
  }

  void LoadSelectedSchematics(const std::set<std::string>& names) {
    ListSchematics();
    for (const std::string& key : sheets_.order)
      if (names.count(key)) LoadSchematic(key);
  }

  // The numbers of the schematic's sheets, whatever their letter case; sheet 0 and below are never read.
  void LoadSchematic(const std::string& name) {
    auto diagram = std::make_shared<CDiagram>(name);
    if (const NumberedFiles::Stem* stem = sheets_.Find(name))
      for (const auto& [number, path] : stem->files)
        if (number >= 1) LoadSheetFile(path, *diagram, number);
    doc_->AddDiagram(diagram);
  }

  void LoadSheetFile(const std::string& path, CDiagram& diagram, int number) {
    auto page = std::make_shared<CPage>();
    if (!cpp::FileExists(path)) return;
    // An empty sheet file is no sheet: passed over, the sheets after it
    // would be numbered anew by the next export.
    if (IsEmptyFile(path)) {
      AddError("schematic file " + Native(path) + " is empty\n");
      return;
    }
    CatchLoadErrors(
        [&] {
          std::ifstream in;
          if (!OpenFile(in, Native(path), false)) {
            AddError("Canont open schematic file " + Native(path) + "\n");
            return;
          }
          CPageLoader(in, path, page.get(), options_).Load();
          page->SetSheetNumber(number);
          diagram.AddPage(page);
        },
        [&](const std::string& message) { ReportFileError(path, message); },
        [&](const std::string& message) { AddError(message); });
  }

  void CollectWantedSymbols(WantedSymbols& wanted) const {
    for (const auto& diagram : doc_->GetDiagrams())
      for (const auto& page : diagram->GetPages())
        for (const auto& instance : page->GetInstances()) {
          const I_line* line = instance->GetLine();
          if (line) wanted[line->library].insert(NumberedSymbolName(line->symbol, line->symbolNumber));
        }
  }

  // --- Libraries

  void LoadConfiguredLibraries(const WantedSymbols& wanted) {
    LibraryConfiguration libraries;
    std::string message;
    if (!ReadLibraryConfiguration(projectFolder_, libraries, message, checkConfiguration_)) {
      AddError(message);
      return;
    }
    for (const SLibraryData& entry : libraries) LoadLibrary(wanted, entry);
  }

  void LoadLibrary(const WantedSymbols& wanted, const SLibraryData& entry) {
    auto library = std::make_shared<CLibrary>(entry.libraryName, entry.configuredName, entry.kind);
    if (entry.kind == 0) {
      LoadAllCells(entry.path, *library);
      doc_->AddLibrary(library);
      return;
    }
    if (options_ & kPrimaryLibraryOnly) return;
    const int extra = (options_ & kReducedLibraries) ? (kSkipStyles | kSkipFigures | kSkipAttributes) : 0;
    auto names = wanted.find(entry.configuredName);
    if (names == wanted.end() || names->second.empty()) return;
    if (entry.kind == 2)
      LoadWantedCells(entry.path, names->second, extra, *library);
    else
      LoadMegafileLibrary(entry.path, names->second, extra, *library);
    doc_->AddLibrary(library);
  }

  // Numbered names (cell, or cell<n>) of the symbol files, ascending without regard to case.
  static NameSet ListSymbolNames(const NumberedFiles& files) {
    NameSet names;
    for (const std::string& key : files.order) {
      const NumberedFiles::Stem& stem = files.stems.at(key);
      for (const auto& [number, path] : stem.files) names.insert(NumberedSymbolName(stem.spelling, number));
    }
    return names;
  }

  void LoadAllCells(const std::string& folder, CLibrary& library) {
    NumberedFiles files;
    ReadFolder(files, Child(folder, "sym"));
    for (const std::string& name : ListSymbolNames(files)) LoadCell(name, files, options_, library);
  }

  void LoadWantedCells(const std::string& folder, const NameSet& wanted, int extra, CLibrary& library) {
    NumberedFiles files;
    ReadFolder(files, Child(folder, "sym"));
    for (const std::string& name : ListSymbolNames(files))
      if (wanted.count(name)) LoadCell(name, files, extra, library);
  }

  // A cell is loaded once, with all its symbol files numbered 1 to 99.
  void LoadCell(const std::string& name, const NumberedFiles& files, int extra, CLibrary& library) {
    const std::string cellName = BaseSymbolName(name);
    if (library.FindCell(cellName)) return;
    auto cell = std::make_shared<CCell>(cellName);
    if (const NumberedFiles::Stem* stem = files.Find(cellName))
      for (const auto& [number, path] : stem->files)
        if (number >= 1 && number <= 99) LoadSymbolFile(path, extra, *cell);
    library.AddCell(cell, cellName);
  }

  void LoadSymbolFile(const std::string& path, int extra, CCell& cell) {
    CatchLoadErrors(
        [&] {
          auto symbol = std::make_shared<CSymbol>();
          if (!cpp::FileExists(path)) throw CError("Canot find symbol file " + Native(path));
          const std::string fileName = cpp::GetLeafName(path);
          int number = 1;
          if (!cpp::TryParseInt(cpp::GetExtension(fileName), number)) number = 1;
          if (IsEmptyFile(path)) return;
          std::ifstream in;
          if (!OpenFile(in, Native(path), false)) throw CError("Canont open symbol file " + Native(path));
          CSymbolStreamLoader(in, cpp::StripExtension(fileName), path, options_ | extra).Load(*symbol);
          cell.SetSymbol(static_cast<unsigned>(number), symbol);
        },
        [&](const std::string& message) { ReportFileError(path, message); },
        [&](const std::string& message) { AddError(message); });
  }

 public:
  void LoadMegafileLibrary(const std::string& folder, const NameSet& wanted, int extra, CLibrary& library);

 private:
  void ReportFileError(const std::string& path, const std::string& message) {
    if (errorText_->empty())
      *errorText_ = "error loading file: " + Native(path) + " : " + message;
    else
      *errorText_ += "\nerror loading file " + Native(path) + " : " + message;
    success_ = false;
  }

  void ReadFolder(NumberedFiles& files, const std::string& folder) {
    std::string error;
    files.Read(folder, error);
    if (!error.empty()) AddError(error);
  }

  void AddError(const std::string& message) {
    if (errorText_->empty())
      *errorText_ = message;
    else
      *errorText_ += "\n" + message;
    success_ = false;
  }

  std::string projectFolder_;
  CDoc* doc_;
  std::string* errorText_;
  bool success_ = true;
  int options_;
  bool checkConfiguration_;
  bool listed_ = false;
  NumberedFiles sheets_;
};

// The symbols of a megafile library that the set names (all for an empty
// set), read at their offsets. The first failing symbol ends the call; the
// symbols before it stay in the library.
void LoadMegafile(const std::string& libraryFile, const std::string& indexFile, const NameSet& wanted, int options,
                  CLibrary& library) {
  if (!cpp::FileExists(libraryFile)) throw CError("Canot find megafile library " + Native(libraryFile));
  if (!cpp::FileExists(indexFile)) throw CError("Canot find megafile index " + Native(indexFile));
  std::vector<SymbolTableEntry> entries;
  if (!ReadSymbolTable(indexFile, entries)) throw CError("Error reading megafile index " + Native(indexFile));
  std::ifstream in;
  if (!OpenFile(in, Native(libraryFile), true)) throw CError("Canot find megafile library " + Native(libraryFile));
  for (const SymbolTableEntry& entry : entries) {
    const auto dot = entry.name.rfind('.');
    int number = 1;
    if (!cpp::TryParseInt(entry.name.substr(dot + 1), number)) number = 1;
    std::string cellName = entry.name.substr(0, dot);
    if (const auto slash = cellName.find_last_of("/\\"); slash != std::string::npos) cellName.erase(0, slash + 1);
    if (!wanted.empty() && !wanted.count(NumberedSymbolName(cellName, number))) continue;
    in.clear();
    in.seekg(entry.offset, std::ios::beg);
    auto symbol = std::make_shared<CSymbol>();
    CSymbolStreamLoader(in, cellName, libraryFile, options).Load(*symbol);
    CCell* cell = library.FindCell(cellName);
    if (!cell) {
      auto created = std::make_shared<CCell>(cellName);
      cell = created.get();
      library.AddCell(created, cellName);
    }
    cell->SetSymbol(static_cast<unsigned>(number), symbol);
  }
}

void CDocLoader::LoadMegafileLibrary(const std::string& folder, const NameSet& wanted, int extra,
                                     CLibrary& library) {
  const auto add = [&](const std::string& message) { AddError(message); };
  CatchLoadErrors([&] { LoadMegafile(Child(folder, "sym.lib"), Child(folder, "sym.tbl"), wanted, extra, library); },
                  add, add);
}

// The alias of the first line "alias NAME" (any letter case).
bool ReadLibraryAlias(const std::string& aliasFile, std::string& alias) {
  static const boost::regex line(R"(\s*alias\s+(\S+)\s*)", boost::regex::perl | boost::regex::icase);
  std::ifstream in;
  if (!cpp::FileExists(aliasFile) || !OpenFile(in, Native(aliasFile), false)) return false;
  std::string text;
  boost::smatch m;
  while (cpp::ReadLine(in, text))
    if (boost::regex_match(text, m, line)) {
      alias = m[1];
      return true;
    }
  return false;
}

void ImportMegafileLibrary(const std::string& path, int options, const std::vector<std::string>& symbolNames,
                           CDoc& doc) {
  const std::string given = port::ResolvePath(path);
  const bool isFolder = cpp::DirectoryExists(given);
  const std::string folder = isFolder ? given : cpp::Path(given).ParentPath().string();
  const std::string aliasFile =
      !isFolder && cpp::EqualNoCase(cpp::GetLeafName(given), "lib.cfg") ? given : Child(folder, "lib.cfg");
  std::string name;
  if (!ReadLibraryAlias(aliasFile, name)) name = cpp::GetFileStem(folder);
  const NameSet wanted(symbolNames.begin(), symbolNames.end());
  auto library = std::make_shared<CLibrary>(name, name, 0);
  LoadMegafile(Child(folder, "sym.lib"), Child(folder, "sym.tbl"), wanted, options, *library);
  doc.AddLibrary(library);
}

}  // namespace

bool LoadProject(const std::string& projectFolder, int options, CDoc& doc, std::string& errorText,
                 bool checkConfiguration) {
  return CDocLoader(projectFolder, options, &doc, &errorText, checkConfiguration).LoadProject();
}

bool LoadProjectSchematics(const std::string& projectFolder, int options, CDoc& doc, std::string& errorText,
                           bool checkConfiguration, const std::set<std::string>& lowerCaseNames) {
  return CDocLoader(projectFolder, options, &doc, &errorText, checkConfiguration)
      .LoadProjectSchematics(lowerCaseNames);
}

bool LoadProjectLibraries(const std::string& projectFolder, const WantedSymbols& wanted, int options, CDoc& doc,
                          std::string& errorText, bool checkConfiguration) {
  return CDocLoader(projectFolder, options, &doc, &errorText, checkConfiguration).LoadProjectLibraries(wanted);
}

bool LoadLibraryDirectory(const std::string& symbolFile, int options, CDoc& doc, std::string& errorText,
                          bool checkConfiguration) {
  const std::string path = port::ResolvePath(symbolFile);
  return CDocLoader(cpp::Path(path).ParentPath().string(), options, &doc, &errorText, checkConfiguration)
      .LoadLibraryDirectory(path);
}

bool ImportLibrary(const std::string& path, int options, const std::vector<std::string>& symbolNames, CDoc& doc,
                   std::string& errorText) {
  bool ok = false;
  const auto replace = [&](const std::string& message) { errorText = message; };
  CatchLoadErrors(
      [&] {
        ImportMegafileLibrary(path, options, symbolNames, doc);
        ok = true;
      },
      replace, replace);
  return ok;
}

bool LoadSymbolFile(const std::string& path, int options, CSymbol& symbol, std::string& errorText, bool* shown) {
  bool ok = false;
  if (shown) *shown = false;
  const auto replace = [&](const std::string& message) { errorText = message; };
  const auto replaceShown = [&](const std::string& message) {
    errorText = message;
    if (shown) *shown = true;
  };
  CatchLoadErrors(
      [&] {
        const std::string found = port::ResolvePath(path);
        // Not a CError, which would print itself: the caller says it once.
        if (!cpp::FileExists(found)) {
          errorText = "cannot find symbol file " + Native(path);
          return;
        }
        ok = true;
        if (IsEmptyFile(found)) return;
        ok = false;
        std::string text;
        std::string reason;
        if (!ReadNamedTextFile(Native(found), text, reason)) {
          errorText = "cannot open symbol file " + Native(found) + ": " + reason;
          return;
        }
        std::istringstream in(std::move(text));
        // Loaded into a fresh symbol first: a failure leaves the caller's as it was.
        CSymbol loaded;
        CSymbolStreamLoader(in, cpp::GetLeafName(found), found, options).Load(loaded);
        symbol.Swap(loaded);
        ok = true;
      },
      replaceShown, replace);
  return ok;
}

bool ReadNamedTextFile(const std::string& path, std::string& text, std::string& reason) {
  port::NamedFileText read = port::ReadNamedFile(path);
  if (!read.Ok() && read.stop != port::NamedFileText::kNulByte) {
    reason = std::move(read.reason);
    return false;
  }
  text = std::move(read.text);
  return true;
}

}  // namespace sk
