// Texts, paths, folders and the run's output-mode flags.
#include "verinet/text_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <port/path.h>
#include <port/text.h>

#include "verinet/options.h"
#include "verinet/run_context.h"
#include "verinet/signal_name.h"

namespace {

// Both separators count on input, so paths written with backslashes are cut at the same places as
// paths with slashes.
bool IsSlash(char c) { return c == '/' || c == '\\'; }

std::size_t LastSlash(std::string_view path) { return path.find_last_of("/\\"); }

// A character that is no hex digit yields 63 instead of an error, so DecodePercentEscapes has no
// failure path; it masks the sum to one byte.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 63;
}

// Kept in the run context, set by SetOutputModeFlags and read by the two Uses functions below.
struct OutputModeFlags {
  bool project = false;
  bool synopsys = false;
};

}  // namespace

// --- Texts -------------------------------------------------------------------

std::string QuoteString(const std::string& text) {
  if (text.empty()) return "\"\"";
  // Just the first character decides: a text that starts with a quote is taken as already quoted.
  if (text[0] == '"') return text;
  return '"' + text + '"';
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return port::IEquals(a, b); }

// Appends to pieces, so the returned count includes what the vector held before. A negative
// maxSplits means no limit; otherwise the last piece keeps the rest unsplit: "a:b:c" with
// maxSplits 1 gives "a" and "b:c". An empty text adds nothing, but "a:" gives "a" and an empty
// piece.
int SplitStringInto(std::vector<std::string>& pieces, std::string_view text, char separator, int maxSplits) {
  if (!text.empty()) {
    std::size_t start = 0;
    int splits = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos && (maxSplits < 0 || splits < maxSplits);
         at = text.find(separator, start)) {
      pieces.emplace_back(text.substr(start, at - start));
      start = at + 1;
      ++splits;
    }
    pieces.emplace_back(text.substr(start));
  }
  return static_cast<int>(pieces.size());
}

std::set<std::string> SplitToSet(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  SplitStringInto(pieces, text, separator);
  return std::set<std::string>(pieces.begin(), pieces.end());
}

// A leading '%' marks the text as encoded and is dropped; any other text comes back unchanged.
// "%a%41" becomes "aA": the marker goes, 'a' is copied, and 16 * 4 + 1 = 65 is 'A'.
std::string DecodePercentEscapes(const std::string& text) {
  if (text.empty() || text[0] != '%') return text;
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 1; i < text.size(); ++i) {
    // An escape needs two characters after its '%'; a shorter one at the end is copied literally.
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>((16 * HexValue(text[i + 1]) + HexValue(text[i + 2])) & 0xFF);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// --- Paths ---------------------------------------------------------------------

std::string CombinePath(const std::string& first, const std::string& second) {
  // An empty side adds no separator, so an empty folder does not turn a relative name into an
  // absolute path.
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + PathSeparator + second;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t at = LastSlash(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// The slash itself is dropped. A path without one gives an empty text, which CombinePath passes
// over.
std::string DirectoryOf(std::string_view path) {
  const std::size_t at = LastSlash(path);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

// The extension is appended as given, so it must bring its own dot: "a.b.v" with ".x" gives
// "a.b.x".
std::string ChangeExtension(std::string_view text, std::string_view extension) {
  const std::size_t dot = text.rfind('.');
  std::string changed(dot == std::string_view::npos ? text : text.substr(0, dot));
  changed += extension;
  return changed;
}

bool PathExists(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) return true;
  // These errors mean that nothing can be there under this name. Others, such as a denied search
  // permission, leave the question open and count as existing, so CreateDirectories does not try
  // to make the folder.
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return false;
    default:
      return true;
  }
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ChangeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only a too small buffer is worth another try. Doubling stops once the buffer is above 1 MiB;
    // any failure yields ".", which still names the current folder.
    if (errno != ERANGE || buffer.size() > (std::size_t(1) << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Creates the missing folders from the top down, since mkdir makes one level at a time. The result
// tells whether a mkdir was tried, not whether it worked.
bool CreateDirectories(const std::string& path) {
  bool tried = false;
  std::string prefix;
  std::size_t start = 0;
  if (!path.empty() && IsSlash(path[0])) {
    prefix = "/";
    start = 1;
  }
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSlash(path[end])) ++end;
    const std::string_view piece(path.data() + start, end - start);
    // Empty pieces come from doubled or trailing slashes and are skipped; "a\\b//c" tries "a",
    // "a/b" and "a/b/c".
    if (!piece.empty()) {
      if (!prefix.empty() && prefix.back() != '/') prefix += '/';
      prefix += piece;
      if (!PathExists(prefix)) {
        tried = true;
        ::mkdir(prefix.c_str(), 0777);
      }
    }
    start = end + 1;
  }
  return tried;
}

// A leading slash or backslash makes path absolute and leaves it alone. Otherwise "sub/a.v"
// against "lib/map.cfg" gives "lib/sub/a.v".
std::string ResolveAgainstFolderOf(const std::string& path, const std::string& filePath) {
  if (!path.empty() && IsSlash(path[0])) return path;
  const std::size_t at = LastSlash(filePath);
  if (at == std::string::npos) return path;
  return filePath.substr(0, at + 1) + path;
}

void ChangeToFolderOf(const std::string& filePath) {
  const std::size_t at = LastSlash(filePath);
  // The slash stays on the folder, so a file directly below the root leads to "/" and not to an
  // empty name.
  if (at != std::string::npos) ChangeDirectory(port::ToSlashes(filePath.substr(0, at + 1)));
}

void ChangeToProjectFolder(bool projectGiven, const std::string& projectPath) {
  if (projectGiven) ChangeToFolderOf(projectPath);
}

// --- Output-mode flags -----------------------------------------------------------

void SetOutputModeFlags(const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options) {
  OutputModeFlags& flags = verinet::CurrentRunContext().Get<OutputModeFlags>();
  // Reset first, so a flag set by an earlier call does not survive. The synopsys flag is looked at
  // only together with a project.
  flags = OutputModeFlags{};
  if (options.IsGiven(parser, kOptProject)) {
    flags.project = true;
    flags.synopsys = options.IsGiven(parser, kOptSynopsys);
  }
}

bool UsesProjectFile() { return verinet::CurrentRunContext().Get<OutputModeFlags>().project; }
bool UsesSynopsysStyle() { return verinet::CurrentRunContext().Get<OutputModeFlags>().synopsys; }

// --- HDL helpers -------------------------------------------------------------------

bool QualifySignalName(std::string& name, const SSignalName& signal, bool qualify, const std::string& scope) {
  if (signal.d_global == 0 || !qualify) return false;
  name = scope + "." + name;
  return true;
}

void CIndentation::Increase() {
  ++level;
  text.append(4, ' ');
}

// Rebuilt from the level instead of cut by four characters, so a level of zero or below simply
// gives an empty text.
void CIndentation::Decrease() {
  --level;
  text.clear();
  for (std::int32_t i = 0; i < level; ++i) text.append(4, ' ');
}
