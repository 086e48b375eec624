#include "editor/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "editor/FileMode.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/SymbolFile.h"
#include "editor/SymbolItems.h"
#include "editor/TclCommands.h"
#include "editor_test/host.h"
#include "testkit/test_files.h"

namespace {

using Texts = std::vector<std::string>;

struct DocumentReceiver : symedit::IDocumentNotify {
  void NotifySymbolRenamed(const std::string& newName, const std::string& oldName) override {
    log.push_back("renamed " + oldName + " to " + newName);
  }
  void NotifyModifiedFlagChanged() override { log.push_back("modified"); }
  void NotifyStartExecuting() override { log.push_back("start"); }
  void NotifyFinishExecuting() override { log.push_back("finish"); }
  Texts log;
};

// A fresh instance with its interpreter, commands and host.
class Documents : public editortest::InstanceFixture {
 protected:
  void SetUp() override {
    InstanceFixture::SetUp();
    host = std::make_unique<editortest::TestHost>(*instance);
    instance->hostSet(host.get());
  }
  void TearDown() override {
    host.reset();
    InstanceFixture::TearDown();
  }
  symedit::CSeDocument& Active() { return *instance->getActiveDocument(); }
  // Undo every step back to the first of the states, or redo them up to the
  // last, comparing the active symbol's file text with each state on the way.
  void UndoThroughStates(const std::vector<std::string>& states);
  void RedoThroughStates(const std::vector<std::string>& states);

  std::unique_ptr<editortest::TestHost> host;
};

TEST_F(Documents, NewActivateListRenameAndClose) {
  EXPECT_EQ(Tcl("symbol new R1"), "R1");
  EXPECT_EQ(Tcl("symbol new"), "Symbol1");  // unique among the open documents' names
  EXPECT_EQ(Tcl("symbol new C1"), "C1");
  EXPECT_EQ(Tcl("symbol list"), "R1 Symbol1 C1");
  EXPECT_EQ(Tcl("symbol active"), "C1");
  EXPECT_EQ(Tcl("symbol active R1"), "R1");
  EXPECT_EQ(Tcl("symbol active Nobody"), "error: no symbol named \"Nobody\"");
  EXPECT_EQ(Tcl("symbol active"), "R1");
  EXPECT_FALSE(Active().AddedFlagGet());  // not added until its first save

  DocumentReceiver receiver, everyDocument;
  Active().registerNotify(&receiver);
  instance->registerDocumentNotify(&everyDocument);
  EXPECT_EQ(Tcl("symbol rename C1"), "error: symbol \"C1\" exists already");
  EXPECT_EQ(Tcl("symbol rename {R 2}"), "R 2");
  EXPECT_EQ(Tcl("symbol list"), "{R 2} Symbol1 C1");
  EXPECT_EQ(Tcl("symbol undo"), "");
  EXPECT_EQ(Tcl("symbol list"), "R1 Symbol1 C1");
  const Texts expected{"start", "renamed R1 to R 2", "modified", "finish", "renamed R 2 to R1", "modified"};
  EXPECT_EQ(receiver.log, expected);
  EXPECT_EQ(everyDocument.log, expected);
  Active().unregisterNotify(&receiver);
  instance->unregisterDocumentNotify(&everyDocument);

  EXPECT_EQ(Tcl("symbol close"), "");
  EXPECT_EQ(Tcl("symbol list"), "Symbol1 C1");
  EXPECT_EQ(Tcl("symbol active"), "");
  EXPECT_EQ(Tcl("symbol close"), "error: no active symbol");
  EXPECT_EQ(host->calls, (Texts{"add R1", "add Symbol1", "add C1", "activate R1", "activate Nobody", "close R1"}));
  EXPECT_EQ(Tcl("symbol"), "error: unknown or missing subcommand: must be one of active, attribute, close, export, "
                           "import, line, list, new, open, pin, rect, redo, rename, save, text, undo");
  EXPECT_EQ(Tcl("symbol new a b"), "error: wrong # args: should be \"symbol new ?name?\"");
}

TEST_F(Documents, EveryEditIsOneUndoStep) {
  Tcl("symbol new R1");
  const std::size_t before = Active().historyGet().undoCount();
  EXPECT_EQ(Tcl("symbol rect 0 -20 40 20"), "");
  EXPECT_EQ(Tcl("symbol line 0 0 10 0 10 10"), "");
  EXPECT_EQ(Tcl("symbol text 5 5 {R 1}"), "");
  EXPECT_EQ(Tcl("symbol attribute set VALUE 10k"), "10k");
  const auto& history = Active().historyGet();
  EXPECT_EQ(history.undoCount(), before + 4);
  EXPECT_TRUE(history.canUndo());
  EXPECT_EQ(history.undoDescriptions(2), (Texts{"Set attribute VALUE", "Add text"}));
  EXPECT_TRUE(Active().modified());
  EXPECT_EQ(Active().activeSymbolPtr()->GetItems().size(), 3u);

  // Failing commands change nothing.
  EXPECT_EQ(Tcl("symbol rect 0 0 a 1"), "error: expected integer but got \"a\"");
  EXPECT_EQ(Tcl("symbol line 0 0 1 1 2"), "error: a line needs pairs of coordinates");
  EXPECT_EQ(Tcl("symbol attribute delete NONE"), "error: no attribute \"NONE\"");
  EXPECT_EQ(Tcl("symbol attribute frob X"), "error: unknown attribute action \"frob\": must be set, get or delete");
  EXPECT_EQ(history.undoCount(), before + 4);

  EXPECT_EQ(Tcl("symbol undo"), "");
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "error: no attribute \"VALUE\"");
  EXPECT_EQ(Tcl("symbol redo"), "");
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "10k");
  EXPECT_EQ(Tcl("symbol redo"), "error: nothing to redo");
  EXPECT_EQ(Tcl("symbol undo 3"), "");
  EXPECT_EQ(Active().activeSymbolPtr()->GetItems().size(), 1u);
  EXPECT_EQ(Tcl("symbol redo 3"), "");
  EXPECT_EQ(Active().activeSymbolPtr()->GetItems().size(), 3u);

  Active().markSaved();
  EXPECT_FALSE(Active().modified());

  // Owners: the attribute of another owner is another attribute.
  EXPECT_EQ(Tcl("symbol attribute set VALUE internal 1"), "internal");
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "10k");
  EXPECT_EQ(Tcl("symbol attribute get VALUE 1"), "internal");
  EXPECT_EQ(Tcl("symbol attribute set VALUE 22k"), "22k");  // replaces in place
  EXPECT_EQ(Active().activeSymbolPtr()->GetAttributes().size(), 3u);  // with the local-symbol mark
  EXPECT_EQ(Tcl("symbol attribute delete VALUE 1"), "");
  EXPECT_EQ(Tcl("symbol attribute get VALUE 1"), "error: no attribute \"VALUE\"");
}

TEST_F(Documents, HistoryKeepsOneHundredSteps) {
  Tcl("symbol new R1");
  EXPECT_EQ(Tcl("for {set i 0} {$i < 101} {incr i} { symbol text 0 $i t$i }"), "");
  EXPECT_EQ(Active().historyGet().undoCount(), 100u);
  EXPECT_EQ(Tcl("symbol undo 1000"), "");
  EXPECT_EQ(Active().activeSymbolPtr()->GetItems().size(), 1u);  // the first edit fell off
  EXPECT_EQ(Tcl("symbol undo"), "error: nothing to undo");
}

// The active symbol as its file holds it.
std::string SymbolText(const edif::CSymbol& symbol, const std::filesystem::path& folder) {
  std::string error;
  const std::string path = (folder / "symbol.txt").string();
  EXPECT_TRUE(symedit::WriteSymbolFile(symbol, path, error)) << error;
  return testkit::ReadWholeFile(path);
}

void Documents::UndoThroughStates(const std::vector<std::string>& states) {
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_EQ(Tcl("symbol undo"), "");
    EXPECT_EQ(SymbolText(*Active().activeSymbolPtr(), folder_), states[i]) << "undone to " << i;
  }
}

void Documents::RedoThroughStates(const std::vector<std::string>& states) {
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_EQ(Tcl("symbol redo"), "");
    EXPECT_EQ(SymbolText(*Active().activeSymbolPtr(), folder_), states[i]) << "redone to " << i;
  }
}

// Edits that append (the Tcl command's) and edits that may change anything
// (a whole copy kept) mixed: every undo and redo gives the symbol as it was.
TEST_F(Documents, UndoAndRedoOfMixedStepsGiveEachStateBack) {
  Tcl("symbol new R1");
  std::vector<std::string> states = {SymbolText(*Active().activeSymbolPtr(), folder_)};
  const std::vector<std::string> edits = {"symbol pin add A 0 0 180", "symbol attribute set VALUE 10k",
                                          "whole",                    "symbol rect 0 -20 40 20",
                                          "symbol rename R2",          "symbol pin add B 40 0 0 20",
                                          "whole",                    "symbol attribute delete VALUE"};
  for (const std::string& edit : edits) {
    if (edit == "whole") {
      ASSERT_TRUE(Active().edit("Move", [](edif::CSymbol& s) {
        s.SetOrigin(cpp::CPoint(s.GetOrigin().x + 10, 5));
        s.OutlineSet(cpp::CBox(-1, -2, 300, 400));
        return true;
      }));
    } else {
      ASSERT_EQ(Tcl(edit).rfind("error", 0), std::string::npos) << edit;
    }
    states.push_back(SymbolText(*Active().activeSymbolPtr(), folder_));
  }
  UndoThroughStates(states);
  EXPECT_EQ(Tcl("symbol undo"), "error: nothing to undo");
  RedoThroughStates(states);
  EXPECT_EQ(Tcl("symbol list"), "R2");
  // Undone and then replaced by a new edit, the appended items are gone for good.
  EXPECT_EQ(Tcl("symbol undo 3"), "");
  EXPECT_EQ(Tcl("symbol text 1 1 new"), "");
  EXPECT_EQ(Tcl("symbol pin list"), "{A 0 0 180 30}");
  EXPECT_FALSE(Active().historyGet().canRedo());
}

TEST_F(Documents, AFailedAppendingChangeIsTakenBack) {
  Tcl("symbol new R1");
  Tcl("symbol pin add A 0 0 180");
  const std::string before = SymbolText(*Active().activeSymbolPtr(), folder_);
  const std::size_t steps = Active().historyGet().undoCount();
  const auto change = [](edif::CSymbol& s) {
    symedit::AddItem(s, std::make_unique<edif::CText>("t", cpp::CPoint(1, 1)));
    s.NameSet("Other");
    s.GetAttributes().insertAttribute(edif::CAttribute("X", "1", 2, 0, false, edif::CAttribute::kVisibilityNone));
  };
  const std::vector<symedit::SAttributeKey> touched = {{"X", 2}};
  const auto refused = [&](edif::CSymbol& s) {
    change(s);
    return false;
  };
  const auto thrown = [&](edif::CSymbol& s) -> bool {
    change(s);
    throw std::runtime_error("no");
  };
  EXPECT_FALSE(Active().editAppending("Refused", refused, touched));
  EXPECT_THROW(Active().editAppending("Thrown", thrown, touched), std::runtime_error);
  EXPECT_EQ(SymbolText(*Active().activeSymbolPtr(), folder_), before);
  EXPECT_EQ(Active().historyGet().undoCount(), steps);
  // The ids the taken-back items had are never handed out twice in a step.
  EXPECT_EQ(Tcl("symbol text 2 2 u"), "");
  EXPECT_EQ(Tcl("symbol undo; symbol redo"), "");
  EXPECT_EQ(Active().activeSymbolPtr()->ItemCount(), 2u);
}

// A step that appends keeps what it changed: the history of a hundred pin
// additions costs the same whatever the symbol already holds.
TEST_F(Documents, AnAppendingStepCostsWhatItChanged) {
  const auto historyBytesAfter = [&](const std::string& name, int pins) {
    Tcl("symbol new " + name);
    Tcl("for {set i 0} {$i < " + std::to_string(pins) + "} {incr i} { symbol pin add P$i 0 $i 180 }");
    return Active().historyGet().undoBytes();
  };
  EXPECT_EQ(historyBytesAfter("SymA", 2000), historyBytesAfter("SymB", 100));
}

// Attribute edits keep the one attribute they change: undoing them gives the
// list back in its order, whether the attribute was replaced, added, erased
// from the middle, or erased and added again at the end.
TEST_F(Documents, UndoAndRedoOfAttributeStepsGiveTheListBackInOrder) {
  Tcl("symbol new R1");
  Tcl("for {set i 0} {$i < 20} {incr i} { symbol attribute set A$i v$i }");  // a list long enough for its index
  std::vector<std::string> states = {SymbolText(*Active().activeSymbolPtr(), folder_)};
  const std::vector<std::string> edits = {"symbol attribute set A3 changed",    "symbol attribute delete A7",
                                          "symbol attribute set A7 back",       "symbol attribute set NEW 1",
                                          "symbol attribute set a3 again",      "symbol attribute delete A0",
                                          "symbol attribute set A3 internal 1", "symbol attribute delete A19"};
  for (const std::string& edit : edits) {
    ASSERT_EQ(Tcl(edit).rfind("error", 0), std::string::npos) << edit;
    states.push_back(SymbolText(*Active().activeSymbolPtr(), folder_));
  }
  UndoThroughStates(states);
  RedoThroughStates(states);
}

// A history of a hundred attribute edits (all it keeps) costs the same
// whatever else the symbol holds, and counts the bytes of the values it keeps.
TEST_F(Documents, AnAttributeStepCostsTheAttributeItKeeps) {
  const auto historyBytesAfter = [&](const std::string& name, int attributes) {
    Tcl("symbol new " + name);
    Tcl("for {set i 0} {$i < " + std::to_string(attributes) + "} {incr i} { symbol attribute set A$i v$i }");
    Tcl("for {set i 0} {$i < 100} {incr i} { symbol attribute set VALUE v$i }");
    return Active().historyGet().undoBytes();
  };
  EXPECT_EQ(historyBytesAfter("SymA", 5000), historyBytesAfter("SymB", 10));

  Tcl("symbol new Big");
  const std::size_t large = 2'000'000;
  const std::size_t start = Active().historyGet().undoBytes();
  Tcl("set v [string repeat x " + std::to_string(large) + "]; symbol attribute set BIG $v");
  const std::size_t added = Active().historyGet().undoBytes();
  EXPECT_LT(added - start, std::size_t{1000});  // the step of a new attribute keeps no value
  Tcl("symbol attribute set BIG small");
  EXPECT_GE(Active().historyGet().undoBytes() - added, large);  // the replaced value is kept and counted
  EXPECT_EQ(Tcl("symbol undo; string length [symbol attribute get BIG]"), std::to_string(large));
}

// The pin-name index follows every edit, undo and redo.
TEST_F(Documents, APinNameIsTakenOnlyWhileThePinIsThere) {
  Tcl("symbol new R1");
  EXPECT_EQ(Tcl("symbol pin add A 0 0 180"), "A");
  EXPECT_EQ(Tcl("symbol pin add a 0 20 180"), "error: pin \"a\" exists already");
  EXPECT_EQ(Tcl("symbol undo"), "");
  EXPECT_EQ(Tcl("symbol pin add a 0 20 180"), "a");
  EXPECT_EQ(Tcl("symbol undo; symbol redo"), "");
  EXPECT_EQ(Tcl("symbol pin add A 0 40 180"), "error: pin \"A\" exists already");
  ASSERT_TRUE(Active().edit("Whole", [](edif::CSymbol&) { return true; }));
  EXPECT_EQ(Tcl("symbol pin add B 0 60 180"), "B");
  EXPECT_EQ(Tcl("symbol pin add b 0 80 180"), "error: pin \"b\" exists already");
  Tcl("symbol new R2");
  EXPECT_EQ(Tcl("symbol pin add B 0 0 180"), "B");  // another symbol's pins
}

TEST_F(Documents, FilesModesAndNoHost) {
  const std::string path = (folder_ / "r1.sym").string();
  EXPECT_TRUE(symedit::exec_symedit_newsymbol_file(path, "R1"));
  EXPECT_EQ(symedit::FindOpenedDocument("\"" + path + "\""), &Active());
  EXPECT_FALSE(Active().FileUpdated());  // no file yet
  testkit::WriteWholeFile(path, "x");
  EXPECT_TRUE(Active().FileUpdated());
  Active().FileNameSet(path);  // read again
  EXPECT_FALSE(Active().FileUpdated());

  EXPECT_TRUE(symedit::exec_symedit_setmode_file("p.prj", true));
  EXPECT_EQ(se::getFlow(), 7);
  EXPECT_EQ(instance->defaultSkProjectGet(), "p.prj");
  EXPECT_TRUE(symedit::exec_symedit_setmode_file("", false));
  EXPECT_EQ(se::getFlow(), 1);

  instance->hostSet(nullptr);
  EXPECT_FALSE(symedit::exec_symedit_newsymbol("X"));
  EXPECT_EQ(Tcl("symbol new X"), "error: cannot create a symbol");
  EXPECT_FALSE(symedit::exec_symedit_closesymbol_active());
}

}  // namespace

// Closing documents in any order leaves the others in creation order, and a
// document created afterwards comes last, in the list and in the manager.
TEST_F(Documents, ClosingOutOfOrderKeepsCreationOrder) {
  for (const char* name : {"A", "B", "C", "D", "E"}) EXPECT_EQ(Tcl(std::string("symbol new ") + name), name);
  for (const char* name : {"D", "B"}) {
    EXPECT_EQ(Tcl(std::string("symbol active ") + name), name);
    EXPECT_EQ(Tcl("symbol close"), "");
  }
  const symedit::CDocumentsManager& documents = instance->documentsGet();
  EXPECT_EQ(documents.count(), 3u);
  EXPECT_EQ(Tcl("symbol new F"), "F");
  EXPECT_EQ(Tcl("symbol list"), "A C E F");
  Texts order;
  for (const symedit::CSeDocument* document : documents.documents()) order.push_back(document->NameGet());
  EXPECT_EQ(order, (Texts{"A", "C", "E", "F"}));
  EXPECT_EQ(Tcl("symbol active A"), "A");
  EXPECT_EQ(Tcl("symbol close"), "");
  EXPECT_EQ(documents.documents().size(), 3u);
  EXPECT_EQ(documents.documents().front()->NameGet(), "C");
  EXPECT_EQ(documents.find("B"), nullptr);
}
