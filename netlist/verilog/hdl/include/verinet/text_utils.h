#pragma once
// Small text and path functions shared by verinet's application and its HDL
// writer: quoting, case-blind comparison, splitting, percent decoding, paths
// and folders, the two output-mode flags, the annotate writer's indentation
// and the qualification of global signal names.
//
// Paths: parts are joined with '/'; FileNameOf, DirectoryOf,
// CreateDirectories, ResolveAgainstFolderOf and ChangeToFolderOf split at
// '/' and '\' alike, since paths read from options and files may use either.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct SSignalName;
namespace KELMARToolsUtils {
class CCmdLineParser;
}
struct SNetlistOptions;

// --- Texts -----------------------------------------------------------------

// "" gives two double quotes; a text starting with '"' stays as it is;
// anything else is put between double quotes.
std::string QuoteString(const std::string& text);

// Equal apart from the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Appends the pieces of `text` split at `separator`, at most `maxSplits`
// times (-1: no limit), the rest being the last piece; an empty text appends
// nothing. Returns the size of `pieces` afterwards.
int SplitStringInto(std::vector<std::string>& pieces, std::string_view text, char separator, int maxSplits = -1);

// The distinct pieces of `text` split at `separator`, sorted.
std::set<std::string> SplitToSet(std::string_view text, char separator);

// A text whose first character is '%' is percent-encoded: that '%' is
// dropped and every "%XY" becomes the byte 16*X+Y (a non-hexadecimal
// character counts as 63). A '%' with fewer than two characters after it is
// copied as it stands. Any other text is returned unchanged.
std::string DecodePercentEscapes(const std::string& text);

// --- Paths -----------------------------------------------------------------

constexpr char PathSeparator = '/';

// The second part when the first is empty, the first when the second is
// empty, else first + '/' + second.
std::string CombinePath(const std::string& first, const std::string& second);
// The part after the last '/' or '\' (the whole path when there is none).
std::string FileNameOf(std::string_view path);
// The part before the last '/' or '\' ("" when there is none).
std::string DirectoryOf(std::string_view path);
// The text up to its last '.' followed by `extension` (with its dot); the
// text followed by `extension` when it has no '.'.
std::string ChangeExtension(std::string_view text, std::string_view extension);

// True when the path's attributes can be read, or when reading them fails for
// another reason than a missing file or folder, a non-folder in the path, a
// name too long or an invalid argument.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool ChangeDirectory(const std::string& path);
// The current folder; "." when it cannot be read.
std::string CurrentDirectory();

// Creates every folder of `path` (split at '/' and '\') that PathExists
// denies, outermost first; a leading separator starts at the root. Failures
// are not reported. True when it tried to create at least one folder.
bool CreateDirectories(const std::string& path);

// `path` taken relative to the folder of `filePath`: the file path up to and
// including its last '/' or '\', followed by `path`. An absolute `path`, or a
// file path without a folder, gives `path` unchanged.
std::string ResolveAgainstFolderOf(const std::string& path, const std::string& filePath);
// Makes the folder of `filePath` the current folder (when it names one).
void ChangeToFolderOf(const std::string& filePath);
void ChangeToProjectFolder(bool projectGiven, const std::string& projectPath);

// --- Output-mode flags (one pair per run) ----------------------------------

// Project flag: -project given. Synopsys flag: -project and -synopsys given.
void SetOutputModeFlags(const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options);
bool UsesProjectFile();
bool UsesSynopsysStyle();

// --- HDL helpers -------------------------------------------------------------

// A global signal's name (signal.d_global) becomes scope + "." + name when
// `qualify` is set; true when the name was changed.
bool QualifySignalName(std::string& name, const SSignalName& signal, bool qualify, const std::string& scope);

// Indentation of the annotate writer: four blanks per level.
struct CIndentation {
  std::int32_t level = 0;
  std::string text;

  void Increase();
  void Decrease();
};

// A file recorded for the netlister settings file.
struct SGeneratedModelFile {
  std::string file;      // path with '/' separators
  std::string library;
  std::string language;
  std::string kind;      // "Exported" for the files verinet writes
};
