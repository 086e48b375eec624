#pragma once
// The content windows of the dock view: the Tcl console, the properties of
// the active symbol and its pin list. Each follows the instance's active
// document through the instance's notifications.
#include <QWidget>

#include <string>
#include <vector>

#include "editor/Host.h"
#include "editor/Interpreter.h"
#include "editor/Notify.h"

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTableWidgetItem;

namespace symedit {
class CSeInstance;
class CSeDocument;
}  // namespace symedit

// The Tcl console: an output pane, an input line and its history. It is one
// of the interpreter's consoles while both exist. Return evaluates the line
// (evaluation flag 1) and shows the result, or the error in the error colour.
class CConsole : public QWidget, public tcl::IConsole {
 public:
  CConsole(symedit::CSeInstance& instance, pfd::IStatusBar* statusBar, QWidget* parent = nullptr);
  ~CConsole() override;

  void write(const std::string& text, tcl::EOutput kind) override;
  // Evaluates a line as if it had been typed.
  void evaluate(const std::string& line);
  QPlainTextEdit* output() const { return output_; }
  QLineEdit* input() const { return input_; }
  const std::vector<std::string>& history() const { return history_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Recall(int step);

  symedit::CSeInstance& instance_;
  tcl::IInterpreter* interpreter_;
  pfd::IStatusBar* statusBar_;
  QPlainTextEdit* output_;
  QLineEdit* input_;
  std::vector<std::string> history_;
  std::size_t recalled_ = 0;  // position in the history while recalling
};

// The attributes of the active symbol (not its internal data, owner 1):
// name, owner and value; values are edited in place. A value of a common
// property must pass the property's check; an accepted value is set through
// the document as one undo step.
class CPropertiesWnd : public QWidget, public notify::IInstanceNotify, public symedit::IDocumentNotify {
 public:
  enum EColumn { kName = 0, kOwner = 1, kValue = 2 };

  explicit CPropertiesWnd(symedit::CSeInstance& instance, QWidget* parent = nullptr);
  ~CPropertiesWnd() override;

  void refresh();
  QTableWidget* table() const { return table_; }
  // The last refusal, "" when the last edit was taken.
  const std::string& lastError() const { return lastError_; }

  void NotifyActiveDocumentChanged() override { refresh(); }
  void NotifySymbolSwitched() override { refresh(); }
  void NotifyModifiedFlagChanged() override { refresh(); }
  void NotifyFinishExecuting() override { refresh(); }

 private:
  void Edited(QTableWidgetItem* item);
  void Restore(QTableWidgetItem* item, const std::string& value);

  symedit::CSeInstance& instance_;
  QTableWidget* table_;
  bool filling_ = false;
  bool editing_ = false;
  std::string lastError_;
};

namespace symedit {

// The pins of the active symbol: name and type (the "PINTYPE" attribute).
// The framework reaches it through get_access.
class CPortList : public QWidget, public notify::IInstanceNotify, public IDocumentNotify {
 public:
  explicit CPortList(CSeInstance& instance, QWidget* parent = nullptr);
  ~CPortList() override;

  IPortList* get_access() { return &access_; }
  void refresh();
  QTableWidget* table() const { return table_; }

  void NotifyActiveDocumentChanged() override { refresh(); }
  void NotifySymbolSwitched() override { refresh(); }
  void NotifyModifiedFlagChanged() override { refresh(); }
  void NotifyFinishExecuting() override { refresh(); }

 private:
  class Access final : public IPortList {
   public:
    explicit Access(CPortList& list) : list_(list) {}
    bool addPort(const std::string& name, const std::string& type) override;
    bool removePort(const std::string& name, const std::string& type) override;
    std::vector<std::string> ports() const override;

   private:
    CPortList& list_;
  };

  int Row(const std::string& name, const std::string& type) const;
  void AppendRow(const std::string& name, const std::string& type);

  CSeInstance& instance_;
  QTableWidget* table_;
  Access access_{*this};
};

}  // namespace symedit
