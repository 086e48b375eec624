// Window resources: pictures, tips, toolbars and their configuration.
#include "editor_gui/GuiResources.h"

#include <QComboBox>
#include <QLabel>
#include <QBitmap>
#include <QMainWindow>

#include <fstream>
#include <sstream>

#include "editor/Commands.h"
#include "editor/Settings.h"
#include "editor/Streams.h"
#include "editor_gui/CommandFile.h"
#include "editor_gui/CommandUi.h"

namespace bsc {

namespace {

// Locates the window's resources below the data folder of the installation and builds the toolbars
// from a definition file. loadToolbars creates each toolbar, fills it, docks it at the top and
// then lets readConfiguration apply the place and visibility saved in the profile.
// writeConfiguration saves that state under the toolbar's object name, so a renamed toolbar no
// longer finds its old entry. Labels and combo boxes made on the way are kept by name for later
// use.
constexpr const char* kToolbarsSection = "Toolbars";

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CToolbar::CToolbar(const QString& title, const QString& name, QWidget* parent) : QToolBar(title, parent) {
  setObjectName(name);
}

// Stores visibility and dock area as two numbers in one string. A visible toolbar at the top is
// saved as "1 4", since Qt::TopToolBarArea is 4.
void CToolbar::writeConfiguration(res::CProfile& profile) const {
  int area = Qt::TopToolBarArea;
  // Without a main window as parent there is no area to ask for, and the top area set above is
  // saved.
  if (auto* window = qobject_cast<QMainWindow*>(parentWidget())) area = window->toolBarArea(const_cast<CToolbar*>(this));
  // isVisibleTo asks whether the toolbar would show if its parent did. A plain isVisible would
  // save every toolbar as hidden whenever the window itself is hidden.
  profile.StringSet(kToolbarsSection, objectName().toStdString(),
                    std::string(isVisibleTo(parentWidget()) ? "1 " : "0 ") + std::to_string(area));
}

void CToolbar::readConfiguration(const res::CProfile& profile, QMainWindow& window) {
  std::istringstream in(profile.StringGet(kToolbarsSection, objectName().toStdString()));
  int visible = 0;
  int area = 0;
  // A missing entry reads as an empty string, fails here and leaves the toolbar as it was. Text
  // such as "2 4" is refused in the same way.
  if (!(in >> visible >> area) || (visible != 0 && visible != 1)) return;
  switch (area) {
    case Qt::LeftToolBarArea:
    case Qt::RightToolBarArea:
    case Qt::TopToolBarArea:
    case Qt::BottomToolBarArea:
      // Adding a toolbar the window already has moves it, which is how the saved area replaces the
      // first one.
      window.addToolBar(static_cast<Qt::ToolBarArea>(area), this);
      break;
    default:
      // An area that is not a single dock side moves nothing, yet the visibility below still
      // applies: "0 0" only hides the toolbar.
      break;
  }
  setVisible(visible == 1);
}

// Reads one tip per line and skips blank lines. When the file cannot be opened the loop never runs
// and the list stays empty.
CGuiResources::CGuiResources(std::string installDir) : installDir_(std::move(installDir)) {
  std::ifstream in(dataDir() + "/tips.txt");
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the newline, so a file with CRLF line ends would leave a carriage
    // return on each tip.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) tips_.push_back(line);
  }
}

// An empty install folder means the working directory, giving ./data.
std::string CGuiResources::dataDir() const { return (installDir_.empty() ? std::string(".") : installDir_) + "/data"; }

std::string CGuiResources::bitmapDir() const { return dataDir() + "/bitmaps"; }

std::string CGuiResources::resourcePath(const std::string& fileName) const { return bitmapDir() + "/" + fileName; }

QPixmap CGuiResources::picture(const std::string& fileName, bool masked) const {
  QPixmap pixmap(Q(resourcePath(fileName)));
  // The heuristic mask works out the background from the picture's edges and makes it transparent.
  // A picture that failed to load is returned null, without a mask.
  if (masked && !pixmap.isNull()) pixmap.setMask(pixmap.createHeuristicMask(true));
  return pixmap;
}

std::string CGuiResources::commandsFile() const { return dataDir() + "/commands.txt"; }

std::string CGuiResources::toolbarsFile() const { return dataDir() + "/toolbars.txt"; }

std::vector<CToolbar*> CGuiResources::loadToolbars(QMainWindow& window, CCommandManager& commands,
                                                   const res::CProfile& profile, int style) {
  std::vector<std::string> errors;
  std::ifstream in(toolbarsFile());
  if (!in) errors.push_back("cannot read " + toolbarsFile());
  const std::vector<SToolbarDef> definitions = ReadToolbarFile(in, toolbarsFile(), errors);
  // Errors are printed but do not end the loading; definitions that could be read still become
  // toolbars.
  for (const std::string& error : errors) bsc::cerr << error << '\n';

  std::vector<CToolbar*> toolbars;
  for (const SToolbarDef& definition : definitions) {
    auto* toolbar = new CToolbar(Q(definition.title), Q(definition.name), &window);
    toolbar->setToolButtonStyle(style == 1 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    for (const SToolbarItem& item : definition.items) {
      switch (item.kind) {
        case SToolbarItem::kButton:
          // A name the command manager does not know is left out, and the rest of the toolbar is
          // built as usual.
          if (CAction* action = commands.GetCommandAction(item.name))
            toolbar->addAction(action);
          break;
        case SToolbarItem::kSeparator:
          toolbar->addSeparator();
          break;
        case SToolbarItem::kLabel: {
          auto* label = new QLabel(Q(item.text), toolbar);
          label->setObjectName(Q(item.name));
          toolbar->addWidget(label);
          // The map is keyed by name across all toolbars, so a repeated name leaves the later
          // label in it. The toolbar owns the widget.
          labels_[item.name] = label;
          break;
        }
        case SToolbarItem::kCombo: {
          auto* combo = new QComboBox(toolbar);
          combo->setObjectName(Q(item.name));
          combo->setEditable(item.editable);
          combo->setMinimumWidth(item.minimumWidth);
          toolbar->addWidget(combo);
          combos_[item.name] = combo;
          break;
        }
      }
    }
    // The toolbar has to be in the window before its configuration is read. The top is thus the
    // place it keeps when the profile has no usable entry.
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    toolbar->readConfiguration(profile, window);
    toolbars.push_back(toolbar);
  }
  return toolbars;
}

}  // namespace bsc
