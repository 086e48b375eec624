// The external tools editor, the shortcut list, the about box and the
// script-recorder panel.
#include "editor_gui/InfoDialogs.h"

namespace dlg {

bool showExternalToolsDlg(QWidget*, bsc::CToolManager&, bool) { return false; }
void showKeyboardShortcutDlg(QWidget*, bsc::CShortcutManager&) {}
void showAbout(QWidget*, res::IVersion*) {}
QDialog* openRecordPanel(QWidget*, tcl::CScriptRecorder&, bool, bool) { return nullptr; }

}  // namespace dlg
