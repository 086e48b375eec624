#pragma once
// A host for the framework's tests.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/Document.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/TclCommands.h"
#include "testkit/test_files.h"

namespace editortest {

using Texts = std::vector<std::string>;

// A host without a window that keeps the documents it creates, as the
// editor's batch host does, and records the calls it gets.
class TestHost : public symedit::IHost {
 public:
  explicit TestHost(symedit::CSeInstance& instance) : instance_(instance) {}

  pfd::IStatusBar* createStatusBar() override { return nullptr; }
  void* hostSlot2(void*) override { return nullptr; }
  QPixmap hostIcon() override { return QPixmap(); }
  bool hostSlot4(void*) override { return false; }
  void setHostCaption(const std::string&) override {}
  void* hostSlot6() override { return nullptr; }
  void* hostSlot7() override { return nullptr; }
  bool addSymbol(void*, const std::string& name) override {
    calls.push_back("add " + name);
    auto document = std::make_shared<symedit::KBatchDocument>(instance_);
    instance_.setActiveDocument(document->NameGet(), 0);
    documents.push_back(document);
    const std::string symbolName = name.empty() ? document->NameGet() : name;
    document->addSymbol(std::make_shared<edif::CSymbol>(symbolName));
    document->activeSymbolGet().SetActiveSymbol(symbolName);
    return true;
  }
  bool activateSymbol(const std::string& name, int variant) override {
    calls.push_back("activate " + name);
    for (const auto& document : documents)
      if (document->NameGet() == name) return instance_.setActiveDocument(name, variant);
    return false;
  }
  bool closeSymbol(const std::string& name, void*) override {
    calls.push_back("close " + name);
    const auto it = std::find_if(documents.begin(), documents.end(), [&](const auto& d) { return d->NameGet() == name; });
    if (it == documents.end()) return false;
    documents.erase(it);
    return true;
  }
  bool hostSlot11(void*) override { return false; }
  symedit::IPortList* portListAccess() override { return nullptr; }
  symedit::IToolbarAccess* toolbarAccess() override { return nullptr; }

  std::vector<std::shared_ptr<symedit::KBatchDocument>> documents;
  Texts calls;

 private:
  symedit::CSeInstance& instance_;
};

// A started instance in a fresh work folder, with the editor's Tcl commands
// and a TestHost; `Start` starts it again with another parent and library.
class HostFixture : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    Start("", "");
  }
  void TearDown() override {
    host.documents.clear();
    instance.hostSet(nullptr);
    InWorkFolder::TearDown();
  }
  void Start(const std::string& parent, const std::string& library) {
    instance.initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, "", "symedit", parent,
                          library, "", "");
    instance.hostSet(&host);
    symedit::RegisterInstanceCommands(instance);
  }
  // The result text, or "error: " and the message.
  std::string Tcl(const std::string& script) {
    tcl::CObject result;
    return (interp->Evaluate(script, &result, tcl::kEvalQuiet) ? "" : "error: ") + result.StringGet();
  }

  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp = tcl::CreateInterpreter({"", "", "pfd"});
  symedit::CSeInstance instance;
  TestHost host{instance};
};

}  // namespace editortest
