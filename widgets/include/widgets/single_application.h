#pragma once
// The application object of a program that runs once per user and id: a
// second start hands its text to the running instance and can end, while the
// running instance receives the text as messageReceived and can raise its main
// widget.
//
// Transport: the receiver listens on a local socket in the user's private
// socket folder (port::PrivateRuntimeDir), named "qtu-" and 16 hex digits of
// the SHA-1 of the id (UTF-8), so two ids never share a socket. A message is
// the text in UTF-16 (big-endian) after its length in bytes as a 32-bit
// big-endian number; the receiver answers one byte once it has emitted
// messageReceived. Connections from another user are dropped unread.
#include <sys/types.h>

#include <QApplication>
#include <QString>
#include <cstdint>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace qtu {

// Whether a peer's user may hand over a text: only the user's own processes.
bool isPeerAllowed(uid_t peer, uid_t self);

// The socket file name of an id: "qtu-" and 16 hex digits.
std::string singleInstanceSocketName(const QString& id);

// The largest text a receiver takes, in bytes of UTF-16.
inline constexpr std::uint32_t kMaxHandOverBytes = 1u << 20;

class QtSingleApplication : public QApplication {
  Q_OBJECT

 public:
  // argc must outlive the application, as QApplication requires.
  QtSingleApplication(const QString& id, int& argc, char** argv);
  ~QtSingleApplication() override;

  virtual QString applicationId() const;

  // Makes this process the receiving instance (once; a second call does
  // nothing). With raise, every message also raises the main widget. False
  // when the socket cannot be made (another instance listens, or the socket
  // folder is not private); the reason is in receiverError().
  bool startReceiver(bool raise);
  // Stops receiving and removes the socket file (the destructor does it too).
  void stopReceiver();
  const std::string& receiverError() const { return receiverError_; }
  // The socket the receiver listens on ("" before startReceiver).
  const std::string& receiverPath() const { return socketPath_; }

  // Whether a receiver for applicationId() answers a connection.
  bool findRunningInstance() const;

 public slots:
  // True when the running instance took the text within the timeout.
  bool sendMessage(const QString& text, int timeout);
  bool sendMessage(const QString& text) { return sendMessage(text, 5000); }
  // Raises and activates the main widget, when there is one.
  void activateMainWidget();

 signals:
  void messageReceived(const QString& message);

 private:
  void acceptConnections();
  void readMessage(QLocalSocket* socket);

  QString id_;
  QLocalServer* server_ = nullptr;  // the receiver; a child of the application
  std::string socketPath_;
  ino_t socketInode_ = 0;
  std::string receiverError_;
};

}  // namespace qtu
