#pragma once
// The central area of the main window: a docking area holding the editor's
// four windows "Pins", "Properties", "Symbol" and "Console". It answers the
// commands that show, hide and reset them (command target "dockviewarea"),
// gives the built-in arrangement, saves and restores the arrangement with
// the window's geometry, and passes focus changes on to the framework.
#include <QPointer>
#include <QWidget>

#include <boost/noncopyable.hpp>
#include <memory>
#include <string>
#include <vector>

#include "editor/Host.h"

class QMainWindow;

namespace qtu {
class KDockArea;
}

namespace symedit {

class CSESymbolsEditor;

// The built-in arrangement for a main window of w by h pixels: a left
// column a quarter wide, Pins above Properties, and a right column, Symbol
// above Console; the upper panes two thirds high.
std::vector<std::string> DefaultDockLines(int w, int h);

class CDockView : private boost::noncopyable {
 public:
  // The area becomes the window's central widget. `statusBarSlot` is where
  // the window keeps its current status-bar set; the console reads it when
  // it is made.
  CDockView(QMainWindow* mainWindow, pfd::IStatusBar** statusBarSlot);
  virtual ~CDockView();

  // Makes the four windows (not shown until a layout is restored).
  void createWindows();
  CSESymbolsEditor* symbolsEditor() const;
  IPortList* portList() const;
  void restoreMainWindowGeometry();
  // The built-in arrangement, then the one saved in the profile section.
  void restoreLayout(const std::string& section);
  // The window's geometry, the arrangement and the toolbars' configuration.
  void saveLayout(const std::string& section);
  // The built-in arrangement.
  void resetWindows();
  // A window of the area became the active one: the framework's dispatchers and commands hear of it.
  void focusChanged();

  // The docking area itself.
  qtu::KDockArea& area();

  class Impl;

 private:
  Impl* impl_;
  QPointer<QWidget> area_;  // the window owns the area too: it may have deleted it first
};

}  // namespace symedit
