// Fuzz harness: the automation client's reading of the server's answers. The
// bytes are what a server sends back; the client runs its whole conversation
// on them (greeting, conversion object, handshake, open, close). Any bytes
// must end in a failure or a refusal; nothing may crash, hang or grow without bound.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "automation/editor_automation.h"
#include "port/local_socket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;  // all of it must fit in the socket's buffer
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
  port::UniqueFd server(ends[0]), client(ends[1]);
  port::SendAll(server.Get(), std::string_view(reinterpret_cast<const char*>(data), size));
  ::shutdown(server.Get(), SHUT_WR);  // after the bytes, the server has nothing more to say

  automation::AutomationSettings settings;  // no socket path: a close cannot connect anew
  automation::SocketEditorAutomation editor(settings);
  if (editor.attachConnection(std::move(client)) && editor.conversion()) {
    if (auto challenge = editor.handshake(0))
      if (editor.handshake(automation::EditorHandshakeAnswer(*challenge))) editor.open("\"my file.sym\" -x");
  }
  editor.close();
  return 0;
}
