/*
 * Speaks to the automation server as a client, one request and one answer at a time. The
 * operations build their request text and pass it through RequestOk to Request, which sends it and
 * waits for a whole line; they share connection_, answers_ and lastError_. A connection enters
 * through attachConnection, which greets the server before anything else is asked. The tests'
 * server also wants the conversion object before a handshake, and a passed handshake before it
 * answers an OPEN with TRUE.
 */
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "automation/editor_automation.h"
#include "port/process.h"

namespace automation {

namespace {

constexpr auto kConnectRetry = std::chrono::milliseconds(20);

// An empty argument adds no blank, so a close goes out as "CLOSE\n".
std::string RequestLine(std::string_view word, std::string_view argument) {
  std::string line(word);
  if (!argument.empty()) {
    line += ' ';
    line += argument;
  }
  line += '\n';
  return line;
}

}  // namespace

port::PathResult ServerSocketPath() { return port::PrivateSocketPath(kProgId); }

// Returns false so that a bool operation can record its reason and fail in one statement. Success
// does not clear the text, so it means something only after a failure.
bool SocketEditorAutomation::Fail(std::string reason) {
  lastError_ = std::move(reason);
  return false;
}

std::optional<Answer> SocketEditorAutomation::Request(std::string_view bytes) {
  if (!connection_.IsOpen()) {
    Fail("not connected to the automation server");
    return std::nullopt;
  }
  if (!port::SendAll(connection_.Get(), bytes)) {
    Fail(std::string("the automation server broke the connection: ") + std::strerror(errno));
    // With the descriptor gone, later requests fail at the first check and close() knows that it
    // must reconnect.
    connection_.Reset();
    return std::nullopt;
  }
  // One deadline covers the whole answer, so a server that trickles single bytes cannot stretch
  // the wait with each of them.
  const auto deadline = std::chrono::steady_clock::now() + settings_.answerTimeout;
  std::string line;
  for (;;) {
    switch (answers_.Take(line)) {
      case LineBuffer::Status::kLine:
        if (auto answer = ParseAnswer(line)) return answer;
        Fail("the automation server gave no answer of the protocol: " + line.substr(0, 80));
        connection_.Reset();
        return std::nullopt;
      case LineBuffer::Status::kTooLong:
        Fail("the automation server's answer is too long");
        connection_.Reset();
        return std::nullopt;
      // This break leaves only the switch; the code below then waits for more bytes.
      case LineBuffer::Status::kNeedMore:
        break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !port::WaitReadable(connection_.Get(), left)) {
      // The connection stays: a late answer is still read (and passed over) by a close.
      Fail("no answer from the automation server within " + std::to_string(settings_.answerTimeout.count()) + " ms");
      return std::nullopt;
    }
    char chunk[1024];
    const ssize_t got = ::recv(connection_.Get(), chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero means that the peer closed its end, so a line received only in part can no longer be
    // completed.
    if (got <= 0) {
      Fail("the automation server broke the connection");
      connection_.Reset();
      return std::nullopt;
    }
    answers_.Append(std::string_view(chunk, static_cast<std::size_t>(got)));
  }
}

std::optional<std::string> SocketEditorAutomation::RequestOk(std::string_view bytes) {
  auto answer = Request(bytes);
  if (!answer) return std::nullopt;
  // A refusal arrives over a working connection, which therefore stays open for further requests.
  if (!answer->ok) {
    Fail("the automation server refused: " + answer->value);
    return std::nullopt;
  }
  return std::move(answer->value);
}

bool SocketEditorAutomation::attachConnection(port::UniqueFd connection) {
  connection_ = std::move(connection);
  // Bytes left over from a former connection must not be read as the answer to this greeting.
  answers_ = LineBuffer();
  if (RequestOk(RequestLine(kHello, kApplicationIid))) return true;
  // Request keeps the connection after a time-out or a refusal, but one that was never greeted is
  // of no use to the other operations.
  connection_.Reset();
  return false;
}

bool SocketEditorAutomation::attachRunning() {
  port::SocketResult socket = port::ConnectLocalSocket(settings_.socketPath);
  if (!socket.Ok()) return Fail(socket.error);
  return attachConnection(std::move(socket.fd));
}

bool SocketEditorAutomation::startServer() {
  port::SpawnOptions options;
  options.wait = false;
  options.newSession = true;  // the editor outlives this program and its terminal
  options.stdoutPath = "/dev/null";
  options.stderrPath = "/dev/null";
  port::SpawnResult editor = port::Spawn({settings_.editorProgram, "-automation"}, options);
  if (!editor.started) return Fail("cannot start " + settings_.editorProgram + ": " + editor.error);

  const auto deadline = std::chrono::steady_clock::now() + settings_.startTimeout;
  for (;;) {
    // Connecting comes before the exit and time checks, so at least one attempt is made even with
    // a startTimeout of zero. The greeting that follows is bounded by answerTimeout instead.
    if (port::SocketResult socket = port::ConnectLocalSocket(settings_.socketPath); socket.Ok())
      return attachConnection(std::move(socket.fd));
    if (port::HasExited(editor))
      return Fail(settings_.editorProgram + " ended before its automation server answered");
    if (std::chrono::steady_clock::now() >= deadline)
      return Fail(settings_.editorProgram + " did not serve its automation socket in time");
    std::this_thread::sleep_for(kConnectRetry);
  }
}

bool SocketEditorAutomation::conversion() { return RequestOk(RequestLine(kConversion, kConversionIid)).has_value(); }

std::optional<std::int32_t> SocketEditorAutomation::handshake(std::int32_t value) {
  auto answer = RequestOk(RequestLine(kHandshake, std::to_string(value)));
  if (!answer) return std::nullopt;
  auto number = ParseInt32(*answer);
  if (!number) Fail("the automation server's handshake answer is not a number: " + answer->substr(0, 80));
  return number;
}

bool SocketEditorAutomation::open(std::string_view text) {
  // The first line announces the length in bytes, which lets the text itself contain line breaks:
  // "a.sym" goes out as "OPEN 5\na.sym", with no LF after it.
  std::string request = RequestLine(kOpen, std::to_string(text.size()));
  request += text;
  auto answer = RequestOk(request);
  if (!answer) return false;
  auto taken = ParseBool(*answer);
  if (!taken) return Fail("the automation server's answer to OPEN is not TRUE or FALSE: " + answer->substr(0, 80));
  if (!*taken) return Fail("the schematic editor refused the command line");
  return true;
}

bool SocketEditorAutomation::close() {
  // A server that broke the connection may still run: it is closed over a new one.
  if (!connection_.IsOpen() && !(attachRunning() && conversion())) return false;
  const bool closed = RequestOk(RequestLine(kClose, {})).has_value();
  // The connection is dropped whatever the answer was, so another close() would have to attach
  // again.
  connection_.Reset();
  return closed;
}

}  // namespace automation
