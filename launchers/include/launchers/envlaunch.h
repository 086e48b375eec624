#pragma once
// envlaunch: installed under the name of each application it starts (a link
// named "tool" leads to it). The name it was started under, cut before its
// first ".exe", is the application's key; the environment library's entry for
// the key says where the program is and how to start it; the program's exit
// code becomes envlaunch's. Its own arguments reach the program as they came,
// one entry each (empty ones and those holding quotes included).
#include <string>
#include <vector>

// Writes the message of a missing-variable code of KRNEnv::CheckEnvVariables
// (-2, -3, -4) to standard error; other codes write nothing.
void ReportMissingEnvironment(int code);

// The application key of a program path: its file name, cut before the first
// ".exe" (case-sensitive) when it holds one.
std::string ApplicationKey(const std::string& appPath);

class CEnvlaunch {
 public:
  // `arguments`: the arguments the program was given (without its own name).
  explicit CEnvlaunch(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  // The whole run; always false (there is nothing further to run).
  bool InitInstance();
  // The exit code of the run: the started program's, or 1 when it was not found.
  int ExitInstance() const { return exitCode_; }

 private:
  std::vector<std::string> arguments_;
  int exitCode_ = 0;
};

// The whole program.
int RunEnvlaunch(int argc, char** argv);
