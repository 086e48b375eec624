// The external tools editor, the shortcut list, the about box and the
// script-recorder panel.
#include "editor_gui/InfoDialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "editor/ScriptRecorder.h"
#include "editor/Settings.h"
#include "editor/Tools.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/Preferences.h"
#include "widgets/convert.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace dlg {

namespace {

// Builds the small tool windows in code: three dialogs that run through runDialog and a recorder
// panel that stays open beside the main window. The tools editor copies the tool list into a table
// and writes it back only after OK, while the shortcut list and the about box just display data.
// The panel holds no recording of its own: its buttons drive the recorder, whose listener makes
// the panel redraw itself. Widgets get object names so that they can be found from outside.
constexpr const char* kProductName = "Symbol Editor";

QString Q(const std::string& text) { return qtu::toQString(text); }

// The table starts with headers and no rows; AppendRow adds the rows one at a time. The column
// count comes from the headers, so each row should bring as many cells.
QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  return table;
}

void AppendRow(QTableWidget& table, const QStringList& cells) {
  // The old row count is the index of the new last row, so it is read before the insertion.
  const int row = table.rowCount();
  table.insertRow(row);
  for (int column = 0; column < cells.size(); ++column) table.setItem(row, column, new QTableWidgetItem(cells[column]));
}

// Reads a cell as trimmed text. A cell that never got an item yields a null pointer from the table
// and counts as empty.
std::string CellText(const QTableWidget& table, int row, int column) {
  const QTableWidgetItem* item = table.item(row, column);
  return item == nullptr ? std::string() : qtu::toStdString(item->text().trimmed());
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

// The recorder's panel: its buttons follow the recorder's state, its list the recording.
class CRecordPanel : public QDialog {
 public:
  // Builds the panel and ties it to the recorder. The listener is set once the widgets exist,
  // because Refresh uses them all, and the direct Refresh call then shows what was recorded before
  // the panel opened.
  CRecordPanel(QWidget* parent, tcl::CScriptRecorder& recorder)
      : QDialog(parent),
        recorder_(recorder),
        commands_(new QListWidget(this)),
        record_(Button(this, "record", "&Record")),
        stop_(Button(this, "stop", "&Stop")),
        save_(Button(this, "save", "S&ave...")),
        clear_(Button(this, "clear", "&Clear")) {
    setObjectName("CRecordPanel");
    setWindowTitle("Script Recorder");
    commands_->setObjectName("commands");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(commands_);
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {record_, stop_, save_, clear_}) row->addWidget(button);
    layout->addLayout(row);
    // The handlers change only the recorder. The list and the button states follow through the
    // listener, so a start or stop from elsewhere can reach the panel by the same path.
    connect(record_, &QPushButton::clicked, this, [this] { recorder_.start(); });
    connect(stop_, &QPushButton::clicked, this, [this] { recorder_.stop(); });
    connect(clear_, &QPushButton::clicked, this, [this] { recorder_.clear(); });
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    recorder_.setListener([this] { Refresh(); });
    Refresh();
  }
  // The listener captures this panel, so it must be removed before the panel goes; otherwise the
  // recorder would call into a destroyed object.
  ~CRecordPanel() override { recorder_.setListener(nullptr); }

 private:
  // Rebuilds everything from the recorder's current state. Record and Stop exclude each other,
  // while Save and Clear depend only on there being commands, so both stay available during a
  // recording.
  void Refresh() {
    commands_->clear();
    for (const std::string& command : recorder_.commands()) commands_->addItem(Q(command));
    record_->setEnabled(!recorder_.recording());
    stop_->setEnabled(recorder_.recording());
    save_->setEnabled(!recorder_.commands().empty());
    clear_->setEnabled(!recorder_.commands().empty());
  }

  void Save() {
    qtu::CFileDialog dialog(this);
    dialog.setCaption("Save Script");
    dialog.addFilter("Tcl Scripts", "tcl");
    dialog.setConfirmOverwrite(true);
    if (!dialog.execSave()) return;
    std::string error;
    // A cancelled chooser has already returned quietly. A failed save is shown as a warning above
    // this panel.
    if (!recorder_.save(dialog.fileName(), error))
      qtu::showMessageBox(this, QMessageBox::Warning, kProductName, Q(error), QMessageBox::Ok, QMessageBox::Ok);
  }

  // Held by reference and used in the destructor, so the recorder has to outlive the panel.
  tcl::CScriptRecorder& recorder_;
  QListWidget* commands_;
  QPushButton* record_;
  QPushButton* stop_;
  QPushButton* save_;
  QPushButton* clear_;
};

}  // namespace

// Edits a copy of the tool list in a table. The manager is touched only after OK in an editable
// dialog, and true means that the list was replaced and saved.
bool showExternalToolsDlg(QWidget* parent, bsc::CToolManager& tools, bool readOnly) {
  QDialog dialog(parent);
  dialog.setObjectName("CExternalToolsDialog");
  dialog.setWindowTitle("External Tools");
  QTableWidget* table = MakeTable(&dialog, "tools", {"Menu text", "Command", "Enabling script", "Flows"});
  for (const bsc::SToolData& tool : tools.toolsGet())
    AppendRow(*table, {Q(tool.menuText), Q(tool.command), Q(tool.enableScript), Q(bsc::FlowsText(tool.flows))});
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(table);
  auto* row = new QHBoxLayout;
  QPushButton* add = Button(&dialog, "add", "&Add");
  QPushButton* remove = Button(&dialog, "remove", "&Remove");
  row->addWidget(add);
  row->addWidget(remove);
  row->addStretch();
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The lambda copies the table pointer, which stays valid because the table is a child of the
  // dialog and the dialog lives until this function ends.
  QObject::connect(add, &QPushButton::clicked, &dialog, [table] {
    AppendRow(*table, {"", "", "", ""});
    // Selecting the first cell of the new row makes it the current row, which is also the row that
    // Remove would take.
    table->setCurrentCell(table->rowCount() - 1, 0);
  });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [table] {
    // currentRow is -1 when no cell is current, for instance in an empty table.
    if (table->currentRow() >= 0) table->removeRow(table->currentRow());
  });
  if (readOnly) {
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    add->setEnabled(false);
    remove->setEnabled(false);
  }
  // In read-only mode OK is treated like Cancel, so the caller sees false and nothing is saved.
  if (runDialog(dialog) != QDialog::Accepted || readOnly) return false;
  std::vector<bsc::SToolData> edited;
  // The table is read after the dialog has closed but before it is destroyed. Row order becomes
  // tool order, and the flows column goes back through ParseFlows, the counterpart of the
  // FlowsText call that filled it.
  for (int r = 0; r < table->rowCount(); ++r)
    edited.push_back({CellText(*table, r, 0), CellText(*table, r, 1), CellText(*table, r, 2),
                      bsc::ParseFlows(CellText(*table, r, 3))});
  // The new list has to be set before save, which takes no list of its own.
  tools.toolsSet(edited);
  tools.save();
  return true;
}

void showKeyboardShortcutDlg(QWidget* parent, bsc::CShortcutManager& shortcuts) {
  QDialog dialog(parent);
  dialog.setObjectName("CKeyboardShortcutDialog");
  dialog.setWindowTitle("Keyboard Shortcuts");
  QTableWidget* table = MakeTable(&dialog, "shortcuts", {"Command", "Shortcut"});
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (const auto& [command, shortcut] : shortcuts.shortcuts()) AppendRow(*table, {Q(command), Q(shortcut)});
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(Q("Scheme: " + shortcuts.currentScheme()), &dialog));
  layout->addWidget(table);
  // A Close button has the reject role in Qt, so the rejected signal alone is enough to end the
  // dialog.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  runDialog(dialog);
}

void showAbout(QWidget* parent, res::IVersion* version) {
  QDialog dialog(parent);
  dialog.setObjectName("CAboutDialog");
  dialog.setWindowTitle(Q(std::string("About ") + kProductName));
  // The built-in name stands in when there is no version object or when it has an empty product
  // name.
  const std::string product = version == nullptr || version->Product().empty() ? kProductName : version->Product();
  auto* layout = new QVBoxLayout(&dialog);
  // Adds one line to the dialog under a name of its own; the lines appear in the order of the
  // calls.
  const auto label = [&](const char* name, const std::string& text) {
    auto* shown = new QLabel(Q(text), &dialog);
    shown->setObjectName(name);
    layout->addWidget(shown);
  };
  label("product", product);
  // Without version information the label is still created, only empty, so a lookup by object name
  // succeeds.
  label("version", version == nullptr ? std::string() : version->VersionText());
  label("platform", version == nullptr ? std::string() : version->BuildPlatformGet());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  runDialog(dialog);
}

// Returns the panel without waiting for the user. With deleteOnClose the pointer is dead once the
// panel has been closed; without it, closing only hides the panel and it lives on until its parent
// or the caller deletes it.
QDialog* openRecordPanel(QWidget* parent, tcl::CScriptRecorder& recorder, bool startRecording, bool deleteOnClose) {
  auto* panel = new CRecordPanel(parent, recorder);
  if (deleteOnClose) panel->setAttribute(Qt::WA_DeleteOnClose);
  // Recording starts after the panel has set its listener, so the panel can follow the change of
  // state.
  if (startRecording) recorder.start();
  if (!qtu::isOffscreen()) panel->show();
  return panel;
}

}  // namespace dlg
