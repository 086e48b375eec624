#pragma once
// The fixture of the property-sheet tests: a copy of the RC example with a
// project file and the site configuration, the program started in project
// mode, its sheet on Qt's offscreen platform, and stand-ins for the
// netlister, the choosers and the help.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spice/CSpiceGen.h>

#include "spicegui_qt/sheet.h"
#include "testkit/test_files.h"

namespace wirebench::testing {

namespace fs = std::filesystem;

// Records the argument vectors and answers a fixed result; `during` runs
// inside the call, while the streams go to the message file.
struct FakeNetlister {
  std::vector<std::vector<std::string>> calls;
  int result = 0;
  std::function<void()> during;
  NetlisterEntry Entry() {
    return [this](int argc, const char* const* argv) {
      calls.emplace_back(argv, argv + argc);
      if (during) during();
      return result;
    };
  }
};

// Answers the choosers from queues and runs dialogs through a callback.
class FakeChoosers : public Choosers {
 public:
  std::optional<std::string> OpenFile(QWidget*, const FileRequest& request) override {
    requests.push_back(request);
    return Next(files);
  }
  std::optional<std::string> ChooseFolder(QWidget*, const QString& title, const QString& start) override {
    requests.push_back(FileRequest{title, {}, {}, start});
    return Next(folders);
  }
  int Run(QDialog& dialog) override {
    dialog.show();
    const int result = run ? run(dialog) : QDialog::Rejected;
    dialog.hide();
    return result;
  }

  std::list<std::optional<std::string>> files, folders;  // the answers, in order
  std::vector<FileRequest> requests;
  std::function<int(QDialog&)> run;  // acts on a dialog; its result code

 private:
  static std::optional<std::string> Next(std::list<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A copy of the RC example in <root>/rc_flat with an empty project file rc.prj
// and a header file analysis.inc that holds the analysis, and the site
// configuration in <root>/krn_home (for KRN_HOME). Gives the example's folder.
inline fs::path CopyRcExample(const fs::path& root) {
  const fs::path example = root / "rc_flat";
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "rc_flat", example, fs::copy_options::recursive);
  testkit::WriteWholeFile(example / "rc.prj", "");
  testkit::WriteWholeFile(example / "analysis.inc", ".tran 10n 4u\n.meas tran vout find v(OUT) at=3u\n");
  fs::create_directories(root / "krn_home" / "standard");
  fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "netlist" / "spice" / "data" / "wirebench.cfg",
                root / "krn_home" / "standard" / "wirebench.cfg");
  return example;
}

class Sheet : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = fs::current_path();
    root_ = testkit::FreshTestFolder("wirebench_sheet");
    example_ = CopyRcExample(root_);
    fs::create_directories(root_ / "tmp");
    env_.emplace_back("KRN_HOME", (root_ / "krn_home").c_str());
    env_.emplace_back("XDG_CONFIG_HOME", (root_ / "config").c_str());
    env_.emplace_back("TEMP", (root_ / "tmp").c_str());
    env_.emplace_back("ICAPSdir", nullptr);
    env_.emplace_back("PATH", ((root_ / "bin").string() + ":" + std::getenv("PATH")).c_str());
  }
  void TearDown() override {
    sheet_.reset();
    app_.reset();
    fs::current_path(start_);
    env_.clear();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path ProfilePath() const { return root_ / "config" / "Orbelle" / "wirebench.conf"; }

  // The program started in project mode (or with `args`), and its sheet.
  void Open(NetlisterEntry netlister = RunSpiceNetlister, std::vector<std::string> args = {}) {
    if (args.empty()) args = {"project_path", (example_ / "rc.prj").string()};
    app_ = std::make_unique<CWirebenchApp>(AppServices{std::move(netlister), &office_, &startReporter_});
    ASSERT_TRUE(app_->InitInstance(args).showSheet);
    sheet_ = std::make_unique<Cpropsh>(*app_, reporter_, &choosers_,
                                       [this](const std::string& book, const std::string& topic) {
                                         helpAsked_.push_back(book + "/" + topic);
                                       });
    sheet_->show();
  }

  template <class Widget = QWidget>
  Widget* Find(int page, int control) const {
    auto* found = sheet_->Page(page)->findChild<Widget*>(QString::number(control));
    EXPECT_NE(found, nullptr) << "control " << control << " on page " << page;
    return found;
  }
  void Click(int page, int control) { Find<QAbstractButton>(page, control)->click(); }
  void Type(int page, int control, const char* text) { Find<QLineEdit>(page, control)->setText(text); }
  void Go(int page) { sheet_->Tabs()->setCurrentIndex(page); }

  std::vector<std::string> Results() const {
    std::vector<std::string> lines;
    const QListWidget* list = static_cast<ProblemPageWidget*>(sheet_->Page(3))->List();
    for (int row = 0; row < list->count(); ++row) lines.push_back(list->item(row)->text().toStdString());
    return lines;
  }

  // The settings of the RC run: rc_tb, PSPICE, node names, the analysis header.
  void ChooseRcRun() {
    Type(0, 1036, "rc_tb");
    Click(0, 1016);
    Go(1);
    Find<QCheckBox>(1, 1045)->setChecked(true);
    Go(2);
    Type(2, 1060, "analysis.inc");
  }

  fs::path start_, root_, example_;
  std::list<testkit::ScopedEnv> env_;
  CLumbraOffice office_;
  RecordingReporter startReporter_, reporter_;
  std::unique_ptr<CWirebenchApp> app_;
  FakeChoosers choosers_;
  std::vector<std::string> helpAsked_;  // "<book>/<topic>"
  std::unique_ptr<Cpropsh> sheet_;
};

}  // namespace wirebench::testing
