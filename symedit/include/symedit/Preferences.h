#pragma once
// symedit's preferences: the nine pages of the framework's dialog in their
// order, the appearance categories by the parent mode's flow name, and what
// follows the dialog (the configuration news, the commands' states, the
// autosave timer).
#include <memory>
#include <string>

#include "editor_gui/Preferences.h"

class QTimer;
class QWidget;

namespace symedit {

class CSeInstance;

// The dialog's flow source and configuration-change receiver.
struct SCallbactron : dlg::IFlowCall, dlg::IConfigurationChanged {
  int flow() override;
  // Raises "ConfigurationChanged".
  void configurationChanged() override;
  void configurationChanged(int, int) override {}
};

// Appearance categories: "sk" is the flow name of parent modes 1 and 4, "lm"
// of 2 and 3, none of stand-alone. The symedit-specific kinds get the flag
// when the flow name is not empty and differs from the element's "set".
class CAppearanceAdder : public dlg::IAppearance {
 public:
  explicit CAppearanceAdder(int parentKind);
  const std::string& flowName() const { return flowName_; }
  std::unique_ptr<dlg::KSubCategoryItem> createCategory(dlg::IAppearanceCallback* callback,
                                                        const dlg::SCategoryElement& element,
                                                        res::CProfile& profile) override;

 private:
  std::string flowName_;
};

class CPreferencesDlg : public dlg::KSettingsPage {
 public:
  CPreferencesDlg(const QString& title, QWidget* parent, res::CConfiguration& general, res::CConfiguration& symbolView);
};
class CPrefDisplayDlg : public dlg::KSettingsPage {
 public:
  CPrefDisplayDlg(const QString& title, QWidget* parent, res::CConfiguration& general, res::CConfiguration& symbolView);
};
class CPrefPrintingDlg : public dlg::KSettingsPage {
 public:
  CPrefPrintingDlg(const QString& title, QWidget* parent, res::CConfiguration& printing);
};
class CPrefExcelDlg : public dlg::KSettingsPage {
 public:
  CPrefExcelDlg(const QString& title, QWidget* parent, res::CConfiguration& general);
};
class CPrefSaveDlg : public dlg::KSettingsPage {
 public:
  CPrefSaveDlg(const QString& title, QWidget* parent, res::CConfiguration& general, res::CConfiguration& symbolView,
               res::CConfiguration& symbolFormat);
};

// Builds the dialog with its nine pages and runs it (dlg::runDialog); then,
// whatever the answer, raises "ConfigurationChanged", refreshes the commands
// and restarts the autosave timer (symbol view integer 120 minutes) or stops
// it (symbol view boolean 119 off). An appearance description with an
// unknown category is reported and the dialog is not shown.
void ShowPreferences(QWidget* window, QTimer& autosave);

// The symbol view's autosave settings: whether modified symbols are backed
// up (boolean 119), and the minutes between backups (integer 120).
inline constexpr int kAutosave = 119;
inline constexpr int kAutosaveMinutes = 120;

// Starts the autosave timer with the period the symbol view's settings give,
// or stops it when autosave is off.
void RestartAutosaveTimer(const res::CConfiguration& symbolView, QTimer& autosave);

// The instance's configuration news, as the window takes them: the symbol
// view's edited selection colour (38) becomes the one in use (37).
void ApplyConfigurationChanged(CSeInstance& instance);

}  // namespace symedit
