// The main window's file commands that need dialogs: session backups, the
// library mode, the schematic product's ASCII symbols and the help page.
#include "editor_gui/FileCommands.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <filesystem>

#include "cpp/environment.h"
#include "editor/AsciiSymbols.h"
#include "editor/Document.h"
#include "editor/FileMode.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"
#include "editor/RecentLists.h"
#include "editor_gui/Preferences.h"
#include "port/path.h"
#include "widgets/convert.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace symedit {

namespace {

namespace fs = std::filesystem;

// Runs the file commands that ask the user something before they act. A typical command gets the
// current instance, sets up a chooser or dialog, passes the answer to an editor function and
// returns true only when that function succeeds. Cancelling returns false without a message, while
// most failures are reported through raise_error first. The helpers in the unnamed namespace
// choose the start folders and turn the mode dialog's answers into a mode change. The help command
// stands apart: it opens a local page through a replaceable opener that is kept for the life of
// the process.
constexpr const char* kBackupFilter = "Symbol Backups";
constexpr const char* kBackupExtension = "smb";

// The backup folder of the current library (made when missing, so the
// chooser can start in it).
std::string BackupFolder(const CSeInstance& instance) {
  const std::string folder = get_backup_directory(instance.libDefaultPathGet());
  // The error_code overload does not throw, so a folder that cannot be made does not stop the
  // command. The path is returned either way.
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return folder;
}

// Where a folder chooser starts: the library, else the start folder of the profile.
std::string ChooserStart(CSeInstance& instance) {
  std::error_code ignored;
  const std::string& library = instance.libDefaultPathGet();
  // A library path that is set but no longer names a directory is passed over, and so is one whose
  // check fails with an error.
  if (!library.empty() && fs::is_directory(library, ignored)) return library;
  return GetStartDirectory(instance.profileGet());
}

// Writes to folder only when the user confirms, so the caller's string is untouched on a false
// return. False covers both a missing instance and a cancelled dialog.
bool ChooseFolder(QWidget* parent, const std::string& caption, std::string& folder) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  qtu::CFileDialog dialog(parent);
  dialog.setCaption(caption);
  dialog.setDirectory(ChooserStart(*instance));
  if (!dialog.execDirectory()) return false;
  folder = dialog.directory();
  return true;
}

// The static is built on first use and is empty until setUrlOpener fills it. It is returned by
// reference so that setUrlOpener can replace it in place.
UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

// The library mode's dialog.
class CSetModeDialog : public QDialog {
 public:
  CSetModeDialog(QWidget* parent, const CSeInstance& instance)
      : QDialog(parent), kind_(new QComboBox(this)), library_(new QLineEdit(this)), project_(new QLineEdit(this)) {
    setObjectName("CSetModeDialog");
    setWindowTitle("Library Mode");
    kind_->setObjectName("kind");
    // The order of these texts is a contract: the index is compared with the instance's parent
    // value and becomes the kind that SetMode switches on. "Schematic files", for example, is
    // index 4 and reaches case 4. A new entry needs a matching case.
    for (const char* text : {"Stand-alone", "Design database", "Design-database library", "Parent-tool library",
                             "Schematic files"})
      kind_->addItem(text);
    kind_->setCurrentIndex(instance.parentGet());
    library_->setObjectName("library");
    library_->setText(qtu::toQString(instance.libDefaultPathGet()));
    project_->setObjectName("project");
    project_->setText(qtu::toQString(instance.defaultSkProjectGet()));
    auto* layout = new QFormLayout(this);
    layout->addRow("Parent:", kind_);
    layout->addRow("Library:", library_);
    layout->addRow("Project:", project_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  int kind() const { return kind_->currentIndex(); }
  // Surrounding blanks are dropped, so a field holding only spaces comes back as an empty string.
  std::string library() const { return qtu::toStdString(library_->text().trimmed()); }
  std::string project() const { return qtu::toStdString(project_->text().trimmed()); }

 private:
  QComboBox* kind_;
  QLineEdit* library_;
  QLineEdit* project_;
};

// Applies one of the dialog's kinds and tells whether it took effect. An index without a case,
// such as the -1 of a combo box with no selection, changes nothing and returns false.
bool SetMode(CSeInstance& instance, int kind, const std::string& library, const std::string& project) {
  const bool schematicFlow = instance.flowGet() == se::kFlowSchematic;
  bool set = false;
  switch (kind) {
    case 0: set = exec_symedit_setmode_file(project, schematicFlow); break;
    case 1: set = exec_symedit_setmode_kelmar(library, project, schematicFlow); break;
    // This mode has no use for the project field. Its second argument is the folder that holds the
    // library: /db/parts/lib gives /db/parts.
    case 2: set = exec_symedit_setmode_kelmarlmc(library, fs::path(library).parent_path().string()); break;
    case 3: set = exec_symedit_setmode_lmc(library); break;
    case 4:
      // The schematic flag is true here whatever the current flow is. The call takes no library,
      // so the path is stored separately, and only once the mode has been accepted.
      set = exec_symedit_setmode_file(project, true);
      if (set) instance.libDefaultPathSet(library);
      break;
    default: break;
  }
  // The parent is recorded last, so a failed switch keeps the old value and the dialog shows that
  // one next time.
  if (set) instance.parentSet(kind);
  return set;
}

}  // namespace

bool OpenBackupWithDialog(QWidget* parent) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  qtu::CFileDialog dialog(parent);
  dialog.setCaption("Open Backup");
  dialog.addFilter(kBackupFilter, kBackupExtension);
  dialog.setDirectory(BackupFolder(*instance));
  if (!dialog.execOpen()) return false;
  // The restore function's own result is the answer; no message is raised here when it fails.
  return exec_symedit_restoresymbol(dialog.fileName());
}

bool SaveBackupWithDialog(QWidget* parent) {
  CSeInstance* instance = CSeInstance::get();
  // One null test below covers both cases: no instance, and an instance without an active
  // document.
  CSeDocument* document = instance == nullptr ? nullptr : instance->getActiveDocument();
  if (document == nullptr) return false;
  qtu::CFileDialog dialog(parent);
  dialog.setCaption("Save Backup");
  dialog.addFilter(kBackupFilter, kBackupExtension);
  dialog.setConfirmOverwrite(true);
  dialog.setDirectory(BackupFolder(*instance));
  // The document name passes through SafeFileName before it is used as a file name. If that yields
  // nand2, the dialog proposes nand2.smb.
  dialog.setFileName(port::SafeFileName(document->NameGet()) + "." + kBackupExtension);
  if (!dialog.execSave()) return false;
  std::string error;
  if (write_backup_file(*document, dialog.fileName(), error)) return true;
  raise_error(error);
  return false;
}

bool SetModeDialog(QWidget* parent) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  CSetModeDialog dialog(parent, *instance);
  // The dialog goes through runDialog, not exec, so an installed runner can answer it and an
  // offscreen session is rejected without blocking.
  if (dlg::runDialog(dialog) != QDialog::Accepted) return false;
  if (SetMode(*instance, dialog.kind(), dialog.library(), dialog.project())) return true;
  // SetMode gives back only a bool, so the message cannot say which step failed.
  raise_error("cannot set the library mode");
  return false;
}

bool ExportSymbolFileWithDialog(QWidget* parent, CSeDocument& document) {
  std::string folder;
  if (!ChooseFolder(parent, "Select Library Folder", folder)) return false;
  std::string file;
  std::string error;
  // The export fills error when it fails, and that text is what the user gets to see.
  if (ExportSymbolToLibrary(document, folder, file, error)) return true;
  raise_error(error);
  return false;
}

bool ExportSymbolWithDialog(QWidget* parent, CSeDocument& document) {
  std::string folder;
  // This uses the same chooser as the library export, so it too starts in the current library when
  // that folder exists, even though a project folder is wanted.
  if (!ChooseFolder(parent, "Select Project Folder", folder)) return false;
  std::string error;
  if (ExportSymbolToProject(document, folder, error)) return true;
  raise_error(error);
  return false;
}

bool ImportDocumentWithDialog(QWidget* parent) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  qtu::CFileDialog dialog(parent);
  dialog.setCaption("Import Symbol");
  dialog.setAllFilesFilter(true);
  // Imports start in the profile's start folder and not in the library, unlike the folder choosers
  // above.
  dialog.setDirectory(GetStartDirectory(instance->profileGet()));
  if (!dialog.execOpen()) return false;
  std::string name;
  std::string error;
  if (ImportSymbolDocument(dialog.fileName(), name, error)) return true;
  raise_error(error);
  return false;
}

// Also works before an instance exists, by asking the platform layer for the install folder. With
// /opt/symedit the result is /opt/symedit/help/symedit.html.
std::string helpPagePath() {
  const CSeInstance* instance = CSeInstance::get();
  const std::string installDir = instance != nullptr ? instance->installDirGet() : cpp::GetInstallDir();
  return (fs::path(installDir) / "help" / "symedit.html").string();
}

bool showOlhHelp(QWidget* parent) {
  const std::string page = helpPagePath();
  std::error_code ignored;
  // Checking first gives the user a message that names the path. A directory of that name or a
  // failed check counts as not installed too.
  if (!fs::is_regular_file(page, ignored)) {
    qtu::showMessageBox(parent, QMessageBox::Information, "Symbol Editor",
                        qtu::toQString("The help page " + page + " is not installed."), QMessageBox::Ok,
                        QMessageBox::Ok);
    return false;
  }
  // fromLocalFile makes a proper file URL, so blanks or a '#' in the install path are not taken
  // for URL syntax.
  const QUrl url = QUrl::fromLocalFile(qtu::toQString(page));
  // An installed opener takes precedence over the desktop's, and its result is returned as it is.
  return Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
}

// Hands back the earlier opener so that a caller can restore it later. Setting an empty one
// returns showOlhHelp to the desktop service.
UrlOpener setUrlOpener(UrlOpener opener) {
  UrlOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

}  // namespace symedit
