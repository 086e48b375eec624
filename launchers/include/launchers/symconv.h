#pragma once
// symconv: hands its command line to the schematic editor through the
// editor's automation server when the editor is installed, and runs the older
// symbol editor kept as "symedit.exe_old" when it is not or when it refuses.
//
// Files, under the installation named by KRN_HOME and KRN_PLATFORM:
//   $KRN_HOME/lb/$KRN_PLATFORM/bin/penmark                  the schematic editor
//   $KRN_HOME/symedit/$KRN_PLATFORM/symedit.exe_old         the older symbol editor
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "automation/editor_automation.h"

namespace symconv {

// Where the product is installed; both texts are set (ReadInstallation checks).
struct Installation {
  std::string krnHome;
  std::string krnPlatform;
};

// The installation from KRN_HOME and KRN_PLATFORM, or the message naming the
// first of them that is unset.
struct InstallationResult {
  Installation installation;
  std::string error;
};
InstallationResult ReadInstallation();

enum class Outcome {
  kOpenedInEditor,  // the editor took the command line
  kFallbackRan,     // the older editor ran (its own result is not examined)
  kNothingOpened,   // message says why
};

struct Result {
  Outcome outcome;
  std::string message;
};

std::filesystem::path JoinPath(const std::filesystem::path& base, std::string_view text);
std::filesystem::path EditorExecutablePath(const Installation& installation);
std::filesystem::path FallbackEditorPath(const Installation& installation);

// The schematic editor's program is an existing regular file.
bool EditorExecutableExists(const Installation& installation);

// Runs the older symbol editor with `arguments` (symconv's own, without its
// name) and waits, without a time limit, until it ends.
Result RunFallbackEditor(const Installation& installation, const std::vector<std::string>& arguments);

// Attaches to a running automation server, or starts one; asks for the
// conversion object, passes the handshake and hands over the command line
// made of `arguments`. When the editor refuses (or any of these steps fails
// after a server was reached), a server this run started is closed and the
// older editor runs.
Result OpenInEditorByAutomation(automation::IEditorAutomation& editor, const Installation& installation,
                                const std::vector<std::string>& arguments);

// The whole program: 0 when the command line was opened somewhere, else 1
// after one line on standard error.
int RunSymconv(int argc, char** argv);

}  // namespace symconv
