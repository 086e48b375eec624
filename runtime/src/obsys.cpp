// Shared-object loading, system information and file utilities.
#include "pathtext.h"
#include "ob/obsys.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <strings.h>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmem.h"
#include "ob/obpath.h"
#include "ob/oburl.h"
#include "port/temporary_files.h"

namespace {

using obpathtext::Slashes;
using obpathtext::IsSep;

// ---- shared objects ----

std::string libraryDirOverride;
// Kept apart from the string, because an empty override is valid and differs from having none.
bool libraryDirOverridden = false;

// Gives the folder of the running program, or an empty string if the link cannot be read.
std::string ProgramDir() {
  char buf[4096];
  // readlink writes no terminator, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  std::string p(buf);
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// Search order for names without a folder. An override replaces both default folders. Otherwise a
// program in /opt/app/bin gives /opt/app/lib and then /opt/app/bin.
std::vector<std::string> LibraryDirs() {
  if (libraryDirOverridden) return {libraryDirOverride};
  std::string exe = ProgramDir();
  if (exe.empty()) return {};
  std::string parent = exe;
  std::size_t slash = parent.rfind('/');
  // For a folder directly below the root, such as /bin, the parent is the root itself and the
  // result is /lib.
  parent = slash == std::string::npos || slash == 0 ? std::string("/") : parent.substr(0, slash);
  if (parent.back() != '/') parent += '/';
  return {parent + "lib", exe};
}

// Records made by ovDlcLoad and not yet freed. A record is looked at only
// when it is here: after its last reference is dropped its memory is gone.
std::unordered_set<const ovDlc*> liveRecords;

bool IsLive(const ovDlc* dlc) { return dlc != nullptr && liveRecords.count(dlc) != 0; }

// Liveness is tested first, since flags and path may be read just while the record's memory
// exists. A record that was unloaded but is still retained is live, so its path can be named in
// the message.
void CheckLoaded(ovDlc* dlc, const char* routine) {
  if (!IsLive(dlc)) obSignalPost(routine, obLibCatalogue2(), 1002, "");
  if (dlc->flags & OV_DLC_UNLOADED) obSignalPost(routine, obLibCatalogue2(), 1002, dlc->path);
}

std::string ErrorCodeText(int code) {
  char text[64];
  std::snprintf(text, sizeof text, "(error code = %d)", code);
  return text;
}

// ---- file-name rules ----
int shortNameMode = 0;

bool LongChar(unsigned char c) {
  // strchr would accept 0 as well, but PartOk and PartFix stop before the terminator. Dots and
  // spaces are not in the set.
  return std::isalnum(c) || std::strchr("!#$%&'()+-^_`~@", c) != nullptr;
}
bool ShortChar(unsigned char c) { return std::isalnum(c) || c == '$' || c == '-' || c == '_'; }

// Accepts 1 to maxLen characters from the set of the current mode; short mode also refuses a
// leading hyphen.
bool PartOk(const char* s, std::size_t maxLen) {
  if (!s) return false;
  std::size_t n = std::strlen(s);
  if (n < 1 || n > maxLen) return false;
  if (shortNameMode && s[0] == '-') return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (shortNameMode ? !ShortChar(c) : !LongChar(c)) return false;
  }
  return true;
}

// Replaces refused characters with $ in place, so the text does not grow. In short mode with
// maxLen 8, my file+name becomes my$file$name and is cut to my$file$. An empty part stays empty,
// which PartOk still refuses.
void PartFix(char* s, std::size_t maxLen) {
  if (!s) return;
  bool leading = true;
  for (char* p = s; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    bool ok = shortNameMode ? ShortChar(c) : LongChar(c);
    if (shortNameMode && leading && c == '-') ok = false;
    // The flag holds through a whole run of hyphens, so in short mode --a becomes $$a.
    if (c != '-') leading = false;
    if (!ok) *p = '$';
  }
  if (shortNameMode && std::strlen(s) > maxLen) s[maxLen] = '\0';
}

// lstat looks at a link itself, so a link whose target is gone still counts as existing; IsDir
// follows links.
bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}
bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name a file system that keeps only 14 characters would have made.
std::string Shortened(const std::string& p) {
  std::size_t slash = p.rfind('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  // An empty result means the last part has at most 14 characters and would not be cut.
  // /a/verylongfilename gives /a/verylongfilena.
  if (p.size() - start <= 14) return {};
  return p.substr(0, start + 14);
}

// The size test keeps one slash, so the root does not become an empty path.
std::string StripTrailingSep(const char* path) {
  std::string p = Slashes(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// ---- escapes ----
// Reads one escape after a backslash; *p points behind the backslash.
// Returns the character, or -1 when the escape gives nothing.
int ReadEscape(const char*& p) {
  char c = *p;
  // A backslash before a line end joins the lines and yields no character.
  if (c == '\n') {
    ++p;
    return -1;
  }
  if (c >= '0' && c <= '7') {
    int v = 0;
    for (int i = 0; i < 3 && *p >= '0' && *p <= '7'; ++i) {
      int nv = v * 8 + (*p - '0');
      // A digit that would take the value to 256 or more is left for the caller as ordinary text:
      // \400 gives 32 from the first two digits, and the last 0 follows as itself.
      if (nv >= 256) break;
      v = nv;
      ++p;
    }
    return v;
  }
  // The step assumes that *p is not the terminator; callers test p[1] before they pass the
  // backslash.
  ++p;
  switch (c) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    // The conversion keeps the result non-negative, so a character above 127 cannot be mistaken
    // for the -1 that means nothing.
    default: return static_cast<unsigned char>(c);
  }
}

// The escape for one byte ("" when it stands for itself).
std::string EscapeOf(unsigned char c) {
  switch (c) {
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case '"': return "\\\"";
    case '\\': return "\\\\";
    default: break;
  }
  // Three digits are written even for small values, so a digit that follows is not read as part of
  // the escape: byte 1 before the character 2 gives \0012, which ReadEscape takes as 001 and then
  // 2.
  if (c < 32 || c >= 127) {
    char o[8];
    std::snprintf(o, sizeof o, "\\%03o", c);
    return o;
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared objects

void ovDlcSetLibraryDir(const char* dir) {
  libraryDirOverridden = dir != nullptr;
  // The string is stored even when empty; ovDlcLoad then tries the bare file name, relative to the
  // current directory.
  libraryDirOverride = dir ? Slashes(dir) : std::string();
}

const char* ovDlcLibraryDirs() {
  // The text is shared by all callers and valid until the next call. Folders are separated by line
  // feeds.
  static std::string text;
  text.clear();
  for (const std::string& d : LibraryDirs()) {
    if (!text.empty()) text += '\n';
    text += d;
  }
  return text.c_str();
}

ovDlc* ovDlcLoad(const char* name) {
  char dir[OB_PATH_BUF], base[OB_PATH_BUF], ext[OB_PATH_BUF], path[OB_PATH_BUF];
  // A name without an extension gets so, and a name that cannot be split or rebuilt is reported
  // with message 1003.
  if (!name || !*name || obPathSplit(name, nullptr, dir, base, ext) != OB_FOUND ||
      obPathBuild(path, nullptr, dir, base, ext[0] ? ext : "so") != OB_FOUND)
    obSignalPost("in call to routine ovDlcLoad()", obLibCatalogue2(), 1003, name ? name : "");
  // A name without a folder comes only from the installation's library folder.
  std::string chosen = path;
  if (dir[0] == '\0') {
    // Cleared first, so that a name found in none of the folders ends as not found and is not left
    // to the search of dlopen.
    chosen.clear();
    for (const std::string& d : LibraryDirs()) {
      std::string candidate = d + (d.empty() || d.back() == '/' ? "" : "/") + path;
      if (Exists(candidate)) {
        chosen = candidate;
        break;
      }
    }
  }
  void* handle = nullptr;
  // dlopen does not report through errno, so the code is chosen here: ENOENT when there is no
  // file, ENOEXEC when the file is there but cannot be loaded.
  int code = ENOENT;
  if (!chosen.empty() && Exists(chosen)) {
    // RTLD_NOW resolves the symbols during loading, so a missing one fails here and not in a later
    // call. RTLD_LOCAL keeps the object's symbols from resolving references in objects loaded
    // later.
    handle = dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) code = ENOEXEC;
  }
  if (!handle)
    obSignalPost("in call to routine ovDlcLoad()", obLibCatalogue2(), 1005, path,
                 ErrorCodeText(code).c_str());
  auto* dlc = static_cast<ovDlc*>(obMemMalloc(sizeof(ovDlc), "ovDlc shared object"));
  dlc->handle = handle;
  dlc->path = strdup(chosen.c_str());
  // This first reference belongs to the load and is dropped by ovDlcUnload.
  dlc->refCount = 1;
  dlc->flags = 0;
  liveRecords.insert(dlc);
  return dlc;
}

void* ovDlcSymbol(ovDlc* dlc, const char* name) {
  CheckLoaded(dlc, "in call to routine ovDlcSymbol()");
  // Null also stands for a symbol that was not found; ovDlcCall reports that case instead.
  if (!name) return nullptr;
  return dlsym(dlc->handle, name);
}

long ovDlcCall(ovDlc* dlc, const char* name, ...) {
  CheckLoaded(dlc, "in call to routine ovDlcCall()");
  void* sym = name ? dlsym(dlc->handle, name) : nullptr;
  if (!sym)
    obSignalPost("in call to routine ovDlcCall()", obLibCatalogue2(), 1007, name ? name : "",
                 dlc->path);
  auto fn = reinterpret_cast<ovDlcEntryFn>(sym);
  va_list args;
  va_start(args, name);
  // The entry function gets the variable arguments as a va_list together with the name it was
  // called by, so one function can serve several names.
  long result = fn(dlc, name, args);
  va_end(args);
  return result;
}

int ovDlcInit(ovDlc* dlc) {
  CheckLoaded(dlc, "in call to routine ovDlcInit()");
  void* sym = dlsym(dlc->handle, "init");
  // An object need not have an init function; the result 0 is then the same as from an init that
  // returned 0.
  if (!sym) return 0;
  return reinterpret_cast<ovDlcInitFn>(sym)(dlc);
}

// Runs the object's fini, closes the object and drops the load's reference, and raises errors at
// the end. Other holders keep a record marked as unloaded until they release it, and CheckLoaded
// reports it if they try to use it.
void ovDlcUnload(ovDlc* dlc) {
  CheckLoaded(dlc, "in call to routine ovDlcUnload()");
  int caught = 0;
  errorObject* finiError = nullptr;
  if (void* sym = dlsym(dlc->handle, "fini")) {
    // An error from fini is held back here, since letting it out would leave the object open and
    // the reference undropped.
    caught = obErrCatch(OB_ERRCLASS_ALL, [&] { reinterpret_cast<ovDlcInitFn>(sym)(dlc); });
    if (caught) finiError = obErrTakePending();
  }
  dlc->flags |= OV_DLC_UNLOADED;
  bool freeFailed = dlclose(dlc->handle) != 0;
  dlc->handle = nullptr;
  // Copied because the release on the next line may free the record, and the message below still
  // needs the path.
  std::string path = dlc->path ? dlc->path : "";
  ovDlcRelease(dlc);
  if (freeFailed) {
    // A failed close takes precedence, so the pending fini error is released rather than raised.
    if (finiError) obErrRelease(finiError);
    obSignalPost("in call to routine ovDlcUnload()", obLibCatalogue2(), 1004, path.c_str(),
                 ErrorCodeText(EINVAL).c_str());
  }
  if (finiError) obSignal(caught, finiError);
}

ovDlc* ovDlcRetain(ovDlc* dlc) {
  // A record that is no longer live is passed through without being touched.
  if (IsLive(dlc)) ++dlc->refCount;
  return dlc;
}

void ovDlcRelease(ovDlc* dlc) {
  // The live test stands first so that the count of a freed record is not read or changed. This
  // routine does not close the shared object; that is done in ovDlcUnload.
  if (!IsLive(dlc) || --dlc->refCount > 0) return;
  // Taken from the set before its memory is freed, so the address does not count as live
  // afterwards.
  liveRecords.erase(dlc);
  std::free(dlc->path);
  obMemFree(dlc);
}

// ---------------------------------------------------------------------------
// Operating system: this system is of the current family.

int obOsIsNT() { return 1; }
int obOsIsWin9x() { return 0; }
int obOsIsOld() { return 0; }
int obOsProcessorCount() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  if (n > 0) return static_cast<int>(n);
  // Falls back to the standard library's count, which may be 0 when unknown, and then to 1.
  unsigned h = std::thread::hardware_concurrency();
  return h ? static_cast<int>(h) : 1;
}

// ---------------------------------------------------------------------------
// Current directory

int obGetCwd(char* buffer) {
  // Returns 0 on success and 1 on failure. The caller's buffer needs OB_MAX_PATH + 1 bytes,
  // because a path of full length is accepted.
  if (!buffer) return 1;
  char buf[OB_PATH_BUF + 1];
  if (!getcwd(buf, sizeof buf)) return 1;
  std::size_t n = std::strlen(buf);
  if (n > OB_MAX_PATH) return 1;
  std::memcpy(buffer, buf, n + 1);
  // Adds a closing slash where there is room: /home becomes /home/, while the root stays as it is.
  if (n < OB_MAX_PATH && (n == 0 || buffer[n - 1] != '/')) {
    buffer[n] = '/';
    buffer[n + 1] = '\0';
  }
  return 0;
}

int obChdir(const char* path) {
  if (!path || !*path) return OB_NO_ACCESS;
  char full[OB_PATH_BUF];
  if (obPathExpand(path, full) != OB_FOUND) return OB_NO_ACCESS;
  std::string p = StripTrailingSep(full);
  return chdir(p.c_str()) == 0 ? OB_FOUND : OB_NO_ACCESS;
}

int obPathNormalize(const char* path, char* result) {
  if (!path || !result) return OB_BAD_PATH;
  std::string r;
  // A URL is copied as it stands, since merging slashes would damage the pair behind its scheme.
  if (obIsUrl(path)) {
    r = path;
  } else {
    const char* p = path;
    std::size_t lead = 0;
    while (IsSep(p[lead])) ++lead;
    // Two or more leading separators become two, which marks a network name, and one stays one:
    // ///a//b gives //a/b.
    if (lead > 0) r.assign(lead >= 2 ? 2 : 1, '/');
    p += lead;
    for (; *p; ++p) {
      if (IsSep(*p)) {
        if (r.empty() || r.back() != '/') r += '/';
      } else {
        r += *p;
      }
    }
  }
  // The text was built apart from the arguments, so result may be the same buffer as path, and it
  // is left unchanged on failure.
  if (r.size() >= OB_MAX_PATH) return OB_BAD_PATH;
  std::memcpy(result, r.c_str(), r.size() + 1);
  return OB_FOUND;
}

// ---------------------------------------------------------------------------
// Lines and positions

int obFgetcCRLF(std::FILE* stream) {
  int c = URL_Fgetc(stream);
  if (c != '\r') return c;
  int next = URL_Fgetc(stream);
  if (next == '\n') return '\n';
  // A lone carriage return is given back as such, so the character read to look ahead must return
  // to the stream.
  if (next != EOF) URL_Ungetc(next, stream);
  return '\r';
}

char* obFgetsCRLF(char* buffer, int size, std::FILE* stream) {
  char* r = URL_Fgets(buffer, size, stream);
  if (!r) return r;
  std::size_t n = std::strlen(buffer);
  if (n >= 2 && buffer[n - 2] == '\r' && buffer[n - 1] == '\n') {
    buffer[n - 2] = '\n';
    buffer[n - 1] = '\0';
  } else if (n >= 1 && buffer[n - 1] == '\r' && static_cast<int>(n) == size - 1) {
    // The buffer was filled between the two characters of a line end. With size 5, abc followed by
    // CR LF is read as abc and CR; taking the LF here makes it abc and a line feed, and no empty
    // line follows.
    int next = URL_Fgetc(stream);
    if (next == '\n') buffer[n - 1] = '\n';
    else if (next != EOF) URL_Ungetc(next, stream);
  }
  return r;
}

// Reads a line of any length, its line feed included. The caller may change the text, which is
// shared and is replaced by the next call.
char* obReadLine(std::FILE* stream) {
  static std::string line;
  line.clear();
  int c;
  bool any = false;
  while ((c = obFgetcCRLF(stream)) != EOF) {
    any = true;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  // Null means that nothing was left; a last line without a line end is still returned.
  if (!any) return nullptr;
  return line.data();
}

// Positions count a CR LF pair as one character, so they cannot be turned into byte offsets. The
// target is reached by reading from the start of the stream, which must allow seeking. Origin is 0
// for the start, 1 for the current position and 2 for the end.
int obFileSeekChars(std::FILE* stream, long count, int origin) {
  if (!stream) return OB_BAD_PATH;
  long target;
  if (origin == 0) {
    target = count;
  } else if (origin == 1 || origin == 2) {
    long here = 0;
    if (origin == 1) {
      // Count the characters up to the current byte position.
      long bytePos = URL_Ftell(stream);
      if (bytePos < 0 || URL_Fseek(stream, 0, SEEK_SET) != 0) return OB_BAD_PATH;
      while (URL_Ftell(stream) < bytePos && obFgetcCRLF(stream) != EOF) ++here;
    } else {
      if (URL_Fseek(stream, 0, SEEK_SET) != 0) return OB_BAD_PATH;
      while (obFgetcCRLF(stream) != EOF) ++here;
    }
    // For a, CR, LF, b with origin 2 and count -1, here is 3 and the target 2, which leaves the
    // stream just before b.
    target = here + count;
  } else {
    return OB_BAD_PATH;
  }
  if (target < 0 || URL_Fseek(stream, 0, SEEK_SET) != 0) return OB_BAD_PATH;
  // A target behind the last character fails, with the stream left at its end.
  for (long i = 0; i < target; ++i)
    if (obFgetcCRLF(stream) == EOF) return OB_BAD_PATH;
  return OB_FOUND;
}

void obStreamReset(std::FILE* stream) {
  if (!stream) return;
  while (URL_Fgetc(stream) != EOF) {
  }
  URL_Fseek(stream, 0, SEEK_SET);
}

// ---------------------------------------------------------------------------
// Regular-expression replacement

void obRegexpReplace(obRegexpT* regexp, const obRegexpMatch* match, const char* replacement,
                     char* result) {
  if (!regexp || !match || !replacement || !result)
    obSignalCreate(OB_ERRCLASS_ROUTINE, "obRegexp", 0, "NULL parm to obRegexpReplace");
  if (regexp->program[0] != 156)
    obSignalCreate(OB_ERRCLASS_ROUTINE, "obRegexp", 0, "damaged regexp fed to obRegexpReplace");
  // No size is passed, so result must have room for the whole expansion. With the match ab and
  // group 1 holding a, the replacement <\1:&> gives <a:ab>.
  char* out = result;
  for (const char* p = replacement; *p;) {
    int group = -1;
    char c = *p++;
    // An & stands for the whole match and a backslash with a digit for that group. An escaped & or
    // backslash loses its backslash; before other characters the backslash is kept.
    if (c == '&') {
      group = 0;
    } else if (c == '\\' && *p >= '0' && *p <= '9') {
      group = *p++ - '0';
    } else if (c == '\\' && (*p == '\\' || *p == '&')) {
      *out++ = *p++;
      continue;
    } else if (c == '\\' && *p) {
      *out++ = c;
      *out++ = *p++;
      continue;
    } else {
      *out++ = c;
      continue;
    }
    const char* s = match->start[group];
    const char* e = match->end[group];
    // A group that took no part in the match has null ends and adds nothing.
    if (s && e) {
      for (; s < e; ++s) {
        // A zero before the group's end means the text no longer fits the match; result is closed
        // before the error is raised.
        if (*s == '\0') {
          *out = '\0';
          obSignalCreate(OB_ERRCLASS_ROUTINE, "obRegexp", 0, "damaged match string");
        }
        *out++ = *s;
      }
    }
  }
  *out = '\0';
}

char* obRegexpGroupDup(const obRegexpMatch* match, int n) {
  if (!match || n < 0 || n >= OB_REGEXP_NSUBEXP) return nullptr;
  const char* s = match->start[n];
  const char* e = match->end[n];
  // An empty group gives null just like an absent one. Other results come from strndup and are the
  // caller's to free.
  if (!s || !e || e <= s) return nullptr;
  return strndup(s, static_cast<std::size_t>(e - s));
}

int obRegexpGroupCopy(const obRegexpMatch* match, int n, char* buffer, int size) {
  // Cleared before the other checks, so the buffer holds a valid string even when 0 is returned.
  if (buffer && size > 0) buffer[0] = '\0';
  if (!match || !buffer || size <= 0 || n < 0 || n >= OB_REGEXP_NSUBEXP) return 0;
  const char* s = match->start[n];
  const char* e = match->end[n];
  if (!s || !e || e <= s) return 0;
  std::size_t len = static_cast<std::size_t>(e - s);
  std::size_t room = static_cast<std::size_t>(size - 1);
  std::size_t copy = len < room ? len : room;
  std::memcpy(buffer, s, copy);
  buffer[copy] = '\0';
  // 1 means the whole group was copied and -1 that it was cut: abcde with size 4 gives abc and -1.
  return copy < len ? -1 : 1;
}

// ---------------------------------------------------------------------------
// Files and directories

int obRemovePath(const char* path, int kind) {
  if (!path || std::strlen(path) >= OB_MAX_PATH) return OB_BAD_PATH;
  std::string p = kind == OB_KIND_DIR ? StripTrailingSep(path) : Slashes(path);
  struct stat st;
  // lstat examines a link itself, in line with unlink, which removes the link and not its target.
  if (lstat(p.c_str(), &st) != 0) return errno == EACCES ? OB_NO_ACCESS : OB_NOT_FOUND;
  // unlink asks for write permission on the folder, not on the file, so a write-protected file
  // would be removed without this test.
  if (!S_ISDIR(st.st_mode) && access(p.c_str(), W_OK) != 0) return OB_NO_ACCESS;
  int rc = kind == OB_KIND_DIR ? rmdir(p.c_str()) : unlink(p.c_str());
  if (rc == 0) return OB_FOUND;
  return errno == EACCES || errno == EPERM ? OB_NO_ACCESS : OB_NOT_FOUND;
}

int obRename(const char* from, const char* to) {
  if (!from || !to) return OB_BAD_PATH;
  std::string f = Slashes(from), t = Slashes(to);
  // rename(2) replaces the target in one step; when it fails the target is untouched.
  if (std::rename(f.c_str(), t.c_str()) == 0) return OB_FOUND;
  switch (errno) {
    case EACCES:
    case EPERM: return OB_NO_ACCESS;
    // rename gives ENOENT both for a missing source and for a missing target folder. If the source
    // is there, the target path is at fault.
    case ENOENT: return Exists(f) ? OB_BAD_PATH : OB_NOT_FOUND;
    default: return OB_BAD_PATH;
  }
}

// dir is both input and output: it brings the folder and takes back the full path of the new file,
// so its buffer must be sized for a path and not just for the folder.
int obTempName(char* dir) {
  if (!dir) return OB_BAD_PATH;
  char full[OB_PATH_BUF];
  int rc = obPathExpand(dir, full);
  if (rc != OB_FOUND) return rc;
  std::string d = full;
  if (!IsDir(d)) return OB_NOT_FOUND;
  if (d.empty() || d.back() != '/') d += '/';
  // Named and made (exclusively) as every temporary file of the suite is,
  // so that one a killed run left is swept by a later run.
  if (d.size() + port::TemporaryFileName("ob", static_cast<long>(::getpid())).size() >= OB_MAX_PATH) return OB_BAD_PATH;
  // The length was tested before this point, so that no file is made whose path could not be
  // returned.
  int fd = -1;
  port::TemporaryName made = port::TemporaryName::Create(d + "ob", fd);
  if (fd < 0) {
    if (errno == EEXIST) return OB_NOT_FOUND;
    return errno == EACCES || errno == EPERM ? OB_NO_ACCESS : OB_EXISTS;
  }
  // Just the descriptor is closed; the empty file stays and keeps the name taken.
  close(fd);
  std::memcpy(dir, made.Path().c_str(), made.Path().size() + 1);
  return OB_FOUND;  // the caller's file from now on: no longer listed
}

// The mode holds for the whole process and changes the checks as well as the fixes below: short
// names have up to 8 characters and a 3-character extension, long ones up to 255 for each part.
void obFileNameSetShortMode(int on) { shortNameMode = on ? 1 : 0; }
int obFileNameShortMode() { return shortNameMode; }

int obFileNameBaseOk(const char* name) { return PartOk(name, shortNameMode ? 8 : 255) ? 1 : 0; }
int obFileNameExtOk(const char* ext) { return PartOk(ext, shortNameMode ? 3 : 255) ? 1 : 0; }
void obFileNameBaseFix(char* name) { PartFix(name, shortNameMode ? 8 : 255); }
void obFileNameExtFix(char* ext) { PartFix(ext, shortNameMode ? 3 : 255); }

// Checks the last part of the path and leaves the folder unchecked. An extension may be missing,
// but a base name is required.
int obFileNameIsLegal(const char* path) {
  char base[OB_PATH_BUF], ext[OB_PATH_BUF];
  if (obPathSplit(path, nullptr, nullptr, base, ext) != OB_FOUND) return 0;
  if (!obFileNameBaseOk(base)) return 0;
  return ext[0] == '\0' || obFileNameExtOk(ext) ? 1 : 0;
}

int obFileNameMakeLegal(char* path) {
  char dir[OB_PATH_BUF], base[OB_PATH_BUF], ext[OB_PATH_BUF];
  int rc = obPathSplit(path, nullptr, dir, base, ext);
  if (rc != OB_FOUND) return rc;
  // Just base and extension are changed; the folder goes back into path as it was split off.
  obFileNameBaseFix(base);
  obFileNameExtFix(ext);
  return obPathBuild(path, nullptr, dir, base, ext);
}

int obMakeDir(const char* path) {
  if (!path || !*path) return -1;
  std::string p = StripTrailingSep(path);
  std::string shortName = Shortened(p);
  // Must be found out before mkdir, because afterwards an old folder with the cut name looks the
  // same as one made by this call.
  bool shortExisted = !shortName.empty() && Exists(shortName);
  if (mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) {
    // fall through to the check below
  }
  // The folder itself decides, not the result of mkdir, so one that already existed counts as
  // success.
  if (IsDir(p)) return OB_FOUND;
  // A file system that cut the name made something else: remove it, but only
  // when it is what this call made.
  if (!shortName.empty() && !shortExisted && IsDir(shortName)) rmdir(shortName.c_str());
  return OB_NO_ACCESS;
}

int obCreatePath(const char* path, int kind) {
  if (kind == OB_KIND_DIR) return obMakeDir(path);
  if (!path || !*path) return OB_EXISTS;
  std::string p = Slashes(path);
  std::string shortName = Shortened(p);
  bool shortExisted = !shortName.empty() && Exists(shortName);
  // Opening for writing empties a file that already exists.
  std::FILE* f = std::fopen(p.c_str(), "w+");
  // A second try without read access, for a target that can be written but not read.
  if (!f) f = std::fopen(p.c_str(), "w");
  if (!f) return OB_EXISTS;
  std::fclose(f);
  // A successful open does not prove that the full name exists, since the file system may have cut
  // it; the cut file is removed below if it was not there before.
  if (Exists(p)) return OB_FOUND;
  if (!shortName.empty() && !shortExisted && Exists(shortName)) unlink(shortName.c_str());
  return OB_NO_ACCESS;
}

// Makes the missing folders from left to right and then the last part, as a file or folder
// according to kind. /a/b/c.txt leads to /a, /a/b and then the file.
int obMakeDirs(const char* path, int kind) {
  char full[OB_PATH_BUF];
  int rc = obPathExpand(path, full);
  if (rc != OB_FOUND) return rc;
  std::string p = full;
  if (Exists(StripTrailingSep(full))) return OB_EXISTS;
  // The search for levels starts behind the leading slashes, otherwise the first level would be an
  // empty name.
  std::size_t start = p.compare(0, 2, "//") == 0 ? 2 : (p[0] == '/' ? 1 : 0);
  std::size_t end = p.size();
  while (end > start && p[end - 1] == '/') --end;
  if (p.compare(0, 2, "//") == 0) {
    // The host and share of a network name are not made.
    std::size_t host = p.find('/', start);
    std::size_t share = host == std::string::npos ? host : p.find('/', host + 1);
    // For //host/share/a/b the start becomes 13, so //host/share/a is the first folder made.
    // Without a share, start equals end and the loop makes nothing.
    start = share == std::string::npos ? end : share + 1;
  }
  std::size_t i = start;
  while (true) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos || j >= end) break;
    std::string level = p.substr(0, j);
    // A level that is already a folder gives OB_FOUND, so existing parents do not stop the loop.
    if (obMakeDir(level.c_str()) == OB_NO_ACCESS) return OB_NO_ACCESS;
    i = j + 1;
  }
  return obCreatePath(p.substr(0, end).c_str(), kind);
}

// ---------------------------------------------------------------------------
// Escapes

const char* obStrUnquote(const char* source, char* result, int size, int start, int quote) {
  if (!source) return nullptr;
  const char* p = source;
  // A non-zero start skips to just behind the first such character, and quote then says where to
  // end. Without it, an opening quote in the text sets the end character in place of the argument.
  if (start) {
    p = std::strchr(source, start);
    if (!p) return nullptr;
    ++p;
  } else if (*p == '"' || *p == '\'') {
    quote = *p++;
  }
  int n = 0;
  auto put = [&](int c) {
    // When result is full or null, characters are dropped but scanning goes on, so the returned
    // position is the same whatever the size.
    if (result && n < size - 1) result[n++] = static_cast<char>(c);
  };
  while (true) {
    if (*p == '\0') {
      if (result && size > 0) result[n] = '\0';
      // With an end character still awaited, null reports that it is missing; the text read so far
      // is in result nonetheless.
      return quote ? nullptr : p;
    }
    if (quote && *p == quote) {
      ++p;
      break;
    }
    // A backslash as the very last character is kept as text, since ReadEscape needs a character
    // behind it.
    if (*p == '\\' && p[1]) {
      ++p;
      int c = ReadEscape(p);
      if (c >= 0) put(c);
      continue;
    }
    put(static_cast<unsigned char>(*p++));
  }
  if (result && size > 0) result[n] = '\0';
  return p;
}

obStrBuf* obStrUnescape(const char* text) {
  // An escape takes at least two characters and yields at most one, so the text length is enough
  // and the buffer does not grow. The caller owns it and releases it with obStrBufFree.
  obStrBuf* buf = obStrBufNew(text ? static_cast<std::uint32_t>(std::strlen(text)) : 0);
  if (!text) return buf;
  for (const char* p = text; *p;) {
    if (*p == '\\' && p[1]) {
      ++p;
      int c = ReadEscape(p);
      if (c >= 0) obStrBufAppendChar(buf, c);
      continue;
    }
    obStrBufAppendChar(buf, static_cast<unsigned char>(*p++));
  }
  return buf;
}

obStrBuf* obStrEscape(const char* text) {
  // The capacity fits text without escapes; longer output makes the buffer grow. The caller owns
  // the buffer, which is empty for null text.
  obStrBuf* buf = obStrBufNew(text ? static_cast<std::uint32_t>(std::strlen(text)) : 0);
  if (!text) return buf;
  for (const char* p = text; *p; ++p) {
    std::string e = EscapeOf(static_cast<unsigned char>(*p));
    if (e.empty()) obStrBufAppendChar(buf, static_cast<unsigned char>(*p));
    else obStrBufAppend(buf, e.c_str());
  }
  return buf;
}

char* obStrEscapeBuf(const char* text, char* buffer, int size) {
  if (!text || !buffer || size <= 0) return nullptr;
  int n = 0;
  // With size 5, ab and two line feeds give ab\n: the first escape brings n to 4, and the second
  // needs two bytes where just the terminator fits.
  for (const char* p = text; *p; ++p) {
    std::string e = EscapeOf(static_cast<unsigned char>(*p));
    if (e.empty()) e.assign(1, *p);
    // An escape fits only whole, with room for the terminator.
    if (static_cast<int>(e.size()) >= size - n) break;
    std::memcpy(buffer + n, e.data(), e.size());
    n += static_cast<int>(e.size());
  }
  buffer[n] = '\0';
  return buffer;
}

// ---------------------------------------------------------------------------
// Argument vectors

void obArgsWalk(int* argc, char** argv, obArgsHandler handler, void* user) {
  if (!argc || !argv || !handler) return;
  // The program name at index 0 is not offered to the handler.
  int i = 1;
  while (i < *argc) {
    char* arg = argv[i];
    if (!arg || (arg[0] != '-' && arg[0] != '+')) {
      ++i;
      continue;
    }
    const char* next = i + 1 < *argc ? argv[i + 1] : nullptr;
    // The answer 1 takes the word, 2 takes the word and its value, 3 leaves the word in place, and
    // others end the walk. After a removal i stays, because the next word has moved to it. Taking
    // -a x from prog -a x f gives prog f -a x with a count of 2.
    int r = handler(arg, next, user);
    int consumed;
    if (r == 1) consumed = 1;
    else if (r == 2) consumed = next ? 2 : 1;
    else if (r == 3) {
      ++i;
      continue;
    } else break;
    // The consumed words move right behind the new end of the vector.
    std::rotate(argv + i, argv + i + consumed, argv + *argc);
    *argc -= consumed;
  }
}

// Words are matched by obStrMatchKeyword, so case is ignored and clear abbreviations work. Value
// names are tried before flags, and the first dash word that fits neither ends the search. Result
// entries are written just for names that were found, so the caller must set defaults first.
// Returns the number of words taken.
int obArgsExtract(int* argc, char** argv, const char* const* valueNames, int valueCount,
                  const char** valueResults, const char* const* flagNames, int flagCount,
                  int* flagResults) {
  if (!argc || !argv) return 0;
  std::vector<bool> taken(static_cast<std::size_t>(*argc), false);
  int n = 0;
  for (int i = 1; i < *argc; ++i) {
    const char* arg = argv[i];
    if (!arg || arg[0] != '-') continue;
    const char* word = arg + 1;
    int v = valueNames && valueCount > 0 ? obStrMatchKeyword(word, valueNames, valueCount) : -1;
    if (v >= 0) {
      bool hasValue = i + 1 < *argc;
      if (valueResults) valueResults[v] = hasValue ? argv[i + 1] : nullptr;
      taken[i] = true;
      ++n;
      // The next word is taken as the value even if it starts with a dash; stepping over it keeps
      // it from being read as an option.
      if (hasValue) {
        taken[i + 1] = true;
        ++n;
        ++i;
      }
      continue;
    }
    int f = flagNames && flagCount > 0 ? obStrMatchKeyword(word, flagNames, flagCount) : -1;
    if (f >= 0) {
      if (flagResults) flagResults[f] = 1;
      taken[i] = true;
      ++n;
      continue;
    }
    break;
  }
  // Keep the remaining arguments in order and put the consumed ones behind them.
  std::vector<char*> kept, consumed;
  for (int i = 1; i < *argc; ++i) (taken[i] ? consumed : kept).push_back(argv[i]);
  // Index 0 stays in place. For prog a -o x b with the value name o, the vector becomes prog a b
  // -o x, the count 3 and the result 2.
  int k = 1;
  for (char* a : kept) argv[k++] = a;
  for (char* a : consumed) argv[k++] = a;
  *argc -= n;
  return n;
}

// Removes the first word equal to name, ignoring case, and returns its value, or the word itself
// without withValue. Name must include its dash, and abbreviations do not match.
char* obArgsTake(int* argc, char** argv, const char* name, int withValue) {
  if (!argc || !argv || !name) return nullptr;
  for (int i = 1; i < *argc; ++i) {
    if (!argv[i] || strcasecmp(argv[i], name) != 0) continue;
    int remove = withValue ? 2 : 1;
    // An option without its value gives null and leaves the vector as it was.
    if (withValue && i + 1 >= *argc) return nullptr;
    char* result = withValue ? argv[i + 1] : argv[i];
    // Closes the gap and fills the freed end with null. For prog -o x y with a value, y moves to
    // index 1, the count becomes 2 and x is returned.
    for (int j = i; j + remove <= *argc; ++j) argv[j] = j + remove < *argc ? argv[j + remove] : nullptr;
    *argc -= remove;
    argv[*argc] = nullptr;
    return result;
  }
  return nullptr;
}
