#pragma once
// Small tools of the kit: an application-wide blocker of mouse input, a
// validator for file-name fields, a runner that starts a program, copies its
// output to a log file and keeps the user interface alive until it ends, and
// look-ups of the application's windows by title.
#include <QValidator>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace qtu {

// While it lives, mouse presses, releases, double clicks and context-menu
// events are swallowed application-wide, and every timer fires at most once;
// everything else (typing included) passes. An application must exist.
class CInputBlocker {
 public:
  CInputBlocker();
  ~CInputBlocker();
  CInputBlocker(const CInputBlocker&) = delete;
  CInputBlocker& operator=(const CInputBlocker&) = delete;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Accepts an empty field and any text cpp::IsValidPath accepts; everything
// else is Invalid (never Intermediate). Its object name is "FileValidator".
class CFileValidator : public QValidator {
  Q_OBJECT
 public:
  explicit CFileValidator(QObject* parent);
  State validate(QString& input, int& position) const override;
};

// Starts argv[0] with the other elements as arguments and processes the
// application's events until it has ended; its standard output and error go
// to the log file (none when the path is empty). True when the program ran to
// its end, whatever its exit status; false when it could not be started.
bool runProcess(const std::vector<std::string>& argv, const std::string& logPath);

// The titles of the application's top-level widgets in the order their
// windows were created (widgets without a window yet come last), leaving out
// empty titles.
std::vector<std::string> getTopLevelWindowTitles();
// Those titles that the regular expression (Perl syntax) matches as a whole;
// none for an expression that does not compile.
std::vector<std::string> findMatchingWindowTitles(const std::string& expression);
// The first child widget of the parent (or, without a parent, the first
// top-level widget) whose window title is the title, or nullptr.
QWidget* findChildWindow(const std::string& title, QWidget* parent);

}  // namespace qtu
