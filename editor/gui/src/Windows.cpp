// The console, properties and pin-list windows.
#include "editor_gui/Windows.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "edif/items.h"
#include "editor/Document.h"
#include "editor/Instance.h"
#include "prop/CommonProperties.h"
#include "widgets/message_box.h"

namespace {

// Implements three windows over the editor instance. The console sends typed lines to the Tcl
// interpreter and shows the results; the other two show the active symbol's attributes and pins in
// tables. Both tables register for notifications when built, unregister when destroyed, and are
// rebuilt whole by refresh(). Only the attribute table writes back to the document, with two flags
// that keep its own changes from setting off further edits or refreshes.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Also gives the parent its layout, so call it once per widget, and only for a parent that has no
// layout yet.
QTableWidget* MakeTable(QWidget* parent, const QStringList& headers) {
  auto* table = new QTableWidget(0, headers.size(), parent);
  table->setHorizontalHeaderLabels(headers);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table);
  return table;
}

QTableWidgetItem* Cell(const std::string& text, bool editable) {
  auto* item = new QTableWidgetItem(Q(text));
  // Only the editable bit is removed, so the cell can still be selected.
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

// --- CConsole

CConsole::CConsole(symedit::CSeInstance& instance, pfd::IStatusBar* statusBar, QWidget* parent)
    : QWidget(parent),
      instance_(instance),
      interpreter_(instance.tclGet()),
      statusBar_(statusBar),
      output_(new QPlainTextEdit(this)),
      input_(new QLineEdit(this)) {
  setObjectName("CConsole");
  output_->setObjectName("ConsoleOutput");
  output_->setReadOnly(true);
  input_->setObjectName("ConsoleInput");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(output_, 1);
  layout->addWidget(input_);
  input_->installEventFilter(this);
  connect(input_, &QLineEdit::returnPressed, this, [this] {
    // The text is copied before the field is cleared, and the field is already empty while the
    // command runs.
    const std::string line = input_->text().toStdString();
    input_->clear();
    evaluate(line);
  });
  if (interpreter_ != nullptr) interpreter_->AttachConsole(this);
}

CConsole::~CConsole() {
  // The interpreter may have ended first (it belongs to the program).
  if (interpreter_ != nullptr && instance_.tclGet() == interpreter_) interpreter_->DetachConsole(this);
}

void CConsole::write(const std::string& text, tcl::EOutput kind) {
  QString shown = Q(text);
  // Appending starts a new paragraph anyway, so one final newline would show as an empty line.
  if (shown.endsWith('\n')) shown.chop(1);
  // Null stands for plain output and selects the uncoloured branch below.
  const char* colour = kind == tcl::EOutput::kError ? "#c00000" : kind == tcl::EOutput::kWarning ? "#a06000" : nullptr;
  if (colour == nullptr)
    output_->appendPlainText(shown);
  else
    output_->appendHtml(QString("<span style=\"color:%1\">%2</span>").arg(colour, shown.toHtmlEscaped()));
}

void CConsole::evaluate(const std::string& line) {
  // Empty lines and an immediate repeat are not stored: a, a, b, a leaves a, b, a.
  if (!line.empty() && (history_.empty() || history_.back() != line)) history_.push_back(line);
  // One past the last entry means that nothing is recalled, so the next Up key shows the newest
  // line.
  recalled_ = history_.size();
  output_->appendPlainText(QStringLiteral("% ") + Q(line));
  // The stored pointer is used only while the instance still gives the same interpreter. The line
  // has been echoed and remembered by then, even if it cannot run.
  if (interpreter_ == nullptr || instance_.tclGet() != interpreter_) return;
  tcl::CObject result;
  const bool ok = interpreter_->Evaluate(line, &result, tcl::kEvalCallerReports);
  if (!result.StringGet().empty()) write(result.StringGet(), ok ? tcl::EOutput::kInfo : tcl::EOutput::kError);
  // Success wipes the message left by an earlier failure.
  if (statusBar_ != nullptr) statusBar_->setMessage(ok ? std::string() : result.StringGet());
}

// Moves through the history, stopping at both ends. With a and b stored, recalled_ starts at 2: Up
// shows b, Up again shows a, a third Up stays on a, and two Downs pass b and reach the empty line
// at 2.
void CConsole::Recall(int step) {
  if (history_.empty()) return;
  if (step < 0 && recalled_ > 0) --recalled_;
  if (step > 0 && recalled_ < history_.size()) ++recalled_;
  input_->setText(recalled_ < history_.size() ? Q(history_[recalled_]) : QString());
}

bool CConsole::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Recall(key == Qt::Key_Up ? -1 : 1);
      // Consumes the key, so the input field does not handle it too.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- CPropertiesWnd

CPropertiesWnd::CPropertiesWnd(symedit::CSeInstance& instance, QWidget* parent)
    : QWidget(parent), instance_(instance), table_(MakeTable(this, {"Name", "Owner", "Value"})) {
  setObjectName("CPropertiesWnd");
  // This signal also fires when code sets a cell, which is why filling_ guards refresh() and
  // Restore().
  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { Edited(item); });
  instance_.registerNotify(this);
  instance_.registerDocumentNotify(this);
  refresh();
}

CPropertiesWnd::~CPropertiesWnd() {
  // Unregistering keeps the instance from calling a destroyed window.
  instance_.unregisterDocumentNotify(this);
  instance_.unregisterNotify(this);
}

void CPropertiesWnd::refresh() {
  // An edit of a cell refreshes nothing while it runs: the cell shows its new value already.
  if (editing_) return;
  // Inserting items emits itemChanged; with the flag set, Edited() ignores those signals.
  filling_ = true;
  table_->setRowCount(0);
  symedit::CSeDocument* document = instance_.getActiveDocument();
  const edif::CSymbol* symbol = document == nullptr ? nullptr : document->activeSymbolPtr();
  if (symbol != nullptr) {
    for (const edif::CAttribute& attribute : symbol->GetAttributes()) {
      // Internal data of the symbol is the editor's own, not the user's.
      if (attribute.GetOwner() == edif::CAttribute::kOwnerInternal) continue;
      const int row = table_->rowCount();
      table_->insertRow(row);
      table_->setItem(row, kName, Cell(attribute.GetName(), false));
      // Name and owner together identify the attribute, and Edited() reads both back from the row.
      table_->setItem(row, kOwner, Cell(std::to_string(attribute.GetOwner()), false));
      table_->setItem(row, kValue, Cell(attribute.GetValue(), true));
    }
  }
  filling_ = false;
}

// Takes a typed value to the document: check it against the known property, apply it as a named
// edit, and put the old text back if it is refused or nothing changes.
void CPropertiesWnd::Edited(QTableWidgetItem* item) {
  if (filling_ || item == nullptr || item->column() != kValue) return;
  const int row = item->row();
  const std::string name = table_->item(row, kName)->text().toStdString();
  const int owner = table_->item(row, kOwner)->text().toInt();
  const std::string value = item->text().toStdString();
  symedit::CSeDocument* document = instance_.getActiveDocument();
  if (document == nullptr) return;

  const edif::CSymbol* symbol = document->activeSymbolPtr();
  const edif::CAttribute* held = symbol == nullptr ? nullptr : symbol->GetAttributes().getAttribute(name, owner);
  // A copy, because held points into the symbol that the edit below may change. It is empty if the
  // attribute no longer exists.
  const std::string old = held == nullptr ? std::string() : held->GetValue();

  lastError_.clear();
  const prop::CCommonPropertiersRepository* repository = instance_.propsGet();
  // Names the repository does not know are accepted without a check.
  if (repository != nullptr && repository->contains(name) &&
      !prop::CCommonPropertiersRepository::checkValue(value, repository->get(name), lastError_)) {
    // Restored before the message box opens, so the refused value is not on show behind it.
    Restore(item, old);
    qtu::showMessageBox(this, QMessageBox::Warning, "Properties", Q(name + ": " + lastError_), QMessageBox::Ok,
                        QMessageBox::Ok);
    return;
  }
  // A refresh during the edit would delete the table's items, including the one that Restore() may
  // need below.
  editing_ = true;
  const auto setValue = [&](edif::CSymbol& edited) {
    edif::CAttribute* attribute = edited.GetAttributes().getAttribute(name, owner);
    // False reports that nothing was altered: the attribute is missing or already has this value.
    if (attribute == nullptr || attribute->GetValue() == value) return false;
    attribute->SetValue(value);
    return true;
  };
  const bool changed = document->editAppending("Set attribute " + name, setValue, {{name, owner}});
  editing_ = false;
  if (!changed) Restore(item, old);
}

void CPropertiesWnd::Restore(QTableWidgetItem* item, const std::string& value) {
  // Without the flag, setText would re-enter Edited() as if the user had typed the old value.
  filling_ = true;
  item->setText(Q(value));
  filling_ = false;
}

// --- CPortList

namespace symedit {

CPortList::CPortList(CSeInstance& instance, QWidget* parent)
    : QWidget(parent), instance_(instance), table_(MakeTable(this, {"Pin", "Type"})) {
  setObjectName("CPortList");
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  instance_.registerNotify(this);
  instance_.registerDocumentNotify(this);
  refresh();
}

CPortList::~CPortList() {
  instance_.unregisterDocumentNotify(this);
  instance_.unregisterNotify(this);
}

void CPortList::refresh() {
  // Clearing first leaves the table empty when there is no active document or symbol.
  table_->setRowCount(0);
  CSeDocument* document = instance_.getActiveDocument();
  const edif::CSymbol* symbol = document == nullptr ? nullptr : document->activeSymbolPtr();
  if (symbol == nullptr) return;
  for (const auto& item : symbol->GetItems())
    if (const auto* port = dynamic_cast<const edif::CPort*>(item.get()))
      AppendRow(port->GetName(), edif::get_attribute(port->GetAttributes(), "PINTYPE", edif::CAttribute::kOwnerUser));
}

void CPortList::AppendRow(const std::string& name, const std::string& type) {
  // The old row count is the index of the row about to be added.
  const int row = table_->rowCount();
  table_->insertRow(row);
  table_->setItem(row, 0, Cell(name, false));
  table_->setItem(row, 1, Cell(type, false));
}

// Finds the first row where both name and type match, or gives -1. Pin A of type IN is therefore a
// different entry from pin A of type OUT.
int CPortList::Row(const std::string& name, const std::string& type) const {
  for (int row = 0; row < table_->rowCount(); ++row)
    if (table_->item(row, 0)->text().toStdString() == name && table_->item(row, 1)->text().toStdString() == type)
      return row;
  return -1;
}

// Changes the table only, not the symbol, so the next refresh() replaces the result with the
// symbol's own pins.
bool CPortList::Access::addPort(const std::string& name, const std::string& type) {
  if (list_.Row(name, type) >= 0) return false;
  list_.AppendRow(name, type);
  return true;
}

bool CPortList::Access::removePort(const std::string& name, const std::string& type) {
  // If the same pair is listed twice, only the first row goes.
  const int row = list_.Row(name, type);
  if (row < 0) return false;
  list_.table_->removeRow(row);
  return true;
}

// Gives names in row order; a name listed with two types appears twice.
std::vector<std::string> CPortList::Access::ports() const {
  std::vector<std::string> names;
  for (int row = 0; row < list_.table_->rowCount(); ++row) names.push_back(list_.table_->item(row, 0)->text().toStdString());
  return names;
}

}  // namespace symedit
