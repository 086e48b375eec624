#pragma once
// Writing a document as the schematic product's ASCII files: whole projects
// (numbered sheet files in "sch", primary-library symbol files in "sym",
// work folders, backups in "bac"), the symbol files alone, or one symbol
// file. Around regenerated reserved sheets the user's own sheets of a
// schematic are kept, and the designators of generated instances that move
// are rewritten in the project's OAT file.
//
// Every file is written beside its target and renamed over it when complete,
// so a failed save leaves the previous file whole. The entry points report
// failures on standard error and return false.
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sys/types.h>
#include <string>
#include <vector>

#include "sk/model.h"
#include "sk/visitor.h"

namespace port {
class AtomicFileSet;
}

namespace sk {

// Writes the records of one file. Q records with an unset colour (-1) are
// never written; neither are header records the document lacks.
class CRecordWriter {
 public:
  CRecordWriter(std::ostream& out, bool skipStylesValue, bool noTimestampsValue)
      : out_(out), skipStyles(skipStylesValue), noTimestamps(noTimestampsValue) {}

  void WriteGraphAttr(const Q_line* record);
  void WriteGraphStyle(const CGraphStyle* style);
  void WriteFontStyle(const CFontStyle* style);
  void WriteStyle(const IStyle* style);
  void WriteAttributes(const AttributeList& attributes);       // A records
  void WriteOwnerAttributes(const AttributeList& attributes);  // U records
  void WriteLabel(const CLabel* label);
  void WriteFigure(const CFigure& figure);
  void WritePort(const CPort& port);
  void WriteUnconnectedPin(const CUnconnectedPin& pin);
  void WriteConnectedPin(const CConnectedPin& pin);
  void WriteInstance(const CInstance& instance);
  void WriteNet(const CNet& net);
  // V, K, F, |R, D, Y, Z, i, each when present (|R not with noTimestamps).
  void WriteHeader(const CHeader* header);
  void WriteSheet(const CPage& sheet);
  void WriteSymbol(const CSymbol& symbol);

 private:
  void WriteAttributeList(const AttributeList& attributes, const char* tag);

  std::ostream& out_;

 public:
  const bool skipStyles;
  const bool noTimestamps;
};

// Writes the graphic record of the item it visits (a text with its variants).
class CSaveVisitor : public CVisitor {
 public:
  explicit CSaveVisitor(std::ostream& out) : out_(out) {}
  void Visit(a_line& item) override;
  void Visit(b_line& item) override;
  void Visit(c_line& item) override;
  void Visit(l_line& item) override;
  void Visit(CText& item) override;
  void VisitGraph(IGraph&) override {}

 private:
  std::ostream& out_;
};

// Lower-case schematic name -> sheet number -> the sheet to keep there.
using PreservedSheets = std::map<std::string, std::map<int, std::shared_ptr<CPage>>>;
// Symbol name of an instance -> its designator ($<sheet>I<id>); the first entry of a name wins.
using DesignatorMap = std::map<std::string, std::string>;

// The state of one project or symbols save. The files are written into one
// set of temporary files and nothing in the project changes before Commit():
// it checks every target, stages the backups of the files it replaces or
// removes, renames the new files as one set (a failure puts back what was
// renamed and leaves the old backups), and only then replaces the backups,
// removes what is gone and updates the OAT file.
class CProjectWriter {
 public:
  CProjectWriter(const std::string& projectFolder, CDoc& doc, bool skipStyles, bool noTimestamps,
                 const PreservedSheets& preserved, const std::string& oatFile, bool updateOat);
  ~CProjectWriter();
  void WriteDiagrams(bool reservedSheets);
  void WriteDiagram(CDiagram& diagram, bool reservedSheets);
  // Every symbol file of the primary library.
  void WriteDesignLibrary();
  // Throws std::runtime_error when the run cannot be committed; the project is then as it was.
  void Commit();

 private:
  template <class Write>
  void AddFile(const std::string& folder, const std::string& fileName, Write write);
  void KeepBackup(const std::string& folder, const std::string& fileName);
  void WriteCell(const CCell& cell);
  // Notes that the symbol file `fileName` (found as `old`, "" when new) is
  // written for the symbol `name`, and warns after the commit when it held a
  // symbol of another name, on the disk or earlier in this run; true when
  // this run wrote the file before.
  bool NoteSymbolFile(const std::string& fileName, const std::string& old, const std::string& name);
  struct Folders;
  struct Changes;
  const std::string& projectFolder_;
  CDoc& doc_;
  bool skipStyles_;
  bool noTimestamps_;
  const PreservedSheets& preserved_;
  std::vector<std::string> movedSymbols_;
  const std::string& oatFile_;
  std::string warning_;
  bool updateOat_;
  std::unique_ptr<Folders> folders_;
  std::unique_ptr<port::AtomicFileSet> files_;
  std::unique_ptr<Changes> changes_;
};

// The folder of the project's primary library: the project's own, unless
// its settings place the primary library elsewhere (where the loaders then
// look for its symbols, and a save writes them). Throws std::runtime_error
// when the settings cannot be read or name no folder that exists.
std::string PrimaryLibraryFolder(const std::string& project);

bool SaveDocument(const std::string& exportFolder, CDoc& doc, const std::string& oatFile, bool skipColors,
                  bool noTimestamp, bool reservedSheets);
bool SaveSymbols(const std::string& projectFolder, CDoc& doc, bool skipColors, bool noTimestamp);
// The names the save of `doc` writes (its schematics when `diagrams`, the
// symbols of its primary library), checked before anything is written:
// std::runtime_error "cannot write symbol "<name>": <why>" for a name that
// would make another file name or record than itself (WhyNameCannotBeWritten),
// "cannot write symbols "<a>" and "<b>": both make the file name <file>" for
// two names that make one file name. `unwritten` holds the symbols of the
// document that this run leaves as they are (cells -symbolnames does not
// name): one whose file name a written symbol makes is refused as well, for
// the two are two symbols and the file would stand for one of them only.
void CheckWrittenNames(const CDoc& doc, bool diagrams, const CLibrary* unwritten = nullptr);
// The one symbol of the primary library into the file; false for any other number of symbols.
bool SaveSymbol(const std::string& symbolFile, CDoc& doc, bool skipColors, bool noTimestamp);

// Throws std::runtime_error when the file cannot be written.
void WriteSheetFile(const std::string& path, const CPage& sheet, bool skipStyles, bool noTimestamps);
// The folders a save makes, noted as it makes them: unless the save keeps
// them, they are removed again (the deepest first, each only while it is
// still the empty folder made here), so a failed save leaves no folder of
// its own behind.
class CMadeFolders {
 public:
  CMadeFolders() = default;
  ~CMadeFolders();
  CMadeFolders(const CMadeFolders&) = delete;
  CMadeFolders& operator=(const CMadeFolders&) = delete;
  // Makes `path` and the folders above it that are missing; throws
  // std::runtime_error ("cannot make folder <path>: <folder> is not a
  // folder", or the system's reason) when one cannot be made.
  void Make(const std::string& path);
  void Keep() { made_.clear(); }

 private:
  struct Made {
    std::string path;
    dev_t device;
    ino_t inode;
  };
  std::vector<Made> made_;
};
void PrepareProjectFolders(const std::string& exportFolder, CMadeFolders& made);
void MakeWorkFolders(const std::string& folder, CMadeFolders& made);  // its "bac", "lock" and "save"

void CollectPreservedSheets(const std::string& exportFolder, const CDoc& doc, PreservedSheets& preserved,
                            bool& converted);
std::set<std::string> CollectDiagramNames(const CDoc& doc);  // lower case
bool IsReservedSheet(const CPage& sheet);                      // has PFD_RESERVED_SHEET
bool HasOnlyGeneratedInstances(const CDiagram& diagram);
bool HasMixedInstances(const CDiagram& diagram);
void ExtractGeneratedInstances(CPage& sheet, DesignatorMap& old, int sheetNumber);
void AppendSymbolNames(std::vector<std::string>& names, const DesignatorMap& designators);
void CollectSheetDesignators(const CPage& sheet, int sheetNumber, DesignatorMap& designators);
// Rewrites the OAT file with the moved designators (lines end with CR LF);
// sets the warning when there is no OAT file.
void UpdateOatFile(const std::string& oatFile, const DesignatorMap& old, const DesignatorMap& current,
                   std::string& warning);
// The smallest key of the map that occurs in the line (not followed by a
// digit) replaced at its first occurrence.
std::string ReplaceFirstDesignator(const std::string& line, const std::map<std::string, std::string>& replacements);

std::string GetBackupPath(const std::string& folder, const std::string& fileName);
void BackupNumberedFiles(const std::string& folder, const std::string& name);
void RemoveNumberedFiles(const std::string& folder, const std::string& name);
void BackupNumberedFile(const std::string& folder, const std::string& name, int number);
void RemoveNumberedFile(const std::string& folder, const std::string& name, int number);

}  // namespace sk
