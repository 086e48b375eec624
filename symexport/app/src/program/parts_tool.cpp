// Starting the parts library tool on a written parts-database file.
#include "app/parts_tool.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/paths.h"
#include "cpp/environment.h"
#include "cpp/files.h"
#include "cpp/path.h"
#include "port/process.h"
#include "port/textfile.h"

namespace {

// The tool as the existence test saw it: a bare name is taken in the current
// folder, never looked up along PATH.
std::string ToolProgram(const std::string& nativeTool) {
  // For example, "tool" becomes "./tool", while "bin/tool" and "/opt/tool" pass unchanged.
  return nativeTool.find('/') == std::string::npos ? "./" + nativeTool : nativeTool;
}

bool ToolExists(const std::string& nativeTool) {
  std::error_code ignored;
  // The error_code overload makes a failed lookup count as a missing tool instead of throwing.
  if (!nativeTool.empty() && std::filesystem::exists(nativeTool, ignored)) return true;
  std::cerr << "Cannot launch " << nativeTool << '\n';
  return false;
}

// Runs the tool with the arguments after its name, shows its log and removes it.
bool RunTool(const std::string& nativeTool, std::vector<std::string> arguments) {
  const std::string log = cpp::NormalizePath(cpp::GetTempFileName()).string();
  // The program has to be element 0, and the caller's arguments follow the log option.
  arguments.insert(arguments.begin(), {ToolProgram(nativeTool), "-l", cpp::ToNativePath(log)});
  std::cout.flush();  // what we wrote comes before the tool's own output
  const port::SpawnResult result = port::Spawn(arguments);
  // A failed start does not return here, so the temporary log is still removed below.
  if (!result.started) std::cerr << "Cannot launch " << nativeTool << '\n';
  EchoToolLog(log);
  if (!log.empty()) std::filesystem::remove(log);
  // An exit code of zero is not enough: a tool that never started or was ended by a signal also
  // counts as failed.
  return result.started && result.signal == 0 && result.exitCode == 0;
}

}  // namespace

void EchoToolLog(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A tool that wrote no log is no error; there is just nothing to show.
  if (!in) return;
  std::string line;
  while (port::ReadLine(in, line)) std::cout << line << '\n';
  std::cout.flush();
}

bool RunPartsTool(const std::string& projectPath, const std::string& inputPath, const std::string& toolPath,
                  const std::string& pdbPath) {
  const std::string tool = cpp::ToNativePath(toolPath);
  // Checked before the output folder is made, so a missing tool leaves no new folder behind.
  if (!ToolExists(tool)) return false;
  std::string pdb = pdbPath;
  // A relative database path is resolved against the project, not against the current folder.
  if (!cpp::IsAbsolutePath(cpp::ToNativePath(pdb))) pdb = MakeAbsolutePath(pdb, projectPath);
  cpp::EnsureDirectory(cpp::NormalizePath(GetNativeDirectory(cpp::ToNativePath(pdb))));
  return RunTool(tool, {"-p", cpp::ToNativePath(projectPath), "-i", cpp::ToNativePath(inputPath), "-o",
                        cpp::ToNativePath(pdb), "-r"});
}

bool RunPartsToolWithLmc(const std::string& projectPath, const std::string& inputPath, const std::string& toolPath,
                         const std::string& lmcPath, const std::string& partition) {
  if (!cpp::FileExists(lmcPath)) return false;
  // With lmcPath "/lib/a.lmc" and partition "P" this is "/lib/PartsDBLibs/P.pdb". It has to exist
  // already; unlike RunPartsTool, this function creates no folder for it.
  const cpp::Path pdb = cpp::Path(GetPathDirectory(lmcPath)) / "PartsDBLibs" / (partition + ".pdb");
  if (!cpp::FileExists(pdb)) return false;
  const std::string tool = cpp::ToNativePath(toolPath);
  if (!ToolExists(tool)) return false;
  std::string project = projectPath;
  // A path that fails the file test is taken as a project folder: "/w/demo" tries
  // "/w/demo/demo.dproj", then "/w/demo/demo.prj". If neither exists, the path goes to the tool as
  // given.
  if (!cpp::FileExists(projectPath)) {
    const std::string leaf = cpp::Path(projectPath).Leaf();
    const cpp::Path dproj = cpp::Path(projectPath) / (leaf + ".dproj");
    const cpp::Path prj = cpp::Path(projectPath) / (leaf + ".prj");
    if (cpp::FileExists(dproj)) {
      project = dproj.string();
    } else if (cpp::FileExists(prj)) {
      project = prj.string();
    }
  }
  return RunTool(tool, {"-p", cpp::ToNativePath(project), "-i", cpp::ToNativePath(inputPath), "-o",
                        cpp::ToNativePath(pdb), "-r", "-c", cpp::ToNativePath(lmcPath)});
}
