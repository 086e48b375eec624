/*
 * Runs SocketEditorAutomation against the fake_penmark program over real local sockets, checking
 * results, failure reasons and the requests the server recorded. The fixture prepares a socket
 * folder, a log and settings for each test, and stops a server that is still listening afterwards.
 * Some tests start the fake server, with environment variables choosing how it misbehaves; others
 * use a listener that never accepts, or a program that ends at once or does not exist.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "automation/editor_automation.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using automation::AutomationSettings;
using automation::SocketEditorAutomation;
using testkit::ScopedEnv;

// Each test has its own socket folder (so its own server) and request log.
class SocketAutomation : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    // A socket path has at most 107 bytes: the folder gets a short name of its own.
    std::string pattern = (fs::temp_directory_path() / "skauto-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the
    // folder it created.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    socketFolder_ = pattern;
    // Both variables are set before ServerSocketPath() is asked and stay set during the test, so
    // that the fake server uses the same folder and log.
    runtime_.emplace("XDG_RUNTIME_DIR", socketFolder_.c_str());
    log_.emplace("SKEDRA_FAKE_PENMARK_LOG", (folder_ / "requests.log").c_str());
    settings_.socketPath = automation::ServerSocketPath().path;
    settings_.editorProgram = testkit::ProgramPath("fake_penmark");
  }
  void TearDown() override {
    // The server has to be stopped while its socket file still exists, because the stopper finds
    // it by that path.
    StopServer();
    std::error_code ignored;
    fs::remove_all(socketFolder_, ignored);
    InWorkFolder::TearDown();
  }

  // Ends a server still listening in this test's folder.
  void StopServer() {
    // SocketEditorAutomation keeps a reference to its settings, so this copy is declared before
    // the stopper and outlives it.
    AutomationSettings quick = settings_;
    quick.answerTimeout = std::chrono::milliseconds(2000);
    SocketEditorAutomation stopper(quick);
    // Without a server attachRunning() fails and nothing is waited for. The conversion request is
    // needed because the fake server refuses CLOSE before it. The wait is at most 250 * 20 ms,
    // about 5 seconds.
    if (stopper.attachRunning() && stopper.conversion() && stopper.close())
      for (int tries = 0; tries < 250 && fs::exists(settings_.socketPath); ++tries)  // it removes its socket as it ends
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::string Requests() { return testkit::ReadWholeFile(folder_ / "requests.log"); }

  fs::path socketFolder_;
  std::optional<ScopedEnv> runtime_;
  std::optional<ScopedEnv> log_;
  AutomationSettings settings_;
};

TEST_F(SocketAutomation, StartsServerAndOpensCommandLineAfterHandshake) {
  SocketEditorAutomation editor(settings_);
  // No server runs yet; the failed attempt leaves the object fit for startServer().
  EXPECT_FALSE(editor.attachRunning());
  ASSERT_TRUE(editor.startServer()) << editor.lastError();
  ASSERT_TRUE(editor.conversion()) << editor.lastError();
  const auto challenge = editor.handshake(0);
  ASSERT_EQ(challenge, -123456789);
  // For the default challenge the scaled value is -864196510 / 11, truncated to -78563319, whose
  // halves make up the answer.
  const std::int32_t answer = automation::EditorHandshakeAnswer(*challenge);
  ASSERT_TRUE(editor.handshake(answer)) << editor.lastError();
  // The line break inside the text shows that OPEN is read by its byte count and not up to the
  // next LF.
  EXPECT_TRUE(editor.open("\"my file.sym\" -x\nsecond line")) << editor.lastError();
  EXPECT_TRUE(editor.close()) << editor.lastError();
  EXPECT_EQ(Requests(), "START -automation\n"
                        "HELLO {EA4ABD71-84B0-11CE-8237-00001B4D36B5}\n"
                        "CONVERSION {8E0609DD-208C-42B6-A1B0-00DAA3E45423}\n"
                        "HANDSHAKE 0\n"
                        "HANDSHAKE " + std::to_string(answer) + " correct\n"
                        "OPEN \"my file.sym\" -x\nsecond line\n"
                        "CLOSE\n");
  // After CLOSE nobody serves the socket any more.
  SocketEditorAutomation later(settings_);
  // This holds even while the server is still ending: a connection made at that moment gets no
  // answer to its greeting.
  EXPECT_FALSE(later.attachRunning());
}

TEST_F(SocketAutomation, AttachesToRunningServerAndReplacesStaleSocket) {
  {
    // A socket file left behind by a server that ended.
    port::SocketResult stale = port::ListenLocalSocket(settings_.socketPath);
    ASSERT_TRUE(stale.Ok()) << stale.error;
  }
  // Leaving the block closed the listener, but its file stays on disk.
  ASSERT_TRUE(fs::exists(settings_.socketPath));
  {
    SocketEditorAutomation first(settings_);
    EXPECT_FALSE(first.attachRunning());
    ASSERT_TRUE(first.startServer()) << first.lastError();
  }  // its connection ends, so the server takes the next one

  SocketEditorAutomation second(settings_);
  // The fake server keeps its session state per connection, so the second client has to greet and
  // ask for the conversion object itself.
  ASSERT_TRUE(second.attachRunning()) << second.lastError();
  EXPECT_TRUE(second.conversion());
}

struct RefusalRow {
  const char* name;
  const char* variable;
  const char* value;
  bool wrongAnswer;       // send a wrong handshake answer
  const char* failsAt;    // "handshake" or "open"
  const char* reason;     // part of lastError()
};

// "accept" has no special meaning to the fake server, which compares the variable only with
// "refuse"; that row fails through its wrong answer alone.
const RefusalRow kRefusals[] = {
    {"RefusedOpen", "SKEDRA_FAKE_PENMARK_OPEN", "refuse", false, "open", "refused the command line"},
    {"WrongHandshakeAnswer", "SKEDRA_FAKE_PENMARK_OPEN", "accept", true, "handshake", "wrong handshake answer"},
    {"BrokenDuringHandshake", "SKEDRA_FAKE_PENMARK_BREAK", "HANDSHAKE", false, "handshake", "broke the connection"},
    {"BrokenDuringOpen", "SKEDRA_FAKE_PENMARK_BREAK", "OPEN", false, "open", "broke the connection"},
};

class Refusal : public SocketAutomation, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(Refusal, ComesBackAsFailureWithItsReason) {
  const RefusalRow& row = GetParam();
  // Set before startServer(), since the fake server reads the variable from its own environment.
  ScopedEnv behaviour(row.variable, row.value);
  SocketEditorAutomation editor(settings_);
  ASSERT_TRUE(editor.startServer()) << editor.lastError();
  ASSERT_TRUE(editor.conversion()) << editor.lastError();
  bool passed = false;
  // When the server breaks off at HANDSHAKE, this first call already yields nothing and passed
  // stays false; a wrong answer is only found out by the second call.
  if (auto challenge = editor.handshake(0)) {
    const std::int32_t answer = automation::EditorHandshakeAnswer(*challenge);
    passed = editor.handshake(row.wrongAnswer ? answer + 1 : answer).has_value();
  }
  if (std::string(row.failsAt) == "handshake") {
    EXPECT_FALSE(passed);
  } else {
    ASSERT_TRUE(passed) << editor.lastError();
    EXPECT_FALSE(editor.open("a.sym"));
  }
  EXPECT_NE(editor.lastError().find(row.reason), std::string::npos) << editor.lastError();
}

INSTANTIATE_TEST_SUITE_P(Answers, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

TEST_F(SocketAutomation, ServerThatNeverAnswersTimesOut) {
  // Listening, but nobody accepts: the connection succeeds, the answer never comes.
  port::SocketResult silent = port::ListenLocalSocket(settings_.socketPath);
  ASSERT_TRUE(silent.Ok()) << silent.error;
  // Short, so that the test soon ends; the greeting inside attachRunning() is what runs into this
  // limit.
  settings_.answerTimeout = std::chrono::milliseconds(100);
  SocketEditorAutomation editor(settings_);
  EXPECT_FALSE(editor.attachRunning());
  EXPECT_NE(editor.lastError().find("no answer"), std::string::npos) << editor.lastError();
}

TEST_F(SocketAutomation, StartEndsAtOnceWhenTheProgramEndsOrCannotStart) {
  // With a limit of 60 seconds and a result demanded within 30, the test passes only if the
  // program's exit is noticed before the time runs out.
  settings_.startTimeout = std::chrono::seconds(60);
  settings_.editorProgram = "/bin/true";
  SocketEditorAutomation editor(settings_);
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(editor.startServer());
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
  EXPECT_NE(editor.lastError().find("ended before"), std::string::npos) << editor.lastError();

  // The editor object refers to settings_, so the new program name reaches it without building
  // another one.
  settings_.editorProgram = (folder_ / "no-editor").string();
  EXPECT_FALSE(editor.startServer());
  EXPECT_NE(editor.lastError().find("cannot start"), std::string::npos) << editor.lastError();
}

}  // namespace
