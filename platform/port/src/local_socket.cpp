/*
 * Connects programs of one user through Unix stream sockets. PrivateSocketPath names a socket in
 * the user's runtime folder, or in a folder of mode 0700 under the temporary one;
 * ListenLocalSocket and ConnectLocalSocket turn such a path into an open descriptor, or into an
 * error text. PeerUserId, WaitReadable and SendAll then work on the bare descriptor, which stays
 * owned by the caller.
 */
#include "port/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace port {

namespace {

std::string Reason(const std::string& what, int errnum) { return what + ": " + std::strerror(errnum); }

// A socket address for `path`, or an error when the path does not fit.
bool MakeAddress(const std::string& path, sockaddr_un& address, std::string& error) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must be shorter than sun_path, so that one zero byte of the memset is left to end it;
  // a NUL inside it would cut the name short.
  if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos) {
    error = path + ": not usable as a socket path (too long or empty)";
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

UniqueFd NewSocket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

}  // namespace

PathResult PrivateRuntimeDir() {
  PathResult result;
  // A relative value is passed over, since its meaning would change with the current folder.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    result.path = runtime;
    return result;
  }
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  const std::string folder = (ec ? std::filesystem::path("/tmp") : temp) / ("qtu-" + std::to_string(::getuid()));
  // A folder that exists already is no error here: the checks below decide whether it can be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    result.error = Reason(folder, errno);
    return result;
  }
  struct stat st;
  // With lstat a symbolic link at this name is judged as the link it is, and so refused, instead
  // of as the folder it leads to.
  if (::lstat(folder.c_str(), &st) != 0) {
    result.error = Reason(folder, errno);
    return result;
  }
  // No bit may be set for the group or for others: 0750 & 077 leaves 050 and is refused, 0700
  // leaves 0.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    result.error = folder + ": not a private folder of this user (it must be a folder of the user with mode 0700)";
    return result;
  }
  result.path = folder;
  return result;
}

PathResult PrivateSocketPath(std::string_view name) {
  PathResult result = PrivateRuntimeDir();
  if (result.Ok()) result.path += "/" + std::string(name);
  return result;
}

SocketResult ConnectLocalSocket(const std::string& path) {
  SocketResult result;
  sockaddr_un address;
  if (!MakeAddress(path, address, result.error)) return result;
  UniqueFd fd = NewSocket();
  if (!fd.IsOpen()) {
    result.error = Reason("socket", errno);
    return result;
  }
  int rc;
  do {
    rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    result.error = Reason(path, errno);
    return result;
  }
  result.fd = std::move(fd);
  return result;
}

SocketResult ListenLocalSocket(const std::string& path) {
  SocketResult result;
  sockaddr_un address;
  if (!MakeAddress(path, address, result.error)) return result;
  // The second attempt is for the case where the first found a leftover socket file and removed
  // it; an address taken even then is an error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    UniqueFd fd = NewSocket();
    if (!fd.IsOpen()) {
      result.error = Reason("socket", errno);
      return result;
    }
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      // The mode is set before listen: until then a connection is refused, so no client gets in
      // under the mode that bind gave the file.
      if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd.Get(), 16) != 0) {
        result.error = Reason(path, errno);
        ::unlink(path.c_str());
        return result;
      }
      result.fd = std::move(fd);
      return result;
    }
    if (errno != EADDRINUSE || attempt > 0) {
      result.error = Reason(path, errno);
      return result;
    }
    // Taken: by a live server, or by the socket file of one that ended.
    struct stat st;
    // A socket file outlives the server that made it, so its presence proves nothing; a connection
    // that succeeds shows a live server.
    if (ConnectLocalSocket(path).Ok()) {
      result.error = path + ": another program is listening there";
      return result;
    }
    // Only a socket is removed to make room: a regular file or a link at this path is kept and
    // reported.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
      result.error = path + ": exists and is not a socket";
      return result;
    }
    ::unlink(path.c_str());
  }
  return result;
}

std::optional<uid_t> PeerUserId(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials.uid;
}

bool WaitReadable(int fd, std::chrono::milliseconds timeout) {
  // The deadline is fixed once, so that signals which interrupt poll do not lengthen the wait:
  // each round waits for what is left.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{fd, POLLIN, 0};
    const int rc = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
    // This also holds when the other side hung up or the descriptor has an error: true means that
    // there is something to handle, not that bytes have come.
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // With MSG_NOSIGNAL a peer that has closed makes send fail with EPIPE; without it SIGPIPE
    // would by default end the process. A send may also take only part of the bytes, and the loop
    // goes on with the rest.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace port
