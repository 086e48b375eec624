// The main window's commands: actions, enable rules and the generated
// entries of the recent and external-tool menus.
#include "symedit/MainWindowCommands.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include <filesystem>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "cpp/tcl.h"
#include "edif/document.h"
#include "edif/helpers.h"
#include "editor/Document.h"
#include "editor/ExternalProgram.h"
#include "editor/FileMode.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"
#include "editor/PinList.h"
#include "editor/RecentLists.h"
#include "editor/Settings.h"
#include "editor/Streams.h"
#include "editor/SymbolNames.h"
#include "editor/SymbolScale.h"
#include "editor/Tools.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/Dialogs.h"
#include "editor_gui/DocumentView.h"
#include "editor_gui/FileCommands.h"
#include "editor_gui/InfoDialogs.h"
#include "editor_gui/Preferences.h"
#include "editor_gui/ScaleSymbol.h"
#include "editor_gui/UnRedoDropDown.h"
#include "symedit/DockView.h"
#include "symedit/MainWindow.h"
#include "symedit/Preferences.h"
#include "symedit/SymbolOpening.h"
#include "symedit/SymbolsEditor.h"
#include "widgets/file_dialog.h"

namespace symedit {

namespace {

// Each recent menu gets five slots however long the stored list is. Slots past the end of a
// shorter list are hidden by UpdateRecent.
constexpr int kRecentSlots = 5;
constexpr int kSpareToolSlots = 10;
// Bounds how many descriptions the history is asked for, so a long history doesn't flood the
// drop-down.
constexpr std::size_t kDropDownSteps = 100;

// Precondition for the commands here: the instance exists before one of them runs, because the
// pointer is dereferenced unchecked.
CSeInstance& Instance() { return *CSeInstance::get(); }
bool DocumentsOpen() { return Instance().documentsGet().count() != 0; }
// A document whose added flag is clear counts as unsaved even when it has no modifications, so it
// can still be saved and is still asked about on closing.
bool Unsaved(const CSeDocument& document) { return document.modified() || !document.AddedFlagGet(); }
void RefreshCommands() {
  if (bsc::CCommandManager* commands = Instance().commandsManagerGet()) commands->update();
}

}  // namespace

// Only a value with a space gets quotes: my part becomes "my part", while PART1 stays as it is. An
// empty value and one that already starts with a quote also pass unchanged, so nothing is quoted
// twice.
std::string QuoteCommandLineValue(const std::string& value) {
  if (value.empty() || value.front() == '"' || value.find(' ') == std::string::npos) return value;
  return '"' + value + '"';
}

// symbol may be null: both package values then stay empty, but the same five arguments are still
// returned in the same order. The name comes in separately, so the caller can pass one even when
// it found no symbol object.
std::vector<std::string> DecalBrowserArguments(const edif::CSymbol* symbol, const std::string& name, int flow,
                                               const std::string& instanceId) {
  std::string packageType;
  std::string alternatives;
  if (symbol != nullptr) {
    // The attributes are searched under the owner that belongs to the flow, so one symbol can give
    // different package values in different flows.
    const int owner = edif::format2owner(flow);
    const edif::CAttributes& attributes = symbol->GetAttributes();
    // A missing attribute isn't an error; its value stays empty and the option is passed with
    // nothing after the equals sign.
    if (const auto it = attributes.find_attribute("PKG_TYPE", owner); it != attributes.endAttributes())
      packageType = it->GetValue();
    if (const auto it = attributes.find_attribute("ALT_PKG_LST", owner); it != attributes.endAttributes())
      alternatives = it->GetValue();
  }
  // The quotes go around the value alone, not around the whole argument: the name AB 12 gives
  // -sksymbolname="AB 12".
  return {"-tractolibfolder=", "-sksymbolname=" + QuoteCommandLineValue(name),
          "-pkg_type=" + QuoteCommandLineValue(packageType), "-alt_pkg_lst=" + QuoteCommandLineValue(alternatives),
          "-symeditid=" + QuoteCommandLineValue(instanceId)};
}

// Gets the path by running a Tcl command. No interpreter, a failed evaluation and an empty result
// all give an empty string, which the callers take to mean that there is no browser to start.
// UpdateDecalBrowser calls this as well, so the Tcl command must stay cheap and free of side
// effects.
std::string DecalBrowserPath(CSeInstance& instance) {
  tcl::IInterpreter* interpreter = instance.tclGet();
  if (interpreter == nullptr) return {};
  tcl::CObject result;
  if (!interpreter->Evaluate("get_tracto_decal_browser_path", &result, tcl::kEvalQuiet) ||
      result.StringGet().empty())
    return {};
  return cpp::NormalizePath(result.StringGet()).string();
}

// The document keeps its active symbol as a name, which is compared with the symbols' names
// without regard to case; the first match wins. The result is a plain pointer to an object the
// document's list holds, so don't delete it or keep it after the symbol goes. It is null when no
// name matches.
edif::CSymbol* FindActiveSymbol(const CSeDocument& document) {
  const std::string& name = document.activeSymbolGet().GetActiveSymbol();
  for (const auto& symbol : document.symbolsGet())
    if (cpp::CompareNoCase(symbol->NameGet(), name) == 0) return symbol.get();
  return nullptr;
}

// The window, the busy view and the timer are used by reference and must outlive this object. The
// timer isn't touched here; it is handed to ShowPreferences, which restarts or stops it.
CMainWindowCommands::CMainWindowCommands(CMainWindow& window, IOpeningView& busy, QTimer& autosave)
    : bsc::CCommandTargetImpl<CMainWindowCommands>(this), window_(window), busyView_(busy), autosave_(autosave) {}
CMainWindowCommands::~CMainWindowCommands() = default;

// Ties each command name to its member functions. The update and drop-down functions are optional:
// Quit, for instance, gives only an execute function, while Undo and Redo give all three.
void CMainWindowCommands::registerCommands() {
  using Self = CMainWindowCommands;
  const auto add = [this](const char* name, Execute0 execute, Update0 update = nullptr, DropDown drop = nullptr) {
    addEntry(name, std::make_shared<SEntry0>(execute, update, drop));
  };
  add("NewSymbol", &Self::ExecuteNewSymbol, &Self::UpdateNotSkParent);
  add("OpenSymbol", &Self::ExecuteOpenSymbol, &Self::UpdateNotSkParent);
  add("OpenBackup", &Self::ExecuteOpenBackup, &Self::UpdateAlways);
  add("SaveBackup", &Self::ExecuteSaveBackup, &Self::UpdateActiveDocument);
  add("LinkLib", &Self::ExecuteLinkLib, &Self::UpdateAlways);
  add("CloseSymbol", &Self::ExecuteCloseSymbol, &Self::UpdateCloseSymbol);
  add("SaveSymbol", &Self::ExecuteSaveSymbol, &Self::UpdateSaveSymbol);
  add("SaveSymbols", &Self::ExecuteSaveSymbols, &Self::UpdateSaveSymbols);
  add("SaveSymbolAs", &Self::ExecuteSaveSymbolAs, &Self::UpdateSaveSymbolAs);
  add("GenerateSymbol", &Self::ExecuteGenerateSymbol, &Self::UpdateAlways);
  add("ExportSymbol", &Self::ExecuteExportSymbol, &Self::UpdateExportSymbol);
  add("ImportSymbol", &Self::ExecuteImportSymbol, &Self::UpdateImportSymbol);
  add("Quit", &Self::ExecuteQuit);
  add("FindPorts", nullptr);
  add("Undo", &Self::ExecuteUndo, &Self::UpdateUndo, &Self::DropDownUndo);
  add("Redo", &Self::ExecuteRedo, &Self::UpdateRedo, &Self::DropDownRedo);
  add("UpdateFiles", nullptr, &Self::UpdateUpdateFiles);
  add("Preferences", &Self::ExecutePreferences, &Self::UpdateAlways);
  add("TractoDecalBrowser", &Self::ExecuteDecalBrowser, &Self::UpdateDecalBrowser);
  add("ShowExternalTools", &Self::ExecuteShowExternalTools);
  add("ScaleSymbol", &Self::ExecuteScaleSymbol, &Self::UpdateActiveDocument);
  add("ShowKeyboardShortcuts", &Self::ExecuteShowKeyboardShortcuts);
  add("HelpContents", &Self::ExecuteHelpContents);
  add("HelpAbout", &Self::ExecuteHelpAbout);
  add("RecordPanel", &Self::ExecuteRecordPanel);
  // These names get a fill function instead of an execute one. It receives the popup and adds
  // numbered entries to it, such as RecentFile1.
  addList("RecentFiles", &Self::FillRecentFiles);
  addList("RecentDirs", &Self::FillRecentDirs);
  addList("ExternalTools", &Self::FillExternalTools);
}

QWidget* CMainWindowCommands::Window() const { return &window_; }

// Read-only is what the document's view says; every open document of the
// window has one.
bool CMainWindowCommands::IsReadOnly(const CSeDocument& document) const {
  const CSESymbolsEditor* editor = window_.dockView().symbolsEditor();
  // Without an editor there are no views to ask, so nothing counts as read-only.
  if (editor == nullptr) return false;
  // The current view is asked first, so it decides when it shows the document; otherwise the first
  // view found with that document does.
  if (const auto current = editor->currentView(); current && current->GetSymeditDocument() == &document)
    return current->isReadOnly();
  for (int i = 0; i < editor->viewCount(); ++i) {
    const auto view = editor->viewAt(i);
    if (view->GetSymeditDocument() == &document) return view->isReadOnly();
  }
  // A document that no view shows is treated as writable.
  return false;
}

// Looks at every view, not just the active document's. One read-only view therefore disables
// closing, saving all and saving under another name, whichever document is active. With no views
// the answer is true.
bool CMainWindowCommands::NoneReadOnly() const {
  const CSESymbolsEditor* editor = window_.dockView().symbolsEditor();
  if (editor == nullptr) return true;
  for (int i = 0; i < editor->viewCount(); ++i)
    if (editor->viewAt(i)->isReadOnly()) return false;
  return true;
}

// --- files and symbols

void CMainWindowCommands::ExecuteNewSymbol() {
  CSeInstance& instance = Instance();
  const std::string name = getSymbolUniqueName();
  const int flow = se::getFlow();
  // Any other flow leaves here, before the busy state begins, and no symbol is made.
  if (flow != se::kFlowEditor && flow != se::kFlowDatabase && flow != se::kFlowSchematic) return;
  CBusyScope busy(busyView_);
  // The library variants need both a flow other than the editor's and a default library path. If
  // either is missing, the plain call at the end is used, whatever the parent is.
  const bool library = flow != se::kFlowEditor && !instance.libDefaultPathGet().empty();
  if (library && is_kelmar_mode_parent(instance.parentGet()))
    exec_symedit_newsymbol_kelmar("", name);
  else if (library && is_lmc_mode_parent(instance.parentGet()))
    exec_symedit_newsymbol_lmc("", name);
  else
    exec_symedit_newsymbol(name);
}

// Shared by NewSymbol and OpenSymbol. Export has the opposite rule: it needs a parent for which
// is_sk_parent holds.
void CMainWindowCommands::UpdateNotSkParent(bsc::CCommandState& state) {
  state.enabled = !is_sk_parent(Instance().parentGet());
}

void CMainWindowCommands::ExecuteOpenSymbol() {
  // The scope object lives to the end of the function, so it spans the whole time the dialog is
  // up. The other file commands use it in the same way.
  CBusyScope busy(busyView_);
  OpenDocumentWithDialog(Window(), Instance().parentGet());
}

void CMainWindowCommands::ExecuteOpenBackup() {
  CBusyScope busy(busyView_);
  OpenBackupWithDialog(Window());
}

void CMainWindowCommands::UpdateAlways(bsc::CCommandState& state) { state.enabled = true; }

void CMainWindowCommands::ExecuteSaveBackup() {
  CBusyScope busy(busyView_);
  SaveBackupWithDialog(Window());
}

// Shared by SaveBackup and ScaleSymbol, which need a document to work on but don't ask whether it
// is read-only or modified.
void CMainWindowCommands::UpdateActiveDocument(bsc::CCommandState& state) {
  state.enabled = Instance().getActiveDocument() != nullptr;
}

void CMainWindowCommands::ExecuteLinkLib() {
  SetModeDialog(Window());
}

void CMainWindowCommands::ExecuteCloseSymbol() {
  CBusyScope busy(busyView_);
  CSeDocument* document = Instance().getActiveDocument();
  if (document == nullptr) return;
  // Only an unsaved document leads to the question. A false answer from SaveBeforeClosing abandons
  // the close and leaves the document open.
  if (Unsaved(*document) && !SaveBeforeClosing(Window(), *document, true)) return;
  // This call takes no document and works on the active one, so the steps above must not leave
  // another document active.
  exec_symedit_closesymbol_active();
}

void CMainWindowCommands::UpdateCloseSymbol(bsc::CCommandState& state) {
  state.enabled = DocumentsOpen() && NoneReadOnly();
}

void CMainWindowCommands::ExecuteSaveSymbol() {
  // Declared before the busy scope and so destroyed after it: the busy state has ended by the time
  // the error scope closes. Keep this order.
  CErrorScope scope(Instance());
  CBusyScope busy(busyView_);
  CSeInstance& instance = Instance();
  CSeDocument* document = instance.getActiveDocument();
  // The null test comes first because the check dereferences the document. A failed check ends the
  // command before anything is written.
  if (document == nullptr || !IntegrityCheckBeforeSaving(Window(), *document)) return;
  const int parent = instance.parentGet();
  // A dialog is needed only when the document has no destination yet. For parent 0 that is the
  // file name, for other parents the partition. With parent 0 and the file name a.sym, the save
  // goes ahead without a dialog even if the partition is empty.
  const bool dialog = parent == 0 ? document->FileNameGet().empty() : document->PartitionGet().empty();
  if (dialog)
    SaveSymbolWithDialog(Window(), parent);
  else
    SaveSymbolWithoutDialog(Window(), parent);
}

// Only the active document's own view has to be writable here. SaveSymbols and SaveSymbolAs are
// stricter and need every view to be writable.
void CMainWindowCommands::UpdateSaveSymbol(bsc::CCommandState& state) {
  const CSeDocument* document = Instance().getActiveDocument();
  state.enabled = document != nullptr && DocumentsOpen() && !IsReadOnly(*document) && Unsaved(*document);
}

void CMainWindowCommands::ExecuteSaveSymbols() {
  CBusyScope busy(busyView_);
  SaveAllSymbolsWithDialog(Window(), Instance().parentGet());
}

void CMainWindowCommands::UpdateSaveSymbols(bsc::CCommandState& state) {
  bool unsaved = false;
  // One unsaved document is enough to enable the command, so the search stops at the first.
  for (const CSeDocument* document : Instance().documentsGet().documents())
    if (Unsaved(*document)) {
      unsaved = true;
      break;
    }
  state.enabled = unsaved && NoneReadOnly();
}

void CMainWindowCommands::ExecuteSaveSymbolAs() {
  CErrorScope scope(Instance());
  CBusyScope busy(busyView_);
  CSeDocument* document = Instance().getActiveDocument();
  // The same integrity check as for a plain save applies, but the dialog follows in every case,
  // even when the document already has a file name or partition.
  if (document == nullptr || !IntegrityCheckBeforeSaving(Window(), *document)) return;
  SaveSymbolWithDialog(Window(), Instance().parentGet());
}

void CMainWindowCommands::UpdateSaveSymbolAs(bsc::CCommandState& state) {
  state.enabled = Instance().getActiveDocument() != nullptr && DocumentsOpen() && NoneReadOnly();
}

void CMainWindowCommands::ExecuteGenerateSymbol() {
  CErrorScope scope(Instance());
  CSeInstance& instance = Instance();
  // The profile supplies the start directory only while none is remembered. After that the folder
  // of the last accepted file is used for as long as this object lives; a cancelled dialog leaves
  // it alone, since the return comes before the assignment.
  if (pinListDirectory_.empty()) pinListDirectory_ = GetStartDirectory(instance.profileGet());
  qtu::CFileDialog dialog(Window());
  dialog.setDirectory(pinListDirectory_);
  dialog.setFileName("*.csv");
  dialog.addFilter("Excel Comma Separated File", "csv");
  dialog.addFilter("Excel TAB Separated File", "tsv");
  dialog.setCaption("Select Pin List file");
  dialog.setAllFilesFilter(false);
  if (!dialog.execOpen()) return;
  const std::filesystem::path file = dialog.fileName();
  pinListDirectory_ = cpp::ToNativePath(cpp::Path(file.parent_path().string()));
  // The file's name before its last dot names the symbol.
  const CDocumentsManager& documents = instance.documentsGet();
  // The name is made valid first and unique second. In the reverse order, the change to a valid
  // name could turn a free name into a taken one. For /work/ram.v2.csv the stem is ram.v2, and the
  // symbol's name is built from that. Names known to the documents manager count as taken.
  const std::string name =
      se::makeSymbolNameUniqueAmong(se::makeSymbolNameValid(file.stem().string()),
                                    [&documents](const std::string& taken) { return documents.nameTaken(taken); });
  exec_symedit_newsymbol_generate(cpp::NormalizePath(file.string()).string(), name);
}

void CMainWindowCommands::ExecuteExportSymbol() {
  CBusyScope busy(busyView_);
  CSeDocument* document = Instance().getActiveDocument();
  if (document == nullptr || !IntegrityCheckBeforeSaving(Window(), *document)) return;
  if (is_sk_parent(Instance().parentGet()))
    ExportSymbolFileWithDialog(Window(), *document);
  else
    ExportSymbolWithDialog(Window(), *document);
}

void CMainWindowCommands::UpdateExportSymbol(bsc::CCommandState& state) {
  state.enabled = is_sk_parent(Instance().parentGet()) && Instance().getActiveDocument() != nullptr && DocumentsOpen();
}

void CMainWindowCommands::ExecuteImportSymbol() {
  CBusyScope busy(busyView_);
  ImportDocumentWithDialog(Window());
}

void CMainWindowCommands::UpdateImportSymbol(bsc::CCommandState& state) { state.enabled = Instance().parentGet() != 0; }

// Closes the windows instead of ending the application directly, so they receive their close
// events. A window that refuses to close stops the sequence and the program stays up.
void CMainWindowCommands::ExecuteQuit() { QApplication::closeAllWindows(); }

// --- undo and redo

void CMainWindowCommands::ExecuteUndo() { exec_symedit_undo(0); }
// Plain undo and redo pass 0, while the drop-down passes the chosen number of steps, which is at
// least 1.
void CMainWindowCommands::ExecuteRedo() { exec_symedit_redo(0); }
void CMainWindowCommands::UpdateUndo(bsc::CCommandState& state) { UpdateUnRedo(false, state); }
void CMainWindowCommands::UpdateRedo(bsc::CCommandState& state) { UpdateUnRedo(true, state); }
void CMainWindowCommands::DropDownUndo(QWidget* anchor) { DropDownUnRedo(false, anchor); }
void CMainWindowCommands::DropDownRedo(QWidget* anchor) { DropDownUnRedo(true, anchor); }

// Serves both commands, with redo choosing the direction. The label names the step that would come
// next: if the history describes it as Move pin, the undo text becomes "&Undo: Move pin".
void CMainWindowCommands::UpdateUnRedo(bool redo, bsc::CCommandState& state) {
  const CSeDocument* document = Instance().getActiveDocument();
  // Without a document there is no history to read, so the command is disabled and its text isn't
  // set.
  if (!DocumentsOpen() || document == nullptr) {
    state.enabled = false;
    return;
  }
  const CSeDocument::History& history = document->historyGet();
  const char* text = redo ? "&Redo" : "&Undo";
  if (redo ? history.canRedo() : history.canUndo()) {
    // The label shows just the nearest step, so one description is enough. If the list comes back
    // empty, the command stays enabled with nothing after the colon.
    const std::vector<std::string> next = redo ? history.redoDescriptions(1) : history.undoDescriptions(1);
    state.enabled = true;
    state.text = std::string(text) + ": " + (next.empty() ? std::string() : next.front());
  } else {
    state.enabled = false;
    // Sets the plain label again, so that the description of an earlier step doesn't remain on the
    // disabled command.
    state.text = text;
  }
}

void CMainWindowCommands::DropDownUnRedo(bool redo, QWidget* anchor) {
  const CSeDocument* document = Instance().getActiveDocument();
  if (document == nullptr) return;
  const CSeDocument::History& history = document->historyGet();
  CUnRedoDropDown dropDown(redo,
                           redo ? history.redoDescriptions(kDropDownSteps) : history.undoDescriptions(kDropDownSteps),
                           Window(), anchor, redo ? "redo_dropdown" : "undo_dropdown");
  const int count = dropDown.choose();
  // Zero or less means that no steps were chosen. A choice of 3 is passed on as one call with the
  // count 3, not as three calls.
  if (count <= 0) return;
  if (redo)
    exec_symedit_redo(count);
  else
    exec_symedit_undo(count);
}

void CMainWindowCommands::UpdateUpdateFiles(bsc::CCommandState& state) {
  const CSeDocument* document = Instance().getActiveDocument();
  state.enabled = DocumentsOpen() && document != nullptr && document->FileUpdated();
}

// --- tools and help

void CMainWindowCommands::ExecutePreferences() { ShowPreferences(Window(), autosave_); }

void CMainWindowCommands::ExecuteDecalBrowser() {
  CSeInstance& instance = Instance();
  const CSeDocument* document = instance.getActiveDocument();
  if (document == nullptr) return;
  const edif::CSymbol* symbol = FindActiveSymbol(*document);
  // If the active name matches no symbol, the stored name is still passed on; the package values
  // are then empty because symbol is null.
  const std::string name = symbol != nullptr ? symbol->NameGet() : document->activeSymbolGet().GetActiveSymbol();
  const std::vector<std::string> arguments = DecalBrowserArguments(symbol, name, se::getFlow(), instance.symeditIdGet());
  const std::string path = DecalBrowserPath(instance);
  std::error_code error;
  // The path is tested again although the update function has done so, because the file may have
  // gone since then. The overload with an error code returns false for a path it can't examine
  // instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
  pcb::execute_with_gui_refresh(path, arguments, true);
}

void CMainWindowCommands::UpdateDecalBrowser(bsc::CCommandState& state) {
  CSeInstance& instance = Instance();
  const int parent = instance.parentGet();
  std::error_code error;
  // The order of the conditions matters: the Tcl query and the disk access come last, so they are
  // skipped when there is no document or the parent doesn't fit. An empty path is not a regular
  // file and disables the command too.
  state.enabled = instance.getActiveDocument() != nullptr && (parent == 0 || is_sk_parent(parent)) &&
                  std::filesystem::is_regular_file(DecalBrowserPath(instance), error);
}

void CMainWindowCommands::ExecuteShowExternalTools() {
  dlg::showExternalToolsDlg(Window(), Instance().toolManagerGet(), false);
}

void CMainWindowCommands::ExecuteScaleSymbol() {
  // The dialog starts from the factor accepted last time. Cancelling keeps that factor and scales
  // nothing.
  CScaleSymbol dialog(Window(), scaleFactor_);
  if (dlg::runDialog(dialog) != QDialog::Accepted) return;
  scaleFactor_ = dialog.factor();
  se::exec_symbol_scale(scaleFactor_);
}

void CMainWindowCommands::ExecuteShowKeyboardShortcuts() {
  bsc::CCommandManager* commands = Instance().commandsManagerGet();
  // The shortcut manager belongs to the window side of the command manager. If either of the two
  // is absent, the command does nothing.
  if (bsc::CCommandUi* side = commands == nullptr ? nullptr : commands->windowSide())
    dlg::showKeyboardShortcutDlg(Window(), side->shortcutManager());
}

void CMainWindowCommands::ExecuteHelpContents() {
  showOlhHelp(Window());
}
void CMainWindowCommands::ExecuteHelpAbout() {
  dlg::showAbout(Window(), Instance().versionGet());
}

void CMainWindowCommands::ExecuteRecordPanel() {
  dlg::openRecordPanel(Window(), Instance().scriptRecorderGet(), false, true);
}

// --- the recent files and folders

void CMainWindowCommands::FillRecent(QMenu* popup, const char* prefix, const char* status, Execute1 execute,
                                     Update1 update) {
  // Adds the slots without looking at the list's length; the update function stored with each slot
  // shows or hides it later.
  bsc::CCommandManager* commands = Instance().commandsManagerGet();
  if (commands == nullptr) return;
  for (int slot = 1; slot <= kRecentSlots; ++slot) {
    const std::string name = prefix + std::to_string(slot);
    // The entry is added before its action is created, so the name already has its functions when
    // the manager gets it. The prefix RecentFile and slot 2 make RecentFile2.
    addEntry(name, std::make_shared<SEntry1>(slot, execute, update));
    bsc::CAction* action =
        commands->AddDynamicCommand(Window(), name, "&amp;" + std::to_string(slot), status, "mw", true);
    // The first failure ends the loop, so the later slots are left out as well.
    if (action == nullptr) break;
    action->addToMenu(popup, false);
  }
}

void CMainWindowCommands::FillRecentFiles(QMenu* popup) {
  // Keeps a copy of the list from the moment the menu is filled. Labels and execution both read
  // this copy, so a click opens the path that was shown even if the profile's list has changed
  // meanwhile.
  recentFiles_ = Instance().profileGet().RecentFilesListGet();
  FillRecent(popup, "RecentFile", "Opens this database", &CMainWindowCommands::ExecuteRecentFile,
             &CMainWindowCommands::UpdateRecentFile);
}

void CMainWindowCommands::FillRecentDirs(QMenu* popup) {
  // The copy must be taken before the slots are added, because their update and execute functions
  // index into it.
  recentDirs_ = Instance().profileGet().RecentDirsListGet();
  FillRecent(popup, "RecentDir", "Changes current directory to this one", &CMainWindowCommands::ExecuteRecentDir,
             &CMainWindowCommands::UpdateRecentDir);
}

namespace {

// Slot n (from 1) of a recent list: shown with its entry, else hidden.
void UpdateRecent(const std::vector<std::string>& entries, int slot, bsc::CCommandState& state) {
  // Slots count from 1 and the list from 0. With two entries, slot 2 reads entries[1] and slot 3
  // is hidden and disabled.
  const bool shown = slot >= 1 && slot <= static_cast<int>(entries.size());
  state.visible = shown;
  state.enabled = shown;
  // The ampersand makes the digit the entry's mnemonic: slot 2 holding /work/a gives "&2 /work/a".
  if (shown) state.text = "&" + std::to_string(slot) + " " + entries[slot - 1];
  state.generated = true;
}

}  // namespace

void CMainWindowCommands::UpdateRecentFile(int slot, bsc::CCommandState& state) {
  UpdateRecent(recentFiles_, slot, state);
}

void CMainWindowCommands::UpdateRecentDir(int slot, bsc::CCommandState& state) {
  UpdateRecent(recentDirs_, slot, state);
}

void CMainWindowCommands::ExecuteRecentFile(int slot) {
  if (slot < 1 || slot > static_cast<int>(recentFiles_.size())) return;
  tcl::IInterpreter* interpreter = Instance().tclGet();
  if (interpreter == nullptr) return;
  // The path is quoted so that one with spaces reaches opendb as a single word. Only a failed
  // evaluation refreshes the commands here.
  if (!interpreter->Evaluate("opendb " + cpp::TclQuote(recentFiles_[slot - 1]), nullptr)) RefreshCommands();
}

void CMainWindowCommands::ExecuteRecentDir(int slot) {
  if (slot < 1 || slot > static_cast<int>(recentDirs_.size())) return;
  tcl::IInterpreter* interpreter = Instance().tclGet();
  // This refers into recentDirs_, so the list must not be replaced before the messages below are
  // written.
  const std::string& directory = recentDirs_[slot - 1];
  std::error_code error;
  // Both tests are needed: a directory may exist and still refuse to become the current one, for
  // instance for lack of permission. Success changes the working directory of the whole process,
  // and relative paths are resolved from there afterwards.
  if (std::filesystem::is_directory(directory, error) && QDir::setCurrent(QString::fromStdString(directory))) {
    // The interpreter serves only for messages here; without one the directory is still changed,
    // silently.
    if (interpreter != nullptr) interpreter->WriteInfo("Working directory has been set to " + directory + "\n");
    return;
  }
  RefreshCommands();
  if (interpreter != nullptr) interpreter->WriteError("Couldn't set working directory to " + directory + "\n");
}

// --- the external tools

// Ten spare entries follow the last tool, so tools added meanwhile have one.
void CMainWindowCommands::FillExternalTools(QMenu* popup) {
  CSeInstance& instance = Instance();
  bsc::CCommandManager* commands = instance.commandsManagerGet();
  if (commands == nullptr) return;
  // Ten spare entries follow the last tool; the count is read again after
  // every entry.
  for (std::size_t slot = 0; slot < instance.toolManagerGet().count() + kSpareToolSlots; ++slot) {
    // Slots count from 0 here, unlike those of the recent lists. With three tools the names run
    // from ExternalTool0 to ExternalTool12, and the last ten stay hidden until a tool takes their
    // position.
    const std::string name = "ExternalTool" + std::to_string(slot);
    bsc::CAction* action = nullptr;
    // Names from an earlier fill are still known to the manager. For those the existing action is
    // put into this popup, so no second command is made under the same name.
    if (!commands->knows(name)) {
      addEntry(name, std::make_shared<SEntry1>(static_cast<int>(slot), &CMainWindowCommands::ExecuteExternalTool,
                                               &CMainWindowCommands::UpdateExternalTool));
      action = commands->AddDynamicCommand(Window(), name, name, "Execute that tool", "mainframe", true);
    } else {
      action = commands->GetCommandAction(name);
    }
    if (action != nullptr) action->addToMenu(popup, false);
  }
}

void CMainWindowCommands::ExecuteExternalTool(int slot) {
  if (slot < 0) return;
  // The entry stores a position, not a tool, so it runs whichever tool stands there at the time of
  // the click. A position without a tool does nothing.
  if (const bsc::ITool* tool = Instance().toolManagerGet().tool(static_cast<std::size_t>(slot)))
    exec_utils_execute(*tool);
}

void CMainWindowCommands::UpdateExternalTool(int slot, bsc::CCommandState& state) {
  CSeInstance& instance = Instance();
  state.generated = true;
  const bsc::ITool* tool = slot < 0 ? nullptr : instance.toolManagerGet().tool(static_cast<std::size_t>(slot));
  // This is the usual state of the spare slots. The return also keeps the code below from using a
  // null tool.
  if (tool == nullptr) {
    state.enabled = false;
    state.visible = false;
    return;
  }
  state.text = tool->menuTextGet();
  // The flow decides whether the entry is visible, the script whether it is enabled. The two are
  // independent, so a hidden tool's script is still evaluated.
  state.visible = tool->isFlowSupported(se::getFlow());
  const std::string script = tool->enableScriptGet();
  if (script.empty()) {
    state.enabled = true;
    return;
  }
  tcl::IInterpreter* interpreter = instance.tclGet();
  tcl::CObject result;
  // The result is compared as text: exactly 0 disables the tool, while 1 or an empty result
  // enables it. A script that fails, or that has no interpreter to run it, disables the tool. The
  // script runs at each update, so it should be quick.
  state.enabled =
      interpreter != nullptr && interpreter->Evaluate(script, &result, tcl::kEvalQuiet) && result.StringGet() != "0";
}

}  // namespace symedit
