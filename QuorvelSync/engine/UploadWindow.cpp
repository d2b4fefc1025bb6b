#include "engine/UploadWindow.h"

#include <algorithm>

namespace quorvel {

UploadWindow::UploadWindow(const Uploader& uploader, size_t concurrency, std::string libraryId,
                           bool includeForgotten, const std::stop_token& stop, SentBytes& sent)
    : uploader_(uploader), concurrency_(concurrency), libraryId_(std::move(libraryId)),
      includeForgotten_(includeForgotten), sent_(sent),
      follow_(stop, std::function<void()>([this] { halt_.request_stop(); })) {}

UploadWindow::~UploadWindow() {
  halt_.request_stop();  // the uploads still running end now
  std::vector<std::jthread> workers;
  {
    Lock hold(mutex_);
    closing_ = true;
    waiting_.clear();
    workers = std::move(workers_);
  }
  jobReady_.notify_all();
  workers.clear();  // joins them
}

void UploadWindow::add(std::vector<Job> jobs) {
  if (jobs.empty() || concurrency_ == 0) return;
  {
    Lock hold(mutex_);
    unfinished_ += jobs.size();
    for (auto& job : jobs) waiting_.push_back(std::move(job));
    while (workers_.size() < std::min(concurrency_, unfinished_)) workers_.emplace_back([this] { work(); });
  }
  jobReady_.notify_all();
}

bool UploadWindow::full() const {
  Lock hold(mutex_);
  return concurrency_ > 0 && waiting_.size() >= concurrency_;
}

bool UploadWindow::busy() const {
  Lock hold(mutex_);
  return unfinished_ > 0;
}

UploadWindow::Finished UploadWindow::take(bool wait, std::chrono::milliseconds atMost) {
  Lock hold(mutex_);
  if (wait) {
    finishedOne_.wait_for(hold.forWait(), atMost,
                          [&]() REQUIRES(mutex_) { return !done_.empty() || unfinished_ == 0; });
  }
  Finished finished;
  while (!done_.empty()) {
    finished.push_back(std::move(done_.front()));
    done_.pop_front();
  }
  unfinished_ -= finished.size();
  return finished;
}

void UploadWindow::work() {
  for (;;) {
    Lock hold(mutex_);
    jobReady_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return !waiting_.empty() || closing_; });
    if (closing_) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    hold.unlock();
    Outcome outcome = uploader_.upload(job, libraryId_, includeForgotten_, halt_.get_token(), &sent_);
    hold.lock();
    done_.emplace_back(std::move(job), std::move(outcome));
    finishedOne_.notify_one();
  }
}

}  // namespace quorvel
