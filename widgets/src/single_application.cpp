/*
 * Lets a second start of a program hand a text to the instance already running, over a local
 * socket whose name is derived from the application id. The receiver listens, checks that the peer
 * has the same user id, collects one length-prefixed message per connection, emits messageReceived
 * and answers with one byte. The sender connects, makes the same user check, sends its frame and
 * waits for that byte until its deadline.
 */
#include "widgets/single_application.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "port/local_socket.h"
#include "widgets/application.h"
#include "widgets/convert.h"

namespace qtu {

namespace {

using Clock = std::chrono::steady_clock;

// A connection that has not delivered its message by then is dropped.
constexpr int kConnectionLifeMs = 10000;
constexpr char kAnswer = 1;
const char kDoneProperty[] = "qtuMessageTaken";

// The frame is a four-byte length in bytes, then the UTF-16 units, high byte first throughout.
// "Hi" becomes 00 00 00 04 00 48 00 69.
QByteArray encodeMessage(const QString& text) {
  const auto bytes = static_cast<std::uint32_t>(text.size()) * 2;
  QByteArray frame;
  frame.reserve(static_cast<qsizetype>(4 + bytes));
  for (int shift = 24; shift >= 0; shift -= 8) frame.append(static_cast<char>((bytes >> shift) & 0xFF));
  for (const QChar c : text) {
    frame.append(static_cast<char>(c.unicode() >> 8));
    frame.append(static_cast<char>(c.unicode() & 0xFF));
  }
  return frame;
}

// Needs at least four bytes. The cast to unsigned char keeps bytes from 0x80 up from being
// sign-extended into the higher ones.
std::uint32_t readLength(const QByteArray& header) {
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(header[i]);
  return length;
}

// The text up to its first zero character.
QString decodeMessage(const QByteArray& payload) {
  QString text;
  text.reserve(payload.size() / 2);
  for (qsizetype i = 0; i + 1 < payload.size(); i += 2) {
    const auto unit = static_cast<char16_t>((static_cast<unsigned char>(payload[i]) << 8) |
                                            static_cast<unsigned char>(payload[i + 1]));
    if (unit == 0) break;
    text.append(QChar(unit));
  }
  return text;
}

port::PathResult socketPathOf(const QString& id) { return port::PrivateSocketPath(singleInstanceSocketName(id)); }

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool isPeerAllowed(uid_t peer, uid_t self) { return peer == self; }

// Hashing gives a short name of fixed length, "qtu-" and 16 hex digits, whatever characters the id
// contains. Both sides must use the same id to meet at the same socket.
std::string singleInstanceSocketName(const QString& id) {
  const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex();
  return "qtu-" + digest.left(16).toStdString();
}

QtSingleApplication::QtSingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv), id_(id) {}

QtSingleApplication::~QtSingleApplication() { stopReceiver(); }

void QtSingleApplication::stopReceiver() {
  if (server_ == nullptr) return;
  server_->close();
  delete server_;
  server_ = nullptr;
  // Without this, a later startReceiver(true) would connect the slot a second time.
  disconnect(this, &QtSingleApplication::messageReceived, this, &QtSingleApplication::activateMainWidget);
  // Remove the socket file unless it is no longer ours.
  struct stat st;
  // The inode is compared because another instance may have put its own socket at this path in the
  // meantime.
  if (::lstat(socketPath_.c_str(), &st) == 0 && st.st_ino == socketInode_) ::unlink(socketPath_.c_str());
  socketPath_.clear();
}

QString QtSingleApplication::applicationId() const { return id_; }

// If a receiver is already running, this returns true at once and raise has no effect. The members
// are set only after listening has succeeded, so a failure leaves server_ null and the reason in
// receiverError_.
bool QtSingleApplication::startReceiver(bool raise) {
  if (server_ != nullptr) return true;
  const port::PathResult path = socketPathOf(applicationId());
  if (!path.Ok()) {
    receiverError_ = path.error;
    return false;
  }
  port::SocketResult listening = port::ListenLocalSocket(path.path);
  if (!listening.Ok()) {
    receiverError_ = listening.error;
    return false;
  }
  struct stat st;
  socketInode_ = ::lstat(path.path.c_str(), &st) == 0 ? st.st_ino : 0;
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(static_cast<qintptr>(listening.fd.Get()))) {
    receiverError_ = path.path + ": " + toStdString(server->errorString());
    delete server;
    ::unlink(path.path.c_str());
    return false;
  }
  listening.fd.Release();  // the server owns it now
  server_ = server;
  socketPath_ = path.path;
  receiverError_.clear();
  connect(server_, &QLocalServer::newConnection, this, &QtSingleApplication::acceptConnections);
  if (raise) connect(this, &QtSingleApplication::messageReceived, this, &QtSingleApplication::activateMainWidget);
  return true;
}

void QtSingleApplication::acceptConnections() {
  // One newConnection signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    const auto peer = port::PeerUserId(static_cast<int>(socket->socketDescriptor()));
    if (!peer || !isPeerAllowed(*peer, ::getuid())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
    // With the socket as context, the timer is cancelled if the socket is deleted first.
    QTimer::singleShot(kConnectionLifeMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    // Data may have arrived before readyRead was connected, and no further signal would announce
    // it.
    readMessage(socket);
  }
}

void QtSingleApplication::readMessage(QLocalSocket* socket) {
  if (socket->property(kDoneProperty).toBool() || socket->bytesAvailable() < 4) return;
  // The header is only peeked at, so it stays in the buffer and can be read again if the rest of
  // the frame has not arrived yet.
  const std::uint32_t length = readLength(socket->peek(4));
  if (length > kMaxHandOverBytes || length % 2 != 0) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  if (socket->bytesAvailable() < static_cast<qint64>(4 + length)) return;
  socket->read(4);
  const QString text = decodeMessage(socket->read(length));
  // Set before the signal is emitted, because a handler that runs an event loop could bring
  // control back here for the same socket.
  socket->setProperty(kDoneProperty, true);
  // The socket may be deleted while handlers run, for instance by its lifetime timer; the guard
  // then turns null and no answer is sent.
  const QPointer<QLocalSocket> guard(socket);
  emit messageReceived(text);
  if (guard.isNull()) return;
  guard->write(&kAnswer, 1);
  guard->flush();
  guard->disconnectFromServer();
}

// Only tests whether a connection succeeds; no message is sent.
bool QtSingleApplication::findRunningInstance() const {
  const port::PathResult path = socketPathOf(applicationId());
  return path.Ok() && port::ConnectLocalSocket(path.path).Ok();
}

// True means that the answer byte came back, which the receiver sends after its messageReceived
// handlers have returned. Slow handlers can therefore use up the timeout, and the result is false
// although the text was delivered.
bool QtSingleApplication::sendMessage(const QString& text, int timeout) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout, 0));
  if (static_cast<std::uint64_t>(text.size()) * 2 > kMaxHandOverBytes) return false;
  const port::PathResult path = socketPathOf(applicationId());
  if (!path.Ok()) return false;
  const port::SocketResult connection = port::ConnectLocalSocket(path.path);
  if (!connection.Ok()) return false;
  const int fd = connection.fd.Get();
  // Hand nothing to a socket of another user.
  const auto peer = port::PeerUserId(fd);
  if (!peer || !isPeerAllowed(*peer, ::getuid())) return false;
  // A send timeout of zero would mean waiting without limit, hence at least 1 ms. 2500 ms is split
  // into 2 seconds and 500000 microseconds.
  const int sendMs = std::max(remainingMs(deadline), 1);
  timeval limit{sendMs / 1000, static_cast<suseconds_t>((sendMs % 1000) * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const QByteArray frame = encodeMessage(text);
  if (!port::SendAll(fd, std::string_view(frame.constData(), static_cast<std::size_t>(frame.size())))) return false;
  if (!port::WaitReadable(fd, std::chrono::milliseconds(remainingMs(deadline)))) return false;
  char answer = 0;
  return ::recv(fd, &answer, 1, 0) == 1;
}

void QtSingleApplication::activateMainWidget() {
  QWidget* widget = mainWidget();
  if (widget == nullptr) return;
  widget->raise();
  widget->activateWindow();
}

}  // namespace qtu
