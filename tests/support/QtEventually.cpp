#include "support/QtEventually.h"

#include <QEventLoop>
#include <QTimer>

namespace quorvel::test {

bool eventuallyWithEvents(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  return eventually(done, deadline, [] {
    // Until the next event or a short while: another thread may change what `done` reads without posting one.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(5), &loop, &QEventLoop::quit);
    loop.exec();
  });
}

}  // namespace quorvel::test
