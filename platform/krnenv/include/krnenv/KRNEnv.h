#pragma once
// The environment library: where the product is installed (KRN_HOME,
// NVX_HOME, KRN_PLATFORM), what an application's entry in
// $KRN_HOME/standard/envlaunch.ini says about starting it, and running the
// resulting command.
//
// An entry is the section named after the application's key:
//   [tool]
//   ExeName=tool            program file name (default: empty, the caller's choice)
//   ExePath=/opt/x/tool     the program's whole path, in place of the folders below
//   FamilyDir=fam           folder under KRN_HOME (default: the key); NVX_HOME: under NVX_HOME
//   BinDir=bin              folder of the program (default: bin)
//   ArgPrefix=-x            put in front of the arguments
//   Launcher=/usr/bin/env   a program that starts the application
//   LauncherOptions=-i      the launcher's own options
//   RunMode=FALSE           FALSE: the program writes to our streams directly; else through pipes
//   RunArgs=TRUE            TRUE: the arguments, less their first character, are the command
// The file is read by the suite's ini reader (platform/profile). Paths may be
// written with '\'.
#include <string>
#include <vector>

namespace profile {
class IniFile;
}

class KRNEnv {
 public:
  // The path the program was started under (argv[0]), as main set it: the
  // name of a link that leads to the program counts.
  static void SetAppPath(std::string path);
  static const std::string& GetAppPath();

  // Reads the environment and the key's entry of envlaunch.ini (a missing
  // file or entry leaves every text at its default).
  explicit KRNEnv(const std::string& key);

  // 0, or for the first of KRN_HOME, NVX_HOME and KRN_PLATFORM that is unset
  // (or empty) -2, -3 or -4.
  int CheckEnvVariables() const;

  const std::string& GetKRN_HOME() const { return krnHome_; }
  const std::string& GetNVX_HOME() const { return nvxHome_; }
  const std::string& GetKRN_PLATFORM() const { return krnPlatform_; }
  const std::string& GetFamilyDir() const { return familyDir_; }
  const std::string& GetBinDir() const { return binDir_; }

  const std::string& GetExeName() const { return exeName_; }
  const std::string& GetExePath() const { return exePath_; }
  const std::string& GetArgPrefix() const { return argPrefix_; }
  const std::string& GetLauncher() const { return launcher_; }
  const std::string& GetLauncherOptions() const { return launcherOptions_; }
  const std::string& GetRunMode() const { return runMode_; }
  const std::string& GetRunArgs() const { return runArgs_; }

  // Starts the argument vector (the program first) without a shell and waits
  // for it; every entry reaches the program exactly as given. The answer is
  // its exit status, 128 + the signal number after a signal, or 127 when it
  // cannot be started (with a line on standard error). `processId` receives
  // the process id (0 when nothing started). The pipes form carries the
  // program's standard output and error through pipes to ours; when one of
  // ours fails (a full disk, a closed pipe) the rest of that stream is read
  // and dropped, a line on standard error says which stream, why and how
  // many bytes were lost, and a program that ended with 0 gives kOutputLost.
  static constexpr int kOutputLost = 74;
  static int CmdExecRunCmd(const std::vector<std::string>& arguments, unsigned long& processId);
  static int CmdExecRunCmdPipes(const std::vector<std::string>& arguments, unsigned long& processId);
  // The same for a command text, split into the vector first (double quotes
  // group and are removed, no escapes: port::SplitArguments).
  static int CmdExecRunCmd(const std::string& command, unsigned long& processId);
  static int CmdExecRunCmdPipes(const std::string& command, unsigned long& processId);

 private:
  void TakeEntry(const profile::IniFile& ini, const std::string& key);

  std::string krnHome_;
  std::string nvxHome_;
  std::string krnPlatform_;
  std::string familyDir_;
  std::string binDir_ = "bin";
  std::string exeName_;
  std::string exePath_;
  std::string argPrefix_;
  std::string launcher_;
  std::string launcherOptions_;
  std::string runMode_;
  std::string runArgs_;
};
