// File information, directory listings and directory reading.
#include "pathtext.h"
#include "ob/obfinfo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmem.h"
#include "ob/obpath.h"
#include "ob/obstr.h"

namespace {

using obpathtext::Slashes;

bool HasWildcard(const char* s) { return std::strpbrk(s, "*?") != nullptr; }

bool KindFits(int want, int kind) {
  return want == OB_KIND_ANY || want == kind;
}

// Scans given the library's do-nothing hook or their own count-only hooks
// call nothing: they only count.
bool CountOnly(obDirScanFn fn) { return !fn || fn == obDirScanNoop || obIsNoOp(fn); }
bool CountOnly(obDirRegexpFn fn) { return !fn || fn == obDirRegexpNoop || obIsNoOp(fn); }

// Seconds by which UTC is ahead of local time (standard time).
long UtcAhead() {
  static bool set = false;
  static long offset = 0;
  if (!set) {
    tzset();
    offset = timezone;
    set = true;
  }
  return offset;
}

// Also stores failed lookups: result then is OB_NOT_FOUND and the other fields mean nothing.
struct InfoRecord {
  long size;
  std::time_t mtime;
  int kind;
  int result;
};
// File-information cache of batch runs, keyed by the name as given (names on
// this system differ by case, so the key is compared exactly).
std::unordered_map<std::string, InfoRecord>* infoCache = nullptr;
int infoBatchDepth = 0;

// Directory cache: listings keyed by directory text; the cache holds one
// reference of each listing it stores.
std::map<std::string, ovDirCache*>* dirCache = nullptr;

// Adds a slash only where one is needed: "src" and "a" give "src/a", "/" and "a" give "/a", and an
// empty dir gives just "a".
std::string JoinDir(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The names in a directory except "." and "..", sorted byte-wise.
bool ReadNames(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  // BuildListing searches older listings by strcmp, which needs this same byte order. It also
  // makes callbacks see names in a fixed order, unlike readdir.
  std::sort(names.begin(), names.end());
  return true;
}

constexpr const char* kListingTag = "ovDirCache";

// Starts with one reference, owned by the caller, who must also fill the entries: they are raw
// memory here. An empty listing has a null entries pointer.
ovDirCache* NewListing(std::size_t count, std::time_t dirTime) {
  auto* l = static_cast<ovDirCache*>(obMemMalloc(sizeof(ovDirCache), kListingTag));
  l->refCount = 1;
  l->count = static_cast<int>(count);
  l->dirTime = dirTime;
  l->entries = count ? static_cast<ovDirEntry*>(obMemMalloc(count * sizeof(ovDirEntry), kListingTag))
                     : nullptr;
  return l;
}

void FillEntry(ovDirEntry& e, const std::string& dir, const std::string& name) {
  // Comes from strdup and so is released with std::free, while the entries array belongs to
  // obMemFree.
  e.name = strdup(name.c_str());
  e.size = 0;
  e.mtime = 0;
  // Stays -1 when the details can't be read, as for a link whose target is gone; the scans skip
  // such entries.
  e.kind = -1;
  std::string path = JoinDir(dir, name);
  int kind = 0;
  if (obFileInfo(path.c_str(), &e.mtime, &e.size, &kind) == OB_FOUND) e.kind = kind;
}

// Builds a listing from names; `old` (may be null) supplies the details of
// names it already has.
ovDirCache* BuildListing(const std::string& dir, std::vector<std::string> names,
                         std::time_t dirTime, const ovDirCache* old) {
  // Names whose full path would be too long are dropped with a message, so the listing may be
  // shorter than the directory. The order of the rest is unchanged and still sorted.
  std::vector<std::string> kept;
  for (std::string& n : names) {
    // The path functions take at most OB_MAX_PATH - 1 characters.
    if (JoinDir(dir, n).size() >= OB_MAX_PATH) {
      std::fprintf(stderr, "\nCouldn't parse/merge %s\n", JoinDir(dir, n).c_str());
      continue;
    }
    kept.push_back(std::move(n));
  }
  ovDirCache* l = NewListing(kept.size(), dirTime);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const ovDirEntry* known = nullptr;
    if (old) {
      auto it = std::lower_bound(old->entries, old->entries + old->count, kept[i],
                                 [](const ovDirEntry& e, const std::string& n) {
                                   return std::strcmp(e.name, n.c_str()) < 0;
                                 });
      if (it != old->entries + old->count && kept[i] == it->name) known = it;
    }
    if (known) {
      l->entries[i] = *known;
      // The struct copy above shares the old name pointer; a copy of its own is needed because the
      // old listing may be freed soon.
      l->entries[i].name = strdup(known->name);
    } else {
      FillEntry(l->entries[i], dir, kept[i]);
    }
  }
  return l;
}

// Gives "src" and "src//" the same cache key, "src", while the root "/" keeps its only slash.
std::string NormalDir(const char* dir) {
  std::string d = Slashes(dir);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

// Live handles of obOpenDir, so that a stale handle is told apart safely.
constexpr int kDirMark = 221;
std::set<const void*> liveDirs;

}  // namespace

// Holds one entry at a time: name is overwritten by the next read, and first marks an entry that
// obOpenDir fetched but obReadDir has not yet handed out.
struct obDirHandle {
  std::string pattern;
  std::string dir;
  DIR* find;
  std::string name;
  bool first;
  int mark;
};

int obDirScanNoop(void*, const char*, const char*, std::time_t, long, int) { return 1; }
int obDirRegexpNoop(const char*, void*, const obRegexpMatch*) { return 1; }

// The output pointers may be null for local names and are written only when the name is found, so
// callers set their own defaults beforehand.
int obFileInfo(const char* name, std::time_t* mtime, long* size, int* kind) {
  if (!name) return OB_NOT_FOUND;
  if (obIsUrl(name)) {
    // URL_Info takes a writable string, so it gets a copy instead of the caller's name.
    std::string copy(name);
    return URL_Info(copy.data(), mtime, size, kind);
  }
  if (infoCache) {
    // Looked up before slashes are tidied, so "src" and "src/" are two records in a batch.
    auto it = infoCache->find(name);
    if (it != infoCache->end()) {
      if (it->second.result == OB_FOUND) {
        if (mtime) *mtime = it->second.mtime;
        if (size) *size = it->second.size;
        if (kind) *kind = it->second.kind;
      }
      return it->second.result;
    }
  }
  std::string p = Slashes(name);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  InfoRecord r{0, 0, 0, OB_NOT_FOUND};
  struct stat st;
  if (!p.empty() && stat(p.c_str(), &st) == 0) {
    r.result = OB_FOUND;
    // Shifts the time to local standard time: at 18000 seconds behind UTC, 1700000000 becomes
    // 1699982000. Code that compares these times with raw stat times has to allow for the shift.
    r.mtime = st.st_mtime - UtcAhead();
    r.size = static_cast<long>(st.st_size);
    r.kind = S_ISDIR(st.st_mode) ? OB_KIND_DIR : OB_KIND_FILE;
  }
  // Misses are kept too: a file created during a batch still counts as missing under a name
  // already asked for, until the outermost batch ends.
  if (infoCache) (*infoCache)[name] = r;
  if (r.result == OB_FOUND) {
    if (mtime) *mtime = r.mtime;
    if (size) *size = r.size;
    if (kind) *kind = r.kind;
  }
  return r.result;
}

// Batches nest: after on, on, off the cache is still there, and only the second off deletes it. An
// off without a matching on changes nothing. KRN_NO_BATCH, set to whatever value, turns the
// feature off and makes this return 0.
int obFileInfoBatch(int on) {
  if (std::getenv("KRN_NO_BATCH")) return 0;
  if (on) {
    if (infoBatchDepth++ == 0) infoCache = new std::unordered_map<std::string, InfoRecord>();
  } else if (infoBatchDepth > 0 && --infoBatchDepth == 0) {
    delete infoCache;
    infoCache = nullptr;
  }
  return 1;
}

// With a null fn this is a plain existence test. The name is split, rebuilt and expanded before it
// is judged, so fn receives the expanded path, not the name as given.
int obFileAccessTest(const char* name, int kind, obFileFn fn, void* user) {
  if (!name) return OB_BAD_PATH;
  if (obIsUrl(name)) {
    std::string copy(name);
    return URL_Loop2(copy.data(), kind, fn, user);
  }
  char dir[OB_PATH_BUF], base[OB_PATH_BUF], ext[OB_PATH_BUF], rebuilt[OB_PATH_BUF],
      full[OB_PATH_BUF];
  int rc = obPathSplit(name, nullptr, dir, base, ext);
  if (rc != OB_FOUND) return rc;
  rc = obPathBuild(rebuilt, nullptr, dir, base, ext);
  if (rc != OB_FOUND) return rc;
  if (base[0] == '\0' && rebuilt[0] == '\0') return OB_NOT_FOUND;
  rc = obPathExpand(rebuilt, full);
  if (rc != OB_FOUND) return rc;
  std::size_t len = std::strlen(full);
  if (base[0] == '\0' || (len > 0 && full[len - 1] == '/')) {
    // A name without base name is a directory.
    if (kind == OB_KIND_FILE) return OB_BAD_PATH;
    kind = OB_KIND_DIR;
  }
  // The root has no name to look up, so it is answered here without asking obFileInfo.
  if (std::strcmp(full, "/") == 0 && kind != OB_KIND_FILE) {
    if (fn) fn(full, user);
    return OB_FOUND;
  }
  // Patterns go to obDirWalk and may call fn many times; a plain name calls it once at most and
  // ignores its result.
  if (HasWildcard(full)) return obDirWalk(full, user, kind, fn);
  std::time_t mtime = 0;
  long size = 0;
  int found = 0;
  if (obFileInfo(full, &mtime, &size, &found) != OB_FOUND) return OB_NOT_FOUND;
  if (!KindFits(kind, found)) return OB_NOT_FOUND;
  if (fn) fn(full, user);
  return OB_FOUND;
}

int obFileAccessTestNoArg(const char* name, int kind, obFileFn fn) {
  return obFileAccessTest(name, kind, fn, nullptr);
}

int obDirWalk(const char* pattern, void* user, int kind, obFileFn fn) {
  if (!pattern) return OB_BAD_PATH;
  char dir[OB_PATH_BUF], nameExt[OB_PATH_BUF];
  if (obPathNameExt(pattern, nullptr, dir, nameExt) != OB_FOUND) return OB_BAD_PATH;
  if (nameExt[0] == '\0' && std::strcmp(dir, "/") == 0 && kind != OB_KIND_FILE) {
    if (fn) fn(pattern, user);
    return OB_FOUND;
  }
  std::vector<std::string> names;
  std::string d = dir;
  // The names are collected before the first callback, so fn may delete or rename files without
  // disturbing the directory read; names gone by their turn fail stat and are passed over.
  if (!ReadNames(d, names)) return OB_NOT_FOUND;
  bool matched = false;
  for (const std::string& n : names) {
    if (!obStrCaseGlob(nameExt, n.c_str())) continue;
    // Joined without a slash, so dir has to come from obPathNameExt either empty or with its slash
    // at the end.
    std::string path = d + n;
    // Ends the whole walk, even if fn has already been called for earlier names; BuildListing, by
    // contrast, only drops the long name.
    if (path.size() >= OB_MAX_PATH) return OB_BAD_PATH;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    int k = S_ISDIR(st.st_mode) ? OB_KIND_DIR : OB_KIND_FILE;
    if (!KindFits(kind, k)) continue;
    matched = true;
    // matched is set first, so a stop by fn, or a null fn that needs just one hit, still returns
    // OB_FOUND.
    if (!fn || fn(path.c_str(), user) == 0) break;
  }
  return matched ? OB_FOUND : OB_NOT_FOUND;
}

// Builds a listing outside the cache; the caller owns its only reference and must release it. A
// directory that can't be read gives an empty listing, not null.
ovDirCache* obDirCacheRead(const char* dir) {
  std::string d = NormalDir(dir);
  std::time_t dirTime = 0;
  obFileInfo(d.c_str(), &dirTime, nullptr, nullptr);
  std::vector<std::string> names;
  ReadNames(d, names);
  return BuildListing(d, std::move(names), dirTime, nullptr);
}

// Reads the names anew on every call; what the cache saves is the lookup of size, time and kind
// for names it already knows. The caller must release the result.
ovDirCache* obDirCacheGet(const char* dir, std::time_t dirTime) {
  if (!dirCache) {
    // Outlives a purge, so creating the cache again does not register obDirCachePurge a second
    // time.
    static bool purgeRegistered = false;
    if (!purgeRegistered) {
      purgeRegistered = true;
      obPurgeAdd(obDirCachePurge);
    }
    dirCache = new std::map<std::string, ovDirCache*>();
  }
  std::string d = NormalDir(dir);
  ovDirCache* listing = nullptr;
  auto it = dirCache->find(d);
  if (it != dirCache->end()) {
    ovDirCache* old = it->second;
    std::vector<std::string> names;
    ReadNames(d, names);
    // With the same directory time the details of known names are kept.
    listing = BuildListing(d, std::move(names), dirTime, old->dirTime == dirTime ? old : nullptr);
    it->second = listing;
    // Only after the new listing is built, since that copies from the old one. Another holder's
    // reference keeps the old listing alive.
    ovDirCacheRelease(old);
  } else {
    std::vector<std::string> names;
    ReadNames(d, names);
    listing = BuildListing(d, std::move(names), dirTime, nullptr);
    (*dirCache)[d] = listing;
  }
  // A new listing now has two references, one for the cache and one for the caller, so a purge
  // can't free it while it is being scanned.
  ovDirCacheRetain(listing);
  return listing;
}

void ovDirCacheRetain(ovDirCache* listing) {
  if (listing) ++listing->refCount;
}

void ovDirCacheRelease(ovDirCache* listing) {
  if (!listing || --listing->refCount > 0) return;
  for (int i = 0; i < listing->count; ++i) std::free(listing->entries[i].name);
  if (listing->entries) obMemFree(listing->entries);
  obMemFree(listing);
}

void obDirCachePurge() {
  if (!dirCache) return;
  // Drops just the cache's own reference; listings still held elsewhere live on until their
  // holders release them.
  for (auto& kv : *dirCache) ovDirCacheRelease(kv.second);
  delete dirCache;
  dirCache = nullptr;
}

// Returns how many entries matched, including the one at which fn stopped: with five matches and a
// 0 from the third call, the result is 3.
int obDirScan(const char* dir, const char* pattern, int kind, obDirScanFn fn, void* arg) {
  if (!dir || std::strlen(dir) > OB_MAX_PATH) return OB_NOT_FOUND;
  char path[OB_PATH_BUF];
  std::strcpy(path, dir);
  if (obPathCanonical(path) != OB_FOUND) return OB_NOT_FOUND;
  std::time_t mtime = 0;
  long size = 0;
  int found = 0;
  if (obFileInfo(path, &mtime, &size, &found) != OB_FOUND) return OB_NOT_FOUND;
  // If dir names a file, it is reported as the single match, with neither pattern nor kind
  // consulted.
  if (found == OB_KIND_FILE) {
    if (!CountOnly(fn)) fn(arg, path, path, mtime, size, OB_KIND_FILE);
    return 1;
  }
  ovDirCache* listing = obDirCacheRead(path);
  int count = 0;
  // Errors raised by fn are caught here so that the listing is released before they are signalled
  // again below.
  int caught = obErrCatch(OB_ERRCLASS_ALL, [&] {
    for (int i = 0; i < listing->count; ++i) {
      const ovDirEntry& e = listing->entries[i];
      if (e.kind < 0 || !KindFits(kind, e.kind)) continue;
      if (pattern && !obStrCaseGlob(pattern, e.name)) continue;
      ++count;
      if (!CountOnly(fn) && fn(arg, path, e.name, e.mtime, e.size, e.kind) == 0) break;
    }
  });
  ovDirCacheRelease(listing);
  if (caught) obSignal(caught, obErrTakePending());
  return count;
}

int obDirRegexpScan(const char* dir, int kind, obRegexpT* expression, obDirRegexpFn fn,
                    void* user) {
  if (!dir) return OB_NOT_FOUND;
  char full[OB_PATH_BUF], d[OB_PATH_BUF], base[OB_PATH_BUF], ext[OB_PATH_BUF],
      path[OB_PATH_BUF];
  if (obPathExpand(dir, full) != OB_FOUND) return OB_NOT_FOUND;
  if (obPathSplit(full, nullptr, d, base, ext) != OB_FOUND ||
      obPathBuild(path, nullptr, d, base, ext) != OB_FOUND)
    return OB_NOT_FOUND;
  std::time_t mtime = 0;
  if (obFileInfo(path, &mtime, nullptr, nullptr) != OB_FOUND) return OB_NOT_FOUND;
  // The directory's time decides whether the details of known names may be reused.
  ovDirCache* listing = obDirCacheGet(path, mtime);
  bool matched = false;
  int caught = obErrCatch(OB_ERRCLASS_ALL, [&] {
    for (int i = 0; i < listing->count; ++i) {
      const ovDirEntry& e = listing->entries[i];
      if (e.kind < 0 || !KindFits(kind, e.kind)) continue;
      obRegexpMatch match{};
      if (!obRegexpExec(expression, &match, e.name)) continue;
      matched = true;
      // Only the bare name was matched, but fn gets the full path. It and match live for this one
      // pass, so fn must copy what it wants to keep.
      std::string entryPath = JoinDir(NormalDir(path), e.name);
      if (!CountOnly(fn) && fn(entryPath.c_str(), user, &match) == 0) break;
    }
  });
  ovDirCacheRelease(listing);
  if (caught) obSignal(caught, obErrTakePending());
  return matched ? OB_FOUND : OB_NOT_FOUND;
}

obDirHandle* obOpenDir(const char* path) {
  std::string p = Slashes(path);
  obDirHandle* h = new (std::nothrow) obDirHandle;
  if (!h) {
    errno = ENOMEM;
    return nullptr;
  }
  bool bare = p.empty() || p.back() == '/' || p.back() == ':';
  h->pattern = p + (bare ? "*.*" : "/*.*");
  h->dir = p.empty() ? std::string(".") : p;
  h->find = opendir(h->dir.c_str());
  // Reads the first entry ahead, so a directory that can't be opened or yields nothing fails here
  // and not at the first obReadDir.
  dirent* e = h->find ? readdir(h->find) : nullptr;
  if (!e) {
    // Saved now because closedir may overwrite errno before the caller sees it.
    int err = h->find ? ENOENT : errno;
    if (h->find) closedir(h->find);
    delete h;
    errno = err;
    return nullptr;
  }
  h->name = e->d_name;
  h->first = true;
  h->mark = kDirMark;
  liveDirs.insert(h);
  return h;
}

static bool DirOk(obDirHandle* dir) {
  // The order matters: the set is asked by address before mark is read, so a handle that has been
  // closed is turned away without touching its freed memory.
  if (!dir || !liveDirs.count(dir) || dir->mark != kDirMark) {
    errno = EBADF;
    return false;
  }
  return true;
}

// Returns the handle itself as the entry, or null at the end. Names come in readdir order and
// include "." and "..", unlike in the listings.
obDirHandle* obReadDir(obDirHandle* dir) {
  if (!DirOk(dir)) return nullptr;
  if (dir->first) {
    dir->first = false;
    return dir;
  }
  dirent* e = readdir(dir->find);
  if (!e) return nullptr;
  dir->name = e->d_name;
  return dir;
}

const char* obDirEntryName(obDirHandle* dir) {
  if (!DirOk(dir)) return nullptr;
  // Points into the handle, so the text is good only until the next obReadDir or obCloseDir.
  return dir->name.c_str();
}

int obDirEntryAttributes(obDirHandle* dir) {
  if (!DirOk(dir)) return 0;
  int attrs = 0;
  struct stat st;
  std::string path = JoinDir(dir->dir, dir->name);
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) attrs |= OB_ATTR_DIRECTORY;
    if (!(st.st_mode & S_IWUSR)) attrs |= OB_ATTR_READONLY;
  }
  // Hidden is judged by the name alone, even if stat failed; the length test exempts ".". A
  // writable directory ".git" yields OB_ATTR_DIRECTORY with OB_ATTR_HIDDEN.
  if (dir->name.size() > 1 && dir->name[0] == '.' && dir->name != "..") attrs |= OB_ATTR_HIDDEN;
  return attrs ? attrs : OB_ATTR_NORMAL;
}

int obCloseDir(obDirHandle* dir) {
  if (!DirOk(dir)) return -1;
  dir->mark = 0;
  // Taken out before the delete, so closing the same handle again returns -1 with EBADF.
  liveDirs.erase(dir);
  closedir(dir->find);
  delete dir;
  return 0;
}
