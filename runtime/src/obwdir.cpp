// Work-directory search and file-access tests.
#include "ob/obwdir.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "ob/obexit.h"
#include "ob/obfinfo.h"
#include "ob/obmem.h"
#include "ob/obpath.h"
#include "ob/obstr.h"
#include "port/path.h"

namespace {

// In bytes. obWdirSetSubdir cuts a longer name at this length and does not refuse it.
constexpr std::size_t kSubdirMax = 80;

// Search folders in order of preference, built from WDIR at first use. Each element also keeps in
// its flags whether its folder was found to exist.
obWdirElement* listHead = nullptr;
// Kept apart from listHead because an unset WDIR gives an empty list that still counts as built.
bool listBuilt = false;
std::string subdirName = "latest";
std::string origin;          // empty: none
std::string remembered;      // ends with '/'; empty: none

// Full paths of the running enumeration.
std::deque<std::string> enumList;

// File-access cache of batch runs, keyed by the name as given (names on this
// system differ by case, so the key is compared exactly) and the kind asked
// for: a folder asked for as a file must not answer for the folder itself.
std::unordered_map<std::string, int>* accessCache = nullptr;

std::string AccessKey(const char* name, int kind) {
  // The kind becomes the first character: kind 1 and the name a give the key 1a. Only its low
  // three bits are kept.
  std::string key(1, static_cast<char>('0' + (kind & 7)));
  key += name;
  return key;
}
// Set by obFileAccessCacheEnable; the cache itself is created at the first obFileAccess.
bool accessCacheWanted = false;

constexpr const char* kElementTag = "Wdir Element";
// The two registration flags are never reset, so rebuilding the list does not register its exit
// routine twice.
bool freeListRegistered = false;
bool forgetRegistered = false;

char* TrackedCopy(const char* s, const char* tag) {
  std::size_t n = std::strlen(s);
  char* c = static_cast<char*>(obMemMalloc(n + 1, tag));
  std::memcpy(c, s, n + 1);
  return c;
}

// tail points at the null link to be filled next. It is moved on to the new element, which keeps
// the list in the order of the calls.
obWdirElement* AddElement(obWdirElement**& tail, const char* dir, int flags) {
  if (!freeListRegistered) {
    freeListRegistered = true;
    obOnExitAddNoArg(obWdirFreeList);
  }
  auto* e = static_cast<obWdirElement*>(obMemMalloc(sizeof(obWdirElement), kElementTag));
  e->next = nullptr;
  e->dir = TrackedCopy(dir, kElementTag);
  e->flags = flags;
  *tail = e;
  tail = &e->next;
  return e;
}

// dir + the name's directory part + base name and extension; false when too long.
bool Candidate(char* out, const char* dir, const char* nameDir, const char* base,
               const char* ext) {
  std::string d = dir ? dir : "";
  // A separator is added only where needed: /w and /w/ with the name part sub/ both give /w/sub/.
  if (!d.empty() && d.back() != '/' && d.back() != '\\') d += '/';
  d += nameDir;
  if (d.size() > OB_MAX_PATH) return false;
  return obPathBuild(out, nullptr, d.c_str(), base, ext) == OB_FOUND;
}

// Cuts the name at OB_MAX_PATH, so out needs room for one byte more.
void PutName(char* out, const char* name) {
  std::size_t n = std::strlen(name);
  if (n > OB_MAX_PATH) n = OB_MAX_PATH;
  std::memcpy(out, name, n);
  out[n] = '\0';
}

int CollectEntry(void* arg, const char* dir, const char* name, std::time_t, long, int) {
  auto* list = static_cast<std::deque<std::string>*>(arg);
  std::string d = dir;
  if (!d.empty() && d.back() != '/') d += '/';
  list->push_back(d + name);
  return 1;
}

struct EnumState {
  int kind;
};

int CollectDir(void* user, const char* dir) {
  auto* state = static_cast<EnumState*>(user);
  obDirScan(dir, nullptr, state->kind, CollectEntry, &enumList);
  // The scan result is ignored and 1 returned, so one folder that cannot be listed does not end
  // the walk over the others.
  return 1;
}

}  // namespace

// Leaves listBuilt as it is, so the list stays empty afterwards; obWdirReset is the call that lets
// it be built again.
void obWdirFreeList() {
  while (listHead) {
    obWdirElement* next = listHead->next;
    obMemFree(listHead->dir);
    obMemFree(listHead);
    listHead = next;
  }
}

void obWdirBuildList() {
  if (listBuilt) return;
  // Set before WDIR is read, so an unset variable is not looked up again until a reset.
  listBuilt = true;
  char* value = static_cast<char*>(std::malloc(OB_ENV_BUF));
  if (obGetEnvCopy("WDIR", value) != OB_FOUND) {
    std::free(value);
    return;
  }
  obWdirElement** tail = &listHead;
  while (*tail) tail = &(*tail)->next;
  char element[OB_PATH_BUF];
  const char* p = value;
  // With WDIR as /a;;/b the list becomes /a with the subfolder, /a, /b with the subfolder, /b.
  // Empty and overlong elements are skipped.
  while (*p) {
    const char* e = std::strchr(p, ';');
    std::size_t n = e ? static_cast<std::size_t>(e - p) : std::strlen(p);
    if (n > 0 && n <= OB_MAX_PATH) {
      std::string el = port::ToSlashes(std::string_view(p, n));
      std::strcpy(element, el.c_str());
      char sub[OB_PATH_BUF];
      std::strcpy(sub, element);
      if (!subdirName.empty() && obPathAppend(sub, subdirName.c_str()) == OB_FOUND)
        AddElement(tail, sub, OB_WDIR_SUBDIR);
      AddElement(tail, element, 0);
    }
    if (!e) break;
    p = e + 1;
  }
  std::free(value);
}

// Also forgets which folders were present or missing, as that is kept in the elements.
void obWdirReset() {
  obWdirFreeList();
  listBuilt = false;
}

obWdirElement* obWdirList() {
  obWdirBuildList();
  return listHead;
}

void obWdirSetSubdir(const char* name) {
  subdirName = name ? name : "";
  if (subdirName.size() > kSubdirMax) subdirName.resize(kSubdirMax);
  // The subfolder elements were made with the old name, so the list has to be rebuilt.
  obWdirReset();
}

const char* obWdirSubdir() { return subdirName.c_str(); }

// Tries the subfolder next to the name, the name itself, the origin folder, the WDIR list and last
// the remembered folder; the first hit wins, and its expanded path goes to out. When nothing is
// found, out receives the name as given.
int obWdirFindFileMode(const char* name, int kind, char* out) {
  if (!out) return OB_BAD_PATH;
  obWdirBuildList();
  char drive[OB_PATH_BUF], dir[OB_PATH_BUF], base[OB_PATH_BUF], ext[OB_PATH_BUF];
  if (!name || obPathSplit(name, drive, dir, base, ext) != OB_FOUND) return OB_NO_ACCESS;
  char path[OB_PATH_BUF];
  // The preferred subfolder of the name's own folder.
  if (!subdirName.empty()) {
    // A URL's directory part has no separator at its end.
    std::string d = dir;
    // With the subfolder latest, a name in folder a is first tried in a/latest, and this holds for
    // absolute names as well.
    if (!d.empty() && d.back() != '/') d += '/';
    d += subdirName;
    if (Candidate(path, "", d.c_str(), base, ext) && obFileFind(path, kind, out) == OB_FOUND)
      return OB_FOUND;
  }
  // The name as given.
  if (obFileFind(name, kind, out) == OB_FOUND) return OB_FOUND;
  PutName(out, name);
  // An absolute name is looked for nowhere else.
  if (dir[0] == '/') return OB_NOT_FOUND;
  int rc = OB_NOT_FOUND;
  if (!origin.empty() && origin.size() < OB_MAX_PATH &&
      Candidate(path, origin.c_str(), dir, base, ext) && obFileFind(path, kind, out) == OB_FOUND)
    return OB_FOUND;
  for (obWdirElement* e = listHead; e; e = e->next) {
    // Each folder is tested once and the answer kept until obWdirReset, so a folder created in
    // between is not noticed.
    if ((e->flags & OB_WDIR_STATE_MASK) == 0)
      e->flags |= obFileAccess(e->dir, OB_KIND_DIR) == OB_FOUND ? OB_WDIR_PRESENT : OB_WDIR_MISSING;
    if (e->flags & OB_WDIR_MISSING) continue;
    if (Candidate(path, e->dir, dir, base, ext) && obFileFind(path, kind, out) == OB_FOUND)
      return OB_FOUND;
  }
  if (!remembered.empty() && Candidate(path, remembered.c_str(), dir, base, ext)) {
    rc = obFileFind(path, kind, out);
    if (rc == OB_FOUND) return OB_FOUND;
  }
  PutName(out, name);
  return OB_NOT_FOUND;
}

int obWdirFindFile(const char* name, char* out) {
  return obWdirFindFileMode(name, OB_KIND_FILE, out);
}

int obFindOnPath(const char* program, char* out) {
  if (!program || !out) return OB_NO_ACCESS;
  const char* pathValue = std::getenv("PATH");
  if (!pathValue) return OB_NO_ACCESS;
  std::string value = pathValue;
  std::size_t i = 0;
  // For a:b the steps start at 0 and 2, and the next start, 4, lies past the length 3 and ends the
  // loop.
  while (i <= value.size()) {
    std::size_t j = value.find(':', i);
    if (j == std::string::npos) j = value.size();
    std::string element = value.substr(i, j - i);
    if (!element.empty()) {
      char path[OB_PATH_BUF];
      // An element that cannot be joined with the program name ends the whole search; later ones
      // are not tried.
      if (!Candidate(path, element.c_str(), "", program, "")) return OB_NO_BUILD;
      if (obFileFind(path, OB_KIND_FILE, out) == OB_FOUND) return OB_FOUND;
    }
    i = j + 1;
  }
  return OB_NOT_FOUND;
}

int obWdirRemember(const char* path) {
  // Cleared first, so a path that is not found leaves no folder remembered.
  remembered.clear();
  char dir[OB_PATH_BUF];
  if (!path || obPathSplit(path, nullptr, dir, nullptr, nullptr) != OB_FOUND) return 0;
  char full[OB_PATH_BUF];
  if (obFileFind(path, OB_KIND_FILE, full) != OB_FOUND) return 0;
  char fullDir[OB_PATH_BUF];
  if (obPathSplit(full, nullptr, fullDir, nullptr, nullptr) != OB_FOUND) return 0;
  if (!forgetRegistered) {
    forgetRegistered = true;
    obOnExitAddNoArg(obWdirForgetDir);
  }
  // Taken from the expanded path of the file found, not from the path passed in.
  remembered = fullDir;
  if (remembered.empty() || remembered.back() != '/') remembered += '/';
  return 1;
}

const char* obWdirRemembered() { return remembered.empty() ? nullptr : remembered.c_str(); }

void obWdirForgetDir() { remembered.clear(); }

// Visits only the folders named in WDIR, without their subfolder elements. A callback returning 0
// stops the walk and makes the result 0. It must not reset the list, since the next link is read
// after it returns.
int obWdirForEach(obWdirFn fn) {
  if (!fn) return 1;
  obWdirBuildList();
  for (obWdirElement* e = listHead; e; e = e->next)
    if (!(e->flags & OB_WDIR_SUBDIR) && fn(e->dir) == 0) return 0;
  return 1;
}

int obWdirForEachUser(obWdirUserFn fn, void* user) {
  if (!fn) return 1;
  obWdirBuildList();
  for (obWdirElement* e = listHead; e; e = e->next)
    if (!(e->flags & OB_WDIR_SUBDIR) && fn(user, e->dir) == 0) return 0;
  return 1;
}

// Unlike the two walks above, it includes the subfolder elements and starts with the subfolder
// name and the current folder. The origin and remembered folders are not passed.
int obWdirForEachCandidate(obWdirUserFn fn, void* user) {
  if (!fn) return 1;
  obWdirBuildList();
  if (fn(user, subdirName.c_str()) == 0) return 0;
  if (fn(user, ".") == 0) return 0;
  for (obWdirElement* e = listHead; e; e = e->next)
    if (fn(user, e->dir) == 0) return 0;
  return 1;
}

// OB_ENUM_START lists all folders at once and hands out the first path; kind matters only then.
// There is a single enumeration, so a new start discards what another caller had left. The caller
// releases each result with free.
char* obWdirEnumNext(int op, int kind) {
  if (op == OB_ENUM_START) {
    enumList.clear();
    EnumState state{kind};
    obWdirForEachUser(CollectDir, &state);
  } else if (op == OB_ENUM_DROP) {
    enumList.clear();
    return nullptr;
  }
  if (enumList.empty()) return nullptr;
  char* r = strdup(enumList.front().c_str());
  enumList.pop_front();
  return r;
}

const char* obWdirEnumNextStatic(int op, int kind) {
  // The result is valid until the next call that finds an entry.
  static std::string buffer;
  char* r = obWdirEnumNext(op, kind);
  if (!r) return nullptr;
  buffer = r;
  std::free(r);
  return buffer.c_str();
}

char* obWdirFindNext(const char* name, int op, int kind) {
  if (op == OB_ENUM_DROP) return obWdirEnumNext(op, kind);
  // op is used for the first step only; repeating OB_ENUM_START would list the folders anew each
  // time. Paths that do not match are used up, and the matching one passes to the caller to free.
  for (char* p = obWdirEnumNext(op, kind); p; p = obWdirEnumNext(OB_ENUM_NEXT, kind)) {
    char nameExt[OB_PATH_BUF];
    if (obPathNameExt(p, nullptr, nullptr, nameExt) == OB_FOUND && obStrCaseGlob(name, nameExt))
      return p;
    std::free(p);
  }
  return nullptr;
}

const char* obWdirFindNextNamed(const char* name, int op, int kind) {
  static std::string buffer;
  char* r = obWdirFindNext(name, op, kind);
  if (!r) return nullptr;
  buffer = r;
  std::free(r);
  return buffer.c_str();
}

int obWsOriginSet(const char* dir) {
  if (!dir) {
    origin.clear();
    return OB_FOUND;
  }
  // One byte below the limit leaves room for the separator that Candidate may add. A refused
  // folder leaves the earlier origin in place.
  if (std::strlen(dir) > OB_MAX_PATH - 1) return OB_NO_ACCESS;
  origin = port::ToSlashes(dir);
  return OB_FOUND;
}

int obFileAccess(const char* name, int kind) {
  if (!name) return OB_NOT_FOUND;
  if (accessCacheWanted && !accessCache) obFileAccessCache(1);
  if (accessCache) {
    auto it = accessCache->find(AccessKey(name, kind));
    // Misses are cached as well, so a file created while the cache is on can still be reported as
    // not found.
    if (it != accessCache->end()) return it->second;
  }
  int rc = OB_NOT_FOUND;
  // A name with wildcards is never tested and counts as not found.
  if (!std::strpbrk(name, "*?"))
    rc = obFileAccessTestNoArg(name, kind, nullptr) == OB_FOUND ? OB_FOUND : OB_NOT_FOUND;
  if (accessCache) (*accessCache)[AccessKey(name, kind)] = rc;
  return rc;
}

int obFileFind(const char* name, int kind, char* out) {
  if (!name) return OB_NOT_FOUND;
  const char* found = name;
  std::string resolved;
  if (obFileAccess(name, kind) != OB_FOUND) {
    // Names come from designs and files written where case did not matter:
    // an exact match failing, the same name is tried ignoring case.
    if (obIsUrl(name) || std::strpbrk(name, "*?")) return OB_NOT_FOUND;
    auto other = port::FindCaseInsensitive(name);
    if (!other || obFileAccess(other->c_str(), kind) != OB_FOUND) return OB_NOT_FOUND;
    resolved = *other;
    found = resolved.c_str();
  }
  // Without out the call is a plain existence test, and no path is expanded.
  if (!out) return OB_FOUND;
  return obPathExpand(found, out) == OB_FOUND ? OB_FOUND : OB_NOT_FOUND;
}

void obFileAccessCacheEnable() { accessCacheWanted = true; }

// With KRN_NO_BATCH set nothing changes and the result is 0. Switching on twice keeps the stored
// answers; switching off drops them and also cancels a pending obFileAccessCacheEnable.
int obFileAccessCache(int on) {
  if (std::getenv("KRN_NO_BATCH")) return 0;
  obFileInfoBatch(on);
  accessCacheWanted = false;
  if (on) {
    if (!accessCache) accessCache = new std::unordered_map<std::string, int>();
  } else {
    delete accessCache;
    accessCache = nullptr;
  }
  return 1;
}
