/*
 * Drives the symbol editor without a window, through Tcl commands and C++ entry points, and
 * compares results, messages and notifications as text. The Documents fixture ties an interpreter,
 * an instance and a TestHost together. Commands that create, activate or close a document end in a
 * call to the host, which records it and keeps the documents; the tests then look at the active
 * document's history, items and flags. The copying test needs none of this: it turns a symbol and
 * its copy into text with Dump and compares the two.
 */
#include "editor/Document.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/FileMode.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/TclCommands.h"
#include "testkit/test_files.h"

namespace {

using Texts = std::vector<std::string>;

// A host without a window that keeps the documents it creates, as the
// editor's batch host does, and records the calls it gets.
class TestHost : public symedit::IHost {
 public:
  // Keeps a reference, so the instance must outlive the host; the fixture destroys the host first.
  explicit TestHost(symedit::CSeInstance& instance) : instance_(instance) {}

  // With no window there is nothing to hand out: these overrides answer null, false or an empty
  // icon and leave no entry in calls.
  pfd::IStatusBar* createStatusBar() override { return nullptr; }
  void* hostSlot2(void*) override { return nullptr; }
  QPixmap hostIcon() override { return QPixmap(); }
  bool hostSlot4(void*) override { return false; }
  void setHostCaption(const std::string&) override {}
  void* hostSlot6() override { return nullptr; }
  void* hostSlot7() override { return nullptr; }
  // Makes the document active under the name it starts with, and only then gives it a symbol of
  // the wanted name, or of its own name if none is given. Callers such as OpenSymbolFile expect
  // the new document to be the active one on return.
  bool addSymbol(void*, const std::string& name) override {
    calls.push_back("add " + name);
    auto document = std::make_shared<symedit::KBatchDocument>(instance_);
    instance_.setActiveDocument(document->NameGet(), 0);
    documents.push_back(document);
    const std::string symbolName = name.empty() ? document->NameGet() : name;
    document->addSymbol(std::make_shared<edif::CSymbol>(symbolName));
    document->activeSymbolGet().SetActiveSymbol(symbolName);
    return true;
  }
  // Records the call before the lookup, so an attempt on an unknown name appears in calls as well.
  bool activateSymbol(const std::string& name, int variant) override {
    calls.push_back("activate " + name);
    for (const auto& document : documents)
      if (document->NameGet() == name) return instance_.setActiveDocument(name, variant);
    return false;
  }
  // Erasing the entry gives up the host's share of the document. The first test expects it to be
  // gone from the list afterwards, with no document active.
  bool closeSymbol(const std::string& name, void*) override {
    calls.push_back("close " + name);
    const auto it = std::find_if(documents.begin(), documents.end(), [&](const auto& d) { return d->NameGet() == name; });
    if (it == documents.end()) return false;
    documents.erase(it);
    return true;
  }
  bool hostSlot11(void*) override { return false; }
  symedit::IPortList* portListAccess() override { return nullptr; }
  symedit::IToolbarAccess* toolbarAccess() override { return nullptr; }

  // The open documents in the order they were created; the shared pointers here keep them alive
  // for as long as they are open.
  std::vector<std::shared_ptr<symedit::KBatchDocument>> documents;
  Texts calls;

 private:
  symedit::CSeInstance& instance_;
};

// Logs each notification as a word or phrase, so that a test can compare order and content at
// once. The callback passes the new name first, while the log puts the old one first.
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
class Documents : public testkit::InWorkFolder {
 protected:
  // The order matters: the instance is initialized with the interpreter, the host is built on the
  // instance, and the commands are registered once both are in place.
  void SetUp() override {
    InWorkFolder::SetUp();
    interp = tcl::CreateInterpreter({"", "", "pfd"});
    instance = std::make_unique<symedit::CSeInstance>();
    instance->initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, "", "symedit", "", "",
                           "", "");
    host = std::make_unique<TestHost>(*instance);
    // The instance gets a plain pointer; the fixture stays the owner.
    instance->hostSet(host.get());
    symedit::RegisterInstanceCommands(*instance);
  }
  // Goes in reverse of SetUp: the host's documents were built on the instance, and the instance
  // was initialized with the interpreter, so each goes before what it uses.
  void TearDown() override {
    host.reset();
    instance.reset();
    interp.reset();
    InWorkFolder::TearDown();
  }
  // Evaluates the script; the result text, or "error: " and the message.
  std::string Tcl(const std::string& script) {
    // The one object receives either the result or the error message, which is why both come back
    // through the same string.
    tcl::CObject result;
    const bool ok = interp->Evaluate(script, &result, tcl::kEvalQuiet);
    return (ok ? "" : "error: ") + result.StringGet();
  }
  // Valid only while a document is active, as the pointer is followed without a check.
  symedit::CSeDocument& Active() { return *instance->getActiveDocument(); }

  // Declared before the instance that is initialized with it, so it is destroyed later.
  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp;
  std::unique_ptr<symedit::CSeInstance> instance;
  std::unique_ptr<TestHost> host;
};

TEST_F(Documents, NewActivateListRenameAndClose) {
  EXPECT_EQ(Tcl("symbol new R1"), "R1");
  EXPECT_EQ(Tcl("symbol new"), "Symbol1");  // unique among the open documents' names
  EXPECT_EQ(Tcl("symbol new C1"), "C1");
  EXPECT_EQ(Tcl("symbol list"), "R1 Symbol1 C1");
  EXPECT_EQ(Tcl("symbol active"), "C1");
  EXPECT_EQ(Tcl("symbol active R1"), "R1");
  // The failed activation must leave the active document alone, which the next line checks.
  EXPECT_EQ(Tcl("symbol active Nobody"), "error: no symbol named \"Nobody\"");
  EXPECT_EQ(Tcl("symbol active"), "R1");
  EXPECT_FALSE(Active().AddedFlagGet());  // not added until its first save

  // One receiver listens to a single document, the other to all documents through the instance.
  // Both must log the same events, since only the active document changes here.
  DocumentReceiver receiver, everyDocument;
  Active().registerNotify(&receiver);
  instance->registerDocumentNotify(&everyDocument);
  // The refused rename must notify nobody: the expected log below begins with the rename that
  // succeeds.
  EXPECT_EQ(Tcl("symbol rename C1"), "error: symbol \"C1\" exists already");
  // Braces make "R 2" one Tcl argument, and the list puts them back around the name for the same
  // reason.
  EXPECT_EQ(Tcl("symbol rename {R 2}"), "R 2");
  EXPECT_EQ(Tcl("symbol list"), "{R 2} Symbol1 C1");
  EXPECT_EQ(Tcl("symbol undo"), "");
  EXPECT_EQ(Tcl("symbol list"), "R1 Symbol1 C1");
  // The rename is enclosed by start and finish, whereas undoing it reports only the reversed
  // rename and the modified flag.
  const Texts expected{"start", "renamed R1 to R 2", "modified", "finish", "renamed R 2 to R1", "modified"};
  EXPECT_EQ(receiver.log, expected);
  EXPECT_EQ(everyDocument.log, expected);
  // Both receivers are locals of this test, while the instance lives until TearDown, so they are
  // taken off before they go out of scope.
  Active().unregisterNotify(&receiver);
  instance->unregisterDocumentNotify(&everyDocument);

  EXPECT_EQ(Tcl("symbol close"), "");
  EXPECT_EQ(Tcl("symbol list"), "Symbol1 C1");
  // Closing activates no other document, although two are still open.
  EXPECT_EQ(Tcl("symbol active"), "");
  EXPECT_EQ(Tcl("symbol close"), "error: no active symbol");
  // Only creating, activating and closing reach the host. Listing, asking for the active name,
  // renaming and undoing leave no entry, nor does the second close, which fails for want of an
  // active symbol.
  EXPECT_EQ(host->calls, (Texts{"add R1", "add Symbol1", "add C1", "activate R1", "activate Nobody", "close R1"}));
  EXPECT_EQ(Tcl("symbol"), "error: unknown or missing subcommand: must be one of active, attribute, close, line, "
                           "list, new, rect, redo, rename, text, undo");
  EXPECT_EQ(Tcl("symbol new a b"), "error: wrong # args: should be \"symbol new ?name?\"");
}

TEST_F(Documents, EveryEditIsOneUndoStep) {
  Tcl("symbol new R1");
  // Taken after the symbol is created, so the checks count only the edits of this test, whatever
  // the creation itself put into the history.
  const std::size_t before = Active().historyGet().undoCount();
  EXPECT_EQ(Tcl("symbol rect 0 -20 40 20"), "");
  EXPECT_EQ(Tcl("symbol line 0 0 10 0 10 10"), "");
  EXPECT_EQ(Tcl("symbol text 5 5 {R 1}"), "");
  EXPECT_EQ(Tcl("symbol attribute set VALUE 10k"), "10k");
  const auto& history = Active().historyGet();
  EXPECT_EQ(history.undoCount(), before + 4);
  EXPECT_TRUE(history.canUndo());
  // Descriptions come newest first: the attribute was set last, the text just before it.
  EXPECT_EQ(history.undoDescriptions(2), (Texts{"Set attribute VALUE", "Add text"}));
  EXPECT_TRUE(Active().modified());
  // Rectangle, line and text: a line of three points is one item, and an attribute is none.
  EXPECT_EQ(Active().activeSymbolPtr()->GetItems().size(), 3u);

  // Failing commands change nothing.
  EXPECT_EQ(Tcl("symbol rect 0 0 a 1"), "error: expected integer but got \"a\"");
  EXPECT_EQ(Tcl("symbol line 0 0 1 1 2"), "error: a line needs pairs of coordinates");
  EXPECT_EQ(Tcl("symbol attribute delete NONE"), "error: no attribute \"NONE\"");
  EXPECT_EQ(Tcl("symbol attribute frob X"), "error: unknown attribute action \"frob\": must be set, get or delete");
  // None of the four failing commands may leave a step to undo.
  EXPECT_EQ(history.undoCount(), before + 4);

  EXPECT_EQ(Tcl("symbol undo"), "");
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "error: no attribute \"VALUE\"");
  EXPECT_EQ(Tcl("symbol redo"), "");
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "10k");
  EXPECT_EQ(Tcl("symbol redo"), "error: nothing to redo");
  // All four steps are applied at this point. Undoing three takes back the attribute, the text and
  // the line, so only the rectangle remains.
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
  // One VALUE without a given owner and one of owner 1; setting 22k took the place of 10k and
  // added none.
  EXPECT_EQ(Active().activeSymbolPtr()->GetAttributes().size(), 2u);
  EXPECT_EQ(Tcl("symbol attribute delete VALUE 1"), "");
  EXPECT_EQ(Tcl("symbol attribute get VALUE 1"), "error: no attribute \"VALUE\"");
}

TEST_F(Documents, HistoryKeepsOneHundredSteps) {
  Tcl("symbol new R1");
  EXPECT_EQ(Tcl("for {set i 0} {$i < 101} {incr i} { symbol text 0 $i t$i }"), "");
  // The loop makes 101 edits, one step each. The limit of 100 drops the oldest step, the one that
  // added t0, but not its text.
  EXPECT_EQ(Active().historyGet().undoCount(), 100u);
  // Asking for more steps than there are is no error: it undoes all 100. Only an undo with nothing
  // left fails, as the last line shows.
  EXPECT_EQ(Tcl("symbol undo 1000"), "");
  EXPECT_EQ(Active().activeSymbolPtr()->GetItems().size(), 1u);  // the first edit fell off
  EXPECT_EQ(Tcl("symbol undo"), "error: nothing to undo");
}

TEST_F(Documents, FilesModesAndNoHost) {
  const std::string path = (folder_ / "r1.sym").string();
  // Gives the document a path but writes no file, so the checks below can watch the file appear.
  EXPECT_TRUE(symedit::exec_symedit_newsymbol_file(path, "R1"));
  // The search accepts a path in quotation marks and still matches the plain one.
  EXPECT_EQ(symedit::FindOpenedDocument("\"" + path + "\""), &Active());
  EXPECT_FALSE(Active().FileUpdated());  // no file yet
  testkit::WriteWholeFile(path, "x");
  // The file came into being after the document took its path, which counts as a change on disk.
  EXPECT_TRUE(Active().FileUpdated());
  // Setting the same name again takes the file's present state as the known one, so the change is
  // no longer reported.
  Active().FileNameSet(path);  // read again
  EXPECT_FALSE(Active().FileUpdated());

  EXPECT_TRUE(symedit::exec_symedit_setmode_file("p.prj", true));
  EXPECT_EQ(se::getFlow(), 7);
  EXPECT_EQ(instance->defaultSkProjectGet(), "p.prj");
  EXPECT_TRUE(symedit::exec_symedit_setmode_file("", false));
  EXPECT_EQ(se::getFlow(), 1);

  // Without a host the calls must fail with false, or with an error in Tcl, and not follow the
  // null pointer.
  instance->hostSet(nullptr);
  EXPECT_FALSE(symedit::exec_symedit_newsymbol("X"));
  EXPECT_EQ(Tcl("symbol new X"), "error: cannot create a symbol");
  EXPECT_FALSE(symedit::exec_symedit_closesymbol_active());
}

// Every item of a symbol as one line of text.
class Dump : public edif::CConstItemVisitor {
 public:
  void visitRect(const edif::CItem& i, const edif::IRect& f, const edif::CGraphics& g) override {
    Line(i, "rect " + Box(f.GetBox()) + Graphics(g));
  }
  void visitLine(const edif::CItem& i, const edif::ILine& f, const edif::CGraphics& g) override {
    Line(i, "line " + Points(f.GetPoints()) + Graphics(g));
  }
  void visitEllipse(const edif::CItem& i, const edif::IEllipse& f, const edif::CGraphics& g) override {
    Line(i, "ellipse " + Box(f.GetBox()) + Graphics(g));
  }
  void visitBezier(const edif::CItem& i, const edif::IBezier& f, const edif::CGraphics& g) override {
    Line(i, "bezier " + Points(f.GetPoints()) + Graphics(g));
  }
  void visitArc(const edif::CItem& i, const edif::IArc& f, const edif::CGraphics& g) override {
    Line(i, "arc " + Points(f.GetPoints()) + Graphics(g));
  }
  // Text items are written with their origin but without pen or brush, as the visitor is handed no
  // graphics for them.
  void visitText(const edif::CItem& i, const edif::IText& f) override {
    Line(i, "text " + f.GetText() + " " + Points({f.GetOrigin()}));
  }
  // The kinds from here to visitComponent are told apart by kind and name only.
  void visitPin(const edif::CItem& i, const edif::IPin& f) override { Line(i, "pin " + f.GetName()); }
  void visitPort(const edif::CItem& i, const edif::IPort& f) override { Line(i, "port " + f.GetName()); }
  void visitBitmap(const edif::CItem& i, const edif::IBitmap& f) override { Line(i, "bitmap " + f.GetName()); }
  void visitState(const edif::CItem& i, const edif::IState& f) override { Line(i, "state " + f.GetName()); }
  void visitTransition(const edif::CItem& i, const edif::ITransition& f) override { Line(i, "transition " + f.GetName()); }
  void visitIOCell(const edif::CItem& i, const edif::IIOCell& f) override { Line(i, "iocell " + f.GetName()); }
  void visitComponent(const edif::CItem& i, const edif::IComponent& f) override { Line(i, "component " + f.GetName()); }
  // The cast to a reference throws for an item of another class, so any further kind that arrives
  // here would fail the test instead of being dumped wrongly.
  void visitOther(const edif::CItem& i, int kind) override {
    const auto& c = dynamic_cast<const edif::COffPageConnector&>(i);
    Line(i, "other " + std::to_string(kind) + " " + c.GetTemplate() + " " + Points({c.GetOrigin()}) + " " +
                std::to_string(c.GetAngle()));
  }
  std::string text;

 private:
  // A box becomes its two corners: one from (0,0) to (10,5) gives "(0,0)(10,5)".
  static std::string Box(const cpp::CBox& b) { return Points({b.GetMin(), b.GetMax()}); }
  static std::string Points(const std::vector<cpp::CPoint>& points) {
    std::string t;
    for (const auto& p : points) t += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return t;
  }
  // A pen or brush that is not set writes nothing, so a copy that gained or lost one differs in
  // the text. A colour is written by its red part.
  static std::string Graphics(const edif::CGraphics& g) {
    std::string t;
    if (const auto& pen = g.GetPen())
      t += " c" + std::to_string(pen->color.GetRed()) + " l" + std::to_string(pen->style) + " w" +
           std::to_string(pen->width);
    if (const auto& brush = g.GetBrush())
      t += " b" + std::to_string(brush->color.GetRed()) + " f" + std::to_string(brush->style);
    return t;
  }
  // Adds the part common to every kind: the id, a mark if hidden, and the item's attributes. The
  // rectangle of the test below begins with "7 hidden rect" and ends with "[NOTE=n]".
  void Line(const edif::CItem& i, const std::string& what) {
    text += std::to_string(i.GetId()) + (i.IsVisible() ? " " : " hidden ") + what;
    for (const auto& a : i.GetAttributes()) text += " [" + a.GetName() + "=" + a.GetValue() + "]";
    text += "\n";
  }
};

// The first line holds the symbol's name and own attributes, here "S VALUE=1k;", and the items
// follow in the order they are visited, so a change of order shows as well.
std::string DumpOf(const edif::CSymbol& symbol) {
  Dump dump;
  symbol.Accept(dump);
  std::string attributes;
  for (const auto& a : symbol.GetAttributes()) attributes += a.GetName() + "=" + a.GetValue() + ";";
  return symbol.NameGet() + " " + attributes + "\n" + dump.text;
}

TEST(CopySymbol, CopiesEveryItemKindWithIdsAndAttributes) {
  edif::CSymbol symbol("S");
  symbol.GetAttributes().insertAttribute(edif::CAttribute("VALUE", "1k", 3, 0, true, 1));
  // The id is set before the symbol takes the item over, since the pointer is moved away in that
  // step. The ids are out of order, 7 before 3, so a copy that numbered its items afresh would
  // differ.
  auto add = [&](std::unique_ptr<edif::CItem> item, edif::HITEM id) {
    item->SetId(id);
    symbol.takeoverItem(std::move(item));
  };
  // This item alone gets a pen, an attribute and the hidden state, so it checks that a copy
  // carries these over.
  auto rect = std::make_unique<edif::CRect>(cpp::CBox(0, 0, 10, 5));
  rect->Graphics().SetPen(edif::CPen{cpp::CColor(1, 2, 3), 1, 4});
  rect->SetVisible(false);
  rect->GetAttributes().insertAttribute(edif::CAttribute("NOTE", "n", 2, 0, false, 0));
  add(std::move(rect), 7);
  add(std::make_unique<edif::CLine>(std::vector<cpp::CPoint>{{0, 0}, {1, 1}}), 3);
  add(std::make_unique<edif::CEllipse>(cpp::CBox(1, 1, 2, 2)), 4);
  add(std::make_unique<edif::CBezier>(std::vector<cpp::CPoint>{{0, 0}, {1, 2}, {3, 4}, {5, 6}}), 5);
  add(std::make_unique<edif::CArc>(std::vector<cpp::CPoint>{{0, 0}, {1, 1}, {2, 0}}), 6);
  add(std::make_unique<edif::CText>("label", cpp::CPoint(9, 9)), 8);
  add(std::make_unique<edif::CPin>("A"), 9);
  add(std::make_unique<edif::CPort>("P"), 10);
  add(std::make_unique<edif::CBitmap>("B"), 11);
  add(std::make_unique<edif::CState>("S1"), 12);
  add(std::make_unique<edif::CTransition>("T1"), 13);
  add(std::make_unique<edif::CIOCell>("IO"), 14);
  add(std::make_unique<edif::CComponent>("U1"), 15);
  add(std::make_unique<edif::COffPageConnector>("OFF", cpp::CPoint(3, 4), 90), 16);

  const std::shared_ptr<edif::CSymbol> copy = symedit::CopySymbol(symbol);
  EXPECT_EQ(DumpOf(*copy), DumpOf(symbol));
  // One item for each of the fourteen visit methods of Dump.
  EXPECT_EQ(copy->GetItems().size(), 14u);
  // Equal text could also come from shared items; different addresses show that the first item was
  // really copied.
  EXPECT_NE(copy->GetItems().front().get(), symbol.GetItems().front().get());
  // The copy hands out new ids above every id it holds.
  EXPECT_EQ(copy->NextFreeId(), 17);
}

}  // namespace
