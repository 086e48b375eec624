#pragma once
// Ties signal adapters to the lifetime of an owner object: connect creates an
// adapter for (sender, signal), attaches a member function of the owner to it
// and keeps it under a connection id (from 0 up, never reused); disconnect or
// the connector's destruction ends it. The connector is a member of its owner,
// so no callback outlives the owner. A callback may disconnect its own
// connection while it runs.
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "widgets/signals.h"

namespace qtu {

template <class T>
class KConnector {
 public:
  explicit KConnector(T* owner) : owner_(owner) {}
  KConnector(const KConnector&) = delete;
  KConnector& operator=(const KConnector&) = delete;

  // A member function without argument, through a KEmptySignal.
  int connect(QObject* sender, const std::string& signal, void (T::*method)()) {
    return connect<KEmptySignal>(sender, signal, bind0(method));
  }
  // A member function of an int, through a KIntSignal.
  int connect(QObject* sender, const std::string& signal, void (T::*method)(int)) {
    return connect<KIntSignal>(sender, signal, bind1(method));
  }
  // Any adapter with any callback its signal takes.
  template <class Adapter, class Callback>
  int connect(QObject* sender, const std::string& signal, Callback callback) {
    const int id = nextId_++;
    auto adapter = std::make_shared<Adapter>(sender, signal);
    adapter->callbacks().connect(std::move(callback));
    adapters_.emplace(id, std::move(adapter));
    return id;
  }

  // Ends the connection; an unknown id changes nothing.
  void disconnect(int id) {
    const auto found = adapters_.find(id);
    if (found == adapters_.end()) return;
    // Erased before the adapter can go, so that nothing reaches the map from
    // the adapter's destruction.
    std::shared_ptr<QObject> adapter = std::move(found->second);
    adapters_.erase(found);
  }

  std::function<void()> bind0(void (T::*method)()) const {
    T* owner = owner_;
    return [owner, method] { (owner->*method)(); };
  }
  std::function<void(int)> bind1(void (T::*method)(int)) const {
    T* owner = owner_;
    return [owner, method](int value) { (owner->*method)(value); };
  }

  std::size_t size() const { return adapters_.size(); }

 private:
  T* owner_;
  std::map<int, std::shared_ptr<QObject>> adapters_;
  int nextId_ = 0;
};

}  // namespace qtu
