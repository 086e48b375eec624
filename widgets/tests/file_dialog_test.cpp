// The file dialog with scripted choices, and the message-box seam.
#include "widgets/file_dialog.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "qt_test_main.h"
#include "testkit/test_files.h"
#include "widgets/application.h"
#include "widgets/message_box.h"

namespace {

namespace fs = std::filesystem;

// Runs the file dialog and the message-box functions without a user: a test queues choices and
// answers, runs the dialog, then checks both what it returned and what the script recorded, such
// as caption, filter and start. Choices are used up in the order queued, one per dialog shown, and
// an empty queue acts as a cancel, so everything must be queued before the exec call that needs
// it. The last tests do without a script on the offscreen platform, where the default answer or a
// cancel comes back and a line goes to stderr.
class FileDialog : public testkit::InWorkFolder {
 protected:
  // A fixture member is built anew for each test, so the indexes into calls() and questions()
  // count from that test's first dialog.
  qtu::ScriptedFileDialogs dialogs_;
};

TEST_F(FileDialog, FilterEntriesAndTheAllFilesEntry) {
  qtu::CFileDialog dialog;
  // Semicolons separate the extensions and each bare one gains "*.", so "sym;1" gives "*.sym *.1".
  dialog.setFilter("Symbols", "sym;1");
  EXPECT_EQ(dialog.dialogFilter(), "Symbols (*.sym *.1);;All Files (*.*)");
  // The list form takes whole patterns: "*.lib" gets no second "*." and "sym.tbl" stays a file
  // name. The new entry goes before All Files, which stays last.
  dialog.addFilter("Libraries", std::vector<std::string>{"*.lib", "sym.tbl"});
  EXPECT_EQ(dialog.dialogFilter(), "Symbols (*.sym *.1);;Libraries (*.lib sym.tbl);;All Files (*.*)");
  // The first entry stays the default and the selected one.
  EXPECT_EQ(dialog.selectedFilterDescription(), "Symbols");
  EXPECT_EQ(dialog.selectedFilterExtension(), "sym");
  dialog.setSelectedFilter("Libraries");
  EXPECT_EQ(dialog.selectedFilterExtension(), "lib");
  // A description that matches no entry leaves the selection where it was, on Libraries.
  dialog.setSelectedFilter("Unknown");
  EXPECT_EQ(dialog.selectedFilterDescription(), "Libraries");
  dialog.setAllFilesFilter(false);
  EXPECT_EQ(dialog.dialogFilter(), "Symbols (*.sym *.1);;Libraries (*.lib sym.tbl)");

  EXPECT_EQ(qtu::CFileDialog::extensionOfPattern("*.sym"), "sym");
  EXPECT_EQ(qtu::CFileDialog::extensionOfPattern("sym"), "sym");
  // Only the part up to the first dot is dropped, so "a.tar.gz" gives "tar.gz" and not "gz". A
  // pattern without a dot is itself the extension.
  EXPECT_EQ(qtu::CFileDialog::extensionOfPattern("a.tar.gz"), "tar.gz");

  // With no filter set, All Files is the only entry and thus the selected one.
  qtu::CFileDialog bare;
  EXPECT_EQ(bare.dialogFilter(), "All Files (*.*)");
  EXPECT_EQ(bare.selectedFilterDescription(), "All Files");
}

TEST_F(FileDialog, ChosenNameIsCompletedUnderTheDefaultEntryOnly) {
  qtu::CFileDialog dialog;
  dialog.setCaption("Open Symbol");
  dialog.setDirectory(folder_.string());
  dialog.setFilter("Symbols", "sym;1");
  // The name is given bare on purpose: the default entry completes it with its first extension,
  // "sym" and not "1". The file is never created, so execOpen succeeds for a name that is not on
  // disk.
  dialogs_.choose({QString::fromStdString((folder_ / "a").string())});
  ASSERT_TRUE(dialog.execOpen());
  EXPECT_EQ(dialog.fileName(), (folder_ / "a.sym").string());
  EXPECT_EQ(dialog.directory(), folder_.string());
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_EQ(dialogs_.calls()[0].caption, "Open Symbol");
  EXPECT_EQ(dialogs_.calls()[0].filter, "Symbols (*.sym *.1);;All Files (*.*)");
  EXPECT_EQ(dialogs_.calls()[0].selectedFilter, "Symbols (*.sym *.1)");

  // The second argument is the entry picked in the dialog. Under All Files the name "a" stays
  // bare, and the directory moves to that of the choice.
  dialogs_.choose({QString::fromStdString((folder_ / "sub" / "a").string())}, "All Files (*.*)");
  ASSERT_TRUE(dialog.execOpen());
  EXPECT_EQ(dialog.fileName(), (folder_ / "sub" / "a").string());
  EXPECT_EQ(dialog.selectedFilterDescription(), "All Files");
  EXPECT_EQ(dialog.directory(), (folder_ / "sub").string());
  // The dialog starts at the last choice.
  EXPECT_EQ(dialogs_.calls()[1].start, QString::fromStdString((folder_ / "a.sym").string()));
}

TEST_F(FileDialog, StartsAtTheFileNameInsideTheDirectory) {
  qtu::CFileDialog dialog;
  dialog.setDirectory("/lib/symbols");
  dialog.setFileName("and.sym");
  // Nothing is queued, so both runs are cancels, but each is still recorded with its start path.
  dialog.execOpen();
  dialog.setDirectory("/lib/symbols");
  // An absolute file name wins over the directory, whereas the relative "and.sym" above is joined
  // to it.
  dialog.setFileName("/elsewhere/or.sym");
  dialog.execOpen();
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  EXPECT_EQ(dialogs_.calls()[0].start, "/lib/symbols/and.sym");
  EXPECT_EQ(dialogs_.calls()[1].start, "/elsewhere/or.sym");
}

TEST_F(FileDialog, CancelLeavesTheFileNameEmpty) {
  qtu::CFileDialog dialog;
  dialog.setFileName("preset.sym");
  dialog.setDirectory("/kept");
  // A cancel clears even a name set beforehand, so a caller that ignores the result finds no stale
  // name. The directory is kept, after a cancelled execDirectory too.
  EXPECT_FALSE(dialog.execOpen());
  EXPECT_EQ(dialog.fileName(), "");
  EXPECT_FALSE(dialog.execDirectory());
  EXPECT_EQ(dialog.directory(), "/kept");
  dialogs_.choose({"/chosen/folder"});
  EXPECT_TRUE(dialog.execDirectory());
  EXPECT_EQ(dialog.directory(), "/chosen/folder");
}

TEST_F(FileDialog, OpenMultiHoldsOnlyTheLastChoice) {
  qtu::CFileDialog dialog;
  dialog.setFilter("Symbols", "sym");
  // One choose call answers one dialog: this list is a multiple selection, the next call a second
  // run. Each name is completed on its own, so "/x/one" gains ".sym" and "/x/two.sym" stays.
  dialogs_.choose({"/x/one", "/x/two.sym"});
  dialogs_.choose({"/y/three"});
  ASSERT_TRUE(dialog.execOpenMulti());
  EXPECT_EQ(dialog.fileNames(), (std::vector<std::string>{"/x/one.sym", "/x/two.sym"}));
  ASSERT_TRUE(dialog.execOpenMulti());
  EXPECT_EQ(dialog.fileNames(), std::vector<std::string>{"/y/three.sym"});
  EXPECT_EQ(dialog.fileName(), "/y/three.sym");
  EXPECT_EQ(dialog.directory(), "/y");
  // The queue is empty by the third run, and that cancel drops "/y/three.sym" from the list.
  EXPECT_FALSE(dialog.execOpenMulti());
  EXPECT_TRUE(dialog.fileNames().empty());
}

// One row of the overwrite test. The three file choices are the same for every row, and the
// answers alone decide how many are used: dialogsShown is one more than the number of "&No"
// answers.
struct OverwriteRun {
  const char* name;
  std::vector<QString> answers;  // to the overwrite questions, in order
  bool result;
  std::size_t dialogsShown;
  // The name left in the dialog, also after a refusal: cancelling the question keeps "taken.sym",
  // unlike cancelling the file dialog itself.
  const char* finalName;
};

class OverwriteQuestion : public FileDialog, public ::testing::WithParamInterface<OverwriteRun> {};

TEST_P(OverwriteQuestion, DecidesAsAnswered) {
  // Both files must exist before execSave, as only a name already on disk raises the question.
  // "free.sym" is not written, so the third choice ends the run unasked.
  testkit::WriteWholeFile(folder_ / "taken.sym", "x");
  testkit::WriteWholeFile(folder_ / "also.sym", "x");
  qtu::CFileDialog dialog;
  dialog.setFilter("Symbols", "sym");
  // Each %s is replaced by the full path, so the expected text holds it twice.
  dialog.setOverwriteMessage("Replace %s? (%s)");
  // The first choice is taken; a "&No" gives a second, also taken, then a third, free.
  dialogs_.choose({QString::fromStdString((folder_ / "taken").string())});
  dialogs_.choose({QString::fromStdString((folder_ / "also.sym").string())});
  dialogs_.choose({QString::fromStdString((folder_ / "free").string())});
  for (const QString& answer : GetParam().answers) dialogs_.answerQuestion(answer);

  EXPECT_EQ(dialog.execSave(), GetParam().result);
  EXPECT_EQ(dialogs_.calls().size(), GetParam().dialogsShown);
  EXPECT_EQ(dialog.fileName(), (folder_ / GetParam().finalName).string());
  // An assertion that stops the test, because front() on an empty list would be undefined.
  ASSERT_FALSE(dialogs_.questions().empty());
  const qtu::MessageBoxSpec& first = dialogs_.questions().front();
  EXPECT_EQ(first.caption, "Pinfold");
  const QString taken = QString::fromStdString((folder_ / "taken.sym").string());
  EXPECT_EQ(first.text, "Replace " + taken + "? (" + taken + ")");
  EXPECT_EQ(first.buttons, (QStringList{"&Yes", "&No", "Cancel"}));
  // These are indexes into the buttons: the default is "&No", so a careless Enter does not
  // overwrite, and escape means "Cancel".
  EXPECT_EQ(first.defaultButton, 1);
  EXPECT_EQ(first.escapeButton, 2);
  // "&No" opens the dialog again at the last chosen name.
  if (dialogs_.calls().size() > 1) {
    // The second dialog starts at the completed name "taken.sym", not at the bare "taken" that was
    // chosen.
    EXPECT_EQ(dialogs_.calls()[1].start, taken);
  }
}

// In the last row "taken.sym" and "also.sym" are both refused, then "free.sym" needs no answer:
// two answers, three dialogs, a true result.
const OverwriteRun kOverwriteRuns[] = {
    {"Yes", {"&Yes"}, true, 1, "taken.sym"},
    {"Cancel", {"Cancel"}, false, 1, "taken.sym"},
    {"NoThenYes", {"&No", "&Yes"}, true, 2, "also.sym"},
    {"NoNoThenFreeName", {"&No", "&No"}, true, 3, "free.sym"},
};
// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, OverwriteQuestion, ::testing::ValuesIn(kOverwriteRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialog, SaveWithoutConfirmationOrUnderAnotherEntry) {
  testkit::WriteWholeFile(folder_ / "taken.sym", "x");
  qtu::CFileDialog dialog;
  dialog.setFilter("Symbols", "sym");
  dialog.addFilter("Text", "txt");
  // With confirmation off, a name already on disk is accepted without a question.
  dialog.setConfirmOverwrite(false);
  dialogs_.choose({QString::fromStdString((folder_ / "taken").string())});
  EXPECT_TRUE(dialog.execSave());
  EXPECT_TRUE(dialogs_.questions().empty());
  // The selected entry's extension is added on saving, whichever entry it is.
  dialogs_.choose({QString::fromStdString((folder_ / "notes").string())}, "Text (*.txt)");
  EXPECT_TRUE(dialog.execSave());
  EXPECT_EQ(dialog.fileName(), (folder_ / "notes.txt").string());
  // An empty list is a cancel, just like an empty queue.
  dialogs_.choose({});
  EXPECT_FALSE(dialog.execSave());
}

TEST(MessageBoxes, ScriptedAnswersComeBackAndTextsAreRecorded) {
  qtu::ScriptedMessageBoxes boxes;
  // The answer is matched without the ampersand: "No" finds "&No", and the box returns its index,
  // 1.
  boxes.answer("No");
  qtu::MessageBoxSpec box{nullptr, QMessageBox::Question, "Caption", "Save?", {"&Yes", "&No"}, 0, 1};
  EXPECT_EQ(qtu::showMessageBox(box), 1);
  EXPECT_EQ(qtu::showMessageBox(box), 0);  // nothing queued: the default
  boxes.answer("Abort");
  EXPECT_EQ(qtu::showMessageBox(nullptr, QMessageBox::Critical, "SYMEDIT command line error", "Missing",
                                QMessageBox::Abort, QMessageBox::Abort),
            QMessageBox::Abort);
  // The text comes first and the caption second, the reverse of the order in showMessageBox.
  qtu::showWarning("Careful", "Warned");
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(boxes.shown()[2].buttons, QStringList{"Abort"});
  EXPECT_EQ(boxes.shown()[3].caption, "Warned");
  EXPECT_EQ(boxes.shown()[3].text, "Careful");
  EXPECT_EQ(boxes.shown()[3].icon, QMessageBox::Warning);
}

TEST(MessageBoxes, OffscreenWithoutScriptAnswersTheDefault) {
  // The results below hold only offscreen. The main sets that platform only if QT_QPA_PLATFORM is
  // unset, so running with another one stops the test here.
  ASSERT_TRUE(qtu::isOffscreen());
  testing::internal::CaptureStderr();
  // The line break in the text becomes a space on stderr, which keeps each box to one line.
  qtu::MessageBoxSpec question{nullptr, QMessageBox::Question, "Caption", "line one\nline two", {"Yes", "No"}, 0, 1};
  const int yes = qtu::showMessageBox(question);
  // No default button is named here, and Abort comes back: it is the only button and also the last
  // argument.
  const QMessageBox::StandardButton abort = qtu::showMessageBox(
      nullptr, QMessageBox::Critical, "Error", "Missing", QMessageBox::Abort, QMessageBox::NoButton,
      QMessageBox::Abort);
  const QMessageBox::StandardButton no = qtu::showMessageBox(
      nullptr, QMessageBox::Question, "Q", "?", QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(yes, 0);
  EXPECT_EQ(abort, QMessageBox::Abort);
  EXPECT_EQ(no, QMessageBox::No);
  EXPECT_EQ(err, "Caption: line one line two\nError: Missing\nQ: ?\n");
}

TEST(FileDialogs, OffscreenWithoutScriptIsACancel) {
  testing::internal::CaptureStderr();
  qtu::CFileDialog dialog;
  dialog.setCaption("Open Symbol");
  // Without a script the dialog reports a cancel and names itself by its caption, once for each
  // run.
  EXPECT_FALSE(dialog.execOpen());
  EXPECT_FALSE(dialog.execSave());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Open Symbol: no file chosen\nOpen Symbol: no file chosen\n");
}

}  // namespace

QTU_TEST_MAIN(QApplication)
