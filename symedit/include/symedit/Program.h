#pragma once
// symedit from main to its end: the version, the hand-over to a running
// instance, the framework's start with its profile, init script and
// database connection, and the window or batch host.
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "editor/Commands.h"
#include "editor/Interpreter.h"
#include "editor/Settings.h"
#include "widgets/single_application.h"

namespace symedit {
class CSeInstance;
class CMainWindow;
class CKELMARManager;
struct CommandLineOptions;
struct SStartUpData;

// The program's version: 7.9 of the Symbol Editor, build 2885, and the
// install id of the installation it runs from.
class KSymeditVersion : public res::IVersion {
 public:
  // The install id is read from the file three levels above the installation path.
  explicit KSymeditVersion(const std::string& installPath);
  std::string VersionText() const override { return "7.9"; }
  std::string Product() const override { return "Symbol Editor"; }
  int Major() const override { return 7; }
  int Minor() const override { return 9; }
  int Build() const override { return 2885; }
  int InstallId() const override { return installId_; }
  std::string BuildPlatformGet() const override { return "Linux x86_64"; }

 private:
  int installId_;
};

// The integer of the "XRB Install Id" line of InstallVersion.txt three
// folder levels above the installation path; 0 without the file or the line.
int ReadInstallId(const std::string& installPath);
// "Symbol Editor 7.9".
std::string VersionText();

// The command line handed to a running instance: the arguments joined with
// one blank; one that is empty or holds a blank, a tab or a double quote is
// wrapped in double quotes, with \" for a quote inside and the backslashes
// before a quote doubled. SplitCommandLine gives back every argument vector.
std::string JoinCommandLine(const std::vector<std::string>& arguments);
// The words of a handed-over text: split at blanks and tabs, double quotes
// group (and are dropped); two separators in a row give an empty word.
// Backslashes are plain characters except before a double quote: there 2n of
// them give n and the quote groups, 2n + 1 give n and a literal quote.
std::vector<std::string> SplitCommandLine(const std::string& text);

// The syntax manager of the interpreter (nothing in it here).
class CSyntaxManager {};

// The interpreter of the run with its command manager and syntax manager.
class TclEnvironment : public tcl::SInterpreterData {
 public:
  explicit TclEnvironment(const std::string& programPath);
  ~TclEnvironment();
  tcl::IInterpreter& interpreter() { return *interpreter_; }
  bsc::CCommandManager& commands() { return commands_; }
  CSyntaxManager& syntax() { return *syntax_; }

 private:
  std::unique_ptr<tcl::IInterpreter> interpreter_;
  bsc::CCommandManager commands_;
  std::unique_ptr<CSyntaxManager> syntax_;
};

// The application: a single-instance application whose id is the start's id
// until the framework has started, then the framework's instance id.
class CApplication : public qtu::QtSingleApplication {
  Q_OBJECT

 public:
  CApplication(const QString& id, int& argc, char** argv, bool guiEnabled = true);
  ~CApplication() override;

  // The main widget; hand-overs reach its onCommandLine.
  void setMainWindow(CMainWindow* window);
  bool notify(QObject* receiver, QEvent* event) override;
  QString applicationId() const override;
  void markStarted() { started_ = true; }

 signals:
  // Each time the event loop wakes up.
  void guiThreadAwake();

 private:
  CMainWindow* window_ = nullptr;
  QString id_;
  bool started_ = false;
};

// The steps of a run, in order (see docs/symedit.md).
int run(const CommandLineOptions& options, bool gui, int argc, char** argv);
// run inside the guard against crashes: a fatal signal or an escaping
// exception ends the run with 1.
int runGuarded(const CommandLineOptions& options, bool gui, int argc, char** argv);
int StartInstance(CSeInstance& instance, CApplication& application, const CommandLineOptions& options, bool gui,
                  int argc, char** argv);
int RunGuiHost(CSeInstance& instance, CApplication& application, const SStartUpData& data, int argc, char** argv);
// Sources tcl/symeditinit.tcl of the installation; a failure is written to
// the error output and the start goes on.
void RunInitScript();
void RunInitScript(const std::string& installDir);
std::shared_ptr<CKELMARManager> ConnectDatabase(const std::string& library, CSeInstance& instance);
// The log folder by parent kind (see docs/symedit.md); "" when there is no folder to
// put it in.
std::string LogDirectory(int parentKind, const std::string& libraryPath, const std::string& projectDirectory,
                         const std::string& symbolFile);
void RemoveBackups();

// Shows a command-line error: standard error, and a warning box once an
// application can show one.
void ReportCommandLineError(const std::string& message);

}  // namespace symedit
