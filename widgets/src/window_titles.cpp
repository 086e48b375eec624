// Finding the application's windows by title.
#include <QApplication>
#include <QWindow>
#include <boost/regex.hpp>
#include <unordered_map>

#include "widgets/convert.h"
#include "widgets/tools.h"

namespace qtu {

namespace {

// Top-level widgets in the order their windows were created; widgets that
// have no window yet follow in Qt's order.
std::vector<QWidget*> topLevelWidgetsInOrder() {
  std::vector<QWidget*> ordered;
  // Without a widget application there are no widgets to ask for, so the list stays empty; a plain
  // QCoreApplication fails the cast as well.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return ordered;
  const QWidgetList widgets = QApplication::topLevelWidgets();
  std::unordered_map<const QWindow*, QWidget*> byWindow;
  for (QWidget* widget : widgets)
    if (widget->windowHandle() != nullptr) byWindow.emplace(widget->windowHandle(), widget);
  // Qt keeps the newest window first.
  const QWindowList windows = QGuiApplication::allWindows();
  // Walking backwards turns newest first into creation order; windows that belong to no top-level
  // widget are missing from the map and skipped.
  for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
    const QWindow* window = *it;
    const auto found = byWindow.find(window);
    if (found != byWindow.end()) ordered.push_back(found->second);
  }
  for (QWidget* widget : widgets)
    if (widget->windowHandle() == nullptr) ordered.push_back(widget);
  return ordered;
}

}  // namespace

// Untitled widgets are left out, while equal titles stay as separate entries.
std::vector<std::string> getTopLevelWindowTitles() {
  std::vector<std::string> titles;
  for (const QWidget* widget : topLevelWidgetsInOrder())
    if (!widget->windowTitle().isEmpty()) titles.push_back(toStdString(widget->windowTitle()));
  return titles;
}

// The expression has to match a whole title: "Sym" does not find "Symbol", "Sym.*" does.
std::vector<std::string> findMatchingWindowTitles(const std::string& expression) {
  std::vector<std::string> matching;
  try {
    const boost::regex pattern(expression, boost::regex::perl);
    for (std::string& title : getTopLevelWindowTitles())
      if (boost::regex_match(title, pattern)) matching.push_back(std::move(title));
  } catch (const std::exception&) {
    // Matching can throw too, so titles found before the failure are dropped as well.
    matching.clear();  // an expression that does not compile matches nothing
  }
  return matching;
}

// Returns the first widget whose title is exactly the wanted one, or null. Without a parent it
// searches the top-level widgets in the order above; with one, its direct children and not their
// descendants.
QWidget* findChildWindow(const std::string& title, QWidget* parent) {
  const QString wanted = toQString(title);
  if (parent == nullptr) {
    for (QWidget* widget : topLevelWidgetsInOrder())
      if (widget->windowTitle() == wanted) return widget;
    return nullptr;
  }
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && widget->windowTitle() == wanted) return widget;
  }
  return nullptr;
}

}  // namespace qtu
