#pragma once
// verinet's run: from the command line to the exit code. The program's main
// creates the application object, runs it and returns the run's result.
//
// Exit codes: 0 after a complete run and after the usage (no arguments,
// -help); 1 for every failure (unknown option, missing option or project
// key, database, snapshot, start block, output path, a failed write,
// an error the design database raised).
#include <memory>
#include <stdexcept>
#include <string>

namespace verinet {
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
}  // namespace verinet

namespace kelmar2hdl {
// Thrown by the port extraction when a block's ports cannot be made; ends
// the run with exit code 1 (the extraction has reported the reason).
class CPortException : public std::runtime_error {
 public:
  explicit CPortException(const std::string& what) : std::runtime_error(what) {}
};
}  // namespace kelmar2hdl

class CNetlisterApp {
 public:
  CNetlisterApp() = default;
  int Run(int argc, const char* const* argv);
};

void CreateNetlisterApp(std::unique_ptr<CNetlisterApp>& app);
void DeleteNetlisterApp(std::unique_ptr<CNetlisterApp>& app);

// "KELMAR_VLOG_Tool_" and the next number of the C library's unseeded
// pseudo-random generator: the tool name of the database open request.
std::string MakeToolName();
