// The editor's dialogs behind their seams, and saving a symbol.
#include "editor_gui/Dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "cpp/strings.h"
#include "edif/document.h"
#include "edif/helpers.h"
#include "edif/items.h"
#include "editor/Document.h"
#include "editor/Instance.h"
#include "editor/Library.h"
#include "editor/RecentLists.h"
#include "editor/Streams.h"
#include "editor/SymbolFile.h"
#include "port/path.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace symedit {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kCaption = "Symbol Editor";

// Answers the index of the chosen item, or -1 for none. Offscreen nobody could answer a modal
// dialog, so the caption is logged and nothing is chosen. The index is found by text, so of two
// equal items the first is reported.
int DefaultChooser(const ChoiceSpec& choice) {
  if (qtu::isOffscreen()) {
    std::cerr << choice.caption.toStdString() << ": nothing chosen" << std::endl;
    return -1;
  }
  bool ok = false;
  const QString item = QInputDialog::getItem(choice.parent, choice.caption, choice.label, choice.items, 0, false, &ok,
                                             Qt::WindowFlags(), Qt::ImhNone);
  return ok ? static_cast<int>(choice.items.indexOf(item)) : -1;
}

// The handler shared by chooseItem and setChoiceHandler, made on first use. While it is empty,
// chooseItem uses DefaultChooser.
ChoiceHandler& Chooser() {
  static ChoiceHandler handler;
  return handler;
}

CSeDocument* ActiveDocument() {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ? nullptr : instance->getActiveDocument();
}

// The active symbol's name goes first; the document's own name serves only when there is no active
// symbol.
std::string SymbolName(const CSeDocument& document) {
  const edif::CSymbol* symbol = document.activeSymbolPtr();
  return symbol != nullptr ? symbol->NameGet() : document.NameGet();
}

// Writes the document to `path` and makes that its place.
bool SaveTo(CSeDocument& document, const std::string& path, const std::string& partition) {
  std::string error;
  if (!SaveDocument(document, path, error)) {
    bsc::cerr << error << '\n';
    bsc::cerr.flush();
    return false;
  }
  // Partition and recent list change only after the write succeeded, so a failed save leaves both
  // as they were.
  document.PartitionSet(partition);
  NoteRecentDocument(document);
  return true;
}

// Partition and symbol name each pass through SafeFileName, since they become a folder and a file
// name. For names it leaves alone, partition "logic" and symbol "and2" give "logic/and2.sym" below
// the library.
std::string PartitionFile(const std::string& library, const std::string& partition, const std::string& name) {
  return (std::filesystem::path(library) / port::SafeFileName(partition) / (port::SafeFileName(name) + ".sym")).string();
}

// A non-zero `parentKind` saves into a partition of the default library, where the user picks only
// the partition and the file name follows from the symbol. Zero opens a file dialog and keeps the
// document's partition. False covers a cancelled dialog as well as an error, so callers cannot
// tell them apart.
bool SaveDocumentWithDialog(QWidget* parent, CSeDocument& document, int parentKind) {
  const std::string name = SymbolName(document);
  if (parentKind != 0) {
    const std::string library = CSeInstance::get()->libDefaultPathGet();
    std::vector<std::string> partitions;
    std::string error;
    if (!get_partitions(library, parentKind, partitions, error)) {
      bsc::cerr << error << '\n';
      bsc::cerr.flush();
      return false;
    }
    if (partitions.empty()) {
      bsc::cwarn << "There is no defined partition you can save the symbol.\n";
      bsc::cwarn.flush();
      return false;
    }
    ChoiceSpec choice{parent, "Save Symbol", Q("Partition for " + name + ":"), {}};
    for (const std::string& partition : partitions) choice.items << Q(partition);
    const int chosen = chooseItem(choice);
    // A cancelled choice is -1, and an installed handler may answer any number, so both ends are
    // tested before indexing.
    if (chosen < 0 || chosen >= static_cast<int>(partitions.size())) return false;
    // The path is built from the file-safe form of the partition, while the document gets the name
    // as listed.
    return SaveTo(document, PartitionFile(library, partitions[chosen], name), partitions[chosen]);
  }
  qtu::CFileDialog dialog(parent);
  dialog.setCaption("Save Symbol");
  dialog.addFilter("Symbols", "sym");
  dialog.setConfirmOverwrite(true);
  const std::filesystem::path current(document.FileNameGet());
  if (!current.empty()) dialog.setDirectory(current.parent_path().string());
  // A document with a file proposes that file's name in its own folder; a new one proposes the
  // symbol's name with ".sym".
  dialog.setFileName(current.empty() ? port::SafeFileName(name) + ".sym" : current.filename().string());
  if (!dialog.execSave()) return false;
  return SaveTo(document, dialog.fileName(), document.PartitionGet());
}

// Uses the place the document already has: its file if there is one, else the path that its
// partition and symbol name give in the default library. With neither it reports an error instead
// of asking.
bool SaveDocumentWithoutDialog(CSeDocument& document) {
  if (!document.FileNameGet().empty()) return SaveTo(document, document.FileNameGet(), document.PartitionGet());
  if (!document.PartitionGet().empty()) {
    const std::string library = CSeInstance::get()->libDefaultPathGet();
    return SaveTo(document, PartitionFile(library, document.PartitionGet(), SymbolName(document)),
                  document.PartitionGet());
  }
  bsc::cerr << "Symbol " << SymbolName(document) << " has no place to be saved in\n";
  bsc::cerr.flush();
  return false;
}

}  // namespace

int chooseItem(const ChoiceSpec& choice) {
  return Chooser() ? Chooser()(choice) : DefaultChooser(choice);
}

// Returns the handler that was in place so that the caller can put it back; an empty handler
// brings DefaultChooser back. The moved-from value is unspecified, so it is overwritten at once.
ChoiceHandler setChoiceHandler(ChoiceHandler handler) {
  ChoiceHandler previous = std::move(Chooser());
  Chooser() = std::move(handler);
  return previous;
}

ScriptedChoices::ScriptedChoices() {
  // Each question is recorded, then takes the next queued answer. With no answer left, or one that
  // is not among the items, the result is -1, the same as a cancelled dialog. The lambda holds
  // `this`, so the object has to stay where it is while installed.
  previous_ = setChoiceHandler([this](const ChoiceSpec& choice) {
    shown_.push_back(choice);
    if (answers_.empty()) return -1;
    const QString answer = answers_.front();
    answers_.pop_front();
    return static_cast<int>(choice.items.indexOf(answer));
  });
}

// Puts back the handler found at construction, so nested instances have to be destroyed in reverse
// order of creation.
ScriptedChoices::~ScriptedChoices() { setChoiceHandler(std::move(previous_)); }

bool AskForSave(QWidget* parent, const std::string& symbolName, bool& cancelled) {
  qtu::MessageBoxSpec box;
  box.parent = parent;
  box.icon = QMessageBox::Question;
  box.caption = kCaption;
  box.text = Q("Symbol " + symbolName + " has been modified.\nDo you want to save it?");
  box.buttons = {"&Yes", "&No", "Cancel"};
  box.defaultButton = 0;
  box.escapeButton = 2;
  const int answer = qtu::showMessageBox(box);
  // Button 2 is Cancel, and a negative answer counts as cancel too. "No" returns false with
  // `cancelled` false, so callers have to read `cancelled` before they treat false as "discard the
  // changes".
  cancelled = answer == 2 || answer < 0;
  return answer == 0;
}

// Stops at the first problem and puts it in `problem`, which stays untouched when the symbol
// passes. The symbol needs a name, pin names have to differ in more than case, and each pin has to
// touch the outline if there is one.
bool check_symbol_integrity(const edif::CSymbol& symbol, std::string& problem) {
  if (symbol.NameGet().empty()) {
    problem = "The symbol has no name.";
    return false;
  }
  const cpp::CBox outline = symbol.OutlineGet();
  // A box with no extent in either direction counts as no outline, and the touch test is then
  // skipped. A box that is flat in one direction only still counts.
  const bool hasOutline = outline.GetMinX() != outline.GetMaxX() || outline.GetMinY() != outline.GetMaxY();
  // True on the border only, corners included. For an outline from (0,0) to (40,20), (40,10) lies
  // on it, (20,10) is inside and fails, and (40,30) fails because its y is out of range although
  // its x matches.
  auto onOutline = [&](const cpp::CPoint& p) {
    const bool inX = p.GetX() >= outline.GetMinX() && p.GetX() <= outline.GetMaxX();
    const bool inY = p.GetY() >= outline.GetMinY() && p.GetY() <= outline.GetMaxY();
    return (inY && (p.GetX() == outline.GetMinX() || p.GetX() == outline.GetMaxX())) ||
           (inX && (p.GetY() == outline.GetMinY() || p.GetY() == outline.GetMaxY()));
  };
  // The set compares without case, so "CLK" and "clk" collide and the second insert fails.
  std::set<std::string, cpp::NoCasePred> names;
  for (const auto& item : symbol.GetItems()) {
    const auto* port = dynamic_cast<const edif::CPort*>(item.get());
    if (port == nullptr) continue;
    if (!names.insert(port->GetName()).second) {
      problem = "Two pins are named " + port->GetName() + ".";
      return false;
    }
    if (!hasOutline) continue;
    // The pin touches the outline with its connection point or with a point of its pin line.
    bool touches = onOutline(port->GetConnection());
    for (const auto& own : port->Items().GetItems()) {
      // Only the points of the line are tested, not the stretch between them, so a line that
      // merely crosses the outline does not touch it.
      if (const auto* line = dynamic_cast<const edif::ILine*>(own.get()))
        for (const auto& p : line->GetPoints()) touches = touches || onOutline(p);
    }
    if (!touches) {
      problem = "Pin " + port->GetName() + " does not lie on the symbol's outline.";
      return false;
    }
  }
  return true;
}

// True means "go on and save": there is no active symbol, the check passed, or the user chose Yes.
bool check_symbol_integrity_with_question(QWidget* parent, CSeDocument& document) {
  const edif::CSymbol* symbol = document.activeSymbolPtr();
  if (symbol == nullptr) return true;
  std::string problem;
  if (check_symbol_integrity(*symbol, problem)) return true;
  qtu::MessageBoxSpec box;
  box.parent = parent;
  box.icon = QMessageBox::Warning;
  box.caption = kCaption;
  box.text = Q(problem + "\nSave anyway?");
  box.buttons = {"&Yes", "&No"};
  // "No" is both the default and the escape button, so pressing Enter or closing the box does not
  // save a symbol with a problem.
  box.defaultButton = 1;
  box.escapeButton = 1;
  return qtu::showMessageBox(box) == 0;
}

bool SaveSymbolWithoutDialog(QWidget* parent, int parentKind) {
  (void)parent, (void)parentKind;
  CSeDocument* document = ActiveDocument();
  return document != nullptr && SaveDocumentWithoutDialog(*document);
}

bool SaveSymbolWithDialog(QWidget* parent, int parentKind) {
  CSeDocument* document = ActiveDocument();
  return document != nullptr && SaveDocumentWithDialog(parent, *document, parentKind);
}

// Saves in list order and stops at the first document that fails or is cancelled; those saved
// before it stay saved. Callers can take false as a reason not to close.
bool SaveAllSymbolsWithDialog(QWidget* parent, int parentKind) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  // A copy: saving may rename nothing, but a dialog must not see the list change under it.
  const std::vector<CSeDocument*> documents = instance->documentsGet().documents();
  for (CSeDocument* document : documents) {
    // Only a document that is both unmodified and flagged as added is passed over; one without the
    // flag is saved even when unmodified.
    if (!document->modified() && document->AddedFlagGet()) continue;
    const bool hasPlace = !document->FileNameGet().empty() || !document->PartitionGet().empty();
    // Saving without a question needs both a place and the added flag; otherwise the dialog
    // decides where the symbol goes.
    const bool saved = hasPlace && document->AddedFlagGet() ? SaveDocumentWithoutDialog(*document)
                                                            : SaveDocumentWithDialog(parent, *document, parentKind);
    if (!saved) return false;
  }
  return true;
}

bool OpenDocumentWithDialog(QWidget* parent, int parentKind) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  const std::string library = parentKind != 0 ? instance->libDefaultPathGet() : std::string();
  qtu::CFileDialog dialog(parent);
  dialog.setCaption("Open Symbol");
  dialog.addFilter("Symbols", "sym");
  if (!library.empty()) dialog.setDirectory(library);
  if (!dialog.execOpen()) return false;
  const std::filesystem::path path(dialog.fileName());
  std::string error;
  if (!OpenSymbolFile(path.string(), path.stem().string(), false, error)) {
    bsc::cerr << error << '\n';
    bsc::cerr.flush();
    return false;
  }
  std::error_code ignored;
  // The file lies in a partition when its grandparent folder is the library: for
  // "lib/logic/and2.sym" and the library "lib", the partition becomes "logic". `equivalent`
  // compares the folders themselves rather than their spelling, and an error simply counts as "not
  // in the library".
  if (!library.empty() && std::filesystem::equivalent(path.parent_path().parent_path(), library, ignored))
    if (CSeDocument* document = instance->getActiveDocument()) document->PartitionSet(path.parent_path().filename().string());
  // Noted last, so that the recent entry is made from a document whose partition is already set.
  if (const CSeDocument* document = instance->getActiveDocument()) NoteRecentDocument(*document);
  return true;
}

void AutosaveAllDocuments(QWidget* window) {
  (void)window;
  backup_modified_documents();
}

}  // namespace symedit

namespace bsc {

namespace {

// Answers the geometry the dialog had when it closed, for the caller to keep. Offscreen the
// messages go to the error stream and the given geometry comes back unchanged.
QRect DefaultMessagesDialog(const SMessagesDialog& shown) {
  if (qtu::isOffscreen()) {
    for (const std::string& error : shown.errors) std::cerr << shown.caption << ": " << error << std::endl;
    for (const std::string& warning : shown.warnings) std::cerr << shown.caption << ": " << warning << std::endl;
    return shown.geometry;
  }
  QDialog dialog(shown.parent);
  dialog.setWindowTitle(QString::fromStdString(shown.caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QPlainTextEdit(&dialog);
  text->setReadOnly(true);
  for (const std::string& error : shown.errors) text->appendPlainText(QString::fromStdString("Error: " + error));
  for (const std::string& warning : shown.warnings) text->appendPlainText(QString::fromStdString("Warning: " + warning));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // An invalid rectangle, such as a default-made one, leaves size and place to Qt.
  if (shown.geometry.isValid()) dialog.setGeometry(shown.geometry);
  dialog.exec();
  return dialog.geometry();
}

MessagesDialogHandler& MessagesHandler() {
  static MessagesDialogHandler handler;
  return handler;
}

}  // namespace

// Shows the messages through the installed handler, or the built-in dialog when there is none.
// `out` receives the geometry to pass as `in` the next time.
void showErrorsAndWarnings(QWidget* parent, const std::string& caption, const std::vector<std::string>& errors,
                           const std::vector<std::string>& warnings, const QRect& in, QRect& out) {
  const SMessagesDialog shown{parent, caption, errors, warnings, in};
  out = MessagesHandler() ? MessagesHandler()(shown) : DefaultMessagesDialog(shown);
}

MessagesDialogHandler setMessagesDialogHandler(MessagesDialogHandler handler) {
  MessagesDialogHandler previous = std::move(MessagesHandler());
  MessagesHandler() = std::move(handler);
  return previous;
}

}  // namespace bsc
