/*
 * Drives the save, open, integrity and message dialogs without a user. A test queues scripted
 * answers, calls the function under test and then checks its result, the questions that were
 * recorded and the files and documents left behind. An answer serves one dialog, and a dialog
 * without one takes its default, No or cancel, which several tests use on purpose. Documents are
 * made through the view fixture's host, which keeps them alive, and the files are written below
 * folder_.
 */
#include "editor_gui/Dialogs.h"

#include <filesystem>

#include "edif/items.h"
#include "editor/FileMode.h"
#include "editor/SymbolFile.h"
#include "editor_test/gui.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace {

namespace fs = std::filesystem;

class Dialogs : public guitest::ViewFixture {
 protected:
  // Works because the host makes each new symbol the active document. The reference stays good
  // when more symbols are added, since the host owns each view through its own pointer. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value.
  symedit::CSeDocument& NewSymbol(const std::string& name) {
    EXPECT_TRUE(symedit::exec_symedit_newsymbol(name));
    return *instance->getActiveDocument();
  }
};

// No and Cancel both give save == false; only the cancelled flag tells them apart.
struct Answer {
  const char* name;
  const char* button;
  bool save;
  bool cancelled;
};

class AskForSave : public ::testing::TestWithParam<Answer> {};

TEST_P(AskForSave, TellsSaveAndCancel) {
  qtu::ScriptedMessageBoxes boxes;
  boxes.answer(GetParam().button);
  bool cancelled = false;
  EXPECT_EQ(symedit::AskForSave(nullptr, "R1", cancelled), GetParam().save);
  EXPECT_EQ(cancelled, GetParam().cancelled);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Symbol R1 has been modified.\nDo you want to save it?");
}

INSTANTIATE_TEST_SUITE_P(Buttons, AskForSave,
                         ::testing::Values(Answer{"Yes", "Yes", true, false}, Answer{"No", "No", false, false},
                                           Answer{"Cancel", "Cancel", false, true}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

struct Symbol {
  const char* name;
  const char* symbolName;
  std::vector<std::pair<const char*, cpp::CPoint>> pins;  // name, connection point
  // An empty box stands for a symbol without an outline, for which the place of the pins is not
  // checked.
  cpp::CBox outline;
  const char* problem;  // "" when the symbol passes
};

class Integrity : public ::testing::TestWithParam<Symbol> {};

TEST_P(Integrity, FindsTheFirstProblem) {
  edif::CSymbol symbol(GetParam().symbolName);
  symbol.OutlineSet(GetParam().outline);
  for (const auto& [name, connection] : GetParam().pins) {
    // The connection is set before the port is moved into the symbol, which then owns it and
    // leaves this pointer null.
    auto port = edif::CreatePort(name);
    port->SetConnection(connection);
    symbol.takeoverItem(std::move(port), edif::kNoItem);
  }
  std::string problem;
  // *problem == 0 holds for the empty string, so the check must return true exactly when no
  // problem is expected.
  EXPECT_EQ(symedit::check_symbol_integrity(symbol, problem), *GetParam().problem == 0);
  EXPECT_EQ(problem, GetParam().problem);
}

// With the outline from (0, 0) to (40, 40), the pin at (0, 30) lies on the left edge. (0, 50) has
// the right x, but 50 is past the edge's end at 40. The pair A and a shows that names clash
// regardless of case and that the message names the later pin.
INSTANTIATE_TEST_SUITE_P(
    Symbols, Integrity,
    ::testing::Values(
        Symbol{"Sound", "and2", {{"A", {0, 30}}, {"Y", {40, 20}}}, {0, 0, 40, 40}, ""},
        Symbol{"NoName", "", {}, {0, 0, 40, 40}, "The symbol has no name."},
        Symbol{"PinsShareAName", "and2", {{"A", {0, 30}}, {"a", {0, 10}}}, {0, 0, 40, 40}, "Two pins are named a."},
        Symbol{"PinOffTheOutline", "and2", {{"A", {-10, 30}}}, {0, 0, 40, 40},
               "Pin A does not lie on the symbol's outline."},
        Symbol{"PinBesideAnEdgeButPastItsEnd", "and2", {{"A", {0, 50}}}, {0, 0, 40, 40},
               "Pin A does not lie on the symbol's outline."},
        Symbol{"NoOutlineNoPlaceCheck", "and2", {{"A", {-10, 30}}}, {}, ""}),
    [](const ::testing::TestParamInfo<Symbol>& info) { return std::string(info.param.name); });

TEST_F(Dialogs, IntegrityQuestionLetsTheUserSaveAnyway) {
  symedit::CSeDocument& document = NewSymbol("and2");
  // takeoverItem() accepts a second pin of the same name, so the clash comes up only when the
  // symbol is checked.
  ASSERT_TRUE(document.edit("pins", [](edif::CSymbol& s) {
    s.takeoverItem(edif::CreatePort("A"), edif::kNoItem);
    s.takeoverItem(edif::CreatePort("A"), edif::kNoItem);
    return true;
  }));
  qtu::ScriptedMessageBoxes boxes;
  boxes.answer("Yes");
  EXPECT_TRUE(symedit::check_symbol_integrity_with_question(nullptr, document));
  EXPECT_FALSE(symedit::check_symbol_integrity_with_question(nullptr, document));  // unscripted: No, the default
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "Two pins are named A.\nSave anyway?");
}

TEST_F(Dialogs, SaveWithDialogWritesTheChosenSymbolFileAndMakesItTheDocumentsPlace) {
  symedit::CSeDocument& document = NewSymbol("R1");
  ASSERT_EQ(Tcl("symbol attribute set VALUE 10k 3"), "10k");
  const std::string path = (folder_ / "r1.sym").string();

  qtu::ScriptedFileDialogs files;
  files.choose({QString::fromStdString(path)});
  // Mode 0 asks for a file; the library test below passes 3 and is asked for a partition instead.
  ASSERT_TRUE(symedit::SaveSymbolWithDialog(nullptr, 0));
  ASSERT_EQ(files.calls().size(), 1u);
  // Only the first 15 characters, the length of "Symbols (*.sym)", are compared, so further
  // filters may follow.
  EXPECT_EQ(files.calls()[0].filter.toStdString().substr(0, 15), "Symbols (*.sym)");
  EXPECT_EQ(document.FileNameGet(), path);
  EXPECT_TRUE(document.AddedFlagGet());
  EXPECT_FALSE(document.modified());
  // The file is read back from disk, so the value is known to have been written and not just held
  // in the document.
  const auto saved = guitest::ReadSymbol(path);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(edif::get_attribute(saved->GetAttributes(), "VALUE", edif::CAttribute::kOwnerUser), "10k");

  // A cancelled dialog saves nothing and says so.
  Tcl("symbol attribute set VALUE 22k 3");
  // The one scripted path is used up, so this dialog counts as cancelled.
  EXPECT_FALSE(symedit::SaveSymbolWithDialog(nullptr, 0));
  EXPECT_TRUE(document.modified());
  // Without a dialog the document goes back to its file.
  EXPECT_TRUE(symedit::SaveSymbolWithoutDialog(nullptr, 0));
  EXPECT_EQ(edif::get_attribute(guitest::ReadSymbol(path)->GetAttributes(), "VALUE", edif::CAttribute::kOwnerUser),
            "22k");
}

TEST_F(Dialogs, SaveWithDialogInALibraryModeAsksForThePartition) {
  // The partitions offered are the folders below the library path, so they are made before the
  // save.
  fs::create_directories(folder_ / "lib" / "p1");
  fs::create_directories(folder_ / "lib" / "p2");
  instance->libDefaultPathSet((folder_ / "lib").string());
  symedit::CSeDocument& document = NewSymbol("R1");

  symedit::ScriptedChoices choices;
  choices.choose("p2");
  ASSERT_TRUE(symedit::SaveSymbolWithDialog(nullptr, 3));
  ASSERT_EQ(choices.shown().size(), 1u);
  EXPECT_EQ(choices.shown()[0].items, QStringList({"p1", "p2"}));
  EXPECT_EQ(document.PartitionGet(), "p2");
  // The file name comes from the symbol's name, not from a dialog: partition p2 and symbol R1 give
  // lib/p2/R1.sym.
  EXPECT_TRUE(fs::exists(folder_ / "lib" / "p2" / "R1.sym"));

  // Unscripted, the chooser is a cancel.
  EXPECT_FALSE(symedit::SaveSymbolWithDialog(nullptr, 3));
}

TEST_F(Dialogs, SaveAllAsksOnlyForDocumentsWithoutAPlace) {
  symedit::CSeDocument& kept = NewSymbol("R1");
  const std::string keptPath = (folder_ / "r1.sym").string();
  std::string error;
  ASSERT_TRUE(symedit::SaveDocument(kept, keptPath, error)) << error;
  // The command works on the active document, so it has to run before R2 is created and becomes
  // the active one.
  Tcl("symbol attribute set VALUE 1");
  NewSymbol("R2");
  NewSymbol("R3");

  qtu::ScriptedFileDialogs files;
  // There is one path for two documents without a place: R2 takes it and R3 finds none.
  files.choose({QString::fromStdString((folder_ / "r2.sym").string())});
  EXPECT_FALSE(symedit::SaveAllSymbolsWithDialog(nullptr, 0));  // R3's dialog is cancelled
  // Two calls, not three: R1 was modified too but went to its known file unasked. The cancel makes
  // the whole call return false, yet what was saved stays saved.
  EXPECT_EQ(files.calls().size(), 2u);
  EXPECT_FALSE(kept.modified());
  EXPECT_TRUE(fs::exists(folder_ / "r2.sym"));
}

TEST_F(Dialogs, OpenWithDialogOpensTheChosenFileAndKeepsItsPartition) {
  fs::create_directories(folder_ / "lib" / "p1");
  instance->libDefaultPathSet((folder_ / "lib").string());
  // The folder below the library path gives the partition: lib/p1/and2.sym belongs to p1.
  const std::string path = (folder_ / "lib" / "p1" / "and2.sym").string();
  fs::copy_file(SKEDRA_TEST_DATA "/and2.sym", path);

  qtu::ScriptedFileDialogs files;
  files.choose({QString::fromStdString(path)});
  ASSERT_TRUE(symedit::OpenDocumentWithDialog(nullptr, 3));
  // The start place is compared by its beginning only, so the dialog may also open further down in
  // the library.
  EXPECT_EQ(files.calls()[0].start.toStdString().substr(0, (folder_ / "lib").string().size()), (folder_ / "lib").string());
  symedit::CSeDocument* document = instance->getActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->NameGet(), "and2");
  EXPECT_EQ(document->PartitionGet(), "p1");
  EXPECT_FALSE(symedit::OpenDocumentWithDialog(nullptr, 3));  // cancelled
}

TEST(MessagesDialog, KeepsThePlaceTheDialogWasLeftAt) {
  std::vector<bsc::SMessagesDialog> shown;
  // The handler takes the place of the dialog: it records what would be shown and returns the
  // rectangle at which a user left it.
  auto previous = bsc::setMessagesDialogHandler([&](const bsc::SMessagesDialog& dialog) {
    shown.push_back(dialog);
    return QRect(5, 6, 300, 200);
  });
  QRect out;
  bsc::showErrorsAndWarnings(nullptr, "Symbol Editor", {"bad pin"}, {"odd name"}, QRect(1, 2, 3, 4), out);
  // The handler outlives the test unless it is put back, and it refers to the local list shown.
  bsc::setMessagesDialogHandler(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].errors, std::vector<std::string>{"bad pin"});
  EXPECT_EQ(shown[0].warnings, std::vector<std::string>{"odd name"});
  EXPECT_EQ(shown[0].geometry, QRect(1, 2, 3, 4));
  EXPECT_EQ(out, QRect(5, 6, 300, 200));
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
