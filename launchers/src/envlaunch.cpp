#include "launchers/envlaunch.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "krnenv/KRNEnv.h"
#include "port/command_line.h"

namespace {

constexpr int kExitProgramNotFound = 1;

}  // namespace

void ReportMissingEnvironment(int code) {
  switch (code) {
    case -2: std::cerr << "KRN_HOME NOT DEFINED. \n"; break;
    case -3: std::cerr << "NVX_HOME NOT DEFINED. \n"; break;
    case -4: std::cerr << "KRN_PLATFORM NOT DEFINED. \n"; break;
    default: break;
  }
}

std::string ApplicationKey(const std::string& appPath) {
  std::string key = appPath.substr(appPath.find_last_of('/') + 1);
  if (const std::size_t exe = key.find(".exe"); exe != std::string::npos) key.erase(exe);
  return key;
}

bool CEnvlaunch::InitInstance() {
  exitCode_ = 0;
  const std::string key = ApplicationKey(KRNEnv::GetAppPath());
  const KRNEnv env(key);
  ReportMissingEnvironment(env.CheckEnvVariables());

  const std::string exeName = env.GetExeName().empty() ? key : env.GetExeName();
  std::string program;
  if (!env.GetExePath().empty())
    program = env.GetExePath();
  else if (env.GetFamilyDir() == "NVX_HOME")
    program = env.GetNVX_HOME() + "/" + env.GetBinDir() + "/" + exeName;
  else
    program = env.GetKRN_HOME() + "/" + env.GetFamilyDir() + "/" + env.GetKRN_PLATFORM() + "/" + env.GetBinDir() + "/" +
              exeName;

  std::error_code ec;
  if (!std::filesystem::exists(program, ec) && env.GetRunArgs() != "TRUE") {
    std::cerr << program << " not found. \n";
    std::cerr << "Application not found! \n";
    exitCode_ = kExitProgramNotFound;
    return false;
  }

  // The argument vector: launcher, its options, the program, the prefix and
  // our own arguments. The launcher's options and the prefix are command texts
  // of the ini file and are split; our arguments are passed on whole, each
  // exactly as we got it. With RunArgs=TRUE the arguments are by definition a
  // command text: joined, prefixed, less their first character, split again.
  std::vector<std::string> command;
  if (env.GetRunArgs() == "TRUE") {
    std::string argText = port::JoinArguments(arguments_);
    if (!env.GetArgPrefix().empty()) argText = env.GetArgPrefix() + " " + argText;
    command = port::SplitArguments(argText.empty() ? std::string_view() : std::string_view(argText).substr(1));
  } else {
    const auto append = [&command](const std::vector<std::string>& words) {
      command.insert(command.end(), words.begin(), words.end());
    };
    if (!env.GetLauncher().empty()) {
      command.push_back(env.GetLauncher());
      append(port::SplitArguments(env.GetLauncherOptions()));
    }
    command.push_back(program);
    append(port::SplitArguments(env.GetArgPrefix()));
    append(arguments_);
  }

  unsigned long processId = 0;
  exitCode_ = env.GetRunMode() == "FALSE" ? KRNEnv::CmdExecRunCmd(command, processId)
                                           : KRNEnv::CmdExecRunCmdPipes(command, processId);
  return false;
}

int RunEnvlaunch(int argc, char** argv) {
  // Under an application's name the arguments, "--help" too, are that
  // application's; under its own name envlaunch answers them itself.
  const bool ownName = argc > 0 && argv[0] && std::filesystem::path(argv[0]).filename() == "envlaunch";
  if (ownName) {
    if (const std::optional<int> answered = port::AnswerStandardRequest(argc, argv, "envlaunch", [] {
          std::cout << "Usage: <application> [arguments ...]\n"
                       "envlaunch is installed under the name of each application it starts (ln -s envlaunch "
                       "<application>).\nStarted under that name it checks the product's environment (KRN_HOME, "
                       "KRN_PLATFORM) and\nstarts the application that $KRN_HOME/standard/envlaunch.ini names for it, "
                       "with the arguments.\n"
                       "  --help     print this text (under the name envlaunch only)\n"
                       "  --version  print the suite's version (under the name envlaunch only)\n";
        }))
      return *answered;
  }
  KRNEnv::SetAppPath(argc > 0 ? argv[0] : "");
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  CEnvlaunch app(arguments);
  app.InitInstance();
  return app.ExitInstance();
}
