#pragma once
// The schematic editor's automation as a program sees it: attach to a running
// server or start one, ask for the conversion object, pass the handshake,
// open a command line, close the server. IEditorAutomation is what the
// callers use; SocketEditorAutomation speaks the protocol of protocol.h over
// the per-user local socket named after the server.
//
// Every operation answers failure as a value: an error answer, a broken
// connection or no answer within the time limit all come back as false or
// nothing, with lastError() saying which.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "automation/protocol.h"
#include "port/local_socket.h"

namespace automation {

class IEditorAutomation {
 public:
  virtual ~IEditorAutomation() = default;
  // Connects to a running server and greets its application interface.
  virtual bool attachRunning() = 0;
  // Starts the server and greets it once it answers.
  virtual bool startServer() = 0;
  // Asks the application for its conversion object.
  virtual bool conversion() = 0;
  // The conversion object's handshake operation.
  virtual std::optional<std::int32_t> handshake(std::int32_t value) = 0;
  // Hands a command line to the editor: true when it took it.
  virtual bool open(std::string_view text) = 0;
  // Ends the server (over a new connection when the server broke the old one).
  virtual bool close() = 0;
};

struct AutomationSettings {
  std::string socketPath;     // where the server listens
  std::string editorProgram;  // started with "-automation" when no server runs
  std::chrono::milliseconds startTimeout{10000};
  std::chrono::milliseconds answerTimeout{10000};
};

// The server's socket in the user's private socket folder.
port::PathResult ServerSocketPath();

class SocketEditorAutomation final : public IEditorAutomation {
 public:
  explicit SocketEditorAutomation(const AutomationSettings& settings) : settings_(settings) {}

  bool attachRunning() override;
  bool startServer() override;
  // Takes a connection already open to a server and greets it.
  bool attachConnection(port::UniqueFd connection);
  bool conversion() override;
  std::optional<std::int32_t> handshake(std::int32_t value) override;
  bool open(std::string_view text) override;
  bool close() override;

  // Why the last operation failed.
  const std::string& lastError() const { return lastError_; }

 private:
  // Sends one request and reads its answer line; nothing on a broken
  // connection, a time-out or a line that is not an answer.
  std::optional<Answer> Request(std::string_view bytes);
  // An "OK" answer to `bytes`; an "ERROR" answer is kept as lastError_.
  std::optional<std::string> RequestOk(std::string_view bytes);
  bool Fail(std::string reason);

  const AutomationSettings& settings_;
  port::UniqueFd connection_;
  LineBuffer answers_;
  std::string lastError_;
};

}  // namespace automation
