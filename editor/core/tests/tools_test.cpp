// External tools of the profile, and outside programs started with an
// argument vector while events are processed.
#include "editor/Tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>

#include <filesystem>

#include "editor/ExternalProgram.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Settings.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

TEST(ToolManager, ReadsTheToolsOfTheProfile) {
  res::CProfile profile;
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"Count", "3"},
           {"MenuText0", "Check"},
           {"Command0", "check \"my file\""},
           {"EnableScript0", "expr 1"},
           {"Flows0", "1, 7"},
           {"MenuText1", "Nothing to run"},
           {"Command2", "list"}})
    profile.StringSet("ExternalTools", key, value);
  bsc::CToolManager tools(profile);
  ASSERT_EQ(tools.count(), 2u);  // the tool without a command is left out
  const bsc::ITool& check = *tools.tool(0);
  EXPECT_EQ(check.menuTextGet(), "Check");
  EXPECT_EQ(check.commandGet(), "check \"my file\"");
  EXPECT_EQ(check.enableScriptGet(), "expr 1");
  EXPECT_TRUE(check.isFlowSupported(7));
  EXPECT_FALSE(check.isFlowSupported(4));
  const bsc::ITool& list = *tools.tool(1);
  EXPECT_EQ(list.menuTextGet(), "list");  // no menu text: the command
  EXPECT_TRUE(list.isFlowSupported(4));   // no flows: every flow
  EXPECT_EQ(tools.tool(2), nullptr);

  // Saving writes the tools back in their order and clears what is left over.
  tools.save();
  EXPECT_EQ(profile.StringGet("ExternalTools", "Count"), "2");
  EXPECT_EQ(profile.StringGet("ExternalTools", "Command1"), "list");
  EXPECT_EQ(profile.StringGet("ExternalTools", "Command2"), "");
  EXPECT_EQ(profile.StringGet("ExternalTools", "Flows0"), "1 7");
  bsc::CToolManager again(profile);
  EXPECT_EQ(again.count(), 2u);
}

TEST(ToolManager, ADamagedCountReadsNoTools) {
  res::CProfile profile;
  profile.StringSet("ExternalTools", "Count", "many");
  profile.StringSet("ExternalTools", "Command0", "x");
  EXPECT_EQ(bsc::CToolManager(profile).count(), 0u);
  EXPECT_EQ(bsc::ParseFlows("1;x 7,,4"), (std::vector<int>{1, 7, 4}));
}

TEST(RemoveDoubleQuotes, EachTextIsOneArgumentWithoutItsQuotes) {
  EXPECT_EQ(pcb::remove_double_quotes({"-tractolibfolder=", "-sksymbolname=\"My Sym\"", "-pkg_type=\"SOIC 8\"",
                                       "-alt_pkg_lst=", "-symeditid=symedit"}),
            (Texts{"-tractolibfolder=", "-sksymbolname=My Sym", "-pkg_type=SOIC 8", "-alt_pkg_lst=",
                   "-symeditid=symedit"}));
  // Each text is one argument: a package type holding a quote adds no argument
  // of its own, and nothing reaches a shell.
  EXPECT_EQ(pcb::remove_double_quotes({"-pkg_type=\"SOIC\" -tractolibfolder=/x\"", "a b", "$(x);"}),
            (Texts{"-pkg_type=SOIC -tractolibfolder=/x", "a b", "$(x);"}));
}

// A fake program that writes its arguments, one a line, to args.txt in the
// folder it runs in; with "wait" it first waits until the file "go" exists.
class Programs : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    program = (folder_ / "fake tool").string();
    testkit::WriteWholeFile(program,
                            "#!/bin/sh\n"
                            "if [ \"$1\" = wait ]; then while [ ! -e go ]; do sleep 0.01; done; fi\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n");
    ::chmod(program.c_str(), 0755);
  }
  Texts Arguments() const {
    Texts lines;
    std::string text = testkit::ReadWholeFile((folder_ / "args.txt").string());
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }

  std::string program;
};

TEST_F(Programs, TheProgramGetsTheSplitArgumentsAndIsWaitedFor) {
  ASSERT_TRUE(pcb::execute_with_gui_refresh(program, {"-sksymbolname=\"My Sym\"", "-alt_pkg_lst="}, true));
  EXPECT_EQ(Arguments(), (Texts{"-sksymbolname=My Sym", "-alt_pkg_lst="}));
}

TEST_F(Programs, EventsAreProcessedWhileWaiting) {
  int argc = 1;
  char name[] = "tools_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  // Only a timer that fires during the wait lets the program end.
  QTimer::singleShot(0, [] { testkit::WriteWholeFile("go", ""); });
  ASSERT_TRUE(pcb::execute_with_gui_refresh(program, {"wait"}, true));
  EXPECT_EQ(Arguments(), Texts{"wait"});
}

TEST_F(Programs, AToolRunsItsCommandAsAnArgumentVector) {
  res::CProfile profile;
  profile.StringSet("ExternalTools", "Count", "1");
  profile.StringSet("ExternalTools", "Command0", "\"" + program + "\" \"two words\" $HOME");
  bsc::CToolManager tools(profile);
  ASSERT_TRUE(symedit::exec_utils_execute(*tools.tool(0)));
  EXPECT_EQ(Arguments(), (Texts{"two words", "$HOME"}));
}

TEST_F(Programs, AProgramThatCannotStartIsAnError) {
  std::string error;
  EXPECT_FALSE(pcb::start_with_gui_refresh({(folder_ / "missing").string()}, true, error));
  EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
  EXPECT_FALSE(pcb::start_with_gui_refresh({}, true, error));
}

}  // namespace
