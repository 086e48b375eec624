// The start-up sequencer and the restoring of a session's backups.
#include "symedit/Starter.h"

#include <QWidget>
#include <filesystem>
#include <optional>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"
#include "editor/Streams.h"
#include "symedit/CommandLine.h"
#include "symedit/SymbolOpening.h"
#include "widgets/connector.h"
#include "widgets/message_box.h"

namespace fs = std::filesystem;

namespace symedit {

SStartUpData::SStartUpData(CSeInstance* owner, const CommandLineOptions& options)
    : instance(owner),
      names(options.names),
      newSymbol(options.newSymbol),
      script(options.script),
      command(options.command),
      library(options.library),
      partition(options.partition),
      parent(options.parent),
      symbolFile(options.symbolFile),
      projectFile(options.projectFile),
      freezeInterface(options.freezeInterface) {}

namespace {

// The first regular file of the folder whose extension is "smb" in any case
// (a FIFO or a device of that name is passed over: it would never end).
std::optional<fs::path> BackupIn(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code type;
    if (it->is_regular_file(type) &&
        cpp::EqualNoCase(cpp::GetPathExtension(cpp::NormalizePath(it->path().string())), "smb"))
      return it->path();
  }
  return std::nullopt;
}

}  // namespace

bool RestoreSession(const std::string& backupDirectory) {
  std::error_code error;
  if (!fs::is_directory(backupDirectory, error)) {
    bsc::cwarn << "there is no symbols to restore" << std::endl;
    return false;
  }
  std::vector<fs::path> folders;
  for (fs::directory_iterator it(backupDirectory, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error)) folders.push_back(it->path());
  for (const fs::path& folder : folders) {
    const std::optional<fs::path> backup = BackupIn(folder);
    if (backup && !exec_symedit_restoresymbol(backup->string())) {
      bsc::cwarn << "the backup " << backup->string() << " was not restored and is kept" << std::endl;
      continue;
    }
    fs::remove_all(folder, error);  // restored, or nothing to restore: errors are swallowed
  }
  return true;
}

class KStarter::Impl : public SStartUpData {
 public:
  explicit Impl(const SStartUpData& data) : SStartUpData(data), connector_(this) {}

  void start(QObject* application, QWidget* window) {
    windowRun_ = true;
    window_ = window;
    connection_ = connector_.connect(application, "2guiThreadAwake()", &Impl::WakeUp);
  }

  bool run() {
    if (windowRun_) {
      WakeUp();
      return true;
    }
    CBatchOpeningView view;
    CSymbolOpening opening(*instance, view);
    // The scripts run even when a named symbol could not be opened (its
    // reason is on standard error), yet the run has failed.
    const bool opened = OpenSymbols(opening);
    const bool scripts = opening.runScripts(command, script);
    return opened && scripts;
  }

  // The window steps, once: the connection goes at the first wake-up.
  void WakeUp() {
    if (connection_ < 0) return;
    connector_.disconnect(connection_);
    connection_ = -1;
    WindowSteps();
  }

  bool scriptsResult = true;

 private:
  // The window's side of the opening operations until the main window
  // brings its own: the framework's active document.
  void WindowSteps() {
    std::optional<bsc::CErrorsMessagesAutoScope> scope;
    if (tcl::IInterpreter* interpreter = instance->tclGet()) scope.emplace(instance->notifyGet(), *interpreter);
    const std::string backups = get_backup_directory(instance->libDefaultPathGet());
    std::error_code error;
    if (fs::is_directory(backups, error)) {
      const auto answer = qtu::showMessageBox(
          window_, QMessageBox::Warning, "Symbol Editor",
          "The previous Symbol Editor session aborted unexpectedly.\nDo you want to restore the session ??",
          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
      if (answer == QMessageBox::Yes) {
        RestoreSession(backups);
        fs::remove(backups, error);  // only when nothing was kept
      } else {
        fs::remove_all(backups, error);
      }
    }
    CBatchOpeningView view;
    CSymbolOpening opening(*instance, view);
    OpenSymbols(opening);
    if (!command.empty() || !script.empty()) scriptsResult = opening.runScripts(command, script);
  }

  // False when a symbol the command line names could not be opened or created.
  bool OpenSymbols(CSymbolOpening& opening) {
    const int kind = str2parent(parent);
    const std::string lib = cpp::NormalizePath(library).string();
    const std::string project = cpp::NormalizePath(projectFile).string();
    const bool schematic = se::getFlow() == se::kFlowSchematic;
    const bool listed = !lib.empty() && !names.empty() && !partition.empty();
    if (newSymbol && listed) {
      opening.switchMode(kind, lib, project, schematic);
      return opening.createSymbols(kind, lib, partition, names);
    } else if (listed) {
      opening.switchMode(kind, lib, project, schematic);
      return opening.openSymbols(kind, lib, partition, names, freezeInterface);
    } else if (newSymbol && (!symbolFile.empty() || !names.empty())) {
      opening.switchMode(kind, lib, project, schematic);
      return opening.newSymbolFromFile(symbolFile, names);
    } else if (!symbolFile.empty()) {
      opening.switchMode(kind, lib, project, schematic);
      return opening.openSymbolFile(symbolFile, names, freezeInterface);
    }
    return true;
  }

  bool windowRun_ = false;
  QWidget* window_ = nullptr;
  qtu::KConnector<Impl> connector_;
  int connection_ = -1;
};

KStarter::KStarter(const SStartUpData& data) : impl_(std::make_unique<Impl>(data)) {}
KStarter::~KStarter() = default;

void KStarter::start(QObject* application, QWidget* window) { impl_->start(application, window); }

bool KStarter::run() { return impl_->run(); }

}  // namespace symedit
