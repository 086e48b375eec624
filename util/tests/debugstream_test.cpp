/*
 * Checks that debug text is gathered into whole lines before it reaches its sink, and that it is
 * dropped while a stream is disabled. The first two tests go through the shared streams dbg() and
 * log(), whose files are named by environment variables. The others build a debugstream around a
 * Collector or give out() a temporary sink.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cpp/debugstream.h"
#include "cpp/environment.h"
#include "testkit/test_files.h"

namespace {

using testkit::ReadWholeFile;

// Collects what reaches the sink, one entry per call.
struct Collector : cpp::IDebugStream {
  // The vector is borrowed and must outlive the stream, which still writes to it when destroyed.
  explicit Collector(std::vector<std::string>* calls) : calls_(calls) {}
  void Write(const std::string& text) override { calls_->push_back(text); }
  std::vector<std::string>* calls_;
};

class DebugStreams : public testkit::InWorkFolder {};

TEST_F(DebugStreams, DebugFileOnlyWhenTheVariableIsSet) {
  {
    testkit::ScopedEnv unset("_NVX_DBG_FILE", nullptr);
    cpp::dbg() << "dropped" << std::endl;
    EXPECT_FALSE(std::filesystem::exists("debug.txt"));
  }
  const std::string file = (folder_ / "debug.txt").string();
  testkit::ScopedEnv set("_NVX_DBG_FILE", file.c_str());
  // dbg() was already used while the variable was unset, so this also shows that a name set later
  // takes effect.
  cpp::dbg() << "one" << std::endl;
  cpp::dbg() << "two" << '\n';
  EXPECT_EQ(ReadWholeFile(file), "one\ntwo\n");
  // Without a final LF the text is held back, and the next read finds the file unchanged.
  cpp::dbg() << "pending";
  EXPECT_EQ(ReadWholeFile(file), "one\ntwo\n");
  cpp::dbg() << " more\n";
  EXPECT_EQ(ReadWholeFile(file), "one\ntwo\npending more\n");
  cpp::ReportFailure("open", "(x)", "f", 12);
  EXPECT_EQ(ReadWholeFile(file), "one\ntwo\npending more\nopen(x) failed at  f line : 12\n");
  // Resetting empties the file but does not remove it.
  cpp::ResetDbgFile();
  EXPECT_EQ(ReadWholeFile(file), "");
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(DebugStreams, SettingTheFileNames) {
  // SetDbgFile changes the environment itself, as the last check shows, so the variables are put
  // under ScopedEnv first.
  testkit::ScopedEnv dbg("_NVX_DBG_FILE", nullptr);
  testkit::ScopedEnv log("_NVX_LOG_FILE", nullptr);
  ASSERT_TRUE(cpp::SetLogFile((folder_ / "log.txt").string()));
  cpp::log() << "logged\n";
  EXPECT_EQ(ReadWholeFile(folder_ / "log.txt"), "logged\n");
  cpp::ResetLogFile();
  EXPECT_EQ(ReadWholeFile(folder_ / "log.txt"), "");
  ASSERT_TRUE(cpp::SetDbgFile((folder_ / "dbg.txt").string()));
  EXPECT_EQ(cpp::GetEnvString("_NVX_DBG_FILE"), (folder_ / "dbg.txt").string());
}

TEST(DebugStream, LinesReachTheSinkWholeAndOnlyWhenEnabled) {
  std::vector<std::string> calls;
  {
    cpp::debugstream stream(new Collector(&calls), true);
    stream << "a\nb";  // LF inside but not at the end: kept
    EXPECT_TRUE(calls.empty());
    stream << "c\n";
    EXPECT_EQ(calls, (std::vector<std::string>{"a\nbc\n"}));
    stream << "tail";
    // An explicit flush hands over an unfinished line without adding a LF.
    stream.flush();
    EXPECT_EQ(calls.back(), "tail");
    stream << "at the end";
  }
  EXPECT_EQ(calls.back(), "at the end");  // handed over when the stream goes

  std::vector<std::string> later;
  cpp::debugstream disabled;
  // Text written before a sink is set is lost, not saved for the later sink.
  disabled << "lost\n";
  disabled.SetSink(new Collector(&later), true);
  disabled << "kept\n";
  EXPECT_EQ(later, (std::vector<std::string>{"kept\n"}));
}

TEST(DebugStream, StandardStreamsDropTextUntilEnabled) {
  std::ostringstream target;
  cpp::out() << "lost\n";
  cpp::out().SetSink(new cpp::SStdStream(&target), true);
  cpp::out() << "shown " << 42 << std::endl;
  EXPECT_EQ(target.str(), "shown 42\n");
  // out() outlives this test while target is a local, so the sink must be detached before target
  // goes away.
  cpp::out().SetSink(nullptr, false);
  cpp::console() << "never shown\n";
}

}  // namespace
