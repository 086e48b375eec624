#pragma once
// Notification interfaces of the editor: instance-wide (the active document,
// the configuration, collected errors) and per document (symbol switched or
// renamed, modified flag, command execution). Every operation has an empty
// default, so a receiver overrides only what it hears.
//
// NotifyList keeps receivers in registration order; a receiver unregistered
// during a delivery (by itself or by another) is not called afterwards.
#include <algorithm>
#include <string>
#include <vector>

namespace notify {

class IInstanceNotify {
 public:
  virtual ~IInstanceNotify() = default;
  virtual void NotifyActiveDocumentWillChange() {}
  virtual void NotifyActiveDocumentChanged() {}
  virtual void NotifyConfigurationChanged() {}
  virtual void NotifyErrorsAndWarningsCollected() {}
};

template <typename Receiver>
class NotifyList {
 public:
  void add(Receiver* receiver) {
    if (receiver != nullptr && !contains(receiver)) receivers_.push_back(receiver);
  }
  void remove(Receiver* receiver) {
    receivers_.erase(std::remove(receivers_.begin(), receivers_.end(), receiver), receivers_.end());
  }
  bool contains(Receiver* receiver) const {
    return std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end();
  }
  std::size_t size() const { return receivers_.size(); }

  template <typename Call>
  void notify(Call call) const {
    const std::vector<Receiver*> snapshot = receivers_;
    for (Receiver* receiver : snapshot)
      if (contains(receiver)) call(*receiver);
  }

 private:
  std::vector<Receiver*> receivers_;
};

}  // namespace notify

namespace symedit {

class IDocumentNotify {
 public:
  virtual ~IDocumentNotify() = default;
  virtual void NotifySymbolSwitched() {}
  virtual void NotifySymbolRenamed(const std::string& newName, const std::string& oldName) {
    (void)newName;
    (void)oldName;
  }
  virtual void NotifyModifiedFlagChanged() {}
  virtual void NotifyStartExecuting() {}
  virtual void NotifyFinishExecuting() {}
};

}  // namespace symedit
