// The undo and redo drop-down lists.
#include "editor_gui/UnRedoDropDown.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "editor_gui/Preferences.h"

// Lists step descriptions in a popup and answers how many steps were picked. A click ends the
// dialog with the row plus one as its result, so row 2 gives 3 and 0 stays free for a dismissal;
// choose() runs the dialog and returns that count.
CUnRedoDropDown::CUnRedoDropDown(bool redo, const std::vector<std::string>& descriptions, QWidget* parent,
                                 QWidget* anchor, const char* name)
    : QDialog(parent, Qt::Popup), redo_(redo), list_(new QListWidget(this)) {
  setObjectName(name);
  for (const std::string& description : descriptions) list_->addItem(QString::fromStdString(description));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(list_->row(item) + 1); });
  if (anchor != nullptr) move(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void CUnRedoDropDown::pick(int count) { done(count); }

int CUnRedoDropDown::choose() {
  const int count = dlg::runDialog(*this);
  // A result beyond the list also counts as no pick.
  return count > 0 && count <= list_->count() ? count : 0;
}
