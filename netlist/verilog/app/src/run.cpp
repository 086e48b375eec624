// The run of verinet, step by step: options, project values and log, the
// database and snapshot, the start block, the configuration file, the block
// hierarchies, the modules and their files, the settings file, the summary.
#include "verinet/run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <hdl/annotate.h>
#include <hdl/config_file.h>
#include <hdl/hierarchy.h>
#include <hdl/names.h>
#include <hdl/output_writer.h>
#include <hdl/settings_file.h>
#include <kelmar/Kelmar.h>
#include <kelmar/Queries.h>
#include <port/command_line.h>
#include <port/path.h>

#include "verinet/attributes.h"
#include "verinet/blocks.h"
#include "verinet/log.h"
#include "verinet/modules.h"
#include "verinet/options.h"
#include "verinet/program.h"
#include "verinet/project.h"
#include "verinet/run_context.h"
#include "verinet/text_utils.h"

using KELMARToolsUtils::CCmdLineParser;
using verinet::kExitDone;
using verinet::kExitFailed;

std::string MakeToolName() { return "KELMAR_VLOG_Tool_" + std::to_string(std::rand()); }

void CreateNetlisterApp(std::unique_ptr<CNetlisterApp>& app) { app.reset(new (std::nothrow) CNetlisterApp()); }

void DeleteNetlisterApp(std::unique_ptr<CNetlisterApp>& app) { app.reset(); }

namespace {

using namespace verinet;

void PrintBanner(CNetlistLog& log, const CCmdLineParser& parser, const SNetlistOptions& options) {
  log.Print(kLineEnd);
  log.Print(std::string(kProgramName) + " - " + kTitle + ". Version " + kVersion + " " + kBuild + kLineEnd);
  log.Print(std::string("Part of the Skedra tool suite.") + kLineEnd);
  log.Print(std::string("Writes Verilog netlists of designs held in the Kelmar design database.") + kLineEnd);
  log.Print(kLineEnd);
  const auto line = [&](OptionSlot slot, const char* text) {
    if (options.IsGiven(parser, slot)) log.Print(text + options.Value(slot) + "'" + kLineEnd);
  };
  line(kOptProject, "Using project file '");
  line(kOptKelmarSnapshot, "Using kelmar Snapshot '");
  line(kOptLog, "Creating log file '");
  line(kOptOut, "Using output path '");
  line(kOptKelmarPath, "Opening design '");
}

// The objects of one run, destroyed in reverse order when the run ends.
// The model of a finished run (millions of records on a large design):
// the run context keeps it, and frees it with the context (a test) or lets
// it go with the process (the program), which spares the program the time
// of taking it apart record by record.
struct FinishedModel {
  HierarchyRoots roots;
  ModuleList modules;
  kelmar2hdl::StubMultimap stubs;
};

class NetlisterRun {
 public:
  NetlisterRun(int argc, const char* const* argv) : argc_(argc), argv_(argv), log_(CNetlistLog::Instance()) {}
  ~NetlisterRun() {
    try {
      FinishedModel& kept = verinet::CurrentRunContext().Get<FinishedModel>();
      kept.roots = std::move(roots_);
      kept.modules = std::move(modules_);
      kept.stubs = std::move(stubs_);
    } catch (const std::bad_alloc&) {
      // Out of memory (the run may be ending for that): the model is freed here.
    }
  }
  NetlisterRun(const NetlisterRun&) = delete;
  NetlisterRun& operator=(const NetlisterRun&) = delete;
  int Execute();

 private:
  bool Given(OptionSlot slot) const { return options_.IsGiven(parser_, slot); }
  const std::string& Value(OptionSlot slot) const { return options_.Value(slot); }
  void Echo(void (CNetlistLog::*sink)(const std::string&));
  int StopEarly(bool parseFailed);
  int OpenDatabase();
  int FindStartBlockByUID();
  void ReadProjectKeys();
  void InstallObjectFactory();
  int SelectBlocks();
  void BuildHierarchyRoots();
  int BuildAndWrite();
  void PrintSummary();

  int argc_;
  const char* const* argv_;
  CNetlistLog& log_;
  CCmdLineParser parser_;
  SNetlistOptions options_;
  std::unique_ptr<pfwrp::CDossette> project_;
  Kelmar::CDBPI database_;
  Kelmar::ProjectData request_;
  Kelmar::ProjectData info_;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot_;
  Kelmar::ContainerT<Kelmar::IConfig> config_;
  std::string startBlock_;
  std::string blockName_;
  Kelmar::ListT<Kelmar::BlockInfo> blocks_;
  std::set<std::string> levels_;
  std::set<std::string> blockNames_;
  HierarchyRoots roots_;
  ModuleList modules_;
  kelmar2hdl::StubMultimap stubs_;
  std::unique_ptr<CVerilogOutputWriter> writer_;
  std::unique_ptr<CVeriogQRTVConfigFileParser> configFile_;
  std::shared_ptr<PortTypeMap> portTypes_ = std::make_shared<PortTypeMap>();
  std::string timescale_;
  bool multiFile_ = false;
};

void NetlisterRun::Echo(void (CNetlistLog::*sink)(const std::string&)) {
  EchoCommandLine(argc_, argv_, [&](const std::string& text) { (log_.*sink)(text); });
}

int NetlisterRun::Execute() {
  parser_.SetUsageText(MakeUsageText());
  const CCmdLineParser::ParseResult parsed = BuildOptionTable(argc_, argv_, parser_, options_);
  // Before anything is read or written: the usage (the table just built) or the version.
  if (const std::optional<int> answered = port::AnswerStandardRequest(
          argc_, argv_, "verinet", [&] { std::fputs((parser_.PrintUsage() + "\n").c_str(), stdout); }))
    return *answered;
  // The project path is made absolute before its folder becomes the current
  // one, so that a relative path still names the file afterwards.
  if (Given(kOptProject) && !Value(kOptProject).empty()) {
    std::string path = port::ToSlashes(Value(kOptProject));
    if (path[0] != '/') path = CombinePath(CurrentDirectory(), path);
    options_.SetValue(kOptProject, path);
  }
  ChangeToProjectFolder(Given(kOptProject), Value(kOptProject));
  if (Given(kOptQuiet)) log_.SetQuiet(true);
  Echo(&CNetlistLog::Info);
  SetOutputModeFlags(parser_, options_);
  if (!parsed.success) {
    log_.Info(parsed.message + kLineEnd);
    return StopEarly(true);
  }
  const bool projectRead = ReadProjectValues(argc_, parser_, options_, log_, project_);
  Echo(&CNetlistLog::AppendCallback);
  if (!projectRead) return StopEarly(false);
  PrintBanner(log_, parser_, options_);
  if (const std::string wrong = CheckOptionValues(parser_, options_); !wrong.empty()) {
    log_.Print(MakeErrorMessage(wrong));
    return kExitFailed;
  }
  CGenaratedFilesContainer::Instance().SetLanguage("Verilog");
  if (Given(kOptBoardLibrary)) CGenaratedFilesContainer::Instance().SetLibrary(Value(kOptBoardLibrary));

  if (const int code = OpenDatabase(); code != kExitDone) return code;
  InitUIDManager(snapshot_);
  // Without the file the pins would get other types: the run stops.
  if (std::string problem; Given(kOptPincomp) && !GetPinTypeTable().LoadPinComponentFile(Value(kOptPincomp), problem)) {
    log_.PrintError(MakeErrorMessage("cannot read the pin component file " + Value(kOptPincomp) + ": " + problem));
    return StopEarly(false);
  }
  if (const int code = FindStartBlockByUID(); code != kExitDone) return code;
  ReadProjectKeys();
  configFile_ = std::make_unique<CVeriogQRTVConfigFileParser>(Given(kOptCfg) ? Value(kOptCfg) : std::string());
  InstallObjectFactory();
  CGenericsSettings::Instance().Configure(Given(kOptGenerics), Given(kOptGenericsFilter), Value(kOptGenericsFilter));
  if (const int code = SelectBlocks(); code != kExitDone) return code;
  if (Given(kOptLevel)) levels_ = SplitToSet(Value(kOptLevel), ',');

  try {
    if (const int code = BuildAndWrite(); code != kExitDone) return code;
  } catch (const kelmar2hdl::CPortException&) {
    return kExitFailed;
  }
  if (Given(kOptSavefiles)) {
    std::string error;
    const std::string path = port::ToSlashes(Value(kOptSavefiles));
    if (!CGenaratedFilesContainer::Instance().WriteSettingsFile(path, error)) {
      log_.Print(MakeErrorMessage("cannot write the settings file " + path + ": " + error));
      return kExitFailed;
    }
  }
  PrintSummary();
  return kExitDone;
}

// An early stop: the usage was printed (no "Errors found.", exit 0), or a
// command-line or project problem was reported.
int NetlisterRun::StopEarly(bool parseFailed) {
  const bool usage = Given(kOptHelp) || argc_ == 1;
  if (!usage) log_.Print(std::string("Errors found.") + kLineEnd);
  return usage && !parseFailed ? kExitDone : kExitFailed;
}

int NetlisterRun::OpenDatabase() {
  std::string path = Given(kOptProject) ? ResolveAgainstFolderOf(Value(kOptKelmarPath), Value(kOptProject))
                                        : Value(kOptKelmarPath);
  request_.databasePath = port::ToSlashes(path);
  if (Given(kOptRemoteServer)) request_.server = Value(kOptRemoteServer);
  request_.toolName = MakeToolName();
  request_.writeAccess = false;
  const Kelmar::Result opened = database_.OpenCDB(request_);
  if (!opened) {
    log_.Print(MakeErrorMessage("unable to initialize KelmarPI: " + opened.GetDescription(false).str()));
    return kExitFailed;
  }
  database_.GetInfoCDB(info_);
  log_.Info("Opened database " + info_.databasePath.str() + kLineEnd);
  database_.GetSnapshotByName(Value(kOptKelmarSnapshot), snapshot_);
  if (!snapshot_.IsValid()) {
    log_.Print(MakeErrorMessage("unable to find KelmarPI snapshot " + Value(kOptKelmarSnapshot)));
    return kExitFailed;
  }
  return kExitDone;
}

// -kelmarUID names a block instance whose child block is the block to netlist.
int NetlisterRun::FindStartBlockByUID() {
  startBlock_.clear();
  if (!Given(kOptKelmarUID) || Value(kOptKelmarUID).empty()) return kExitDone;
  const std::string& uid = Value(kOptKelmarUID);
  Kelmar::Index index;
  if (!Kelmar::Index::Parse(uid, index)) {
    log_.Print(MakeErrorMessage("-kelmarUID " + uid + " is not a UID of three numbers"));
    return kExitFailed;
  }
  Kelmar::ContainerT<Kelmar::IComp> comp;
  if (!GetUIDManager().GetComp(index, comp)) {
    log_.Print(MakeErrorMessage("-kelmarUID " + uid + " names no component"));
    return kExitFailed;
  }
  Kelmar::ContainerT<Kelmar::IBlock> child;
  Kelmar::String name;
  if (!comp->GetChildBlock(child) || !child->GetName(name)) {
    log_.Print(MakeErrorMessage("-kelmarUID " + uid + " names a component without a child block"));
    return kExitFailed;
  }
  startBlock_ = name.str();
  comp->GetParentConfig(config_);
  return kExitDone;
}

void NetlisterRun::ReadProjectKeys() {
  if (Value(kOptProject).empty() || !project_) return;
  std::string folder;
  project_->GetProjectValue("TavelElecDesignInfo", "MirexGeneratedHDLDir", folder);
  if (!folder.empty()) CreateDirectories(port::ToSlashes(folder));
  std::string value = Value(kOptCfg);
  project_->GetProjectValue("MirexFilePaths", "VerilogConfig", value);
  options_.SetValue(kOptCfg, value);
  value = Value(kOptLevel);
  project_->GetProjectValue("TranslatorInfo", "VerilogTermLevel", value);
  options_.SetValue(kOptLevel, value);
}

// The Verilog factory names every object of the model from here on.
void NetlisterRun::InstallObjectFactory() {
  BuildPortTypeMap(*portTypes_, options_);
  kelmar2hdl::SetObjectFactory(std::make_shared<CVerilogObjectFactory>(portTypes_));
}

int NetlisterRun::SelectBlocks() {
  blockName_ = Value(kOptBlock);
  if (!startBlock_.empty()) blockName_ = startBlock_;
  if (blockName_.empty()) {
    snapshot_->GetListBlocks(blocks_);
  } else {
    snapshot_->FindBlock(blockName_, Kelmar::Query::kVerinetStartBlock, blocks_);
  }
  if (blocks_.IsEmpty()) {
    log_.Print(MakeErrorMessage("no block " + blockName_ + " found"));
    return kExitFailed;
  }
  return kExitDone;
}

// The hierarchy of every listed block: the roots of the run.
void NetlisterRun::BuildHierarchyRoots() {
  for (const Kelmar::BlockInfo& info : blocks_) {
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot_->GetBlock(info.GetIndex(), block);
    Kelmar::ContainerT<Kelmar::IPath> path;
    GetBlockPath(path, snapshot_, block, config_);
    // Reached through the configuration of -kelmarUID, a block's occurrence
    // is that of its path there: it is walked on its own.
    roots_.Add(block, path, blockNames_, levels_, !config_.IsValid());
  }
}

int NetlisterRun::BuildAndWrite() {
  BuildHierarchyRoots();
  blocks_.Clear();
  snapshot_->GetListBlocks(blocks_);
  timescale_ = "1ns/1ns";
  if (Given(kOptTs)) timescale_ = Value(kOptTs);
  configFile_->ApplyTimescale(timescale_);
  multiFile_ = Given(kOptSephdl) || Given(kOptMf);
  writer_ = std::make_unique<CVerilogOutputWriter>(Value(kOptOut), multiFile_, Value(kOptKelmarPath), MakeErrorMessage,
                                                   log_, timescale_);
  const std::string globalsEntry = port::SafeFileName(Value(kOptGlobalSignalsUnit));
  if (Given(kOptGlobalSignalsUnit)) writer_->AddModuleFile(globalsEntry, "");
  // A design whose netlist would not simulate as the schematic gets none:
  // the old files stay.
  if (BuildModules(modules_, blocks_, snapshot_, blockNames_, parser_, options_, log_, roots_, config_) > 0)
    return StopEarly(false);
  // The unit given by name would be a second module of a name the design
  // already uses, or hidden by an instance, port or net of its name:
  // refused.
  if (const std::string& unit = Value(kOptGlobalSignalsUnit);
      Given(kOptGlobalSignalsUnit) &&
      !NamesInUse(modules_, Value(kOptP), [&](std::string_view name) { return name == unit; }).empty()) {
    log_.Print(MakeErrorMessage("-global_signals_unit=" + unit +
                                ": a block, cell, instance, port or net of the design has that name; choose another"));
    return kExitFailed;
  }
  const GlobalSignalsUnit globals = ChooseGlobalSignalsUnit(parser_, options_, modules_);
  WriteModules(*writer_, blocks_, modules_, snapshot_, blockNames_, parser_, options_, blockName_, roots_, globals);
  kelmar2hdl::WriteAnnotateModules(*writer_, stubs_, roots_, parser_, options_);
  WriteMergedModules(*writer_, stubs_, parser_, options_, modules_, globals);
  if (Given(kOptGlobalSignalsUnit)) {
    writer_->SetModuleFile(globalsEntry, WriteGlobalSignalsModule(globals, Given(kOptNobus)));
  } else if (!globals.name.empty()) {
    writer_->AddModuleFile(writer_->EntryName(globals.name), WriteGlobalSignalsModule(globals, Given(kOptNobus)));
  }
  if (!writer_->WriteOutputFiles()) return kExitFailed;
  return kExitDone;
}

void NetlisterRun::PrintSummary() {
  log_.Print(std::string(kTitle) + " complete" + kLineEnd);
  const int errors = configFile_->GetErrorCount();
  // Errors of the extraction that did not end the run.
  if (const int found = log_.GetErrorCount(); found > 0)
    log_.Print(std::to_string(found) + (found == 1 ? " error found." : " errors found.") + kLineEnd);
  if (errors == 0) {
    if (log_.GetErrorCount() == 0) log_.Print(std::string("No errors found.") + kLineEnd);
  } else {
    log_.Print(std::to_string(errors) + (errors == 1 ? " error " : " errors ") + "found in configuration file" +
               kLineEnd);
  }
}

}  // namespace

int CNetlisterApp::Run(int argc, const char* const* argv) {
  CNetlistLog& log = CNetlistLog::Instance();
  int code = kExitFailed;
  try {
    NetlisterRun run(argc, argv);
    code = run.Execute();
  } catch (const Kelmar::Result& failure) {
    log.Print(MakeErrorMessage(failure.GetDescription(false).str()));
  } catch (const Kelmar::ComError& error) {
    log.Print(MakeErrorMessage(error.Description().str()));
  } catch (const std::bad_alloc&) {
    log.Print(MakeErrorMessage("not enough memory"));
  } catch (const std::exception& error) {
    log.Print(MakeErrorMessage(error.what()));
  }
  std::string error;
  if (!log.Close(error)) {
    const std::string message = MakeErrorMessage("cannot write the log file " + error);
    std::fwrite(message.data(), 1, message.size(), stderr);
    code = kExitFailed;
  }
  return code;
}
