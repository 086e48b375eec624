#pragma once
// Per-user local sockets: the private folder that holds them and the two ends
// of a connection, for programs that talk to another process of the same user
// (a second start handing its command line to a running instance, the
// schematic editor's automation). Only the user reaches the folder, so only
// the user's own processes reach a socket in it.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "port/unique_fd.h"

namespace port {

// A path or why there is none.
struct PathResult {
  std::string path;
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
};

// A descriptor or why there is none.
struct SocketResult {
  UniqueFd fd;
  std::string error;  // empty on success
  bool Ok() const { return fd.IsOpen(); }
};

// The user's private folder for sockets: $XDG_RUNTIME_DIR when it holds an
// absolute path, else <temp>/qtu-<uid>, created with mode 0700. An existing
// <temp>/qtu-<uid> is used only when it is a folder (not a link) that the user
// owns and that grants nothing to group or others.
PathResult PrivateRuntimeDir();

// The socket called `name` in PrivateRuntimeDir().
PathResult PrivateSocketPath(std::string_view name);

// Connects to the stream socket at `path`.
SocketResult ConnectLocalSocket(const std::string& path);

// Listens on a stream socket at `path` (mode 0600). A socket file that nobody
// answers on is left over from a program that ended; it is replaced. A socket
// that somebody answers on is never taken over.
SocketResult ListenLocalSocket(const std::string& path);

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> PeerUserId(int fd);

// Waits until `fd` can be read (or has reached its end) for at most `timeout`.
bool WaitReadable(int fd, std::chrono::milliseconds timeout);

// Writes all of `bytes`; false when the connection broke. Never raises SIGPIPE.
bool SendAll(int fd, std::string_view bytes);

}  // namespace port
