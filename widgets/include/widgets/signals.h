#pragma once
// Adapters from Qt signals to callback signals: each adapter is a small Qt
// object with one slot, connected to one signal of one sender (the signal in
// Qt's SIGNAL text form, "2clicked()"); its slot passes the arguments on to
// every function attached to its callback signal. A sender destroyed first
// leaves a silent adapter. While its slot runs, an adapter owned through a
// shared pointer keeps itself alive, so a callback may end its own connection.
#include <QObject>
#include <QString>
#include <QWidget>
#include <boost/noncopyable.hpp>
#include <boost/signals2/signal.hpp>
#include <memory>
#include <string>

namespace qtu {

namespace detail {
// Connects the sender's signal to the adapter's slot; a failed connection
// leaves the adapter silent.
void connectAdapter(QObject* sender, const std::string& signal, QObject* adapter, const char* slot);
}  // namespace detail

#define QTU_ADAPTER_BODY(Class, ...)                                                  \
 public:                                                                              \
  using Signal = boost::signals2::signal<void(__VA_ARGS__)>;                          \
  Class(QObject* sender, const std::string& signal);                                  \
  Signal& callbacks() { return callbacks_; }                                          \
                                                                                      \
 private:                                                                             \
  Signal callbacks_;

class KEmptySignal : public QObject, public std::enable_shared_from_this<KEmptySignal>, private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KEmptySignal)
 public slots:
  void slot();
};

// The text arrives as a UTF-8 std::string.
class KStringSignal : public QObject, public std::enable_shared_from_this<KStringSignal>, private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KStringSignal, const std::string&)
 public slots:
  void slot(const QString& text);
};

class KStdStringSignal : public QObject,
                         public std::enable_shared_from_this<KStdStringSignal>,
                         private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KStdStringSignal, const std::string&)
 public slots:
  void slot(const std::string& text);
};

class KWidgetSignal : public QObject, public std::enable_shared_from_this<KWidgetSignal>, private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KWidgetSignal, QWidget*)
 public slots:
  void slot(QWidget* widget);
};

class KObjectSignal : public QObject, public std::enable_shared_from_this<KObjectSignal>, private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KObjectSignal, QObject*)
 public slots:
  void slot(QObject* object);
};

class KBoolSignal : public QObject, public std::enable_shared_from_this<KBoolSignal>, private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KBoolSignal, bool)
 public slots:
  void slot(bool flag);
};

class KOrientationSignal : public QObject,
                           public std::enable_shared_from_this<KOrientationSignal>,
                           private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KOrientationSignal, Qt::Orientation)
 public slots:
  void slot(Qt::Orientation orientation);
};

class KIntSignal : public QObject, public std::enable_shared_from_this<KIntSignal>, private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KIntSignal, int)
 public slots:
  void slot(int value);
};

// Connects nothing: its slot is called directly.
class KDummyIntSignal : public QObject,
                        public std::enable_shared_from_this<KDummyIntSignal>,
                        private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KDummyIntSignal, int)
 public slots:
  void slot(int value);
};

class KIntIntIntSignal : public QObject,
                         public std::enable_shared_from_this<KIntIntIntSignal>,
                         private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KIntIntIntSignal, int, int, int)
 public slots:
  void slot(int first, int second, int third);
};

// Old name, new name.
class KRenameSymbolSignal : public QObject,
                            public std::enable_shared_from_this<KRenameSymbolSignal>,
                            private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KRenameSymbolSignal, const std::string&, const std::string&)
 public slots:
  void slot(const std::string& oldName, const std::string& newName);
};

class KIntIntSignal : public QObject, public std::enable_shared_from_this<KIntIntSignal>, private boost::noncopyable {
  Q_OBJECT
  QTU_ADAPTER_BODY(KIntIntSignal, int, int)
 public slots:
  void slot(int first, int second);
};

#undef QTU_ADAPTER_BODY

}  // namespace qtu
