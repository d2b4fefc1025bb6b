/*
 * Turns the outcome of a pass into one JSON text under a single meta key, so each save replaces
 * the record before it. toJson() and load() must agree on key names and types. Counters that
 * toJson() leaves out, such as hashed or sentByDay, come back from load() with their default
 * values.
 */
#include "engine/LastPass.h"

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

constexpr const char* kKey = "lastPass";

}  // namespace

void LastPass::saveDone(StateStore& store, const SyncReport& report, double endedAt) {
  LastPass{endedAt, false, "", report}.save(store);
}

void LastPass::saveFailed(StateStore& store, const SyncError& error, double endedAt) {
  LastPass{endedAt, true, error.description(), {}}.save(store);
}

nlohmann::json LastPass::toJson() const {
  nlohmann::json skipped = nlohmann::json::object();
  for (const auto& [kind, files] : report.scanned.skipped) skipped[kind] = files.count;
  // Some keys differ from the fields: "failed" is the pass's flag, so the count is
  // "failedContents", and deletedThere is kept as "forgotten". Renaming a key makes records
  // already stored unreadable to load().
  return {{"endedAt", endedAt},
          {"failed", failed},
          {"error", error},
          {"files", report.scanned.files},
          {"sent", report.sent},
          {"sentBytes", report.sentBytes},
          {"alreadyThere", report.alreadyThere},
          {"forgotten", report.deletedThere},
          {"failedContents", report.failed},
          {"refused", report.refused},
          {"unreadable", report.scanned.unreadable},
          {"skipped", skipped},
          {"leftOut", report.scanned.leftOut}};
}

void LastPass::save(StateStore& store) const {
  const nlohmann::json record = toJson();
  // Paths and errors may hold bytes that are not UTF-8: replaced, not refused.
  store.setMeta(kKey, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<LastPass> LastPass::load(StateStore& store, const LogFunction& log) {
  const auto text = store.meta(kKey);
  if (!text) return std::nullopt;
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // fails the next check.
  const auto record = nlohmann::json::parse(*text, nullptr, false);
  if (!record.is_object()) {
    log("state: the record of the last pass cannot be read; ignored");
    return std::nullopt;
  }
  try {
    LastPass pass;
    // at() throws on a missing key and get() on a wrong type, so one bad field drops the whole
    // record rather than returning it half filled. A key added later needs a default, as leftOut
    // has.
    pass.endedAt = record.at("endedAt").get<double>();
    pass.failed = record.at("failed").get<bool>();
    pass.error = record.at("error").get<std::string>();
    SyncReport& report = pass.report;
    report.scanned.files = record.at("files").get<int64_t>();
    report.sent = record.at("sent").get<int64_t>();
    report.sentBytes = record.at("sentBytes").get<int64_t>();
    report.alreadyThere = record.at("alreadyThere").get<int64_t>();
    report.deletedThere = record.at("forgotten").get<int64_t>();
    report.failed = record.at("failedContents").get<int64_t>();
    report.refused = record.at("refused").get<int64_t>();
    report.scanned.unreadable = record.at("unreadable").get<int64_t>();
    // Recorded since .quorvelignore files came: a record from before has none.
    report.scanned.leftOut = record.value("leftOut", int64_t{0});
    for (const auto& [kind, count] : record.at("skipped").items()) report.scanned.skipped[kind].count = count.get<int64_t>();
    return pass;
  } catch (const nlohmann::json::exception& error) {
    log(std::string("state: the record of the last pass cannot be read (") + error.what() + "); ignored");
    return std::nullopt;
  }
}

}  // namespace quorvel
