#pragma once
// The one way message boxes are shown: qtu::showWarning, the file dialog's
// overwrite question and every box of the editor go through showMessageBox.
// By default it is a QMessageBox. On the offscreen platform nobody can answer
// a modal box: there, unless answers are scripted, the box becomes one line
// "<caption>: <text>" on standard error (line breaks as blanks) and answers
// its default button (its escape button when it has none, else the first).
// The boxes of the system make the answer that loses nothing their default.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace qtu {

struct MessageBoxSpec {
  QWidget* parent = nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  QStringList buttons;     // labels, in order ("&Yes", "Cancel", ...)
  int defaultButton = -1;  // index into buttons, or -1
  int escapeButton = -1;   // index into buttons, or -1
};

// Shows the box and returns the index of the button pressed.
int showMessageBox(const MessageBoxSpec& box);

// The same with Qt's standard buttons (labels "OK", "Yes", "No", "Abort",
// "Retry", "Ignore", "Cancel", "Save", "Discard", "Close", ...): returns the
// button pressed.
QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton,
                                           QMessageBox::StandardButton escapeButton = QMessageBox::NoButton);

// The label showMessageBox gives a standard button.
QString standardButtonLabel(QMessageBox::StandardButton button);

// Replaces what shows boxes (nullptr: the default); returns the previous one.
using MessageBoxHandler = std::function<int(const MessageBoxSpec&)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// For tests: while it lives, boxes are answered from a queue of button labels
// (ampersands ignored) and recorded. A box whose label is not among its
// buttons, or with the queue empty, gets its offscreen answer.
class ScriptedMessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  void answer(const QString& label) { answers_.push_back(label); }
  const std::vector<MessageBoxSpec>& shown() const { return shown_; }

 private:
  int respond(const MessageBoxSpec& box);

  std::deque<QString> answers_;
  std::vector<MessageBoxSpec> shown_;
  MessageBoxHandler previous_;
};

// The answer a box gets when nobody can press a button.
int unattendedAnswer(const MessageBoxSpec& box);
// Whether the application runs on the offscreen platform.
bool isOffscreen();

}  // namespace qtu
