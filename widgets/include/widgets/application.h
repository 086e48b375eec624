#pragma once
// Application-wide helpers: the application's main widget (the window that
// hand-overs raise and dialogs fall back to), the parent for dialogs, warning
// boxes and the wait cursor.
#include <QString>
#include <QWidget>

namespace qtu {

// The main widget: none at first; it is forgotten when it is destroyed.
void setMainWidget(QWidget* widget);
QWidget* mainWidget();
// An application object exists and has a main widget.
bool hasMainWidget();

// The widget, else the application's active window, else its main widget.
QWidget* dialogParent(QWidget* widget);
// Gives the widget the main widget's icon (nothing without a main widget).
void useMainWidgetIcon(QWidget* widget);
// A warning box without owner (through showMessageBox).
void showWarning(const QString& text, const QString& caption);
// Linux shows no system error boxes; there is nothing to switch off.
void suppressErrorBoxes();

// Qt's wait cursor as override cursor while it lives, when a main widget
// exists at construction; the destructor takes it away again.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  bool set_ = false;
};

}  // namespace qtu
