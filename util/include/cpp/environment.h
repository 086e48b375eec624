#pragma once
// The process environment and the places the symbol programs use: variables,
// the installation folder derived from the executable's own path (with its
// "tcl/" and "doc/" folders), the user's home and profile folders, the work
// folders of WDIR, programs along PATH, and temporary files.
//
// Linux forms: PATH is split at ':', WDIR and CEnvList at ';'; programs are
// looked for by their name as given (no ".exe"); the installation folder,
// home, profile folder and user name are computed once and cached.
#include <map>
#include <string>
#include <vector>

#include "cpp/path.h"

namespace cpp {

// --- Variables
// False when unset (value unchanged); otherwise the trimmed value.
bool GetEnv(const std::string& name, std::string& value);
// The value as it stands; "" when unset.
std::string GetEnvString(const std::string& name);
// Sets the variable; an empty value removes it. False when the name is not usable.
bool SetEnv(const std::string& name, const std::string& value);
// Every variable under its upper-cased name; of names differing only in case the first wins.
bool ReadEnvironment(std::map<std::string, std::string>& variables);

// The non-empty ';'-separated pieces of one variable.
class CEnvList {
 public:
  explicit CEnvList(const std::string& name);
  std::vector<std::string>::const_iterator begin() const { return pieces_.begin(); }
  std::vector<std::string>::const_iterator end() const { return pieces_.end(); }

 private:
  std::vector<std::string> pieces_;
};

// The effective user's name; "" when it cannot be found.
std::string GetUserName();
void Sleep(unsigned milliseconds);

// --- Places
Path GetModulePath();  // the running executable
std::string GetProgramName();
std::string GetModuleDir();
// The installation folder of an executable: its folder without trailing "bin"
// and "." elements, with a trailing '/' (ROOT/bin/app and ROOT/app give ROOT/).
std::string InstallDirOf(const Path& executable);
std::string GetInstallDir();  // InstallDirOf(GetModulePath()), cached
Path GetInstallPath();
std::string GetTclDir();  // GetInstallDir() + "tcl/"
std::string GetDocDir();  // GetInstallDir() + "doc/"
void GetDocDir(std::string& dir);
// Whether the leaf of NVX_HOME ends in ".ixz" or ".ixn".
bool CheckNvxHome();
std::string GetHomeDir();  // HOME in normal form; "" when unset
// USERPROFILE, else HOME, else the password database's home; created (one
// folder) when missing, which throws std::filesystem::filesystem_error on failure.
std::string GetUserProfileDir();
// The folders of WDIR split at every ';' (empty ones kept), in normal form.
std::vector<Path> GetWorkDirs();

// --- Programs
// dir joined with the name, when that is a file; else "".
std::string FindWithExtensions(const Path& dir, const std::string& name);
// The first file of that name in the folders of PATH; "" when none.
std::string FindInPath(const std::string& name);
// The folder holding the program: a complete name's own folder; else the
// current folder, else PATH; "" when it is nowhere.
std::string FindExecutableDir(const std::string& name);

// --- Temporary files
// The first readable and writable folder of TMP, TEMP, TMPDIR, /tmp, /var/tmp, HOME.
std::string GetTempDir();
// A new, empty, uniquely named file there (created exclusively); "" when none can be made.
std::string GetTempFileName();

}  // namespace cpp
