#include "folders/HashPool.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "folders/FolderWalk.h"
#include "folders/MediaFiles.h"
#include "state/SyncError.h"
#include "support/Cancelled.h"

namespace quorvel {

namespace {

// The file the walk saw, opened; none when its name leads elsewhere by now:
// to a link, to no plain file, or to another file.
std::optional<FileDescriptor> openAsWalked(const FolderRoot& root, const FileList::File& file) {
  try {
    return FileDescriptor(root.open(file.path, nullptr, file.id));
  } catch (const std::system_error& error) {
    if (isReplaced(error)) return std::nullopt;
    throw;
  }
}

}  // namespace

HashPool::HashPool(const FileList& files, const FolderRoot& root, unsigned threads, const std::stop_token& stop)
    : files_(files), root_(root), stop_(stop), outcomes_(std::min(window, files.size())) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<size_t>(threads, files.size()));
  readers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    readers_.emplace_back([this, token = stop_.token()] { read(token); });
  }
}

HashPool::~HashPool() {
  stop_.requestStop();
  changed_.notify_all();
  readers_.clear();  // joins
}

void HashPool::read(const std::stop_token& stop) {
  for (;;) {
    size_t index = 0;
    {
      Lock hold(mutex_);
      // A stopped pool lets its readers through, to mark what is left cancelled.
      changed_.wait(hold.forWait(),
                    [&]() REQUIRES(mutex_) { return claimed_ < taken_ + window || stop.stop_requested(); });
      if (claimed_ >= files_.size()) return;
      index = claimed_++;
    }
    Outcome outcome;
    if (stop.stop_requested()) {
      outcome.raised = std::make_exception_ptr(Cancelled());
    } else {
      outcome = hashOne(root_, files_.at(index), stop);
    }
    {
      Lock hold(mutex_);
      // Past the window only when stopped: nobody takes those outcomes any more.
      if (index < taken_ + window) outcomes_[index % window] = std::move(outcome);
    }
    changed_.notify_all();
  }
}

HashPool::Outcome HashPool::next() {
  Lock hold(mutex_);
  // File 300 shares slot 44 (300 % 256) with file 44. Its reader may claim it only once taken_ is
  // 45 or more, when slot 44 has been emptied.
  auto& slot = outcomes_[taken_ % window];
  changed_.wait(hold.forWait(), [&]() REQUIRES(mutex_) { return slot.has_value(); });
  Outcome outcome = std::move(*slot);
  slot.reset();
  // The slot is released before anything is raised, so a call after an exception goes on with the
  // following file.
  ++taken_;
  hold.unlock();
  changed_.notify_all();
  if (outcome.raised) std::rethrow_exception(outcome.raised);
  return outcome;
}

HashPool::Outcome HashPool::hashOne(const FolderRoot& root, const File& file, const std::stop_token& stop) {
  Outcome outcome;
  try {
    const auto opened = openAsWalked(root, file);
    if (!opened) {
      outcome.kind = Outcome::Kind::changed;  // read again at the next pass, as a file that moved
      return outcome;
    }
    const std::string digest = MediaFiles::sha256(opened->get(), stop);
    if (digest.size() != outcome.hex.size()) throw std::runtime_error("unexpected digest length");
    std::copy(digest.begin(), digest.end(), outcome.hex.begin());
    // A file that moved while it was read would give a digest of mixed bytes.
    const auto after = FolderWalk::valuesOf(opened->get());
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
