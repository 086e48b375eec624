// Project values, output path and folders, log file, pin-type table.
#include "verinet/project.h"

#include <filesystem>
#include <string_view>

#include <port/named_file.h>
#include <port/path.h>
#include <plotwise/CPinTypeComponentUtilities.h>

#include <hdl/objects.h>
#include <hdl/output_writer.h>

#include "verinet/program.h"
#include "verinet/run_context.h"
#include "verinet/text_utils.h"

namespace {

// Generic form: '/' separators.
std::string Generic(const std::string& path) { return port::ToSlashes(path); }

bool HasRootDirectory(const std::string& genericPath) { return !genericPath.empty() && genericPath[0] == '/'; }

// Two generic parts joined with '/' unless the first ends with '/' or ':'.
std::string JoinGeneric(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (first.back() == '/' || first.back() == ':') return first + second;
  return first + "/" + second;
}

// The output file name when -out is not given: the database path without
// ".kelmar" and what follows, without its folders, with ".v". A path that
// ends in a folder of its own ("." or "..", a trailing '/') gives that
// folder's name; a design file gives its name without ".json".
std::string DefaultOutputName(const std::string& databasePath) {
  std::string path = port::ToSlashes(databasePath);
  const std::size_t kelmar = path.rfind(".kelmar");
  if (kelmar != std::string::npos) path.erase(kelmar);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (name.empty() || name == "." || name == "..") {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(path.empty() ? "." : path, error).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    name = error ? std::string() : folder.filename().string();
  }
  constexpr std::string_view kJson = ".json";
  if (name.size() > kJson.size() && name.compare(name.size() - kJson.size(), kJson.size(), kJson) == 0)
    name.erase(name.size() - kJson.size());
  if (name.empty() || name == "/") name = "netlist";  // the root folder has no name
  return name + ".v";
}

// Creates every missing folder of the path (generic form).
void CreateFoldersOf(const std::string& genericPath) {
  if (!genericPath.empty()) CreateDirectories(genericPath);
}

}  // namespace

bool ReadProjectValues(int argc, const KELMARToolsUtils::CCmdLineParser& parser, SNetlistOptions& options,
                       CNetlistLog& log, std::unique_ptr<pfwrp::CDossette>& project) {
  const auto given = [&](OptionSlot slot) { return options.IsGiven(parser, slot); };
  std::string outputFolder = kDefaultOutputFolder;
  bool result = true;

  if (given(kOptProject)) {
    // A project file that cannot be read ends the run before anything is
    // made: no output folder, no log file.
    const std::string& path = options.Value(kOptProject);
    std::string reason;
    if (!port::OpenRegularFile(path, reason).IsOpen()) {
      log.Print("\nERROR: Cannot read the project file " + path + "\n");
      return false;
    }
    project = std::make_unique<pfwrp::CDossette>(path);
    std::string value = options.Value(kOptKelmarPath);
    project->GetProjectValue("Kelmar", "KelmarDir", value);
    options.SetValue(kOptKelmarPath, value);
    project->GetProjectValue("TavelElecDesignInfo", "MirexGeneratedHDLDir", outputFolder);
  }

  const std::string outputName =
      given(kOptOut) ? options.Value(kOptOut) : DefaultOutputName(options.Value(kOptKelmarPath));
  const std::string genericName = Generic(outputName);
  const std::string outputPath =
      HasRootDirectory(genericName) ? genericName : JoinGeneric(Generic(outputFolder), genericName);

  if (given(kOptMf)) {
    // A folder made here and still empty when the module files are written
    // may be replaced by one filled under a temporary name.
    const bool isNew = !outputPath.empty() && !PathExists(outputPath);
    if (isNew) verinet::CurrentRunContext().Get<kelmar2hdl::NewOutputFolder>().path = outputPath;
    // A project run keeps its log in the folder: it is made now. Else only
    // its parent is: the module files make the folder (under a temporary
    // name, put in place whole), and a run stopped or failed before leaves
    // no empty folder.
    CreateFoldersOf(isNew && !given(kOptProject) ? DirectoryOf(outputPath) : outputPath);
  } else if (!IsDirectory(outputPath)) {
    CreateFoldersOf(DirectoryOf(outputPath));
  }

  if (!(given(kOptKelmarUID) && !given(kOptOut) && !given(kOptMf))) options.SetValue(kOptOut, outputPath);

  log.SetLogFile(GetLogFilePath(given(kOptLog), given(kOptProject), options.Value(kOptOut), options.Value(kOptLog)));

  if (argc == 1 || given(kOptHelp)) {
    log.Info(parser.PrintUsage() + "\n");
    return false;
  }

  if (given(kOptProject)) {
    std::string value = options.Value(kOptKelmarPath);
    if (project->GetProjectValue("Kelmar", "KelmarDir", value)) {
      options.SetValue(kOptKelmarPath, value);
    } else {
      log.Print("\nERROR: Missing KelmarDir key in Kelmar section of project file\n");
      result = false;
    }
    value = options.Value(kOptKelmarSnapshot);
    if (project->GetProjectValue("Kelmar", "FrontEndSnapshot", value)) {
      options.SetValue(kOptKelmarSnapshot, value);
    } else {
      log.Print("\nERROR: Missing FrontEndSnapshot key in Kelmar section of project file\n");
      return false;
    }
    return result;
  }

  if (!given(kOptKelmarSnapshot)) {
    log.Info(ReportMissingOption("-kelmarSnapshot") + "\n");
    result = false;
  }
  if (!given(kOptKelmarPath)) {
    log.Info(ReportMissingOption("-kelmarPath"));
    result = false;
  }
  return result;
}

std::string GetLogFilePath(bool logGiven, bool projectGiven, const std::string& out, const std::string& log) {
  std::string path;
  if (logGiven) {
    path = log;
  } else if (projectGiven) {
    path = IsDirectory(out) ? CombinePath(out, "verinet.log")
                            : CombinePath(DirectoryOf(out), ChangeExtension(FileNameOf(out), ".log"));
  }
  path = Generic(path);
  if (!path.empty() && !IsDirectory(path)) CreateFoldersOf(DirectoryOf(path));
  return path;
}

// --- Pin-type table -----------------------------------------------------------

bool CPinTypeTable::LoadPinComponentFile(const std::string& path, std::string& problem) {
  NProjectTools::CPinTypeComponentUtilities utilities;
  if (!utilities.load(path, &problem)) return false;
  const auto& directions = utilities.GetDirections();
  for (const auto& [direction, keys] : directions) {
    int type = 0;
    if (!ConvertPinCompDirection(direction, type)) continue;
    for (const std::string& key : keys) m_types[key] = type;
  }
  return true;
}

int CPinTypeTable::Find(const std::string& key) const {
  const auto found = m_types.find(key);
  return found == m_types.end() ? 0 : found->second;
}

CPinTypeTable& GetPinTypeTable() { return verinet::CurrentRunContext().Get<CPinTypeTable>(); }
