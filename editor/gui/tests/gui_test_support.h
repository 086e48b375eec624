#pragma once
// Shared by the window-side tests: the application on the offscreen platform,
// a fresh editor instance (in memory, installed in the build folder, where
// the build copies data/) and a host that keeps one symbol view per symbol.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "edif/document.h"
#include "editor/Commands.h"
#include "editor/Document.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/SymbolFile.h"
#include "editor/TclCommands.h"
#include "editor_gui/DocumentView.h"
#include "testkit/test_files.h"

#define EDITOR_GUI_TEST_MAIN()                      \
  int main(int argc, char** argv) {                 \
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);    \
    QApplication app(argc, argv);                   \
    ::testing::InitGoogleTest(&argc, argv);         \
    return RUN_ALL_TESTS();                         \
  }

namespace guitest {

// The build folder, which holds data/ as an installation does.
inline std::string InstallDir() { return std::string(SKEDRA_BIN_DIR) + "/.."; }

// The symbol of a symbol file; null (and a failure) when it does not read.
inline std::shared_ptr<edif::CSymbol> ReadSymbol(const std::string& path) {
  std::string error;
  auto symbol = symedit::ReadSymbolFile(path, error);
  if (symbol == nullptr) ADD_FAILURE() << error;
  return symbol;
}

// A fresh instance with its interpreter and the editor's Tcl commands.
class EditorFixture : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    interp = tcl::CreateInterpreter({"", "", "symedit"});
    instance = std::make_unique<symedit::CSeInstance>();
    instance->initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", version, *interp, commands, InstallDir(), "symedit",
                           "", "", "", "");
    symedit::RegisterInstanceCommands(*instance);
  }
  void TearDown() override {
    instance.reset();
    interp.reset();
    InWorkFolder::TearDown();
  }
  // The result text, or "error: " and the message.
  std::string Tcl(const std::string& script) {
    tcl::CObject result;
    const bool ok = interp->Evaluate(script, &result, tcl::kEvalQuiet);
    return (ok ? "" : "error: ") + result.StringGet();
  }

  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp;
  std::unique_ptr<symedit::CSeInstance> instance;
  // The version the instance is given; a derived fixture sets it before SetUp.
  res::IVersion* version = nullptr;
};

// A host that gives every new symbol a view of its own in `area` and shows
// the newest one.
class ViewHost : public symedit::IHost {
 public:
  explicit ViewHost(symedit::CSeInstance& instance, QWidget& area) : instance_(instance), area_(area) {}

  pfd::IStatusBar* createStatusBar() override { return nullptr; }
  void* hostSlot2(void*) override { return nullptr; }
  QPixmap hostIcon() override { return QPixmap(); }
  bool hostSlot4(void*) override { return false; }
  void setHostCaption(const std::string&) override {}
  void* hostSlot6() override { return nullptr; }
  void* hostSlot7() override { return nullptr; }
  bool addSymbol(void*, const std::string& name) override {
    auto view = std::make_unique<symedit::KDocumentView>(&area_, nullptr, nullptr, nullptr, nullptr, nullptr);
    symedit::CSeDocument& document = *view->GetSymeditDocument();
    const std::string symbolName = name.empty() ? document.NameGet() : name;
    document.addSymbol(std::make_shared<edif::CSymbol>(symbolName));
    document.activeSymbolGet().SetActiveSymbol(symbolName);
    instance_.setActiveDocument(document.NameGet(), 0);
    views.push_back(std::move(view));
    return true;
  }
  bool activateSymbol(const std::string& name, int variant) override { return instance_.setActiveDocument(name, variant); }
  bool closeSymbol(const std::string& name, void*) override {
    const auto it = std::find_if(views.begin(), views.end(), [&](const auto& v) { return v->name() == name; });
    if (it == views.end()) return false;
    views.erase(it);
    return true;
  }
  bool hostSlot11(void*) override { return false; }
  symedit::IPortList* portListAccess() override { return nullptr; }
  symedit::IToolbarAccess* toolbarAccess() override { return nullptr; }

  std::vector<std::unique_ptr<symedit::KDocumentView>> views;

 private:
  symedit::CSeInstance& instance_;
  QWidget& area_;
};

// An instance whose host shows every new symbol in a view of its own.
class ViewFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    area = std::make_unique<QWidget>();
    area->resize(400, 300);
    host = std::make_unique<ViewHost>(*instance, *area);
    instance->hostSet(host.get());
  }
  void TearDown() override {
    host.reset();
    area.reset();
    EditorFixture::TearDown();
  }

  std::unique_ptr<QWidget> area;
  std::unique_ptr<ViewHost> host;
};

}  // namespace guitest
