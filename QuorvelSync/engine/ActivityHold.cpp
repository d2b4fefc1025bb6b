#include "engine/ActivityHold.h"

namespace quorvel {

// "scope N": its space keeps it apart from the hexadecimal names the engine gives its passes.
ActivityHold::Scope::Scope(ActivityHold& hold) : hold_(hold), holder_("scope " + std::to_string(++hold.scopes_)) {
  hold_.acquire(holder_);
}

void ActivityHold::acquire(const std::string& holder) {
  Lock hold(mutex_);
  holders_.insert(holder);
  if (!hold_ && keeper_) hold_ = keeper_->begin(reason);
}

void ActivityHold::relinquish(const std::string& holder) {
  Lock hold(mutex_);
  holders_.erase(holder);
  if (holders_.empty() && hold_) {
    if (keeper_) keeper_->end(*hold_);
    hold_.reset();
  }
}

}  // namespace quorvel
