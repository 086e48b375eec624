// A stand-in for the schematic editor's automation server, for tests. It
// serves the protocol of automation/protocol.h on the server's socket, one
// connection at a time, checks the handshake answer and records every request
// it receives, one line each, in the file named by SKEDRA_FAKE_PENMARK_LOG.
//
//   SKEDRA_FAKE_PENMARK_OPEN=refuse       answer OPEN with FALSE (default: TRUE)
//   SKEDRA_FAKE_PENMARK_BREAK=<WORD>      drop the connection on that request, unanswered
//   SKEDRA_FAKE_PENMARK_CHALLENGE=<n>     the handshake challenge (default -123456789)
//
// It ends after CLOSE, or after a minute without requests.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "automation/editor_automation.h"
#include "port/local_socket.h"

namespace {

using namespace automation;

constexpr auto kIdleLimit = std::chrono::seconds(60);
constexpr std::size_t kMaxOpenText = 1 << 20;

std::string Env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

void Record(const std::string& line) {
  const std::string log = Env("SKEDRA_FAKE_PENMARK_LOG");
  if (log.empty()) return;
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

struct Session {
  bool greeted = false;
  bool converted = false;
  bool challenged = false;
  bool passed = false;
  std::int32_t challenge = 0;
};

enum class Next { kServe, kDrop, kEnd };

// Reads what has arrived into `requests`; kServe when the client went, kEnd
// when nothing came for too long, nothing while the connection goes on.
std::optional<Next> Receive(int fd, LineBuffer& requests) {
  if (!port::WaitReadable(fd, kIdleLimit)) return Next::kEnd;
  char chunk[4096];
  const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
  if (got <= 0) return Next::kServe;
  requests.Append(std::string_view(chunk, static_cast<std::size_t>(got)));
  return std::nullopt;
}

// Reads and answers the requests of one connection.
Next Serve(int fd) {
  const std::string breakAt = Env("SKEDRA_FAKE_PENMARK_BREAK");
  const bool refuse = Env("SKEDRA_FAKE_PENMARK_OPEN") == "refuse";
  const auto challenge = ParseInt32(Env("SKEDRA_FAKE_PENMARK_CHALLENGE", "-123456789"));
  Session session;
  LineBuffer requests(kMaxOpenText);
  auto answer = [fd](std::string_view text) { return port::SendAll(fd, std::string(text) + "\n"); };
  for (;;) {
    std::string line;
    LineBuffer::Status status;
    while ((status = requests.Take(line)) == LineBuffer::Status::kNeedMore)
      if (auto next = Receive(fd, requests)) return *next;
    if (status == LineBuffer::Status::kTooLong) return Next::kDrop;
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == breakAt) {
      Record("BREAK " + word);
      return Next::kDrop;
    }
    if (word == kHello) {
      Record(line);
      session.greeted = argument == kApplicationIid;
      answer(session.greeted ? "OK" : "ERROR no such interface");
    } else if (!session.greeted) {
      Record(line);
      answer("ERROR greet first");
    } else if (word == kConversion) {
      Record(line);
      session.converted = argument == kConversionIid;
      answer(session.converted ? "OK" : "ERROR no such interface");
    } else if (!session.converted) {
      Record(line);
      answer("ERROR ask for the conversion object first");
    } else if (word == kHandshake) {
      const auto value = ParseInt32(argument);
      if (!value) {
        Record(line);
        answer("ERROR not a number");
      } else if (!session.challenged) {
        Record(line);
        session.challenge = challenge.value_or(-123456789);
        session.challenged = true;
        answer("OK " + std::to_string(session.challenge));
      } else {
        session.challenged = false;
        session.passed = *value == EditorHandshakeAnswer(session.challenge);
        Record(line + (session.passed ? " correct" : " wrong"));
        answer(session.passed ? "OK 0" : "ERROR wrong handshake answer");
      }
    } else if (word == kOpen) {
      const auto size = ParseInt32(argument);
      if (!size || *size < 0 || static_cast<std::size_t>(*size) > kMaxOpenText) {
        Record(line);
        return Next::kDrop;
      }
      std::string text;
      while (!requests.TakeBytes(static_cast<std::size_t>(*size), text))
        if (auto next = Receive(fd, requests)) return *next;
      Record("OPEN " + text);
      if (!session.passed) answer("ERROR handshake first");
      else answer(refuse ? "OK FALSE" : "OK TRUE");
    } else if (word == kClose) {
      Record(line);
      answer("OK");
      return Next::kEnd;
    } else {
      Record(line);
      answer("ERROR unknown request");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string start = "START";
  for (int i = 1; i < argc; ++i) start += std::string(" ") + argv[i];
  const port::PathResult path = ServerSocketPath();
  if (!path.Ok()) {
    std::fprintf(stderr, "fake_penmark: %s\n", path.error.c_str());
    return 2;
  }
  port::SocketResult server = port::ListenLocalSocket(path.path);
  if (!server.Ok()) {
    std::fprintf(stderr, "fake_penmark: %s\n", server.error.c_str());
    return 2;
  }
  Record(start);
  for (;;) {
    if (!port::WaitReadable(server.fd.Get(), kIdleLimit)) break;
    port::UniqueFd connection(::accept4(server.fd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.IsOpen()) continue;
    if (port::PeerUserId(connection.Get()) != ::getuid()) continue;
    if (Serve(connection.Get()) == Next::kEnd) break;
  }
  ::unlink(path.path.c_str());
  return 0;
}
