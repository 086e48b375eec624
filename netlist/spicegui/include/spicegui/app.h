#pragma once
// The application: it reads the command line, opens the settings profile and
// the project environment, makes the page logic, and then either runs the
// SPICE netlister once without a window (batch run) or hands over to the
// property sheet. It owns the pages' logic and the batch flag; the netlister
// driver is a function it is given, so tests can stand in for it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <profile/SettingsStore.h>
#include <tqv/tqv.h>

#include "spicegui/create_netlist.h"
#include "spicegui/pages.h"
#include "spicegui/reporter.h"

namespace wirebench {

// Exit statuses of wirebench itself; a batch run ends with the driver's
// status when it is above 0.
constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;  // not a project file, no project environment, no display

// The SPICE netlister driver: argument count and null-terminated vector,
// "simwire" first; above 0 is a failure.
using NetlisterEntry = std::function<int(int argc, const char* const* argv)>;

struct AppServices {
  NetlisterEntry runNetlister;
  CLumbraOffice* office = nullptr;  // the project environment
  Reporter* reporter = nullptr;     // messages before the sheet exists, and of batch runs
};

// What InitInstance leaves to the caller.
struct InitOutcome {
  bool showSheet = false;  // dialog run: show the property sheet
  int exitStatus = kExitDone;
};

// How a netlist run from the sheet ended.
enum class RunOutcome {
  kNoDesignName,   // nothing ran
  kNoMessageFile,  // the message file could not be made: the program ends
  kFailed,         // the netlister returned above 0, or stopped with an exception
  kSucceeded,      // "Success!", and the simulators were started
};

class CWirebenchApp {
 public:
  explicit CWirebenchApp(AppServices services);
  ~CWirebenchApp();

  // Steps of the start, up to and including a batch run. The profile is
  // $XDG_CONFIG_HOME/Orbelle/wirebench.conf (see profile::SettingsStore).
  InitOutcome InitInstance(const std::vector<std::string>& args);

  // The page logic, made by InitInstance (step 5).
  BasicPage& Basic() { return *basic_; }
  MiscPage& Misc() { return *misc_; }
  FiloptPag& Filopt() { return *filopt_; }
  ProblemPag& Problems() { return *problems_; }
  profile::SettingsStore& Profile() { return profile_; }
  const AppServices& Services() const { return services_; }

  int BatchFlag() const { return batchFlag_; }
  // Reads a settings string into the three pages (see switch_string.h).
  void ApplySwitchString(std::string_view text);
  // The reset values of all three pages.
  void ResetSettings();

  // A netlist run with the pages' settings: the argument vector, the
  // netlister with both standard streams in the message file, its lines on
  // the results page (`showResults` makes that page active first), then on
  // success the simulators. Launchers report through `reporter`.
  RunOutcome CreateNetlist(Reporter& reporter, const std::function<void()>& showResults);

 private:
  int RunBatch(const std::vector<std::string>& args);

  AppServices services_;
  profile::SettingsStore profile_;
  std::unique_ptr<BasicPage> basic_;
  std::unique_ptr<MiscPage> misc_;
  std::unique_ptr<FiloptPag> filopt_;
  std::unique_ptr<ProblemPag> problems_;
  int batchFlag_ = 0;
  std::unique_ptr<MessageFile> messageFile_;  // made by the first run, removed with the application
};

// The program: InitInstance, then `runSheet` for a dialog run. Returns the
// exit status.
using SheetRunner = std::function<int(CWirebenchApp& app)>;
int RunWirebench(int argc, char** argv, const NetlisterEntry& netlister, const SheetRunner& runSheet);

}  // namespace wirebench
