// The script recorder keeps the scripts the user runs.
#include "editor/ScriptRecorder.h"

#include <gtest/gtest.h>

#include "editor/Interpreter.h"
#include "testkit/test_files.h"

namespace {

// The recorder refers to the interpreter, so it is declared after it and destroyed before it.
// Scripts run with the default flags stand for the user's own.
class Recorder : public testkit::InWorkFolder {
 protected:
  bool Run(const std::string& script, int flags = tcl::kEvalCallerReports) {
    return interp->Evaluate(script, nullptr, flags);
  }

  std::unique_ptr<tcl::IInterpreter> interp = tcl::CreateInterpreter({"", "", "pfd"});
  tcl::CScriptRecorder recorder{*interp};
};

// Scripts before start and after stop, quiet ones and failed ones are left out; the rest are kept
// word for word, line breaks included.
TEST_F(Recorder, KeepsWhatTheUserRunsWhileRecording) {
  Run("set before 1");
  int changes = 0;
  recorder.setListener([&] { ++changes; });
  recorder.start();
  Run("proc twice {x} {return [expr {$x * 2}]}");
  Run("set a [twice 2]");
  Run("set b 1", tcl::kEvalQuiet);  // the editor's own queries
  Run("error oops");                // failed
  Run("set c \"two\nlines\"");
  recorder.stop();
  Run("set after 1");
  EXPECT_EQ(recorder.commands(),
            (std::vector<std::string>{"proc twice {x} {return [expr {$x * 2}]}", "set a [twice 2]",
                                      "set c \"two\nlines\""}));
  EXPECT_EQ(changes, 5);  // start, three scripts, stop

  // Run after stop, so it does not join the recording that is saved next.
  ASSERT_TRUE(Run("info exists c"));
  std::string error;
  ASSERT_TRUE(recorder.save("rec.tcl", error)) << error;
  EXPECT_EQ(testkit::ReadWholeFile("rec.tcl"), recorder.script());
  // The saved script replays.
  auto replay = tcl::CreateInterpreter({"", "", "pfd"});
  // The replay starts from a fresh interpreter, so "set a" can give 4 only if the definition of
  // twice was saved ahead of its use.
  tcl::CObject result;
  ASSERT_TRUE(replay->Source("rec.tcl", &result, tcl::kEvalCallerReports)) << result.StringGet();
  ASSERT_TRUE(replay->Evaluate("set a", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), "4");

  recorder.clear();
  EXPECT_TRUE(recorder.commands().empty());
  EXPECT_FALSE(recorder.save("no/such/folder/rec.tcl", error));
}

}  // namespace
