#pragma once
// Typed values carried by notifications, shared by reference count:
// boost::intrusive_ptr<value_holder_base> raises and lowers the count, and
// whoever lowers it to 0 deletes the holder. A new holder starts at 1 (its
// creator's reference): hand it over with intrusive_ptr(holder, false).
#include <boost/intrusive_ptr.hpp>

#include <typeinfo>

namespace cpp {

class value_holder_base {
 public:
  value_holder_base() = default;
  value_holder_base(const value_holder_base&) = delete;
  value_holder_base& operator=(const value_holder_base&) = delete;
  virtual ~value_holder_base() = default;
  virtual const std::type_info& type() const = 0;

  int count = 1;
};

template <typename T>
class value_holder : public value_holder_base {
 public:
  explicit value_holder(const T& value) : held(value) {}
  const std::type_info& type() const override { return typeid(T); }

  T held;
};

inline void intrusive_ptr_add_ref(value_holder_base* holder) { ++holder->count; }
inline void intrusive_ptr_release(value_holder_base* holder) {
  if (--holder->count == 0) delete holder;
}

using value_ptr = boost::intrusive_ptr<value_holder_base>;

}  // namespace cpp
