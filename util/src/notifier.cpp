#include "cpp/notifier.h"

#include <map>
#include <vector>

namespace cpp {

class KGenericNotifier::Impl {
 public:
  using Receivers = std::multimap<std::string, Callback>;

  Receivers receivers;  // receivers of one name in connection order
  std::multimap<std::uint32_t, Receivers::iterator> connections;
  std::vector<std::uint32_t> pendingDisconnections;
  int busy = 0;

  void RemoveNow(std::uint32_t id) {
    const auto [first, last] = connections.equal_range(id);
    for (auto it = first; it != last; ++it) receivers.erase(it->second);
    connections.erase(first, last);
  }
};

namespace {

// Marks one delivery; the end of the outermost performs the deferred
// disconnections, on the normal and on the exception path alike.
class Delivery {
 public:
  explicit Delivery(KGenericNotifier::Impl& impl) : impl_(impl) { ++impl_.busy; }
  ~Delivery() {
    if (--impl_.busy != 0) return;
    std::vector<std::uint32_t> pending;
    pending.swap(impl_.pendingDisconnections);
    for (std::uint32_t id : pending) impl_.RemoveNow(id);
  }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

 private:
  KGenericNotifier::Impl& impl_;
};

}  // namespace

KGenericNotifier::KGenericNotifier() : impl_(std::make_shared<Impl>()) {}

void KGenericNotifier::Connect(const std::string& name, std::uint32_t id, Callback callback) {
  // A multimap inserts after the entries of an equal name: connection order.
  const auto entry = impl_->receivers.emplace(name, std::move(callback));
  impl_->connections.emplace(id, entry);
}

void KGenericNotifier::Disconnect(std::uint32_t id) {
  if (impl_->busy != 0) {
    impl_->pendingDisconnections.push_back(id);
    return;
  }
  impl_->RemoveNow(id);
}

void KGenericNotifier::Notify(const std::string& name, const value_ptr& value) {
  std::shared_ptr<Impl> impl = impl_;  // a receiver may drop the last other copy
  const auto first = impl->receivers.lower_bound(name);
  const auto last = impl->receivers.upper_bound(name);
  Delivery delivery(*impl);
  for (auto it = first; it != last; ++it) {
    value_ptr held = value;  // the holder's count is raised for the call and lowered after it
    it->second(std::move(held));
  }
}

}  // namespace cpp
