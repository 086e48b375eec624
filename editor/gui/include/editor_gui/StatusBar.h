#pragma once
// Status-bar sets: one per symbol view (or any other owner that asks the host
// for one). A set holds named panels, a message and rotating tips; only the
// window's current set is shown. Every change is told to the set's callback
// (the main window), which names sets by their index.
#include <map>
#include <string>
#include <vector>

#include "editor/Host.h"

class QLabel;

namespace bsc {
class CGuiResources;
}

class CStatusBarImplCallback {
 public:
  virtual ~CStatusBarImplCallback() = default;
  // 1: the set becomes the current one.
  virtual void statusBarActivated(int index) = 0;
  // 2: a panel was added or its text changed.
  virtual void panelsChanged(int index) = 0;
  // 3
  virtual void messageChanged(int index) = 0;
  // 4
  virtual void tipsChanged(int index) = 0;
  // 5: a panel's label is no longer needed; the callback removes and deletes it.
  virtual void panelRemoved(QLabel* label) = 0;
};

class CStatusBarImpl : public pfd::IStatusBar {
 public:
  struct Panel {
    std::string text;
    std::string widthTemplate;  // empty: no minimum width
    QLabel* label = nullptr;    // made by the window on first display
  };

  // The set starts with the tips of the resources (data/tips.txt).
  CStatusBarImpl(CStatusBarImplCallback& callback, const bsc::CGuiResources& resources, int index);
  // Gives every panel label back to the callback.
  ~CStatusBarImpl() override;
  CStatusBarImpl(const CStatusBarImpl&) = delete;
  CStatusBarImpl& operator=(const CStatusBarImpl&) = delete;

  int index() const { return index_; }
  // Asks the callback to make this set the current one.
  void activate();

  const std::string& message() const { return message_; }
  void setMessage(const std::string& text) override;

  const std::vector<std::string>& tips() const { return tips_; }
  void setTips(std::vector<std::string> tips);
  int tipIndex() const { return tipIndex_; }
  void setTipIndex(int index) { tipIndex_ = index; }
  // True while the set has tips and the tip index is below their count.
  bool CanShowTip() const;
  // Empties the message and starts the tips again.
  void Clear();

  // Panels in name order.
  std::map<std::string, Panel>& panels() { return panels_; }
  const std::map<std::string, Panel>& panels() const { return panels_; }
  // Adds the panel when missing.
  void setPanelText(const std::string& panel, const std::string& text) override;
  void setPanelTemplate(const std::string& panel, const std::string& widthTemplate);
  void removePanel(const std::string& panel);

  bool tipsEnabled() const override { return CanShowTip(); }
  QWidget* panelWidget(const std::string& panel) const override;

 private:
  CStatusBarImplCallback& callback_;
  int index_;
  std::string message_;
  std::vector<std::string> tips_;
  int tipIndex_ = 0;
  std::map<std::string, Panel> panels_;
};
