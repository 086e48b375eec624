// The symbol tabs editor.
#include "symedit/SymbolsEditor.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <vector>

#include "edif/helpers.h"
#include "editor/Document.h"
#include "editor/FileMode.h"
#include "editor/Instance.h"
#include "editor/Settings.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/Dialogs.h"
#include "editor_gui/DocumentView.h"
#include "editor_gui/GuiResources.h"
#include "editor_gui/ToolbarWorkers.h"
#include "widgets/connector.h"

namespace symedit {

namespace {

// Shows open symbols as tabs, with a close button beside them, the view area in the middle and a
// bar of variant tabs below. A click on a tab does not switch views itself: it issues the
// set-active-symbol command for the chosen document and variant. Switching is done by
// activateView() and removeView(), which bracket the change with two notifications. Both bars are
// rebuilt from the list of views and muted meanwhile, so that a rebuild does not look like a
// click.
constexpr int kRowHeight = 25;
constexpr int kCloseButtonWidth = 10;
// This and the next are option numbers in the symbol configuration, read with BoolGet().
constexpr int kSymbolViewLandscape = 111;
constexpr int kSymbolViewIntegrityCheck = 149;

// Sends the notification with an empty value; without an instance nothing is sent.
void Raise(const char* name) {
  if (CSeInstance* instance = CSeInstance::get()) instance->notifyGet().Notify(name, cpp::value_ptr());
}

bool HasActiveDocument() {
  CSeInstance* instance = CSeInstance::get();
  return instance != nullptr && instance->getActiveDocument() != nullptr;
}

// The closing picture of the framework's bitmaps, masked.
QPixmap ClosePicture() {
  CSeInstance* instance = CSeInstance::get();
  const bsc::CGuiResources resources(instance == nullptr ? std::string() : instance->installDirGet());
  return resources.picture("closebtn.bmp", true);
}

}  // namespace

// Each link from the instance to the window side may be missing, and then no menu appears. exec()
// blocks until the menu closes, after which the unique_ptr deletes it instead of leaving it to the
// parent.
void RunRulerMenu(QWidget* parent, const QPoint& globalPosition) {
  CSeInstance* instance = CSeInstance::get();
  bsc::CCommandManager* commands = instance == nullptr ? nullptr : instance->commandsManagerGet();
  bsc::CCommandUi* side = commands == nullptr ? nullptr : commands->windowSide();
  if (side == nullptr) return;
  std::unique_ptr<QMenu> menu(side->menuManager().createPopup("rulerMenu", parent));
  if (menu != nullptr) menu->exec(globalPosition);
}

CTabBar::CTabBar(QWidget* parent) : QTabBar(parent) {}

void CTabBar::contextMenuEvent(QContextMenuEvent* event) {
  if (!HasActiveDocument()) return;
  event->accept();
  RunRulerMenu(this, event->globalPos());
}

CVariantsBar::CVariantsBar(QWidget* parent) : QTabBar(parent) {
  // The tabs point downwards because this bar sits below the view area.
  setShape(QTabBar::TriangularSouth);
  setFixedHeight(kRowHeight);
}

void CVariantsBar::contextMenuEvent(QContextMenuEvent* event) {
  if (!HasActiveDocument()) return;
  event->accept();
  RunRulerMenu(this, event->globalPos());
}

// Holds the state behind the public class, which mostly forwards to it. A view is known by its
// position in views_, so removing one shifts the indexes of those after it.
class CSESymbolsEditor::Impl : public ITabSelector, public se::ISymbolSelector, public IActiveView {
 public:
  // The widgets are children of the owner, so Qt deletes them. topLayout_ has no parent until it
  // is added to layout_ below, which then takes it over.
  explicit Impl(CSESymbolsEditor& owner)
      : owner_(owner),
        selector_(new CTabBar(&owner)),
        variants_(new CVariantsBar(&owner)),
        closeButton_(new QToolButton(&owner)),
        viewArea_(new QFrame(&owner)),
        layout_(new QVBoxLayout(&owner)),
        topLayout_(new QHBoxLayout()),
        connector_(this),
        toolbarWorkers_(*this) {
    owner.setObjectName("CSESymbolsEditor");
    selector_->setObjectName("p_selector");
    selector_->setFixedHeight(kRowHeight);
    closeButton_->setObjectName("p_closebtn");
    closeButton_->setAutoRaise(true);
    closeButton_->setFixedSize(kCloseButtonWidth, kRowHeight);
    closeButton_->setIcon(QIcon(ClosePicture()));
    closeButton_->hide();
    viewArea_->setObjectName("p_viewarea");
    viewArea_->setFrameShape(QFrame::NoFrame);
    variants_->setObjectName("p_variantstab");
    topLayout_->setObjectName("p_toplayout");
    topLayout_->setContentsMargins(0, 0, 0, 0);
    topLayout_->setSpacing(0);
    topLayout_->addWidget(selector_, 1);
    topLayout_->addWidget(closeButton_);
    layout_->setObjectName("d_seLayout");
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addLayout(topLayout_);
    layout_->addWidget(viewArea_, 1);
    layout_->addWidget(variants_);

    // The leading 2 is the code that Qt's SIGNAL macro puts before a signature. The text must
    // match the signal exactly, because it is looked up at run time.
    connector_.connect(closeButton_, "2clicked()", &Impl::CloseHandler);
    connector_.connect(selector_, "2currentChanged(int)", &Impl::TabHandler);
    connector_.connect(variants_, "2currentChanged(int)", &Impl::VariantHandler);
  }

  // The views are released here while viewArea_ still exists: the owner's QWidget part, which
  // deletes the child widgets, is destroyed after this object.
  ~Impl() override {
    current_.reset();
    views_.clear();
  }

  // ITabSelector
  void nextTab() override { Step(+1); }
  void previousTab() override { Step(-1); }
  // se::ISymbolSelector: nothing to do in this editor.
  void selectSymbol(const std::string&) override {}
  void symbolAdded(const std::string&) override {}
  void symbolRemoved(const std::string&) override {}
  // IActiveView
  QWidget* activeViewWidget() override { return current_ ? current_->widget() : nullptr; }

  // Appends a view and returns its index without activating it or rebuilding the tabs; a later
  // activateView() or refresh() makes it appear.
  int addView(pfd::IStatusBar* statusBar, bsc::CCommandDispatcher::CCommandTarget* commandTarget) {
    CSeInstance* instance = CSeInstance::get();
    // Neither host of the editor keeps properties windows per view.
    se::IPropertiesWndManager* properties = nullptr;
    auto view = std::make_shared<KDocumentView>(viewArea_, statusBar, properties, this, this, commandTarget);
    if (instance != nullptr) {
      const res::CConfiguration& config = SymbolConfig::GetMutable(instance->profileGet());
      const QSize page = SymbolConfig::GetPageSize(config);
      const int longer = std::max(page.width(), page.height());
      const int shorter = std::min(page.width(), page.height());
      // The stored page may have either orientation, so its sides are sorted first. A page of 210
      // by 297 becomes 297 by 210 with the landscape option and stays 210 by 297 without it.
      view->pageSizeSet(config.BoolGet(kSymbolViewLandscape) ? QSize(longer, shorter) : QSize(shorter, longer));
    }
    views_.push_back(std::move(view));
    return static_cast<int>(views_.size()) - 1;
  }

  // Asking for the view and variant already shown does nothing and raises no notification, which
  // also ends any loop between a tab click and its command. An index out of range throws
  // std::out_of_range from at().
  bool activateView(int index, int variant) {
    const std::shared_ptr<KDocumentView>& view = views_.at(index);
    if (view == current_ && view->GetSymeditDocument()->activeSymbolGet().GetActiveVariant() == variant) return true;
    Raise(kActiveDocumentWillChange);
    Show(view, variant);
    Raise(kActiveDocumentChanged);
    return true;
  }

  // The index must be valid, as it is not checked here. There are three cases: a view in the
  // background, the last remaining view, and the current view with others left to take its place.
  void removeView(int index) {
    const auto position = views_.begin() + index;
    Raise(kActiveDocumentWillChange);
    if (*position != current_) {
      views_.erase(position);
      refresh();
    } else if (views_.size() == 1) {
      current_.reset();
      // With the last view gone, an empty name tells the instance that no document is active.
      if (CSeInstance* instance = CSeInstance::get()) instance->setActiveDocument({}, 0);
      views_.erase(position);
      refresh();
    } else {
      views_.erase(position);
      // Cleared so that Show() does not try to hide and deactivate the view being removed.
      current_.reset();
      // The view that moved into the gap is shown next, or the new last one if there is none. With
      // three views, removing index 1 shows the former index 2; removing index 2 shows index 1.
      const int next = index < static_cast<int>(views_.size()) ? index : static_cast<int>(views_.size()) - 1;
      const std::shared_ptr<KDocumentView> view = views_[next];
      // Here the final argument suppresses the viewActivated callback that activateView()
      // triggers.
      Show(view, view->GetSymeditDocument()->activeSymbolGet().GetActiveVariant(), false);
    }
    Raise(kActiveDocumentChanged);
  }

  void refresh() {
    RefreshTabs();
    RefreshVariants();
    toolbarWorkers_.refresh();
  }

  int viewCount() const { return static_cast<int>(views_.size()); }
  std::shared_ptr<KDocumentView> viewAt(int index) const { return views_.at(index); }
  std::shared_ptr<KDocumentView> currentView() const { return current_; }

  int indexOfView(const std::string& name) const {
    for (std::size_t i = 0; i < views_.size(); ++i)
      if (views_[i]->name() == name) return static_cast<int>(i);
    // An unknown name gives the number of views, one past the last index, and not -1. Compare the
    // result with viewCount() before using it, since viewAt() throws for it.
    return viewCount();
  }

  QWidget* viewForDocument(const CSeDocument* document) const {
    for (const auto& view : views_)
      if (view->GetSymeditDocument() == document) return view->widget();
    // Unlike indexOfView(), a document without a view is treated as an error and not as a normal
    // answer.
    throw std::runtime_error("CONNOT FIND VIEW FOR DOCUMENT");
  }

  std::string lastTabText() const {
    return selector_->count() == 0 ? std::string() : selector_->tabText(selector_->count() - 1).toStdString();
  }

  void notifyFocusChanged() {
    if (current_) current_->GetSymeditDocument()->commandsDispatcherGet().FocusChanged();
  }

  // The view's widget is not placed in a layout here, so its size is set by hand. The layout is
  // activated first, as viewArea_ would otherwise still report its old size.
  void FitCurrent() {
    layout_->invalidate();
    layout_->activate();
    if (current_) current_->widget()->setGeometry(0, 0, viewArea_->width(), viewArea_->height());
  }

 private:
  // Steps 2 to 4 of an activation (and, with `tell`, step 5's callback).
  void Show(const std::shared_ptr<KDocumentView>& view, int variant, bool tell = true) {
    CSeDocument* document = view->GetSymeditDocument();
    // The instance learns of the new document and variant before any widget changes, so code
    // called during the switch that asks for the active document gets the new one.
    if (CSeInstance* instance = CSeInstance::get()) instance->setActiveDocument(document->NameGet(), variant);
    document->activeSymbolGet().SetActiveVariant(variant);
    // A change of variant within the same view skips the exchange of widgets and only refreshes
    // what follows.
    if (view != current_) {
      if (current_) {
        current_->widget()->hide();
        current_->deactivate();
      }
      current_ = view;
      current_->activate();
      current_->widget()->show();
      current_->widget()->setFocus();
    }
    RefreshTabs();
    RefreshVariants();
    current_->widget()->setGeometry(0, 0, viewArea_->width(), viewArea_->height());
    current_->widget()->update();
    document->commandsDispatcherGet().FocusChanged();
    layout_->activate();
    toolbarWorkers_.refresh();
    if (tell) se::symbolViewCallbackGet(view->callbackManagerGet()).viewActivated(*view);
  }

  // Rebuilds the tabs from views_. Muting matters because removing and adding tabs emits
  // currentChanged, which TabHandler() would take for a click.
  void RefreshTabs() {
    selector_->notify = false;
    while (selector_->count() > 0) selector_->removeTab(0);
    int currentTab = -1;
    for (std::size_t i = 0; i < views_.size(); ++i) {
      const CSeDocument* document = views_[i]->GetSymeditDocument();
      const int tab = selector_->addTab(QString::fromStdString(document->activeSymbolGet().GetActiveSymbol()));
      // The view's index is kept as tab data, and TabHandler() reads it back. It goes stale when
      // views_ changes, so a change there has to be followed by a rebuild.
      selector_->setTabData(tab, static_cast<int>(i));
      if (views_[i] == current_) currentTab = tab;
    }
    closeButton_->setVisible(!views_.empty());
    // Done while still muted, so that marking the current tab does not issue a command.
    if (currentTab >= 0) selector_->setCurrentIndex(currentTab);
    selector_->notify = true;
  }

  // Muted in the same way as RefreshTabs(). The bar stays empty without a current view; otherwise
  // it starts with variant 0, and the symbol's further variants follow if the document has an
  // active symbol.
  void RefreshVariants() {
    variants_->notify = false;
    while (variants_->count() > 0) variants_->removeTab(0);
    if (current_) {
      const CSeDocument* document = current_->GetSymeditDocument();
      const int active = document->activeSymbolGet().GetActiveVariant();
      AddVariant(0, active);
      if (const edif::CSymbol* symbol = document->activeSymbolPtr())
        for (int variant : edif::get_variants(*symbol)) AddVariant(variant, active);
    }
    variants_->notify = true;
  }

  void AddVariant(int variant, int active) {
    const int tab = variants_->addTab(QString::fromStdString(edif::variant2descr(variant)));
    // The variant number is stored because it need not equal the tab's position; VariantHandler()
    // reads it from here.
    variants_->setTabData(tab, variant);
    if (variant == active) variants_->setCurrentIndex(tab);
  }

  // Qt reports -1 when a bar has no tab left, hence the first test. The current view is skipped,
  // and for another one the command is issued with the variant that document last had active.
  void TabHandler(int tab) {
    if (tab < 0 || !selector_->notify) return;
    const int position = selector_->tabData(tab).toInt();
    if (position < 0 || position >= viewCount() || views_[position] == current_) return;
    const CSeDocument* document = views_[position]->GetSymeditDocument();
    exec_symedit_setactivesymbol(document->NameGet(), document->activeSymbolGet().GetActiveVariant());
  }

  // Issues the command only if the variant differs from the active one, so choosing the same
  // variant again has no effect.
  void VariantHandler(int tab) {
    if (tab < 0 || !current_ || !variants_->notify) return;
    const int variant = variants_->tabData(tab).toInt();
    const CSeDocument* document = current_->GetSymeditDocument();
    if (document->activeSymbolGet().GetActiveVariant() != variant)
      exec_symedit_setactivesymbol(document->NameGet(), variant);
  }

  void Step(int direction) {
    const int count = selector_->count();
    if (count < 2) return;
    // Adding count keeps the sum from going negative, where % would give a negative result: from
    // tab 0 of 3, one step back is (0 - 1 + 3) % 3 = 2. Setting the index emits currentChanged, so
    // TabHandler() does the actual switch.
    selector_->setCurrentIndex((selector_->currentIndex() + direction + count) % count);
  }

  // Works on the instance's active document and closes it by command. In the editor flow it asks
  // if the symbol is modified or lacks a file name or partition; in the database and schematic
  // flows, if it is modified or its added flag is not set. Other flows close without asking.
  void CloseHandler() {
    CSeInstance* instance = CSeInstance::get();
    CSeDocument* document = instance == nullptr ? nullptr : instance->getActiveDocument();
    if (views_.empty() || document == nullptr) return;
    const int flow = se::getFlow();
    const bool modified = document->modified();
    const bool ask = (flow == se::kFlowEditor &&
                      (modified || document->FileNameGet().empty() || document->PartitionGet().empty())) ||
                     ((flow == se::kFlowDatabase || flow == se::kFlowSchematic) &&
                      (modified || !document->AddedFlagGet()));
    // A false result covers a cancelled question, a failed check and a save that did not happen;
    // in each case the symbol stays open.
    if (ask && !SaveBeforeClosing(&owner_, *document, document->PartitionGet().empty())) return;
    exec_symedit_closesymbol_active();
  }

  CSESymbolsEditor& owner_;
  // Plain pointers to children of owner_; they must not be deleted here.
  CTabBar* selector_;
  CVariantsBar* variants_;
  QToolButton* closeButton_;
  QFrame* viewArea_;
  QVBoxLayout* layout_;
  QHBoxLayout* topLayout_;
  qtu::KConnector<Impl> connector_;
  std::vector<std::shared_ptr<KDocumentView>> views_;
  // Shares ownership with the entry in views_, so erasing that entry alone does not destroy the
  // view. Null while nothing is shown.
  std::shared_ptr<KDocumentView> current_;
  // Declared last because it is built from *this: the members above exist before it and outlive
  // it.
  CToolbarWorkers toolbarWorkers_;
};

// True means that saving may go on. The check, which can put a question to the user, runs only if
// there is an instance and its option is on.
bool IntegrityCheckBeforeSaving(QWidget* parent, CSeDocument& document) {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ||
         !SymbolConfig::GetMutable(instance->profileGet()).BoolGet(kSymbolViewIntegrityCheck) ||
         check_symbol_integrity_with_question(parent, document);
}

// True means that the symbol may be closed. Declining to save gives true and the edits are
// dropped, while cancelling the question gives false.
bool SaveBeforeClosing(QWidget* parent, CSeDocument& document, bool withDialog) {
  bool cancelled = false;
  if (!AskForSave(parent, document.activeSymbolGet().GetActiveSymbol(), cancelled)) return !cancelled;
  if (!IntegrityCheckBeforeSaving(parent, document)) return false;
  // A save that did not happen keeps the symbol open: closing it would lose the edits.
  const int parentKind = CSeInstance::get()->parentGet();
  return withDialog ? SaveSymbolWithDialog(parent, parentKind) : SaveSymbolWithoutDialog(parent, parentKind);
}

CSESymbolsEditor::CSESymbolsEditor(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(*this)) {}

CSESymbolsEditor::~CSESymbolsEditor() = default;

int CSESymbolsEditor::addView(pfd::IStatusBar* statusBar, bsc::CCommandDispatcher::CCommandTarget* commandTarget) {
  return impl_->addView(statusBar, commandTarget);
}
bool CSESymbolsEditor::activateView(int index, int variant) { return impl_->activateView(index, variant); }
void CSESymbolsEditor::removeView(int index) { impl_->removeView(index); }
void CSESymbolsEditor::refresh() { impl_->refresh(); }
int CSESymbolsEditor::viewCount() const { return impl_->viewCount(); }
std::shared_ptr<KDocumentView> CSESymbolsEditor::viewAt(int index) const { return impl_->viewAt(index); }
std::shared_ptr<KDocumentView> CSESymbolsEditor::currentView() const { return impl_->currentView(); }
QWidget* CSESymbolsEditor::currentViewWidget() const { return impl_->activeViewWidget(); }
int CSESymbolsEditor::indexOfView(const std::string& name) const { return impl_->indexOfView(name); }
QWidget* CSESymbolsEditor::viewForDocument(const CSeDocument* document) const {
  return impl_->viewForDocument(document);
}
std::string CSESymbolsEditor::lastTabText() const { return impl_->lastTabText(); }
void CSESymbolsEditor::notifyFocusChanged() { impl_->notifyFocusChanged(); }

// The base class handles the event first, and then the current view is fitted to the new size.
void CSESymbolsEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  impl_->FitCurrent();
}

// With a view open the event is ignored, so Qt passes it on to the parent widget. Without one it
// is accepted and goes no further.
void CSESymbolsEditor::contextMenuEvent(QContextMenuEvent* event) {
  if (impl_->currentView())
    event->ignore();
  else
    event->accept();
}

}  // namespace symedit
