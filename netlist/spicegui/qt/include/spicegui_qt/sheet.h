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

#include "spicegui/app.h"
#include "spicegui/reporter.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace wirebench {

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
};

class BasicPageWidget : public SheetPage {
 public:
  BasicPageWidget(BasicPage& basic, QWidget* parent = nullptr);
  int DialogId() const override { return BasicPage::kDialogId; }
  void OnShowWindow() override;
  bool TransferFromControls() override;
  // Settings to controls, and the invoke box's state.
  void ToControls();

 private:
  void UpdateInvokeCheck();
  void OnInvokeCheck();

  BasicPage& basic_;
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
  FiloptPageWidget(FiloptPag& filopt, QWidget* parent = nullptr);
  int DialogId() const override { return FiloptPag::kDialogId; }
  void OnShowWindow() override;
  bool TransferFromControls() override;

 private:
  FiloptPag& filopt_;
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

  // `reporter` answers the pages' messages (message boxes in the program).
  Cpropsh(CWirebenchApp& app, Reporter& reporter, QWidget* parent = nullptr);

  // Makes the page active, gives it the focus and returns it.
  SheetPage* ShowPage(int index);
  SheetPage* Page(int index) const;
  QTabWidget* Tabs() const { return tabs_; }
  QPushButton* CreateButton() const { return create_; }
  QPushButton* ImportButton() const { return import_; }

  void OnCreateNetlist();
  // The program's exit status once the sheet has closed.
  int ExitStatus() const { return exitStatus_; }

 private:
  void OnPageChange(int index);

  CWirebenchApp& app_;
  Reporter& reporter_;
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
