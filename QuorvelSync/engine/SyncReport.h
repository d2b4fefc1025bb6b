#pragma once
// SyncReport: the counters and lists of one pass or one drop. SyncEvent: one
// progress event from the engine to its owner. Plain values.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "folders/Scanner.h"
#include "state/SyncError.h"

namespace quorvel {

struct SyncReport {
  ScanReport scanned;                         // all folders of the pass, added up
  int64_t sent = 0;                           // uploaded and confirmed
  int64_t sentBytes = 0;
  int64_t alreadyThere = 0;                   // the library had them
  int64_t forgotten = 0;                      // deleted there by the user; left alone
  int64_t failed = 0;                         // offered again later
  int64_t rejected = 0;                       // refused by the library
  int64_t alreadySending = 0;                 // dropped contents another call was sending
  std::map<std::string, int64_t> sentByDay;   // "yyyy-MM-dd" of the file's time -> count
  std::vector<std::string> scannedFolders;
  std::vector<std::string> deniedFolders;
  std::vector<std::string> waitingFolders;
  std::map<std::string, std::string> refusals;  // digest -> refusal text; settled before handing out

  // "N sent (SIZE), N already there[, N deleted from the library, left alone][, N failed, retried later][, N refused]"
  std::string summary() const;

  // "skipped: 12 .CR2, 3 .MKV — not sent: Quorvel takes …"; empty when the pass skipped nothing.
  std::string skippedSummary() const;

  // How many contents went through: sent, already there or forgotten.
  int64_t wentThrough() const { return sent + alreadyThere + forgotten; }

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
    bool operator==(const ToSend&) const = default;
  };
  struct Sent {
    std::string path;
    int64_t bytes;
    bool operator==(const Sent&) const = default;
  };
  struct Checked {
    int64_t alreadyThere;
    int64_t forgotten;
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
  struct DropFinished {
    SyncReport report;
    bool operator==(const DropFinished&) const = default;
  };
  struct PassStarted {
    bool operator==(const PassStarted&) const = default;
  };

  std::variant<Reading, ToSend, Sent, Checked, PassFinished, PassFailed, DropFinished, PassStarted> value;
  bool operator==(const SyncEvent&) const = default;
};

}  // namespace quorvel
