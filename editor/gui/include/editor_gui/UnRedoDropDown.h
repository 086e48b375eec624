#pragma once
// The drop-down list of the undo or redo button: the next steps'
// descriptions, the nearest first. Picking the n-th entry (counting from 1)
// answers n, the number of steps to undo or redo. It runs through
// dlg::runDialog, so a test's runner calls pick() itself.
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

class CUnRedoDropDown : public QDialog {
 public:
  // `redo` false lists undo steps; the popup opens below the anchor widget;
  // `name` is its object name ("undo_dropdown", "redo_dropdown").
  CUnRedoDropDown(bool redo, const std::vector<std::string>& descriptions, QWidget* parent, QWidget* anchor,
                  const char* name);

  bool isRedo() const { return redo_; }
  QListWidget* list() const { return list_; }
  // Ends the drop-down with `count` steps chosen (0: none).
  void pick(int count);
  // Runs the drop-down; the number of steps chosen, 0 for none.
  int choose();

 private:
  bool redo_;
  QListWidget* list_;
};
