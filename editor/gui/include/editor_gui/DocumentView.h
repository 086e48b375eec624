#pragma once
// A symbol view: the widget that draws its document's active symbol (with
// the active variant) fitted to the widget, in the document's coordinates
// with y upward. The view makes its own framework document, so that the host
// that adds a symbol and the view share one document.
#include <QPointer>
#include <QSize>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <string>

#include "editor/Commands.h"
#include "editor/Document.h"
#include "editor/Host.h"

namespace cpp {
class CPoint;
}

namespace symedit {
class KDocumentView;
}

namespace se {

// Told when its view became the one shown.
class ISymbolViewCallback {
 public:
  virtual ~ISymbolViewCallback() = default;
  virtual void viewActivated(symedit::KDocumentView& view) { (void)view; }
};

// A view's callbacks: one symbol-view callback (a default that does nothing
// until another is set).
class CCallbackManager {
 public:
  void symbolViewCallbackSet(ISymbolViewCallback* callback) { callback_ = callback; }
  ISymbolViewCallback& symbolViewCallback() { return callback_ != nullptr ? *callback_ : default_; }

 private:
  ISymbolViewCallback default_;
  ISymbolViewCallback* callback_ = nullptr;
};

ISymbolViewCallback& symbolViewCallbackGet(CCallbackManager& manager);

// What a view asks of the window's properties windows (both hosts answer none).
class IPropertiesWndManager {
 public:
  virtual ~IPropertiesWndManager() = default;
};

}  // namespace se

namespace symedit {

class KDocumentView {
 public:
  // The widget is a child of the view area, hidden until activated. The
  // instance (CSeInstance::get) must exist and outlive the view.
  KDocumentView(QWidget* viewArea, pfd::IStatusBar* statusBar, se::IPropertiesWndManager* properties,
                se::ISymbolSelector* symbols, ITabSelector* tabs,
                bsc::CCommandDispatcher::CCommandTarget* commandTarget);
  ~KDocumentView();
  KDocumentView(const KDocumentView&) = delete;
  KDocumentView& operator=(const KDocumentView&) = delete;

  QWidget* widget() const;
  CSeDocument* GetSymeditDocument() const { return document_.get(); }
  // The document's name (its active symbol's name).
  std::string name() const { return document_->NameGet(); }
  pfd::IStatusBar* statusBarGet() const { return statusBar_; }
  ITabSelector* tabSelectorGet() const { return tabs_; }
  se::CCallbackManager& callbackManagerGet() { return callbacks_; }

  void activate();
  void deactivate();
  bool isActive() const { return active_; }

  // The page, in thousandths of an inch.
  void pageSizeSet(const QSize& size) { page_ = size; }
  QSize pageSizeGet() const { return page_; }

  // The symbol cannot be saved in its place: its file is not writable.
  bool isReadOnly() const;

  // The transform from the document's coordinates to the widget's pixels,
  // for the widget's present size (identity without an active symbol).
  QTransform transform() const;
  QPointF mapToWidget(const cpp::CPoint& point) const;

 private:
  class Canvas;

  std::unique_ptr<CSeDocument> document_;
  QPointer<Canvas> canvas_;  // a child of the view area, deleted with the view
  pfd::IStatusBar* statusBar_;
  se::IPropertiesWndManager* properties_;
  se::ISymbolSelector* symbols_;
  ITabSelector* tabs_;
  bsc::CCommandDispatcher::CCommandTarget* commandTarget_;
  se::CCallbackManager callbacks_;
  QSize page_{11000, 8500};
  bool active_ = false;
};

}  // namespace symedit
