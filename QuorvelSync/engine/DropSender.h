#pragma once
// DropSender: files dropped by the user — each read (a symbolic link is not
// followed), recorded like a scanned file, and sent once, in one batch that
// also sends again contents deleted in the library. The report says what
// became of each file given, in the order given.
//
// Thread safety: drops may run at the same time as each other and as passes;
// a content another call is sending is left to it (alreadySending).

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/ActivityHold.h"
#include "engine/BatchSender.h"
#include "engine/ContentClaims.h"
#include "engine/EventRelay.h"
#include "engine/SyncReport.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

class DropSender {
 public:
  DropSender(StateStore& store, ContentClaims& claims, ActivityHold& hold, BatchSender& batches,
             const EventRelay& events, LogFunction log);

  // Sends `files` to the library `libraryId`. Raises SyncError when the
  // library refuses the device, and Cancelled; an unreachable library is
  // said per file (failed), and the files stay due for a pass.
  SyncReport send(const std::vector<std::string>& files, const std::string& libraryId, const std::stop_token& stop);

 private:
  // What reading the files of a drop found.
  struct Intake {
    std::map<std::string, Candidate> wanted;                     // by digest: one offer per content
    std::map<std::string, std::optional<ContentState>> before;  // each content's state before the drop
    std::vector<std::pair<size_t, std::string>> readFiles;      // index in report.dropped, digest
  };

  Intake read(const std::vector<std::string>& files, SyncReport& report, const std::stop_token& stop);
  // Reads and records one file, saying in report.dropped what it is.
  void readOne(const std::string& location, const std::vector<std::string>& folders, Intake& intake,
               SyncReport& report, const std::stop_token& stop);
  // Sends the claimed contents of a drop; returns why the library could not
  // be reached, empty when it could (the rest stays due for a pass).
  std::string sendClaimed(const ContentClaims::Claim& claimed, const std::string& libraryId, SyncReport& report,
                          const std::stop_token& stop);
  // Says in report.dropped what became of each file that was read; `ours`:
  // the contents this drop claimed.
  void settle(SyncReport& report, const Intake& intake, const std::set<std::string>& ours,
              const std::string& unreachable) const;

  StateStore& store_;
  ContentClaims& claims_;
  ActivityHold& hold_;
  BatchSender& batches_;
  const EventRelay& events_;
  const LogFunction log_;
};

}  // namespace quorvel
