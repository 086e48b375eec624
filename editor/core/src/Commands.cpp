// Routing of named commands to their targets, and the command states.
#include "editor/Commands.h"

#include <algorithm>

namespace bsc {

// Offers a named command to the registered targets until one answers true, and keeps a table of
// command states filled by the same routing. The focused target is asked first and the others
// follow in the order of registration, so FocusChanged has to run after the focus moves for the
// right target to come first. The command manager reaches the targets through its dispatcher;
// without one its commands are disabled and do not run.
void CCommandDispatcher::RegisterCommandTarget(const std::string& name, CCommandTarget* target) {
  for (auto& [known, registered] : targets_)
    if (known == name) {
      if (focused_ == registered) focused_ = nullptr;
      registered = target;
      return;
    }
  targets_.emplace_back(name, target);
}

void CCommandDispatcher::UnregisterCommandTarget(const std::string& name) {
  const auto it = std::find_if(targets_.begin(), targets_.end(), [&](const auto& t) { return t.first == name; });
  if (it == targets_.end()) return;
  if (focused_ == it->second) focused_ = nullptr;
  targets_.erase(it);
}

void CCommandDispatcher::FocusChanged() {
  focused_ = nullptr;
  const auto targets = targets_;  // a target may register or unregister from its focus query
  for (const auto& [name, target] : targets)
    if (target != nullptr && target->hasFocus()) {
      focused_ = target;
      return;
    }
}

template <typename Call>
bool CCommandDispatcher::Route(Call call) {
  // A focused target that answers false does not end the search; the loop below skips it so that
  // it is not asked twice. With targets A, B, C and the focus on B the order is B, A, C.
  if (focused_ != nullptr && call(*focused_)) return true;
  const auto targets = targets_;
  for (const auto& [name, target] : targets)
    if (target != nullptr && target != focused_ && call(*target)) return true;
  return false;
}

bool CCommandDispatcher::execute(const std::string& command) {
  return Route([&](CCommandTarget& t) { return t.execute(command); });
}

bool CCommandDispatcher::update(const std::string& command, CCommandState& state) {
  return Route([&](CCommandTarget& t) { return t.update(command, state); });
}

bool CCommandDispatcher::dropDown(const std::string& command, QWidget* anchor) {
  return Route([&](CCommandTarget& t) { return t.dropDown(command, anchor); });
}

bool CCommandDispatcher::fillList(const std::string& list, QMenu* popup) {
  return Route([&](CCommandTarget& t) { return t.fillList(list, popup); });
}

// A name registered before keeps the state it has, since emplace does not overwrite.
void CCommandManager::RegisterCommand(const std::string& name) { states_.emplace(name, CCommandState{}); }

CCommandState CCommandManager::state(const std::string& name) const {
  const auto it = states_.find(name);
  return it == states_.end() ? CCommandState{} : it->second;
}

void CCommandManager::update() {
  for (auto& [name, state] : states_) {
    CCommandState fresh;
    // A command that no target answers for ends up disabled, even when a target wrote into the
    // state before it answered false.
    if (dispatcher_ == nullptr || !dispatcher_->update(name, fresh)) fresh.enabled = false;
    state = fresh;
  }
  if (updated_) updated_();
}

std::vector<std::string> CCommandManager::names() const {
  std::vector<std::string> result;
  result.reserve(states_.size());
  for (const auto& entry : states_) result.push_back(entry.first);
  return result;
}

bool CCommandManager::execute(const std::string& name) {
  return dispatcher_ != nullptr && dispatcher_->execute(name);
}

}  // namespace bsc
