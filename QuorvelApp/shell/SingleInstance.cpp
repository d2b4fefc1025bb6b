#include "SingleInstance.h"

#include <QMetaObject>

#include "Log.h"

namespace quorvel {

SingleInstance::SingleInstance(std::string stateDir, QObject* parent)
    : QObject(parent), socket_(std::move(stateDir), Log::function()) {}

bool SingleInstance::claim() {
  return socket_.claim([this] { QMetaObject::invokeMethod(this, [this] { emit showRequested(); }, Qt::QueuedConnection); });
}

}  // namespace quorvel
