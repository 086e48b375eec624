// The toolbars' combo boxes and labels by name.
#include "symedit/ToolbarAccess.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "editor_gui/GuiResources.h"

namespace symedit {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The resources keep a handful of widgets by their exact names.
template <typename Map>
typename Map::mapped_type FindIgnoringCase(const Map& map, const std::string& name) {
  // Walks the entries one by one so that the case of the name does not matter. The first match in
  // the map's order wins, and null means no such widget, which the methods below test for before
  // they touch it.
  for (const auto& [key, widget] : map)
    if (cpp::CompareNoCase(key, name) == 0) return widget;
  return nullptr;
}

}  // namespace

class CToolbarAccess::FocusOut : public QObject {
 public:
  explicit FocusOut(IComboCallback* callback) : callback_(callback) {}

 protected:
  // Passes the event on to the base class, which does not consume it, so the editor still handles
  // its own loss of focus.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) callback_->textEdited();
    return QObject::eventFilter(watched, event);
  }

 private:
  IComboCallback* callback_;
};

CToolbarAccess::~CToolbarAccess() = default;

QComboBox* CToolbarAccess::Combo(const std::string& name) const {
  return FindIgnoringCase(resources_.GetComboBoxes(), name);
}

QLabel* CToolbarAccess::Label(const std::string& name) const { return FindIgnoringCase(resources_.GetLabels(), name); }

bool CToolbarAccess::registerComboCallback(const std::string& combo, IComboCallback* callback) {
  QComboBox* box = Combo(combo);
  // Refuses before anything is connected, so a second registration under a name already held
  // leaves the first one working.
  if (box == nullptr || callback == nullptr || callbacks_.count(combo) != 0) return false;
  Registration registration;
  registration.connector = std::make_shared<qtu::KConnector<IComboCallback>>(callback);
  // The leading 2 is what Qt's SIGNAL macro puts before a signature; without it the string would
  // not name a signal.
  registration.connector->connect(box, "2activated(int)", &IComboCallback::activated);
  // Bound once: a combo box made editable later gets no editor signals.
  if (QLineEdit* editor = box->lineEdit()) {
    // Return and loss of focus both end in textEdited, so pressing Return and then leaving the
    // editor reports twice.
    registration.connector->connect(editor, "2returnPressed()", &IComboCallback::textEdited);
    auto focusOut = std::make_shared<FocusOut>(callback);
    editor->installEventFilter(focusOut.get());
    registration.focusOut = std::move(focusOut);
  }
  // The editor does not own its event filter, and Qt drops a filter once it is destroyed. The
  // stored registration therefore keeps the filter and the connector alive.
  callbacks_.emplace(combo, std::move(registration));
  return true;
}

void CToolbarAccess::setComboEnabled(const std::string& combo, bool enabled) {
  if (QComboBox* box = Combo(combo)) box->setEnabled(enabled);
}

void CToolbarAccess::setComboText(const std::string& combo, const std::string& text) {
  QComboBox* box = Combo(combo);
  if (box == nullptr) return;
  // A box that is not editable can only select a text it lists, so a missing text is added first.
  // The search heeds case: "Grid" is added beside "grid".
  if (box->findText(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) box->addItem(Q(text));
  box->setCurrentText(Q(text));
}

void CToolbarAccess::setComboCurrentItem(const std::string& combo, int index) {
  if (QComboBox* box = Combo(combo)) box->setCurrentIndex(index);
}

void CToolbarAccess::setComboEditable(const std::string& combo, bool editable) {
  if (QComboBox* box = Combo(combo)) box->setEditable(editable);
}

void CToolbarAccess::clearCombo(const std::string& combo) {
  QComboBox* box = Combo(combo);
  if (box == nullptr) return;
  while (box->count() > 0) box->removeItem(box->count() - 1);
}

void CToolbarAccess::addComboItems(const std::string& combo, const std::vector<std::string>& texts) {
  QComboBox* box = Combo(combo);
  if (box == nullptr) return;
  for (const std::string& text : texts) {
    const QString item = Q(text);
    bool present = false;
    // An item that merely begins with the new text counts as present, whatever its case: with
    // "100" listed, "10" is not added, but with "10" listed, "100" is.
    for (int i = 0; i < box->count() && !present; ++i) present = box->itemText(i).startsWith(item, Qt::CaseInsensitive);
    if (!present) box->addItem(item);
  }
}

void CToolbarAccess::insertComboItemFirst(const std::string& combo, const std::string& text) {
  QComboBox* box = Combo(combo);
  // A text already listed stays at its place and is not moved to the front.
  if (box != nullptr && box->findText(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
    box->insertItem(0, Q(text));
}

std::string CToolbarAccess::comboText(const std::string& combo) {
  QComboBox* box = Combo(combo);
  // An unknown box and an empty one both give an empty string.
  return box == nullptr ? std::string() : box->currentText().toStdString();
}

void CToolbarAccess::setLabelEnabled(const std::string& label, bool enabled) {
  if (QLabel* widget = Label(label)) widget->setEnabled(enabled);
}

void CToolbarAccess::setLabelText(const std::string& label, const std::string& text) {
  if (QLabel* widget = Label(label)) widget->setText(Q(text));
}

}  // namespace symedit
