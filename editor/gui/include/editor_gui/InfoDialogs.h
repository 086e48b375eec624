#pragma once
// The main window's informational dialogs: the external tools editor, the
// list of keyboard shortcuts, the about box and the script-recorder panel.
// Modal ones run through dlg::runDialog (editor_gui/Preferences.h), so a
// test's runner reads and presses them.
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QTableWidget;

namespace bsc {
class CShortcutManager;
class CToolManager;
}  // namespace bsc
namespace res {
class IVersion;
}
namespace tcl {
class CScriptRecorder;
}

namespace dlg {

// The external tools as a table (object name "tools"; columns menu text,
// command, enabling script, flows) with Add and Remove. OK writes the rows
// back to the tool manager and its profile section. With `readOnly` the
// table cannot be edited. True when the tools were written.
bool showExternalToolsDlg(QWidget* parent, bsc::CToolManager& tools, bool readOnly);

// The commands and their shortcuts in the scheme in use (a table, object
// name "shortcuts"; columns command and shortcut), with Close.
void showKeyboardShortcutDlg(QWidget* parent, bsc::CShortcutManager& shortcuts);

// The about box ("About Symbol Editor"): the product (object name
// "product"), the version text ("version") and the platform ("platform").
void showAbout(QWidget* parent, res::IVersion* version);

// The recorder's panel, not modal: Record, Stop, Save and Clear buttons and
// the recorded commands (object name "commands"). With `startRecording` the
// recorder starts at once. With `deleteOnClose` the panel is deleted when
// it closes. Shown unless the platform is offscreen; the caller may keep it.
QDialog* openRecordPanel(QWidget* parent, tcl::CScriptRecorder& recorder, bool startRecording, bool deleteOnClose);

}  // namespace dlg
