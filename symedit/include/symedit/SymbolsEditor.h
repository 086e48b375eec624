#pragma once
// The symbol tabs editor: a row of tabs, one per open symbol view, with a
// close button at its right end; the area in which the current view is
// shown; a row of tabs for the variants of the current symbol. The framework
// owns the active document: a user's choice of a tab goes through the
// framework's commands, which come back as activateView from the host. Every
// switch is told through "ActiveDocumentWillChange" and "ActiveDocumentChanged".
#include <QTabBar>
#include <QWidget>

#include <boost/noncopyable.hpp>
#include <memory>
#include <string>

#include "editor/Commands.h"
#include "editor/Host.h"

namespace symedit {

class CSeDocument;
class KDocumentView;

// The tab rows. The notify flag is cleared while the editor sets the current
// tab itself, so that only the user's choices reach its handlers.
class CTabBar : public QTabBar {
 public:
  explicit CTabBar(QWidget* parent);
  bool notify = true;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class CVariantsBar : public QTabBar {
 public:
  explicit CVariantsBar(QWidget* parent);
  bool notify = true;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class CSESymbolsEditor : public QWidget, private boost::noncopyable {
 public:
  explicit CSESymbolsEditor(QWidget* parent = nullptr);
  ~CSESymbolsEditor() override;

  // A new view (with its own document) appended; its position.
  int addView(pfd::IStatusBar* statusBar, bsc::CCommandDispatcher::CCommandTarget* commandTarget);
  // Shows the view at that position with that variant.
  bool activateView(int index, int variant);
  void removeView(int index);
  // Rebuilds the tab row and the variants bar.
  void refresh();
  int viewCount() const;
  std::shared_ptr<KDocumentView> viewAt(int index) const;
  std::shared_ptr<KDocumentView> currentView() const;
  QWidget* currentViewWidget() const;
  // The position of the first view of exactly that name; viewCount() when none.
  int indexOfView(const std::string& name) const;
  // The widget of the first view of that document; std::runtime_error
  // "CONNOT FIND VIEW FOR DOCUMENT" when none shows it.
  QWidget* viewForDocument(const CSeDocument* document) const;
  std::string lastTabText() const;
  // Tells the current view's document dispatcher that the focus changed.
  void notifyFocusChanged();

  class Impl;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::unique_ptr<Impl> impl_;
};

// The popup the framework's menu manager builds for the tab rows, run at the
// cursor when there is an active document.
void RunRulerMenu(QWidget* parent, const QPoint& globalPosition);

// The integrity check before a symbol is saved or exported, when the symbol
// view's setting asks for it: false when the user does not want it saved.
bool IntegrityCheckBeforeSaving(QWidget* parent, CSeDocument& document);
// Asks whether to save the active document's unsaved symbol before it
// closes; Yes runs the integrity check and saves it (with the save dialog
// when `withDialog`). True when the symbol may close: the answer was No, or
// Yes and the symbol was saved.
bool SaveBeforeClosing(QWidget* parent, CSeDocument& document, bool withDialog);

}  // namespace symedit
