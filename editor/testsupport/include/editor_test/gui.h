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

#include "editor/SymbolFile.h"
#include "editor_gui/DocumentView.h"
#include "editor_test/host.h"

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

// A fresh instance, installed in the build folder, with its interpreter and
// the editor's Tcl commands; a derived fixture may set `version` before SetUp.
class EditorFixture : public editortest::InstanceFixture {
 protected:
  void SetUp() override {
    interpreterName = "symedit";
    installDir = InstallDir();
    InstanceFixture::SetUp();
  }
};

// A host that gives every new symbol a view of its own in `area` and shows
// the newest one.
class ViewHost : public editortest::StubHost {
 public:
  explicit ViewHost(symedit::CSeInstance& instance, QWidget& area) : instance_(instance), area_(area) {}

  bool addSymbol(void*, const std::string& name) override {
    auto view = std::make_unique<symedit::KDocumentView>(&area_, nullptr, nullptr, nullptr, nullptr, nullptr);
    symedit::CSeDocument& document = *view->GetSymeditDocument();
    editortest::PutNewSymbol(document, name);
    instance_.setActiveDocument(document.NameGet(), 0);
    views.push_back(std::move(view));
    return true;
  }
  bool activateSymbol(const std::string& name, int variant) override { return instance_.setActiveDocument(name, variant); }
  bool closeSymbol(const std::string& name, void*) override {
    const std::size_t index =
        editortest::IndexByName(views, name, [](auto& v) { return v.name(); });
    if (index == views.size()) return false;
    views.erase(views.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }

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
