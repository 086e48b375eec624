// The input blocker and the file-name validator.
#include <QApplication>
#include <QEvent>
#include <QTimerEvent>
#include <set>

#include "cpp/path.h"
#include "widgets/convert.h"
#include "widgets/tools.h"

namespace qtu {

// Installed on the application object, the filter sees events before their receivers do, and
// returning true stops them. For timers, insert() reports whether the id is new: id 7 passes once
// and is then held back.
class CInputBlocker::Impl : public QObject {
 public:
  Impl() { QCoreApplication::instance()->installEventFilter(this); }
  ~Impl() override {
    // The application may already be gone when the blocker is destroyed.
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::ContextMenu:
        return true;
      case QEvent::Timer:
        // The first tick of each timer passes, later ones are swallowed.
        return !timers_.insert(static_cast<QTimerEvent*>(event)->timerId()).second;
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  std::set<int> timers_;
};

CInputBlocker::CInputBlocker() : impl_(std::make_unique<Impl>()) {}

CInputBlocker::~CInputBlocker() = default;

CFileValidator::CFileValidator(QObject* parent) : QValidator(parent) { setObjectName("FileValidator"); }

// Answers Acceptable or Invalid and not Intermediate, so a line edit refuses a keystroke that
// would make the path invalid. Empty input is accepted so that the field can be cleared.
QValidator::State CFileValidator::validate(QString& input, int&) const {
  if (input.isEmpty()) return Acceptable;
  return cpp::IsValidPath(toStdString(input)) ? Acceptable : Invalid;
}

}  // namespace qtu
