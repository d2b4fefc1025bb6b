#include "folders/HashPool.h"


#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "state/SyncError.h"

namespace quorvel {

HashPool::HashPool(const std::vector<File>& files, unsigned threads, std::stop_token stop)
    : files_(files), forward_(stop, std::function<void()>([this] { own_.request_stop(); })),
      outcomes_(files.size()) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<size_t>(threads, files.size()));
  readers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    readers_.emplace_back([this, token = own_.get_token()] { read(token); });
  }
}

HashPool::~HashPool() {
  own_.request_stop();
  readers_.clear();  // joins
}

void HashPool::read(const std::stop_token& stop) {
  for (;;) {
    size_t index = 0;
    {
      std::lock_guard hold(mutex_);
      if (claimed_ >= files_.size()) return;
      index = claimed_++;
    }
    Outcome outcome;
    if (stop.stop_requested()) {
      outcome.raised = std::make_exception_ptr(Cancelled());
    } else {
      outcome = hashOne(files_[index], stop);
    }
    {
      std::lock_guard hold(mutex_);
      outcomes_[index] = std::move(outcome);
    }
    ready_.notify_all();
  }
}

HashPool::Outcome HashPool::next() {
  std::unique_lock hold(mutex_);
  ready_.wait(hold, [&] { return outcomes_[taken_].has_value(); });
  Outcome outcome = std::move(*outcomes_[taken_]);
  outcomes_[taken_].reset();
  ++taken_;
  hold.unlock();
  if (outcome.raised) std::rethrow_exception(outcome.raised);
  return outcome;
}

HashPool::Outcome HashPool::hashOne(const File& file, const std::stop_token& stop) {
  Outcome outcome;
  try {
    outcome.digest = MediaFiles::sha256(file.path, stop);
    // A file that moved while it was read would give a digest of mixed bytes.
    const auto after = FolderWalk::valuesOf(file.path);
    if (!after || after->size != file.size || after->modified != file.mtime) outcome.kind = Outcome::Kind::changed;
  } catch (const SyncError&) {
    outcome.raised = std::current_exception();
  } catch (const Cancelled&) {
    outcome.raised = std::current_exception();
  } catch (const std::exception& error) {
    outcome.kind = Outcome::Kind::unreadable;
    outcome.error = error.what();
  }
  return outcome;
}

}  // namespace quorvel
