#include <gtest/gtest.h>

#include <string>

#include "launchers/symconv.h"

namespace {

using symconv::Outcome;

// An editor that answers as scripted and records the calls made to it.
class ScriptedEditor final : public automation::IEditorAutomation {
 public:
  bool running = true, starts = true, converts = true, shakes = true, takes = true;
  std::string calls;

  bool attachRunning() override { return Call("attach", running); }
  bool startServer() override { return Call("start", starts); }
  bool conversion() override { return Call("conversion", converts); }
  std::optional<std::int32_t> handshake(std::int32_t value) override {
    Call("handshake(" + std::to_string(value) + ")", shakes);
    return shakes ? std::optional<std::int32_t>(value == 0 ? 5 : 0) : std::nullopt;
  }
  bool open(std::string_view text) override { return Call("open(" + std::string(text) + ")", takes); }
  bool close() override { return Call("close", true); }

 private:
  bool Call(const std::string& name, bool answer) {
    calls += calls.empty() ? name : " " + name;
    return answer;
  }
};

// How the run ends. The older editor of the test installation does not exist,
// so reaching it shows as "cannot start" with its path.
enum class End { kOpened, kFallback, kNotAvailable };

struct ScriptRow {
  const char* name;
  void (*script)(ScriptedEditor&);
  std::string calls;
  End end;
};

const std::string kAnswer = std::to_string(automation::EditorHandshakeAnswer(5));

const ScriptRow kScripts[] = {
    {"RunningTakes", [](ScriptedEditor&) {},
     "attach conversion handshake(0) handshake(" + kAnswer + ") open(\"a b.sym\" -x)", End::kOpened},
    {"StartedTakes", [](ScriptedEditor& e) { e.running = false; },
     "attach start conversion handshake(0) handshake(" + kAnswer + ") open(\"a b.sym\" -x)", End::kOpened},
    {"NeitherRunsNorStarts", [](ScriptedEditor& e) { e.running = e.starts = false; }, "attach start",
     End::kNotAvailable},
    {"StartedWithoutConversionObjectIsClosed", [](ScriptedEditor& e) { e.running = e.converts = false; },
     "attach start conversion close", End::kFallback},
    {"RunningFailedHandshakeIsNotClosed", [](ScriptedEditor& e) { e.shakes = false; },
     "attach conversion handshake(0)", End::kFallback},
    {"RunningRefusesAndIsNotClosed", [](ScriptedEditor& e) { e.takes = false; },
     "attach conversion handshake(0) handshake(" + kAnswer + ") open(\"a b.sym\" -x)", End::kFallback},
};

class OpenByAutomation : public ::testing::TestWithParam<ScriptRow> {};

TEST_P(OpenByAutomation, CallsInOrder) {
  ScriptedEditor editor;
  GetParam().script(editor);
  const symconv::Installation nowhere{"/nonexistent", "linux64"};
  const symconv::Result result = symconv::OpenInEditorByAutomation(editor, nowhere, {"a b.sym", "-x"});
  EXPECT_EQ(editor.calls, GetParam().calls);
  switch (GetParam().end) {
    case End::kOpened:
      EXPECT_EQ(result.outcome, Outcome::kOpenedInEditor) << result.message;
      break;
    case End::kFallback:
      EXPECT_EQ(result.outcome, Outcome::kNothingOpened);
      EXPECT_EQ(result.message.rfind("cannot start /nonexistent/symedit/linux64/symedit.exe_old: ", 0), 0u) << result.message;
      break;
    case End::kNotAvailable:
      EXPECT_EQ(result.outcome, Outcome::kNothingOpened);
      EXPECT_EQ(result.message, "the schematic editor's automation server is not available");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, OpenByAutomation, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<ScriptRow>& info) { return info.param.name; });

// The editor splits the line without escapes; the line stays the joined
// arguments, byte for byte, whatever the arguments hold.
TEST(OpenByAutomationLine, IsTheJoinedArguments) {
  ScriptedEditor editor;
  const symconv::Installation nowhere{"/nonexistent", "linux64"};
  symconv::OpenInEditorByAutomation(editor, nowhere,
                                    {"my\" --delete-all \"file.sym", "", "a b", "back\\slash\\", "tab\tx", "q\"q"});
  EXPECT_EQ(editor.calls, "attach conversion handshake(0) handshake(" + kAnswer +
                              ") open(\"my\" --delete-all \"file.sym\" \"\" \"a b\" back\\slash\\ \"tab\tx\" q\"q)");
}

TEST(Paths, InstallationFolders) {
  const symconv::Installation installation{"/krn", "linux64"};
  EXPECT_EQ(symconv::EditorExecutablePath(installation), "/krn/lb/linux64/bin/penmark");
  EXPECT_EQ(symconv::FallbackEditorPath(installation), "/krn/symedit/linux64/symedit.exe_old");
  EXPECT_EQ(symconv::JoinPath("/krn/", "lb"), "/krn/lb");
}

}  // namespace
