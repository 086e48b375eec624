#pragma once
// A project folder of its own for a test: a design written into
// database/design.json beside the counter example's settings, the
// netlister (or verinet) run in it, and GHDL on what it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/process.h"
#include "testkit/test_files.h"

namespace vhdlams::testing {

class ProjectRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testkit::FreshTestFolder("netlister");
    folder = root / "project";
    std::filesystem::create_directory(folder);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(root);
  }
  void WriteDesign(const std::string& json) {
    testkit::WriteWholeFile(folder / "database" / "design.json", json);
    std::filesystem::copy_file(std::filesystem::path(SKEDRA_SOURCE_DIR) / "examples" / "counter_vhdl" / "sknetlister.ini",
                               folder / "sknetlister.ini", std::filesystem::copy_options::overwrite_existing);
  }
  testkit::ProgramRun Netlister(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("netlister"));
    return testkit::RunProgram(args, folder);
  }
  testkit::ProgramRun Verinet(std::vector<std::string> args) {
    args.insert(args.begin(), {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"});
    return testkit::RunProgram(args, folder);
  }
  std::string Written(const std::string& path) const { return testkit::ReadWholeFile(folder / path); }
  static bool Have(const char* tool) { return port::FindProgram(tool).has_value(); }
  // GHDL in `where` (relative to the project folder) with a work library
  // of its own there; "" when it succeeds, else what it said.
  std::string Ghdl(std::vector<std::string> args, const std::string& where, const std::string& standard = "") {
    std::vector<std::string> argv{"ghdl", args.front(), "--workdir=."};
    if (!standard.empty()) argv.push_back("--std=" + standard);
    argv.insert(argv.end(), args.begin() + 1, args.end());
    const testkit::ProgramRun run = testkit::RunProgram(argv, folder / where);
    return run.exitCode == 0 ? std::string() : "exit " + std::to_string(run.exitCode) + "\n" + run.out + run.err;
  }

  std::filesystem::path root;
  std::filesystem::path folder;
};

}  // namespace vhdlams::testing
