// The library configuration from the "DIR" lines of a project's settings file.
#include "sk/library_config.h"

#include <boost/regex.hpp>
#include <iostream>

#include "cpp/files.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "port/path.h"
#include "sk/inifile.h"

namespace sk {

// M is tested before P, so letters that hold both give 1: "pm" gives 1, "p" gives 0, and "r" or an
// empty text gives 2. Kind 0 is the one CheckLibraryConfiguration accepts as the primary library.
int LibraryKindFromLetters(const std::string& letters) {
  const std::string upper = cpp::ToUpper(letters);
  if (upper.find('M') != std::string::npos) return 1;
  if (upper.find('P') != std::string::npos) return 0;
  return 2;
}

// "(work)" gives "work", while a field without both parentheses comes back unchanged. So does
// "()", because the pattern needs at least one character between them.
std::string ParseConfiguredName(const std::string& field) {
  static const boost::regex parenthesised(R"(\((.+)\))");
  boost::smatch m;
  if (boost::regex_match(field, m, parenthesised)) return cpp::Trim(m[1]);
  return field;
}

namespace {
// The last element of a folder's path, also when the path ends with '/'.
std::string LastElement(const std::string& folder) {
  std::string text = cpp::NormalizePath(folder).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return cpp::GetLeafName(text);
}

// Reads the project's settings; false, with the error text, when a file of
// them cannot be read or their includes were cut.
bool ReadSettings(const std::string& projectFolder, edif::sk::CInifile& settings, bool& read, std::string& errorText,
                  bool check) {
  // A missing settings file only leaves read false and is no error here; the checks below fail the
  // call for files that exist but could not be used in full.
  read = edif::sk::ReadIniFile(projectFolder, settings, !check);
  if (!settings.Unreadable().empty()) {
    // Going on without it would load the project with other libraries.
    errorText = "Error loading project " + cpp::ToNativePath(projectFolder) + " settings file\n" + settings.Unreadable();
    return false;
  }
  if (settings.IsIncomplete()) {
    // The libraries the cut includes name would be missing without a word.
    errorText = "Error loading project " + cpp::ToNativePath(projectFolder) +
                " settings file\nits includes go too deep or read too many files; the settings are incomplete";
    return false;
  }
  return true;
}
}  // namespace

bool CheckSettingsReadable(const std::string& projectFolder, std::string& errorText) {
  edif::sk::CInifile settings;
  bool read = false;
  // The value of read is ignored, so a project without a settings file passes.
  return ReadSettings(projectFolder, settings, read, errorText, false);
}

bool ReadLibraryConfiguration(const std::string& projectFolder, LibraryConfiguration& libraries,
                              std::string& errorText, bool check) {
  const std::string projectName = LastElement(projectFolder);
  edif::sk::CInifile settings;
  // The caller's list may already hold entries, so the fallback below compares with this count and
  // not with zero.
  const std::size_t before = libraries.size();
  bool read = false;
  if (!ReadSettings(projectFolder, settings, read, errorText, check)) return false;
  if (read) {
    auto dir = settings.Find("DIR");
    if (dir != settings.End()) {
      std::set<std::string, cpp::NoCasePred> seen;
      for (const auto& fields : dir->second) {
        // The parser keeps the word "DIR" as the table's key, so the fields start with the
        // letters, then the folder, then the name. A bare "DIR" line therefore stands for the
        // project folder as primary library.
        const int kind = fields.empty() ? 0 : LibraryKindFromLetters(fields[0]);
        const std::string text = fields.size() < 2 ? cpp::ToNativePath(projectFolder) : fields[1];
        auto found = port::FindCaseInsensitive(cpp::NormalizePath(text).string());
        if (!found) continue;  // a library whose folder is missing is left out
        const std::string path = cpp::NormalizePath(*found).string();
        const std::string leaf = LastElement(path);
        // Without a name field, a primary library keeps an empty configured name and is called
        // after the project folder, while any other kind takes its own folder's name for both.
        std::string configured = fields.size() > 2 ? ParseConfiguredName(fields[2]) : (kind == 0 ? "" : leaf);
        std::string name = !configured.empty() ? configured : (kind == 0 ? projectName : leaf);
        const std::string native = cpp::ToNativePath(path);
        // A repeated folder only causes a warning; its entry is still added below, so the list can
        // hold the same path twice.
        if (!seen.insert(native).second)
          std::cout << "Warning: Library " << native << " is included more than once in configuration files\n";
        libraries.push_back(SLibraryData{path, std::move(name), std::move(configured), kind});
      }
    }
  }
  // Reached when there is no settings file, no DIR line, or no DIR folder that exists: the project
  // folder itself then becomes the primary library.
  if (libraries.size() == before)
    libraries.push_back(SLibraryData{cpp::NormalizePath(projectFolder).string(), projectName, projectName, 0});
  return check ? CheckLibraryConfiguration(projectFolder, libraries, errorText) : true;
}

// Stops at the first library whose folder is missing, so that error is reported before a missing
// primary library. The list may hold entries the caller added earlier, which were not looked up
// while reading the DIR lines.
bool CheckLibraryConfiguration(const std::string& projectFolder, const LibraryConfiguration& libraries,
                               std::string& errorText) {
  const std::string heading = "Error loading project " + cpp::ToNativePath(projectFolder) + " settings file\n";
  bool primary = false;
  for (const SLibraryData& library : libraries) {
    if (!port::FindCaseInsensitive(library.path)) {
      errorText = heading + "Library " + library.libraryName + " does not exist at path " +
                  cpp::ToNativePath(library.path);
      return false;
    }
    primary = primary || library.kind == 0;
  }
  if (!primary) {
    errorText = heading + "Cannot find project primary library";
    return false;
  }
  return true;
}

}  // namespace sk
