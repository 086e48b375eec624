// The netlister driver: one run from the argument vector to the exit code.
#include <spice/CSpiceDesign.h>
#include <spice/CSpiceGen.h>
#include <spice/CVoltraSpiceGen.h>
#include <spice/HspiceGen.h>
#include <spice/PspiceGen.h>
#include <spice/SpiceSettings.h>

#include <kelmar/Kelmar.h>
#include <port/command_line.h>

#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Exit codes of a run.
constexpr int kExitDone = 0;
constexpr int kExitConfiguration = 1;  // no configuration file, or a name in both parameter lists
// No netlist written: an unknown "--" word, no design name, the design
// missing, not openable or without testbench, or a result file that could
// not be written.
constexpr int kExitNoNetlist = 2;

// The database every run opens, relative to the current folder.
constexpr const char* kDatabaseLocation = "database";

// Steps from the opened design to the end of the run; the same for every
// dialect, only the writer class differs. The settings are complete once the
// configuration file is read: from then on they are only read.
template <class Generator>
int RunDialect(SpiceSettings& settings, const std::string& designName) {
  settings.SetDatabaseLocation(kDatabaseLocation);
  CSpiceDesign design;
  if (!CSpiceGen::OpenDesign(designName, design, settings)) return kExitNoNetlist;
  if (settings.ReadConfigurationFile()) return kExitConfiguration;

  const SpiceSettings& runSettings = settings;
  Generator generator(runSettings);
  if (!generator.OpenCrossReference(designName)) return kExitNoNetlist;
  generator.RewriteWhileWriting();
  generator.WriteNetlist(design);
  generator.ProcessProbes();
  generator.PostProcess();
  return generator.CommitNetlist() ? kExitDone : kExitNoNetlist;
}

}  // namespace

bool CSpiceGen::OpenDesign(const std::string& designName, CSpiceDesign& design, const SpiceSettings& settings) {
  Kelmar::ContainerT<Kelmar::IBlock> topBlock;
  if (!design.Open(settings.databaseLocation)) return false;
  design.SetSettings(settings);
  std::string projectPath = settings.projectPath;
  design.FindTestbench(designName, topBlock, projectPath);
  if (!topBlock.IsValid()) return false;
  if (settings.flatten == 0) {
    // Hierarchical netlist: every distinct child block gets its own subcircuit.
    design.WalkHierarchy(topBlock, designName);
  } else {
    // Flat netlist: the components are walked while the netlist is written.
    design.PrepareFlat(designName);
  }
  return true;
}

int RunSpiceNetlister(int argc, const char* const* argv) {
  SpiceSettings settings;
  if (const std::optional<int> answered =
          port::AnswerStandardRequest(argc, argv, "simwire", [] { SpiceSettings::PrintUsage(); }))
    return *answered;
  // Switches are single characters: a word of the long form other than the
  // two standard requests is a mistyped switch, not a run of letters.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::string_view(argv[i]).starts_with("--")) {
      std::fprintf(stderr, "simwire: unknown option '%s'\n", argv[i]);
      return kExitNoNetlist;
    }
  }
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
    case SpiceSettings::kVoltra:
      result = RunDialect<CVoltraSpiceGen>(settings, designName);
      break;
    case SpiceSettings::kHspice:
      result = RunDialect<HspiceGen>(settings, designName);
      break;
    case SpiceSettings::kBerkeley:
      result = RunDialect<GSpiceGen>(settings, designName);
      break;
    default:
      result = RunDialect<PspiceGen>(settings, designName);
      break;
  }
  std::fflush(stdout);
  return result;
}
