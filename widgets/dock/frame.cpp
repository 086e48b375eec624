// Window frames, title-bar buttons, mode menus and splitters (see frame.h).
#include "dock/frame.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <cstdlib>

#include "dock/events.h"
#include "widgets/drawing.h"

namespace qtu::dock {

// The left and right borders are tested first, so a corner is also hit along the side borders:
// with w 200, h 100 and fw 4, (2, 10) is kTopLeft, (2, 50) is kLeft and (180, 2) is kTopRight,
// since 180 > 170. With fw 0 no point inside the frame counts as border, which leaves rows 0 to 15
// as title and the rest as content.
int hitTest(int x, int y, int w, int h, int fw) {
  constexpr int kCorner = 30;
  if (x < fw) return y < kCorner ? kTopLeft : y > h - kCorner ? kBottomLeft : kLeft;
  if (x > w - fw) return y < kCorner ? kTopRight : y > h - kCorner ? kBottomRight : kRight;
  if (y < fw) return x < kCorner ? kTopLeft : x > w - kCorner ? kTopRight : kTop;
  if (y > h - fw) return x < kCorner ? kBottomLeft : x > w - kCorner ? kBottomRight : kBottom;
  return y >= fw && y < fw + kTitleHeight ? kTitle : kContent;
}

// Opposite corners share a diagonal cursor, as both resize along the same line.
Qt::CursorShape regionCursor(int region) {
  switch (region) {
    case kTopLeft:
    case kBottomRight:
      return Qt::SizeFDiagCursor;
    case kTopRight:
    case kBottomLeft:
      return Qt::SizeBDiagCursor;
    case kTop:
    case kBottom:
      return Qt::SizeVerCursor;
    case kLeft:
    case kRight:
      return Qt::SizeHorCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// --- Title-bar button, mode menu, splitter ----------------------------------

KTitleBarButton::KTitleBarButton(QWidget* parent, QWidget* receiver, std::string window, std::string action)
    : QPushButton(parent), receiver_(receiver), window_(std::move(window)), action_(std::move(action)) {
  // The leading 2 is the prefix that Qt's SIGNAL() macro puts before a signal's signature.
  connector_.connect(this, "2clicked()", &KTitleBarButton::pressed);
}

// Posting rather than calling means the receiver acts after the click has been handled, from the
// event loop. The queue owns the event and deletes it after delivery.
void KTitleBarButton::pressed() {
  QApplication::postEvent(receiver_, new KTitleButtonPressedEvent(window_, action_));
}

KWindowModeMenu::KWindowModeMenu(QWidget* parent, QWidget* receiver, std::string window)
    : QMenu(parent), receiver_(receiver), window_(std::move(window)) {}

// The lambda keeps the id, not the action, so activated() finds the name in items_ when the entry
// is chosen. Ids are not reused within a menu, and the menu owns the QAction.
int KWindowModeMenu::insertEntry(const std::string& action, const QString& label) {
  const int id = nextId_++;
  QAction* item = addAction(label);
  items_.emplace(id, std::make_pair(action, item));
  connector_.connect<KEmptySignal>(item, "2triggered()", [this, id] { activated(id); });
  return id;
}

QAction* KWindowModeMenu::item(int id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second.second;
}

// The event carries copies of both names, so it does not depend on the menu, which may be gone
// when the event arrives. An unknown id posts nothing.
void KWindowModeMenu::activated(int id) {
  const auto found = items_.find(id);
  if (found != items_.end()) QApplication::postEvent(receiver_, new KTitleMenuEvent(window_, found->second.first));
}

namespace {

// Posts the end of a handle drag once Qt has moved the handle.
class KSplitterHandle : public QSplitterHandle {
 public:
  KSplitterHandle(Qt::Orientation orientation, QSplitter* splitter, QWidget* receiver)
      : QSplitterHandle(orientation, splitter), receiver_(receiver) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The base class must run first: without opaque resizing it moves the handle only on release,
    // so the receiver then finds the new pane sizes.
    QSplitterHandle::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) QApplication::postEvent(receiver_, new KFrameResizedEvent());
  }

 private:
  QWidget* receiver_;
};

}  // namespace

KSplitter::KSplitter(Qt::Orientation orientation, QWidget* parent, QWidget* receiver)
    : QSplitter(orientation, parent), receiver_(receiver) {
  setHandleWidth(3);
  setOpaqueResize(false);
}

// QSplitter calls this when it needs a handle, as when a pane is added, and owns the result. By
// then the constructor has set receiver_.
QSplitterHandle* KSplitter::createHandle() { return new KSplitterHandle(orientation(), this, receiver_); }

// --- Frame ------------------------------------------------------------------

KWindowFrame::KWindowFrame(QWidget* receiver, std::string name, int flags)
    : QFrame(nullptr),
      receiver_(receiver),
      name_(std::move(name)),
      activationEnabled_((flags & KDockArea::NoActivation) == 0),
      tabbable_((flags & KDockArea::NoTabs) == 0),
      fixed_((flags & KDockArea::FixedPosition) != 0),
      keepWhenCollapsed_((flags & KDockArea::KeepWhenCollapsed) != 0) {
  title_ = new QLabel(this);
  // Without tracking, moves arrive only while a button is down, and the resize cursors would not
  // show on hover.
  setMouseTracking(true);
  title_->setFixedHeight(kTitleHeight);
  // A filter on the application sees presses outside this frame too, which is how an active frame
  // learns that another window was clicked.
  qApp->installEventFilter(this);
  if ((flags & KDockArea::NoCloseButton) == 0) {
    addTitleButton("close", style()->standardPixmap(QStyle::SP_DockWidgetCloseButton));
  }
  if ((flags & KDockArea::NoModeMenu) == 0) {
    addModeEntry("floating", "Floating");
    addModeEntry("dockable", "Dockable");
    addModeEntry("hide", "Hide");
  }
  // The dockable and floating entries read the same flag in opposite senses, so with these
  // updaters exactly one of them is checked. A later setUpdater() for the same action replaces the
  // default.
  setUpdater("dockable", [this](const std::string&, const std::string&, KDockArea::SActionUpdate* update) {
    update->enabled = true;
    update->checked = dockableByTitle_;
  });
  setUpdater("floating", [this](const std::string&, const std::string&, KDockArea::SActionUpdate* update) {
    update->enabled = true;
    update->checked = !dockableByTitle_;
  });
  const Updater plain = [](const std::string&, const std::string&, KDockArea::SActionUpdate* update) {
    update->enabled = true;
    update->checked = false;
  };
  setUpdater("hide", plain);
  setUpdater("close", plain);
  if ((flags & KDockArea::NoTitleBar) != 0) title_->hide();
  title_->setFrameShape(QFrame::NoFrame);
  title_->setAutoFillBackground(true);
  // The title starts in the inactive colours because active_ starts false and setActive(false)
  // would return before setting them.
  QPalette palette = title_->palette();
  palette.setColor(QPalette::Window, inactiveCaptionColor());
  palette.setColor(QPalette::WindowText, inactiveCaptionTextColor());
  title_->setPalette(palette);
}

KWindowFrame::~KWindowFrame() {
  // The filter is removed while the members it reads still exist. qApp is null if the application
  // object has already been destroyed.
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

// The frame becomes the Qt parent and so deletes the widget with itself. The widget's present
// window title is not read here; the event filter copies only later changes, so an earlier title
// has to come through setTitle().
void KWindowFrame::setWidget(QWidget* widget) {
  widget_ = widget;
  if (widget_ != nullptr) {
    widget_->setParent(this);
    widget_->move(0, 0);
  }
  layoutFrame();
}

// The shape decides frameWidth(), 4 for the raised panel and 0 without a frame, and layoutFrame()
// and hitTest() both work from that value. A change therefore needs a new layout.
void KWindowFrame::setFloatingStyle(bool floating) {
  if (floating == floatingStyle_) return;
  floatingStyle_ = floating;
  if (floating) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(kFloatingBorder);
  } else {
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
  }
  layoutFrame();
}

void KWindowFrame::addTitleButton(const std::string& action, const QPixmap& pixmap) {
  // As a child of the title label the button moves and hides with it. Its 12 pixels plus a 2-pixel
  // gap above and below fill the 16-pixel title.
  auto* button = new KTitleBarButton(title_, receiver_, name_, action);
  button->setIcon(QIcon(pixmap));
  button->setIconSize(QSize(12, 12));
  button->setFixedSize(12, 12);
  button->setFlat(true);
  buttons_.push_back(button);
  layoutFrame();
}

void KWindowFrame::addModeEntry(const std::string& action, const QString& label) {
  modeEntries_.emplace_back(action, label);
}

void KWindowFrame::performAction(const std::string& action) {
  const auto found = handlers_.find(action);
  // Calling an empty std::function throws, so an action registered with an empty handler is
  // ignored like an unknown one.
  if (found != handlers_.end() && found->second) found->second(name_, action);
}

// Without an updater the caller's structure stays as it was constructed, so its defaults decide
// the state.
void KWindowFrame::queryAction(const std::string& action, KDockArea::SActionUpdate* update) {
  const auto found = updaters_.find(action);
  if (found != updaters_.end() && found->second) found->second(name_, action, update);
}

void KWindowFrame::updateButtons() {
  for (KTitleBarButton* button : buttons_) {
    KDockArea::SActionUpdate update;
    queryAction(button->action(), &update);
    button->setEnabled(update.enabled);
  }
}

// A 200 by 100 floating frame has an inner area of 192 by 92 at (4, 4). The title takes its top 16
// rows, and the widget gets 192 by 76 at (4, 20). With the title hidden the widget gets the whole
// inner area.
void KWindowFrame::layoutFrame() {
  const int fw = frameWidth();
  QRect inner = rect();
  if (inner.width() >= 2 * fw) {
    inner.adjust(fw, 0, -fw, 0);
  } else {
    inner.setWidth(0);
  }
  if (inner.height() >= 2 * fw) {
    inner.adjust(0, fw, 0, -fw);
  } else {
    inner.setHeight(0);
  }
  const QRect titleRect(inner.topLeft(), QSize(inner.width(), kTitleHeight));
  // isHidden() is asked rather than isVisible(), because a title in a frame not yet shown is not
  // visible but still needs its space.
  if (!title_->isHidden()) {
    inner.setTop(inner.top() + kTitleHeight);
    title_->setGeometry(titleRect);
  }
  int offset = 0;
  // Buttons are placed from the right, the last one added outermost. In a title 192 wide the last
  // sits at x 178 and the one before it at 164.
  for (auto button = buttons_.rbegin(); button != buttons_.rend(); ++button) {
    offset += (*button)->width() + 2;
    (*button)->move(titleRect.width() - offset, 2);
  }
  if (widget_ != nullptr) widget_->setGeometry(inner);
}

void KWindowFrame::resizeEvent(QResizeEvent* event) {
  layoutFrame();
  QFrame::resizeEvent(event);
}

void KWindowFrame::paintEvent(QPaintEvent* event) {
  if (!floatingStyle_) {
    QFrame::paintEvent(event);
    return;
  }
  // The raised border, one-pixel lines from the outside in.
  QPainter painter(this);
  const QPalette& colours = palette();
  const int w = width();
  const int h = height();
  const auto across = [&](int x, int y, int length, QPalette::ColorRole role) {
    // The Active group is named outright, so the border keeps its colours when the window loses
    // focus.
    painter.setPen(colours.color(QPalette::Active, role));
    painter.drawLine(x, y, x + length - 1, y);
  };
  const auto down = [&](int x, int y, int length, QPalette::ColorRole role) {
    painter.setPen(colours.color(QPalette::Active, role));
    painter.drawLine(x, y, x, y + length - 1);
  };
  // The order of the lines matters. The lower rows run past the right end of their ring, and the
  // right-hand columns, drawn last, cover the excess: row h - 2 reaches column w - 1, which is
  // then repainted in the Shadow colour.
  across(0, h - 1, w, QPalette::Shadow);
  across(1, h - 2, w, QPalette::Dark);
  across(2, h - 3, w, QPalette::Button);
  across(3, h - 4, w, QPalette::Button);
  across(0, 0, w - 1, QPalette::Button);
  across(1, 1, w - 2, QPalette::Light);
  across(2, 2, w - 3, QPalette::Button);
  across(3, 3, w - 4, QPalette::Button);
  down(0, 0, h - 1, QPalette::Button);
  down(1, 1, h - 3, QPalette::Light);
  down(2, 2, h - 5, QPalette::Button);
  down(3, 3, h - 7, QPalette::Button);
  down(w - 1, 0, h - 1, QPalette::Shadow);
  down(w - 2, 1, h - 3, QPalette::Dark);
  down(w - 3, 2, h - 5, QPalette::Button);
  down(w - 4, 3, h - 7, QPalette::Button);
}

// --- Mouse ------------------------------------------------------------------

void KWindowFrame::mousePressEvent(QMouseEvent* event) { event->accept(); }

// The first move with the left button down only picks a mode, and the geometry changes from the
// next move on. While no mode has been taken, each further move tries again with a fresh
// pressPosition_, which lets the drag distance grow up to the threshold.
void KWindowFrame::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) != 0 && resizeMode_ == 0) {
    pressPosition_ = p;
    startDragOrResize(hitTest(p.x(), p.y(), width(), height(), frameWidth()));
    return;
  }
  const QRect g = geometry();
  QRect r(QPoint(0, 0), size());
  // During a resize the mode fixes the cursor, even when the pointer strays off the border.
  const int code = resizeMode_ != 0 ? resizeMode_ : hitTest(p.x(), p.y(), width(), height(), frameWidth());
  if (code <= kTitle) {
    unsetCursor();
    cursorOverridden_ = false;
  } else {
    setCursor(regionCursor(code));
    cursorOverridden_ = true;
  }
  switch (resizeMode_) {
    // Positions are relative to the frame, which follows the pointer, so each move adds only the
    // new step. With the press at (50, 8) and the pointer at (60, 12), the frame shifts by (10, 4)
    // and the pointer is over (50, 8) again.
    case kTitle: r.translate(p - pressPosition_); break;
    case kTopLeft: r.setTopLeft(p); break;
    case kTop: r.setTop(p.y()); break;
    case kTopRight: r.setTopRight(p); break;
    case kRight: r.setRight(p.x()); break;
    case kBottomRight: r.setBottomRight(p); break;
    case kBottom: r.setBottom(p.y()); break;
    case kBottomLeft: r.setBottomLeft(p); break;
    case kLeft: r.setLeft(p.x()); break;
    default: break;
  }
  // The correction is made at the edge being dragged, so the opposite edge stays put. A right edge
  // dragged to x 40 gives a width of 41, which is raised to 64 from the fixed left edge.
  if (r.width() < kMinimumWidth) {
    if (resizeMode_ == kTopLeft || resizeMode_ == kBottomLeft || resizeMode_ == kLeft) {
      r.setLeft(r.right() - kMinimumWidth);
    } else {
      r.setWidth(kMinimumWidth);
    }
  }
  if (r.height() < kMinimumHeight) {
    if (resizeMode_ == kTopLeft || resizeMode_ == kTop || resizeMode_ == kTopRight) {
      r.setTop(r.bottom() - kMinimumHeight);
    } else {
      r.setHeight(kMinimumHeight);
    }
  }
  // Up to here r is in the frame's own coordinates, while setGeometry() expects the parent's, or
  // the screen's for a window.
  r.translate(g.topLeft());
  if (r != g) setGeometry(r);
}

void KWindowFrame::mouseReleaseEvent(QMouseEvent* event) {
  // A nonzero mode always goes with the mouse grab taken in startDragOrResize(), so both end
  // together.
  if (resizeMode_ != 0) {
    releaseMouse();
    resizeMode_ = 0;
  }
  event->accept();
}

void KWindowFrame::startDragOrResize(int region) {
  // The distance by the sum of coordinates, both points global; the title
  // press was taken in the title label's coordinates.
  const QPoint g1 = title_->mapToGlobal(titlePressPosition_);
  const QPoint g2 = mapToGlobal(pressPosition_);
  // A title press at global (300, 200) sums to 500 and a pointer at (306, 205) to 511, so d is 11
  // and just reaches kDragThreshold.
  const int d = std::abs((std::abs(g1.x()) + std::abs(g1.y())) - (std::abs(g2.x()) + std::abs(g2.y())));
  // The order sets the priority: moving by the title comes before a docking drag, and that before
  // resizing. titlePressed_ keeps a drag that began elsewhere from starting a docking drag.
  if (region == kTitle && movesByTitle_) {
    resizeMode_ = kTitle;
    // The grab keeps moves and the release coming to this frame when the pointer leaves it.
    grabMouse();
  } else if (titlePressed_ && dockableByTitle_ && !fixed_ && d >= kDragThreshold) {
    const QPoint position = receiver_->mapFromGlobal(g2);
    QApplication::postEvent(receiver_, new KTitleDragStartedEvent(name_, position));
  } else if (floatingStyle_ && region != kContent) {
    resizeMode_ = region;
    grabMouse();
  }
}

// --- Event filter, activation, mode menu ------------------------------------

bool KWindowFrame::isInside(QObject* object) const {
  // The walk follows QObject parents, so a mode menu, whose parent is the frame, counts as inside.
  for (QObject* at = object; at != nullptr; at = at->parent()) {
    if (at == this) return true;
  }
  return false;
}

// Every frame runs this for events of the whole application, so it must stay cheap. It only
// observes: the result is false in all cases and the event goes on to its target.
bool KWindowFrame::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      // A child without a cursor of its own inherits the frame's, so the resize cursor has to go
      // once the pointer is over another object.
      if (watched != this && cursorOverridden_) {
        unsetCursor();
        cursorOverridden_ = false;
      }
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (watched == title_ && mouse->button() == Qt::LeftButton) {
        titlePressPosition_ = mouse->position().toPoint();
        titlePressed_ = true;
      }
      if (isInside(watched)) {
        if (activationEnabled_) setActive(true);
        break;
      }
      // Watched objects need not be widgets, hence the cast. A press in another frame's window
      // deactivates this one, while a press that belongs to no frame leaves it active.
      if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && activationEnabled_) {
        if (identifyWindow(widget) != nullptr) setActive(false);
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      titlePressed_ = false;
      break;
    case QEvent::ContextMenu:
      if (watched == title_) showModeMenu();
      break;
    case QEvent::WindowTitleChange:
      if (watched == widget_ && widget_ != nullptr) title_->setText(widget_->windowTitle());
      break;
    case QEvent::MouseButtonDblClick:
      if (watched == title_) QApplication::postEvent(receiver_, new KTitleMenuDoubleClickEvent(name_));
      break;
    default:
      break;
  }
  return false;
}

bool KWindowFrame::event(QEvent* event) {
  // Answers the query that identifyWindow() sends synchronously, so the sender can read the
  // pointer as soon as sendEvent() returns.
  if (event->type() == static_cast<QEvent::Type>(kIdentification)) {
    static_cast<KIdentificationEvent*>(event)->frame = this;
    return true;
  }
  return QFrame::event(event);
}

void KWindowFrame::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  QPalette palette = title_->palette();
  palette.setColor(QPalette::Window, active ? activeCaptionColor() : inactiveCaptionColor());
  palette.setColor(QPalette::WindowText, active ? captionTextColor() : inactiveCaptionTextColor());
  title_->setPalette(palette);
  // Only activation is announced; the frame that loses focus just changes its colours.
  if (!active) return;
  if (floatingStyle_) raise();
  QApplication::postEvent(receiver_, new KFocusChangeEvent(name_));
}

KWindowModeMenu* KWindowFrame::showModeMenu() {
  if (modeEntries_.empty()) return nullptr;
  auto* menu = new KWindowModeMenu(this, receiver_, name_);
  // The returned pointer is good only until the menu closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const auto& [action, label] : modeEntries_) {
    const int id = menu->insertEntry(action, label);
    // The states are asked for at each opening, so updaters need not report changes in between.
    KDockArea::SActionUpdate update;
    queryAction(action, &update);
    QAction* item = menu->item(id);
    item->setEnabled(update.enabled);
    // A check mark needs a checkable action. setChecked() does not emit triggered(), so filling
    // the menu posts no event.
    item->setCheckable(true);
    item->setChecked(update.checked);
  }
  // Not modal: the menu works at the pointer and the event loop goes on.
  menu->popup(QCursor::pos());
  return menu;
}

KWindowFrame* identifyWindow(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  // The search starts above the widget, so a frame passed in is not its own answer. The query
  // lives on the stack, which suits sendEvent(), as that does not take ownership.
  for (QWidget* at = widget->parentWidget(); at != nullptr; at = at->parentWidget()) {
    if (auto* frame = qobject_cast<KWindowFrame*>(at)) return frame;
    KIdentificationEvent query;
    QApplication::sendEvent(at, &query);
    if (query.frame != nullptr) return query.frame;
  }
  return nullptr;
}

}  // namespace qtu::dock
