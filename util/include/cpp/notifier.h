#pragma once
// Named notifications with an optional shared value. Receivers connect under
// a name and a connection id; Notify calls the receivers of a name in the
// order of their connection. Receivers may connect, disconnect and notify
// from inside a delivery: a disconnection then waits until the outermost
// delivery ends (also when a receiver throws), and a receiver connected under
// the name being delivered is called in that same delivery.
//
// Copies of a notifier share one receiver set.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cpp/value_holder.h"

namespace cpp {

class KGenericNotifier {
 public:
  // An empty callback raises std::bad_function_call when it is notified.
  using Callback = std::function<void(value_ptr)>;
  class Impl;

  KGenericNotifier();
  void Connect(const std::string& name, std::uint32_t id, Callback callback);
  // Removes every receiver connected under the id (deferred during a delivery).
  void Disconnect(std::uint32_t id);
  // Calls the receivers of `name` with `value` (may be null); an exception of
  // a receiver reaches the caller and the receivers after it are not called.
  void Notify(const std::string& name, const value_ptr& value);

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace cpp
