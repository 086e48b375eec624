// The SPICE header and sources files handed to simwire, and simwire's start.
#include "vhdlams/spice_side_files.h"

#include <ob/obdefs.h>
#include <ob/obpath.h>
#include <ob/obwdir.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "port/named_file.h"
#include "port/path.h"
#include "port/process.h"
#include "port/temporary_files.h"
#include "port/text.h"
#include "port/textfile.h"
#include "profile/Profile.h"
#include "vhdlams/driver.h"
#include "vhdlams/messages.h"
#include "vhdlams/output_files.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// RunSimwire looks this name up with obWdirFindFileMode and passes the path found to simwire as
// one -k word. When the lookup fails the option is left out and simwire is started all the same.
constexpr const char* kConfigFileName = "wirebench.cfg";

// The Monte Carlo distributions of [MonteCarlo] (base mode: [MonteCarloBase]).
std::string MonteCarloBlock(const profile::IniFile& ini, const std::string& section) {
  // An absent section gives no text, while one that is present but empty still gives its opening
  // and closing comment lines.
  if (!ini.HasSection(section)) return {};
  std::string text = "\n* These Distributions are listed in the [" + section + "] section\n* of sknetlister.ini\n* \n";
  for (const std::string& entry : ini.ReadSection(section)) text += entry + "\n";
  return text + "* \n* end of [" + section + "] section.\n \n";
}

// The ".lib" lines of [SpiceLibs] (base mode: one line per section of each
// library file of [SpiceLibsBase]) and the header lines.
std::string LibraryAndHeaderBlock(const profile::IniFile& ini, bool baseMode, std::vector<std::string>& libraries) {
  const std::string librarySection = baseMode ? "SpiceLibsBase" : "SpiceLibs";
  const std::string headerSection = baseMode ? "SpiceHeaderBase" : "SpiceHeader";
  std::string text;
  if (ini.HasSection(librarySection)) {
    text += "\n* These libraries are listed in the [" + librarySection + "] section\n* of sknetlister.ini\n* \n";
    for (const std::string& entry : ini.ReadSection(librarySection)) {
      const std::string path = port::ToSlashes(entry);
      if (baseMode) {
        std::vector<std::string> sections;
        std::string problem;
        // A file that is read but holds no .lib line also returns false, with the problem left
        // empty; that is no error and gets no warning.
        if (!CollectLibSections(port::ResolvePath(entry), sections, &problem) && !problem.empty()) {
          PrintText(FormatText("Warning: the library file %s cannot be read (%s); none of its sections is listed.\n",
                               {path, problem}));
        }
        // For a library models/bjt.lib with the line ".LIB TT" this writes .lib "models/bjt.lib"
        // tt. The blank before tt is part of the name, as CollectLibSections keeps everything
        // behind ".lib", so none is added here.
        for (const std::string& name : sections) text += ".lib \"" + path + "\"" + name + "\n";
      } else {
        text += ".lib " + path + "\n";
      }
      // The caller's list grows in both modes, even by a library that could not be read.
      libraries.push_back(path);
    }
    text += "* \n* end of [" + librarySection + "] section.\n \n";
  }
  if (ini.HasSection(headerSection)) {
    text += baseMode ? "*Models for SignaraAnalog data conversion \n" : "*Models for Voltra<->VHDL-AMS data conversion \n";
    for (const std::string& entry : ini.ReadSection(headerSection)) text += entry + "\n";
  }
  return text;
}

// The sources file is written once; its entries leave the ini file only
// when the file is there afterwards, so that they are never lost. Only a
// regular file is the sources file: a FIFO, a device or a folder of its
// name holds no entries, and is neither written through nor replaced.
bool WriteSourcesFile(std::string_view designName, const profile::IniFile& ini, const std::string& iniPath) {
  std::string text;
  for (const std::string& entry : ini.ReadSection("BaseSource")) text += entry + "\n";
  const std::string safeName = port::SafeFileName(designName);
  const fs::path folder = fs::path("genhdl") / safeName;
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  const std::string path = (folder / (safeName + "_sources.spi")).string();
  std::string why;
  if (!fs::is_regular_file(path, ignored)) {
    port::AtomicFile file(path);
    if (file.IsOpen()) {
      file.Write(text);
      CommitOrReport(file);
    } else {
      why = " (" + file.Error() + ")";
    }
  }
  // The file is looked for again before going on, since the next step takes the entries out of the
  // ini file. Only a failed open fills in the reason, so after a failed commit the warning carries
  // none.
  if (!fs::is_regular_file(path, ignored)) {
    PrintText(FormatText("Warning: the sources file %s could not be written%s; the [BaseSource] entries stay in %s\n",
                         {path, why, iniPath}));
    return false;
  }
  return ClearBaseSourceSection(iniPath);
}

// A character that a shell would read as more than itself.
bool IsShellCharacter(char c) {
  return std::string_view(" \t\n'\"\\;&|<>()`*?[]{}~#!$").find(c) != std::string_view::npos;
}

}  // namespace

// The result ends in one of three states: headerForSimwire false because nothing asks for a
// header, headerForSimwire true with an open descriptor, or headerFailed true with
// headerForSimwire false, on which RunSimwire gives up before starting simwire. The library paths
// are appended to spiceLibraries in all three.
SpiceSideFiles WriteSpiceSideFiles(std::string_view designName, bool baseMode, const profile::IniFile& ini,
                                   const std::string& iniPath, std::vector<std::string>& spiceLibraries) {
  SpiceSideFiles result;
  std::string text = MonteCarloBlock(ini, baseMode ? "MonteCarloBase" : "MonteCarlo");
  const bool hasSources = ini.HasSection("BaseSource");
  // This rewrites the ini file on disk and not the object in memory, which is const here;
  // iniChanged tells the caller that the two now differ.
  if (baseMode && hasSources && !iniPath.empty()) result.iniChanged = WriteSourcesFile(designName, ini, iniPath);
  text += LibraryAndHeaderBlock(ini, baseMode, spiceLibraries);
  // A section counts even when it adds no text: with only [MonteCarloBase] present and base mode
  // off, the text is empty, yet simwire is handed a header, which is then an empty file.
  result.headerForSimwire =
      !text.empty() || ini.HasSection("MonteCarlo") || ini.HasSection("MonteCarloBase") || hasSources;
  if (!result.headerForSimwire) return result;

  // The header is a temporary file of its own, named as every temporary
  // file is (no name of the folder is looked at), read back through a
  // descriptor; its name goes as soon as that is open.
  const std::string name = port::SafeFileName(std::string(designName) + ".tempfile");
  std::string why;
  int fd = -1;
  port::TemporaryName header = port::TemporaryName::Create(name, fd);
  if (fd < 0) why = std::strerror(errno);
  // A write may take fewer bytes than asked: if the first call takes 4096 of 10000, the next one
  // sends the other 5904. An interrupted call is repeated, and a call that takes nothing is
  // reported as a full disk, which also ends the loop.
  for (std::size_t done = 0; fd >= 0 && why.empty() && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) why = std::strerror(n < 0 ? errno : ENOSPC);
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // A close can be the first to report that data was not stored, so its failure counts too, but it
  // does not replace an earlier reason.
  if (fd >= 0 && ::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty()) {
    // A fresh open reads from offset 0, whereas the descriptor used for writing stood at the end
    // of the text. O_CLOEXEC keeps this number from being inherited by accident; RunSimwire hands
    // the header on explicitly.
    result.header = port::UniqueFd(::open(header.Path().c_str(), O_RDONLY | O_CLOEXEC));
    if (!result.header.IsOpen()) why = std::strerror(errno);
  }
  header.Remove();  // read through the descriptor from now on
  if (result.header.IsOpen()) return result;
  PrintText(FormatText("Error: Unable to open temp file %s: %s.  Spice libraries cannot be imported.\n", {name, why}));
  result.headerForSimwire = false;
  result.headerFailed = true;
  return result;
}

// Appends what follows ".lib" on each line that begins with it, in lower case, so ".LIB TT" gives
// " tt". An indented line does not match. Returns true if at least one line was found; the problem
// is set only for a file that cannot be read, which lets the caller tell that from a file without
// sections.
bool CollectLibSections(const std::string& path, std::vector<std::string>& names, std::string* problem) {
  const port::NamedFileText file = port::ReadRegularFile(path);
  if (!file.Ok()) {
    if (problem) *problem = file.reason;
    return false;
  }
  bool found = false;
  std::istringstream in(file.text);
  std::string line;
  while (port::ReadLine(in, line)) {
    line = port::Lower(line);
    if (line.rfind(".lib", 0) != 0) continue;
    names.push_back(line.substr(4));
    found = true;
  }
  return found;
}

// Rewrites the ini file without the entries of [BaseSource]; the heading, blank lines, comments
// opened by ';' and the other sections stay. Of the lines "[BaseSource]", "a.spi" and "; note" the
// first and third remain. A file that cannot be read is left alone and gives false.
bool ClearBaseSourceSection(const std::string& iniPath) {
  const port::NamedFileText old = port::ReadRegularFile(iniPath);
  if (!old.Ok()) return false;
  std::string text;
  bool inSection = false;
  std::istringstream in(old.text);
  for (std::string line; port::ReadLine(in, line);) {
    // The trimmed view serves the tests only; a kept line is copied with its indentation.
    const std::string_view trimmed = port::TrimView(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // The reader takes section names in any case: so does the clean-up.
      inSection = port::IEquals(trimmed, "[BaseSource]");
    } else if (inSection && !trimmed.empty() && trimmed.front() != ';') {
      continue;
    }
    text += line;
    text += '\n';
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  port::AtomicFile file(iniPath);
  if (!file.IsOpen()) return false;
  file.Write(text);
  return CommitOrReport(file);
}

// An option and its value form one word, so a value with blanks reaches simwire whole without
// quoting. The program must come first, as RunSimwire names words.front() when the start fails.
std::vector<std::string> SimwireArguments(const NetlisterOptions& options, const std::string& program,
                                          const std::string& configFile, const SpiceSideFiles& sideFiles) {
  std::vector<std::string> words{program, options.baseMode ? "-__" : "-_"};
  if (options.baseMode) words.emplace_back("-.spi");
  words.emplace_back("-h");
  if (options.dereplicate) words.emplace_back("-$");
  if (options.source) words.emplace_back("-7");
  if (!options.levels.empty()) words.push_back("-L" + options.levels);
  if (!configFile.empty()) words.push_back("-k" + configFile);
  if (sideFiles.headerForSimwire) words.push_back("-g" + sideFiles.HeaderFile());
  words.push_back(options.designName);
  if (!options.path.empty()) words.push_back("-j" + options.path);
  return words;
}

// Text for the message only; port::Spawn gets the words unquoted. A word that is empty or holds a
// shell character goes into single quotes, and a quote inside it closes them, is escaped and opens
// them again: it's becomes 'it'\''s'.
std::string CommandLineText(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    if (!word.empty() && std::none_of(word.begin(), word.end(), IsShellCharacter)) {
      text += word;
      continue;
    }
    text += '\'';
    for (const char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += '\'';
  }
  return text;
}

// The program named by the environment wins if all three variables are set and it can be executed.
// Otherwise the one beside the running executable is named, or the bare name if that link cannot
// be read. These last two are not tested, so a missing program shows only when it is started.
std::string SimwireProgram() {
  const char* home = std::getenv("KRN_HOME");
  const char* lb = std::getenv("KRN_LB");
  const char* platform = std::getenv("KRN_PLATFORM");
  if (home && lb && platform) {
    const std::string path = std::string(home) + "/" + lb + "/" + platform + "/bin/simwire";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return (error ? fs::path("simwire") : self.parent_path() / "simwire").string();
}

// Needs the result of WriteSpiceSideFiles, whose descriptor must stay open until Spawn has used
// it. Anything but a start followed by a normal exit with code 0 gives kExitFailed.
int RunSimwire(const NetlisterOptions& options, const SpiceSideFiles& sideFiles) {
  if (sideFiles.headerFailed) {
    PrintMessage(kMsgSpiceFailed);
    return kExitFailed;
  }
  std::vector<char> found(OB_PATH_BUF, '\0');
  const std::string configFile =
      obWdirFindFileMode(kConfigFileName, OB_KIND_FILE, found.data()) == 0 ? std::string(found.data()) : "";
  const std::vector<std::string> words = SimwireArguments(options, SimwireProgram(), configFile, sideFiles);
  PrintMessage(kMsgGeneratingSpice, {CommandLineText(words)});
  // Text still in the buffer would otherwise appear after whatever simwire writes to the same
  // output.
  std::fflush(stdout);
  port::SpawnOptions spawn;
  // The child finds the header under one fixed number, whatever number the descriptor has in this
  // process.
  if (sideFiles.header.IsOpen())
    spawn.descriptors.emplace_back(sideFiles.header.Get(), SpiceSideFiles::kHeaderDescriptor);
  const port::SpawnResult result = port::Spawn(words, spawn);
  if (result.started && result.signal == 0 && result.exitCode == 2) {
    PrintMessage(kMsgSpiceFailed);
    return kExitFailed;
  }
  if (!result.started || result.signal != 0 || result.exitCode != 0) {
    if (!result.started) PrintText("Error: " + words.front() + ": " + result.error + "\n");
    PrintMessage(kMsgSpiceFailed);
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace vhdlams
