// symedit's preferences dialog.
#include "symedit/Preferences.h"

#include <QTimer>

#include "cpp/strings.h"
#include "editor/Instance.h"
#include "editor/Settings.h"
#include "editor/Streams.h"
#include "editor/SymbolFormat.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/GuiResources.h"
#include "prop/CommonProperties.h"
#include "widgets/message_box.h"

namespace symedit {

namespace {

// A minute in milliseconds, the unit QTimer::start takes.
constexpr int kMinute = 60000;
// The two colour settings form a pair: ApplyConfigurationChanged copies the edited one, 38, over
// this one.
constexpr int kSelectionColour = 37;
constexpr int kEditedSelectionColour = 38;
constexpr int kDefaultPropertiesPage = 132;
constexpr int kNumericPropertiesPage = 131;
constexpr int kDefaultPropertiesMask = 2;

}  // namespace

// Looked up on each call instead of being stored, so the answer follows the flow of that moment.
int SCallbactron::flow() { return se::getFlow(); }

// The notification carries an empty value, so a listener has to read the new settings for itself.
// Without an instance there is nobody to tell and the call does nothing.
void SCallbactron::configurationChanged() {
  if (CSeInstance* instance = CSeInstance::get()) instance->notifyGet().Notify(kConfigurationChanged, cpp::value_ptr());
}

// Kinds 1 and 4 give sk, 2 and 3 give lm, and the rest give an empty name, which makes own false
// for every element in createCategory.
CAppearanceAdder::CAppearanceAdder(int parentKind)
    : flowName_(parentKind == 1 || parentKind == 4 ? "sk" : parentKind == 2 || parentKind == 3 ? "lm" : "") {}

std::unique_ptr<dlg::KSubCategoryItem> CAppearanceAdder::createCategory(dlg::IAppearanceCallback* callback,
                                                                        const dlg::SCategoryElement& element,
                                                                        res::CProfile& profile) {
  // The element's tag, compared without regard to case, picks the class of the new category, which
  // the caller then owns. An unknown tag throws, and ShowPreferences catches that and gives up the
  // dialog.
  const std::string name = element.attribute("name");
  // True when a flow name is set and the element's set differs from it. With sk, an element of set
  // lm gives true and one of set sk gives false. Only the two symedit kinds receive the value.
  const bool own = !flowName_.empty() && flowName_ != element.attribute("set");
  auto is = [&](const char* tag) { return cpp::CompareNoCase(element.tag, tag) == 0; };
  if (is("font")) return std::make_unique<dlg::KFontCategory>(callback, name, element, profile, false, "");
  if (is("color")) return std::make_unique<dlg::KColorCategory>(callback, name, element, profile, false, "");
  if (is("penbrush")) return std::make_unique<dlg::KPenBrushCategory>(callback, name, element, profile, false, "");
  if (is("symeditstyle")) return std::make_unique<dlg::KSkStyleCategory>(callback, name, element, profile, own, "");
  if (is("symeditfont")) return std::make_unique<dlg::KSkFontCategory>(callback, name, element, profile, own, "");
  throw dlg::appearance_category_error("Unknown category type " + element.tag);
}

CPreferencesDlg::CPreferencesDlg(const QString& title, QWidget* parent, res::CConfiguration& general,
                                 res::CConfiguration& symbolView)
    : KSettingsPage(title, parent) {
  (void)symbolView;
  // The number is the setting's key in the configuration, so it must stay the same as the one used
  // wherever the setting is read.
  addBool(general, 8, "Show the errors a command collected");
  addBool(general, 9, "Show the warnings a command collected");
  addBool(general, 10, "Write the log file in window runs");
}

CPrefDisplayDlg::CPrefDisplayDlg(const QString& title, QWidget* parent, res::CConfiguration& general,
                                 res::CConfiguration& symbolView)
    : KSettingsPage(title, parent) {
  (void)general;
  addBool(symbolView, 111, "Page in landscape");
  // Sizes are whole thousandths of an inch: 8500 means 8.5 inches, and the range runs from 1 to
  // 100 inches.
  addInt(symbolView, 112, "Page width (1/1000 inch)", 1000, 100000);
  addInt(symbolView, 113, "Page height (1/1000 inch)", 1000, 100000);
}

CPrefPrintingDlg::CPrefPrintingDlg(const QString& title, QWidget* parent, res::CConfiguration& printing)
    : KSettingsPage(title, parent) {
  // Unlike the page size, a margin may be 0; the upper limit of 10000 is 10 inches.
  addInt(printing, 1, "Left margin (1/1000 inch)", 0, 10000);
  addInt(printing, 2, "Top margin (1/1000 inch)", 0, 10000);
  addInt(printing, 3, "Right margin (1/1000 inch)", 0, 10000);
  addInt(printing, 4, "Bottom margin (1/1000 inch)", 0, 10000);
}

CPrefExcelDlg::CPrefExcelDlg(const QString& title, QWidget* parent, res::CConfiguration& general)
    : KSettingsPage(title, parent) {
  addText(general, 30, "Pin-list columns, in order");
}

CPrefSaveDlg::CPrefSaveDlg(const QString& title, QWidget* parent, res::CConfiguration& general,
                           res::CConfiguration& symbolView, res::CConfiguration& symbolFormat)
    : KSettingsPage(title, parent) {
  (void)general, (void)symbolFormat;
  // RestartAutosaveTimer reads the same two keys, so the controls and the timer have to go on
  // sharing these constants.
  addBool(symbolView, kAutosave, "Save backups of modified symbols");
  // The lower limit of 1 matters because a QTimer with interval 0 fires whenever the event loop is
  // idle. The upper limit of 600 gives 36000000 milliseconds, which still fits an int.
  addInt(symbolView, kAutosaveMinutes, "Minutes between backups", 1, 600);
  addBool(symbolView, 149, "Check a symbol before saving it");
}

void ShowPreferences(QWidget* window, QTimer& autosave) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return;
  res::CProfile& profile = instance->profileGet();
  res::CConfiguration& general = symeditGeneralConfig::GetMutable(profile);
  res::CConfiguration& symbolView = SymbolConfig::GetMutable(profile);
  res::CConfiguration& printing = profile.Get("Printing");
  res::CConfiguration& symbolFormat = edif::GetMutableConfig(profile);
  bsc::CCommandManager* commands = instance->commandsManagerGet();
  bsc::CCommandUi* side = commands == nullptr ? nullptr : commands->windowSide();

  bsc::CCommandManager noCommands;  // for a run without a command manager
  const bsc::CGuiResources resources(instance->installDirGet());
  // This and the adder stand outside the block because the dialog and its pages are given access
  // to them; they have to be destroyed after the dialog. The callbacks are also needed once more
  // below.
  SCallbactron callbacks;
  CAppearanceAdder adder(instance->parentGet());
  {
    dlg::KPreferences dialog(&callbacks, resources.picture("symedit.png", true), window, false, false);
    dlg::CPreferencesCrossCallbackCenter center;
    center.flowSourceSet(&callbacks);

    std::vector<std::string> defaults;
    std::vector<std::string> numeric;
    // Without a repository both lists stay empty and the two property pages are still made. The
    // numeric names are a subset of the default ones, in the same order.
    if (const prop::CCommonPropertiersRepository* repository = instance->propsGet()) {
      defaults = repository->names(kDefaultPropertiesMask);
      for (const std::string& name : defaults)
        if (prop::CCommonPropertiersRepository::isNumericClass(repository->get(name))) numeric.push_back(name);
    }
    QWidget* parent = dialog.pageParent();
    // An unknown category in the appearance description shows up as an exception while the pages
    // are set up, before the dialog has run.
    try {
      dialog.Initialize({
          new CPreferencesDlg("General", parent, general, symbolView),
          new CPrefDisplayDlg("Display", parent, general, symbolView),
          new CPrefPrintingDlg("Printing", parent, printing),
          new CPrefExcelDlg("Import/Export CSV", parent, general),
          new dlg::KAppearancePage("Appearance", parent, symbolView, symbolFormat, adder, profile,
                                   resources.dataDir() + "/appearance.xml"),
          new CPrefSaveDlg("Save", parent, general, symbolView, symbolFormat),
          new dlg::CAttrsPage("Symbol Default Properties", parent, defaults, kDefaultPropertiesPage, symbolView),
          new dlg::CAttrsPage("Symbol SGX Properties", parent, numeric, kNumericPropertiesPage, symbolView),
          new dlg::CShortcutSchemeEditorDlg("Keyboard Shortcuts", parent, profile,
                                            side == nullptr ? nullptr : &side->shortcutManager(),
                                            commands == nullptr ? noCommands : *commands),
      });
    } catch (const dlg::appearance_category_error& error) {
      // The pages made so far are children of the dialog and go with it.
      qtu::showMessageBox(window, QMessageBox::Warning, "Symbol Editor", QString::fromStdString(error.what()),
                          QMessageBox::Ok, QMessageBox::Ok);
      // Leaves the function, not just the block: no notification is sent and the autosave timer
      // goes on as before.
      return;
    }
    dlg::runDialog(dialog);
  }
  // The dialog's result isn't looked at, so these steps follow a cancelled dialog too. Listeners
  // are told first, then the commands are updated, and last the timer takes up the autosave
  // settings.
  callbacks.configurationChanged();
  if (commands != nullptr) commands->update();
  RestartAutosaveTimer(symbolView, autosave);
}

// Starting a running QTimer begins its interval again, so time already waited is lost. With
// autosave on and 10 minutes set, the interval is 600000 milliseconds; with it off, the timer
// stops.
void RestartAutosaveTimer(const res::CConfiguration& symbolView, QTimer& autosave) {
  if (symbolView.BoolGet(kAutosave))
    autosave.start(symbolView.IntGet(kAutosaveMinutes) * kMinute);
  else
    autosave.stop();
}

// The copy goes one way, from setting 38 to setting 37, so a value written directly to 37 is
// replaced on the next call.
void ApplyConfigurationChanged(CSeInstance& instance) {
  res::CConfiguration& symbolView = SymbolConfig::GetMutable(instance.profileGet());
  symbolView.ColorSet(kSelectionColour, symbolView.ColorGet(kEditedSelectionColour));
}

}  // namespace symedit
