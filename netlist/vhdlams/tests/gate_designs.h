#pragma once
// Gate-level designs of the design library's cells (gatedesign) netlisted
// and simulated by GHDL, in its default standard and in VHDL-2008: a bench
// instantiates the top through its configuration, applies each input
// vector and prints the outputs, which the tests compare with what the
// evaluator computes from the design.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gatedesign/gatedesign.h>

#include "project_run.h"

namespace vhdlams::testing {

// A bench that instantiates the top's configuration, applies
// each vector and reports the outputs as "R <bits>" ('x' for anything but
// '0' and '1').
inline std::string GateBench(const gatedesign::Design& design) {
  std::ostringstream text;
  text << "library ieee;\nuse ieee.std_logic_1164.all;\nentity bench is\nend entity bench;\n"
       << "architecture sim of bench is\n"
       << "   function bit_of(s : std_logic) return character is\n   begin\n"
       << "      case s is\n         when '0' => return '0';\n         when '1' => return '1';\n"
       << "         when others => return 'x';\n      end case;\n   end function;\n";
  for (const std::string& port : design.inputs) text << "   signal s_" << port << " : std_logic;\n";
  for (const std::string& port : design.outputs) text << "   signal s_" << port << " : std_logic;\n";
  text << "begin\n   dut : configuration work." << design.top << "_cfg port map (";
  std::string separator;
  for (const std::string& port : design.inputs) {
    text << separator << " " << port << " => s_" << port;
    separator = ",";
  }
  for (const std::string& port : design.outputs) text << separator << " " << port << " => s_" << port;
  text << " );\n   process\n   begin\n";
  for (const std::string& vector : design.vectors) {
    for (std::size_t i = 0; i < design.inputs.size(); ++i)
      text << "      s_" << design.inputs[i] << " <= '" << vector[i] << "';\n";
    text << "      wait for 1 ns;\n      report \"R \"";
    for (const std::string& port : design.outputs) text << " & bit_of(s_" << port << ")";
    text << ";\n";
  }
  text << "      report \"bench done\";\n      wait;\n   end process;\nend architecture sim;\n";
  return text.str();
}

class GateDesigns : public ProjectRun {
 protected:
  // Netlists `design` (whose json, top, ports and vectors are set), then
  // simulates it in both standards; per standard the printed outputs, one
  // text per vector. A netlister run that fails or prints an error, and
  // a netlist GHDL refuses, fail the test.
  std::vector<std::vector<std::string>> NetlistAndSimulate(const gatedesign::Design& design) {
    std::vector<std::vector<std::string>> results;
    // A judged test without its judge fails.
    EXPECT_TRUE(Have("ghdl")) << "ghdl is not installed (scripts/setup installs it)";
    if (!Have("ghdl")) return results;
    WriteDesign(design.json);
    const testkit::ProgramRun run = Netlister({design.top});
    EXPECT_EQ(run.exitCode, 0) << run.err << "\nthe design: " << (folder / "database/design.json");
    if (run.exitCode != 0) return results;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    netlisterMessages = run.err;
    const std::string where = "genhdl/" + design.top;
    testkit::WriteWholeFile(folder / where / "cells.vhd", gatedesign::VhdlCells());
    testkit::WriteWholeFile(folder / where / "bench.vhd", GateBench(design));
    std::vector<std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder / where))
      if (entry.path().extension() == ".vhd") files.push_back(entry.path().filename().string());
    for (const char* standard : {"", "08"}) {
      SCOPED_TRACE(*standard ? "VHDL-2008" : "default standard");
      std::filesystem::remove(folder / where / "work-obj93.cf");
      std::filesystem::remove(folder / where / "work-obj08.cf");
      std::vector<std::string> import{"-i"};
      import.insert(import.end(), files.begin(), files.end());
      const std::string imported = Ghdl(import, where, standard);
      const std::string made = imported.empty() ? Ghdl({"-m", "bench"}, where, standard) : imported;
      EXPECT_EQ(made, "") << "in " << (folder / where);
      if (!made.empty()) return {};
      std::vector<std::string> argv{"ghdl", "-r", "--workdir=."};
      if (*standard) argv.push_back(std::string("--std=") + standard);
      argv.insert(argv.end(), {"bench", "--assert-level=error"});
      const testkit::ProgramRun sim = testkit::RunProgram(argv, folder / where);
      EXPECT_EQ(sim.exitCode, 0) << sim.out << sim.err;
      std::vector<std::string> printed;
      std::istringstream lines(sim.out + sim.err);
      for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find("): R "); at != std::string::npos) printed.push_back(line.substr(at + 5));
      EXPECT_EQ(printed.size(), design.vectors.size()) << sim.out << sim.err;
      results.push_back(std::move(printed));
    }
    return results;
  }
  std::string netlisterMessages;  // what the last run printed
};

}  // namespace vhdlams::testing
