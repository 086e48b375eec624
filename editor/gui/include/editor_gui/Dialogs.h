#pragma once
// The editor's dialogs: the save question, saving with and without a
// dialog, the integrity check, the errors-and-warnings list and the chooser
// of a library partition. Every question goes through the message-box seam
// (widgets/message_box.h), every file chooser through the file-dialog seam
// (widgets/file_dialog.h) and every other chooser through the choice seam
// below, so that tests script them and no modal loop runs offscreen.
#include <QRect>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace edif {
class CSymbol;
}

namespace symedit {

class CSeDocument;

// A chooser of one text among several.
struct ChoiceSpec {
  QWidget* parent = nullptr;
  QString caption;
  QString label;
  QStringList items;
};

// The index chosen, or -1 for a cancel. By default Qt's own dialog; on the
// offscreen platform one line "<caption>: nothing chosen" on standard error
// and a cancel.
int chooseItem(const ChoiceSpec& choice);
using ChoiceHandler = std::function<int(const ChoiceSpec&)>;
ChoiceHandler setChoiceHandler(ChoiceHandler handler);

// For tests: answers choosers from a queue of texts (a text not among the
// items, or an empty queue, is a cancel) and records them.
class ScriptedChoices {
 public:
  ScriptedChoices();
  ~ScriptedChoices();
  ScriptedChoices(const ScriptedChoices&) = delete;
  ScriptedChoices& operator=(const ScriptedChoices&) = delete;
  void choose(const QString& item) { answers_.push_back(item); }
  const std::vector<ChoiceSpec>& shown() const { return shown_; }

 private:
  std::deque<QString> answers_;
  std::vector<ChoiceSpec> shown_;
  ChoiceHandler previous_;
};

// Asks whether to save the modified symbol: Yes (the default), No, Cancel.
// True for Yes; `cancelled` tells a Cancel.
bool AskForSave(QWidget* parent, const std::string& symbolName, bool& cancelled);

// The symbol has a name, no two pins share a name, and every pin touches the
// outline (when the symbol has one). False with the first problem found.
bool check_symbol_integrity(const edif::CSymbol& symbol, std::string& problem);
// The check; a failure shows the problem and asks "Save anyway?" (No is the
// default). True when the symbol may be saved.
bool check_symbol_integrity_with_question(QWidget* parent, CSeDocument& document);

// Saves the active document where it is kept: its symbol file, or its
// partition of the default library. Failures go to the error stream.
bool SaveSymbolWithoutDialog(QWidget* parent, int parentKind);
// Saves the active document at a place the user chooses: a symbol file
// ("Symbols", *.sym) stand-alone, a partition of the default library in the
// library modes.
bool SaveSymbolWithDialog(QWidget* parent, int parentKind);
// Saves every open document that is modified or not yet added, each where it
// is kept or, when it has no place, with the dialog. False as soon as one
// is not saved.
bool SaveAllSymbolsWithDialog(QWidget* parent, int parentKind);

// Opens a symbol file the user chooses ("Symbols", *.sym); in the library
// modes the chooser starts in the default library, and a file in one of its
// partitions keeps that partition. False for a cancel or a file that does not
// open (the reason goes to the error stream).
bool OpenDocumentWithDialog(QWidget* parent, int parentKind);

// The window's autosave: a backup of every modified open document.
void AutosaveAllDocuments(QWidget* window);

}  // namespace symedit

namespace bsc {

// Shows the collected errors and warnings; the dialog opens at `in` (when
// valid) and `out` receives where it was when closed. Offscreen, or when the
// handler is replaced, nothing modal runs.
struct SMessagesDialog {
  QWidget* parent = nullptr;
  std::string caption;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  QRect geometry;
};
void showErrorsAndWarnings(QWidget* parent, const std::string& caption, const std::vector<std::string>& errors,
                           const std::vector<std::string>& warnings, const QRect& in, QRect& out);
// Replaces what shows the dialog (nullptr: the default); the handler answers
// the rectangle to keep. Returns the previous handler.
using MessagesDialogHandler = std::function<QRect(const SMessagesDialog&)>;
MessagesDialogHandler setMessagesDialogHandler(MessagesDialogHandler handler);

}  // namespace bsc
