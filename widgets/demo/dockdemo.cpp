// dockdemo: the docking kit's manual test bench. Four text panes, "Pins",
// "Properties", "Symbol" and "Console", in the default arrangement for the
// window's size (a left column a quarter wide, Pins above Properties, and
// Symbol above Console on the right; the upper panes two thirds high).
//
//   dockdemo [--size WxH] [--layout FILE] [--screenshot FILE]
//
// --layout restores the lines of FILE over the default arrangement (a window
// no line of FILE places keeps its default place) and writes the lines back at
// exit; --screenshot saves a PNG grab of the window and quits.
// Exit codes: 0 done, 1 a file could not be written, 2 bad arguments, 3 the
// layout file could not be read or is not text (it is left as it was).
#include <QApplication>
#include <QBuffer>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "port/named_file.h"
#include "port/textfile.h"
#include "widgets/dock_area.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitWrite = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRead = 3;

struct DemoSettings {
  int width = 800;
  int height = 600;
  std::string layoutPath;
  std::string screenshotPath;
};

bool readSize(const std::string& text, int& width, int& height) {
  char tail = 0;
  return std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) == 2 && width > 0 && height > 0 &&
         width <= 16384 && height <= 16384;
}

bool parseArguments(const QStringList& arguments, DemoSettings& settings) {
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& option = arguments[i];
    if (i + 1 >= arguments.size()) return false;
    const std::string value = arguments[++i].toStdString();
    if (option == "--size") {
      if (!readSize(value, settings.width, settings.height)) return false;
    } else if (option == "--layout") {
      settings.layoutPath = value;
    } else if (option == "--screenshot") {
      settings.screenshotPath = value;
    } else {
      return false;
    }
  }
  return true;
}

// The default arrangement for a window of width w and height h.
std::vector<std::string> defaultLines(int w, int h) {
  const auto line = [](const char* name, int x, int y, int width, int height, const char* path) {
    return std::string(name) + ",1," + std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(width) +
           ' ' + std::to_string(height) + ",Docked," + path;
  };
  return {line("Pins", 0, 0, w / 4, 2 * (h / 3), "02"), line("Symbol", w / 4, 0, 3 * (w / 4), (2 * h) / 3, "12"),
          line("Properties", 0, 2 * (h / 3), w / 4, h / 3, "03"),
          line("Console", w / 4, (2 * h) / 3, 3 * (w / 4), h / 3, "13")};
}

QWidget* pane(const QString& text) {
  auto* edit = new QPlainTextEdit();
  edit->setPlainText(text);
  return edit;
}

// The lines of the layout file; none when it does not exist yet. False, with
// a message, when it cannot be read or is no text (a NUL byte, or larger than
// port::kMaxNamedFileBytes): it is then neither used nor overwritten.
bool readLayoutFile(const std::string& path, std::vector<std::string>& lines) {
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) return true;
  const port::NamedFileText file = port::ReadNamedFile(path);
  if (!file.Ok()) {
    std::cerr << "dockdemo: " << path << ": " << file.reason << '\n';
    return false;
  }
  std::istringstream text(file.text);
  for (std::string line; port::ReadLine(text, line);) lines.push_back(line);
  return true;
}

bool writeFile(const std::string& path, std::string_view content) {
  if (port::WriteFileAtomically(path, content)) return true;
  std::cerr << "dockdemo: cannot write " << path << '\n';
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  DemoSettings settings;
  if (!parseArguments(QApplication::arguments(), settings)) {
    std::cerr << "usage: dockdemo [--size WxH] [--layout FILE] [--screenshot FILE]\n";
    return kExitUsage;
  }

  QMainWindow window;
  window.setWindowTitle("dockdemo");
  auto* area = new qtu::KDockArea(&window);
  window.setCentralWidget(area);
  area->addWindow("Pins", pane("U1.A\nU1.B\nU1.Y"), 0);
  area->addWindow("Properties", pane("Name: NAND2\nPins: 3"), 0);
  area->addWindow("Symbol", pane("The symbol's drawing goes here."), 0);
  area->addWindow("Console", pane("% ready"), 0);
  window.resize(settings.width, settings.height);
  window.show();

  // The file's lines over the default arrangement: without one line that
  // reads it is the default, and a window no line places keeps its default place.
  std::vector<std::string> lines;
  if (!settings.layoutPath.empty() && !readLayoutFile(settings.layoutPath, lines)) return kExitRead;
  area->restoreLayout(lines, defaultLines(window.width(), window.height()));

  int status = kExitDone;
  if (!settings.screenshotPath.empty()) {
    QTimer::singleShot(0, &app, [&] {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      window.grab().save(&buffer, "PNG");
      if (!writeFile(settings.screenshotPath, std::string_view(png.constData(), png.size()))) status = kExitWrite;
      QApplication::quit();
    });
  }
  app.exec();

  if (!settings.layoutPath.empty()) {
    std::vector<std::string> lines;
    area->saveLayout(lines);
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    if (!writeFile(settings.layoutPath, text)) status = kExitWrite;
  }
  return status;
}
