#include "engine/BackgroundSend.h"

namespace quorvel {

BackgroundSend::BackgroundSend(Round round, const std::stop_token& stop)
    : round_(std::move(round)), stop_(stop), thread_([this, token = stop_.token()] { serve(token); }) {}

BackgroundSend::~BackgroundSend() {
  stop_.requestStop();
  {
    std::lock_guard hold(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundSend::serve(const std::stop_token& stop) {
  std::unique_lock hold(mutex_);
  for (;;) {
    changed_.wait(hold, [&] { return wanted_ || closing_; });
    if (!wanted_) return;
    wanted_ = false;
    if (failure_ || stop.stop_requested()) continue;
    running_ = true;
    hold.unlock();
    std::exception_ptr failure;
    try {
      round_(stop);
    } catch (...) {
      failure = std::current_exception();
    }
    hold.lock();
    running_ = false;
    if (failure && !failure_) failure_ = failure;
    changed_.notify_all();
  }
}

void BackgroundSend::raiseFailure() {
  if (failure_) std::rethrow_exception(failure_);
}

void BackgroundSend::poke() {
  {
    std::lock_guard hold(mutex_);
    raiseFailure();
    wanted_ = true;
  }
  changed_.notify_all();
}

void BackgroundSend::finish() {
  std::unique_lock hold(mutex_);
  changed_.wait(hold, [&] { return (!wanted_ && !running_) || failure_; });
  closing_ = true;
  changed_.notify_all();
  // A failure is raised once the running round has ended.
  changed_.wait(hold, [&] { return !running_; });
  raiseFailure();
}

}  // namespace quorvel
