// The main window's file commands that need dialogs.
#include "editor_gui/FileCommands.h"

namespace symedit {

// The functions here ignore their arguments and return at once with false, null or an empty
// string, so no dialog opens and no document changes.
bool OpenBackupWithDialog(QWidget*) { return false; }
bool SaveBackupWithDialog(QWidget*) { return false; }
bool SetModeDialog(QWidget*) { return false; }
bool ExportSymbolFileWithDialog(QWidget*, CSeDocument&) { return false; }
bool ExportSymbolWithDialog(QWidget*, CSeDocument&) { return false; }
bool ImportDocumentWithDialog(QWidget*) { return false; }
bool showOlhHelp(QWidget*) { return false; }
UrlOpener setUrlOpener(UrlOpener) { return nullptr; }
std::string helpPagePath() { return {}; }

}  // namespace symedit
