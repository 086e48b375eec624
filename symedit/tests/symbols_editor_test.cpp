/*
 * Tests the tabs editor with EditorHost in the framework's place: it adds, activates and removes
 * the editor's views on request and logs the activations and closings. Direct calls on the editor
 * must leave that log empty, while tab and variant choices, next and previous tab and the close
 * button go through the host. Notifications logs the changes of the active document, and OpenThree
 * empties both logs, so that what follows it is checked alone.
 */
#include "symedit/SymbolsEditor.h"

#include <QFrame>
#include <QLayout>
#include <QToolButton>

#include <filesystem>
#include <stdexcept>

#include "editor_test/gui.h"
#include "edif/items.h"
#include "editor/FileMode.h"
#include "editor/Settings.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace {

using Texts = std::vector<std::string>;

// The window's part of the framework, as far as the tabs editor needs it:
// documents are views of the editor.
class EditorHost : public editortest::StubHost {
 public:
  explicit EditorHost(symedit::CSESymbolsEditor& editor) : editor_(editor) {}

  // The symbol is put into the new view's document before the view is activated, and refresh comes
  // last so that the tabs can show its name. This request is not logged, unlike the two below.
  bool addSymbol(void*, const std::string& name) override {
    const int index = editor_.addView(nullptr, nullptr);
    editortest::PutNewSymbol(*editor_.viewAt(index)->GetSymeditDocument(), name);
    editor_.activateView(index, 0);
    editor_.refresh();
    return true;
  }
  bool activateSymbol(const std::string& name, int variant) override {
    calls.push_back("activate " + name + " " + std::to_string(variant));
    const int index = editor_.indexOfView(name);
    // indexOfView gives the view count for an unknown name, so the bound is checked before the
    // index is used.
    return index < editor_.viewCount() && editor_.activateView(index, variant);
  }
  bool closeSymbol(const std::string& name, void*) override {
    calls.push_back("close " + name);
    const int index = editor_.indexOfView(name);
    if (index == editor_.viewCount()) return false;
    editor_.removeView(index);
    return true;
  }

  Texts calls;

 private:
  symedit::CSESymbolsEditor& editor_;
};

// Both notifications go into one log, so a test also sees their order.
struct Notifications : notify::IInstanceNotify {
  void NotifyActiveDocumentWillChange() override { log.push_back("will change"); }
  void NotifyActiveDocumentChanged() override { log.push_back("changed"); }
  Texts log;
};

class SymbolsEditor : public guitest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    editor = std::make_unique<symedit::CSESymbolsEditor>();
    editor->resize(400, 300);
    // Children of a window that is not shown report isVisible as false, so the visibility checks
    // need the editor shown.
    editor->show();
    host = std::make_unique<EditorHost>(*editor);
    instance->hostSet(host.get());
    instance->registerNotify(&notes);
  }
  void TearDown() override {
    // Unregistering first keeps the destruction of the editor out of the log. The host only holds
    // a reference to the editor and does not use it when it is destroyed afterwards.
    instance->unregisterNotify(&notes);
    editor.reset();
    host.reset();
    EditorFixture::TearDown();
  }
  // Opens R1, R2 and R3; R3 is shown.
  void OpenThree() {
    for (const char* name : {"R1", "R2", "R3"}) ASSERT_TRUE(symedit::exec_symedit_newsymbol(name));
    host->calls.clear();
    notes.log.clear();
  }
  QTabBar* Tabs() const { return editor->findChild<QTabBar*>("p_selector"); }
  QTabBar* Variants() const { return editor->findChild<QTabBar*>("p_variantstab"); }
  QToolButton* CloseButton() const { return editor->findChild<QToolButton*>("p_closebtn"); }
  std::string Current() const { return editor->currentView() ? editor->currentView()->name() : "(none)"; }
  // Current asks the editor and Active asks the instance; checking both shows that the active
  // document follows the shown view.
  std::string Active() const {
    return instance->getActiveDocument() != nullptr ? instance->getActiveDocument()->NameGet() : "(none)";
  }

  Notifications notes;
  std::unique_ptr<symedit::CSESymbolsEditor> editor;
  std::unique_ptr<EditorHost> host;
};

TEST_F(SymbolsEditor, IsLaidOutAsTabsViewAreaAndVariants) {
  EXPECT_EQ(editor->objectName(), "CSESymbolsEditor");
  ASSERT_NE(Tabs(), nullptr);
  ASSERT_NE(Variants(), nullptr);
  ASSERT_NE(editor->findChild<QFrame*>("p_viewarea"), nullptr);
  ASSERT_NE(editor->findChild<QLayout*>("d_seLayout"), nullptr);
  ASSERT_NE(editor->findChild<QLayout*>("p_toplayout"), nullptr);
  EXPECT_EQ(Tabs()->height(), 25);
  EXPECT_EQ(Variants()->height(), 25);
  EXPECT_EQ(CloseButton()->size(), QSize(10, 25));
  EXPECT_FALSE(CloseButton()->isVisible());
  EXPECT_EQ(editor->currentViewWidget(), nullptr);
}

TEST_F(SymbolsEditor, RefreshAndActivationSetTheTabWithoutTheTabHandler) {
  OpenThree();
  EXPECT_EQ(Tabs()->count(), 3);
  EXPECT_EQ(Tabs()->currentIndex(), 2);
  EXPECT_EQ(editor->lastTabText(), "R3");
  EXPECT_TRUE(CloseButton()->isVisible());

  editor->activateView(0, 0);
  editor->refresh();
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  EXPECT_EQ(Current(), "R1");
  EXPECT_EQ(Active(), "R1");
  // The tab bar went from index 2 to 0 here. Had that run the handler for a user's choice, the log
  // would hold "activate R1 0".
  EXPECT_EQ(host->calls, Texts{});  // the framework was not asked to switch

  // The current view fills the view area.
  const QFrame* area = editor->findChild<QFrame*>("p_viewarea");
  EXPECT_EQ(editor->currentViewWidget()->geometry(), QRect(0, 0, area->width(), area->height()));
  EXPECT_TRUE(editor->currentViewWidget()->isVisible());
  EXPECT_FALSE(editor->viewAt(2)->widget()->isVisible());

  // A user's choice of a tab goes through the framework.
  Tabs()->setCurrentIndex(1);
  EXPECT_EQ(host->calls, Texts{"activate R2 0"});
  EXPECT_EQ(Current(), "R2");
}

TEST_F(SymbolsEditor, ActivatingTheShownViewAgainRaisesNothing) {
  OpenThree();
  // R3 at index 2 with variant 0 is what OpenThree left shown, so neither notification may come.
  editor->activateView(2, 0);
  EXPECT_EQ(notes.log, Texts{});
  editor->activateView(1, 0);
  EXPECT_EQ(notes.log, (Texts{"will change", "changed"}));
  notes.log.clear();
  editor->activateView(1, 3);  // the same view with another variant
  EXPECT_EQ(notes.log, (Texts{"will change", "changed"}));
  EXPECT_EQ(instance->getActiveDocument()->activeSymbolGet().GetActiveVariant(), 3);
}

TEST_F(SymbolsEditor, RemovingTheCurrentLastViewShowsTheNewLast) {
  OpenThree();
  // Index 2 no longer exists among the two views left, so the current index falls back to 1, which
  // is R2. The change is announced once.
  editor->removeView(2);
  EXPECT_EQ(Current(), "R2");
  EXPECT_EQ(Active(), "R2");
  EXPECT_EQ(Tabs()->count(), 2);
  EXPECT_EQ(Tabs()->currentIndex(), 1);
  EXPECT_EQ(notes.log, (Texts{"will change", "changed"}));
}

TEST_F(SymbolsEditor, RemovingTheCurrentFirstViewShowsTheOneThatSlidIntoItsPlace) {
  OpenThree();
  editor->activateView(0, 0);
  // R2 slides from index 1 to 0. The current index stays 0, yet it now means another document, so
  // the active document must change too.
  editor->removeView(0);
  EXPECT_EQ(Current(), "R2");
  EXPECT_EQ(Active(), "R2");
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  EXPECT_EQ(editor->indexOfView("R1"), 2);  // gone: the count
}

TEST_F(SymbolsEditor, RemovingAnotherViewKeepsTheCurrentOne) {
  OpenThree();
  // R3 moves from index 2 to 1 and the tab index must follow it; keeping the old number would
  // point beyond the two tabs left.
  editor->removeView(0);
  EXPECT_EQ(Current(), "R3");
  EXPECT_EQ(Active(), "R3");
  EXPECT_EQ(Tabs()->currentIndex(), 1);
  EXPECT_EQ(editor->lastTabText(), "R3");
}

TEST_F(SymbolsEditor, RemovingTheOnlyViewHidesTheCloseButtonAndLeavesNoActiveDocument) {
  ASSERT_TRUE(symedit::exec_symedit_newsymbol("R1"));
  EXPECT_TRUE(CloseButton()->isVisible());
  editor->removeView(0);
  EXPECT_FALSE(CloseButton()->isVisible());
  EXPECT_EQ(Current(), "(none)");
  EXPECT_EQ(Active(), "(none)");
  EXPECT_EQ(Tabs()->count(), 0);
  EXPECT_EQ(Variants()->count(), 0);
  // The document goes away with its view; the instance must not keep it.
  EXPECT_EQ(instance->documentsGet().count(), 0u);
}

TEST_F(SymbolsEditor, NextAndPreviousTabsWrapAround) {
  OpenThree();
  symedit::ITabSelector* tabs = editor->currentView()->tabSelectorGet();
  ASSERT_NE(tabs, nullptr);
  // From R3 at index 2 of three tabs, next wraps to index 0, R1. The selector came from R3's view,
  // yet previousTab then starts from R1, the current one, and wraps back to R3.
  tabs->nextTab();
  EXPECT_EQ(Current(), "R1");
  tabs->previousTab();
  EXPECT_EQ(Current(), "R3");
  EXPECT_EQ(host->calls, (Texts{"activate R1 0", "activate R3 0"}));

  // Two removals at index 0 take R1 and then R2, leaving R3 alone. With a single tab, next and
  // previous lead nowhere and the host must not be asked.
  editor->removeView(0);
  editor->removeView(0);
  host->calls.clear();
  tabs = editor->currentView()->tabSelectorGet();
  tabs->nextTab();
  tabs->previousTab();
  EXPECT_EQ(host->calls, Texts{});
  EXPECT_EQ(Current(), "R3");
}

TEST_F(SymbolsEditor, VariantTabsFollowTheSymbolsVariants) {
  ASSERT_TRUE(symedit::exec_symedit_newsymbol("R1"));
  ASSERT_EQ(Variants()->count(), 1);
  EXPECT_EQ(Variants()->tabText(0), "Variant 0");

  // Variant 0 keeps its tab beside the two set here, so the tabs stand for variants 0, 2 and 5.
  instance->getActiveDocument()->activeSymbolPtr()->SetVariants({2, 5});
  editor->refresh();
  ASSERT_EQ(Variants()->count(), 3);
  EXPECT_EQ(Variants()->tabText(2), "Variant 5");
  host->calls.clear();
  Variants()->setCurrentIndex(2);  // the user's choice
  // The request carries the variant's number, not the tab's index: tab 2 stands for variant 5.
  EXPECT_EQ(host->calls, Texts{"activate R1 5"});
  EXPECT_EQ(instance->getActiveDocument()->activeSymbolGet().GetActiveVariant(), 5);
  EXPECT_EQ(Variants()->currentIndex(), 2);
}

TEST_F(SymbolsEditor, ViewForAnUnknownDocumentThrows) {
  OpenThree();
  EXPECT_EQ(editor->viewForDocument(editor->viewAt(1)->GetSymeditDocument()), editor->viewAt(1)->widget());
  // This document belongs to the same instance but has no view in the editor, so the lookup must
  // fail by throwing rather than return null.
  symedit::CSeDocument stranger(*instance);
  try {
    editor->viewForDocument(&stranger);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    // The message is compared whole, so a change of its text must be made here as well.
    EXPECT_STREQ(e.what(), "CONNOT FIND VIEW FOR DOCUMENT");
  }
}

TEST_F(SymbolsEditor, CloseButtonAsksToSaveAModifiedSymbolAndSavesItWithTheDialog) {
  OpenThree();
  // The edit is what makes R3 count as modified; without it the question below would have no
  // cause.
  ASSERT_EQ(Tcl("symbol attribute set VALUE 1k"), "1k");
  const std::string path = (folder_ / "r3.sym").string();
  qtu::ScriptedMessageBoxes boxes;
  // Answers are scripted before the click, because the click runs the whole close, with both
  // dialogs, before it returns.
  boxes.answer("Yes");
  qtu::ScriptedFileDialogs files;
  files.choose({QString::fromStdString(path)});
  CloseButton()->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Symbol R3 has been modified.\nDo you want to save it?");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(editor->indexOfView("R3"), editor->viewCount());
  // The host is asked to close only after the save has gone through; the file and the missing view
  // above show both halves.
  EXPECT_EQ(host->calls, Texts{"close R3"});
}

// Three ways of not going on, each in its own block so that the scripted answers and the list of
// shown boxes start afresh. The symbol stays modified from one block to the next, so the save
// question comes each time.
TEST_F(SymbolsEditor, CloseButtonKeepsTheSymbolWhenTheUserDoesNotGoOn) {
  OpenThree();
  ASSERT_EQ(Tcl("symbol attribute set VALUE 1k"), "1k");
  {
    qtu::ScriptedMessageBoxes boxes;
    boxes.answer("Cancel");
    CloseButton()->click();
  }
  {
    // Yes, then the save dialog cancelled: closing would lose the edit.
    qtu::ScriptedMessageBoxes boxes;
    boxes.answer("Yes");
    // No file is scripted, which the save dialog reports as cancelled.
    qtu::ScriptedFileDialogs files;
    CloseButton()->click();
  }
  {
    // The integrity check finds two pins of one name, and saving anyway is refused.
    SymbolConfig::GetMutable(instance->profileGet()).BoolSet(149, true);
    // Two ports named "A" in one edit give the integrity check its duplicate.
    ASSERT_TRUE(instance->getActiveDocument()->edit("pins", [](edif::CSymbol& s) {
      s.takeoverItem(edif::CreatePort("A"), edif::kNoItem);
      s.takeoverItem(edif::CreatePort("A"), edif::kNoItem);
      return true;
    }));
    qtu::ScriptedMessageBoxes boxes;
    boxes.answer("Yes");
    boxes.answer("No");
    qtu::ScriptedFileDialogs files;
    CloseButton()->click();
    // The first box is the save question, answered Yes, and the second the integrity question,
    // answered No. The refusal comes before the file dialog, so that is never opened.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(files.calls().size(), 0u);
  }
  // Checked after all three refusals: no view is gone and no close request reached the host.
  EXPECT_EQ(editor->viewCount(), 3);
  EXPECT_EQ(host->calls, Texts{});
}

TEST_F(SymbolsEditor, CloseButtonClosesASavedSymbolWithAFileAndAPartitionWithoutAQuestion) {
  OpenThree();
  symedit::CSeDocument& document = *instance->getActiveDocument();
  document.FileNameSet((folder_ / "r3.sym").string());
  document.PartitionSet("p1");
  // Marked as saved last, after the file name and partition are set, so that the symbol is
  // unmodified when the button is clicked.
  document.markSaved();
  qtu::ScriptedMessageBoxes boxes;
  CloseButton()->click();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(host->calls, Texts{"close R3"});
  EXPECT_EQ(Current(), "R2");
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
