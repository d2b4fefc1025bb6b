#include "engine/BackgroundSend.h"

namespace quorvel {

BackgroundSend::BackgroundSend(Round round, const std::stop_token& stop)
    : round_(std::move(round)), stop_(stop), thread_([this, token = stop_.token()] { serve(token); }) {}

BackgroundSend::~BackgroundSend() {
  stop_.requestStop();
  {
    Lock hold(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundSend::serve(const std::stop_token& stop) {
  Lock hold(mutex_);
  for (;;) {
    changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return wanted_ || closing_; });
    if (!wanted_) return;
    wanted_ = false;
    changed_.notify_all();  // a scan waiting to ask for the next round may go on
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
  Lock hold(mutex_);
  // While a round runs and another is already asked for, the scan waits: it
  // stays a group or two ahead of the sending, instead of piling up pending
  // contents that every round would load at once.
  changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) {
    return !(running_ && wanted_) || failure_ || stop_.token().stop_requested();
  });
  raiseFailure();
  wanted_ = true;
  hold.unlock();
  changed_.notify_all();
}

bool BackgroundSend::takeAsked() {
  Lock hold(mutex_);
  if (!wanted_) return false;
  wanted_ = false;
  hold.unlock();
  changed_.notify_all();  // a scan waiting to ask again may go on
  return true;
}

void BackgroundSend::finish() {
  Lock hold(mutex_);
  changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return (!wanted_ && !running_) || failure_; });
  closing_ = true;
  changed_.notify_all();
  // A failure is raised once the running round has ended.
  changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return !running_; });
  raiseFailure();
}

}  // namespace quorvel
