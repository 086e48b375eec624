#pragma once
// The main window's file commands that need dialogs: session backups, the
// library mode, the schematic product's ASCII symbols, and the help page.
// File and folder choosers go through the file-dialog seam
// (widgets/file_dialog.h), other dialogs through dlg::runDialog and
// questions through the message-box seam, so tests script them.
// Failures are raised as errors of the run (an open error scope collects
// them); the translations' own lines stay on standard error.
#include <QUrl>

#include <functional>
#include <string>

class QWidget;

namespace symedit {
class CSeDocument;

// Opens a session backup (a ".smb" file chosen in the backup folder of the
// current library) as a modified document. False for a cancel or a backup
// that does not read.
bool OpenBackupWithDialog(QWidget* parent);
// Writes the active document's symbol as a backup file the user chooses
// (".smb", starting in the backup folder). False for a cancel or a failure.
bool SaveBackupWithDialog(QWidget* parent);

// The library mode: a dialog with the parent kind, the library folder and the
// project (object names "kind", "library", "project"); OK runs the set-mode
// command of the kind and makes it the instance's parent kind. False for a
// Cancel or a mode that cannot be set.
bool SetModeDialog(QWidget* parent);

// The schematic product's parents: a library folder chosen with a folder
// chooser (caption "Select Library Folder"); the document's active symbol is
// exported into it as one ASCII symbol file. False for a cancel or a
// failure ("cannot export symbol <name>" raised).
bool ExportSymbolFileWithDialog(QWidget* parent, CSeDocument& document);
// Other parents: a project folder chosen the same way (caption "Select
// Project Folder"); the active symbol goes into its symbol library.
bool ExportSymbolWithDialog(QWidget* parent, CSeDocument& document);
// An ASCII symbol file chosen with a file chooser (caption "Import Symbol",
// any file: its extension is the symbol number) imported as a new document
// that is not yet added. False for a cancel or a failure (raised).
bool ImportDocumentWithDialog(QWidget* parent);

// Opens help/symedit.html of the installation folder in the desktop's
// browser. When the page is missing, a message box ("Symbol Editor",
// "The help page <path> is not installed.") says so and the answer is false.
bool showOlhHelp(QWidget* parent = nullptr);
// Replaces what opens the page (nullptr: QDesktopServices::openUrl); returns
// the previous opener.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setUrlOpener(UrlOpener opener);
// <installation>/help/symedit.html
std::string helpPagePath();

}  // namespace symedit
