#pragma once
// ActivityHold: the one hold on idle sleep for everything the engine sends.
// Each call that sends is a holder, named by the caller; the hold begins with
// the first holder and ends with the last, so that calls running at once
// share one hold rather than stacking theirs or ending each other's.
//
// Thread safety: a monitor. `mutex_` is held across the keeper's begin and
// end (quick calls to the system bus), so that a hold never ends while
// another call takes it up.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/ActivityKeeper.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class ActivityHold {
 public:
  static constexpr const char* reason = "Sending photos to Quorvel";

  // A holder for the length of a scope, under a name of its own.
  class Scope {
   public:
    explicit Scope(ActivityHold& hold);
    ~Scope() { hold_.relinquish(holder_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ActivityHold& hold_;
    const std::string holder_;
  };

  // Without a keeper, nothing is held.
  explicit ActivityHold(std::shared_ptr<ActivityKeeper> keeper) : keeper_(std::move(keeper)) {}
  ActivityHold(const ActivityHold&) = delete;
  ActivityHold& operator=(const ActivityHold&) = delete;

  // Adds `holder`; a holder added again is still one.
  void acquire(const std::string& holder) EXCLUDES(mutex_);
  // Takes `holder` away; the hold ends with the last.
  void relinquish(const std::string& holder) EXCLUDES(mutex_);

 private:
  const std::shared_ptr<ActivityKeeper> keeper_;
  std::atomic<int64_t> scopes_{0};  // names the scopes' holders apart

  Mutex mutex_;
  std::set<std::string> holders_ GUARDED_BY(mutex_);
  std::optional<ActivityToken> hold_ GUARDED_BY(mutex_);
};

}  // namespace quorvel
