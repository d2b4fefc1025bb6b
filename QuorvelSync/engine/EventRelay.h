#pragma once
// EventRelay: where the engine's progress events go — to the engine's own
// function, which hears every call, and to the function of the call that
// caused them, when it has one. A process that runs calls for several callers
// at once (the daemon answering `send` while its loop passes) shows each
// caller the progress of its own call, not a mix of all of them.
//
// The running call is known per thread: set for the call's thread by a
// CallScope, and carried by hand to the threads the engine starts for it (the
// sending beside a scan), so that events deep in a batch reach the call that
// caused them. The upload workers send no events: the bytes they send are
// told from the call's thread (UploadProgress).

#include <functional>
#include <vector>

#include "engine/SyncReport.h"

namespace quorvel {

class EventRelay {
 public:
  using EventFunction = std::function<void(const SyncEvent& event)>;

  // Makes `events` (which may be empty) the running call's function on this thread for the scope's length.
  class CallScope {
   public:
    explicit CallScope(const EventFunction* events) : saved_(callEvents_) { callEvents_ = events; }
    ~CallScope() { callEvents_ = saved_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    const EventFunction* saved_;
  };

  explicit EventRelay(EventFunction events);

  // The running call's function on this thread, to hand to a thread started for the call.
  static const EventFunction* runningCall() { return callEvents_; }

  // To the engine's function, and to the running call's own when it has one.
  void announce(const SyncEvent& event) const;
  // To the running call's function alone: what another call did for this
  // one, which the engine's function heard from that call already.
  void tellCall(const SyncEvent& event) const;
  // Tells the running call alone that it awaits `elsewhere`, which other
  // calls send (a ToSend of them); nothing for none.
  void tellAwaited(const std::vector<Candidate>& elsewhere) const;
  // Tells the running call alone that another call settled `candidate` as
  // `outcome` (Sent, Checked, Refused or Failed, as if this call had).
  void tellSettledElsewhere(const Candidate& candidate, const ContentOutcome& outcome) const;

 private:
  static thread_local const EventFunction* callEvents_;
  const EventFunction events_;
};

}  // namespace quorvel
