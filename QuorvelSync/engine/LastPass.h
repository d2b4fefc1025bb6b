#pragma once
// LastPass: what the most recent pass over the folders did, kept in the state
// file so that `status` (and anything else that opens the state) can say it
// after the process that ran the pass has ended.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/SyncReport.h"
#include "state/StateStore.h"
#include "support/LogFunction.h"

namespace quorvel {

struct LastPass {
  double endedAt = 0;
  bool failed = false;  // the pass ended on an error before it was done
  std::string error;    // that error's description
  int64_t files = 0;    // media files considered
  int64_t sent = 0;
  int64_t sentBytes = 0;
  int64_t alreadyThere = 0;
  int64_t forgotten = 0;
  int64_t failedContents = 0;
  int64_t refused = 0;
  int64_t unreadable = 0;
  std::map<std::string, int64_t> skipped;  // kind -> count

  // Records a pass that ended with `report`, or one that failed with `error`.
  static void saveDone(StateStore& store, const SyncReport& report, double endedAt);
  static void saveFailed(StateStore& store, const SyncError& error, double endedAt);
  // The last recorded pass; none when no pass ended yet or the record cannot
  // be read (said to `log`).
  static std::optional<LastPass> load(StateStore& store, const LogFunction& log);

  bool operator==(const LastPass&) const = default;

 private:
  void save(StateStore& store) const;
};

}  // namespace quorvel
