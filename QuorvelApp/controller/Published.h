#pragma once
// Published: an object of the controller whose state the panel shows. Every
// change emits changed(), and observers re-read the whole state; setting a
// value to what it already is says nothing. It lives on the Qt main thread.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

namespace quorvel {

class Published : public QObject {
  Q_OBJECT

 public:
  explicit Published(QObject* parent = nullptr) : QObject(parent) {}

 signals:
  // Something published changed: re-read the whole state.
  void changed();

 protected:
  template <class T>
  void update(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    emit changed();
  }
  // Runs `work` on the main thread, after what is already queued; dropped
  // when this object is gone by then.
  void onMain(std::function<void()> work) { QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection); }
};

}  // namespace quorvel
