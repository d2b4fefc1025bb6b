#include "engine/EventRelay.h"

#include "engine/UploadRecords.h"

#include <exception>

namespace quorvel {

thread_local EventRelay::Call* EventRelay::call_ = nullptr;

EventRelay::EventRelay(EventFunction events) : events_(events ? std::move(events) : [](const SyncEvent&) {}) {}

void EventRelay::count(const SyncEvent& event) {
  if (!call_) return;
  const SyncEvent::Bytes bytes = event.bytes();
  call_->unsettled += bytes.toSend - bytes.sent;
}

void EventRelay::announce(const SyncEvent& event) const {
  count(event);
  events_(event);
  tellCall(event);
}

void EventRelay::tellCall(const SyncEvent& event) const {
  if (call_ && call_->events && *call_->events) (*call_->events)(event);
}

void EventRelay::ended(Call& call, const LogFunction& log) const {
  const int64_t left = call.unsettled.load();
  if (left == 0) return;
  const CallScope scope(&call);  // counted there: nothing is left after it
  try {
    announce(SyncEvent{SyncEvent::Unsent{left}});
  } catch (const std::exception& error) {
    log(std::string("! the bytes left unsent could not be told: ") + error.what());
  }
}

void EventRelay::tellAwaited(const std::vector<Candidate>& elsewhere) const {
  if (elsewhere.empty()) return;
  int64_t bytes = 0;
  for (const auto& candidate : elsewhere) bytes += candidate.size;
  tellCall(SyncEvent{SyncEvent::ToSend{static_cast<int64_t>(elsewhere.size()), bytes}});
}

void EventRelay::tellSettledElsewhere(const Candidate& candidate, const ContentOutcome& outcome) const {
  using Kind = ContentOutcome::Kind;
  switch (outcome.kind) {
    case Kind::sent:
      // Its bytes went out in the other call's uploads: this call hears them all at once.
      tellCall(SyncEvent{SyncEvent::Uploading{candidate.size}});
      return tellCall(SyncEvent{SyncEvent::Sent{candidate.path, candidate.size, dayKey(candidate.mtime)}});
    case Kind::alreadyThere: return tellCall(SyncEvent{SyncEvent::Checked{1, 0, candidate.size}});
    case Kind::deletedThere: return tellCall(SyncEvent{SyncEvent::Checked{0, 1, candidate.size}});
    case Kind::refused:
      return tellCall(SyncEvent{SyncEvent::Refused{candidate.path, outcome.detail, candidate.size}});
    case Kind::failed:
      return tellCall(SyncEvent{SyncEvent::Failed{candidate.path, outcome.detail, candidate.size}});
  }
}

}  // namespace quorvel
