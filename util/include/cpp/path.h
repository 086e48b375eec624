#pragma once
// Paths of the symbol programs. Users, settings and documents name files by
// Windows-style texts (either separator, quotes around them); cpp::Path holds
// such a text in generic form ('/' only) and takes it apart; the functions
// below check path texts, bring them into normal form (unquoted, generic),
// resolve them against a base file and make them relative to one.
//
// Linux forms: the native form is the generic form; long and short (8.3)
// names do not exist. A drive prefix such as "C:" is plain text. A path is
// complete when it has a root directory (a leading '/'); a leading "//name"
// is a root name followed by its root directory. Names are taken as given
// (no case folding); callers that open a file named by data look it up with
// port::FindCaseInsensitive.
#include <string>
#include <string_view>
#include <vector>

namespace cpp {

class Path {
 public:
  Path() = default;
  Path(const std::string& text) { Assign(text); }  // NOLINT: paths are passed as texts
  Path(const char* text) { Assign(text ? std::string_view(text) : std::string_view()); }  // NOLINT
  Path(std::string_view text) { Assign(text); }  // NOLINT

  const std::string& string() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT
  bool empty() const { return text_.empty(); }

  // "//name" for a network path, else empty.
  std::string RootName() const;
  // "/" when the path has a root directory, else empty.
  std::string RootDirectory() const;
  std::string RootPath() const { return RootName() + RootDirectory(); }
  // The path without its root name and root directory.
  std::string RelativePath() const;
  bool HasRootDirectory() const { return !RootDirectory().empty(); }
  // The path without its last element ("" for a single relative element).
  Path ParentPath() const;
  // The last element: "." for a text ending in '/', the root for a bare root.
  std::string Leaf() const;
  // The leaf without, and with only, its last '.' and what follows.
  std::string Stem() const;
  std::string Extension() const;  // with the '.'
  // The names after the root, in order (empty names of "a//b" skipped).
  std::vector<std::string> Elements() const;

  // Joined with exactly one '/' between the parts; an empty side gives the other.
  Path& operator/=(const Path& other);
  friend Path operator/(Path a, const Path& b) { return a /= b; }
  friend bool operator==(const Path& a, const Path& b) { return a.text_ == b.text_; }
  friend bool operator!=(const Path& a, const Path& b) { return a.text_ != b.text_; }
  friend bool operator<(const Path& a, const Path& b) { return a.text_ < b.text_; }

 private:
  void Assign(std::string_view text);
  std::size_t RootNameLength() const;
  std::string text_;
};

// --- Path texts (no file-system access)
std::string ToBackslashes(const std::string& text);
std::string ToForwardSlashes(const std::string& text);
// "/" for the empty text; '/' appended unless the text ends with '/' or '\'.
std::string EnsureTrailingSlash(const std::string& text);
// These three look at the whole text (a '.' in a folder name counts).
std::string StripExtension(const std::string& text);
std::string GetExtension(const std::string& text);
std::string GetDottedExtension(const std::string& text);
// StripExtension, then '.' unless the extension is empty or begins with '.', then it.
std::string ChangeExtension(const std::string& text, const std::string& extension);
// Begins with '/' or '\' ("C:x" is relative).
bool IsAbsolutePath(const std::string& text);
bool StartsWithDotDot(const std::string& text);
bool IsSeparator(char c);
// False for '"', '*', '/', ':', '<', '>', '?', '\', '|'.
bool IsValidFileNameChar(char c);
// Holds none of '\', '/', '<', '>', ':', '"', '|', '?', '*', TAB, LF.
bool IsValidFileName(const std::string& text);
// After an optional root ("\\" or a drive letter and ':') and one separator,
// no element holds '<', '>', ':', '"', '|', '?', '*', TAB or LF; a text of one
// character must be a letter or a separator.
bool IsValidPath(const std::string& text);
bool PathCharEqual(char a, char b);
bool PathsEqual(const std::string& a, const std::string& b);
bool PathsDiffer(const std::string& a, const std::string& b);
// Takes the text before the first separator off `text` (with the separator) and returns it.
std::string PopFirstElement(std::string& text);
// "../" once, and once more for each element of the text.
std::string UpLevels(const std::string& text);

// --- Normal forms
// Unquoted, generic; a null C string gives the empty path.
Path NormalizePath(const std::string& text);
Path NormalizePath(const char* text);
Path ToLongPath(const Path& path);                  // the path itself
std::string GetShortPathName(const std::string& text);  // the text itself
std::string ToNativePath(const Path& path);         // the generic text
std::string NormalizeNativePath(const std::string& text);
// Whether the path has a root directory.
bool IsCompletePath(const Path& path);
// Every element of the normal form with the characters that
// IsValidFileNameChar rejects turned into '_'; the root directory stays.
Path MakeValidPath(const std::string& text);

// --- Parts of paths
Path GetParentPath(const Path& path);
std::string GetFileName(const Path& path);
std::string GetPathExtension(const Path& path);  // of the leaf, without '.'
std::string GetFileStem(const Path& path);
std::string GetLeafName(const std::string& text);
std::string GetLeafStem(const std::string& text);
std::string GetParentDir(const std::string& text);
// GetParentDir with a trailing '/' when it is not empty.
std::string GetDirWithSlash(const std::string& text);
// The path unchanged when its text has an extension, else with `extension` added.
Path AddExtensionIfNone(const Path& path, const std::string& extension);

// --- Resolving and relativising
// The path when complete; else joined to the base when the base is an existing
// folder, otherwise to the base's parent.
Path CompleteFrom(const Path& path, const Path& base);
// The text resolved against the folder of `baseFile` ("./x" and "../x" and
// plain names; ".." elements removed lexically); a text with a root directory
// comes back unchanged.
std::string ResolvePath(const std::string& text, const std::string& baseFile);
// The text relative to the folder of `baseFile` ("./sub/f", "../q/f"); with
// belowOnly, a path outside that folder comes back unchanged.
std::string MakeRelativePath(const std::string& text, const std::string& baseFile, bool belowOnly);
// The relative path from `dir` to `target` into `relative`; false (and the
// target) when both are not complete with the same root, or with belowOnly
// when the result climbs out of `dir`.
bool ComputeRelativePath(const Path& dir, const Path& target, Path& relative, bool belowOnly);
// The first non-empty folder in which `name` can be opened for reading,
// joined with it; else the third folder joined with it.
Path FindFileInDirs(const std::string& dir1, const std::string& dir2, const std::string& dir3,
                    const std::string& name);
std::vector<Path> NormalizePathList(const std::vector<std::string>& texts);
std::vector<std::string> ToNativePathList(const std::vector<Path>& paths);
std::vector<std::string> ToStringList(const std::vector<Path>& paths);

}  // namespace cpp
