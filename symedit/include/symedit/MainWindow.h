#pragma once
// The editor's main window. It is thin: its Impl is the framework's host,
// the command target "mainframe", the callback of the status-bar sets, the
// receiver of instance and document notifications and the toolbars' access
// point. The central widget is the dock view with the symbol tabs and the
// Pins, Properties and Console windows.
#include <QMainWindow>
#include <QString>

#include <boost/noncopyable.hpp>
#include <memory>

class QCloseEvent;
class QEvent;
class QShowEvent;

namespace symedit {

class CDockView;

class CMainWindow : public QMainWindow, private boost::noncopyable {
  Q_OBJECT
 public:
  // The editor instance (CSeInstance::get) must exist and outlive the window.
  CMainWindow();
  ~CMainWindow() override;

  void restoreGeometry();
  void restoreDockLayout();
  void saveDockLayout();
  // The application's hook for every event; true when it was consumed.
  bool filterApplicationEvent(QObject* receiver, QEvent* event);
  void updateCaption();
  virtual void forwardFocusChange();

  class Impl;
  Impl& impl() { return *impl_; }
  CDockView& dockView();
  // Main-window operations in progress (they block closing and autosave).
  int busyCount() const;
  void raiseBusy();
  void lowerBusy();

 public slots:
  // A command line handed over by a second start.
  void onCommandLine(const QString& commandLine);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace symedit
