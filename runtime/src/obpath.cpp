// Path building, splitting and expansion.
#include "pathtext.h"
#include "ob/obpath.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ob/obconsole.h"
#include "ob/obsys.h"
#include "ob/oburl.h"

namespace {

using obpathtext::Slashes;
using obpathtext::IsSep;

// Writes at most limit characters plus the terminator, so out needs limit + 1 bytes. A null out is
// skipped, which lets the split wrappers pass nullptr for parts they don't want.
void Put(char* out, const std::string& s, std::size_t limit = OB_MAX_PATH) {
  if (!out) return;
  std::size_t n = s.size() < limit ? s.size() : limit;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

std::string Trim(const char* s) {
  if (!s) return {};
  const char* b = s;
  while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r' || *b == '\f' || *b == '\v') ++b;
  // The end never moves below the start, so a text of blanks gives an empty string.
  const char* e = b + std::strlen(b);
  while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r' ||
                   e[-1] == '\f' || e[-1] == '\v'))
    --e;
  return std::string(b, e);
}

// Expansion cache of batch runs, keyed by the name as given. File names on
// this system differ by case, so the key is compared exactly.
std::unordered_map<std::string, std::string>* expandCache = nullptr;

std::string envValue;  // obGetEnv's shared buffer
std::string programName;
std::string programIdent;
bool programNameSet = false;

constexpr const char* kProductLine =
    "Skedra netlister tools, copyright the Skedra developers, all rights reserved.";

}  // namespace

int obPathSplitFull(const char* path, char* drive, char* dir, char* base, char* ext,
                    char* nameExt) {
  // The drive is emptied before the null check. On OB_BAD_PATH the other outputs keep what they
  // held.
  if (drive) drive[0] = '\0';
  if (!path) return OB_BAD_PATH;
  if (obIsUrl(path)) {
    std::string s(path);
    std::size_t slash = s.rfind('/');
    if (slash == std::string::npos) {
      // Nothing to take apart: the remaining parts stay empty.
      Put(dir, ""); Put(base, ""); Put(ext, ""); Put(nameExt, "");
      return OB_FOUND;
    }
    std::string name = s.substr(slash + 1);
    Put(dir, s.substr(0, slash));
    Put(nameExt, name);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
      Put(base, name);
      Put(ext, "");
    } else {
      Put(base, name.substr(0, dot));
      Put(ext, name.substr(dot + 1));
    }
    return OB_FOUND;
  }
  std::size_t len = std::strlen(path);
  if (len > OB_MAX_PATH - 1) return OB_BAD_PATH;
  // A drive prefix is plain text here: it stays part of the directory or name.
  const char* lastSep = nullptr;
  for (const char* p = path; *p; ++p)
    if (IsSep(*p)) lastSep = p;
  const char* name = lastSep ? lastSep + 1 : path;
  // The directory includes its last separator, so "a\b.c" gives "a/" and "b.c", and joining the
  // two gives the path back with forward slashes.
  std::string directory(path, name - path);
  for (char& c : directory)
    if (c == '\\') c = '/';
  Put(dir, directory);
  Put(nameExt, name);
  std::string n(name);
  // Handled before the search for a dot, which would otherwise split ".." into "." and an empty
  // extension.
  if (n == "." || n == "..") {
    Put(base, n, OB_MAX_PATH - 1);
    Put(ext, "");
    return OB_FOUND;
  }
  // The last dot decides: "a.tar.gz" gives "a.tar" and "gz". A name whose only dot comes first,
  // such as ".profile", is all base.
  std::size_t dot = n.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    Put(base, n, OB_MAX_PATH - 1);
    Put(ext, "");
  } else {
    Put(base, n.substr(0, dot), OB_MAX_PATH - 1);
    Put(ext, n.substr(dot + 1), OB_MAX_PATH);
  }
  return OB_FOUND;
}

int obPathSplit(const char* path, char* drive, char* dir, char* base, char* ext) {
  return obPathSplitFull(path, drive, dir, base, ext, nullptr);
}

int obPathNameExt(const char* path, char* drive, char* dir, char* nameExt) {
  return obPathSplitFull(path, drive, dir, nullptr, nullptr, nameExt);
}

int obPathSplitOrSignal(const char* path, char* drive, char* dir, char* base, char* ext) {
  int rc = obPathSplit(path, drive, dir, base, ext);
  if (rc != OB_FOUND)
    obSignalPost("in call to routine obPathSplitOrSignal()", obLibCatalogue2(), 1041,
                 path ? path : "");
  return rc;
}

int obPathBuild(char* out, const char* drive, const char* dir, const char* base,
                const char* ext) {
  // The parts are trimmed and joined in order: drive "c", directory "a/b", base "x" and extension
  // "o" give "c:a/b/x.o".
  std::string d = Trim(drive), directory = Slashes(Trim(dir).c_str()), b = Trim(base),
              e = Trim(ext);
  std::string r;
  if (!d.empty()) {
    r += d;
    // A drive given as "c:" already has its colon and gets no second one.
    if (d.size() < 2 || d[1] != ':') r += ':';
  }
  r += directory;
  if (!directory.empty() && directory.back() != '/') r += '/';
  r += b;
  // An extension without a base is dropped, so the result never ends in a lone ".ext".
  if (!b.empty() && !e.empty()) {
    r += '.';
    r += e;
  }
  // Checked before out is written, so a result that is too long leaves the caller's buffer
  // unchanged.
  if (r.size() >= OB_MAX_PATH) return OB_BAD_PATH;
  if (out) Put(out, r);
  return OB_FOUND;
}

int obPathAppend(char* dir, const char* component) {
  if (!dir) return OB_BAD_PATH;
  if (!component || !*component) return OB_FOUND;
  // Works on a copy, so dir is unchanged on failure. An empty dir gets no leading slash: appending
  // "a" gives "a/", which stays relative.
  std::string r = Slashes(dir);
  if (!r.empty() && r.back() != '/') r += '/';
  r += Slashes(component);
  if (r.back() != '/') r += '/';
  if (r.size() > OB_MAX_PATH) return OB_BAD_PATH;
  Put(dir, r);
  return OB_FOUND;
}

const char* obGetEnv(const char* name) {
  if (!name) return nullptr;
  const char* v = std::getenv(name);
  if (!v) return nullptr;
  // The copy keeps the returned pointer usable if the environment changes, but the next successful
  // obGetEnv call overwrites it.
  envValue = v;
  return envValue.c_str();
}

int obGetEnvCopy(const char* name, char* buffer) {
  const char* v = name ? std::getenv(name) : nullptr;
  if (!v) return OB_NOT_FOUND;
  // A longer value is cut to OB_ENV_BUF - 1 characters. With a null buffer the call just tests
  // whether the variable exists.
  if (buffer) Put(buffer, v, OB_ENV_BUF - 1);
  return OB_FOUND;
}

// Splits both names into components and joins them again. Base "/a/b" with "../c/." drops b, adds
// c, skips the dot and gives "/a/c/".
int obPathResolveDots(char* base, const char* relative) {
  if (!base) return OB_BAD_PATH;
  std::string b = Slashes(base);
  std::string rel = Slashes(relative);
  std::string prefix;
  std::size_t pos = 0;
  // The leading slashes are set aside because splitting drops empty components. "//" must survive
  // as the mark of a network name.
  if (b.compare(0, 2, "//") == 0) {
    prefix = "//";
    pos = 2;
  } else if (!b.empty() && b[0] == '/') {
    prefix = "/";
    pos = 1;
  }
  std::vector<std::string> parts;
  auto addParts = [&parts](const std::string& s, std::size_t from, bool resolve) {
    std::size_t i = from;
    while (i <= s.size()) {
      std::size_t j = s.find('/', i);
      if (j == std::string::npos) j = s.size();
      std::string c = s.substr(i, j - i);
      if (!c.empty()) {
        if (resolve && c == ".") {
        } else if (resolve && c == "..") {
          // With nothing left to remove, ".." is ignored, so "/" with "../x" gives "/x".
          if (!parts.empty()) parts.pop_back();
        } else {
          parts.push_back(c);
        }
      }
      i = j + 1;
    }
  };
  // Dots in base are kept as ordinary components; those in relative are resolved and may remove
  // components of base.
  addParts(b, pos, false);
  addParts(rel, 0, true);
  bool trailing;
  // An empty relative keeps base's own final slash. Otherwise a final slash, "." or ".." marks the
  // result as a directory.
  if (rel.empty()) {
    trailing = !b.empty() && b.back() == '/';
  } else {
    std::size_t lastStart = rel.find_last_of('/');
    std::string last = rel.substr(lastStart == std::string::npos ? 0 : lastStart + 1);
    trailing = rel.back() == '/' || last == "." || last == "..";
  }
  std::string r = prefix;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) r += '/';
    r += parts[i];
  }
  if (trailing && !parts.empty()) r += '/';
  if (r.size() > OB_MAX_PATH) return OB_BAD_PATH;
  Put(base, r);
  return OB_FOUND;
}

int obPathExpand(const char* name, char* out) {
  if (!name || !out) return OB_BAD_PATH;
  if (obIsUrl(name)) {
    if (std::strlen(name) > OB_MAX_PATH) return OB_BAD_PATH;
    Put(out, name);
    return OB_FOUND;
  }
  if (std::strlen(name) > OB_MAX_PATH - 1) return OB_BAD_PATH;
  std::string n = Slashes(name);
  if (!n.empty() && n[0] == '~') {
    // Just "~" and "~/..." are expanded; "~name" is refused.
    if (n.size() > 1 && n[1] != '/') return OB_BAD_PATH;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return OB_NOT_FOUND;
    std::string h = Slashes(home);
    std::string rest = n.substr(1);
    // With HOME "/" the name "~/x" would become "//x" and be taken below for a network name.
    // Dropping one slash gives "/x".
    if (!h.empty() && h.back() == '/' && !rest.empty() && rest[0] == '/') rest.erase(0, 1);
    n = h + rest;
    if (n.size() > OB_MAX_PATH - 1) return OB_BAD_PATH;
  }
  std::size_t lastSep = n.find_last_of('/');
  std::string lastName = n.substr(lastSep == std::string::npos ? 0 : lastSep + 1);
  bool endsWithDot = !n.empty() && n.back() == '.' && lastName != "." && lastName != "..";

  std::string result;
  if (n.compare(0, 2, "//") == 0) {
    result = n;  // a network name is kept as written
  } else {
    char baseDir[OB_PATH_BUF];
    // An absolute name starts from the root and needs no working directory; its empty first
    // component is dropped when it is split.
    if (!n.empty() && n[0] == '/') {
      std::strcpy(baseDir, "/");
    } else if (obGetCwd(baseDir) != 0) {
      return OB_NOT_FOUND;
    }
    if (obPathResolveDots(baseDir, n.c_str()) != OB_FOUND) return OB_BAD_PATH;
    result = baseDir;
  }
  // Keeps the final dot of a name such as "x.", without doubling one that is still there.
  if (endsWithDot && (result.empty() || result.back() != '.')) result += '.';
  if (result.size() > OB_MAX_PATH) return OB_BAD_PATH;
  Put(out, result);
  return OB_FOUND;
}

// Rewrites path in place, so the buffer must have room for the expanded name, which can be longer
// than the one given.
int obPathCanonical(char* path) {
  if (!path) return OB_BAD_PATH;
  if (obIsUrl(path)) return OB_FOUND;
  // Copied because path is overwritten before the result is stored under this key.
  std::string given(path);
  if (expandCache) {
    auto it = expandCache->find(given);
    if (it != expandCache->end()) {
      // An empty entry records an earlier OB_NOT_FOUND. OB_BAD_PATH results are not cached.
      if (it->second.empty()) return OB_NOT_FOUND;
      Put(path, it->second);
      return OB_FOUND;
    }
  }
  char out[OB_PATH_BUF];
  int rc = obPathExpand(path, out);
  if (rc == OB_FOUND) {
    std::size_t len = std::strlen(out);
    bool hadSep = !given.empty() && IsSep(given.back());
    // Removes the slash that a final "." or ".." leaves: "/a/b/.." expands to "/a/" and becomes
    // "/a". The length test keeps the root, and a separator the caller wrote stays.
    if (len > 1 && out[len - 1] == '/' && !hadSep) out[len - 1] = '\0';
    std::strcpy(path, out);
    if (expandCache) (*expandCache)[given] = path;
  } else if (rc == OB_NOT_FOUND && expandCache) {
    (*expandCache)[given] = "";
  }
  return rc;
}

int obPathRelative(char* path) {
  int rc = obPathCanonical(path);
  if (rc != OB_FOUND) return rc;
  if (obIsUrl(path)) return OB_FOUND;
  char cwd[OB_PATH_BUF];
  if (obGetCwd(cwd) != 0) return OB_NOT_FOUND;
  std::size_t n = std::strlen(cwd);
  // Source and target overlap in one buffer, hence memmove; the extra byte carries the terminator.
  if (std::strncmp(path, cwd, n) == 0) std::memmove(path, path + n, std::strlen(path + n) + 1);
  return OB_FOUND;
}

int obPathRelativeCopy(const char* source, char* out) {
  if (!source || !out) return OB_BAD_PATH;
  if (std::strlen(source) > OB_MAX_PATH) return OB_BAD_PATH;
  std::strcpy(out, source);
  return obPathRelative(out);
}

int obPathExpandBatch(int on) {
  // The variable counts as set even when empty; the cache is then left as it is.
  if (std::getenv("KRN_NO_BATCH")) return 0;
  if (on) {
    if (!expandCache) expandCache = new std::unordered_map<std::string, std::string>();
  } else {
    // Entries depend on the working directory and HOME at the time they were made, so ending the
    // batch discards them.
    delete expandCache;
    expandCache = nullptr;
  }
  return 1;
}

const char* obProgramSet(const char* name, const char* ident) {
  // Both texts are copied, so the caller may reuse its buffers, which obProgramBanner relies on
  // for its local text.
  programName = name ? name : "";
  programIdent = ident ? ident : "";
  programNameSet = true;
  return programName.c_str();
}

// Null means that no name was set yet, as opposed to an empty one.
const char* obProgramName() { return programNameSet ? programName.c_str() : nullptr; }
const char* obProgramIdent() { return programNameSet ? programIdent.c_str() : nullptr; }

char* obProgramBanner(char* out, const char* name, const char* version) {
  char text[OB_BANNER_BUF];
  // The text is cut to OB_BANNER_BUF bytes with its terminator, so out needs that size. The whole
  // banner also becomes the program's ident.
  std::snprintf(text, sizeof text, "%s - V%s; %s", name ? name : "", version ? version : "",
                kProductLine);
  if (out) std::strcpy(out, text);
  obProgramSet(name, text);
  return out;
}

void obProgramAnnounce(const char* name, const char* version) {
  char text[OB_BANNER_BUF];
  obProgramBanner(text, name, version);
  // Redirected output stays free of the banner, but the name and ident are set either way.
  if (isatty(STDOUT_FILENO)) {
    std::printf("%s", text);
    std::printf("\n");
    std::fflush(stdout);
  }
}
