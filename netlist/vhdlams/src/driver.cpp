// The netlister driver: the switches, the ini file, the design database and
// the order of the steps of one run.
#include "vhdlams/driver.h"

#include <ob/obpath.h>
#include <ob/obwdir.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kelmar/Kelmar.h"
#include "kelmar/Queries.h"
#include "port/text.h"
#include "profile/Profile.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"
#include "vhdlams/spice_side_files.h"

namespace vhdlams {
namespace {

constexpr const char* kIniFileName = "sknetlister.ini";
constexpr const char* kDatabaseLocation = "database";
constexpr const char* kToolName = "VhdlNetlister";
constexpr const char* kSnapshotName = "SkD";
constexpr std::string_view kAmsVersion2009 = "2009.2";

// A symbol name as -gensym gives it: "library:folder/file.ext".
struct SymbolName {
  std::string library;
  // Keeps its trailing slash; empty when the symbol has no folder.
  std::string folder;
  std::string file;
  std::string extension;  // with its dot, lower-cased
};

// Cuts at the first colon, then the last slash or backslash, then the last dot of the file part,
// so a dot in a folder name is not taken for an extension. "mylib:parts/amp.v1.sym" gives library
// "mylib", folder "parts/", file "amp.v1" and extension ".sym". A piece that is absent stays
// empty.
SymbolName SplitSymbolName(std::string_view designName) {
  SymbolName name;
  std::string_view symbol = designName;
  if (const std::size_t colon = designName.find(':'); colon != std::string_view::npos) {
    name.library = designName.substr(0, colon);
    symbol = designName.substr(colon + 1);
  }
  const std::size_t slash = symbol.find_last_of("/\\");
  const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
  name.folder = symbol.substr(0, fileStart);
  std::string_view file = symbol.substr(fileStart);
  if (const std::size_t dot = file.rfind('.'); dot != std::string_view::npos) {
    name.extension = port::Lower(std::string(file.substr(dot)));
    file = file.substr(0, dot);
  }
  name.file = file;
  return name;
}

// One run of the netlister. It owns everything the run makes: the ini file
// read into memory, the design database, the design object and its tables.
class NetlisterRun {
 public:
  explicit NetlisterRun(const NetlisterOptions& options) : options_(options) {}
  int Run();

 private:
  void ReadIniFile();
  void ConsumeIniTmpFile();
  void PrepareSpiceSideFiles();
  int StartSimwire();
  void RemoveSpiceTempFile();
  bool OpenDesign();
  int GenerateSymbol();
  int WriteDesign();

  // A reference, not a copy: the options must outlive the run.
  const NetlisterOptions& options_;
  std::string currentDirectory_;
  std::string iniPath_;
  profile::IniFile ini_;
  // Members are destroyed in reverse order, so the generator, the block and the snapshot are gone
  // before the database they were fetched from. Keep database_ ahead of them.
  Kelmar::CDBPI database_;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot_;
  Kelmar::ContainerT<Kelmar::IBlock> designBlock_;
  VHDLgen gen_;
  SpiceSideFiles sideFiles_;
};

// The steps depend on each other: reading the ini file sets iniPath_, which the next two steps
// need, and the side files must exist before the Spice branch hands them to RunSimwire. That
// branch returns early and leaves the temporary file in place; the VHDL branch removes it whether
// or not the design was written.
int NetlisterRun::Run() {
  std::error_code error;
  // With an error code a failure does not throw but leaves the directory empty. Only the path of
  // the net-UID map is built from it.
  currentDirectory_ = std::filesystem::current_path(error).string();
  gen_.SetUseRefdes(options_.useRefdes);
  gen_.SetOneFile(options_.oneFile);

  ReadIniFile();
  ConsumeIniTmpFile();
  PrepareSpiceSideFiles();
  if (options_.language == Language::kSpice) return StartSimwire();

  int result = kExitFailed;
  if (!OpenDesign()) {
    PrintMessage(kMsgCannotLoadDesign, {options_.designName});
  } else {
    result = options_.generateSymbol ? GenerateSymbol() : WriteDesign();
  }
  RemoveSpiceTempFile();
  return result;
}

void NetlisterRun::ReadIniFile() {
  std::vector<char> found(OB_PATH_BUF, '\0');
  obWdirReset();  // the work folders of this run's environment
  // A missing ini file is reported but does not end the run. The buffer was filled with zeros
  // beforehand, so it reads as an empty string if the search writes nothing to it.
  if (obWdirFindFile(kIniFileName, found.data()) != 0) PrintMessage(kMsgNoIniFile, {kIniFileName});
  iniPath_ = found.data();
  ini_.Load(iniPath_);
  gen_.UseSettingsFile(ini_, iniPath_);
}

// A left-over "<ini path>tmp" of an interrupted rewrite of the ini file is removed.
void NetlisterRun::ConsumeIniTmpFile() {
  const std::string leftOver = iniPath_ + "tmp";
  // The stream is a temporary that closes at the end of the condition, so the file is no longer
  // open when it is removed; Windows would otherwise refuse the removal.
  if (std::ifstream(leftOver)) {
    std::error_code ignored;
    std::filesystem::remove(leftOver, ignored);
  }
}

void NetlisterRun::PrepareSpiceSideFiles() {
  sideFiles_ = WriteSpiceSideFiles(options_.designName, options_.baseMode, ini_, iniPath_, gen_.spiceLibraries);
  if (sideFiles_.iniChanged) ini_.Load(iniPath_);  // the in-memory copy loses [BaseSource] too
}

int NetlisterRun::StartSimwire() { return RunSimwire(options_, sideFiles_); }

void NetlisterRun::RemoveSpiceTempFile() {
  // The error code keeps a failed removal from throwing, so it cannot change the result of the
  // run.
  std::error_code ignored;
  std::filesystem::remove(sideFiles_.tempFile, ignored);
}

// Opens the database for reading only, takes the snapshot named kSnapshotName and fetches the
// design's block from it. Each failure, including a ComError from the block queries, comes back as
// false, and Run prints one message for all of them.
bool NetlisterRun::OpenDesign() {
  Kelmar::ProjectData project;
  project.databasePath = kDatabaseLocation;
  project.toolName = kToolName;
  project.writeAccess = false;
  if (!database_.OpenCDB(project)) return false;
  if (!database_.GetSnapshotByName(kSnapshotName, snapshot_) || !snapshot_.IsValid()) return false;
  gen_.SetSnapshot(snapshot_);
  try {
    // -dereplicate fetches the block once more, to no further effect.
    for (int fetch = 0; fetch < (options_.dereplicate ? 2 : 1); ++fetch) {
      Kelmar::ListT<Kelmar::BlockInfo> blocks;
      // The argument parser has lower-cased the design name, so the search must ignore case. The
      // first match is taken, and designBlockName then receives the spelling used in the database.
      snapshot_->FindBlock(options_.designName, Kelmar::Query::kNameIgnoringCase, blocks);
      if (blocks.IsEmpty()) return false;
      // On a second fetch the container still holds the block of the first one, so it is released
      // before being filled again.
      designBlock_.Release();
      if (!snapshot_->GetBlock(blocks.GetFirst().GetIndex(), designBlock_) || !designBlock_.IsValid()) return false;
    }
    Kelmar::String name;
    designBlock_->GetName(name);
    gen_.designBlockName = name.str();
  } catch (const Kelmar::ComError&) {
    return false;
  }
  return true;
}

int NetlisterRun::GenerateSymbol() {
  gen_.ReadDefaultTypes();
  const SymbolName symbol = SplitSymbolName(options_.designName);
  gen_.MakeOutputFolder(options_.designName, true);
  // Any extension will do, but there must be one. The output is named after the file part alone:
  // "mylib:parts/amp.sym" gives "amp.vhd".
  if (symbol.extension.empty()) {
    PrintMessage(kMsgSymbolExtension);
    return kExitFailed;
  }
  ReadContextClauses(gen_, ini_, options_.amsVersion);
  if (!gen_.OpenVhdlFile(symbol.file + ".vhd")) return kExitFailed;
  gen_.WriteFileHeader();
  if (!gen_.WriteEntity(designBlock_)) return kExitFailed;
  gen_.WriteEmptyArchitecture(designBlock_);
  return gen_.CloseOutputs() ? kExitDone : kExitFailed;
}

// Walks the hierarchy twice. The first walk collects the global nets and internal ids, which the
// net-UID map, the package and the context clauses of the units rely on; the second writes the
// blocks. A failed first walk or an unopened design file ends the run, while later failures only
// clear the written flag, so the remaining steps still run and the exit code reports the failure.
int NetlisterRun::WriteDesign() {
  gen_.ReadDefaultTypes();
  if (!gen_.WalkHierarchy(designBlock_, &VHDLgen::CollectDomainsAndGlobalNets)) {
    PrintMessage(kMsgGlobalNetsFailed);
    return kExitFailed;
  }
  // The output folder comes first: the net-UID map is written into it.
  gen_.MakeOutputFolder(options_.designName, false);
  bool written = gen_.WriteNetUidMap(options_.designName, currentDirectory_);
  ReadContextClauses(gen_, ini_, options_.amsVersion);
  // Output files are named after the lower-cased command-line argument, not after the spelling in
  // the database.
  const std::string designFile = options_.designName + ".vhd";
  if (!gen_.OpenVhdlFile(designFile, true)) {
    PrintMessage(kMsgCannotOpenFile, {designFile});
    PrintMessage(kMsgNetlistFailed);
    gen_.CloseOutputs();
    return kExitFailed;
  }
  // In one file the package comes first: the units after it use it.
  if (gen_.oneFile) gen_.WriteGlobalSignalsPackage();
  if (gen_.WalkHierarchy(designBlock_, &VHDLgen::WriteBlock)) {
    if (gen_.OpenConfigurationFile(options_.designName + "_cfg.vhd")) {
      gen_.WriteConfigurationHeader();
      // The call stands left of && so that it runs even when an earlier step has failed; the other
      // way round, short-circuiting would skip it. The same holds for CloseOutputs below.
      written = gen_.WriteBlockConfiguration(designBlock_) && written;
    } else {
      written = false;
    }
  } else {
    written = false;
  }
  if (!gen_.oneFile) gen_.WriteGlobalSignalsPackage();
  written = gen_.CloseOutputs() && written;
  PrintMessage(written ? kMsgNetlistSucceeded : kMsgNetlistFailed);
  return written ? kExitDone : kExitFailed;
}

}  // namespace

// Switches and the design name are lower-cased, while the values of switches keep their case:
// "-levels 2 Amp" gives levels "2" and designName "amp". If several design names are given, the
// last one wins. An unknown switch is reported on stderr and skipped.
NetlisterOptions ParseNetlisterArguments(int argc, const char* const* argv) {
  NetlisterOptions options;
  options.programName = argc > 0 && argv[0] ? argv[0] : "netlister";
  if (argc < 2) {
    options.usageRequested = true;
    return options;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string argument = port::Lower(argv[i] ? argv[i] : "");
    // The value of a switch is the next argument, unchanged; empty when none follows.
    const auto value = [&]() -> std::string {
      // Advances the loop's own index, so the value is not parsed again as an argument. It is
      // taken even if it starts with a dash: "-path -vhdl" sets the path to "-vhdl" and does not
      // select the language.
      ++i;
      return i < argc && argv[i] ? argv[i] : "";
    };
    if (argument == "-path") {
      options.path = value();
    } else if (argument.rfind("-h", 0) == 0) {
      options.usageRequested = true;
      return options;
    } else if (argument == "-gensym") {
      options.generateSymbol = true;
    } else if (argument == "-vhdl") {
      options.language = Language::kVhdlAms;
    } else if (argument == "-spice") {
      options.language = Language::kSpice;
    } else if (argument == "-refdes") {
      options.useRefdes = true;
    } else if (argument == "-onefile") {
      options.oneFile = true;
    } else if (argument == "-levels") {
      options.levels = value();
    } else if (argument == "-dereplicate") {
      options.dereplicate = true;
    } else if (argument == "-noend") {
      options.baseMode = true;
    } else if (argument == "-source") {
      options.source = true;
    } else if (argument == "-amsver") {
      options.amsVersion = value();
    } else if (!argument.empty() && argument[0] == '-') {
      const std::string text = FormatMessage(kMsgUnrecognizedOption) + " '" + argument + "'\n";
      std::fwrite(text.data(), 1, text.size(), stderr);
    } else {
      options.designName = argument;
    }
  }
  return options;
}

void PrintUsage(std::string_view programName) {
  PrintMessage(kMsgUsage, {programName});
  PrintMessage(kMsgValidArguments);
}

const char* ContextClauseSection(const profile::IniFile& ini, std::string_view amsVersion) {
  constexpr const char* kNewer = "ContextClauses2009.2";
  // The versions are compared as text, character by character: "2009.2" and "2010" qualify, "2008"
  // and an empty version do not. Even a qualifying version falls back to the general section when
  // the ini file lacks the newer one.
  if (amsVersion.compare(kAmsVersion2009) >= 0 && ini.HasSection(kNewer)) return kNewer;
  return "ContextClauses";
}

void ReadContextClauses(VHDLgen& gen, const profile::IniFile& ini, std::string_view amsVersion) {
  for (const std::string& line : ini.ReadSection(ContextClauseSection(ini, amsVersion))) gen.AddContextClause(line);
}

int RunVhdlNetlister(int argc, const char* const* argv) {
  const NetlisterOptions options = ParseNetlisterArguments(argc, argv);
  // Asking for help, or giving no arguments at all, also ends with kExitFailed, so a calling
  // script does not take it for a finished netlist.
  if (options.usageRequested) {
    PrintUsage(options.programName);
    return kExitFailed;
  }
  if (options.designName.empty()) {
    PrintMessage(kMsgNoDesign);
    return kExitFailed;
  }
  NetlisterRun run(options);
  return run.Run();
}

}  // namespace vhdlams
