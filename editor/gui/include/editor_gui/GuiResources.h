#pragma once
// The framework's window resources under the installation folder: pictures
// in data/bitmaps/, the tips of data/tips.txt, the command and toolbar files
// (editor_gui/CommandFile.h), and the toolbars made from them with their
// named combo boxes and labels.
#include <QPixmap>
#include <QToolBar>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QMainWindow;

namespace res {
class CProfile;
}

namespace bsc {

class CCommandManager;

// A toolbar of the resources. It adds no meta-object of its own, so its class
// name stays "QToolBar" (layout savers look for toolbars by that name).
class CToolbar : public QToolBar {
 public:
  CToolbar(const QString& title, const QString& name, QWidget* parent);
  // Profile section "Toolbars", key the toolbar's object name: "<visible 0/1> <area>"
  // (the Qt::ToolBarArea number).
  void writeConfiguration(res::CProfile& profile) const;
  // Applies a saved configuration; nothing when there is none or it does not read.
  void readConfiguration(const res::CProfile& profile, QMainWindow& window);
};

class CGuiResources {
 public:
  // Reads the tips at once; a missing file gives no tips.
  explicit CGuiResources(std::string installDir);

  const std::string& installDir() const { return installDir_; }
  // <installation>/data
  std::string dataDir() const;
  // <installation>/data/bitmaps, in native form.
  std::string bitmapDir() const;
  // The file of that name among the pictures, in native form.
  std::string resourcePath(const std::string& fileName) const;
  // The picture of that file name (null when it cannot be read), with its
  // heuristic mask when `masked`.
  QPixmap picture(const std::string& fileName, bool masked = false) const;
  const std::vector<std::string>& tips() const { return tips_; }
  std::string commandsFile() const;
  std::string toolbarsFile() const;

  // Makes the toolbars of the toolbar file in the window, with the command
  // manager's actions (style 1: icons without text labels), and applies each
  // toolbar's saved configuration. Errors of the file go to the error stream.
  std::vector<CToolbar*> loadToolbars(QMainWindow& window, CCommandManager& commands, const res::CProfile& profile,
                                      int style);
  // The combo boxes and labels of the loaded toolbars, by object name.
  const std::map<std::string, QComboBox*>& GetComboBoxes() const { return combos_; }
  const std::map<std::string, QLabel*>& GetLabels() const { return labels_; }

 private:
  std::string installDir_;
  std::vector<std::string> tips_;
  std::map<std::string, QComboBox*> combos_;
  std::map<std::string, QLabel*> labels_;
};

}  // namespace bsc
