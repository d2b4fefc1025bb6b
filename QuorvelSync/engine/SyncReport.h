#pragma once
// SyncReport: the counters and lists of one pass or one drop. SyncEvent: one
// progress event from the engine to its owner. ContentOutcome: what became of
// one content a call sent. Plain values.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "folders/Scanner.h"
#include "state/Records.h"
#include "state/SyncError.h"

namespace quorvel {

// What became of one file given to a drop (`send`), in the order given.
struct DroppedFile {
  enum class Kind {
    sent,            // uploaded and confirmed
    sentAgain,       // deleted in the library before, sent again
    alreadyThere,    // the library has it
    missing,         // no such file
    notAFile,        // a folder, a link (not followed), a device…
    notMedia,        // not a photo or video Quorvel takes (or empty)
    tooLarge,        // a photo or video above the size limit
    unreadable,      // its bytes could not be read
    failed,          // the library or the network failed; a pass offers it again
    refused,         // the library refused it
  };
  std::string path;
  Kind kind = Kind::sent;
  std::string detail;  // the error, for unreadable, failed and refused

  bool operator==(const DroppedFile&) const = default;
};

// What became of one content in the hands of the call that sent it, as the
// calls that awaited it hear it (ContentClaims).
struct ContentOutcome {
  enum class Kind {
    sent,          // uploaded and confirmed
    alreadyThere,  // the library had it
    deletedThere,  // deleted there by the user; left alone
    refused,       // refused by the library
    failed,        // offered again later
  };
  Kind kind = Kind::sent;
  std::string detail;  // why, for refused and failed

  bool operator==(const ContentOutcome&) const = default;
};

struct SyncReport {
  ScanReport scanned;                         // all folders of the pass, added up
  int64_t sent = 0;                           // uploaded and confirmed
  int64_t sentBytes = 0;
  int64_t alreadyThere = 0;                   // the library had them
  int64_t deletedThere = 0;                     // deleted there by the user; left alone
  int64_t failed = 0;                         // offered again later
  int64_t refused = 0;                         // refused by the library
  std::map<std::string, int64_t> sentByDay;   // "yyyy-MM-dd" of the file's time -> count
  // Of sentByDay, the files another call of the engine sent while this one
  // awaited them: that call's report counts them too, so a sum over reports
  // (the notification of what was sent) leaves them out.
  std::map<std::string, int64_t> sentByDayElsewhere;
  std::vector<std::string> scannedFolders;
  std::vector<std::string> deniedFolders;
  std::vector<std::string> missingFolders;     // not there: deleted, or their disk not mounted
  std::vector<std::string> waitingFolders;
  std::map<std::string, std::string> refusals;  // digest -> refusal text; settled before handing out
  std::vector<std::string> sentContents;        // the digests sent, in the order they were
  std::vector<DroppedFile> dropped;             // a drop only: each file given
  // A pass only: seconds from its end until the earliest failed content is due
  // again by its back-off; none when no content waits on one.
  std::optional<double> nextRetryIn;

  // "N sent (SIZE), N already there[, N deleted from the library, left alone][, N failed, retried later][, N refused]"
  std::string summary() const;

  // "skipped: 12 .CR2, 3 .MKV — not sent: Quorvel takes …", then what the
  // .quorvelignore files and the hidden and system entries left out ("2
  // hidden files and 1 system folder left out."); empty when the pass skipped nothing.
  std::string skippedSummary() const;

  // How many contents went through: sent, already there or deleted there.
  int64_t wentThrough() const { return sent + alreadyThere + deletedThere; }

  // Counts `candidate`, which another call of the engine settled as
  // `outcome` while this one awaited it, as if this one had.
  void countSettledElsewhere(const Candidate& candidate, const ContentOutcome& outcome);

  bool operator==(const SyncReport&) const = default;
};

struct SyncEvent {
  struct Reading {
    std::string folder;
    int64_t done;
    int64_t total;
    bool operator==(const Reading&) const = default;
  };
  struct ToSend {
    int64_t count;
    int64_t bytes = 0;  // their size, one file each
    bool operator==(const ToSend&) const = default;
  };
  // Bytes the call's uploads handed to the network since its last Uploading,
  // told a few times a second while they go. Negative when an upload that
  // failed takes back what it had sent; a file in the library counts its
  // whole size by the time its Sent comes (parts sent before it resumed
  // included). So the Uploadings of a call add up to the bytes of what it has
  // in the library, and of what it is sending now.
  struct Uploading {
    int64_t bytes;
    bool operator==(const Uploading&) const = default;
  };
  // A call that ends before all it announced as to send is sent or settled
  // (stopped, failed): the bytes of the rest, which it no longer sends.
  struct Unsent {
    int64_t bytes;
    bool operator==(const Unsent&) const = default;
  };
  struct Sent {
    std::string path;
    int64_t bytes;
    std::string day;  // "yyyy-MM-dd" of the file's time, as sentByDay counts it
    bool operator==(const Sent&) const = default;
  };
  // One file the library refused, or whose sending failed this time (a later
  // pass offers it again), with the reason in words.
  // `bytes`: the file's size, which the call no longer has to send.
  struct Refused {
    std::string path;
    std::string reason;
    int64_t bytes = 0;
    bool operator==(const Refused&) const = default;
  };
  struct Failed {
    std::string path;
    std::string reason;
    int64_t bytes = 0;
    bool operator==(const Failed&) const = default;
  };
  struct Checked {
    int64_t alreadyThere;
    int64_t deletedThere;
    int64_t bytes = 0;  // their size, which the call has no need to send
    bool operator==(const Checked&) const = default;
  };
  struct PassFinished {
    SyncReport report;
    bool operator==(const PassFinished&) const = default;
  };
  struct PassFailed {
    SyncError error;
    bool operator==(const PassFailed&) const = default;
  };
  // A pass that ended early — stopped (a pause, a folder removed, a network
  // hold), or failed, in which case its PassFailed follows — with what it had
  // done until then. Only a pass that had sent, checked or tried anything says
  // so; the files it sent were each heard as Sent.
  struct PassStopped {
    SyncReport report;
    bool operator==(const PassStopped&) const = default;
  };
  struct DropFinished {
    SyncReport report;
    bool operator==(const DropFinished&) const = default;
  };
  struct PassStarted {
    bool operator==(const PassStarted&) const = default;
  };

  std::variant<Reading, ToSend, Sent, Checked, PassFinished, PassFailed, DropFinished, PassStarted, Refused, Failed,
               Uploading, Unsent, PassStopped>
      value;

  // What the event changes of its call's bytes: those to send (more with a
  // ToSend; fewer with files that need no sending after all, and with what a
  // call leaves unsent) and those sent (Uploading). None for the others.
  struct Bytes {
    int64_t toSend = 0;
    int64_t sent = 0;
  };
  Bytes bytes() const;

  bool operator==(const SyncEvent&) const = default;
};

}  // namespace quorvel
