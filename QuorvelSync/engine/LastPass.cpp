#include "engine/LastPass.h"

#include <nlohmann/json.hpp>

#include <string>

#include "support/JsonNumber.h"

namespace quorvel {

namespace {

constexpr const char* kKey = "lastPass";

// The count at `key`: a whole number within range, or the record is unreadable
// (a state file may come from anyone: 1e300 must not become a count).
int64_t count(const nlohmann::json& record, const char* key) {
  const auto number = exactWholeNumber(record.at(key));
  if (!number) throw nlohmann::json::type_error::create(302, std::string(key) + " is not a whole number", &record);
  return *number;
}

// The same for a count that a record from an older version does not hold: 0 then.
int64_t countIfKept(const nlohmann::json& record, const char* key) {
  return record.contains(key) ? count(record, key) : 0;
}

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
          {"leftOut", report.scanned.leftOut},
          {"hiddenFiles", report.scanned.passedOver.hiddenFiles},
          {"hiddenFolders", report.scanned.passedOver.hiddenFolders},
          {"systemFolders", report.scanned.passedOver.systemFolders}};
}

void LastPass::save(StateStore& store) const {
  const nlohmann::json record = toJson();
  // Paths and errors may hold bytes that are not UTF-8: replaced, not refused.
  store.setMeta(kKey, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<LastPass> LastPass::load(StateStore& store, const LogFunction& log) {
  const auto text = store.meta(kKey);
  if (!text) return std::nullopt;
  const auto record = nlohmann::json::parse(*text, nullptr, false);
  if (!record.is_object()) {
    log("! state: the record of the last pass cannot be read; ignored");
    return std::nullopt;
  }
  try {
    LastPass pass;
    pass.endedAt = record.at("endedAt").get<double>();
    pass.failed = record.at("failed").get<bool>();
    pass.error = record.at("error").get<std::string>();
    SyncReport& report = pass.report;
    report.scanned.files = count(record, "files");
    report.sent = count(record, "sent");
    report.sentBytes = count(record, "sentBytes");
    report.alreadyThere = count(record, "alreadyThere");
    report.deletedThere = count(record, "forgotten");
    report.failed = count(record, "failedContents");
    report.refused = count(record, "refused");
    report.scanned.unreadable = count(record, "unreadable");
    // Recorded since .quorvelignore files came: a record from before has none.
    report.scanned.leftOut = countIfKept(record, "leftOut");
    // Recorded since hidden and system entries are counted.
    report.scanned.passedOver = {countIfKept(record, "hiddenFiles"), countIfKept(record, "hiddenFolders"),
                                 countIfKept(record, "systemFolders")};
    const auto& skipped = record.at("skipped");
    for (const auto& entry : skipped.items()) report.scanned.skipped[entry.key()].count = count(skipped, entry.key().c_str());
    return pass;
  } catch (const nlohmann::json::exception& error) {
    log(std::string("! state: the record of the last pass cannot be read (") + error.what() + "); ignored");
    return std::nullopt;
  }
}

}  // namespace quorvel
