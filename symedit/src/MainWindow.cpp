// The main window.
#include "symedit/MainWindow.h"

namespace symedit {

CMainWindow::CMainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("mainwindow");
  setWindowTitle("Symbol Editor");
}

bool CMainWindow::filterApplicationEvent(QObject*, QEvent*) { return false; }

void CMainWindow::onCommandLine(const QString&) {}

}  // namespace symedit
