#pragma once
// LastPass: what the most recent pass over the folders did, kept in the state
// file so that `status` (and anything else that opens the state) can say it
// after the process that ran the pass has ended.

#include <nlohmann/json.hpp>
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
  // What a pass that ended did: its counters, and the skipped kinds with
  // their counts (the first file of each kind is not kept).
  SyncReport report;

  // Records a pass that ended with `report`, or one that failed with `error`.
  static void saveDone(StateStore& store, const SyncReport& report, double endedAt);
  static void saveFailed(StateStore& store, const SyncError& error, double endedAt);
  // The last recorded pass; none when no pass ended yet or the record cannot
  // be read (said to `log`).
  static std::optional<LastPass> load(StateStore& store, const LogFunction& log);

  // The record as it is kept in the state: when it ended, whether it failed
  // and why, its counters, and the skipped kinds with their counts.
  nlohmann::json toJson() const;

  bool operator==(const LastPass&) const = default;

 private:
  void save(StateStore& store) const;
};

}  // namespace quorvel
