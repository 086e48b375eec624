#pragma once
// The property sheet "Skedra SPICE I/F" and its four pages, in Qt Widgets.
// The widgets only mirror the page logic of spicegui: they move the settings
// into their controls whenever a page is shown or hidden, back into the
// settings when a page is left and when Create Netlist starts, and ask the
// page logic what to enable. Every control carries its resource number as
// its object name ("1036" is the design name), which tests and help use.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "spicegui/app.h"
#include "spicegui/reporter.h"
#include "spicegui_qt/dialogs.h"

class QButtonGroup;
class QIcon;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace wirebench {

// The program icon (a resource of this library).
QIcon ProgramIcon();

// Shows a topic of a help book (OlhHelpCall in the program).
using HelpCall = std::function<void(const std::string& book, const std::string& topic)>;

// Messages in message boxes over the sheet.
class MessageBoxReporter : public Reporter {
 public:
  explicit MessageBoxReporter(QWidget* parent = nullptr) : parent_(parent) {}
  void Report(const std::string& message) override;

 private:
  QWidget* parent_;
};

// A page of the sheet: settings to controls, controls to settings.
class SheetPage : public QWidget {
 public:
  using QWidget::QWidget;
  virtual int DialogId() const = 0;
  // Runs when the page is shown or hidden: settings to controls.
  virtual void OnShowWindow() {}
  // Controls to settings; false (the user told why) keeps the page.
  virtual bool TransferFromControls() { return true; }
  // Settings to controls, nothing else (after an import).
  virtual void ShowSettings() {}
};

class BasicPageWidget : public SheetPage {
 public:
  // `projectChosen` runs when the project chooser changed the project.
  BasicPageWidget(BasicPage& basic, Choosers& choosers, Reporter& reporter, std::function<void()> projectChosen,
                  QWidget* parent = nullptr);
  int DialogId() const override { return BasicPage::kDialogId; }
  void OnShowWindow() override;
  bool TransferFromControls() override;
  void ShowSettings() override { ToControls(); }
  // Settings to controls, and the invoke box's state.
  void ToControls();
  // The Browse buttons: the design chooser and the project chooser.
  void OnBrowseDesign();
  void OnBrowseProject();
  FileOpen* DesignChooser() const { return fileOpen_; }

 private:
  void UpdateInvokeCheck();
  void OnInvokeCheck();

  BasicPage& basic_;
  Choosers& choosers_;
  Reporter& reporter_;
  std::function<void()> projectChosen_;
  FileOpen* fileOpen_ = nullptr;  // made at its first use; keeps its list
  QLineEdit* project_;
  QLineEdit* design_;
  QLineEdit* level_;
  QButtonGroup* simulator_;
  QCheckBox* invoke_;
  QGroupBox* modeBox_;
  QButtonGroup* mode_;
};

class MiscPageWidget : public SheetPage {
 public:
  MiscPageWidget(MiscPage& misc, const BasicPage& basic, Reporter& reporter, QWidget* parent = nullptr);
  int DialogId() const override { return MiscPage::kDialogId; }
  void OnShowWindow() override;
  bool TransferFromControls() override;
  void ShowSettings() override { OnShowWindow(); }

 private:
  void UpdateEnabling();

  MiscPage& misc_;
  const BasicPage& basic_;
  Reporter& reporter_;
  QButtonGroup* structure_;
  QCheckBox* deReplicate_;
  QCheckBox* crossReference_;
  QCheckBox* compiledLibrary_;
  QCheckBox* nodeNames_;
  QLineEdit* maxNetChar_;
  QButtonGroup* statement_;
  QLineEdit* order_;
  QLineEdit* prefix_;
  QButtonGroup* dictionary_;
  QCheckBox* skAnalog_;
};

class FiloptPageWidget : public SheetPage {
 public:
  FiloptPageWidget(FiloptPag& filopt, Choosers& choosers, QWidget* parent = nullptr);
  int DialogId() const override { return FiloptPag::kDialogId; }
  void OnShowWindow() override;
  bool TransferFromControls() override;
  void ShowSettings() override { OnShowWindow(); }
  // The Browse buttons: configuration file, header file, output folder.
  void OnBrowseConfigFile();
  void OnBrowseHeaderFile();
  void OnBrowseOutputDir();

 private:
  void BrowseFile(const FileRequest& request, std::string FiloptSettings::*setting);

  FiloptPag& filopt_;
  Choosers& choosers_;
  QLineEdit* output_;
  QLineEdit* config_;
  QLineEdit* header_;
};

// The Netlisting Results page: a list that mirrors ProblemPag's lines.
class ProblemPageWidget : public SheetPage {
 public:
  ProblemPageWidget(ProblemPag& problems, QWidget* parent = nullptr);
  ~ProblemPageWidget() override;
  int DialogId() const override { return ProblemPag::kDialogId; }
  QListWidget* List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refill();

  ProblemPag& problems_;
  QListWidget* list_;
};

class Cpropsh : public QDialog {
 public:
  static constexpr int kResultsPage = 3;
  // Exit status when the message file cannot be made.
  static constexpr int kExitNoMessageFile = 255;

  // `reporter` answers the pages' messages (message boxes in the program),
  // `choosers` their file and folder questions (Qt's dialogs when null),
  // `help` the help requests (OlhHelpCall when empty).
  Cpropsh(CWirebenchApp& app, Reporter& reporter, Choosers* choosers = nullptr, HelpCall help = {},
          QWidget* parent = nullptr);

  // Makes the page active, gives it the focus and returns it.
  SheetPage* ShowPage(int index);
  SheetPage* Page(int index) const;
  QTabWidget* Tabs() const { return tabs_; }
  QPushButton* CreateButton() const { return create_; }
  QPushButton* ImportButton() const { return import_; }

  void OnCreateNetlist();
  // Import Settings: a settings file read into all three pages.
  void OnImportSettings();
  const std::string& LastImportedPath() const { return lastImported_; }
  // Help of the active page (Help button, F1), and a help request with a
  // context value (What's This sends 0x20000 plus the control's identifier).
  void ShowPageHelp();
  void WinHelp(unsigned long context);
  // The about box.
  void OnAppAbout();
  // The program's exit status once the sheet has closed.
  int ExitStatus() const { return exitStatus_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnPageChange(int index);

  CWirebenchApp& app_;
  Reporter& reporter_;
  std::unique_ptr<Choosers> ownChoosers_;
  Choosers& choosers_;
  HelpCall help_;
  std::string lastImported_;
  QTabWidget* tabs_;
  QPushButton* create_;
  QPushButton* import_;
  int active_ = 0;
  int exitStatus_ = kExitDone;
};

// The dialog run: the sheet as the main window until it closes. Needs a
// QApplication. `whenShown`, if given, runs once the sheet is on screen.
int RunPropertySheet(CWirebenchApp& app, const std::function<void(Cpropsh&)>& whenShown = {});

// True when a display (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) is set.
bool HasDisplay();

}  // namespace wirebench
