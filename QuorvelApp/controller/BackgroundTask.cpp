/*
 * Runs a body on its own thread and completes a shared future once it has returned or thrown a
 * std::exception.
 */
#include "BackgroundTask.h"

#include "Log.h"
#include "support/Threads.h"

namespace quorvel {

// thread_ is declared last, so the promise and the future exist before the new thread can use
// them.
BackgroundTask::BackgroundTask(std::string name, std::function<void(std::stop_token)> body)
    : finished_(done_.get_future().share()),
      thread_([this, name = std::move(name), body = std::move(body)](std::stop_token stop) {
        nameThisThread(name);
        try {
          body(stop);
        } catch (const std::exception& error) {
          // Bodies report their own outcomes; this is what escaped them.
          Log::info("! " + name + " ended: " + error.what());
        }
        done_.set_value();
      }) {}

BackgroundTask::~BackgroundTask() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace quorvel
