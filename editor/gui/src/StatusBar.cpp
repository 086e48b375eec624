// Status-bar sets: the data and the calls to the callback.
#include "editor_gui/StatusBar.h"

#include <QLabel>

#include "editor_gui/GuiResources.h"

// Holds the message, tips and named panels of one status bar. The setters store first and then
// pass the callback only the bar's index, not the new data, while Clear() resets the message and
// tip position without a call. A panel is created the first time its text or width template is
// set.
CStatusBarImpl::CStatusBarImpl(CStatusBarImplCallback& callback, const bsc::CGuiResources& resources, int index)
    : callback_(callback), index_(index), tips_(resources.tips()) {}

// The callback must outlive this object, since it still hears of each label here.
CStatusBarImpl::~CStatusBarImpl() {
  for (auto& [name, panel] : panels_)
    if (panel.label != nullptr) callback_.panelRemoved(panel.label);
}

void CStatusBarImpl::activate() { callback_.statusBarActivated(index_); }

void CStatusBarImpl::setMessage(const std::string& text) {
  message_ = text;
  callback_.messageChanged(index_);
}

void CStatusBarImpl::setTips(std::vector<std::string> tips) {
  tips_ = std::move(tips);
  tipIndex_ = 0;
  callback_.tipsChanged(index_);
}

bool CStatusBarImpl::CanShowTip() const {
  // With three tips, index 2 passes and 3 does not.
  return !tips_.empty() && tipIndex_ >= 0 && static_cast<std::size_t>(tipIndex_) < tips_.size();
}

void CStatusBarImpl::Clear() {
  message_.clear();
  tipIndex_ = 0;
}

void CStatusBarImpl::setPanelText(const std::string& panel, const std::string& text) {
  panels_[panel].text = text;
  callback_.panelsChanged(index_);
}

void CStatusBarImpl::setPanelTemplate(const std::string& panel, const std::string& widthTemplate) {
  panels_[panel].widthTemplate = widthTemplate;
  callback_.panelsChanged(index_);
}

void CStatusBarImpl::removePanel(const std::string& panel) {
  const auto it = panels_.find(panel);
  if (it == panels_.end()) return;
  // Copied out before the erase destroys the entry holding it.
  QLabel* label = it->second.label;
  panels_.erase(it);
  if (label != nullptr) callback_.panelRemoved(label);
}

QWidget* CStatusBarImpl::panelWidget(const std::string& panel) const {
  const auto it = panels_.find(panel);
  return it == panels_.end() ? nullptr : it->second.label;
}
