#pragma once
// The sheet's small dialogs and choosers: the Settings File dialog of Import
// Settings, the design chooser "Open", the about box, and the seam through
// which the pages ask for files and folders and run these dialogs, so that
// tests answer them without a modal loop.
#include <QDialog>
#include <QString>

#include <optional>
#include <string>

#include "spicegui/reporter.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace wirebench {

struct FileRequest {
  QString title;
  QString filter;  // Qt form: "Configuration Files (*.cfg);;All Files (*)"
  QString suffix;  // added to a name typed without one
  QString start;   // folder or file to start in
};

class Choosers {
 public:
  virtual ~Choosers() = default;
  // A file to open, or nothing when the user cancelled.
  virtual std::optional<std::string> OpenFile(QWidget* parent, const FileRequest& request) = 0;
  // A folder, or nothing when the user cancelled.
  virtual std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;
  // Runs a dialog modally; its result code.
  virtual int Run(QDialog& dialog) = 0;
};

// Qt's own (non-native) file and folder dialogs, and exec.
class QtChoosers : public Choosers {
 public:
  std::optional<std::string> OpenFile(QWidget* parent, const FileRequest& request) override;
  std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
  int Run(QDialog& dialog) override { return dialog.exec(); }
};

// "Settings File": the path of a settings file to import.
class BrowseIniFileDLg : public QDialog {
 public:
  BrowseIniFileDLg(const std::string& path, Choosers& choosers, Reporter& reporter, QWidget* parent = nullptr);
  std::string Path() const { return path_; }
  QLineEdit* PathEdit() const { return edit_; }
  // Browse...: a chosen file, made relative to the current folder.
  void OnBrowse();
  // OK: an empty path keeps the dialog open; ${NAME} references are expanded.
  void OnOK();

 private:
  Choosers& choosers_;
  Reporter& reporter_;
  QLineEdit* edit_;
  std::string path_;
};

// "Open": the designs of the database in the current folder. The list of the
// first opening is kept while the current folder stays the same.
class FileOpen : public QDialog {
 public:
  explicit FileOpen(QWidget* parent = nullptr);
  // Fills the list from the current folder (unless it holds that folder's
  // list already) and shows the folder.
  void Prepare();
  std::string DesignName() const { return design_; }
  QListWidget* List() const { return list_; }
  QLineEdit* DesignEdit() const { return edit_; }
  void OnSelChange();
  void OnDoubleClick();

 private:
  QListWidget* list_;
  QLineEdit* edit_;
  QLabel* folder_;
  std::string design_;
  std::string filledFor_;  // the folder whose designs the list holds
};

// "About wirebench".
class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace wirebench
