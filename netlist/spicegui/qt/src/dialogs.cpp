// The Settings File dialog, the design chooser, the about box and the
// choosers over Qt's own dialogs.
#include "spicegui_qt/dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include <spice/model_mapping.h>

#include "spicegui/help.h"
#include "spicegui/import_settings.h"
#include "spicegui/messages.h"
#include "spicegui_qt/sheet.h"

namespace wirebench {

namespace {

// Both directions, here and in toStdString, go through UTF-8, so a path or name keeps its
// characters on its way through a widget and back.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Builds a fresh dialog for each question and runs it modally. Cancelling and accepting without a
// selection both come back as nothing, so callers have one case to test.
std::optional<std::string> QtChoosers::OpenFile(QWidget* parent, const FileRequest& request) {
  QFileDialog dialog(parent, request.title, request.start, request.filter);
  // Qt wants this option set before the other properties, since those are applied to whichever
  // kind of dialog is in use at that moment.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(request.suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Qt gives absolute paths here, and callers that want a path relative to the current folder
  // shorten it themselves.
  return dialog.selectedFiles().front().toStdString();
}

// Works like OpenFile but accepts a directory as the result.
std::optional<std::string> QtChoosers::ChooseFolder(QWidget* parent, const QString& title, const QString& start) {
  QFileDialog dialog(parent, title, start);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  // This option has an effect only in Directory mode, which the line before selects.
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

// ---- Settings File ----------------------------------------------------------------

BrowseIniFileDLg::BrowseIniFileDLg(const std::string& path, Choosers& choosers, Reporter& reporter, QWidget* parent)
    : QDialog(parent), choosers_(choosers), reporter_(reporter), path_(path) {
  setObjectName(QStringLiteral("154"));
  setWindowTitle(QStringLiteral("Settings File"));
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(QStringLiteral("Settings File (.ini) :"));
  edit_ = new QLineEdit(Text(path));
  edit_->setObjectName(QStringLiteral("1093"));
  edit_->setMinimumWidth(320);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("1"));
  // Enter in the path field presses this button, so typing a path and pressing Enter runs OnOK.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("2"));
  // Push buttons in a dialog become the default when they get the focus. Turning that off here and
  // for Browse leaves OK as the default throughout.
  cancel->setAutoDefault(false);
  auto* browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QStringLiteral("3"));
  browse->setAutoDefault(false);
  layout->addWidget(label, 0, 0);
  layout->addWidget(edit_, 0, 1);
  layout->addWidget(browse, 0, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 1, 0, 1, 3);
  // OK goes through OnOK and not straight to accept, because OnOK may refuse and leave the dialog
  // open.
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

// The chosen path goes into the edit field as well as path_, because OnOK reads the field again
// and would otherwise lose the choice. Cancelling the chooser leaves both untouched.
void BrowseIniFileDLg::OnBrowse() {
  const std::optional<std::string> chosen = choosers_.OpenFile(
      this, FileRequest{QStringLiteral("Select ini File"), QStringLiteral("Header Files (*.ini);;All Files (*)"),
                        QStringLiteral("ini"), QString()});
  if (!chosen) return;
  path_ = MakeRelativeToCurrentDir(*chosen);
  edit_->setText(Text(path_));
}

void BrowseIniFileDLg::OnOK() {
  // The field is the source of truth at this point, so text typed after a Browse wins over the
  // browsed path.
  path_ = edit_->text().toStdString();
  if (path_.empty()) {
    reporter_.Report(kMsgNoSettingsPath);
    return;
  }
  // Expansion comes after the empty check and just before closing. Path() therefore returns the
  // expanded form, while the field still shows what the user typed.
  path_ = ExpandEnvReferences(path_);
  accept();
}

// ---- Open ----------------------------------------------------------------------------

FileOpen::FileOpen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("142"));
  setWindowTitle(QStringLiteral("Open"));
  auto* layout = new QGridLayout(this);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("1026"));
  // Sorting in the widget would put its own order over the one the list arrives in.
  list_->setSortingEnabled(false);  // ListDesigns sorts, ignoring case
  edit_ = new QLineEdit;
  edit_->setObjectName(QStringLiteral("1036"));
  folder_ = new QLabel;
  folder_->setObjectName(QStringLiteral("1027"));
  layout->addWidget(new QLabel(QStringLiteral("Design Name")), 0, 0);
  layout->addWidget(edit_, 1, 0);
  layout->addWidget(list_, 2, 0);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("Directory :")));
  folderRow->addWidget(folder_, 1);
  layout->addLayout(folderRow, 3, 0);
  auto* buttons = new QVBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("2"));
  auto* help = new QPushButton(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("57670"));
  for (QPushButton* button : {ok, cancel, help}) buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons, 0, 1, 4, 1);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The name is read from the field, not from the list, so a design can be typed without being
    // listed. Cancel leaves design_ as it was, so it is meaningful only after the dialog was
    // accepted.
    design_ = edit_->text().toStdString();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The chooser's own help request is one the application ignores.
  connect(help, &QPushButton::clicked, this, [] { (void)WinHelpTopic(kHelpContextBase + 142); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
}

// The dialog object is reused between openings, so this must run before each one. The list is read
// again when the current folder has changed or the list is empty; an empty result is therefore
// looked up anew each time.
void FileOpen::Prepare() {
  std::error_code failure;
  const std::string current = std::filesystem::current_path(failure).string();
  folder_->setText(Text(current));
  // When the current folder cannot be read, the label goes blank and the old list stays.
  if (failure || (list_->count() > 0 && filledFor_ == current)) return;
  list_->clear();
  std::string error;
  for (const std::string& design : ListDesigns(current, error)) list_->addItem(Text(design));
  // This dialog holds no Reporter, so a failed listing goes to standard error, and whatever
  // designs were returned are still shown.
  if (!error.empty()) std::fprintf(stderr, "wirebench: %s\n", error.c_str());
  filledFor_ = current;
}

void FileOpen::OnSelChange() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return;
  std::string entry = selected.front()->text().toStdString();
  // The last two bytes of an entry are not part of the design name: an entry "adder.1" would give
  // "adder". An entry shorter than that gives an empty name instead of making the size wrap below
  // zero.
  design_ = entry.size() >= 2 ? entry.substr(0, entry.size() - 2) : std::string();
  edit_->setText(Text(design_));
}

void FileOpen::OnDoubleClick() {
  // Double clicking an entry that is already selected changes no selection, and the field may have
  // been typed over since. Taking the entry again makes the clicked design the result.
  OnSelChange();
  accept();
}

// ---- About ----------------------------------------------------------------------------

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QStringLiteral("About wirebench"));
  auto* layout = new QHBoxLayout(this);
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("icon"));
  // ProgramIcon registers the library's resources itself, so this box needs no sheet to have been
  // made first.
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  auto* column = new QVBoxLayout;
  auto* version = new QLabel(QStringLiteral("wirebench Version 1.0"));
  version->setObjectName(QStringLiteral("version"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  column->addWidget(version);
  column->addWidget(ok, 0, Qt::AlignRight);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addLayout(column);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace wirebench
