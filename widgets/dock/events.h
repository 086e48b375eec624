#pragma once
// The events that frames, title-bar buttons, mode menus and splitters post to
// their docking area (only the identification query is sent synchronously).
// Their types lie in Qt's user range, in this fixed order.
#include <QEvent>
#include <QPoint>
#include <string>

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

// A title was dragged far enough to start a docking drag; the position is in
// the area's coordinates.
class KTitleDragStartedEvent : public QEvent {
 public:
  KTitleDragStartedEvent(std::string window, QPoint position)
      : QEvent(static_cast<Type>(kTitleDragStarted)), window(std::move(window)), position(position) {}
  std::string window;
  QPoint position;
};

// A window and one of its actions: a title-bar button or a mode-menu entry.
class KWindowActionEvent : public QEvent {
 public:
  KWindowActionEvent(EventType type, std::string window, std::string action)
      : QEvent(static_cast<Type>(type)), window(std::move(window)), action(std::move(action)) {}
  std::string window;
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

class KFocusChangeEvent : public QEvent {
 public:
  explicit KFocusChangeEvent(std::string window)
      : QEvent(static_cast<Type>(kFocusChange)), window(std::move(window)) {}
  std::string window;
};

// Sent up a widget's ancestors: a frame that receives it stores itself.
class KIdentificationEvent : public QEvent {
 public:
  KIdentificationEvent() : QEvent(static_cast<Type>(kIdentification)) {}
  KWindowFrame* frame = nullptr;
};

class KTitleMenuDoubleClickEvent : public QEvent {
 public:
  explicit KTitleMenuDoubleClickEvent(std::string window)
      : QEvent(static_cast<Type>(kTitleMenuDoubleClick)), window(std::move(window)) {}
  std::string window;
};

// A splitter handle was released.
class KFrameResizedEvent : public QEvent {
 public:
  KFrameResizedEvent() : QEvent(static_cast<Type>(kFrameResized)) {}
};

}  // namespace qtu::dock
