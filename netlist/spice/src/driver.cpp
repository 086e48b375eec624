// The netlister driver: one run from the argument vector to the exit code.
#include <spice/CSpiceGen.h>
#include <spice/tables.h>

#include <cstdio>
#include <string>

namespace {

// Exit codes of a run.
constexpr int kExitDone = 0;
constexpr int kExitNoNetlist = 2;  // design missing, not openable, or without testbench

}  // namespace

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
  return kExitDone;
}
