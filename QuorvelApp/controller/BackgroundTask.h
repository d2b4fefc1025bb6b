#pragma once
// BackgroundTask: a piece of the controller's work that waits (the loop, a
// login, a census, a drop) on a thread of its own, cancelled through its stop
// token. Another thread can wait for it to finish (the next loop waits for
// the stopped one). Destroying the task cancels it and waits for its thread;
// a task is never destroyed from its own thread (the controller owns them).

#include <functional>
#include <future>
#include <stop_token>
#include <string>
#include <thread>

namespace quorvel {

class BackgroundTask {
 public:
  BackgroundTask(std::string name, std::function<void(std::stop_token)> body);
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  void cancel() { thread_.request_stop(); }
  bool cancelled() const { return thread_.get_stop_token().stop_requested(); }
  // Waits until the body has returned (from any thread but the task's own).
  void wait() const { finished_.wait(); }
  bool finished() const { return finished_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

 private:
  std::promise<void> done_;
  std::shared_future<void> finished_;
  std::jthread thread_;
};

}  // namespace quorvel
