// Signal adapters and connectors: Qt signals reaching plain member functions.
#include "widgets/connector.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "qt_test_main.h"
#include "widgets/signals.h"

namespace {

// Follows Qt signals to plain callbacks, first through single adapters, which convert the
// arguments, then through a connector, which ties signals to member functions of an owner and
// hands out ids. Emitter only declares signals, whose bodies moc generates, and the tests emit
// them by hand. The calls arrive before emit returns, so results are checked straight after.
// Signals are named by strings, with the leading "2" that Qt's SIGNAL macro puts before a
// signature.
class Emitter : public QObject {
  Q_OBJECT
 signals:
  void nothing();
  void text(const QString& value);
  void stdText(const std::string& value);
  void widget(QWidget* value);
  void object(QObject* value);
  void flag(bool value);
  void orientation(Qt::Orientation value);
  void number(int value);
  void three(int a, int b, int c);
  void renamed(const std::string& oldName, const std::string& newName);
  void two(int a, int b);
};

// Each adapter carries its arguments on, converted where it says so.
TEST(Adapters, PassTheirArgumentsOn) {
  Emitter emitter;
  std::vector<std::string> seen;
  // Each callback adds one text, so the final comparison checks the order and the number of calls
  // as well as the values.
  const auto note = [&seen](const std::string& what) { seen.push_back(what); };

  qtu::KEmptySignal empty(&emitter, "2nothing()");
  empty.callbacks().connect([&] { note("empty"); });
  // The string is looked up at run time and must give the parameter types as declared, without
  // their names. The compiler cannot check it.
  qtu::KStringSignal text(&emitter, "2text(const QString&)");
  text.callbacks().connect([&](const std::string& v) { note("string " + v); });
  qtu::KStdStringSignal stdText(&emitter, "2stdText(const std::string&)");
  stdText.callbacks().connect([&](const std::string& v) { note("std " + v); });
  qtu::KWidgetSignal widget(&emitter, "2widget(QWidget*)");
  widget.callbacks().connect([&](QWidget* w) { note(w == nullptr ? "widget null" : "widget"); });
  qtu::KObjectSignal object(&emitter, "2object(QObject*)");
  object.callbacks().connect([&](QObject* o) { note(o == &emitter ? "object emitter" : "object other"); });
  qtu::KBoolSignal flag(&emitter, "2flag(bool)");
  flag.callbacks().connect([&](bool b) { note(b ? "bool true" : "bool false"); });
  qtu::KOrientationSignal orientation(&emitter, "2orientation(Qt::Orientation)");
  orientation.callbacks().connect([&](Qt::Orientation o) { note(o == Qt::Vertical ? "vertical" : "horizontal"); });
  qtu::KIntSignal number(&emitter, "2number(int)");
  number.callbacks().connect([&](int v) { note("int " + std::to_string(v)); });
  qtu::KIntIntIntSignal three(&emitter, "2three(int,int,int)");
  // The arguments become digits, 1, 2, 3 giving 123, so a swapped pair would show.
  three.callbacks().connect([&](int a, int b, int c) { note("three " + std::to_string(a * 100 + b * 10 + c)); });
  qtu::KRenameSymbolSignal renamed(&emitter, "2renamed(const std::string&,const std::string&)");
  renamed.callbacks().connect([&](const std::string& a, const std::string& b) { note("rename " + a + ">" + b); });
  qtu::KIntIntSignal two(&emitter, "2two(int,int)");
  // A difference shows the order too: 9 and 4 give 5, swapped they would give -5.
  two.callbacks().connect([&](int a, int b) { note("two " + std::to_string(a - b)); });
  // It names the same signal as KIntSignal above. Had it connected, emitting 7 would add "dummy
  // 7", but the list holds only "dummy 5" from the direct slot call.
  qtu::KDummyIntSignal dummy(&emitter, "2number(int)");  // connects nothing
  dummy.callbacks().connect([&](int v) { note("dummy " + std::to_string(v)); });

  emit emitter.nothing();
  // The two bytes are one UTF-8 character, and the callback must get the same bytes back after the
  // trip through QString.
  emit emitter.text(QString::fromUtf8("\xC3\xA4"));
  emit emitter.stdText("plain");
  emit emitter.widget(nullptr);
  emit emitter.object(&emitter);
  emit emitter.flag(true);
  emit emitter.orientation(Qt::Vertical);
  emit emitter.number(7);
  emit emitter.three(1, 2, 3);
  emit emitter.renamed("U1", "U2");
  emit emitter.two(9, 4);
  dummy.slot(5);

  EXPECT_EQ(seen, (std::vector<std::string>{"empty", "string \xC3\xA4", "std plain", "widget null", "object emitter",
                                            "bool true", "vertical", "int 7", "three 123", "rename U1>U2", "two 5",
                                            "dummy 5"}));
}

TEST(Adapters, UnknownSignalLeavesASilentAdapter) {
  Emitter emitter;
  int calls = 0;
  // The signature is well formed but Emitter has no such signal. Building the adapter does not
  // throw, and emitting number(1) does not reach it.
  qtu::KIntSignal adapter(&emitter, "2noSuchSignal(int)");
  adapter.callbacks().connect([&](int) { ++calls; });
  emit emitter.number(1);
  EXPECT_EQ(calls, 0);
}

// The receiving side of the connector tests: its members count calls and keep values, so a test
// can tell how often and with what each one ran.
class Owner {
 public:
  // The connector is the first member, so it is built before the counters below are set: its
  // constructor must not use them through the pointer it gets.
  Owner() : connector(this) {}
  void clicked() { ++clicks; }
  void valued(int value) { values.push_back(value); }
  // Ends its own connection from inside the call, then goes on using the owner.
  void once() {
    // This removes the connection whose call is still running, so the adapter must survive until
    // its emission is over.
    connector.disconnect(onceId);
    ++clicks;
    // Taken after the disconnect, the size shows that the entry has gone at once, not only when
    // the call returns.
    values.push_back(static_cast<int>(connector.size()));
  }

  qtu::KConnector<Owner> connector;
  int clicks = 0;
  std::vector<int> values;
  // Ids start at 0, so -1 cannot be a real one.
  int onceId = -1;
};

TEST(Connector, TwoConnectsGiveTwoIdsAndTwoCalls) {
  Emitter emitter;
  Owner owner;
  // Connecting the same signal and member again is not merged with the first: each connect gets
  // its own id, and one emit then calls clicked twice.
  const int first = owner.connector.connect(&emitter, "2nothing()", &Owner::clicked);
  const int second = owner.connector.connect(&emitter, "2nothing()", &Owner::clicked);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  emit emitter.nothing();
  EXPECT_EQ(owner.clicks, 2);

  // The ids go on counting across signals of different types.
  const int third = owner.connector.connect(&emitter, "2number(int)", &Owner::valued);
  EXPECT_EQ(third, 2);
  emit emitter.number(42);
  EXPECT_EQ(owner.values, std::vector<int>{42});
}

TEST(Connector, DisconnectStopsTheCallsAndIdsAreNotReused) {
  Emitter emitter;
  Owner owner;
  const int id = owner.connector.connect(&emitter, "2nothing()", &Owner::clicked);
  owner.connector.disconnect(12345);  // unknown: nothing changes
  emit emitter.nothing();
  EXPECT_EQ(owner.clicks, 1);
  owner.connector.disconnect(id);
  // Ending the same connection twice is as harmless as the unknown id above.
  owner.connector.disconnect(id);
  emit emitter.nothing();
  EXPECT_EQ(owner.clicks, 1);
  // The freed id is not given out again, so an old id kept by a caller cannot end a newer
  // connection.
  EXPECT_EQ(owner.connector.connect(&emitter, "2nothing()", &Owner::clicked), id + 1);
}

TEST(Connector, CallbackMayDisconnectItselfWhileItRuns) {
  QPushButton button;
  Owner owner;
  // On the first click `once` removes itself and counts 1, then `clicked` makes it 2. On the
  // second click only `clicked` is left, which gives 3.
  owner.onceId = owner.connector.connect(&button, "2clicked()", &Owner::once);
  owner.connector.connect(&button, "2clicked()", &Owner::clicked);
  button.click();  // `once` ends its adapter while that adapter is emitting
  EXPECT_EQ(owner.clicks, 2);
  // A single entry shows that `once` ran one time, and its value 1 that only the other connection
  // remained.
  EXPECT_EQ(owner.values, std::vector<int>{1});
  button.click();
  EXPECT_EQ(owner.clicks, 3);
}

TEST(Connector, SenderDestroyedFirstLeavesASilentAdapter) {
  Owner owner;
  // Held by pointer so that the sender can be destroyed while the owner lives on.
  auto emitter = std::make_unique<Emitter>();
  const int id = owner.connector.connect(emitter.get(), "2nothing()", &Owner::clicked);
  emitter.reset();
  // The entry outlasts its sender until it is disconnected, and that disconnect must work with the
  // sender already gone.
  EXPECT_EQ(owner.connector.size(), 1u);
  owner.connector.disconnect(id);
  EXPECT_EQ(owner.connector.size(), 0u);
  EXPECT_EQ(owner.clicks, 0);
}

}  // namespace

// The button in these tests is a widget, so a full QApplication is needed.
QTU_TEST_MAIN(QApplication)

#include "signals_test.moc"
