#pragma once
// Icarus Verilog and Verilator as judges of written Verilog: each returns
// "" when the tool accepts the files, else what it said. A tool that did not
// run (not found, or it could not start) never gives "". Verilator runs as a
// linter (warnings reported, not fatal: only an error fails it). Every file
// a judge writes stays in the folder it runs in.
#include <filesystem>
#include <string>
#include <vector>

#include "port/process.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"

inline std::string ToolVerdict(const testkit::ProgramRun& run) {
  if (run.exitCode == 0) return "";
  return "exit " + std::to_string(run.exitCode) + "\n" + run.out + run.err;
}

// Why the judges cannot run, for a skip message ("" when all are installed).
inline std::string MissingJudges() {
  std::string missing;
  for (const char* tool : {"iverilog", "vvp", "verilator"})
    if (std::string reason = testkit::MissingJudge(tool); !reason.empty())
      missing += (missing.empty() ? "" : "; ") + reason;
  return missing;
}

// Compiles `files` in `folder` into `output` there (a name inside the folder).
inline std::string CompileWithIcarus(const std::vector<std::string>& files, const std::filesystem::path& folder,
                                     const std::string& top = "", const std::string& output = "icarus.vvp") {
  std::vector<std::string> argv{"iverilog", "-g2005", "-o", output};
  if (!top.empty()) {
    argv.push_back("-s");
    argv.push_back(top);
  }
  argv.insert(argv.end(), files.begin(), files.end());
  return ToolVerdict(testkit::RunProgram(argv, folder));
}

inline std::string LintWithVerilator(const std::vector<std::string>& files, const std::filesystem::path& folder,
                                     const std::string& top) {
  std::vector<std::string> argv{"verilator", "--lint-only", "--default-language", "1364-2005", "-Wno-fatal"};
  if (top.empty()) {
    argv.push_back("-Wno-MULTITOP");
  } else {
    argv.insert(argv.end(), {"--top-module", top});
  }
  argv.insert(argv.end(), files.begin(), files.end());
  return ToolVerdict(testkit::RunProgram(argv, folder));
}
