/*
 * Gathers the install folders from the environment and then, when KRN_HOME is set, the key's
 * section of envlaunch.ini. The constructor does this reading once, so the getters and
 * CheckEnvVariables answer from stored texts. The program's path is kept apart, as one static text
 * shared by all objects.
 */
#include "krnenv/KRNEnv.h"

#include <cstdlib>

#include "port/path.h"
#include "profile/Profile.h"

namespace {

std::string& AppPath() {
  static std::string path;  // set once by main, read by the launcher
  return path;
}

std::string Env(const char* name) {
  // getenv gives null for an unset name, and a std::string must not be built from null.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void KRNEnv::SetAppPath(std::string path) { AppPath() = std::move(path); }
const std::string& KRNEnv::GetAppPath() { return AppPath(); }

KRNEnv::KRNEnv(const std::string& key)
    : krnHome_(Env("KRN_HOME")), nvxHome_(Env("NVX_HOME")), krnPlatform_(Env("KRN_PLATFORM")), familyDir_(key) {
  // Without KRN_HOME the path below would start at the root folder; familyDir_ already holds the
  // key.
  if (krnHome_.empty()) return;
  profile::IniFile ini;
  ini.Load(krnHome_ + "/standard/envlaunch.ini");  // only a regular file is read; none leaves the defaults
  TakeEntry(ini, key);
}

void KRNEnv::TakeEntry(const profile::IniFile& ini, const std::string& key) {
  auto text = [&ini, &key](const char* name) { return ini.ReadString(key, name); };
  auto path = [&text](const char* name) { return port::ToSlashes(text(name)); };
  exeName_ = path("ExeName");
  exePath_ = path("ExePath");
  argPrefix_ = text("ArgPrefix");
  launcher_ = path("Launcher");
  launcherOptions_ = text("LauncherOptions");
  runMode_ = text("RunMode");
  runArgs_ = text("RunArgs");
  // Replaces the key set by the constructor, so an empty entry has to put it back.
  familyDir_ = path("FamilyDir");
  if (familyDir_.empty()) familyDir_ = key;
  binDir_ = path("BinDir");
  if (binDir_.empty()) binDir_ = "bin";
}

int KRNEnv::CheckEnvVariables() const {
  if (krnHome_.empty()) return -2;
  if (nvxHome_.empty()) return -3;
  if (krnPlatform_.empty()) return -4;
  return 0;
}
