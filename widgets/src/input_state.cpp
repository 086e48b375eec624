/*
 * Answers whether a key or mouse button is held at this moment. Modifiers are queried from the
 * window system and buttons are read from Qt, while space, tab and backspace are tracked by an
 * application-wide event filter. CKeyLatch builds on these queries to report a held key once per
 * press.
 */
#include "widgets/input_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <set>

namespace qtu {

namespace {

// Records which of the keys that the window system does not report as state
// are held, from the key events every object of the application receives.
class KeyRecorder : public QObject {
 public:
  explicit KeyRecorder(QObject* parent) : QObject(parent) {}

  bool isDown(int virtualKey) const { return down_.count(virtualKey) != 0; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int code = keyToVirtualKey(key->key());
      // Auto-repeat is ignored because it can send release events while the key is still held.
      // Since down_ is a set, an event seen again on its way through parent widgets changes
      // nothing.
      if (code != VK_NONE && !key->isAutoRepeat()) {
        if (event->type() == QEvent::KeyPress) {
          down_.insert(code);
        } else {
          down_.erase(code);
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::set<int> down_;
};

// The application's recorder, made on first use; it goes with the application.
KeyRecorder* recorder() {
  // The recorder is a child of the application and dies with it. QPointer then turns null, so a
  // later application gets a new recorder instead of a dangling pointer.
  static QPointer<KeyRecorder> instance;
  if (instance.isNull() && QCoreApplication::instance() != nullptr) {
    instance = new KeyRecorder(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(instance);
  }
  return instance.data();
}

bool modifierDown(Qt::KeyboardModifier modifier) {
  return QGuiApplication::instance() != nullptr && (QGuiApplication::queryKeyboardModifiers() & modifier) != 0;
}

}  // namespace

int keyToVirtualKey(int key) {
  switch (key) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return VK_NONE;
  }
}

int buttonToVirtualKey(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return VK_LBUTTON;
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return VK_NONE;
  }
}

bool isKeyDown(int key) {
  switch (keyToVirtualKey(key)) {
    case VK_SHIFT: return isShiftDown();
    case VK_CONTROL: return isControlDown();
    case VK_MENU: return isAltDown();
    case VK_NONE: return false;
    // The recorder starts with the first query that gets here, so it knows only presses that
    // arrive after that.
    default: {
      const KeyRecorder* keys = recorder();
      return keys != nullptr && keys->isDown(keyToVirtualKey(key));
    }
  }
}

bool isButtonDown(Qt::MouseButton button) {
  if (buttonToVirtualKey(button) == VK_NONE || QGuiApplication::instance() == nullptr) return false;
  return (QGuiApplication::mouseButtons() & button) != 0;
}

bool isShiftDown() { return modifierDown(Qt::ShiftModifier); }
bool isControlDown() { return modifierDown(Qt::ControlModifier); }
bool isAltDown() { return modifierDown(Qt::AltModifier); }
bool isLeftButtonDown() { return isButtonDown(Qt::LeftButton); }
bool isRightButtonDown() { return isButtonDown(Qt::RightButton); }
bool isMidButtonDown() { return isButtonDown(Qt::MiddleButton); }

// Meant to be polled. Calls that find the key up, down, down, up, down return false, true, false,
// false, true; a press that begins and ends between two calls goes unnoticed.
bool CKeyLatch::pressed() {
  if (!isKeyDown(key_)) {
    armed_ = true;
    return false;
  }
  const bool first = armed_;
  armed_ = false;
  return first;
}

}  // namespace qtu
