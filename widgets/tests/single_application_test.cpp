// The single-instance hand-over, with the test as the running instance and
// qtu_single_peer as the second start, both with XDG_RUNTIME_DIR pointing at
// the test's own folder.
#include "widgets/single_application.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QSignalSpy>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "port/local_socket.h"
#include "port/process.h"
#include "qt_test_main.h"
#include "testkit/test_files.h"
#include "widgets/application.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The id can change between tests, as a derived application may decide it.
class TestApplication : public qtu::QtSingleApplication {
 public:
  // The id is passed twice: the base constructor can't call the override below, because during its
  // run the object isn't a TestApplication yet.
  TestApplication(int& argc, char** argv) : QtSingleApplication("initial", argc, argv) {}
  QString applicationId() const override { return id; }
  QString id = "initial";
};

// The cast isn't checked. It holds because QTU_TEST_MAIN at the end of the file is given
// TestApplication.
TestApplication& app() { return *static_cast<TestApplication*>(qApp); }

// Measured on the steady clock, so a change of the system time can't upset the time limits below.
long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Socket paths hold at most 107 bytes: the test's folder gets a short name.
fs::path ShortFreshFolder() {
  // mkdtemp replaces the six X in place, so the pattern has to be a writable string, and
  // afterwards it holds the name of the folder created.
  std::string pattern = (fs::temp_directory_path() / "qtuXXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  return pattern;
}

// Gives each test its own folder and id, so the socket of one test can't be met by the next.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ShortFreshFolder();
    runtime_ = std::make_unique<testkit::ScopedEnv>("XDG_RUNTIME_DIR", folder_.c_str());
    // For a test with parameters, name() includes the parameter's part, so each frame of
    // ReceiverFrames gets an id of its own too.
    app().id = QString::fromStdString("id-" + std::string(
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  // The receiver goes first, while its folder still exists; then the variable gets its old value,
  // and the folder is deleted last.
  void TearDown() override {
    app().stopReceiver();
    runtime_.reset();
    fs::remove_all(folder_);
  }

  // Follows the current id and assumes the socket lies directly in folder_. The test without
  // XDG_RUNTIME_DIR therefore asks receiverPath() instead.
  fs::path socketPath() const { return folder_ / qtu::singleInstanceSocketName(app().applicationId()); }

  // Runs the peer and keeps the event loop going until it has ended; its exit code.
  int runPeer(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{testkit::ProgramPath("qtu_single_peer")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    port::SpawnOptions options;
    // The receiver answers from this process's event loop. A blocking wait would stop that loop,
    // and the peer would run into its own timeout of 5000 ms.
    options.wait = false;
    port::SpawnResult peer = port::Spawn(argv, options);
    EXPECT_TRUE(peer.started) << peer.error;
    // ASSERT_TRUE needs a function returning void, hence EXPECT_TRUE above and a return by hand.
    // No exit code of the peer is -1.
    if (!peer.started) return -1;
    const Clock::time_point start = Clock::now();
    while (!port::HasExited(peer) && msSince(start) < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!port::HasExited(peer)) {
      ::kill(peer.pid, SIGKILL);
      port::WaitForExit(peer);
      ADD_FAILURE() << "the peer did not end";
    }
    return peer.exitCode;
  }

  fs::path folder_;
  std::unique_ptr<testkit::ScopedEnv> runtime_;
};

TEST_F(SingleInstance, PeerOfTheSameIdHandsOverItsText) {
  ASSERT_TRUE(app().startReceiver(false)) << app().receiverError();
  QSignalSpy received(&app(), &qtu::QtSingleApplication::messageReceived);
  // The quotes are part of the word and must arrive unchanged. The last word is Ü and the euro
  // sign in UTF-8, two and three bytes long.
  EXPECT_EQ(runPeer({app().id.toStdString(), "-file", "\"my file.sym\"", "\xC3\x9C\xE2\x82\xAC"}), 0);
  ASSERT_EQ(received.count(), 1);
  EXPECT_EQ(received[0][0].toString(), QString::fromUtf8("-file \"my file.sym\" \xC3\x9C\xE2\x82\xAC"));
}

TEST_F(SingleInstance, EmptyTextArrivesEmpty) {
  ASSERT_TRUE(app().startReceiver(false));
  QSignalSpy received(&app(), &qtu::QtSingleApplication::messageReceived);
  EXPECT_EQ(runPeer({app().id.toStdString()}), 0);
  // A count of 1 tells an empty message from no message at all.
  ASSERT_EQ(received.count(), 1);
  EXPECT_TRUE(received[0][0].toString().isEmpty());
}

TEST_F(SingleInstance, PeerOfAnotherIdIsNotHeard) {
  ASSERT_TRUE(app().startReceiver(false));
  QSignalSpy received(&app(), &qtu::QtSingleApplication::messageReceived);
  // Both ids look in the same folder, so the id alone keeps them apart. The 1 is the peer's code
  // for a sendMessage that failed.
  EXPECT_EQ(runPeer({"another id", "text"}), 1);
  EXPECT_EQ(received.count(), 0);
}

TEST_F(SingleInstance, WithoutReceiverSendingFailsAtOnce) {
  const Clock::time_point start = Clock::now();
  // The timeout is far above the 10000 ms allowed below, so a call that waited it out would fail
  // the test.
  EXPECT_FALSE(app().sendMessage("text", 30000));
  EXPECT_LT(msSince(start), 10000);
  EXPECT_FALSE(app().findRunningInstance());
}

TEST_F(SingleInstance, ReceiverThatDoesNotAnswerTimesOut) {
  // Listening, but nobody reads or answers.
  port::SocketResult silent = port::ListenLocalSocket(socketPath().string());
  ASSERT_TRUE(silent.Ok()) << silent.error;
  // The system completes a connection to a listening socket before anybody accepts it, so this
  // instance counts as running.
  EXPECT_TRUE(app().findRunningInstance());
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(app().sendMessage("text", 300));
  // The lower limit shows that the call really waited for an answer; 50 ms are left for rounding
  // in the timers.
  EXPECT_GE(msSince(start), 250);
}

TEST_F(SingleInstance, StartingTwiceMakesOneServer) {
  ASSERT_TRUE(app().startReceiver(false));
  // The repeated start reports success although it asks for something else, and the count below
  // shows that no second server was made.
  EXPECT_TRUE(app().startReceiver(true));
  EXPECT_EQ(app().findChildren<QLocalServer*>().size(), 1);
  EXPECT_TRUE(app().findRunningInstance());
  app().stopReceiver();
  EXPECT_FALSE(fs::exists(socketPath()));
}

TEST_F(SingleInstance, RaisesTheMainWidgetOnlyWhenAsked) {
  QWidget main;
  QWidget other;
  main.setWindowTitle("main");
  other.setWindowTitle("other");
  main.show();
  other.show();
  qtu::setMainWidget(&main);
  // Activation arrives through events, hence up to 50 rounds. The ASSERT_EQ leaves just this
  // lambda, not the test.
  const auto activate = [&](QWidget& widget) {
    widget.activateWindow();
    for (int i = 0; i < 50 && QApplication::activeWindow() != &widget; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &widget);
  };

  // With the other window active, a raised main widget shows up as a change.
  activate(other);
  ASSERT_TRUE(app().startReceiver(false));
  EXPECT_EQ(runPeer({app().id.toStdString(), "one"}), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &other);

  // Without the stop, the next call would be a repeated start on a running receiver.
  app().stopReceiver();
  ASSERT_TRUE(app().startReceiver(true));
  EXPECT_EQ(runPeer({app().id.toStdString(), "two"}), 0);
  for (int i = 0; i < 50 && QApplication::activeWindow() != &main; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &main);
  // The widget is a local variable, so it is withdrawn before it is destroyed.
  qtu::setMainWidget(nullptr);
}

TEST_F(SingleInstance, StaleSocketFileIsReplaced) {
  // The socket file of an instance that crashed: bound, never unlinked, nobody listening.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed, and one byte less than the array is copied, so the path stays
  // terminated.
  std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
  // bind creates the file and close leaves it behind. As listen was never called, a connection to
  // it is refused.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(fs::exists(socketPath()));

  ASSERT_TRUE(app().startReceiver(false)) << app().receiverError();
  QSignalSpy received(&app(), &qtu::QtSingleApplication::messageReceived);
  EXPECT_EQ(runPeer({app().id.toStdString(), "after the crash"}), 0);
  EXPECT_EQ(received.count(), 1);
}

TEST_F(SingleInstance, LiveReceiverIsNeverDisplaced) {
  // The counterpart of the stale file: here somebody listens, so the start must fail, give a
  // reason and leave the file alone. The result keeps the socket open until the test ends.
  port::SocketResult other = port::ListenLocalSocket(socketPath().string());
  ASSERT_TRUE(other.Ok());
  EXPECT_FALSE(app().startReceiver(false));
  EXPECT_FALSE(app().receiverError().empty());
  EXPECT_TRUE(fs::exists(socketPath()));
}

TEST_F(SingleInstance, SocketGrantsNothingToOthers) {
  ASSERT_TRUE(app().startReceiver(false));
  struct stat st;
  ASSERT_EQ(::lstat(socketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // 077 picks the bits of group and others: 0600 gives 0, while 0660 would give 060.
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST_F(SingleInstance, SocketFolderUnderTheTemporaryFolderIsPrivate) {
  // These two end with the test body, before TearDown puts back the value from before SetUp.
  testkit::ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  testkit::ScopedEnv temp("TMPDIR", folder_.c_str());
  ASSERT_TRUE(app().startReceiver(false)) << app().receiverError();
  // For user 1000 this is folder_/qtu-1000.
  const fs::path socketFolder = folder_ / ("qtu-" + std::to_string(::getuid()));
  EXPECT_EQ(app().receiverPath(), (socketFolder / qtu::singleInstanceSocketName(app().id)).string());
  struct stat st;
  ASSERT_EQ(::lstat(socketFolder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Compared exactly, so a missing right of the owner fails as well as an extra one for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(PeerCheck, OnlyTheUsersOwnProcesses) {
  EXPECT_TRUE(qtu::isPeerAllowed(1000, 1000));
  EXPECT_FALSE(qtu::isPeerAllowed(1001, 1000));
  // User 0 gets no exception, neither here nor in the other position below.
  EXPECT_FALSE(qtu::isPeerAllowed(0, 1000));
  EXPECT_FALSE(qtu::isPeerAllowed(1000, 0));
}

TEST(SocketName, TwoIdsNeverShareASocket) {
  const std::string a = qtu::singleInstanceSocketName("symedit-1");
  // The prefix and 16 characters, 20 in all. The last check matters as much as the difference: two
  // processes must reach the same name independently.
  EXPECT_EQ(a.size(), 4u + 16u);
  EXPECT_EQ(a.rfind("qtu-", 0), 0u);
  EXPECT_NE(a, qtu::singleInstanceSocketName("symedit-2"));
  EXPECT_EQ(a, qtu::singleInstanceSocketName("symedit-1"));
}

// Messages written by hand, to see what the receiver makes of each form.
struct Frame {
  const char* name;
  std::string bytes;
  // True when one byte comes back; false when the connection ends without one.
  bool answered;
  QString text;  // what arrives when answered
};

// Highest byte first: 258 becomes 0, 0, 1, 2. The braces build a string of four characters, zeros
// included.
std::string header(std::uint32_t length) {
  return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
          static_cast<char>(length)};
}

class ReceiverFrames : public SingleInstance, public ::testing::WithParamInterface<Frame> {};

TEST_P(ReceiverFrames, TakesOrDrops) {
  ASSERT_TRUE(app().startReceiver(false));
  QSignalSpy received(&app(), &qtu::QtSingleApplication::messageReceived);
  port::SocketResult client = port::ConnectLocalSocket(socketPath().string());
  ASSERT_TRUE(client.Ok());
  ASSERT_TRUE(port::SendAll(client.fd.Get(), GetParam().bytes));
  const Clock::time_point start = Clock::now();
  // Receiver and client share this thread, so the wait is zero and the loop runs in between. A
  // closed connection counts as readable too, which ends the wait for dropped frames.
  while (!port::WaitReadable(client.fd.Get(), std::chrono::milliseconds(0)) && msSince(start) < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  char answer = 0;
  const ssize_t got = ::recv(client.fd.Get(), &answer, 1, 0);
  EXPECT_EQ(got == 1, GetParam().answered);
  if (GetParam().answered) {
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toString(), GetParam().text);
  } else {
    EXPECT_EQ(received.count(), 0);
  }
}

// The length counts bytes, and the text is UTF-16 with the high byte first, so "ab" takes 4.
// Literals with zeros need their size given, or they would end at the first one. TooLong adds 2 to
// stay even, leaving the limit as the sole reason to drop it, and sends no text. D83D DE00 is the
// pair for U+1F600.
const Frame kFrames[] = {
    {"Plain", header(4) + std::string("\0a\0b", 4), true, "ab"},
    {"CutAtZeroCharacter", header(6) + std::string("\0a\0\0\0b", 6), true, "a"},
    {"Empty", header(0), true, ""},
    {"OddLength", header(3) + std::string("\0ab", 3), false, ""},
    {"TooLong", header(qtu::kMaxHandOverBytes + 2), false, ""},
    {"SurrogatePair", header(4) + std::string("\xD8\x3D\xDE\x00", 4), true, QString::fromUtf8("\xF0\x9F\x98\x80")},
};
INSTANTIATE_TEST_SUITE_P(Forms, ReceiverFrames, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// app() relies on this type.
QTU_TEST_MAIN(TestApplication)
