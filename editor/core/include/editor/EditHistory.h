#pragma once
// The edit history of a document: each edit keeps the state from before it
// (or whatever the state type needs to go back and forth) with a
// description, up to a limit of steps and a limit of bytes (the oldest step
// goes first; the newest is always kept). Undo and redo exchange a kept state
// with the present one: a state type may bring its own Exchange, found by
// argument-dependent lookup. "Modified" means the current state is not the one
// last saved; a save point that fell off the history, or was undone past and
// replaced by a new edit, cannot come back, so the document then stays
// modified until it is saved again.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace symedit {

// The exchange of a kept state with the present one, for states that are
// values of the present's own type.
template <typename State>
void Exchange(State& kept, State& present) {
  using std::swap;
  swap(kept, present);
}

template <typename State, typename Present = State>
class CEditHistory {
 public:
  static constexpr std::size_t kDefaultLimit = 100;
  static constexpr std::size_t kNoByteLimit = std::numeric_limits<std::size_t>::max();

  explicit CEditHistory(std::size_t limit = kDefaultLimit, std::size_t byteLimit = kNoByteLimit)
      : limit_(limit == 0 ? 1 : limit), byteLimit_(byteLimit) {}

  // An edit is about to change the present state; `before` is what brings it
  // back, `description` names it and `bytes` is what keeping it costs.
  void record(State before, std::string description, std::size_t bytes = 0) {
    redo_.clear();
    undo_.push_back(Step{std::move(description), std::move(before), current_, bytes});
    bytes_ += bytes;
    while (undo_.size() > limit_ || (undo_.size() > 1 && bytes_ > byteLimit_)) {
      bytes_ -= undo_.front().bytes;
      undo_.pop_front();
    }
    current_ = ++lastId_;
  }

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoCount() const { return undo_.size(); }
  std::size_t redoCount() const { return redo_.size(); }
  // What the kept undo steps cost, as recorded.
  std::size_t undoBytes() const { return bytes_; }

  // The descriptions of the next steps, the next one first, at most `count`.
  std::vector<std::string> undoDescriptions(std::size_t count) const { return Descriptions(undo_, count); }
  std::vector<std::string> redoDescriptions(std::size_t count) const { return Descriptions(redo_, count); }

  // Undoes `count` steps (as many as there are): `state` becomes the kept
  // state and the present one is kept for redo. False when there was nothing to undo.
  bool undo(Present& state, std::size_t count = 1) { return Move(undo_, redo_, state, count); }
  bool redo(Present& state, std::size_t count = 1) { return Move(redo_, undo_, state, count); }

  bool modified() const { return current_ != saved_; }
  void markSaved() { saved_ = current_; }
  // A change that no step records (the document is new, or was changed behind the history).
  void markModified() { current_ = ++lastId_; }
  void clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
  }

 private:
  struct Step {
    std::string description;
    State state;
    std::uint64_t id;  // which state this is, for the modified query
    std::size_t bytes;
  };

  static std::vector<std::string> Descriptions(const std::deque<Step>& steps, std::size_t count) {
    std::vector<std::string> result;
    for (auto it = steps.rbegin(); it != steps.rend() && result.size() < count; ++it) result.push_back(it->description);
    return result;
  }

  // Steps that wait for a redo are not counted: the next edit drops them.
  bool Move(std::deque<Step>& from, std::deque<Step>& to, Present& state, std::size_t count) {
    if (from.empty()) return false;
    for (std::size_t i = 0; i < count && !from.empty(); ++i) {
      Step step = std::move(from.back());
      from.pop_back();
      Exchange(step.state, state);
      std::swap(step.id, current_);
      if (&from == &undo_)
        bytes_ -= step.bytes;
      else
        bytes_ += step.bytes;
      to.push_back(std::move(step));
    }
    return true;
  }

  std::size_t limit_;
  std::size_t byteLimit_;
  std::size_t bytes_ = 0;  // of the undo steps
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  std::uint64_t current_ = 0;
  std::uint64_t saved_ = 0;
  std::uint64_t lastId_ = 0;
};

}  // namespace symedit
