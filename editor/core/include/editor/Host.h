#pragma once
// What the framework asks of its host (the main window, or the batch host
// without a window): status bars, the icon, the caption, the documents it
// creates, activates and closes, the port list and the toolbar's combo boxes
// and labels. The operations are listed in their slot order; slots without a
// name answer a constant in every host of the system.
#include <QPixmap>

#include <string>
#include <vector>

class QWidget;

namespace pfd {

// One status-bar set (panels, message, tips); the window's implementation
// shows it, the batch host's does nothing.
class IStatusBar {
 public:
  virtual ~IStatusBar() = default;
  virtual void setMessage(const std::string& text) = 0;
  virtual void setPanelText(const std::string& panel, const std::string& text) = 0;
  virtual bool tipsEnabled() const = 0;
  virtual QWidget* panelWidget(const std::string& panel) const = 0;
};

class IHost {
 public:
  virtual ~IHost() = default;
  // 1: a new status-bar set; the caller owns it.
  virtual IStatusBar* createStatusBar() = 0;
  // 2: null.
  virtual void* hostSlot2(void* argument) = 0;
  // 3
  virtual QPixmap hostIcon() = 0;
  // 4: false.
  virtual bool hostSlot4(void* argument) = 0;
  // 5
  virtual void setHostCaption(const std::string& caption) = 0;
  // 6, 7: null.
  virtual void* hostSlot6() = 0;
  virtual void* hostSlot7() = 0;
  // 8: a new document with one new symbol of that name (the document's own
  // name when empty); true.
  virtual bool addSymbol(void* unused, const std::string& name) = 0;
  // 9: shows the document of that name with the variant; false when unknown.
  virtual bool activateSymbol(const std::string& name, int variant) = 0;
  // 10: closes the document of that name; false when unknown.
  virtual bool closeSymbol(const std::string& name, void* unused) = 0;
  // 11: false.
  virtual bool hostSlot11(void* argument) = 0;
};

}  // namespace pfd

namespace symedit {

class IPortList {
 public:
  virtual ~IPortList() = default;
  virtual bool addPort(const std::string& name, const std::string& type) = 0;
  virtual bool removePort(const std::string& name, const std::string& type) = 0;
  virtual std::vector<std::string> ports() const = 0;
};

// Callbacks of a toolbar combo box.
class IComboCallback {
 public:
  virtual ~IComboCallback() = default;
  // 1: an item was activated.
  virtual void activated(int index) = 0;
  // 2: the user finished editing the text of an editable combo box.
  virtual void textEdited() = 0;
};

// Named combo boxes and labels of the toolbars; unknown names do nothing
// (and answer false or an empty text).
class IToolbarAccess {
 public:
  virtual ~IToolbarAccess() = default;
  virtual bool registerComboCallback(const std::string& combo, IComboCallback* callback) = 0;
  virtual void setComboEnabled(const std::string& combo, bool enabled) = 0;
  virtual void setComboText(const std::string& combo, const std::string& text) = 0;
  virtual void setComboCurrentItem(const std::string& combo, int index) = 0;
  virtual void setComboEditable(const std::string& combo, bool editable) = 0;
  virtual void clearCombo(const std::string& combo) = 0;
  virtual void addComboItems(const std::string& combo, const std::vector<std::string>& texts) = 0;
  virtual void insertComboItemFirst(const std::string& combo, const std::string& text) = 0;
  virtual std::string comboText(const std::string& combo) = 0;
  virtual void setLabelEnabled(const std::string& label, bool enabled) = 0;
  virtual void setLabelText(const std::string& label, const std::string& text) = 0;
};

class IHost : public pfd::IHost {
 public:
  // 12
  virtual IPortList* portListAccess() = 0;
  // 13
  virtual IToolbarAccess* toolbarAccess() = 0;
};

// Next and previous symbol tab.
class ITabSelector {
 public:
  virtual ~ITabSelector() = default;
  virtual void nextTab() = 0;
  virtual void previousTab() = 0;
};

// The widget of the current symbol view, or null.
class IActiveView {
 public:
  virtual ~IActiveView() = default;
  virtual QWidget* activeViewWidget() = 0;
};

}  // namespace symedit

namespace se {

class ISymbolSelector {
 public:
  virtual ~ISymbolSelector() = default;
  virtual void selectSymbol(const std::string& name) = 0;
  virtual void symbolAdded(const std::string& name) = 0;
  virtual void symbolRemoved(const std::string& name) = 0;
};

}  // namespace se
