// The simulator launchers of the Basic page: Ostrel, and the Intusoft front
// end icaps and engine. Programs get argument vectors, never a shell; file
// names are made from the design name only when it is a plain file name.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <port/command_line.h>
#include <port/textfile.h>
#include <tqv/tqv.h>

#include "spicegui/messages.h"
#include "spicegui/pages.h"

namespace wirebench {

namespace {

constexpr const char* kIcapsDiagnostics = "wirebenchDiagICAPS.txt";
constexpr const char* kEngineDiagnostics = "wirebenchDiagSPICE4.txt";

std::optional<std::string> CurrentFolder(Reporter& reporter) {
  std::error_code failure;
  const std::filesystem::path folder = std::filesystem::current_path(failure);
  if (failure) {
    reporter.Report("The current folder cannot be read: " + failure.message());
    return std::nullopt;
  }
  return folder.string();
}

// The Intusoft installation folder, or nothing after the two messages.
std::optional<std::string> IcapsFolder(Reporter& reporter) {
  const char* folder = std::getenv("ICAPSdir");
  if (folder == nullptr || *folder == '\0') {
    reporter.Report(kMsgIcapsDirNotSet);
    reporter.Report(kMsgSetIcapsDir);
    return std::nullopt;
  }
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// File names are made from the design name: it must name a file in the
// current folder, not another folder.
bool IsPlainDesignName(const std::string& design, Reporter& reporter) {
  if (!design.empty() && design != "." && design != ".." && design.find_first_of("/\\") == std::string::npos)
    return true;
  reporter.Report("The design name \"" + design + "\" is not a plain file name: no simulator is started");
  return false;
}

// Runs a program to its end; says so when it could not be started.
void RunToEnd(const std::vector<std::string>& argv, Reporter& reporter) {
  CExecuteProgram program;
  if (program.Run(argv) < 0 && !program.Error().empty()) reporter.Report(argv.front() + ": " + program.Error());
}

// A diagnostic file in the current folder; one that cannot be written is left out.
void WriteDiagnostics(const char* name, const std::string& text) { port::WriteFileAtomically(name, text); }

}  // namespace

port::SpawnResult BasicPage::RunOstrel(Reporter& reporter) const {
  if (settings_.runostrel == 0) return {};
  const std::optional<std::string> folder = CurrentFolder(reporter);
  if (!folder || !IsPlainDesignName(settings_.designName, reporter)) return {};
  std::vector<std::string> argv{"ostrel"};
  switch (settings_.ostrelflag) {
    case 2: argv.push_back("-batch"); break;
    case 0: argv.push_back("-stream"); break;
    case 1: argv.push_back("-inter"); break;
    default: break;
  }
  argv.push_back(*folder + "/" + settings_.designName + ".cir");
  port::SpawnOptions options;
  options.wait = false;
  port::SpawnResult started = port::Spawn(argv, options);
  if (!started.started) reporter.Report("ostrel: " + started.error);
  return started;
}

int BasicPage::RunIcaps(Reporter& reporter) const {
  // The diagnostic file is started (emptied) before anything is checked.
  if (settings_.debug) WriteDiagnostics(kIcapsDiagnostics, "");
  const std::optional<std::string> icaps = IcapsFolder(reporter);
  if (!icaps) return 0;
  if (!IsPlainDesignName(settings_.designName, reporter)) return 0;
  const std::vector<std::string> argv{*icaps + "/icaps", "-automode", "-nographics", settings_.designName + ".cir"};
  if (settings_.debug) {
    const std::string command = port::JoinArguments(argv);
    reporter.Report(kMsgAboutToCallIcaps);
    reporter.Report(command);
    WriteDiagnostics(kIcapsDiagnostics, "The arguments for icaps are " + command + "\n");
  }
  RunToEnd(argv, reporter);
  if (settings_.debug) reporter.Report(kMsgBackFromIcaps);
  return 1;
}

void BasicPage::RunIsSpice4(Reporter& reporter, const MiscSettings& misc, const Pause& pause) const {
  if (settings_.runbriscaspice == 0) return;
  const std::optional<std::string> folder = CurrentFolder(reporter);
  if (!folder) return;
  std::string extension = ".cir";
  if (misc.UseSkAnalogData == 1) {
    if (RunIcaps(reporter) == 0) return;
    extension = ".ckt";
    pause(std::chrono::milliseconds(200));
  }
  const std::optional<std::string> icaps = IcapsFolder(reporter);
  if (!icaps) return;
  if (!IsPlainDesignName(settings_.designName, reporter)) return;

  const std::string base = *folder + "/" + settings_.designName;
  const std::vector<std::string> argv{*icaps + "/IS/spice4", base + extension};
  // The engine's listing of an earlier run.
  std::error_code ignored;
  if (std::filesystem::remove(base + ".txt", ignored)) pause(std::chrono::milliseconds(100));

  std::string diagnostics;
  if (settings_.debug) {
    const std::string command = port::JoinArguments(argv);
    reporter.Report(kMsgAboutToCallEngine);
    reporter.Report(command);
    diagnostics = "about to call Sk-Analog with the argument " + command + "\n";
  }
  RunToEnd(argv, reporter);
  if (settings_.debug) {
    diagnostics += "Done calling spice4.exe\n";
    reporter.Report(kMsgBackFromEngine);
    WriteDiagnostics(kEngineDiagnostics, diagnostics);
  }
}

}  // namespace wirebench
