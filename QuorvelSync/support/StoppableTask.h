#pragma once
// StoppableTask: work on a thread of its own (a std::jthread) whose result,
// or failure, its owner takes once. The work gets the thread's stop token,
// asked when the owner's token is (if one is given) and when the task is
// stopped, replaced or destroyed, each of which then waits for the thread:
// work that looks at its token ends promptly, and no task outlives what it
// uses.
//
// Thread safety: the work runs on its own thread; one owner starts, takes,
// stops and destroys it.

#include <future>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>

namespace quorvel {

template <class Result>
class StoppableTask {
 public:
  // No work: nothing pending.
  StoppableTask() = default;
  // Starts `work(stop)`. Raises std::system_error when no thread can start.
  template <class Work>
  explicit StoppableTask(Work&& work, const std::stop_token& owner = {}) {
    std::packaged_task<Result(std::stop_token)> task(std::forward<Work>(work));
    result_ = task.get_future();
    thread_ = std::jthread(std::move(task));
    follow_ = std::make_unique<std::stop_callback<Follow>>(owner, Follow{thread_.get_stop_source()});
  }
  StoppableTask(StoppableTask&&) noexcept = default;
  // The task replaced is stopped and waited for first.
  StoppableTask& operator=(StoppableTask&&) noexcept = default;

  // Whether a result waits to be taken: started, and not taken yet.
  bool pending() const { return result_.valid(); }
  // Waits for the work's end: its result, or raises its failure.
  Result get() { return result_.get(); }
  // Asks the work to stop and waits for its thread to end.
  void stop() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Follow {
    std::stop_source own;
    void operator()() { own.request_stop(); }
  };
  // In this order: the owner's token is let go, then the thread is stopped
  // and joined, then its result dropped.
  std::future<Result> result_;
  std::jthread thread_;
  std::unique_ptr<std::stop_callback<Follow>> follow_;
};

}  // namespace quorvel
