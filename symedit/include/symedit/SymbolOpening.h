#pragma once
// Opening the symbols a command line names, the mode switch before it and
// the command line's scripts: shared by the start-up and by a command line
// handed to the running window.
#include <optional>
#include <string>
#include <vector>

#include "editor/Streams.h"

namespace symedit {
class CSeInstance;

// What the operations need of the window that shows the documents.
class IOpeningView {
 public:
  virtual ~IOpeningView() = default;
  // The busy count: raised while documents are opened.
  virtual void raiseBusy() = 0;
  virtual void lowerBusy() = 0;
  // The name of the symbol view shown now ("" when none).
  virtual std::string currentViewName() = 0;
  // Shows the view of that name.
  virtual void showView(const std::string& name) = 0;
};

// The view's busy count, raised for the life of the object.
class CBusyScope {
 public:
  explicit CBusyScope(IOpeningView& view) : view_(view) { view_.raiseBusy(); }
  ~CBusyScope() { view_.lowerBusy(); }
  CBusyScope(const CBusyScope&) = delete;
  CBusyScope& operator=(const CBusyScope&) = delete;

 private:
  IOpeningView& view_;
};

// Collects the errors and warnings raised while it lives (when the instance
// has an interpreter); the window shows them when it ends.
class CErrorScope {
 public:
  explicit CErrorScope(CSeInstance& instance);

 private:
  std::optional<bsc::CErrorsMessagesAutoScope> scope_;
};

// Without a window: a document is brought to the front by making it the
// framework's active document.
class CBatchOpeningView : public IOpeningView {
 public:
  void raiseBusy() override {}
  void lowerBusy() override {}
  std::string currentViewName() override;
  void showView(const std::string& name) override;
};

class CSymbolOpening {
 public:
  CSymbolOpening(CSeInstance& instance, IOpeningView& view) : instance_(instance), view_(view) {}

  // New symbols of the names in the partition (library modes only).
  bool createSymbols(int parentMode, const std::string& library, const std::string& partition,
                     const std::vector<std::string>& names);
  // The symbols of the names from the partition (library modes only); the
  // parent-tool library opens them in sorted order and skips symbols that
  // another editor has locked.
  bool openSymbols(int parentMode, const std::string& library, const std::string& partition,
                   const std::vector<std::string>& names, bool freeze);
  // A new symbol kept in the file, named by the first name, else by the
  // file-name part of the file.
  bool newSymbolFromFile(const std::string& file, const std::vector<std::string>& names);
  // The symbol file, or its document brought to the front when it is open.
  bool openSymbolFile(const std::string& file, const std::vector<std::string>& names, bool freeze);
  // Makes the instance use the parent mode with its library and project.
  void switchMode(int parentMode, const std::string& library, const std::string& project, bool schematicFlow);
  // Evaluates the command text, then (unless it failed) sources the script;
  // the last evaluation's success.
  bool runScripts(const std::string& command, const std::string& script);
  // The instance's default library becomes the path when it has none.
  void adoptLibraryPath(const std::string& path);

 private:
  void BringToFront(const std::string& name);

  CSeInstance& instance_;
  IOpeningView& view_;
};

}  // namespace symedit
