/*
 * Treats a path as text with forward slashes, made of an optional root name such as //host, a root
 * directory and elements. The lookups of parent, leaf and elements measure from RootNameLength,
 * and the free functions bring plain text into this form through NormalizePath, which also strips
 * quotes. ResolvePath joins a text to the folder of a base file; MakeRelativePath goes the other
 * way with ComputeRelativePath, which walks both paths with PopFirstElement and counts the way up
 * with UpLevels. The file system is consulted in CompleteFrom and FindFileInDirs and for the
 * current folder.
 */
#include "cpp/path.h"

#include <algorithm>
#include <filesystem>

#include "cpp/files.h"
#include "cpp/strings.h"
#include "port/path.h"

namespace cpp {

// --- Path

void Path::Assign(std::string_view text) { text_ = port::ToSlashes(text); }

// Two slashes and then another character start a root name that runs to the next slash:
// //host/share gives 6, while /a, // and ///a give 0.
std::size_t Path::RootNameLength() const {
  if (text_.size() > 2 && text_[0] == '/' && text_[1] == '/' && text_[2] != '/') {
    const std::size_t end = text_.find('/', 2);
    return end == std::string::npos ? text_.size() : end;
  }
  return 0;
}

std::string Path::RootName() const { return text_.substr(0, RootNameLength()); }

std::string Path::RootDirectory() const {
  const std::size_t n = RootNameLength();
  return n < text_.size() && text_[n] == '/' ? "/" : "";
}

std::string Path::RelativePath() const {
  std::size_t begin = RootNameLength();
  while (begin < text_.size() && text_[begin] == '/') ++begin;
  return text_.substr(begin);
}

// /a/b gives /a and /a gives /; a trailing slash counts as an empty leaf, so a/b/ gives a/b. A
// single element such as a has no parent and gives an empty path.
Path Path::ParentPath() const {
  const std::size_t rootName = RootNameLength();
  if (text_.size() <= rootName) return Path();
  const std::size_t relative = text_.find_first_not_of('/', rootName);
  // //host/ gives //host, and / gives an empty path, so repeated calls come to an end.
  if (relative == std::string::npos) return Path(text_.substr(0, rootName));  // a bare root
  std::size_t end = text_.size();
  if (text_.back() != '/') {
    const std::size_t slash = text_.rfind('/');
    if (slash == std::string::npos || slash < rootName) return Path();
    end = slash;
  }
  // Separators before the leaf go, except the root directory.
  while (end > relative && text_[end - 1] == '/') --end;
  // For /a the cut falls on the root slash itself; one slash is kept so that the parent stays
  // absolute.
  if (end <= relative) end = rootName < relative ? rootName + 1 : rootName;
  Path parent;
  parent.text_ = text_.substr(0, end);
  return parent;
}

std::string Path::Leaf() const {
  const std::size_t rootName = RootNameLength();
  if (text_.empty() || text_.size() == rootName) return text_;
  if (text_.find_first_not_of('/', rootName) == std::string::npos) return "/";
  // Matches ParentPath, which takes a trailing slash as the last part: a/ has the leaf . and the
  // parent a.
  if (text_.back() == '/') return ".";
  const std::size_t slash = text_.rfind('/');
  return slash == std::string::npos ? text_ : text_.substr(slash + 1);
}

std::string Path::Stem() const {
  const std::string leaf = Leaf();
  if (leaf == "." || leaf == "..") return leaf;
  // A leading dot counts too: .profile has an empty stem and the extension .profile.
  const std::size_t dot = leaf.rfind('.');
  return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}

std::string Path::Extension() const {
  const std::string leaf = Leaf();
  if (leaf == "." || leaf == "..") return std::string();
  const std::size_t dot = leaf.rfind('.');
  return dot == std::string::npos ? std::string() : leaf.substr(dot);
}

std::vector<std::string> Path::Elements() const {
  std::vector<std::string> elements;
  SplitAny(elements, RelativePath(), "/", true);
  // SplitAny keeps an empty last piece even when skipping, which a trailing slash produces.
  if (!elements.empty() && elements.back().empty()) elements.pop_back();
  return elements;
}

Path& Path::operator/=(const Path& other) {
  if (other.text_.empty()) return *this;
  if (text_.empty()) return *this = other;
  // A leading slash in other does not replace the left side, unlike std::filesystem: a joined with
  // /b gives a/b. If other holds nothing but slashes, skip is its size and none of it is appended.
  const std::size_t skip = std::min(other.text_.find_first_not_of('/'), other.text_.size());
  if (text_.back() != '/') text_ += '/';
  text_.append(other.text_, skip);
  return *this;
}

// --- Path texts

std::string ToBackslashes(const std::string& text) { return ReplaceChar(text, '/', '\\'); }
std::string ToForwardSlashes(const std::string& text) { return port::ToSlashes(text); }

std::string EnsureTrailingSlash(const std::string& text) {
  if (text.empty()) return "/";
  return IsSeparator(text.back()) ? text : text + '/';
}

std::string StripExtension(const std::string& text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(0, dot);
}

std::string GetExtension(const std::string& text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

std::string GetDottedExtension(const std::string& text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string::npos ? std::string() : text.substr(dot);
}

std::string ChangeExtension(const std::string& text, const std::string& extension) {
  std::string result = StripExtension(text);
  if (!extension.empty() && extension[0] != '.') result += '.';
  return result + extension;
}

bool IsAbsolutePath(const std::string& text) { return !text.empty() && IsSeparator(text[0]); }
bool StartsWithDotDot(const std::string& text) { return text.size() >= 2 && text[0] == '.' && text[1] == '.'; }
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsValidFileNameChar(char c) {
  switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return false;
    default:
      return true;
  }
}

bool IsValidFileName(const std::string& text) {
  // Also refuses tab and line feed, which IsValidFileNameChar accepts; empty text passes, so
  // doubled separators do not fail IsValidPath.
  return text.find_first_of(std::string("\\/<>:\"|?*\t\n")) == std::string::npos;
}

bool IsValidPath(const std::string& text) {
  if (text.empty()) return false;
  if (text.size() == 1) return IsAlpha(text[0]) || IsSeparator(text[0]);
  std::size_t begin = 0;
  // The prefix is skipped because a drive's colon would fail the name test: in C:/a only a is
  // checked.
  if (text[0] == '\\' && text[1] == '\\')
    begin = 2;
  else if (IsAlpha(text[0]) && text[1] == ':')
    begin = 2;
  if (begin < text.size() && IsSeparator(text[begin])) ++begin;
  std::vector<std::string> pieces;
  SplitAny(pieces, text.substr(begin), "/\\", false);
  return std::all_of(pieces.begin(), pieces.end(), IsValidFileName);
}

bool PathCharEqual(char a, char b) { return LowerChar(a) == LowerChar(b) || (IsSeparator(a) && IsSeparator(b)); }

bool PathsEqual(const std::string& a, const std::string& b) {
  // Case and slash direction do not matter: A\b equals a/B.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), PathCharEqual);
}

bool PathsDiffer(const std::string& a, const std::string& b) { return !PathsEqual(a, b); }

// Takes the element and its separator out of text. A leading or doubled separator yields an empty
// element, which the callers here read as the end of the path.
std::string PopFirstElement(std::string& text) {
  const std::size_t separator = text.find_first_of("/\\");
  std::string first;
  if (separator == std::string::npos) {
    first.swap(text);
  } else {
    first = text.substr(0, separator);
    text.erase(0, separator + 1);
  }
  return first;
}

// Gives one step more than text has elements, for the element the caller has already popped: empty
// text gives ../ and b/c gives ../../../.
std::string UpLevels(const std::string& text) {
  std::string result;
  std::string rest = text;
  std::string element;
  do {
    result += "../";
    element = PopFirstElement(rest);
  } while (!element.empty());
  return result;
}

// --- Normal forms

Path NormalizePath(const std::string& text) { return Path(Unquote(text)); }
// Null counts as empty text.
Path NormalizePath(const char* text) { return NormalizePath(std::string(text ? text : "")); }
Path ToLongPath(const Path& path) { return path; }
std::string GetShortPathName(const std::string& text) { return text; }
std::string ToNativePath(const Path& path) { return path.string(); }
std::string NormalizeNativePath(const std::string& text) { return ToNativePath(NormalizePath(text)); }
bool IsCompletePath(const Path& path) { return path.HasRootDirectory(); }

Path MakeValidPath(const std::string& text) {
  const Path normal = NormalizePath(text);
  Path result(normal.RootPath());
  for (std::string element : normal.Elements()) {
    // The root is copied as it is and only the elements are rewritten: /a?b becomes /a_b.
    std::replace_if(element.begin(), element.end(), [](char c) { return !IsValidFileNameChar(c); }, '_');
    result /= element;
  }
  return result;
}

// --- Parts of paths

Path GetParentPath(const Path& path) { return path.ParentPath(); }
std::string GetFileName(const Path& path) { return path.Leaf(); }

std::string GetPathExtension(const Path& path) {
  const std::string extension = path.Extension();
  return extension.empty() ? extension : extension.substr(1);
}

std::string GetFileStem(const Path& path) { return path.Stem(); }
std::string GetLeafName(const std::string& text) { return NormalizePath(text).Leaf(); }
std::string GetLeafStem(const std::string& text) { return StripExtension(GetLeafName(text)); }
std::string GetParentDir(const std::string& text) { return ToNativePath(NormalizePath(text).ParentPath()); }

std::string GetDirWithSlash(const std::string& text) {
  const std::string dir = GetParentDir(text);
  return dir.empty() ? dir : EnsureTrailingSlash(dir);
}

Path AddExtensionIfNone(const Path& path, const std::string& extension) {
  const std::string native = ToNativePath(path);
  if (!GetExtension(native).empty()) return path;
  return NormalizePath(ChangeExtension(native, extension));
}

// --- Resolving and relativising

namespace {

// The folder of a base file: its parent in normal form, else the current folder.
Path BaseDirectory(const std::string& baseFile) {
  Path base = NormalizePath(baseFile).ParentPath();
  if (base.empty()) base = Path(std::filesystem::current_path().string());
  return base;
}

// The path made complete from the current folder, without "." and with each
// ".." taking off the element before it (no links followed).
Path Absolute(const Path& path) {
  const Path complete = IsCompletePath(path) ? path : Path(std::filesystem::current_path().string()) / path;
  std::vector<std::string> kept;
  for (const std::string& element : complete.Elements()) {
    if (element == ".") continue;
    if (element == "..") {
      if (!kept.empty() && kept.back() != "..") kept.pop_back();
      continue;  // above the root stays at the root
    }
    kept.push_back(element);
  }
  Path result(complete.RootPath());
  for (const std::string& element : kept) result /= element;
  return result;
}

}  // namespace

Path CompleteFrom(const Path& path, const Path& base) {
  if (IsCompletePath(path)) return path;
  // A base that is no folder is taken as a file, and its parent is used instead.
  return DirectoryExists(base) ? base / path : base.ParentPath() / path;
}

// A ./ text is joined after its first two characters are cut, a .. text is also folded by
// Absolute, and other relative text is joined as it stands. With base file /p/a.txt in an existing
// folder, ../x gives /x and x gives /p/x. A complete path comes back unchanged, quotes and
// backslashes included.
std::string ResolvePath(const std::string& text, const std::string& baseFile) {
  const Path base = BaseDirectory(baseFile);
  if (text.size() >= 2 && text[0] == '.' && IsSeparator(text[1]))
    return ToNativePath(CompleteFrom(NormalizePath(text.substr(2)), base));
  if (StartsWithDotDot(text)) return ToNativePath(Absolute(CompleteFrom(NormalizePath(text), base)));
  const Path normal = NormalizePath(text);
  if (!normal.HasRootDirectory()) return ToNativePath(base / normal);
  return text;
}

// With base file /a/b/f, /a/b/c gives ./c and /a/x gives ../x. When no relative form exists, or
// belowOnly rules it out, the text comes back as it was.
std::string MakeRelativePath(const std::string& text, const std::string& baseFile, bool belowOnly) {
  const Path base = BaseDirectory(baseFile);
  if (text.empty()) return text;
  Path relative;
  if (!ComputeRelativePath(base, NormalizePath(text), relative, belowOnly)) return text;
  const std::string native = ToNativePath(relative);
  return StartsWithDotDot(native) ? native : "./" + native;
}

// Roots are compared without regard to case, elements exactly. On an incomplete path or a root
// mismatch relative is set to the target; when belowOnly refuses a path outside dir, relative
// still holds the computed steps.
bool ComputeRelativePath(const Path& dir, const Path& target, Path& relative, bool belowOnly) {
  if (!IsCompletePath(dir) || !IsCompletePath(target) || ToUpper(dir.RootPath()) != ToUpper(target.RootPath())) {
    relative = target;
    return false;
  }
  std::string restOfDir = ToNativePath(dir.RelativePath());
  std::string restOfTarget = ToNativePath(target.RelativePath());
  for (;;) {
    const std::string a = PopFirstElement(restOfDir);
    const std::string e = PopFirstElement(restOfTarget);
    if (a.empty()) {
      // dir is used up, so the target lies in or below it. These lines append, so relative must
      // come in empty; equal paths leave it empty.
      relative /= e;
      relative /= restOfTarget;
      break;
    }
    if (e.empty()) {
      // The target ends above dir: from /a/b/c to /a, b is already popped and c remains, which
      // makes ../../.
      relative = Path(UpLevels(restOfDir));
      break;
    }
    if (a == e) continue;
    relative = Path(UpLevels(restOfDir));
    relative /= e;
    relative /= restOfTarget;
    break;
  }
  return !(belowOnly && StartsWithDotDot(ToNativePath(relative)));
}

Path FindFileInDirs(const std::string& dir1, const std::string& dir2, const std::string& dir3,
                    const std::string& name) {
  for (const std::string* dir : {&dir1, &dir2, &dir3})
    if (!dir->empty() && CanOpenForRead(*dir + "/" + name)) return NormalizePath(*dir) / name;
  // No file could be opened; the third folder is used untested, so the returned path may not
  // exist.
  return NormalizePath(dir3) / name;
}

std::vector<Path> NormalizePathList(const std::vector<std::string>& texts) {
  std::vector<Path> paths;
  paths.reserve(texts.size());
  for (const std::string& text : texts) paths.push_back(NormalizePath(text));
  return paths;
}

std::vector<std::string> ToNativePathList(const std::vector<Path>& paths) {
  std::vector<std::string> texts;
  texts.reserve(paths.size());
  for (const Path& path : paths) texts.push_back(ToNativePath(path));
  return texts;
}

std::vector<std::string> ToStringList(const std::vector<Path>& paths) {
  std::vector<std::string> texts;
  texts.reserve(paths.size());
  for (const Path& path : paths) texts.push_back(path.string());
  return texts;
}

}  // namespace cpp
