#pragma once
// Icarus Verilog and Verilator as judges of written Verilog: each returns
// "" when the tool accepts the files, else what it said. Verilator runs as
// a linter (warnings reported, not fatal).
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/test_files.h"

inline std::string ToolVerdict(const testkit::ProgramRun& run) {
  if (run.exitCode == 0) return "";
  return "exit " + std::to_string(run.exitCode) + "\n" + run.out + run.err;
}

inline std::string CompileWithIcarus(const std::vector<std::string>& files, const std::filesystem::path& folder,
                                     const std::string& top = "", const std::string& output = "/dev/null") {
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
  std::vector<std::string> argv{"verilator", "--lint-only", "--default-language", "1364-2005", "-Wno-fatal",
                                "--top-module", top};
  argv.insert(argv.end(), files.begin(), files.end());
  return ToolVerdict(testkit::RunProgram(argv, folder));
}
