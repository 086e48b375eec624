#pragma once
// symexport's run: the switches are parsed, the export and import settings
// set, and at most one mode runs, the first of the order below whose switch
// is given. Exit code 0 on success, 1 on any failure or when no mode is asked.
#include <string>

class CCommandLineOptions;

enum class ExporterMode {
  kNone,
  kExport,               // -export: sheets and symbols of a project
  kSymbol,               // -symbol: the symbols of a library
  kSaveSymeditSymbol,    // -save_symedit_symbol: one symbol into one file
  kLoadSymeditSymbol,    // -load_symedit_symbol: one symbol file into the editor's document
  kImportLibrary,        // -import of a lib.cfg or sym.lib
  kImportSchematic,      // -import of anything else
  kUpdate,               // -update: a project brought into the editor's document
};

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

ExporterMode SelectMode(const CCommandLineOptions& options);
int RunExporter(int argc, const char* const* argv);
std::string VersionBanner();
std::string VersionNumber();
// The name in parentheses on the project's primary-library line ("" when the
// line has none); the project folder's last element when the configuration
// cannot be read or has no primary library.
std::string PrimaryLibraryPartition(const std::string& projectPath);
// The partition of the symbol references in an export's parts file: the
// project's, else the -partition text.
std::string ExportPartition(const std::string& projectPath, const std::string& partitionSwitch);
