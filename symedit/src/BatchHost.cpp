// The batch host and the batch run.
#include "symedit/BatchHost.h"

#include <iostream>
#include <optional>

#include "cpp/environment.h"
#include "cpp/path.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Streams.h"
#include "symedit/Program.h"
#include "symedit/Starter.h"

namespace symedit {

namespace {

// Errors and warnings collected by an error scope go to standard error, as
// a window would show them.
class CollectedToStandardError : public notify::IInstanceNotify {
 public:
  explicit CollectedToStandardError(tcl::IInterpreter& interpreter) : interpreter_(interpreter) {}
  // Errors are written before warnings, whatever order they were raised in.
  void NotifyErrorsAndWarningsCollected() override {
    for (const std::string& text : interpreter_.TakeErrors()) interpreter_.WriteError(Line(text));
    for (const std::string& text : interpreter_.TakeWarnings()) interpreter_.WriteWarning(Line(text));
  }

 private:
  // An empty text becomes a blank line, and a text that already ends in a newline gets no second
  // one.
  static std::string Line(const std::string& text) {
    return !text.empty() && text.back() == '\n' ? text : text + "\n";
  }
  tcl::IInterpreter& interpreter_;
};

}  // namespace

CNoGuiHost::~CNoGuiHost() = default;

QPixmap CNoGuiHost::hostIcon() {
  static const QPixmap icon;
  return icon;
}

std::string CNoGuiHost::installDirectory() const { return cpp::GetInstallDir(); }

// The instance resolves the name, and the map, keyed by document address, then tells whether this
// host owns the result. An unknown name and a document held elsewhere both give null.
std::shared_ptr<KBatchDocument> CNoGuiHost::Find(const std::string& name) const {
  const auto found = documents_.find(instance_.documentsGet().find(name));
  return found == documents_.end() ? nullptr : found->second;
}

// With no name given, the symbol takes the document's own name. The map's shared pointer keeps the
// document alive after the return, until closeSymbol drops it or the host ends.
bool CNoGuiHost::addSymbol(void*, const std::string& name) {
  auto document = std::make_shared<KBatchDocument>(instance_);
  instance_.setActiveDocument(document->NameGet(), 0);
  documents_.emplace(document.get(), document);
  const std::string symbolName = name.empty() ? document->NameGet() : name;
  document->addSymbol(std::make_shared<edif::CSymbol>(symbolName));
  document->activeSymbolGet().SetActiveSymbol(symbolName);
  return true;
}

// The ownership test comes first, so the instance is not asked to activate a document that this
// host does not hold.
bool CNoGuiHost::activateSymbol(const std::string& name, int variant) {
  return Find(name) != nullptr && instance_.setActiveDocument(name, variant);
}

bool CNoGuiHost::closeSymbol(const std::string& name, void*) {
  // This copy keeps the document alive while its map entry is erased; the host's last hold on it
  // ends on return.
  const std::shared_ptr<KBatchDocument> document = Find(name);
  if (document == nullptr) return false;
  documents_.erase(document.get());
  return true;
}

// The nesting sets the order of tear-down: the starter ends first, then the host, while the error
// collector and the console outlive both.
int RunBatchHost(CSeInstance& instance, const SStartUpData& data) {
  const std::string library = cpp::NormalizePath(data.library).string();
  const std::string project = cpp::NormalizePath(data.projectFile).string();
  // An empty project path has no parent to ask for, so the folder stays empty too.
  const std::string projectDir = project.empty() ? std::string() : cpp::GetParentPath(project).string();
  const std::string symbolFile = cpp::NormalizePath(data.symbolFile).string();
  const std::string logDir = LogDirectory(str2parent(data.parent), library, projectDir, symbolFile);
  std::unique_ptr<tcl::IConsole> console = logDir.empty() ? nullptr : create_log_console(logDir);
  tcl::IInterpreter* interpreter = instance.tclGet();
  if (interpreter != nullptr && console != nullptr) interpreter->AttachConsole(console.get());
  // Optional because the collector holds a reference to an interpreter, and the instance may have
  // none.
  std::optional<CollectedToStandardError> collected;
  if (interpreter != nullptr) {
    collected.emplace(*interpreter);
    instance.registerNotify(&*collected);
  }
  bool ok = false;
  {
    CNoGuiHost host(instance);
    instance.hostSet(&host);
    {
      KStarter starter(data);
      ok = starter.run();
    }
    bsc::cout.flush(), bsc::cerr.flush(), bsc::cwarn.flush();
    // The host's hold on its documents ends with this block, so the active document and then the
    // host pointer are cleared while both still exist.
    instance.setActiveDocument("", 0);
    instance.hostSet(nullptr);
  }
  // The instance was given the address of a local, so it must be taken back before this function
  // returns.
  if (collected) instance.unregisterNotify(&*collected);
  if (interpreter != nullptr && console != nullptr) interpreter->DetachConsole(console.get());
  return ok ? 0 : 1;
}

}  // namespace symedit
