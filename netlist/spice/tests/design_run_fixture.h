#pragma once
// Runs simwire in-process on a design written with Kelmar::DesignBuilder, in
// a fresh work folder, and lets ngspice judge the netlist it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>
#include <spice/CSpiceGen.h>

#include "testkit/test_files.h"

class DesignRun : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    testkit::WriteWholeFile("site.cfg", "| site\n");
  }

  void WriteDesign(const Kelmar::DesignBuilder& design) {
    std::filesystem::create_directories("database");
    ASSERT_TRUE(design.Write("database/design.json"));
  }

  // simwire in this folder with `switches` and the configuration site.cfg;
  // the netlist of `top` ("" when the run failed), the console in console_.
  std::string Netlist(const std::vector<std::string>& switches, const std::string& top) {
    std::vector<const char*> argv{"simwire"};
    for (const std::string& word : switches) argv.push_back(word.c_str());
    argv.push_back("-ksite.cfg");
    argv.push_back(top.c_str());
    ::testing::internal::CaptureStdout();
    const int code = RunSpiceNetlister(static_cast<int>(argv.size()), argv.data());
    console_ = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << console_;
    return code == 0 ? testkit::ReadWholeFile(top + ".cir") : std::string();
  }

  // The values ngspice prints for `names` (regular expressions such as
  // "v\\(out\\)") when it runs `netlist`, whose -g header holds the analysis
  // and the print statement. NaN for a value it does not print.
  std::vector<double> Simulate(const std::string& netlist, const std::vector<std::string>& names) {
    testkit::WriteWholeFile("run.cir", netlist + ".end\n");
    const testkit::ProgramRun run = testkit::RunProgram({"ngspice", "-b", "run.cir"}, folder_);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<double> values;
    for (const std::string& name : names) {
      std::smatch match;
      const std::regex value("\\b" + name + R"(\s*=\s*([-+0-9.eE]+))", std::regex::icase);
      if (!std::regex_search(run.out, match, value)) {
        ADD_FAILURE() << "no value of " << name << " in\n" << run.out << run.err << "\nof\n" << netlist;
        values.push_back(std::nan(""));
        continue;
      }
      values.push_back(std::stod(match[1]));
    }
    return values;
  }

  std::string console_;
};

// A two-pin component with a value: PREFIX, ORDER VALUE$ and VALUE.
inline void AddTwoPin(Kelmar::DesignBuilder::Block& block, const std::string& label, const std::string& prefix,
                      const std::string& value, const std::string& first, const std::string& second,
                      const std::string& firstPin = "1", const std::string& secondPin = "2") {
  block.AddComp(label, prefix == "V" ? "vdc" : "part")
      .Attr("PREFIX", prefix)
      .Attr("ORDER", "VALUE$")
      .Attr("VALUE", value)
      .Pin(firstPin, first)
      .Pin(secondPin, second);
}
