#pragma once
// The events that frames, title-bar buttons, mode menus and splitters post to
// their docking area (only the identification query is sent synchronously).
// Their types lie in Qt's user range, in this fixed order.
#include <QEvent>
#include <QPoint>
#include <string>
#include <utility>

namespace qtu::dock {

class KWindowFrame;

enum EventType {
  kTitleDragStarted = QEvent::User + 4137,
  kTitleButtonPressed = QEvent::User + 4138,
  kTitleMenu = QEvent::User + 4139,
  kFocusChange = QEvent::User + 4140,
  kIdentification = QEvent::User + 4141,
  kTitleMenuDoubleClick = QEvent::User + 4142,
  kFrameResized = QEvent::User + 4143,
};

// An event about one window, named.
class KWindowEvent : public QEvent {
 public:
  KWindowEvent(EventType type, std::string window) : QEvent(static_cast<Type>(type)), window(std::move(window)) {}
  std::string window;
};

// A title was dragged far enough to start a docking drag; the position is in
// the area's coordinates.
class KTitleDragStartedEvent : public KWindowEvent {
 public:
  KTitleDragStartedEvent(std::string window, QPoint position)
      : KWindowEvent(kTitleDragStarted, std::move(window)), position(position) {}
  QPoint position;
};

// A window and one of its actions: a title-bar button or a mode-menu entry.
class KWindowActionEvent : public KWindowEvent {
 public:
  KWindowActionEvent(EventType type, std::string window, std::string action)
      : KWindowEvent(type, std::move(window)), action(std::move(action)) {}
  std::string action;
};

class KTitleButtonPressedEvent : public KWindowActionEvent {
 public:
  KTitleButtonPressedEvent(std::string window, std::string action)
      : KWindowActionEvent(kTitleButtonPressed, std::move(window), std::move(action)) {}
};

class KTitleMenuEvent : public KWindowActionEvent {
 public:
  KTitleMenuEvent(std::string window, std::string action)
      : KWindowActionEvent(kTitleMenu, std::move(window), std::move(action)) {}
};

class KFocusChangeEvent : public KWindowEvent {
 public:
  explicit KFocusChangeEvent(std::string window) : KWindowEvent(kFocusChange, std::move(window)) {}
};

// Sent up a widget's ancestors: a frame that receives it stores itself.
class KIdentificationEvent : public QEvent {
 public:
  KIdentificationEvent() : QEvent(static_cast<Type>(kIdentification)) {}
  KWindowFrame* frame = nullptr;
};

class KTitleMenuDoubleClickEvent : public KWindowEvent {
 public:
  explicit KTitleMenuDoubleClickEvent(std::string window) : KWindowEvent(kTitleMenuDoubleClick, std::move(window)) {}
};

// A splitter handle was released.
class KFrameResizedEvent : public QEvent {
 public:
  KFrameResizedEvent() : QEvent(static_cast<Type>(kFrameResized)) {}
};

}  // namespace qtu::dock
