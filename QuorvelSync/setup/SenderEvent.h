#pragma once
// SenderEvent: one event of the process that sends from a state folder (the
// "sender", the app or the daemon), as its followers see it: the engine's
// progress (SyncEvent) and what the sender itself goes through — paused,
// offline, held by the network, a folder added or gone, its end. A plain
// value; SenderEvents numbers and hands them out.
//
// An event travels as one line of JSON, for `quorvel-sync events --json` and
// for the app that shows a daemon's sending:
//
//   {"seq":41,"time":"2027-01-04T17:40:00.123Z","type":"sent","path":"/home/u/p/a.jpg",
//    "bytes":1048576,"day":"2026-12-25"}
//
// `type` names the event in kebab case, its fields in camel case (the manual page
// lists them). Moments are UTC to the millisecond (support/Clock's
// utcMoment); byte strings (paths, reasons) are JSON strings when valid UTF-8
// and {"base64": "..."} otherwise (support/JsonBytes). A report carries its
// counters, folder lists and dropped files, not the digests it sent nor
// the refusals by digest; the dropped files are listed while the line stays
// within maxBytes, and the rest only counted ("droppedNotListed").
//
// On input unknown keys are ignored (a newer sender may send more); a line
// that is not an event as above raises a SenderEventError.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/SyncReport.h"
#include "setup/ByteProgress.h"

namespace quorvel {

// A line that is not a sender's event. Decided by its reason; the text says
// what was wrong, for the log.
class SenderEventError : public std::runtime_error {
 public:
  enum class Reason {
    malformed,    // not JSON, not an object, a field missing or of the wrong type, bad base64 or moment
    tooLong,      // over SenderEvent::maxBytes
    unknownType,  // a type this reader does not know (a newer sender's)
    outOfRange,   // a number beyond what its field holds: a negative count, 1e300, a fraction
  };
  SenderEventError(Reason reason, const std::string& text) : std::runtime_error(text), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

struct SenderEvent {
  // The first event a follower gets, numbered with the last sequence number
  // published before it, and what the sender's state is at that moment.
  struct Hello {
    std::string who;  // "app" or "daemon"
    int64_t pid = 0;
    std::string stateDir;
    std::optional<double> pausedSince;  // paused since then; none while not paused
    std::optional<std::string> offline;  // why the service cannot be reached; none while it can
    std::optional<std::string> held;     // why sending waits for the network (metered), in words
    bool operator==(const Hello&) const = default;
  };
  struct Paused {
    double since = 0;
    bool operator==(const Paused&) const = default;
  };
  struct Resumed {
    bool operator==(const Resumed&) const = default;
  };
  struct Offline {
    std::string reason;
    bool operator==(const Offline&) const = default;
  };
  struct Online {
    bool operator==(const Online&) const = default;
  };
  // Sending waits for the network (a metered one, with pauseOnMetered).
  struct Held {
    std::string reason;
    bool operator==(const Held&) const = default;
  };
  struct Released {
    bool operator==(const Released&) const = default;
  };
  struct FolderAdded {
    std::string path;
    bool operator==(const FolderAdded&) const = default;
  };
  struct FolderRemoved {
    std::string path;
    bool operator==(const FolderRemoved&) const = default;
  };
  // A watched folder is not there: deleted, or its disk not mounted.
  struct FolderMissing {
    std::string path;
    bool operator==(const FolderMissing&) const = default;
  };
  // A folder added that waits for the user's OK before anything of it is sent.
  struct FolderWaiting {
    std::string path;
    bool operator==(const FolderWaiting&) const = default;
  };
  // The sender ends; its followers wait for the next one.
  struct Stopping {
    bool operator==(const Stopping&) const = default;
  };
  // The bytes of the sender's uploads: sent so far of all it has to send,
  // the rate over the last seconds and the time left, a few times a second
  // while they go (SenderActivity folds the engine's Uploading and Unsent
  // counts into these, and publishes those counts no further).
  using Progress = ByteProgress::Figures;

  using Value = std::variant<SyncEvent, Hello, Paused, Resumed, Offline, Online, Held, Released, FolderAdded,
                             FolderRemoved, FolderMissing, FolderWaiting, Stopping, Progress>;

  // A line holds at most this many bytes (no "\n"): room for a drop of ten
  // thousand files named by long paths, each with its reason.
  static constexpr size_t maxBytes = 16 * 1024 * 1024;

  uint64_t sequence = 0;  // one more for every event one sender publishes
  double time = 0;        // seconds since 1970 (wall clock)
  Value value;

  // The event as one line of JSON, without "\n".
  std::string json() const;
  // An event from a line as json() writes it (without its "\n"): json()'s
  // inverse for what the line carries. Raises SenderEventError, nothing else.
  static SenderEvent parse(std::string_view line);

  // The event as one line for people, in local time, without "\n", made
  // printable: "17:40:03 sent ~/p/a.jpg (1.0 MB, taken 2026-12-25)".
  std::string text() const;

  bool operator==(const SenderEvent&) const = default;
};

}  // namespace quorvel
