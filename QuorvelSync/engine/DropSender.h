#pragma once
// DropSender: files dropped by the user — each read (a symbolic link is not
// followed), recorded like a scanned file, and sent once, in one batch that
// also sends again contents deleted in the library. The report says what
// became of each file given, in the order given, once it is known.
//
// A drop that is stopped takes back what it recorded outside the watched
// folders and did not send, so that no later pass sends it; a file inside a
// watched folder stays that folder's.
//
// Thread safety: drops may run at the same time as each other and as passes.
// A content another call is sending is left to it, and its outcome there is
// the drop's (ContentClaims); one that call lets go, the drop sends itself.

#include <cstddef>
#include <map>
#include <optional>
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
  // One file of a drop that was read and recorded.
  struct ReadFile {
    size_t index;  // in report.dropped
    std::string path;
    std::string digest;
    std::string folder;  // the watched folder it is recorded under, or droppedFilesFolder
  };
  // What reading the files of a drop found.
  struct Intake {
    std::map<std::string, Candidate> wanted;                     // by digest: one offer per content
    std::map<std::string, std::optional<ContentState>> before;  // each content's state before the drop
    std::vector<ReadFile> readFiles;
  };
  using Outcomes = std::map<std::string, ContentOutcome>;  // by digest

  Intake read(const std::vector<std::string>& files, SyncReport& report, const std::stop_token& stop);
  // Reads and records one file, saying in report.dropped what it is.
  void readOne(const std::string& location, const std::vector<std::string>& folders, Intake& intake,
               SyncReport& report, const std::stop_token& stop);
  // Sends the wanted contents, awaiting those another call holds, until each
  // has its outcome; returns them.
  Outcomes sendAll(ContentClaims::Call& call, const Intake& intake, const std::string& libraryId, SyncReport& report,
                   const std::stop_token& stop);
  // Sends the claimed contents of a drop; each is settled, as failed when the
  // library cannot be reached (`unreachable` then says why, and nothing more
  // is offered).
  void sendClaimed(const ContentClaims::Claim& claimed, const std::string& libraryId, SyncReport& report,
                   std::string& unreachable, const std::stop_token& stop);
  // What other calls settled of the contents this drop awaits, counted in
  // `report`; returns those they let go, the drop's to send.
  std::vector<Candidate> hearElsewhere(ContentClaims::Call& call, const Intake& intake, SyncReport& report,
                                       Outcomes& outcomes, const std::stop_token& stop);
  // Says in report.dropped what became of each file that was read.
  void settle(SyncReport& report, const Intake& intake, const Outcomes& outcomes) const;
  // Leaves the contents the drop could not send due for a pass, even those
  // refused or deleted there before.
  void leaveForAPass(const Outcomes& outcomes);
  // After a stop: forgets the files recorded outside the watched folders
  // whose content did not go out.
  void takeBack(const Intake& intake);

  StateStore& store_;
  ContentClaims& claims_;
  ActivityHold& hold_;
  BatchSender& batches_;
  const EventRelay& events_;
  const LogFunction log_;
};

}  // namespace quorvel
