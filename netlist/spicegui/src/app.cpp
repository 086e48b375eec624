// The start of wirebench: command line, project folder, profile, project
// environment, page logic, settings string and the batch run.
#include "spicegui/app.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include <port/command_line.h>
#include <port/path.h>
#include <port/text.h>

#include "spicegui/command_line.h"
#include "spicegui/messages.h"
#include "spicegui/switch_string.h"

namespace wirebench {

namespace fs = std::filesystem;

namespace {

// The extension of the file name, from its last '.' ("" without one).
std::string Extension(const std::string& path) {
  // Cutting off the folders first keeps a dot in a folder's name out of it: "/a.b/rc" gives "",
  // "/a/rc.old.prj" gives ".prj". Without a '/' rfind gives npos, and adding 1 wraps to 0, which
  // takes the whole path.
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// {"-p", "top"} becomes "-p top". The borders between arguments are lost, so a blank inside one
// separates words like any other.
std::string JoinWithBlanks(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    if (!text.empty()) text += ' ';
    text += arg;
  }
  return text;
}

}  // namespace

// The application does not own the reporter and the office behind these pointers, so both must
// outlive it.
CWirebenchApp::CWirebenchApp(AppServices services) : services_(std::move(services)) {}

CWirebenchApp::~CWirebenchApp() = default;

// Pages exist only after step 5. A return before that leaves them null, so CreateNetlist,
// ResetSettings and ApplySwitchString need an InitInstance that got past it. A false showSheet
// means the program ends with the given status, after a failure or a finished batch run.
InitOutcome CWirebenchApp::InitInstance(const std::vector<std::string>& args) {
  Reporter& reporter = *services_.reporter;

  // 1. The command line.
  CommandLine::CustomCommandLineParser parser;
  CommandLine::ParseCommandLine(parser, args);
  const bool projectMode = parser.IsValid() && parser.HasProjectPath();

  // 2. Project mode: a ".prj" file, whose folder becomes the current folder.
  // The path is made absolute first, against the folder the program started in.
  std::string projectPath;
  if (projectMode) {
    projectPath = port::ToSlashes(parser.GetProjectPath());
    // Compared in lower case, so "RC.PRJ" passes too. The test comes before the folder change, so
    // a wrong file leaves the current folder as it was.
    if (port::Lower(Extension(projectPath)) != ".prj") {
      reporter.Report(std::string(kApplicationName) + ": \"" + projectPath + "\" is not a project file (.prj)");
      return {false, kExitFailure};
    }
    std::error_code failure;
    // One error code serves both steps: if the path cannot be made absolute, the folder change is
    // skipped and the same report follows. From /work/a, "../b/rc.prj" becomes "/work/b/rc.prj".
    projectPath = fs::absolute(projectPath, failure).lexically_normal().string();
    if (!failure) fs::current_path(fs::path(projectPath).parent_path(), failure);
    if (failure) {
      reporter.Report(std::string(kApplicationName) + ": the folder of \"" + projectPath +
                      "\" cannot be made the current folder: " + failure.message());
      return {false, kExitFailure};
    }
  }

  // 3. The settings profile.
  profile_ = profile::SettingsStore(profile::SettingsStore::UserPath(kRegistryKey, kApplicationName));

  // 4. The project environment.
  if (services_.office->Initialize(nullptr) == 0) {
    reporter.Report(kMsgNoActiveProject);
    return {false, kExitFailure};
  }

  // 5. The page logic, each page with its profile section.
  basic_ = std::make_unique<BasicPage>(profile_);
  misc_ = std::make_unique<MiscPage>(profile_);
  filopt_ = std::make_unique<FiloptPag>(profile_);
  problems_ = std::make_unique<ProblemPag>();

  // 6. A settings string, or the project.
  if (!args.empty() && !parser.IsValid()) {
    // Words that are no valid project command line count as a settings string. It writes into the
    // pages' settings, over the values from the profile, and can set batchFlag_, so it has to come
    // after the pages and before the batch test.
    ApplySwitchString(JoinWithBlanks(args));
  } else if (projectMode) {
    basic_->Settings().currentProject = projectPath;
  }

  // 7.
  services_.office->SetActiveProject(0);

  // 8. A batch run.
  if (batchFlag_) return {false, RunBatch(args)};
  return {true, kExitDone};
}

// The netlister gets the words of the command line as they are; the pages'
// settings only choose the simulator started afterwards.
int CWirebenchApp::RunBatch(const std::vector<std::string>& args) {
  // The pointers borrow the text of args. The closing null is for callees that walk to the end,
  // and the count passed below leaves it out.
  std::vector<const char*> argv{"simwire"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  const int result = services_.runNetlister(static_cast<int>(argv.size() - 1), argv.data());
  // Pushes out what the netlister printed before icaps may be started, so that the texts keep
  // their order.
  std::cout.flush();
  std::fflush(stdout);
  // Only a positive result is a failure: 2 is returned as 2, while 0 and -1 both end in kExitDone.
  // The choice of simulator alone decides about icaps here.
  if (result <= 0 && basic_->Settings().simulator == kIntusoft) basic_->RunIcaps(*services_.reporter);
  return result > 0 ? result : kExitDone;
}

// Runs the netlister once and shows its messages. showResults is called before lines are added to
// the list, and not at all for kNoMessageFile, where the caller has to tell the user. Simulators
// start only after success.
RunOutcome CWirebenchApp::CreateNetlist(Reporter& reporter, const std::function<void()>& showResults) {
  const std::vector<std::string> arguments =
      BuildNetlisterArguments(basic_->Settings(), misc_->Settings(), filopt_->Settings());
  if (basic_->Settings().designName.empty()) {
    showResults();
    problems_->ShowMessage(kMsgNoDesignName);
    return RunOutcome::kNoDesignName;
  }
  // Made at the first run and kept for the later ones. After a failed attempt the pointer is still
  // null, so the next run tries again.
  if (messageFile_ == nullptr) {
    std::string error;
    messageFile_ = MessageFile::Create(MessageFolder(), error);
    if (messageFile_ == nullptr) return RunOutcome::kNoMessageFile;
  }
  messageFile_->Empty();
  // Takes the words out of the page, so they stand above the messages of this run and not of the
  // next.
  std::vector<std::string> lines = problems_->TakeUnknownArguments();

  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  int result = 0;
  std::string fault;
  {
    // The block ends the redirection before the results are shown, so the file is complete when it
    // is read and the simulators started below get the program's own streams. An exception is
    // caught inside it for the same reason.
    const RedirectedStreams redirected(messageFile_->Descriptor());
    try {
      result = services_.runNetlister(static_cast<int>(argv.size() - 1), argv.data());
    } catch (const std::exception& e) {
      fault = e.what();
    } catch (...) {
      fault = "an unknown exception";
    }
  }

  showResults();
  problems_->ShowFile(messageFile_->Path(), std::move(lines));
  // Tested before result, which is still 0 after an exception and would pass for success.
  if (!fault.empty()) {
    problems_->AddMessage("The netlister stopped: " + fault);
    return RunOutcome::kFailed;
  }
  if (result > 0) return RunOutcome::kFailed;
  problems_->AddMessage(kMsgSuccess);
  if (basic_->Settings().runostrel) basic_->RunOstrel(reporter);
  if (basic_->Settings().runbriscaspice) {
    // The engine's start gets the misc settings and sees to icaps itself when they ask for it; the
    // else keeps icaps from running twice.
    basic_->RunIsSpice4(reporter, misc_->Settings());
  } else if (basic_->Settings().simulator == kIntusoft && misc_->Settings().UseSkAnalogData == 1) {
    basic_->RunIcaps(reporter);
  }
  return RunOutcome::kSucceeded;
}

void CWirebenchApp::ApplySwitchString(std::string_view text) {
  // The qualified name is needed: without it the lookup finds this member, which hides the free
  // function.
  wirebench::ApplySwitchString(text, SwitchStringTargets{basic_->Settings(), misc_->Settings(), filopt_->Settings(),
                                                         batchFlag_, problems_->UnknownArguments()});
}

void CWirebenchApp::ResetSettings() {
  // Resets the three pages' settings only; batchFlag_ and the collected unknown words stay.
  basic_->ResetSettings();
  misc_->ResetSettings();
  filopt_->ResetSettings();
}

int RunWirebench(int argc, char** argv, const NetlisterEntry& netlister, const SheetRunner& runSheet) {
  // Answered before the application exists, so --help and --version need neither a project nor a
  // profile.
  if (const std::optional<int> answered = port::AnswerStandardRequest(argc, argv, "wirebench", [] {
        std::fputs("Usage: wirebench                                   the property sheet, settings from the profile\n"
                   "       wirebench project_path <dir>/<name>.prj     the property sheet, in the project's folder\n"
                   "       wirebench <switches> <design> project_path  a settings string; with -j a batch run\n"
                   "The switches are simwire's (simwire --help); -j, a word of its own, runs the netlister once\n"
                   "without a window.\n"
                   "  --help     print this text\n"
                   "  --version  print the suite's version\n",
                   stdout);
      }))
    return *answered;
  // The reporter and the office are declared before app and so destroyed after it, as app keeps
  // pointers to them.
  StderrReporter reporter;
  CLumbraOffice office;
  CWirebenchApp app(AppServices{netlister, &office, &reporter});
  const std::vector<std::string> args(argv + 1, argv + argc);
  const InitOutcome outcome = app.InitInstance(args);
  if (!outcome.showSheet) return outcome.exitStatus;
  return runSheet(app);
}

}  // namespace wirebench
