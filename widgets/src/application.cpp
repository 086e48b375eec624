/*
 * Keeps one application-wide main widget that serves as the fallback parent for dialogs, as the
 * source of window icons and as the condition for showing a wait cursor.
 */
#include "widgets/application.h"

#include <QApplication>
#include <QPointer>

#include "widgets/message_box.h"

namespace qtu {

namespace {

QPointer<QWidget>& mainWidgetSlot() {
  // A QPointer turns null by itself when its widget is destroyed, so a main widget that has gone
  // reads as none.
  static QPointer<QWidget> widget;
  return widget;
}

}  // namespace

void setMainWidget(QWidget* widget) { mainWidgetSlot() = widget; }

QWidget* mainWidget() { return QApplication::instance() != nullptr ? mainWidgetSlot().data() : nullptr; }

bool hasMainWidget() { return mainWidget() != nullptr; }

QWidget* dialogParent(QWidget* widget) {
  if (widget != nullptr) return widget;
  // Active windows exist only under a QApplication; with a plain QCoreApplication, or none, the
  // answer is null.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return mainWidget();
}

void useMainWidgetIcon(QWidget* widget) {
  if (widget != nullptr && hasMainWidget()) widget->setWindowIcon(mainWidget()->windowIcon());
}

void showWarning(const QString& text, const QString& caption) {
  showMessageBox(nullptr, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void suppressErrorBoxes() {}

CWaitCursor::CWaitCursor() {
  if (!hasMainWidget()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  set_ = true;
}

CWaitCursor::~CWaitCursor() {
  // Paired with the constructor even when the main widget has gone meanwhile.
  if (set_ && QApplication::instance() != nullptr) QApplication::restoreOverrideCursor();
}

}  // namespace qtu
