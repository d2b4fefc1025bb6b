#include "engine/LastPass.h"

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

constexpr const char* kKey = "lastPass";

}  // namespace

void LastPass::saveDone(StateStore& store, const SyncReport& report, double endedAt) {
  LastPass pass;
  pass.endedAt = endedAt;
  pass.files = report.scanned.files;
  pass.sent = report.sent;
  pass.sentBytes = report.sentBytes;
  pass.alreadyThere = report.alreadyThere;
  pass.forgotten = report.forgotten;
  pass.failedContents = report.failed;
  pass.refused = report.rejected;
  pass.unreadable = report.scanned.unreadable;
  for (const auto& [kind, files] : report.scanned.skipped) pass.skipped[kind] = files.count;
  pass.save(store);
}

void LastPass::saveFailed(StateStore& store, const SyncError& error, double endedAt) {
  LastPass pass;
  pass.endedAt = endedAt;
  pass.failed = true;
  pass.error = error.description();
  pass.save(store);
}

void LastPass::save(StateStore& store) const {
  const nlohmann::json record{{"endedAt", endedAt},       {"failed", failed},
                              {"error", error},           {"files", files},
                              {"sent", sent},             {"sentBytes", sentBytes},
                              {"alreadyThere", alreadyThere}, {"forgotten", forgotten},
                              {"failedContents", failedContents}, {"refused", refused},
                              {"unreadable", unreadable}, {"skipped", skipped}};
  // Paths and errors may hold bytes that are not UTF-8: replaced, not refused.
  store.setMeta(kKey, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<LastPass> LastPass::load(StateStore& store, const LogFunction& log) {
  const auto text = store.meta(kKey);
  if (!text) return std::nullopt;
  const auto record = nlohmann::json::parse(*text, nullptr, false);
  if (!record.is_object()) {
    log("state: the record of the last pass cannot be read; ignored");
    return std::nullopt;
  }
  try {
    LastPass pass;
    pass.endedAt = record.at("endedAt").get<double>();
    pass.failed = record.at("failed").get<bool>();
    pass.error = record.at("error").get<std::string>();
    pass.files = record.at("files").get<int64_t>();
    pass.sent = record.at("sent").get<int64_t>();
    pass.sentBytes = record.at("sentBytes").get<int64_t>();
    pass.alreadyThere = record.at("alreadyThere").get<int64_t>();
    pass.forgotten = record.at("forgotten").get<int64_t>();
    pass.failedContents = record.at("failedContents").get<int64_t>();
    pass.refused = record.at("refused").get<int64_t>();
    pass.unreadable = record.at("unreadable").get<int64_t>();
    pass.skipped = record.at("skipped").get<std::map<std::string, int64_t>>();
    return pass;
  } catch (const nlohmann::json::exception& error) {
    log(std::string("state: the record of the last pass cannot be read (") + error.what() + "); ignored");
    return std::nullopt;
  }
}

}  // namespace quorvel
