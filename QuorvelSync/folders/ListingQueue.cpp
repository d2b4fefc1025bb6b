#include "folders/ListingQueue.h"

namespace quorvel {

bool ListingQueue::put(FolderPart&& part) {
  Lock hold(mutex_);
  const size_t size = part.files.size();
  changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) {
    return abandoned_ || parts_.empty() || waiting_ + size <= mostWaiting_;
  });
  if (abandoned_) return false;
  waiting_ += size;
  parts_.push_back(std::move(part));
  changed_.notify_all();
  return true;
}

std::optional<FolderPart> ListingQueue::take() {
  Lock hold(mutex_);
  changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return abandoned_ || closed_ || !parts_.empty(); });
  if (abandoned_ || parts_.empty()) return std::nullopt;
  FolderPart next = std::move(parts_.front());
  parts_.pop_front();
  waiting_ -= next.files.size();
  changed_.notify_all();
  return next;
}

void ListingQueue::close() {
  Lock hold(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void ListingQueue::abandon() {
  Lock hold(mutex_);
  abandoned_ = true;
  parts_.clear();
  waiting_ = 0;
  changed_.notify_all();
}

}  // namespace quorvel
