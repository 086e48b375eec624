// The netlister driver: one run from the argument vector to the exit code.
#include <spice/CSpiceDesign.h>
#include <spice/CSpiceGen.h>
#include <spice/CVoltraSpiceGen.h>
#include <spice/HspiceGen.h>
#include <spice/PspiceGen.h>
#include <spice/tables.h>

#include <kelmar/Kelmar.h>

#include <cstdio>
#include <list>
#include <string>

namespace {

// Exit codes of a run.
constexpr int kExitDone = 0;
constexpr int kExitConfiguration = 1;  // no configuration file, or a name in both parameter lists
constexpr int kExitNoNetlist = 2;      // design missing, not openable, or without testbench

// The database every run opens, relative to the current folder.
constexpr const char* kDatabaseLocation = "database";

// Steps from the dialect object to the end of the run; the same for every
// dialect, only the writer class differs.
template <class Generator>
int RunDialect(const CSpiceGen& settings, const std::string& designName) {
  Generator generator(settings);
  CSpiceDesign design;
  generator.SetDatabaseLocation(kDatabaseLocation);

  if (!generator.OpenDesign(designName, design, settings)) return kExitNoNetlist;
  if (generator.ReadConfigurationFile()) return kExitConfiguration;
  generator.OpenCrossReference(designName);
  generator.WriteNetlist(design);
  generator.ProcessProbes();
  generator.PostProcess();
  return kExitDone;
}

}  // namespace

bool CSpiceGen::OpenDesign(const std::string& designName, CSpiceDesign& design, CSpiceGen settings) {
  Kelmar::ContainerT<Kelmar::IBlock> topBlock;
  if (!design.Open(databaseLocation)) return false;
  design.SetSettings(settings);
  design.FindTestbench(designName, topBlock, settings.projectPath);
  if (!topBlock.IsValid()) return false;
  if (settings.flatten == 0) {
    // Hierarchical netlist: every distinct child block gets its own subcircuit.
    design.WalkHierarchy(topBlock, designName);
  } else {
    design.CollectFlat(topBlock, designName, std::string(), std::list<std::string>());
  }
  return true;
}

int RunSpiceNetlister(int argc, const char* const* argv) {
  // The dialog front end runs the driver several times in one process: every
  // run starts with empty program-wide tables.
  ClearNetlisterTables();

  CSpiceGen settings;
  if (settings.CheckHelpRequest(argc, argv)) return kExitDone;

  std::string designName;
  settings.ReadIniAndArguments(designName, argc, argv);
  if (designName.empty()) {
    std::fputs("Database Required\n", stdout);
    std::fflush(stdout);
    return kExitNoNetlist;
  }

  int result = kExitDone;
  switch (settings.simulator) {
    case CSpiceGen::kVoltra:
      result = RunDialect<CVoltraSpiceGen>(settings, designName);
      break;
    case CSpiceGen::kHspice:
      result = RunDialect<HspiceGen>(settings, designName);
      break;
    case CSpiceGen::kBerkeley:
      result = RunDialect<GSpiceGen>(settings, designName);
      break;
    default:
      result = RunDialect<PspiceGen>(settings, designName);
      break;
  }
  std::fflush(stdout);
  return result;
}
