/*
 * Checks how a notifier delivers a value to the callbacks connected under a name, in the order of
 * their connection. The callbacks record their calls in a local vector, so one comparison covers
 * both who was called and when. Later tests change the connections during a delivery or throw out
 * of it, then notify again to see what state is left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cpp/notifier.h"

namespace {

using cpp::KGenericNotifier;
using cpp::value_ptr;

// The new holder has no other owner, and the tests rely on its count being 1 while only the
// returned pointer holds it.
value_ptr Text(const std::string& text) { return value_ptr(new cpp::value_holder<std::string>(text), false); }

std::string TextOf(const value_ptr& value) {
  // The cast is unchecked, so this is valid only for values made by Text, or for null.
  return value ? static_cast<cpp::value_holder<std::string>&>(*value).held : "(null)";
}

TEST(Notifier, CallsReceiversOfTheNameInConnectionOrder) {
  KGenericNotifier notifier;
  std::vector<std::string> calls;
  notifier.Connect("Saved", 1, [&](value_ptr v) { calls.push_back("1:" + TextOf(v)); });
  notifier.Connect("Other", 2, [&](value_ptr) { calls.push_back("other"); });
  notifier.Connect("Saved", 3, [&](value_ptr v) { calls.push_back("3:" + TextOf(v)); });
  notifier.Connect("saved", 4, [&](value_ptr) { calls.push_back("case"); });
  const value_ptr value = Text("doc");
  notifier.Notify("Saved", value);
  EXPECT_EQ(calls, (std::vector<std::string>{"1:doc", "3:doc"}));
  EXPECT_EQ(value->count, 1);  // back to its former count
  calls.clear();
  notifier.Notify("Saved", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"1:(null)", "3:(null)"}));

  KGenericNotifier copy = notifier;  // copies share the receivers
  // Disconnecting through the copy also silences the receiver in the original.
  copy.Disconnect(1);
  calls.clear();
  notifier.Notify("Saved", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"3:(null)"}));
}

TEST(Notifier, ChangesDuringADelivery) {
  KGenericNotifier notifier;
  std::vector<std::string> calls;
  notifier.Connect("N", 1, [&](value_ptr) {
    calls.push_back("self");
    notifier.Disconnect(1);  // deferred: still connected during this delivery
    notifier.Connect("N", 2, [&](value_ptr) { calls.push_back("new"); });
  });
  notifier.Connect("N", 3, [&](value_ptr) {
    calls.push_back("third");
    notifier.Notify("M", nullptr);  // nested
  });
  notifier.Connect("M", 4, [&](value_ptr) { calls.push_back("nested"); });
  notifier.Notify("N", nullptr);
  // Receiver 2, connected during the delivery, is appended and still reached in the same round.
  // The nested delivery of "M" finishes inside receiver 3, hence "nested" comes before "new".
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "third", "nested", "new"}));
  calls.clear();
  notifier.Disconnect(2);
  notifier.Notify("N", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "nested"}));
  calls.clear();
  // Id 1 is free again, but the new receiver goes to the end instead of taking the old place.
  notifier.Connect("N", 1, [&](value_ptr) { calls.push_back("again"); });
  notifier.Notify("N", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "nested", "again"}));
}

TEST(Notifier, AThrowingReceiverLeavesTheNotifierUsable) {
  KGenericNotifier notifier;
  std::vector<std::string> calls;
  notifier.Connect("N", 1, [&](value_ptr) {
    calls.push_back("thrower");
    notifier.Disconnect(1);
    throw std::runtime_error("receiver failed");
  });
  notifier.Connect("N", 2, [&](value_ptr) { calls.push_back("after"); });
  const value_ptr value = Text("v");
  EXPECT_THROW(notifier.Notify("N", value), std::runtime_error);
  // The exception leaves Notify at once, so receiver 2 is not called in this round.
  EXPECT_EQ(calls, (std::vector<std::string>{"thrower"}));
  EXPECT_EQ(value->count, 1);
  // The pending disconnection was performed and later ones are immediate.
  calls.clear();
  notifier.Notify("N", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
  notifier.Disconnect(2);
  calls.clear();
  notifier.Notify("N", nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST(Notifier, EmptyCallbackRaisesBadFunctionCall) {
  KGenericNotifier notifier;
  // Connect accepts an empty callback; the error appears only on delivery, and the receiver can
  // still be disconnected afterwards.
  notifier.Connect("N", 1, KGenericNotifier::Callback());
  EXPECT_THROW(notifier.Notify("N", nullptr), std::bad_function_call);
  notifier.Disconnect(1);
  EXPECT_NO_THROW(notifier.Notify("N", nullptr));
}

}  // namespace
