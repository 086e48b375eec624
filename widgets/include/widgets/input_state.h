#pragma once
// Keyboard and mouse state as the kit's callers ask for it: is this key or
// button down now. Shift, Control and Alt come from the keyboard modifiers
// the window system reports, the buttons from the pressed mouse buttons;
// Space, Tab and Backspace from an application-wide filter that records key
// presses and releases, installed on the first question about them (a key
// already held at that moment counts as up until it is pressed again).
#include <Qt>

namespace qtu {

// The kit's key codes: the values of the corresponding Windows virtual keys.
enum VirtualKey : int {
  VK_NONE = 0,
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_SPACE = 0x20,
};

// Space, Tab, Backspace, Shift, Control and Alt; any other key gives VK_NONE.
int keyToVirtualKey(int key);
// Left, right and middle button; any other gives VK_NONE.
int buttonToVirtualKey(Qt::MouseButton button);

bool isKeyDown(int key);
bool isButtonDown(Qt::MouseButton button);
bool isShiftDown();
bool isControlDown();
bool isAltDown();
bool isLeftButtonDown();
bool isRightButtonDown();
bool isMidButtonDown();

// Reports a key press once: pressed() is true on the first call that finds
// the key down and false after that until a call finds it up again.
class CKeyLatch {
 public:
  explicit CKeyLatch(int key) : key_(key) {}
  bool pressed();

 private:
  int key_;
  bool armed_ = true;
};

}  // namespace qtu
