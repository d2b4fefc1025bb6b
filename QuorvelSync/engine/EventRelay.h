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
//
// Each call keeps count of the bytes it has announced as to send and not
// yet as sent or settled otherwise; a call that ends with some left (stopped,
// failed) says so (Unsent), so that whoever adds up every call's bytes
// finds them adding up after it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/SyncReport.h"
#include "support/LogFunction.h"

namespace quorvel {

class EventRelay {
 public:
  using EventFunction = std::function<void(const SyncEvent& event)>;

  // One call while it runs: its function (which may be empty), and the
  // bytes it announced as to send that are not sent or settled yet.
  struct Call {
    explicit Call(const EventFunction* events) : events(events) {}
    const EventFunction* const events;
    std::atomic<int64_t> unsettled{0};
  };

  // Makes `call` the running call on this thread for the scope's length.
  class CallScope {
   public:
    explicit CallScope(Call* call) : saved_(call_) { call_ = call; }
    ~CallScope() { call_ = saved_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    Call* saved_;
  };

  explicit EventRelay(EventFunction events);

  // The running call on this thread, to hand to a thread started for the call.
  static Call* runningCall() { return call_; }

  // The call has ended: announces what it left unsent, when it left any.
  // Never raises (a failing function is logged by `log`).
  void ended(Call& call, const LogFunction& log) const;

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
  // What `event` changes of the running call's unsettled bytes.
  static void count(const SyncEvent& event);

  static thread_local Call* call_;
  const EventFunction events_;
};

}  // namespace quorvel
