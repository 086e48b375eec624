#pragma once
// Shared by the tests of the editor framework and of symedit: a host whose
// slots that no test uses answer as every host of the system does, the
// evaluation of a script as one text, and a started instance in a fresh work
// folder with a host that keeps the documents it creates.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "edif/document.h"
#include "editor/Commands.h"
#include "editor/Document.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/TclCommands.h"
#include "testkit/test_files.h"

namespace editortest {

using Texts = std::vector<std::string>;

// The result text of a script, or "error: " and the message.
inline std::string EvalTcl(tcl::IInterpreter& interp, const std::string& script) {
  tcl::CObject result;
  const bool ok = interp.Evaluate(script, &result, tcl::kEvalQuiet);
  return (ok ? "" : "error: ") + result.StringGet();
}

// A host that answers the numbered slots, the status bar, icon, caption, port
// list and toolbar with nothing; a test's host adds, activates and closes
// the symbols in its own way.
class StubHost : public symedit::IHost {
 public:
  pfd::IStatusBar* createStatusBar() override { return nullptr; }
  void* hostSlot2(void*) override { return nullptr; }
  QPixmap hostIcon() override { return QPixmap(); }
  bool hostSlot4(void*) override { return false; }
  void setHostCaption(const std::string&) override {}
  void* hostSlot6() override { return nullptr; }
  void* hostSlot7() override { return nullptr; }
  bool hostSlot11(void*) override { return false; }
  symedit::IPortList* portListAccess() override { return nullptr; }
  symedit::IToolbarAccess* toolbarAccess() override { return nullptr; }
};

// Gives a new document its symbol, named `name` or else after the document,
// and makes it the active one, as the hosts of the system do.
inline void PutNewSymbol(symedit::CSeDocument& document, const std::string& name) {
  const std::string symbolName = name.empty() ? document.NameGet() : name;
  document.addSymbol(std::make_shared<edif::CSymbol>(symbolName));
  document.activeSymbolGet().SetActiveSymbol(symbolName);
}

// The index of the first element whose name() or NameGet() is `name`;
// items.size() when there is none.
template <typename Items, typename NameOf>
std::size_t IndexByName(const Items& items, const std::string& name, NameOf nameOf) {
  const auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return nameOf(*item) == name; });
  return static_cast<std::size_t>(it - items.begin());
}

// A host without a window that keeps the documents it creates, as the
// editor's batch host does, and records the calls it gets.
class TestHost : public StubHost {
 public:
  explicit TestHost(symedit::CSeInstance& instance) : instance_(instance) {}

  bool addSymbol(void*, const std::string& name) override {
    calls.push_back("add " + name);
    auto document = std::make_shared<symedit::KBatchDocument>(instance_);
    instance_.setActiveDocument(document->NameGet(), 0);
    documents.push_back(document);
    PutNewSymbol(*document, name);
    return true;
  }
  bool activateSymbol(const std::string& name, int variant) override {
    calls.push_back("activate " + name);
    if (IndexOf(name) == documents.size()) return false;
    return instance_.setActiveDocument(name, variant);
  }
  bool closeSymbol(const std::string& name, void*) override {
    calls.push_back("close " + name);
    const std::size_t index = IndexOf(name);
    if (index == documents.size()) return false;
    documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }

  std::vector<std::shared_ptr<symedit::KBatchDocument>> documents;
  Texts calls;

 private:
  std::size_t IndexOf(const std::string& name) const {
    return IndexByName(documents, name, [](auto& d) { return d.NameGet(); });
  }

  symedit::CSeInstance& instance_;
};

// A fresh instance in a fresh work folder, with its interpreter and the
// editor's Tcl commands. A derived fixture may set `interpreterName`,
// `installDir`, `version`, `parent` and `library` before SetUp, and start the
// instance again.
class InstanceFixture : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    StartInstance();
  }
  void TearDown() override {
    StopInstance();
    InWorkFolder::TearDown();
  }
  void StartInstance() {
    interp = tcl::CreateInterpreter({"", "", interpreterName});
    instance = std::make_unique<symedit::CSeInstance>();
    instance->initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", version, *interp, commands, installDir, "symedit",
                           parent, library, "", "");
    symedit::RegisterInstanceCommands(*instance);
  }
  void StopInstance() {
    instance.reset();
    interp.reset();
  }
  // The result text, or "error: " and the message.
  std::string Tcl(const std::string& script) { return EvalTcl(*interp, script); }

  std::string interpreterName = "pfd";
  std::string installDir;
  res::IVersion* version = nullptr;
  std::string parent;
  std::string library;
  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp;
  std::unique_ptr<symedit::CSeInstance> instance;
};

// A started instance in a fresh work folder, with the editor's Tcl commands
// and a TestHost; `Start` starts a new one with another parent and library.
class HostFixture : public InstanceFixture {
 protected:
  void SetUp() override {
    InstanceFixture::SetUp();
    UseTestHost();
  }
  void TearDown() override {
    DropTestHost();
    InstanceFixture::TearDown();
  }
  void Start(const std::string& parentKind, const std::string& libraryPath) {
    DropTestHost();
    StopInstance();
    parent = parentKind;
    library = libraryPath;
    StartInstance();
    UseTestHost();
  }

  std::unique_ptr<TestHost> host;

 private:
  void UseTestHost() {
    host = std::make_unique<TestHost>(*instance);
    instance->hostSet(host.get());
  }
  void DropTestHost() {
    if (instance != nullptr) instance->hostSet(nullptr);
    host.reset();
  }
};

}  // namespace editortest
