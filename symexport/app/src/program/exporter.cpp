// symexport's run: switches, settings, the choice of the one mode and the
// steps of each mode. The translations report their own failures; this
// module turns the outcome into the exit code.
#include "app/exporter.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/export_config.h"
#include "app/parts_file.h"
#include "app/switches.h"
#include "cpp/path.h"
#include "edif/document.h"
#include "edif/tempfile.h"
#include "port/command_line.h"
#include "port/sanitizer.h"
#include "sk/errors.h"
#include "sk/library_config.h"
#include "sk/model.h"
#include "sk/saver.h"
#include "sk/update_document.h"
#include "translate/entry_points.h"

namespace {

// Carries out one translation per process. Run parses the switches, answers usage and version
// requests, fills the two settings objects and passes a single mode to RunMode. The export, symbol
// and save modes read the editor's temporary file, translate it into an sk::CDoc and save that;
// the load, import and update modes fill an empty document and write it to the temporary file.
// Each step returns false to stop the steps after it, and Run turns that into the exit code.
// Standard exceptions end in RunExporter as a failure.
constexpr int kMajorVersion = 7;
constexpr int kMinorVersion = 9;
constexpr const char* kImportFont = "FONT_0";

// A document of an export run. When the run ends the document is let go
// without being freed: the process ends right after it, and the system takes
// the memory back at once, where freeing a large design's records one by one
// costs a tenth of the run. Under the address sanitizer, whose leak check
// would report it, the document is freed as usual.
template <class Document>
class CRunDocument {
 public:
  CRunDocument() : document_(std::make_unique<Document>()) {}
  CRunDocument(const CRunDocument&) = delete;
  CRunDocument& operator=(const CRunDocument&) = delete;
  // Outside sanitizer builds the document's destructor does not run, on early failure returns
  // either, so no work that must happen at the end of a run can be left to it.
  ~CRunDocument() {
#ifndef PORT_SANITIZED
    (void)document_.release();
#endif
  }
  // Constness covers the holder, not the document: the modes declare the holder const and still
  // fill what it refers to.
  Document& operator*() const { return *document_; }

 private:
  std::unique_ptr<Document> document_;
};

// The editor's temporary file into the document. A failed read stops the
// export: a partly read document must not be written over a project. The
// reader's reason (file and line) comes before the usage.
bool ReadDocument(edif::CEdifDocument& document, const CCommandLineOptions& options, bool flag,
                  const std::string& parseMessage) {
  std::string text;
  // The flag is true for the two symedit symbol modes and false for the others; WriteDocument is
  // called by the same rule.
  if (edif::readTempFile(document, options.GetFile(), text, flag)) return true;
  std::cerr << text << '\n' << parseMessage;
  return false;
}

// The document of an import into the editor's temporary file.
bool WriteDocument(const edif::CEdifDocument& document, const CCommandLineOptions& options, bool flag) {
  std::string text;
  if (edif::writeTempFile(document, options.GetFile(), false, text, flag)) return true;
  std::cerr << text << '\n';
  return false;
}

// The parts-database file of an export or symbol run.
bool WriteModePartsFile(const edif::CEdifDocument& document, const CCommandLineOptions& options,
                        const std::string& projectPath, const std::string& toolPartition,
                        const std::string& partitionName) {
  // Several neighbouring arguments are plain strings, so a swapped pair still compiles. The tool's
  // partition and the partition name are separate values, and the two calling modes take them from
  // different switches.
  return WritePartsFile(document, projectPath, options.GetHkpPath(), options.IsSwapGroups(), false,
                        options.GetHkpToolPath(), options.GetLmcPath(), toolPartition, options.GetPdb(), "", "", 1,
                        partitionName, "", true);
}

bool RunExport(const CCommandLineOptions& options, const std::string& parseMessage) {
  const CRunDocument<edif::CEdifDocument> read;
  edif::CEdifDocument& document = *read;
  if (!ReadDocument(document, options, false, parseMessage)) return false;
  const CRunDocument<sk::CDoc> written;
  sk::CDoc& target = *written;
  const std::string project = options.GetExportPath();
  if (!sk::ExportSchematic(document, project, options.GetOatPath(), options.IsSwapGroups(), options.IsHkp(),
                           options.IsHiRes(), target))
    return false;
  bool result = sk::SaveDocument(project, target, options.GetOatPath(), options.IsSkipColors(),
                                 options.IsNoTimestamp(), options.IsReservedSheets());
  if (options.IsHkp()) {
    const std::string partition = ExportPartition(project, options.GetPartition());
    // The parts file follows only a successful save, and its partition name comes from the project
    // before the switch is considered.
    if (result) result = WriteModePartsFile(document, options, project, options.GetPartition(), partition);
  }
  return result;
}

bool RunSymbols(const CCommandLineOptions& options, const std::string& parseMessage) {
  const CRunDocument<edif::CEdifDocument> read;
  edif::CEdifDocument& document = *read;
  if (!ReadDocument(document, options, false, parseMessage)) return false;
  const CRunDocument<sk::CDoc> written;
  sk::CDoc& target = *written;
  const std::string project = options.GetExportPath();
  if (!sk::ExportSymbols(document, project, options.GetSymbolNames(), options.IsSwapGroups(), options.IsHkp(),
                         options.IsHiRes(), target))
    return false;
  if (!sk::SaveSymbols(project, target, options.IsSkipColors(), options.IsNoTimestamp())) return false;
  if (!options.IsHkp()) return true;
  // Unlike an export, a symbol run does not consult the project's libraries: both partitions come
  // straight from switches.
  return WriteModePartsFile(document, options, project, options.GetPartPartition(), options.GetPartition());
}

bool RunSaveSymeditSymbol(const CCommandLineOptions& options, const std::string& parseMessage) {
  edif::CEdifDocument document;
  if (!ReadDocument(document, options, true, parseMessage)) return false;
  const std::vector<std::string> names = options.GetSymbolNames();
  // Only the first symbol name counts here; further names are ignored.
  const std::string name = names.empty() ? std::string("unnamed") : names.front();
  sk::CDoc target;
  const std::string file = options.GetSavePath();
  if (!sk::ExportSymbol(document, file, name, options.IsSwapGroups(), options.IsHkp(), options.IsHiRes(), target))
    return false;
  return sk::SaveSymbol(file, target, options.IsSkipColors(), options.IsNoTimestamp());
}

bool RunLoadSymeditSymbol(const CCommandLineOptions& options) {
  edif::CEdifDocument document;
  document.InitializeEmpty(kImportFont);
  // A failed import returns before WriteDocument, so the editor's file is not overwritten with a
  // partly filled document.
  if (!sk::ImportSymbol(document, options.GetLoadPath())) return false;
  return WriteDocument(document, options, true);
}

bool RunImport(const CCommandLineOptions& options, bool library) {
  edif::CEdifDocument document;
  document.InitializeEmpty(kImportFont);
  const bool imported = library ? sk::ImportSymbolLibrary(document, options.GetImportPath(), options.GetLoad())
                                : sk::ImportSchematic(document, options.GetImportPath(), options.GetLoad());
  if (!imported) return false;
  return WriteDocument(document, options, false);
}

bool RunUpdate(const CCommandLineOptions& options) {
  edif::CEdifDocument document;
  document.InitializeEmpty(kImportFont);
  if (!sk::UpdateDocument(document, options.GetUpdatePath(), options.GetOatPath(), options.GetLoad(),
                          options.IsFullImport(), options.GetRefDes()))
    return false;
  return WriteDocument(document, options, false);
}

// The parse message goes to the modes that read the editor's file, since ReadDocument prints it
// after a failed read. There is no default case, so compilers that check enum switches can point
// out a new mode left out here.
bool RunMode(ExporterMode mode, const CCommandLineOptions& options, const std::string& parseMessage) {
  switch (mode) {
    case ExporterMode::kExport: return RunExport(options, parseMessage);
    case ExporterMode::kSymbol: return RunSymbols(options, parseMessage);
    case ExporterMode::kSaveSymeditSymbol: return RunSaveSymeditSymbol(options, parseMessage);
    case ExporterMode::kLoadSymeditSymbol: return RunLoadSymeditSymbol(options);
    case ExporterMode::kImportLibrary: return RunImport(options, true);
    case ExporterMode::kImportSchematic: return RunImport(options, false);
    case ExporterMode::kUpdate: return RunUpdate(options);
    case ExporterMode::kNone: break;
  }
  return false;
}

int Run(int argc, const char* const* argv) {
  CCommandLineOptions options;
  // The condition tests whether an answer exists, not its value, so an exit code of 0 also ends
  // the run. The options are built first because the callback prints their usage.
  if (const std::optional<int> answered =
          port::AnswerStandardRequest(argc, argv, "symexport", [&] { std::cout << options.Usage(); }))
    return *answered;
  if (argc < 2) {  // nothing asked: the usage says what can be
    std::cout << options.Usage() << std::flush;
    return kExitFailure;
  }
  std::string message;
  if (!options.Parse(argc, argv, message)) {
    std::cout << message;
    return kExitFailure;
  }
  // Comes before the mode and -file checks, so the version can be asked for alone and wins over
  // any mode given with it.
  if (options.IsVersion()) {
    std::cout << VersionBanner() << '\n';
    return kExitSuccess;
  }
  // Set creates the settings behind each shared object, so both calls must come before RunMode
  // starts a translation. They are made whatever the mode.
  sk::CExportConfig::Instance().Set(options.IsCaseSensitive(), options.IsExtStyles(),
                                    options.IsSaveSymeditSymbol());
  sk::CImportConfig::Instance().Set(options.IsLoadSymeditSymbol());
  const ExporterMode mode = SelectMode(options);
  if (mode == ExporterMode::kNone) return kExitFailure;
  // Every mode either reads or writes this file, so one check serves them all. The message holds
  // the usage even after a successful parse, which is why it can be printed here.
  if (!options.HasFile()) {
    std::cout << "Missing switch: -file\r\n" << message;
    return kExitFailure;
  }
  return RunMode(mode, options, message) ? kExitSuccess : kExitFailure;
}

}  // namespace

// The order of the tests is the precedence: with both the export and import switches given, the
// export runs and the import is ignored without a message.
ExporterMode SelectMode(const CCommandLineOptions& options) {
  if (options.IsExport()) return ExporterMode::kExport;
  if (options.IsSymbol()) return ExporterMode::kSymbol;
  if (options.IsSaveSymeditSymbol()) return ExporterMode::kSaveSymeditSymbol;
  if (options.IsLoadSymeditSymbol()) return ExporterMode::kLoadSymeditSymbol;
  if (options.IsImport())
    return options.IsImportLibrary() ? ExporterMode::kImportLibrary : ExporterMode::kImportSchematic;
  if (options.IsUpdate()) return ExporterMode::kUpdate;
  return ExporterMode::kNone;
}

// Only exceptions derived from std::exception are turned into an exit code here; others pass on to
// the caller.
int RunExporter(int argc, const char* const* argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << sk::ExceptionText(e) << '\n';
    return kExitFailure;
  }
}

std::string VersionNumber() {
  std::ostringstream out;
  // The parts are joined as whole numbers, not as a decimal: 7 and 9 give "7.9", and a minor
  // number of 10 would give "7.10".
  out << kMajorVersion << '.' << kMinorVersion;
  return out.str();
}

std::string VersionBanner() { return "Symbol Editor " + VersionNumber(); }

std::string PrimaryLibraryPartition(const std::string& projectPath) {
  sk::LibraryConfiguration libraries;
  std::string error;
  if (sk::ReadLibraryConfiguration(projectPath, libraries, error, true)) {
    // The first library of kind 0 in configuration order decides. If there is none, or the
    // configuration cannot be read, the error text is dropped and the last path element serves:
    // "/work/board" gives "board".
    for (const sk::SLibraryData& library : libraries)
      if (library.kind == 0) return library.configuredName;
  }
  return cpp::Path(projectPath).Leaf();
}

std::string ExportPartition(const std::string& projectPath, const std::string& partitionSwitch) {
  const std::string partition = PrimaryLibraryPartition(projectPath);
  // The switch is only a fallback for an empty name: a project that yields "board" keeps it
  // whatever the switch says.
  return partition.empty() ? partitionSwitch : partition;
}
