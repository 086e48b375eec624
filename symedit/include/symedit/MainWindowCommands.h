#pragma once
// The main window's commands (command target "mainframe"): what each of
// them does and when it is enabled, and the generated entries of the
// recent-file, recent-directory and external-tool menus.
//
// The window's Impl is this command target; it registers the commands once
// the command manager has loaded the window's commands.
#include <memory>
#include <string>
#include <vector>

#include "editor/Commands.h"

class QMenu;
class QTimer;
class QWidget;

namespace edif {
class CSymbol;
}

namespace symedit {

class CMainWindow;
class CSeDocument;
class CSeInstance;
class IOpeningView;

// A value of the decal browser's command line: wrapped in double quotes when
// it is not empty, does not start with one and holds a blank.
std::string QuoteCommandLineValue(const std::string& value);
// The decal browser's five argument texts for the symbol (none: empty name
// and values); its "PKG_TYPE" and "ALT_PKG_LST" are those of the flow's
// attribute owner.
std::vector<std::string> DecalBrowserArguments(const edif::CSymbol* symbol, const std::string& name, int flow,
                                               const std::string& instanceId);
// The decal browser program: what "get_tracto_decal_browser_path" answers,
// in normal form; "" when it answers nothing or fails.
std::string DecalBrowserPath(CSeInstance& instance);
// The symbol of the document whose name equals its active symbol's name,
// ignoring case; null when there is none.
edif::CSymbol* FindActiveSymbol(const CSeDocument& document);

class CMainWindowCommands : public bsc::CCommandTargetImpl<CMainWindowCommands> {
 public:
  // The window, its busy count (raised while an action runs) and its
  // autosave timer outlive the commands.
  CMainWindowCommands(CMainWindow& window, IOpeningView& busy, QTimer& autosave);
  ~CMainWindowCommands() override;
  CMainWindowCommands(const CMainWindowCommands&) = delete;
  CMainWindowCommands& operator=(const CMainWindowCommands&) = delete;

  // Enters the window's commands in their fixed order, then the lists
  // "RecentFiles", "RecentDirs" and "ExternalTools".
  void registerCommands();

 private:
  // The handlers, by command.
  void ExecuteNewSymbol();
  void UpdateNotSkParent(bsc::CCommandState& state);
  void ExecuteOpenSymbol();
  void ExecuteOpenBackup();
  void UpdateAlways(bsc::CCommandState& state);
  void ExecuteSaveBackup();
  void UpdateActiveDocument(bsc::CCommandState& state);
  void ExecuteLinkLib();
  void ExecuteCloseSymbol();
  void UpdateCloseSymbol(bsc::CCommandState& state);
  void ExecuteSaveSymbol();
  void UpdateSaveSymbol(bsc::CCommandState& state);
  void ExecuteSaveSymbols();
  void UpdateSaveSymbols(bsc::CCommandState& state);
  void ExecuteSaveSymbolAs();
  void UpdateSaveSymbolAs(bsc::CCommandState& state);
  void ExecuteGenerateSymbol();
  void ExecuteExportSymbol();
  void UpdateExportSymbol(bsc::CCommandState& state);
  void ExecuteImportSymbol();
  void UpdateImportSymbol(bsc::CCommandState& state);
  void ExecuteQuit();
  void ExecuteUndo();
  void UpdateUndo(bsc::CCommandState& state);
  void DropDownUndo(QWidget* anchor);
  void ExecuteRedo();
  void UpdateRedo(bsc::CCommandState& state);
  void DropDownRedo(QWidget* anchor);
  void UpdateUpdateFiles(bsc::CCommandState& state);
  void ExecutePreferences();
  void ExecuteDecalBrowser();
  void UpdateDecalBrowser(bsc::CCommandState& state);
  void ExecuteShowExternalTools();
  void ExecuteScaleSymbol();
  void ExecuteShowKeyboardShortcuts();
  void ExecuteHelpContents();
  void ExecuteHelpAbout();
  void ExecuteRecordPanel();

  // The lists and their generated entries (the slot is the parameter).
  void FillRecentFiles(QMenu* popup);
  void FillRecentDirs(QMenu* popup);
  void FillExternalTools(QMenu* popup);
  void ExecuteRecentFile(int slot);
  void UpdateRecentFile(int slot, bsc::CCommandState& state);
  void ExecuteRecentDir(int slot);
  void UpdateRecentDir(int slot, bsc::CCommandState& state);
  void ExecuteExternalTool(int slot);
  void UpdateExternalTool(int slot, bsc::CCommandState& state);

  QWidget* Window() const;
  bool IsReadOnly(const CSeDocument& document) const;
  bool NoneReadOnly() const;
  // Slots 1 to 5 of a recent list, each with these handlers.
  void FillRecent(QMenu* popup, const char* prefix, const char* status, Execute1 execute, Update1 update);
  void UpdateUnRedo(bool redo, bsc::CCommandState& state);
  void DropDownUnRedo(bool redo, QWidget* anchor);

  CMainWindow& window_;
  IOpeningView& busyView_;
  QTimer& autosave_;
  // The scale factor offered next, and the folder the pin-list chooser opens
  // in next (empty until the first use): kept while the window lives.
  double scaleFactor_ = 2.0;
  std::string pinListDirectory_;
  // The profile's recent files and folders, most recent first, as read when
  // their menu was last filled.
  std::vector<std::string> recentFiles_;
  std::vector<std::string> recentDirs_;
};

}  // namespace symedit
