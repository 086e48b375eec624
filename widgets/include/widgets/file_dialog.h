#pragma once
// A file chooser that remembers its directory, builds its filter list from
// descriptions and patterns, and completes a chosen name with the default
// extension. The dialogs themselves run behind FileDialogBackend: by default
// Qt's own (non-native) dialogs; on the offscreen platform, where nobody can
// choose, the default backend writes "<caption>: no file chosen" on standard
// error and answers as a cancel. Tests install ScriptedFileDialogs.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgets/message_box.h"

namespace qtu {

// What a file chooser does: each call answers like the QFileDialog function
// of the same name (an empty answer is a cancel).
class FileDialogBackend {
 public:
  virtual ~FileDialogBackend() = default;
  virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& start,
                                  const QString& filter, QString* selectedFilter) = 0;
  virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& start,
                                       const QString& filter, QString* selectedFilter) = 0;
  virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                  const QString& filter, QString* selectedFilter) = 0;
  virtual QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& start) = 0;
  // The overwrite question; the index of the button pressed.
  virtual int ask(const MessageBoxSpec& question) = 0;
};

// Replaces the backend (nullptr: the default); returns the previous one.
FileDialogBackend* setFileDialogBackend(FileDialogBackend* backend);

class CFileDialog {
 public:
  // The parent is dialogParent(parent).
  explicit CFileDialog(QWidget* parent = nullptr);
  ~CFileDialog();
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  void setCaption(const std::string& caption);
  void setDirectory(const std::string& directory);
  void setFileName(const std::string& fileName);
  // "%s" stands for the file name.
  void setOverwriteMessage(const std::string& message);
  void setConfirmOverwrite(bool confirm);
  void setAllFilesFilter(bool allFiles);

  // The entry "<description> (<patterns>)"; a pattern without '.' is written
  // "*.<pattern>". The first entry ever added is the default and the selected
  // one, and the extension of its first pattern the default extension.
  void addFilter(const std::string& description, const std::vector<std::string>& patterns);
  void addFilter(const std::string& description, const std::string& pattern);
  // The patterns separated by ';', as one entry.
  void setFilter(const std::string& description, const std::string& patterns);
  // The part after the first '.', or the whole pattern.
  static std::string extensionOfPattern(const std::string& pattern);
  // Selects the first entry with that description; unchanged when none has it.
  void setSelectedFilter(const std::string& description);
  // "All Files" when the selected entry is not one of the added ones.
  std::string selectedFilterDescription() const;
  std::string selectedFilterExtension() const;
  // The filter text the dialogs get: every entry, then the all-files entry.
  QString dialogFilter() const;

  bool execOpen();
  // Replaces the list of names with the new choice.
  bool execOpenMulti();
  // Asks before overwriting an existing file: "&Yes" takes it, "&No" asks
  // for another name, "Cancel" gives up.
  bool execSave();
  bool execDirectory();

  const std::string& fileName() const;
  const std::vector<std::string>& fileNames() const;
  std::string directory() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For tests: answers the dialogs from a queue and records what they were
// given. An empty queue answers as a cancel; the overwrite question takes
// button labels (ampersands ignored) and with none queued answers "Cancel".
class ScriptedFileDialogs : public FileDialogBackend {
 public:
  struct Answer {
    QStringList names;       // the chosen names (one for the single-name calls); none: cancel
    QString selectedFilter;  // the entry chosen; empty: the one offered
  };
  struct Call {
    QString kind;  // "open", "openMulti", "save", "directory"
    QString caption;
    QString start;
    QString filter;
    QString selectedFilter;
  };

  ScriptedFileDialogs();
  ~ScriptedFileDialogs() override;

  void choose(QStringList names, QString selectedFilter = QString()) {
    answers_.push_back({std::move(names), std::move(selectedFilter)});
  }
  void answerQuestion(const QString& label) { questionAnswers_.push_back(label); }
  const std::vector<Call>& calls() const { return calls_; }
  const std::vector<MessageBoxSpec>& questions() const { return questions_; }

  QString getOpenFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                          QString* selectedFilter) override;
  QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& start,
                               const QString& filter, QString* selectedFilter) override;
  QString getSaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                          QString* selectedFilter) override;
  QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& start) override;
  int ask(const MessageBoxSpec& question) override;

 private:
  QStringList next(const QString& kind, const QString& caption, const QString& start, const QString& filter,
                   QString* selectedFilter);

  std::deque<Answer> answers_;
  std::deque<QString> questionAnswers_;
  std::vector<Call> calls_;
  std::vector<MessageBoxSpec> questions_;
  FileDialogBackend* previous_;
};

}  // namespace qtu
