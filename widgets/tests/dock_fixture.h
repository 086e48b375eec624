#pragma once
// A docking area of 800 by 600 in a shown top-level widget, with the four
// panes of the editor and the helpers the docking tests share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "dock/area_impl.h"
#include "dock/frame.h"
#include "port/textfile.h"
#include "widgets/dock_area.h"

namespace docktest {

// The default arrangement at 800 by 600.
inline const std::vector<std::string> kFourPanes = {
    "Pins,1,0 0 200 400,Docked,02", "Symbol,1,200 0 600 400,Docked,12", "Properties,1,0 400 200 200,Docked,03",
    "Console,1,200 400 600 200,Docked,13"};

// Remembers the focus changes it is told of.
class RecordingArea : public qtu::KDockArea {
 public:
  using KDockArea::KDockArea;
  std::vector<std::string> focused;
  std::vector<std::pair<std::string, bool>> visibility;

 protected:
  void focusChanged(const std::string& name) override { focused.push_back(name); }
  void windowVisibilityChanged(const std::string& name, bool shown) override { visibility.emplace_back(name, shown); }
};

class DockArea : public ::testing::Test {
 protected:
  void SetUp() override {
    top.resize(800, 600);
    area = new RecordingArea(&top);
    area->setGeometry(0, 0, 800, 600);
    for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) add(name, 0);
    top.show();
  }

  void add(const std::string& name, int flags) {
    auto* content = new QLabel(QString::fromStdString(name + " content"));
    area->addWindow(name, content, flags);
  }

  qtu::dock::KWindowFrame* frame(const std::string& name) { return area->impl().frame(name); }
  // Where the frame stands, in the area's coordinates.
  QRect placed(const std::string& name) {
    QWidget* f = frame(name);
    return QRect(f->mapTo(area, QPoint(0, 0)), f->size());
  }
  std::vector<std::string> saved() {
    std::vector<std::string> lines;
    area->saveLayout(lines);
    return lines;
  }
  int rebuilds() { return area->impl().rebuilds; }
  static void settle() { QApplication::processEvents(); }

  QWidget top;
  RecordingArea* area = nullptr;
};

// Rectangles equal within the pixels of the splitter handles.
inline ::testing::AssertionResult near(const QRect& actual, const QRect& expected, int slack = 3) {
  const auto close = [slack](int a, int b) { return std::abs(a - b) <= slack; };
  if (close(actual.x(), expected.x()) && close(actual.y(), expected.y()) && close(actual.width(), expected.width()) &&
      close(actual.height(), expected.height())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << " x "
                                       << actual.height() << ") is not near (" << expected.x() << ", "
                                       << expected.y() << ", " << expected.width() << " x " << expected.height()
                                       << ")";
}

// Saves a grab of the widget as screenshots/<name> in the build folder.
inline void keepScreenshot(QWidget& widget, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(SKEDRA_BIN_DIR).parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  widget.grab().save(&buffer, "PNG");
  EXPECT_TRUE(port::WriteFileAtomically((folder / name).string(), std::string_view(png.constData(), png.size())));
}

}  // namespace docktest
