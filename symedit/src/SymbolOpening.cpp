// Opening the command line's symbols, the mode switch and the scripts.
#include "symedit/SymbolOpening.h"

#include <algorithm>

#include "cpp/path.h"
#include "editor/Document.h"
#include "editor/FileMode.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"
#include "editor/Streams.h"
#include "editor/SymbolFile.h"

namespace symedit {

// Carries out what the command line asks for: it switches the editor's mode, creates or opens
// symbols and runs the scripts. The real work is done by exec_symedit functions chosen by parent
// kind, while an injected view is used to bring already open documents to the front. Callers
// switch the mode first, because the open and create calls get no library and rely on the current
// mode. Error and busy scopes last for one operation.
CErrorScope::CErrorScope(CSeInstance& instance) {
  if (tcl::IInterpreter* interpreter = instance.tclGet()) scope_.emplace(instance.notifyGet(), *interpreter);
}

std::string CBatchOpeningView::currentViewName() {
  CSeInstance* instance = CSeInstance::get();
  CSeDocument* document = instance == nullptr ? nullptr : instance->getActiveDocument();
  return document == nullptr ? std::string() : document->NameGet();
}

void CBatchOpeningView::showView(const std::string& name) {
  if (CSeInstance* instance = CSeInstance::get()) instance->setActiveDocument(name, 0);
}

// A view that is already in front is left alone, which spares a needless activation.
void CSymbolOpening::BringToFront(const std::string& name) {
  if (name != view_.currentViewName()) view_.showView(name);
}

bool CSymbolOpening::createSymbols(int parentMode, const std::string& library, const std::string& partition,
                                   const std::vector<std::string>& names) {
  if (library.empty() || names.empty() || partition.empty()) return true;
  if (is_kelmar_mode_parent(parentMode)) {
    CBusyScope busy(view_);
    for (const std::string& name : names) exec_symedit_newsymbol_kelmar(partition, name);
    return true;
  }
  if (is_lmc_mode_parent(parentMode)) {
    CBusyScope busy(view_);
    bool all = true;
    // The call stands before && so that it runs for each name; the other way round, the first
    // failure would skip the remaining symbols.
    for (const std::string& name : names) all = exec_symedit_newsymbol_lmc(partition, name) && all;
    return all;
  }
  return true;
}

// An empty library or a kind that is neither of the two library kinds means there is nothing to
// open here, which counts as success. A library without names or partition is a failure.
bool CSymbolOpening::openSymbols(int parentMode, const std::string& library, const std::string& partition,
                                 const std::vector<std::string>& names, bool freeze) {
  const bool kelmar = is_kelmar_mode_parent(parentMode), lmc = is_lmc_mode_parent(parentMode);
  if (library.empty() || !(kelmar || lmc)) return true;
  if (names.empty() || partition.empty()) return false;
  CErrorScope scope(instance_);
  CBusyScope busy(view_);
  std::vector<std::string> order = names;
  // Works on a copy, since the caller's list is const. The other kind keeps the order given on the
  // command line.
  if (lmc) std::sort(order.begin(), order.end());
  bool all = true;
  for (const std::string& name : order) {
    if (lmc) {
      const std::string file = prepare_symbol_file(library, partition, name);
      if (is_symbol_locked(file) && !is_symbol_locked_by_current_editor(file)) {
        bsc::cerr << "Symbol " << name << " is edited(locked) by another user" << std::endl;
        continue;
      }
    }
    // An open document is only brought forward; opening it a second time is avoided.
    if (CSeDocument* open = FindOpenedDocument(partition, name)) {
      BringToFront(open->NameGet());
      continue;
    }
    // As in createSymbols(), the call comes before && so that one failure does not stop the rest.
    all = (lmc ? exec_symedit_opensymbol_lmc(partition, name, freeze)
               : exec_symedit_opensymbol_kelmar(partition, name, freeze)) &&
          all;
  }
  return all;
}

bool CSymbolOpening::newSymbolFromFile(const std::string& file, const std::vector<std::string>& names) {
  const cpp::Path normal = cpp::NormalizePath(file);
  // The first given name wins, and further names are ignored. Without names the symbol is called
  // after the file.
  const std::string name = names.empty() ? cpp::GetFileName(normal) : names.front();
  return exec_symedit_newsymbol_file(normal.string(), name);
}

bool CSymbolOpening::openSymbolFile(const std::string& file, const std::vector<std::string>&, bool freeze) {
  CErrorScope scope(instance_);
  CBusyScope busy(view_);
  const cpp::Path normal = cpp::NormalizePath(file);
  if (CSeDocument* open = FindOpenedDocument(normal.string())) {
    BringToFront(open->NameGet());
    return true;
  }
  return exec_symedit_opensymbol_file(normal.string(), cpp::GetFileName(normal), freeze);
}

// The parent kind is stored even when the early return follows. The mode command runs only if the
// kind, library, project or schematic flag differs from the current state, so repeated calls with
// the same values are cheap.
void CSymbolOpening::switchMode(int parentMode, const std::string& library, const std::string& project,
                                bool schematicFlow) {
  instance_.parentSet(parentMode);
  const int flow = instance_.flowGet();
  if (flow == parentMode && library == instance_.libDefaultPathGet() && project == instance_.defaultSkProjectGet() &&
      schematicFlow == (flow == se::kFlowSchematic))
    return;
  switch (parentMode) {
    case 0:
    case 4:
      exec_symedit_setmode_file(project, schematicFlow);
      break;
    case 1:
      exec_symedit_setmode_kelmar(library, project, schematicFlow);
      break;
    case 2:
      // This mode takes the library's parent folder as its second path: for /w/lib that is /w.
      exec_symedit_setmode_kelmarlmc(library, cpp::GetParentPath(cpp::NormalizePath(library)).string());
      break;
    case 3:
      exec_symedit_setmode_lmc(library);
      break;
    default:
      break;
  }
}

// The command runs before the script, and if it fails the script is not run. Without an
// interpreter the result is true only when there was nothing to run.
bool CSymbolOpening::runScripts(const std::string& command, const std::string& script) {
  tcl::IInterpreter* interpreter = instance_.tclGet();
  if (interpreter == nullptr) return command.empty() && script.empty();
  bool ok = true;
  if (!command.empty() && !(ok = interpreter->Evaluate(command, nullptr, tcl::kEvalReport))) return false;
  if (!script.empty()) {
    tcl::CObject result;
    // With this flag the caller does the reporting, hence the WriteError below; the command above
    // is evaluated with kEvalReport and needs no such step.
    ok = interpreter->Source(script, &result, tcl::kEvalCallerReports);
    if (!ok) interpreter->WriteError(result.StringGet() + "\n");
  }
  return ok;
}

void CSymbolOpening::adoptLibraryPath(const std::string& path) {
  // A path that is already set is never replaced.
  if (instance_.libDefaultPathGet().empty()) instance_.libDefaultPathSet(path);
}

}  // namespace symedit
