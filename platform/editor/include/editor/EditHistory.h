#pragma once
// The edit history of a document: each edit keeps a copy of the state from
// before it with a description, up to a limit of steps (the oldest step goes
// first). Undo and redo swap the current state with a kept one. "Modified"
// means the current state is not the one last saved; a save point that fell
// off the history, or was undone past and replaced by a new edit, cannot come
// back, so the document then stays modified until it is saved again.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace symedit {

template <typename State>
class CEditHistory {
 public:
  static constexpr std::size_t kDefaultLimit = 100;

  explicit CEditHistory(std::size_t limit = kDefaultLimit) : limit_(limit == 0 ? 1 : limit) {}

  // An edit is about to change the state `before`; `description` names it.
  void record(const State& before, std::string description) {
    undo_.push_back(Step{std::move(description), before, current_});
    if (undo_.size() > limit_) undo_.pop_front();
    redo_.clear();
    current_ = ++lastId_;
  }

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoCount() const { return undo_.size(); }
  std::size_t redoCount() const { return redo_.size(); }

  // The descriptions of the next steps, the next one first, at most `count`.
  std::vector<std::string> undoDescriptions(std::size_t count) const { return Descriptions(undo_, count); }
  std::vector<std::string> redoDescriptions(std::size_t count) const { return Descriptions(redo_, count); }

  // Undoes `count` steps (as many as there are): `state` becomes the kept
  // state and the present one is kept for redo. False when there was nothing to undo.
  bool undo(State& state, std::size_t count = 1) { return Move(undo_, redo_, state, count); }
  bool redo(State& state, std::size_t count = 1) { return Move(redo_, undo_, state, count); }

  bool modified() const { return current_ != saved_; }
  void markSaved() { saved_ = current_; }
  // A change that no step records (the document is new, or was changed behind the history).
  void markModified() { current_ = ++lastId_; }
  void clear() {
    undo_.clear();
    redo_.clear();
  }

 private:
  struct Step {
    std::string description;
    State state;
    std::uint64_t id;  // which state this is, for the modified query
  };

  static std::vector<std::string> Descriptions(const std::deque<Step>& steps, std::size_t count) {
    std::vector<std::string> result;
    for (auto it = steps.rbegin(); it != steps.rend() && result.size() < count; ++it) result.push_back(it->description);
    return result;
  }

  bool Move(std::deque<Step>& from, std::deque<Step>& to, State& state, std::size_t count) {
    if (from.empty()) return false;
    for (std::size_t i = 0; i < count && !from.empty(); ++i) {
      Step step = std::move(from.back());
      from.pop_back();
      std::swap(step.state, state);
      std::swap(step.id, current_);
      to.push_back(std::move(step));
    }
    return true;
  }

  std::size_t limit_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  std::uint64_t current_ = 0;
  std::uint64_t saved_ = 0;
  std::uint64_t lastId_ = 0;
};

}  // namespace symedit
