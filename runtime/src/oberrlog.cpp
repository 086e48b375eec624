// The error log: <program>.err in OB_LOGDIR (else the current folder),
// written only when KRN_CREATE_ZQ731_ERR is "1". The first entry of a
// process replaces the file of an earlier run.
#include "ob/oberrlog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ob/oberr.h"
#include "ob/obexit.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"
#include "ob/obpath.h"
#include "ob/obsys.h"
#include "ob/oburl.h"
#include "port/path.h"

namespace {

constexpr const char* kFacility = "obErrLog";
constexpr const char* kEnvSwitch = "KRN_CREATE_ZQ731_ERR";

bool on = true;
bool usable = true;
bool opened = false;
bool fresh = true;
bool firstSwitch = true;
// Held as a pointer, not a copy: a string given to obErrLogSetProgram has to stay alive while the
// log may still build its name.
const char* programName = "unknown";
char* fileName = nullptr;
std::FILE* stream = nullptr;

// 0 when the environment asks for a log; else the comparison's result.
int EnvironmentCheck() {
  const char* value = std::getenv(kEnvSwitch);
  if (value == nullptr) return -1;
  return std::strcmp(value, "1");
}

void FreeFileName() {
  obMemFree(fileName);
  fileName = nullptr;
}

// Carries the number OB_ERRLOG_MSG, which obErrLog refuses to write, so a complaint about the log
// reaches the console without going back into the log.
void Warn(const char* text) {
  obErrReport(obErrCreate(nullptr, kFacility, OB_ERRLOG_MSG, OB_SEV_WARNING, 0, text));
}

// Fills fileName from the program name and OB_LOGDIR.
void MakeFileName() {
  if (fileName == nullptr) {
    fileName = static_cast<char*>(obMemCalloc(1, OB_PATH_BUF, "errorLogFilename"));
    obOnExitAddNoArg(FreeFileName);
  }
  const char* dirValue = std::getenv("OB_LOGDIR");
  // Kept in a local string because dirArg points into it until the path is built.
  std::string dir = dirValue != nullptr ? port::ToSlashes(dirValue) : std::string();
  const char* dirArg = dirValue != nullptr ? dir.c_str() : nullptr;

  char base[OB_PATH_BUF] = "";
  if (programName != nullptr && programName[0] != '\0' &&
      obPathSplit(programName, nullptr, nullptr, base, nullptr) == 0 && base[0] != '\0' &&
      obPathBuild(fileName, nullptr, dirArg, base, "err") == 0) {
    return;
  }
  if (obPathBuild(fileName, nullptr, dirArg, "unknown", "err") != 0) std::strcpy(fileName, "unknown.err");
  std::string text = std::string("Error creating name for error log file, trying `") + fileName +
                     "' instead (I was given OB_LOGDIR=`" + (dirValue != nullptr ? dirValue : "") +
                     "' and program=`" + (programName != nullptr ? programName : "") + "').";
  Warn(text.c_str());
}

}  // namespace

void obErrLogSetProgram(const char* program) { programName = program; }

void obErrLogEnable(int enable) {
  bool value = enable != 0;
  // The log starts out on, so without firstSwitch the first obErrLogEnable(1) would look like no
  // change and open nothing.
  if (value == on && !firstSwitch) return;
  firstSwitch = false;
  on = value;
  if (on) obErrLogOpen();
  else obErrLogClose();
}

int obErrLogIsOn() { return on ? 1 : 0; }

int obErrLogOpen() {
  if (int check = EnvironmentCheck()) return check;
  if (!on || (opened && usable)) return 0;
  // Set before MakeFileName, whose warning comes back through obErrReport to obErrLog; with opened
  // still false that would start another open from inside this one.
  opened = true;
  MakeFileName();

  stream = URL_Fopen(fileName, "a");
  if (stream == nullptr) {
    usable = false;
  } else {
    usable = true;
    // The open above serves only as a test that the file can be written. It is removed again and
    // stream stays null, so obErrLog creates the file with the first real entry and a process
    // without entries leaves none.
    if (fresh) {
      // The first entry of this process starts a new file.
      fresh = false;
      URL_Fclose(stream);
      stream = nullptr;
      obRemovePath(fileName, OB_KIND_FILE);
    }
  }
  return obPathCanonical(fileName);
}

// Leaves fresh alone: after a later open, entries are appended to this process's own file instead
// of replacing it.
void obErrLogClose() {
  opened = false;
  if (stream != nullptr) {
    URL_Fclose(stream);
    stream = nullptr;
  }
}

void obErrLog(errorObject* chain) {
  if (chain == nullptr || EnvironmentCheck() != 0) return;
  if (obErrSeverity(chain) == OB_SEV_STATUS) return;
  if (on && !opened) obErrLogOpen();
  if (!usable || !on) return;
  if (obErrNumber(chain) == OB_ERRLOG_MSG) return;
  if (stream == nullptr) {
    stream = URL_Fopen(fileName, "a");
    // usable stays true here, so the next entry tries the open again.
    if (stream == nullptr) {
      std::string text = std::string("Can't re-open error log file `") + fileName + "'.";
      Warn(text.c_str());
      return;
    }
  }
  std::fprintf(stream, "%s\n", obErrText(chain, OB_ERRCTX_LOG));
  // Pushes the entry out at once, so it is not left in the stdio buffer if the process dies next.
  std::fflush(stream);
}
