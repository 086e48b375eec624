/*
 * Exercises private socket folders, local stream sockets and child processes against the real
 * system. Each test works under folder_, and the folder tests steer the lookup by setting
 * XDG_RUNTIME_DIR and TMPDIR for a scope. The socket tests follow a path from listening through
 * connecting to a leftover file. The last test runs real commands and checks their output, session
 * and end.
 */
#include "port/local_socket.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "port/process.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScopedEnv;

class LocalSocket : public testkit::InWorkFolder {};

TEST_F(LocalSocket, RuntimeFolderIsXdgOrPrivateTemporaryFolder) {
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/elsewhere");
    EXPECT_EQ(port::PrivateRuntimeDir().path, "/run/user/elsewhere");
    EXPECT_EQ(port::PrivateSocketPath("App.1").path, "/run/user/elsewhere/App.1");
  }
  ScopedEnv temp("TMPDIR", folder_.c_str());
  const fs::path expected = folder_ / ("qtu-" + std::to_string(::getuid()));
  // A null or relative value must fall back to TMPDIR. The second pass finds the folder made by
  // the first, so reuse is checked too.
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/dir"}) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", xdg);
    const port::PathResult made = port::PrivateRuntimeDir();
    ASSERT_TRUE(made.Ok()) << made.error;
    EXPECT_EQ(made.path, expected.string());
    struct stat st;
    ASSERT_EQ(::lstat(made.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
  }
}

TEST_F(LocalSocket, ForeignLookingFolderIsRefused) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv temp("TMPDIR", folder_.c_str());
  const fs::path folder = folder_ / ("qtu-" + std::to_string(::getuid()));
  fs::create_directory(folder);
  // Mode 0755 differs from the required 0700 only in the rights of group and others.
  fs::permissions(folder, fs::perms(0755));
  EXPECT_FALSE(port::PrivateRuntimeDir().Ok());  // others may enter it
  // The name must be free before the link can take it.
  fs::remove(folder);
  fs::create_directory(folder_ / "elsewhere");
  fs::create_directory_symlink(folder_ / "elsewhere", folder);
  EXPECT_FALSE(port::PrivateRuntimeDir().Ok());  // a link may lead anywhere
}

TEST_F(LocalSocket, ListenConnectAndPeerUser) {
  const std::string path = (folder_ / "s").string();
  port::SocketResult server = port::ListenLocalSocket(path);
  ASSERT_TRUE(server.Ok()) << server.error;
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  port::SocketResult client = port::ConnectLocalSocket(path);
  ASSERT_TRUE(client.Ok()) << client.error;
  EXPECT_EQ(port::PeerUserId(client.fd.Get()), ::getuid());
  EXPECT_TRUE(port::SendAll(client.fd.Get(), "ping"));
  // The server has not accepted yet; the pending connection alone makes its descriptor readable.
  EXPECT_TRUE(port::WaitReadable(server.fd.Get(), std::chrono::milliseconds(1000)));  // a connection waits

  // A live server is never displaced.
  port::SocketResult rival = port::ListenLocalSocket(path);
  EXPECT_FALSE(rival.Ok());
  EXPECT_NE(rival.error.find("another program"), std::string::npos) << rival.error;
}

TEST_F(LocalSocket, StaleSocketIsReplacedOtherFilesAreNot) {
  const std::string path = (folder_ / "s").string();
  { ASSERT_TRUE(port::ListenLocalSocket(path).Ok()); }  // its file stays behind
  // The path still exists, but nobody listens on it, so connecting fails while a new listener may
  // take it over.
  EXPECT_FALSE(port::ConnectLocalSocket(path).Ok());
  port::SocketResult again = port::ListenLocalSocket(path);
  ASSERT_TRUE(again.Ok()) << again.error;
  EXPECT_TRUE(port::ConnectLocalSocket(path).Ok());

  const std::string plain = (folder_ / "plain").string();
  testkit::WriteWholeFile(plain, "keep me");
  EXPECT_FALSE(port::ListenLocalSocket(plain).Ok());
  EXPECT_EQ(testkit::ReadWholeFile(plain), "keep me");
  EXPECT_FALSE(port::ConnectLocalSocket(std::string(200, 'x')).Ok());  // longer than a socket path may be
}

TEST_F(LocalSocket, SpawnIntoPipeNewSessionAndPolledExit) {
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the child, which gets the write end as its
  // standard output.
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  port::UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
  port::SpawnOptions options;
  options.stdoutFd = writeEnd.Get();
  ASSERT_EQ(port::Spawn({"echo", "through"}, options).exitCode, 0);
  // With the parent's write end closed, the read below meets end of file instead of blocking if
  // the child wrote nothing.
  writeEnd.Reset();
  char text[32] = {};
  // Seven letters and the newline make 8 bytes; the zeroed last byte ends the string.
  EXPECT_EQ(::read(readEnd.Get(), text, sizeof text - 1), 8);
  EXPECT_STREQ(text, "through\n");

  port::SpawnOptions detached;
  detached.wait = false;
  detached.newSession = true;
  port::SpawnResult child = port::Spawn({"sleep", "30"}, detached);
  ASSERT_TRUE(child.started) << child.error;
  // A session leader's session id equals its own process id.
  EXPECT_EQ(::getsid(child.pid), child.pid);
  EXPECT_FALSE(port::HasExited(child));
  ::kill(child.pid, SIGTERM);
  // The signal has to come first, or this wait would last the full 30 seconds of the sleep.
  port::WaitForExit(child);
  EXPECT_EQ(child.signal, SIGTERM);

  // A program that cannot be run is reported through started and error, not as an exit code.
  const port::SpawnResult missing = port::Spawn({(folder_ / "none").string()});
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.error, "No such file or directory");
}

}  // namespace
