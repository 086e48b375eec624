/*
 * Connects Qt signals, named by text, to adapter objects that pass the arguments on to ordinary
 * callbacks. Each adapter class handles one argument list: its constructor makes the connection
 * and its slot runs callbacks_.
 */
#include "widgets/signals.h"

#include "widgets/convert.h"

namespace qtu {

// A null sender or an empty signal leaves the adapter unconnected, and its slot can then still be
// called directly. The signal text must carry the prefix that the SIGNAL macro adds, as in
// "2finished(int)".
void detail::connectAdapter(QObject* sender, const std::string& signal, QObject* adapter, const char* slot) {
  if (sender != nullptr && !signal.empty()) QObject::connect(sender, signal.c_str(), adapter, slot);
}

// Every slot holds its adapter for the length of the emission (when it is
// owned by a shared pointer), so a callback that drops the last owner does
// not destroy the signal it is being called from.
#define QTU_ADAPTER_CONSTRUCTOR(Class, slotText)                                 \
  Class::Class(QObject* sender, const std::string& signal) {                     \
    detail::connectAdapter(sender, signal, this, slotText);                      \
  }

// SLOT turns the signature into text that Qt matches at run time, so a wrong type here still
// compiles and only fails when connecting. Qt drops const and reference from arguments, which is
// why std::string matches a const std::string& slot.
QTU_ADAPTER_CONSTRUCTOR(KEmptySignal, SLOT(slot()))
QTU_ADAPTER_CONSTRUCTOR(KStringSignal, SLOT(slot(QString)))
QTU_ADAPTER_CONSTRUCTOR(KStdStringSignal, SLOT(slot(std::string)))
QTU_ADAPTER_CONSTRUCTOR(KWidgetSignal, SLOT(slot(QWidget*)))
QTU_ADAPTER_CONSTRUCTOR(KObjectSignal, SLOT(slot(QObject*)))
QTU_ADAPTER_CONSTRUCTOR(KBoolSignal, SLOT(slot(bool)))
QTU_ADAPTER_CONSTRUCTOR(KOrientationSignal, SLOT(slot(Qt::Orientation)))
QTU_ADAPTER_CONSTRUCTOR(KIntSignal, SLOT(slot(int)))
QTU_ADAPTER_CONSTRUCTOR(KIntIntIntSignal, SLOT(slot(int, int, int)))
QTU_ADAPTER_CONSTRUCTOR(KRenameSymbolSignal, SLOT(slot(std::string, std::string)))
QTU_ADAPTER_CONSTRUCTOR(KIntIntSignal, SLOT(slot(int, int)))
#undef QTU_ADAPTER_CONSTRUCTOR

KDummyIntSignal::KDummyIntSignal(QObject*, const std::string&) {}

// When no shared pointer owns the adapter, lock() gives null instead of throwing, and the
// callbacks run all the same. When self is the last owner, the adapter dies as the slot returns,
// so no member may be used after that.
void KEmptySignal::slot() {
  const auto self = weak_from_this().lock();
  callbacks_();
}
void KStringSignal::slot(const QString& text) {
  const auto self = weak_from_this().lock();
  callbacks_(toStdString(text));
}
void KStdStringSignal::slot(const std::string& text) {
  const auto self = weak_from_this().lock();
  callbacks_(text);
}
void KWidgetSignal::slot(QWidget* widget) {
  const auto self = weak_from_this().lock();
  callbacks_(widget);
}
void KObjectSignal::slot(QObject* object) {
  const auto self = weak_from_this().lock();
  callbacks_(object);
}
void KBoolSignal::slot(bool flag) {
  const auto self = weak_from_this().lock();
  callbacks_(flag);
}
void KOrientationSignal::slot(Qt::Orientation orientation) {
  const auto self = weak_from_this().lock();
  callbacks_(orientation);
}
void KIntSignal::slot(int value) {
  const auto self = weak_from_this().lock();
  callbacks_(value);
}
// The constructor ignores its sender and signal, so creating the adapter connects nothing, and
// this slot has to be triggered by other means.
void KDummyIntSignal::slot(int value) {
  const auto self = weak_from_this().lock();
  callbacks_(value);
}
void KIntIntIntSignal::slot(int first, int second, int third) {
  const auto self = weak_from_this().lock();
  callbacks_(first, second, third);
}
void KRenameSymbolSignal::slot(const std::string& oldName, const std::string& newName) {
  const auto self = weak_from_this().lock();
  callbacks_(oldName, newName);
}
void KIntIntSignal::slot(int first, int second) {
  const auto self = weak_from_this().lock();
  callbacks_(first, second);
}

}  // namespace qtu
