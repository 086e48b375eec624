/*
 * Runs open, save and directory dialogs and turns their answers into completed, normalised paths.
 * CFileDialog collects the filters and starting place in its Impl, and each exec call passes them
 * to the current backend, then stores the chosen names, directory and filter back, so the next
 * dialog starts from the last answer. The backend is either Qt's own dialogs or a replacement held
 * in one process-wide pointer. ScriptedFileDialogs is such a replacement: it answers from queues
 * and records what it was asked.
 */
#include "widgets/file_dialog.h"

#include <QFileDialog>
#include <filesystem>
#include <iostream>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "widgets/application.h"
#include "widgets/convert.h"

namespace qtu {

namespace {

const char kAllFilesEntry[] = "All Files (*.*)";
const char kAllFilesDescription[] = "All Files";

// Qt's own dialogs; on the offscreen platform every dialog is a cancel.
class DefaultFileDialogs : public FileDialogBackend {
 public:
  QString getOpenFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                          QString* selectedFilter) override {
    if (unattended(caption)) return QString();
    return QFileDialog::getOpenFileName(parent, caption, start, filter, selectedFilter,
                                        QFileDialog::DontUseNativeDialog);
  }
  QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& start,
                               const QString& filter, QString* selectedFilter) override {
    if (unattended(caption)) return QStringList();
    return QFileDialog::getOpenFileNames(parent, caption, start, filter, selectedFilter,
                                         QFileDialog::DontUseNativeDialog);
  }
  QString getSaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                          QString* selectedFilter) override {
    if (unattended(caption)) return QString();
    // Qt's own overwrite question is turned off because execSave may still add an extension to the
    // name, and asks about the final name itself.
    return QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter,
                                        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  }
  QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& start) override {
    if (unattended(caption)) return QString();
    return QFileDialog::getExistingDirectory(parent, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  }
  int ask(const MessageBoxSpec& question) override { return showMessageBox(question); }

 private:
  // With the offscreen platform nobody could close a modal dialog, so the caption is logged and
  // the caller gets an empty answer, the same as a cancel.
  static bool unattended(const QString& caption) {
    if (!isOffscreen()) return false;
    std::cerr << toStdString(caption) << ": no file chosen" << std::endl;
    return true;
  }
};

FileDialogBackend*& installedBackend() {
  static FileDialogBackend* backend = nullptr;
  return backend;
}

// The installed pointer is read on each call, so a replacement takes effect with the next dialog.
// The pointer is not owned: whoever installs a backend must keep it alive until it is taken out
// again.
FileDialogBackend& backend() {
  static DefaultFileDialogs defaults;
  FileDialogBackend* installed = installedBackend();
  return installed != nullptr ? *installed : defaults;
}

std::string parentDirectory(const std::string& path) { return cpp::GetParentPath(cpp::Path(path)).string(); }

bool hasExtension(const std::string& path) { return !cpp::GetPathExtension(cpp::Path(path)).empty(); }

}  // namespace

// Returns the backend that was installed before, or null when the defaults were in use. Passing
// that value back restores the earlier state.
FileDialogBackend* setFileDialogBackend(FileDialogBackend* replacement) {
  return std::exchange(installedBackend(), replacement);
}

struct CFileDialog::Impl {
  QWidget* parent = nullptr;
  std::string caption;
  std::string fileName;
  std::vector<std::string> fileNames;
  std::string directory;
  // The entry of the first filter added, with the extension of its first pattern; filters added
  // later leave both alone.
  std::string defaultFilter;
  std::string defaultExtension;
  std::string filterText;
  std::string overwriteMessage = "The file %s already exists. Do you want to replace the existing file?";
  bool confirmOverwrite = true;
  std::string selectedFilter;
  // Both maps are keyed by the whole filter entry, such as "Text (*.txt)", because that is the
  // text Qt reports as the selected filter.
  std::map<std::string, std::string> descriptions;
  std::map<std::string, std::string> extensions;
  bool allFiles = true;

  // The file the dialog starts at: the file name taken relative to the directory.
  QString start() const {
    if (fileName.empty()) return toQString(directory);
    if (directory.empty() || cpp::IsCompletePath(cpp::Path(fileName))) return toQString(fileName);
    return toQString((cpp::Path(directory) / cpp::Path(fileName)).string());
  }

  // Adds the default extension only while the first filter is selected. With "Text (*.txt)" as
  // that filter, "notes" becomes "notes.txt"; under another filter, or with an extension already
  // present, the name is just normalised.
  std::string complete(const std::string& name) const {
    std::string completed = name;
    if (selectedFilter == defaultFilter && !defaultExtension.empty() && !hasExtension(completed))
      completed += "." + defaultExtension;
    return cpp::NormalizeNativePath(completed);
  }

  // Empty for an entry that addFilter did not register with a pattern, such as the all-files
  // entry, so execSave then adds no extension.
  std::string selectedExtension() const {
    const auto found = extensions.find(selectedFilter);
    return found != extensions.end() ? found->second : std::string();
  }
};

CFileDialog::CFileDialog(QWidget* parent) : impl_(std::make_unique<Impl>()) { impl_->parent = dialogParent(parent); }

CFileDialog::~CFileDialog() = default;

void CFileDialog::setCaption(const std::string& caption) { impl_->caption = caption; }
void CFileDialog::setDirectory(const std::string& directory) { impl_->directory = directory; }
void CFileDialog::setFileName(const std::string& fileName) { impl_->fileName = fileName; }
void CFileDialog::setOverwriteMessage(const std::string& message) { impl_->overwriteMessage = message; }
void CFileDialog::setConfirmOverwrite(bool confirm) { impl_->confirmOverwrite = confirm; }
void CFileDialog::setAllFilesFilter(bool allFiles) { impl_->allFiles = allFiles; }

// Cuts after the first dot, so "*.tar.gz" gives "tar.gz"; a pattern without a dot is taken as the
// extension itself.
std::string CFileDialog::extensionOfPattern(const std::string& pattern) {
  const std::size_t dot = pattern.find('.');
  return dot == std::string::npos ? pattern : pattern.substr(dot + 1);
}

// Builds the entry in Qt's filter syntax: "Text" with the patterns "txt" and "*.log" becomes "Text
// (*.txt *.log)". The first filter also becomes the default and the selected one. Entries are
// joined with ";;", the separator Qt expects between filters.
void CFileDialog::addFilter(const std::string& description, const std::vector<std::string>& patterns) {
  std::string entry = description + " (";
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (i > 0) entry += ' ';
    const std::string& pattern = patterns[i];
    entry += pattern.find('.') == std::string::npos ? "*." + pattern : pattern;
  }
  entry += ')';
  if (impl_->defaultFilter.empty()) {
    impl_->defaultFilter = entry;
    impl_->selectedFilter = entry;
    if (!patterns.empty()) impl_->defaultExtension = extensionOfPattern(patterns.front());
  }
  if (!impl_->filterText.empty()) impl_->filterText += ";;";
  impl_->filterText += entry;
  impl_->descriptions[entry] = description;
  if (!patterns.empty()) impl_->extensions[entry] = extensionOfPattern(patterns.front());
}

void CFileDialog::addFilter(const std::string& description, const std::string& pattern) {
  addFilter(description, std::vector<std::string>{pattern});
}

void CFileDialog::setFilter(const std::string& description, const std::string& patterns) {
  std::vector<std::string> list;
  cpp::Split(list, patterns, ';');
  addFilter(description, list);
}

// Looks the description up by value and stores its entry. An unknown description leaves the
// selection as it was; if two entries share a description, the one that sorts first is taken.
void CFileDialog::setSelectedFilter(const std::string& description) {
  for (const auto& [entry, text] : impl_->descriptions) {
    if (text == description) {
      impl_->selectedFilter = entry;
      return;
    }
  }
}

// An entry that addFilter did not register, or no selection at all, is reported as "All Files".
std::string CFileDialog::selectedFilterDescription() const {
  const auto found = impl_->descriptions.find(impl_->selectedFilter);
  return found != impl_->descriptions.end() ? found->second : std::string(kAllFilesDescription);
}

std::string CFileDialog::selectedFilterExtension() const { return impl_->selectedExtension(); }

QString CFileDialog::dialogFilter() const {
  std::string filter = impl_->filterText;
  if (impl_->allFiles) filter += (filter.empty() ? "" : ";;") + std::string(kAllFilesEntry);
  return toQString(filter);
}

// The selected filter is stored before the name is completed, because complete() compares it with
// the default filter. A cancel also stores the filter, and leaves the file name empty.
bool CFileDialog::execOpen() {
  QString selected = toQString(impl_->selectedFilter);
  const QString answer = backend().getOpenFileName(impl_->parent, toQString(impl_->caption), impl_->start(),
                                                   dialogFilter(), &selected);
  impl_->selectedFilter = toStdString(selected);
  impl_->fileName = toStdString(answer);
  if (impl_->fileName.empty()) return false;
  impl_->fileName = impl_->complete(impl_->fileName);
  impl_->directory = parentDirectory(toStdString(answer));
  return true;
}

// Empty names are skipped, and the list is cleared first, so a cancel leaves no names from an
// earlier run. The first name also becomes fileName() and sets the directory.
bool CFileDialog::execOpenMulti() {
  QString selected = toQString(impl_->selectedFilter);
  const QStringList answers = backend().getOpenFileNames(impl_->parent, toQString(impl_->caption), impl_->start(),
                                                         dialogFilter(), &selected);
  impl_->selectedFilter = toStdString(selected);
  impl_->fileNames.clear();
  for (const QString& answer : answers) {
    if (!answer.isEmpty()) impl_->fileNames.push_back(impl_->complete(toStdString(answer)));
  }
  if (impl_->fileNames.empty()) return false;
  impl_->fileName = impl_->fileNames.front();
  impl_->directory = parentDirectory(impl_->fileName);
  return true;
}

// Repeats until a name is accepted or the user cancels. The name and directory are stored before
// the overwrite question, so answering No reopens the dialog at the name just given.
bool CFileDialog::execSave() {
  for (;;) {
    QString selected = toQString(impl_->selectedFilter);
    const QString answer = backend().getSaveFileName(impl_->parent, toQString(impl_->caption), impl_->start(),
                                                     dialogFilter(), &selected);
    impl_->selectedFilter = toStdString(selected);
    if (answer.isEmpty()) return false;
    std::string name = toStdString(answer);
    impl_->directory = parentDirectory(name);
    // The extension follows whichever filter was selected in the dialog: "notes" under "Text
    // (*.txt)" is saved as "notes.txt". It must be added before the existence check, which has to
    // see the final name.
    const std::string extension = impl_->selectedExtension();
    if (!hasExtension(name) && !extension.empty()) name += "." + extension;
    impl_->fileName = cpp::NormalizeNativePath(name);
    std::error_code ec;
    // The error code overload does not throw; if the check itself fails, the file counts as absent
    // and no question is asked.
    if (!impl_->confirmOverwrite || !std::filesystem::exists(impl_->fileName, ec)) return true;
    MessageBoxSpec question;
    question.parent = impl_->parent;
    question.icon = QMessageBox::Question;
    question.caption = QStringLiteral("Pinfold");
    question.text = toQString(cpp::ReplaceAll(impl_->overwriteMessage, "%s", impl_->fileName));
    // The order of the buttons is tied to the switch below and to the two indexes: 0 is Yes, 1 is
    // No and the default, 2 is Cancel and the escape choice.
    question.buttons = {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")};
    question.defaultButton = 1;
    question.escapeButton = 2;
    switch (backend().ask(question)) {
      case 0: return true;
      case 1: continue;
      default: return false;
    }
  }
}

// Starts at the stored directory alone, without the file name that start() would add. A cancel
// keeps the old directory.
bool CFileDialog::execDirectory() {
  const QString answer =
      backend().getExistingDirectory(impl_->parent, toQString(impl_->caption), toQString(impl_->directory));
  if (answer.isEmpty()) return false;
  impl_->directory = toStdString(answer);
  return true;
}

const std::string& CFileDialog::fileName() const { return impl_->fileName; }
const std::vector<std::string>& CFileDialog::fileNames() const { return impl_->fileNames; }
std::string CFileDialog::directory() const { return cpp::ToNativePath(cpp::NormalizePath(impl_->directory)); }

// Installs itself and remembers the backend it displaced, which the destructor puts back. Nested
// instances must therefore be destroyed in the reverse order of their creation.
ScriptedFileDialogs::ScriptedFileDialogs() : previous_(setFileDialogBackend(this)) {}

ScriptedFileDialogs::~ScriptedFileDialogs() { setFileDialogBackend(previous_); }

// Records the call, with the filter as it was on entry, before looking for an answer, so
// unanswered calls are recorded too. An empty queue acts as a cancel. The caller's filter changes
// only if the answer names one.
QStringList ScriptedFileDialogs::next(const QString& kind, const QString& caption, const QString& start,
                                      const QString& filter, QString* selectedFilter) {
  calls_.push_back({kind, caption, start, filter, selectedFilter != nullptr ? *selectedFilter : QString()});
  if (answers_.empty()) return QStringList();
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  if (selectedFilter != nullptr && !answer.selectedFilter.isEmpty()) *selectedFilter = answer.selectedFilter;
  return answer.names;
}

QString ScriptedFileDialogs::getOpenFileName(QWidget*, const QString& caption, const QString& start,
                                             const QString& filter, QString* selectedFilter) {
  const QStringList names = next(QStringLiteral("open"), caption, start, filter, selectedFilter);
  return names.isEmpty() ? QString() : names.front();
}

QStringList ScriptedFileDialogs::getOpenFileNames(QWidget*, const QString& caption, const QString& start,
                                                  const QString& filter, QString* selectedFilter) {
  return next(QStringLiteral("openMulti"), caption, start, filter, selectedFilter);
}

QString ScriptedFileDialogs::getSaveFileName(QWidget*, const QString& caption, const QString& start,
                                             const QString& filter, QString* selectedFilter) {
  const QStringList names = next(QStringLiteral("save"), caption, start, filter, selectedFilter);
  return names.isEmpty() ? QString() : names.front();
}

QString ScriptedFileDialogs::getExistingDirectory(QWidget*, const QString& caption, const QString& start) {
  const QStringList names = next(QStringLiteral("directory"), caption, start, QString(), nullptr);
  return names.isEmpty() ? QString() : names.front();
}

// Compares button texts with the "&" mnemonic marks removed, so "Yes" finds "&Yes" and returns
// index 0. With no queued answer it looks for "Cancel", and a text that matches no button gives
// the escape button.
int ScriptedFileDialogs::ask(const MessageBoxSpec& question) {
  questions_.push_back(question);
  QString wanted = questionAnswers_.empty() ? QStringLiteral("Cancel") : questionAnswers_.front();
  if (!questionAnswers_.empty()) questionAnswers_.pop_front();
  wanted.remove(QLatin1Char('&'));
  for (int i = 0; i < question.buttons.size(); ++i)
    if (QString(question.buttons[i]).remove(QLatin1Char('&')) == wanted) return i;
  return question.escapeButton;
}

}  // namespace qtu
