#pragma once
// UploadWindow: the uploads of a run of batches, `concurrency` at a time.
// Each batch's jobs join as soon as the library has answered it, and a worker
// takes the next job the moment it finishes one, whichever batch that job
// came from: the uploads never wait for a batch's last file before the next
// batch's first begins, and the next offer goes out while the window is still
// full. What finished is handed back in the order it finished. The bytes
// the uploads send are added to the caller's count as they go.
//
// Thread safety: one caller adds and takes; the workers are its own.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Uploader.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class UploadWindow {
 public:
  using Job = Uploader::Job;
  using Outcome = Uploader::Outcome;
  using Finished = std::vector<std::pair<Job, Outcome>>;

  // With a `concurrency` of 0 nothing is uploaded: the jobs added are
  // dropped. The uploads add the bytes they send to `sent`, which outlives the window.
  UploadWindow(const Uploader& uploader, size_t concurrency, std::string libraryId, bool includeForgotten,
               const std::stop_token& stop, SentBytes& sent);
  // Stops the uploads still running, whose outcomes nobody takes, and waits for them.
  ~UploadWindow();
  UploadWindow(const UploadWindow&) = delete;
  UploadWindow& operator=(const UploadWindow&) = delete;

  void add(std::vector<Job> jobs) EXCLUDES(mutex_);
  // Whether enough jobs wait to keep every worker busy: while they do, the
  // caller completes what finishes; once they do not, it offers the next batch.
  bool full() const EXCLUDES(mutex_);
  // Whether some job added has not been handed back yet.
  bool busy() const EXCLUDES(mutex_);
  // What finished since the last call; with `wait`, waits until something
  // has when some job is still unfinished, or at most `atMost`.
  Finished take(bool wait, std::chrono::milliseconds atMost = std::chrono::hours(24)) EXCLUDES(mutex_);

 private:
  void work() EXCLUDES(mutex_);

  const Uploader& uploader_;
  const size_t concurrency_;
  const std::string libraryId_;
  const bool includeForgotten_;
  SentBytes& sent_;
  std::stop_source halt_;
  const std::stop_callback<std::function<void()>> follow_;

  mutable Mutex mutex_;
  std::condition_variable jobReady_;
  std::condition_variable finishedOne_;
  std::deque<Job> waiting_ GUARDED_BY(mutex_);
  std::deque<std::pair<Job, Outcome>> done_ GUARDED_BY(mutex_);
  size_t unfinished_ GUARDED_BY(mutex_) = 0;  // added and not yet handed back
  bool closing_ GUARDED_BY(mutex_) = false;
  std::vector<std::jthread> workers_ GUARDED_BY(mutex_);
};

}  // namespace quorvel
