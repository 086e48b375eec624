// Showing the current status-bar set.
#include "symedit/StatusBarSets.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

namespace symedit {

namespace {

// Shows one of several sets of status-bar panels at a time in a single Qt status bar. Sets report
// changes by their index, and a report from a set that is not current is ignored; its texts are
// read when it is activated. Labels are made on first use and kept for reuse when a set is hidden.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// current_ is cleared first, so that callbacks arriving while the sets die find no current set to
// touch.
CStatusBarSets::~CStatusBarSets() {
  current_ = nullptr;
  sets_.clear();  // each set gives its labels back through panelRemoved
}

CStatusBarImpl* CStatusBarSets::createSet() {
  sets_.push_back(std::make_unique<CStatusBarImpl>(*this, resources_, static_cast<int>(sets_.size())));
  return sets_.back().get();
}

// An index out of range gives null, which the callers treat as "not the current set".
CStatusBarImpl* CStatusBarSets::Set(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < sets_.size() ? sets_[index].get() : nullptr;
}

QLabel* CStatusBarSets::MakeLabel(const CStatusBarImpl::Panel& panel) {
  auto* label = new QLabel(&bar_);
  label->setObjectName("StatusBarPanel");
  label->setAlignment(Qt::AlignHCenter);
  // The template, with a space on either side, sets a minimum width, so the panel does not shrink
  // with short texts but can still grow.
  if (!panel.widthTemplate.empty()) {
    const QFontMetrics metrics(label->font());
    label->setMinimumWidth(metrics.boundingRect(QRect(0, 0, 500, 100), 0, Q(" " + panel.widthTemplate + " ")).width());
  }
  return label;
}

void CStatusBarSets::Attach(QLabel* label) {
  label->show();
  bar_.addPermanentWidget(label, 0);
}

void CStatusBarSets::statusBarActivated(int index) {
  CStatusBarImpl* set = Set(index);
  if (set == nullptr || set == current_) return;
  if (current_ != nullptr)
    for (auto& [name, panel] : current_->panels())
      if (panel.label != nullptr) {
        bar_.removeWidget(panel.label);
        panel.label->hide();
      }
  for (auto& [name, panel] : set->panels()) {
    if (panel.label == nullptr) panel.label = MakeLabel(panel);
    panel.label->setText(Q(panel.text));
    Attach(panel.label);
  }
  // Switched before Clear(), so that a change reported with this index while clearing counts as
  // coming from the current set.
  current_ = set;
  current_->Clear();
}

void CStatusBarSets::panelsChanged(int index) {
  if (current_ == nullptr || Set(index) != current_) return;
  for (auto& [name, panel] : current_->panels())
    if (panel.label == nullptr) {
      panel.label = MakeLabel(panel);
      Attach(panel.label);
    }
  // Runs after the loop above, so each panel has a label by now.
  for (auto& [name, panel] : current_->panels()) panel.label->setText(Q(panel.text));
}

void CStatusBarSets::messageChanged(int index) {
  if (current_ != nullptr && Set(index) == current_) bar_.showMessage(Q(current_->message()));
}

void CStatusBarSets::tipsChanged(int index) {
  if (current_ != nullptr && Set(index) == current_) tipsStep();
}

void CStatusBarSets::panelRemoved(QLabel* label) {
  bar_.removeWidget(label);
  delete label;
}

// Shows one tip per call and moves the index on. When no tip can be shown, the set's own message
// returns and the index goes back to 0, so the next round starts with the first tip.
void CStatusBarSets::tipsStep() {
  if (current_ == nullptr) return;
  if (!current_->CanShowTip()) {
    if (!current_->message().empty()) bar_.showMessage(Q(current_->message()));
    current_->setTipIndex(0);
    return;
  }
  bar_.showMessage(Q("Tips: " + current_->tips()[current_->tipIndex()]));
  current_->setTipIndex(current_->tipIndex() + 1);
}

}  // namespace symedit
