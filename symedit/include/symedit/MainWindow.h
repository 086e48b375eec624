#pragma once
// The main window of symedit: a plain window until its symbol tabs and dock
// view arrive.
#include <QMainWindow>
#include <QString>

namespace symedit {

class CMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainWindow(QWidget* parent = nullptr);

  void restoreGeometry() {}
  void restoreDockLayout() {}
  // Whether the window handled an event of the application itself.
  bool filterApplicationEvent(QObject* receiver, QEvent* event);

 public slots:
  // A command line handed over by a second start.
  void onCommandLine(const QString& text);
};

}  // namespace symedit
