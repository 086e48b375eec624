/*
 * Decides which of two editors gets the command line and turns the result into an exit code.
 * RunSymconv reads the installation from the environment, then checks that the schematic editor's
 * program exists: if so, the arguments go through its automation server, otherwise straight to the
 * older editor. The automation path ends in the older editor as well when a server was reached but
 * did not take the command line. Failures travel as text in the results, and RunSymconv alone
 * prints them.
 */
#include "launchers/symconv.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "port/command_line.h"
#include "port/process.h"

namespace symconv {

namespace {

constexpr int kExitOpened = 0;
constexpr int kExitNothingOpened = 1;

}  // namespace

InstallationResult ReadInstallation() {
  InstallationResult result;
  const char* home = std::getenv("KRN_HOME");
  const char* platform = std::getenv("KRN_PLATFORM");
  // An empty variable counts as unset. KRN_HOME is tested first, so with both missing the message
  // names KRN_HOME.
  if (home == nullptr || *home == '\0') {
    result.error = "KRN_HOME is not set";
  } else if (platform == nullptr || *platform == '\0') {
    result.error = "KRN_PLATFORM is not set";
  } else {
    result.installation = {home, platform};
  }
  return result;
}

std::filesystem::path JoinPath(const std::filesystem::path& base, std::string_view text) {
  std::filesystem::path joined = base;
  // The path operator adds a separator where needed, but an absolute text replaces the base:
  // "/krn" with "lb" gives "/krn/lb", with "/lb" it gives "/lb".
  joined /= text;
  return joined;
}

std::filesystem::path EditorExecutablePath(const Installation& installation) {
  return JoinPath(JoinPath(JoinPath(installation.krnHome, "lb"), installation.krnPlatform), "bin/penmark");
}

std::filesystem::path FallbackEditorPath(const Installation& installation) {
  return JoinPath(JoinPath(JoinPath(installation.krnHome, "symedit"), installation.krnPlatform), "symedit.exe_old");
}

bool EditorExecutableExists(const Installation& installation) {
  std::error_code ec;
  // With the error code overload, a path that cannot be examined yields false instead of an
  // exception, and the caller goes on to the older editor.
  return std::filesystem::is_regular_file(EditorExecutablePath(installation), ec);
}

Result RunFallbackEditor(const Installation& installation, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  argv.push_back(FallbackEditorPath(installation).string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const port::SpawnResult run = port::Spawn(argv);  // the editor shares our terminal and is waited for
  if (!run.started) return {Outcome::kNothingOpened, "cannot start " + argv.front() + ": " + run.error};
  return {Outcome::kFallbackRan, {}};
}

Result OpenInEditorByAutomation(automation::IEditorAutomation& editor, const Installation& installation,
                                const std::vector<std::string>& arguments) {
  bool startedHere = false;
  // Remembers who started the server, because that decides below whether it may be closed.
  if (!editor.attachRunning()) {
    if (!editor.startServer())
      return {Outcome::kNothingOpened, "the schematic editor's automation server is not available"};
    startedHere = true;
  }
  // Any failing step from here on counts as a refusal of the command line.
  bool taken = editor.conversion();
  if (taken) {
    // The first call, with 0, fetches a challenge; the answer computed from it goes back in the
    // second. Without a challenge no answer is sent and the step counts as failed.
    const auto challenge = editor.handshake(0);
    taken = challenge && editor.handshake(automation::EditorHandshakeAnswer(*challenge));
  }
  taken = taken && editor.open(port::JoinArguments(arguments));
  if (taken) return {Outcome::kOpenedInEditor, {}};
  // A server that was already running is left alone. Ours is closed before the older editor
  // starts, since that call waits until the editor ends.
  if (startedHere) editor.close();
  return RunFallbackEditor(installation, arguments);
}

int RunSymconv(int argc, char** argv) {
  if (const std::optional<int> answered = port::AnswerStandardRequest(argc, argv, "symconv", [] {
        std::cout << "Usage: symconv [arguments ...]\n"
                     "Opens the arguments (a file and the editor's switches) in the schematic editor, or else in the\n"
                     "older symbol editor. KRN_HOME and KRN_PLATFORM name the installation.\n"
                     "  --help     print this text\n"
                     "  --version  print the suite's version\n";
      }))
    return *answered;
  // With argc of 0 the minimum keeps the range empty; a plain argv + 1 would start behind its end.
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const InstallationResult found = ReadInstallation();
  if (!found.error.empty()) {
    std::cerr << "symconv: " << found.error << "\n";
    return kExitNothingOpened;
  }
  const Installation& installation = found.installation;
  Result result;
  if (EditorExecutableExists(installation)) {
    const port::PathResult socket = automation::ServerSocketPath();
    if (!socket.Ok()) {
      std::cerr << "symconv: " << socket.error << "\n";
      return kExitNothingOpened;
    }
    const automation::AutomationSettings settings{socket.path, EditorExecutablePath(installation).string()};
    automation::SocketEditorAutomation editor(settings);
    result = OpenInEditorByAutomation(editor, installation, arguments);
  } else {
    result = RunFallbackEditor(installation, arguments);
  }
  if (result.outcome == Outcome::kNothingOpened) {
    std::cerr << "symconv: " << result.message << "\n";
    return kExitNothingOpened;
  }
  return kExitOpened;
}

}  // namespace symconv
