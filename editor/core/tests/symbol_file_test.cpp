// Symbol files through the editor's Tcl commands: a symbol built, saved and
// opened again by a second instance; files that do not open; pins; saving.
#include "editor/SymbolFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cpp/tcl.h"
#include "edif/helpers.h"
#include "edif/tempfile.h"
#include "editor/FileMode.h"
#include "editor/Interpreter.h"
#include "editor/TclCommands.h"
#include "editor_test/host.h"
#include "testkit/test_files.h"

namespace {

using editortest::Texts;

// One run of the editor: an instance whose profile lives in the test's
// folder, with its interpreter, commands and host.
struct EditorRun {
  // The order matters: the instance is initialised with the interpreter and command manager, then
  // gets its host, and only then are the Tcl commands registered. The last step sets the Tcl
  // variable dir, quoted so that a folder name with spaces stays one word, and the scripts below
  // build their paths from it.
  explicit EditorRun(const std::string& folder) {
    instance.initInstance("nvx_symedit_2007.ini", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, "",
                          "symedit", "", "", "", "");
    instance.hostSet(&host);
    symedit::RegisterInstanceCommands(instance);
    Tcl("set dir " + cpp::TclQuote(folder));
  }
  // The host is declared last and so is destroyed first. Clearing the pointer here keeps the
  // instance from holding a dead host while it is destroyed in turn.
  ~EditorRun() { instance.hostSet(nullptr); }

  // The result text, or "error: " and the message.
  std::string Tcl(const std::string& script) { return editortest::EvalTcl(*interp, script); }
  symedit::CSeDocument& Active() { return *instance.getActiveDocument(); }

  // Declaration order is part of the design: the instance is given the interpreter and commands,
  // and the host holds a reference to the instance, so each member outlives the ones that use it.
  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp = tcl::CreateInterpreter({"", "", "pfd"});
  symedit::CSeInstance instance;
  editortest::TestHost host{instance};
};

class SymbolFiles : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    // This is the variable name that EditorRun passes to initInstance, so it has to be set before
    // a test makes its first EditorRun.
    ini_ = std::make_unique<testkit::ScopedEnv>("SYMBOLEDITOR_INI_DIR", (folder_ / "ini").c_str());
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, while the work folder's own teardown is still to come.
    ini_.reset();
    InWorkFolder::TearDown();
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::unique_ptr<testkit::ScopedEnv> ini_;
};

TEST_F(SymbolFiles, ASymbolBuiltAndSavedOpensInTheNextRunWithItsPinRectangleAndAttribute) {
  {
    // The inner block destroys this run before the next one starts, so only the saved file can
    // carry the symbol over.
    EditorRun run(folder_.string());
    // A script returns the result of its last command, here the path that the save reports.
    EXPECT_EQ(run.Tcl("symbol new R1; symbol pin add A 0 0 180 30; symbol rect 0 -20 40 20; "
                      "symbol attribute set VALUE 10k; symbol save $dir/r1.sym"),
              Path("r1.sym"));
    EXPECT_TRUE(run.Active().AddedFlagGet());
    EXPECT_FALSE(run.Active().modified());
  }
  EditorRun run(folder_.string());
  EXPECT_EQ(run.Tcl("symbol open $dir/r1.sym; symbol attribute get VALUE"), "10k");
  EXPECT_EQ(run.Tcl("symbol list"), "R1");
  EXPECT_EQ(run.Tcl("symbol pin list"), "{A 0 0 180 30}");
  const edif::CSymbol& symbol = *run.Active().activeSymbolPtr();
  // Only the pin and the rectangle are items, in the order they were added; the attribute is kept
  // apart from them.
  ASSERT_EQ(symbol.GetItems().size(), 2u);
  const auto* port = dynamic_cast<const edif::CPort*>(symbol.GetItems()[0].get());
  ASSERT_NE(port, nullptr);
  ASSERT_EQ(port->Items().GetItems().size(), 1u);  // the pin line, from the body to the connection
  // The pin connects at 0,0 and its angle of 180 points left, so a length of 30 puts the body end
  // at 30,0.
  EXPECT_EQ(dynamic_cast<const edif::CLine&>(*port->Items().GetItems()[0]).GetPoints(),
            (std::vector<cpp::CPoint>{{30, 0}, {0, 0}}));
  const auto* rect = dynamic_cast<const edif::CRect*>(symbol.GetItems()[1].get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetBox(), cpp::CBox(0, -20, 40, 20));
  EXPECT_TRUE(run.Active().AddedFlagGet());
  EXPECT_FALSE(run.Active().modified());
  EXPECT_EQ(run.Active().FileNameGet(), Path("r1.sym"));
  // The attribute belongs to the owner of the flow's attributes.
  EXPECT_EQ(symbol.GetAttributes().getAttribute("VALUE", edif::format2owner(se::getFlow()))->GetValue(), "10k");

  // An edit, then a save to the document's own file.
  EXPECT_EQ(run.Tcl("symbol attribute set VALUE 22k"), "22k");
  EXPECT_TRUE(run.Active().modified());
  // Without a path the save goes to the file the document was opened from.
  EXPECT_EQ(run.Tcl("symbol save"), Path("r1.sym"));
  EXPECT_FALSE(run.Active().modified());
  // Opening an open file brings its document to the front.
  EXPECT_EQ(run.Tcl("symbol new Other; opendb $dir/r1.sym"), "R1");
  // Still two entries: opening R1 again adds no second document.
  EXPECT_EQ(run.Tcl("symbol list"), "R1 Other");
  EXPECT_EQ(run.Tcl("symbol attribute get VALUE"), "22k");
}

// The reader stops at the first NUL byte: /dev/zero ends at once.
TEST_F(SymbolFiles, AStreamOfNulBytesEndsAtOnce) {
  testkit::WriteWholeFile(Path("nul.sym"), std::string("skedra-symbol-document 1\n") + '\0' + "rest\n");
  EditorRun run(folder_.string());
  EXPECT_EQ(run.Tcl("symbol open /dev/zero"),
            "error: cannot open symbol file: /dev/zero (line 1: not a text line)");
  EXPECT_EQ(run.Tcl("symbol open $dir/nul.sym"),
            "error: cannot open symbol file: " + Path("nul.sym") + " (line 2: not a text line)");
  EXPECT_EQ(run.Tcl("symbol list"), "");
}

TEST_F(SymbolFiles, AFileThatDoesNotOpenIsAnErrorThatChangesNothing) {
  testkit::WriteWholeFile(Path("broken.sym"), "skedra-symbol-document 1\nnonsense\n");
  // This file is well formed to its end, so it gets past the parser and is refused only for
  // holding no symbol.
  testkit::WriteWholeFile(Path("empty-doc.sym"), "skedra-symbol-document 1\ndocument \"d\" \"\" \"F\" 10 \"\" \"\"\nend\n");
  {  // two symbols in one file
    // The document is written directly, since WriteSymbolFile takes a single symbol and could not
    // produce this case.
    edif::CEdifDocument document;
    document.InitializeEmpty("FONT_0");
    auto& view = document.insertLib(std::make_shared<edif::CLibrary>("l"))
                     .insertCell(std::make_shared<edif::CCell>("c"))
                     .insertView(std::make_shared<edif::CView>("symbol"));
    view.insertSymbol(std::make_shared<edif::CSymbol>("A"));
    view.insertSymbol(std::make_shared<edif::CSymbol>("B"));
    std::string message;
    ASSERT_TRUE(edif::writeTempFile(document, Path("two.sym"), false, message)) << message;
  }
  EditorRun run(folder_.string());
  // An open document gives the checks after the loop something that a failed open could disturb.
  run.Tcl("symbol new Kept");
  const struct {
    const char* file;
    std::string reason;
  } cases[] = {
      {"missing.sym", "cannot open the file: No such file or directory"},
      {"broken.sym", "line 2: expected document"},
      {"empty-doc.sym", "the file holds no symbol"},
      {"two.sym", "the file holds 2 symbols, not one"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run.Tcl(std::string("symbol open $dir/") + c.file),
              "error: cannot open symbol file: " + Path(c.file) + " (" + c.reason + ")")
        << c.file;
  }
  EXPECT_EQ(run.Tcl("opendb $dir/missing.sym"),
            "error: cannot open symbol file: " + Path("missing.sym") + " (cannot open the file: No such file or directory)");
  EXPECT_EQ(run.Tcl("symbol list"), "Kept");
  // The one call comes from "symbol new"; no failed open got as far as asking the host for a
  // document.
  EXPECT_EQ(run.host.calls, (Texts{"add Kept"}));
  // A new symbol has no file to be saved in until one is named.
  EXPECT_EQ(run.Tcl("symbol save"), "error: the symbol Kept has no file to be saved in");
  EXPECT_FALSE(run.Active().AddedFlagGet());
  EXPECT_EQ(run.Tcl("symbol save $dir/no/such/folder/k.sym"),
            "error: cannot write symbol file " + Path("no/such/folder/k.sym") + ": No such file or directory");
  // A failed write leaves the flag unset, so the document still does not count as having a file.
  EXPECT_FALSE(run.Active().AddedFlagGet());
}

TEST_F(SymbolFiles, OpeningNamesAnUnnamedSymbolAndFreezesItsInterfaceOnRequest) {
  std::string error;
  ASSERT_TRUE(symedit::WriteSymbolFile(edif::CSymbol(""), Path("unnamed.sym"), error)) << error;
  EditorRun run(folder_.string());
  // The second argument becomes the name of a symbol that has none in its file, and true freezes
  // the interface, which makes the pin command below fail.
  EXPECT_TRUE(symedit::exec_symedit_opensymbol_file(Path("unnamed.sym"), "unnamed.sym", true));
  EXPECT_EQ(run.Tcl("symbol active"), "unnamed.sym");
  EXPECT_EQ(run.Tcl("symbol pin add A 0 0 90"), "error: the interface of symbol unnamed.sym is frozen");
  EXPECT_FALSE(symedit::exec_symedit_opensymbol_file(Path("missing.sym"), "m", false));
  EXPECT_EQ(run.Tcl("symbol list"), "unnamed.sym");
}

TEST_F(SymbolFiles, PinsPointAwayFromTheBodyAndRefuseBadWords) {
  EditorRun run(folder_.string());
  run.Tcl("symbol new P");
  EXPECT_EQ(run.Tcl("symbol pin add N 0 10 90 5; symbol pin add S 0 -10 270; symbol pin add E 10 0 0 0"), "E");
  // S was added without a length and gets the default of 30; an explicit 0, as for E, is kept.
  EXPECT_EQ(run.Tcl("symbol pin list"), "{N 0 10 90 5} {S 0 -10 270 30} {E 10 0 0 0}");
  // Both at() and the reference casts throw on a missing or different item, so a wrong shape fails
  // the test instead of reading through a null pointer.
  const auto line = [&](std::size_t at) {
    const auto& port = dynamic_cast<const edif::CPort&>(*run.Active().activeSymbolPtr()->GetItems().at(at));
    return dynamic_cast<const edif::CLine&>(*port.Items().GetItems().at(0)).GetPoints();
  };
  // N connects at 0,10 and points up with length 5, so its body end is at 0,10 - 5 = 0,5. S points
  // down from 0,-10, which puts its body end at 0,-10 + 30 = 0,20.
  EXPECT_EQ(line(0), (std::vector<cpp::CPoint>{{0, 5}, {0, 10}}));
  EXPECT_EQ(line(1), (std::vector<cpp::CPoint>{{0, 20}, {0, -10}}));
  // The first case shows that pin names are compared without regard to case: "n" clashes with the
  // N added above.
  const struct {
    const char* script;
    const char* error;
  } refused[] = {
      {"symbol pin add n 0 0 0", "pin \"n\" exists already"},
      {"symbol pin add Q 0 0 45", "a pin's angle must be 0, 90, 180 or 270"},
      {"symbol pin add Q 0 0 0 -1", "a pin's length must not be negative"},
      {"symbol pin add Q x 0 0", "expected integer but got \"x\""},
      {"symbol pin add {} 0 0 0", "a pin needs a name"},
      {"symbol pin add Q 0 0", "wrong # args: should be \"symbol pin add name x y angle ?length?\""},
      {"symbol pin list x", "wrong # args: should be \"symbol pin list\""},
      {"symbol pin move Q", "unknown pin action \"move\": must be add or list"},
  };
  for (const auto& r : refused) EXPECT_EQ(run.Tcl(r.script), std::string("error: ") + r.error) << r.script;
  // One undo step for each of the three pins added; the refused commands leave none.
  EXPECT_EQ(run.Active().historyGet().undoCount(), 3u);
}

}  // namespace
