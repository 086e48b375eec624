#pragma once
// The window's status-bar sets: the sets it made (owned), the current one,
// and how the current set shows on a QStatusBar: its panels as permanent
// labels, its message, and rotating tips while the set allows them.
#include <memory>
#include <vector>

#include "editor_gui/StatusBar.h"

class QStatusBar;

namespace symedit {

class CStatusBarSets : public CStatusBarImplCallback {
 public:
  CStatusBarSets(QStatusBar& bar, const bsc::CGuiResources& resources) : bar_(bar), resources_(resources) {}
  ~CStatusBarSets() override;
  CStatusBarSets(const CStatusBarSets&) = delete;
  CStatusBarSets& operator=(const CStatusBarSets&) = delete;

  // A new set with the next index.
  CStatusBarImpl* createSet();
  CStatusBarImpl* current() const { return current_; }
  const std::vector<std::unique_ptr<CStatusBarImpl>>& sets() const { return sets_; }

  // One step of the tips: the next tip while the current set can show one,
  // else its message (the tips start again).
  void tipsStep();

  void statusBarActivated(int index) override;
  void panelsChanged(int index) override;
  void messageChanged(int index) override;
  void tipsChanged(int index) override;
  void panelRemoved(QLabel* label) override;

 private:
  CStatusBarImpl* Set(int index) const;
  QLabel* MakeLabel(const CStatusBarImpl::Panel& panel);
  void Attach(QLabel* label);

  QStatusBar& bar_;
  const bsc::CGuiResources& resources_;
  std::vector<std::unique_ptr<CStatusBarImpl>> sets_;
  CStatusBarImpl* current_ = nullptr;
};

}  // namespace symedit
