// symedit's run: version, hand-over, the framework's start, the hosts and
// the end of the run.
#include "symedit/Program.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cpp/environment.h"
#include "cpp/numbers.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "cpp/tcl.h"
#include "editor/Instance.h"
#include "editor/Library.h"
#include "editor/Streams.h"
#include "editor/TclCommands.h"
#include "port/fatal_guard.h"
#include "prop/CommonProperties.h"
#include "symedit/BatchHost.h"
#include "symedit/CommandLine.h"
#include "symedit/MainWindow.h"
#include "symedit/Starter.h"
#include "symedit/Startup.h"
#include "widgets/application.h"
#include "widgets/message_box.h"

namespace fs = std::filesystem;

namespace symedit {

namespace {

// Takes one start of the program from its parsed options to its exit code. run() first tries to
// hand the command line, packed into one string, to a running instance with the same id. If none
// takes it, run() builds the interpreter and the editor instance, and StartInstance() prepares
// them and passes control to the batch or the window host. Locals are declared so that the
// instance dies before the objects it was given pointers to. Several helpers reach the instance
// through CSeInstance::get() and do nothing without one.
constexpr const char* kIniName = "nvx_symedit_2007.ini";
constexpr const char* kIniDirVariable = "SYMBOLEDITOR_INI_DIR";
constexpr const char* kLogFolder = "LogFiles";

// A variable that is set but empty counts as missing. QT_QPA_PLATFORM counts as a display too, so
// a caller who has chosen a Qt platform keeps that choice.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

// An empty folder gives an empty path instead of a relative leaf, which lets LogDirectory() report
// "no folder" as an empty string.
std::string Join(const std::string& folder, const char* leaf) {
  return folder.empty() ? std::string() : (fs::path(folder) / leaf).string();
}

// The folder of the path ("." for a name without one); "" for no path.
std::string Parent(const std::string& path) {
  if (path.empty()) return {};
  const std::string parent = cpp::GetParentPath(cpp::NormalizePath(path)).string();
  return parent.empty() ? "." : parent;
}

}  // namespace

// --- Version

KSymeditVersion::KSymeditVersion(const std::string& installPath) : installId_(ReadInstallId(installPath)) {}

// Looks for InstallVersion.txt three levels above the install folder: for /a/b/c/d/ the file is
// /a/InstallVersion.txt. A missing file or a file without the id line gives 0.
int ReadInstallId(const std::string& installPath) {
  cpp::Path folder = cpp::NormalizePath(installPath);
  // A trailing slash goes first, so that it cannot use up one of the three steps to a parent. The
  // size test keeps the root "/" whole.
  if (folder.string().size() > 1 && folder.string().back() == '/') folder = cpp::NormalizePath(
      folder.string().substr(0, folder.string().size() - 1));
  for (int level = 0; level < 3; ++level) folder = cpp::GetParentPath(folder);
  std::ifstream in((fs::path(folder.string()) / "InstallVersion.txt").string());
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a file with Windows line ends, and it would otherwise
    // become part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::pair<std::string, std::string> pair;
    cpp::SplitPair(pair, line, ':');
    if (cpp::Trim(pair.first) == "XRB Install Id") return cpp::ToInt(cpp::TrimUnquote(pair.second));
  }
  return 0;
}

std::string VersionText() { return "Symbol Editor 7.9"; }

// --- Hand-over text

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Appends the argument in double quotes: a quote inside is written \", and
// the backslashes before a quote (or before the closing one) are doubled, so
// the splitter gives back exactly the argument.
void AppendQuoted(std::string& text, const std::string& argument) {
  // Backslashes are counted instead of written at once, because their number in the output depends
  // on what follows. One backslash before a quote becomes three and the quote; the splitter halves
  // three to one backslash and takes the odd one as the escape.
  text += '"';
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    text += c;
    backslashes = 0;
  }
  // Backslashes at the end stand before the closing quote, so they are doubled. Without this, an
  // argument ending in one backslash would escape the closing quote and swallow the words after
  // it.
  text.append(2 * backslashes, '\\');
  text += '"';
}

}  // namespace

// The inverse of SplitCommandLine(): what one start joins here, the receiving instance can split
// into the same arguments. No arguments give an empty text, while one empty argument gives a pair
// of quotes, so the two cases stay distinct.
std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    const std::string& a = arguments[i];
    // Only an empty argument or one with a space, tab or quote needs quoting. Backslashes alone do
    // not, since the splitter takes them literally unless a quote follows.
    if (a.empty() || a.find_first_of(" \t\"") != std::string::npos)
      AppendQuoted(text, a);
    else
      text += a;
  }
  return text;
}

// Each unquoted separator ends a word, so two spaces in a row yield an empty word between them.
// Quotes switch the quoted state and are dropped, so text touching a quoted part joins the same
// word. An unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> words;
  if (text.empty()) return words;
  std::string word;
  bool quoted = false;
  std::size_t backslashes = 0;  // pending, written once the next character is known
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Half of the pending backslashes are real ones. With an odd count the last one escapes the
      // quote: three give one backslash and a literal quote, two give one backslash and a quote
      // that opens or closes.
      word.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1)
        word += '"';
      else
        quoted = !quoted;
    } else {
      word.append(backslashes, '\\');
      if (!quoted && IsSeparator(c)) {
        words.push_back(std::move(word));
        word.clear();
      } else {
        word += c;
      }
    }
    backslashes = 0;
  }
  // Backslashes at the end of the text have no quote after them and are kept as they are. The last
  // word is then stored even if empty, which is how a closing pair of quotes yields an empty
  // argument.
  word.append(backslashes, '\\');
  words.push_back(std::move(word));
  return words;
}

// --- The interpreter and the application

TclEnvironment::TclEnvironment(const std::string& programPath)
    : tcl::SInterpreterData{programPath, cpp::GetInstallDir() + "tcl/", "pfd"},
      interpreter_(tcl::CreateInterpreter(*this)),
      syntax_(std::make_unique<CSyntaxManager>()) {}

// The syntax manager goes before the interpreter, the reverse of the order in which the
// constructor makes them.
TclEnvironment::~TclEnvironment() {
  syntax_.reset();
  interpreter_.reset();
}

// Relays the event dispatcher's awake signal as guiThreadAwake. KStarter connects to that signal
// and runs its window steps at the first one, when the event loop is already turning.
CApplication::CApplication(const QString& id, int& argc, char** argv, bool)
    : qtu::QtSingleApplication(id, argc, argv), id_(id) {
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &CApplication::guiThreadAwake);
}

CApplication::~CApplication() = default;

// Also routes command lines handed over by later starts to the window. Passing null clears the
// pointer that notify() uses, so it has to happen before the window is destroyed.
void CApplication::setMainWindow(CMainWindow* window) {
  window_ = window;
  qtu::setMainWidget(window);
  if (window != nullptr) connect(this, &CApplication::messageReceived, window, &CMainWindow::onCommandLine);
}

// The main window sees each event before its receiver does. When its filter returns true the event
// is dropped and the receiver never gets it.
bool CApplication::notify(QObject* receiver, QEvent* event) {
  if (window_ != nullptr && window_->filterApplicationEvent(receiver, event)) return false;
  return QApplication::notify(receiver, event);
}

// Before markStarted() this is the id the process was started with; afterwards the instance
// supplies it, so it can differ from the one built in run().
QString CApplication::applicationId() const {
  CSeInstance* instance = CSeInstance::get();
  return started_ && instance != nullptr ? QString::fromStdString(instance->symeditIdGet()) : id_;
}

// Standard error gets the message in any case. A box is added only when an application object
// exists and has a real screen, since nobody could close a box on the offscreen platform.
void ReportCommandLineError(const std::string& message) {
  ReportToStandardError(message);
  if (QApplication::instance() != nullptr && !qtu::isOffscreen())
    qtu::showWarning(QString::fromStdString(message), "Symbol Editor");
}

// --- The run

int runGuarded(const CommandLineOptions& options, bool gui, int argc, char** argv) {
  return port::RunGuarded("symedit: the batch run ended abnormally",
                          [&] { return run(options, gui, argc, argv); });
}

int run(const CommandLineOptions& options, bool gui, int argc, char** argv) {
  // Answered before the application object is built, so asking for the version needs neither a
  // display nor a running instance.
  if (options.version) {
    std::cout << VersionText() << std::endl;
    return 0;
  }
  // The id decides which running process can receive this command line. Without an explicit one it
  // is derived from the parent kind and the library.
  const std::string id = !options.instanceId.empty()
                             ? options.instanceId
                             : generate_instance_id(str2parent(options.parent), options.library);
  // Runs without a display use Qt's offscreen platform: a batch run needs no
  // display, and a window run can still hand its command line over.
  const bool noDisplay = !HasDisplay();
  // Must be set before the application object is built, because Qt picks its platform plugin
  // there. Overwriting also replaces a variable that is set but empty, which HasDisplay() treats
  // as missing.
  if (noDisplay) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  CApplication application(QString::fromStdString(id), argc, argv, true);
  if (options.sendCrash) {
    crash::SendBugReport();
    return 0;
  }
  if (gui) crash::SetupCrashHandler();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Waits at most 5000 ms for a running instance to take the message. On success this process has
  // nothing left to do; a send-only start ends here with 0 even if no instance answered.
  if (application.sendMessage(QString::fromStdString(JoinCommandLine(arguments)), 5000) || options.sendOnly) return 0;
  if (gui && noDisplay) {
    std::cerr << "symedit: a window needs a display (DISPLAY or WAYLAND_DISPLAY); "
                 "-tcl or -execute runs without one"
              << std::endl;
    return 1;
  }
  // Failing to listen is not fatal: the editor works, but later starts cannot hand their command
  // lines to it.
  if (!application.startReceiver(true))
    std::cerr << "symedit: no hand-over from later starts: " << application.receiverError() << std::endl;

  const std::string installDir = cpp::GetInstallDir();
  KSymeditVersion version(installDir);
  TclEnvironment tcl(argc > 0 ? argv[0] : "symedit");
  prop::CCommonPropertiersRepository properties;
  int code = 0;
  {
    // The inner block ends the instance before version, tcl and properties, which it holds by
    // pointer and which are declared outside for that reason. The streams are closed after the
    // block, so they stay usable while the instance is torn down.
    CSeInstance instance;
    instance.propsSet(&properties);
    const std::string library = cpp::NormalizePath(options.library).string();
    const std::string project = cpp::NormalizePath(options.projectFile).string();
    instance.initInstance(options.noIni ? "" : kIniName, kIniDirVariable, argc > 0 ? argv[0] : "symedit", &version,
                          tcl.interpreter(), tcl.commands(), installDir, "symedit", options.parent, library, project,
                          options.instanceId);
    const bool netlistFlow = cpp::EqualNoCase(get_prj_key_value(project, "FlowType"), "NETLIST");
    initInstance(instance, gui, netlistFlow);
    // From here on applicationId() asks the instance, so this has to follow initInstance(), which
    // gives the instance its id data.
    application.markStarted();
    code = StartInstance(instance, application, options, gui, argc, argv);
    // Only a window run writes backups, and only a window run offers to
    // restore them: a batch run leaves those of an aborted session alone.
    if (gui) RemoveBackups();
    // Saved after the host has returned, so that settings changed during the run, such as the
    // current directory stored by StartInstance(), are included. A failed save is reported but
    // leaves the exit code alone.
    if (!instance.profileGet().Save({}, {}, false))
      std::cerr << "symedit: cannot save the profile: " << instance.profileGet().lastError() << std::endl;
  }
  bsc::close_streams();
  return code;
}

// Sets up what both hosts need, runs one of them, then undoes the set-up in reverse. Order
// matters: console, commands, init script, database, properties and settings, and then the host.
int StartInstance(CSeInstance& instance, CApplication& application, const CommandLineOptions& options, bool gui,
                  int argc, char** argv) {
  const SStartUpData data(&instance, options);
  const std::string library = cpp::NormalizePath(options.library).string();
  const std::string project = cpp::NormalizePath(options.projectFile).string();
  const std::string projectDir = Parent(project);
  const std::string symbolFile = cpp::NormalizePath(options.symbolFile).string();
  res::CConfiguration& general = symeditGeneralConfig::GetMutable(instance.profileGet());
  if (!options.defaultDirectory.empty()) general.StringSet(16, options.defaultDirectory);
  const int kind = str2parent(options.parent);
  const std::string logDir = LogDirectory(kind, library, projectDir, symbolFile);
  std::unique_ptr<tcl::IConsole> console;
  bool attached = false;
  // Attached before the init script runs, so that the log can take in its output as well. A batch
  // run gets no log console, and neither does a run for which LogDirectory() finds no folder.
  if (gui && general.BoolGet(10) && !logDir.empty()) {
    console = create_log_console(logDir);
    instance.tclGet()->AttachConsole(console.get());
    attached = true;
  }
  // Registered before the init script, which may then call these commands.
  RegisterInstanceCommands(instance);
  RunInitScript(instance.installDirGet());
  std::shared_ptr<CKELMARManager> manager;
  if (kind == 1) manager = ConnectDatabase(options.library, instance);
  load_common_properties(instance, project, library, kind);
  load_settings(instance, project, library, kind);
  int code;
  if (!gui) {
    // Nobody is there to answer a box in a batch run, and a modal one would block it.
    qtu::suppressErrorBoxes();
    code = RunBatchHost(instance, data);
  } else {
    code = RunGuiHost(instance, application, data, argc, argv);
  }
  // Tests the instance's parent kind and not the local kind, since switchMode() may have set
  // another one while the host was running.
  if (instance.parentGet() == 2 || instance.parentGet() == 3)
    save_lm_config(instance.profileGet(), "", get_config_file(instance.libDefaultPathGet()));
  general.StringSet(14, QDir::currentPath().toStdString());
  // The database manager was created with the interpreter, so it is released while the console is
  // still attached. The console is detached before its owner, the unique_ptr, destroys it on
  // return.
  manager.reset();
  if (attached) instance.tclGet()->DetachConsole(console.get());
  return code;
}

// Returns the event loop's code, or -1 when the library parameter needed by the parent kind is
// empty. In that case the window is never shown and the loop is not entered.
int RunGuiHost(CSeInstance& instance, CApplication& application, const SStartUpData& data, int argc, char** argv) {
  int code = 0;
  {
    CMainWindow window;
    application.setMainWindow(&window);
    window.restoreGeometry();
    window.restoreDockLayout();
    KStarter starter(data);
    // Only connects to the application's wake-up signal. Symbols are opened and scripts run later,
    // at the first wake-up.
    starter.start(&application, &window);
    const int kind = instance.parentGet();
    if (kind != 0 && kind != 1 && kind != 2) {
      std::vector<std::string> partitions;
      std::string error;
      // Problems with the partitions are only reported; the window still opens.
      if (!get_partitions(cpp::NormalizePath(data.library).string(), kind, partitions, error)) {
        bsc::cerr << error << std::endl;
        std::cout << error << std::endl;
      } else if (partitions.empty()) {
        bsc::cwarn << "There is no defined partition you can save the symbol." << std::endl;
      }
    }
    for (int i = 0; i < argc; ++i) bsc::cout << argv[i] << ' ';
    bsc::cout << std::endl;
    const char* missing = nullptr;
    if (data.library.empty()) {
      if (kind == 2) missing = "Missing or empty -kelmarlib parameter";
      if (kind == 1) missing = "Missing or empty -kelmar parameter";
      if (kind == 3) missing = "Missing or empty -lmc parameter";
    }
    if (missing != nullptr) {
      qtu::showMessageBox(&window, QMessageBox::Critical, "SYMEDIT command line error", missing, QMessageBox::Abort,
                          QMessageBox::Abort);
      code = -1;
    } else {
      window.show();
      code = application.exec();
    }
    // Clears the application's pointer while the window still exists; notify() would otherwise
    // call into a destroyed window for events that arrive later.
    application.setMainWindow(nullptr);
  }
  return code;
}

void RunInitScript() { RunInitScript(cpp::GetInstallDir()); }

// installDir has to end with a slash, since "tcl/" is appended directly. A failing script is
// reported through the interpreter and the start goes on.
void RunInitScript(const std::string& installDir) {
  CSeInstance* instance = CSeInstance::get();
  tcl::IInterpreter* interpreter = instance == nullptr ? nullptr : instance->tclGet();
  if (interpreter == nullptr) return;
  const std::string name = cpp::GetProgramName() + "init.tcl";
  tcl::CObject result;
  // The path is quoted so that spaces or Tcl's special characters in the install folder do not
  // split or change the command.
  if (!interpreter->Evaluate("source " + cpp::TclQuote(installDir + "tcl/" + name), &result, tcl::kEvalCallerReports)) {
    interpreter->WriteError("error while executing " + name + " file\n");
    interpreter->WriteError(result.StringGet() + "\n");
  }
}

// Null means there was no library or no interpreter. When creation reports an error, whatever
// manager came back is returned without a connection attempt. Messages go to the editor's stream
// and to standard output.
std::shared_ptr<CKELMARManager> ConnectDatabase(const std::string& library, CSeInstance& instance) {
  if (library.empty() || instance.tclGet() == nullptr) return nullptr;
  std::string error;
  std::shared_ptr<CKELMARManager> manager = createKELMARManager(instance.notifyGet(), *instance.tclGet(), error);
  if (!error.empty()) {
    bsc::cerr << error << std::endl;
    std::cout << error << std::endl;
    return manager;
  }
  const std::string native = cpp::ToNativePath(cpp::NormalizePath(library));
  if (!manager->connect(native, 0)) {
    bsc::cerr << "cannot connect to Kelmar library : " << native << std::endl;
    std::cout << "error : cannot connect to Kelmar library : " << native << " " << std::endl;
  }
  manager->setLibrary(native);
  return manager;
}

// An empty result means no log is kept. Kinds 0, 1 and 4 prefer the project's folder and fall back
// on that of the symbol file or library. Kind 2 goes one level higher than kind 3: for /w/lib/x
// the folders are /w/LogFiles and /w/lib/LogFiles.
std::string LogDirectory(int parentKind, const std::string& libraryPath, const std::string& projectDirectory,
                         const std::string& symbolFile) {
  switch (parentKind) {
    case 0:
    case 4:
      return Join(projectDirectory.empty() ? Parent(symbolFile) : projectDirectory, kLogFolder);
    case 1:
      return Join(projectDirectory.empty() ? Parent(libraryPath) : projectDirectory, kLogFolder);
    case 2:
      return Join(Parent(Parent(libraryPath)), kLogFolder);
    case 3:
      return Join(Parent(libraryPath), kLogFolder);
    default:
      return {};
  }
}

// The folder is derived from the instance's library path, so the call has to come while the
// instance is alive. Errors, including a missing folder, are ignored.
void RemoveBackups() {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return;
  std::error_code ignored;
  fs::remove_all(get_backup_directory(instance->libDefaultPathGet()), ignored);
}

}  // namespace symedit
