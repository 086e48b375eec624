#pragma once
// Named commands: the dispatcher routes execute, update, drop-down and list
// requests to the command targets registered with it; a target answers false
// for a name it does not know, and the next target is asked. The focused
// target (the first that reports focus when the focus changes) is asked
// first. CCommandTargetImpl builds a target from tables of member-function
// handlers; the command manager keeps every command's state and asks for it
// again on update.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMainWindow;
class QMenu;
class QWidget;

namespace bsc {

class CAction;
class CCommandUi;

struct CCommandState {
  bool enabled = false;
  bool checked = false;
  bool visible = true;
  bool generated = false;  // an entry generated for a list
  std::string text;
};

class CCommandDispatcher {
 public:
  class CCommandTarget {
   public:
    virtual ~CCommandTarget() = default;
    // Whether the target holds the focus now.
    virtual bool hasFocus() = 0;
    virtual bool execute(const std::string& command) = 0;
    virtual bool update(const std::string& command, CCommandState& state) = 0;
    virtual bool dropDown(const std::string& command, QWidget* anchor) = 0;
    virtual bool fillList(const std::string& list, QMenu* popup) = 0;
  };

  // A name registered again replaces its target; targets stay owned by the caller.
  void RegisterCommandTarget(const std::string& name, CCommandTarget* target);
  void UnregisterCommandTarget(const std::string& name);
  // Finds the focused target again.
  void FocusChanged();
  CCommandTarget* focusedTarget() const { return focused_; }

  bool execute(const std::string& command);
  bool update(const std::string& command, CCommandState& state);
  bool dropDown(const std::string& command, QWidget* anchor);
  bool fillList(const std::string& list, QMenu* popup);

 private:
  template <typename Call>
  bool Route(Call call);

  std::vector<std::pair<std::string, CCommandTarget*>> targets_;  // registration order
  CCommandTarget* focused_ = nullptr;
};

// A command target answering from tables of handlers of its owner T. A name
// not in the table answers false; an entry without an update handler is
// enabled; entries with a parameter pass it to their handlers.
template <typename T>
class CCommandTargetImpl : public CCommandDispatcher::CCommandTarget {
 public:
  using Execute0 = void (T::*)();
  using Update0 = void (T::*)(CCommandState&);
  using Execute1 = void (T::*)(int);
  using Update1 = void (T::*)(int, CCommandState&);
  using DropDown = void (T::*)(QWidget*);
  using FillList = void (T::*)(QMenu*);

  struct SEntry {
    virtual ~SEntry() = default;
    virtual void execute(T& owner) const = 0;
    virtual bool hasUpdate() const = 0;
    virtual void update(T& owner, CCommandState& state) const = 0;
    void callDropDown(T& owner, QWidget* anchor) const {
      if (dropDown != nullptr) (owner.*dropDown)(anchor);
    }
    DropDown dropDown = nullptr;
  };
  struct SEntry0 : SEntry {
    SEntry0(Execute0 e, Update0 u = nullptr, DropDown d = nullptr) : onExecute(e), onUpdate(u) { this->dropDown = d; }
    void execute(T& owner) const override {
      if (onExecute) (owner.*onExecute)();
    }
    bool hasUpdate() const override { return onUpdate != nullptr; }
    void update(T& owner, CCommandState& state) const override { (owner.*onUpdate)(state); }
    Execute0 onExecute;
    Update0 onUpdate;
  };
  struct SEntry1 : SEntry {
    SEntry1(int p, Execute1 e, Update1 u = nullptr, DropDown d = nullptr)
        : parameter(p), onExecute(e), onUpdate(u) {
      this->dropDown = d;
    }
    void execute(T& owner) const override {
      if (onExecute) (owner.*onExecute)(parameter);
    }
    bool hasUpdate() const override { return onUpdate != nullptr; }
    void update(T& owner, CCommandState& state) const override { (owner.*onUpdate)(parameter, state); }
    int parameter;
    Execute1 onExecute;
    Update1 onUpdate;
  };

  explicit CCommandTargetImpl(T* owner) : owner_(owner) {}

  // An existing name keeps its entry.
  void addEntry(const std::string& name, std::shared_ptr<SEntry> entry) { entries_.emplace(name, std::move(entry)); }
  void addList(const std::string& name, FillList fill) { lists_.emplace(name, fill); }
  bool hasEntry(const std::string& name) const { return entries_.count(name) != 0; }

  bool hasFocus() override { return false; }
  bool execute(const std::string& command) override {
    const SEntry* entry = Find(command);
    if (entry == nullptr) return false;
    entry->execute(*owner_);
    return true;
  }
  bool update(const std::string& command, CCommandState& state) override {
    const SEntry* entry = Find(command);
    if (entry == nullptr) return false;
    if (entry->hasUpdate())
      entry->update(*owner_, state);
    else
      state.enabled = true;
    return true;
  }
  bool dropDown(const std::string& command, QWidget* anchor) override {
    const SEntry* entry = Find(command);
    if (entry == nullptr) return false;
    entry->callDropDown(*owner_, anchor);
    return true;
  }
  bool fillList(const std::string& list, QMenu* popup) override {
    const auto it = lists_.find(list);
    if (it == lists_.end()) return false;
    if (it->second) (owner_->*(it->second))(popup);
    return true;
  }

 private:
  const SEntry* Find(const std::string& name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.get();
  }

  T* owner_;
  std::map<std::string, std::shared_ptr<SEntry>> entries_;
  std::map<std::string, FillList> lists_;
};

// The commands the user interface shows, with their last known state.
class CCommandManager {
 public:
  // The dispatcher that answers update and execute (the instance's).
  void attach(CCommandDispatcher* dispatcher) { dispatcher_ = dispatcher; }
  CCommandDispatcher* dispatcher() const { return dispatcher_; }
  // Registers a command (again: no change).
  void RegisterCommand(const std::string& name);
  bool knows(const std::string& name) const { return states_.count(name) != 0; }
  // The state found by the last update (a default state for an unknown name).
  CCommandState state(const std::string& name) const;
  // Asks the dispatcher for every command's state again; a command that no
  // target knows is disabled.
  void update();
  bool execute(const std::string& name);
  // The commands known, in name order.
  std::vector<std::string> names() const;
  // Called at the end of every update, once every state is fresh.
  void setUpdatedHook(std::function<void()> hook) { updated_ = std::move(hook); }

  // The window side (library editor_gui, editor_gui/CommandUi.h): actions,
  // menus and toolbars of the command file, shortcuts and the windows of the
  // run. Null in runs without a window.
  bool LoadCommands(QMainWindow* window, int style);
  CAction* AddDynamicCommand(QWidget* window, const std::string& name, const std::string& menuText,
                             const std::string& statusText, const std::string& category, bool flag);
  CAction* GetCommandAction(const std::string& name) const;
  CCommandUi* windowSide() const { return windowSide_.get(); }
  void windowSideSet(std::shared_ptr<CCommandUi> side) { windowSide_ = std::move(side); }

 private:
  CCommandDispatcher* dispatcher_ = nullptr;
  std::map<std::string, CCommandState> states_;
  std::function<void()> updated_;
  std::shared_ptr<CCommandUi> windowSide_;
};

}  // namespace bsc
