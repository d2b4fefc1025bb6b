#include "setup/StatusReport.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/UploadLimit.h"
#include "folders/FileSystemKind.h"
#include "folders/FolderWalk.h"
#include "folders/Scanner.h"
#include "service/ClientVersion.h"
#include "support/ByteCount.h"
#include "support/Clock.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// A moment in local time, to the minute: "2026-12-16 15:40".
std::string toTheMinute(double seconds) { return localTime(seconds, "%Y-%m-%d %H:%M"); }

int64_t countOf(const StateCounts& counts, ContentState state) {
  const auto found = counts.byState.find(state);
  return found == counts.byState.end() ? 0 : found->second;
}

std::string folderState(const StatusReport::Folder& folder) {
  if (folder.missing) return "missing";
  if (folder.denied) return "denied";
  if (!folder.info.approved) return "waiting";
  return folder.info.since ? "fromNowOn" : "watching";
}

std::string lastPassLine(const std::optional<LastPass>& pass) {
  if (!pass) return "Last pass: none yet.";
  std::string line = "Last pass: " + toTheMinute(pass->endedAt);
  if (pass->failed) return line + ", failed: " + pass->error;
  const SyncReport& report = pass->report;
  line += ", " + counted(report.scanned.files, "file", "files") + " looked at: " + report.summary();
  if (report.scanned.unreadable > 0) {
    line += ", " + counted(report.scanned.unreadable, "file", "files") + " could not be read";
  }
  return line;
}

nlohmann::json lastPassJson(const std::optional<LastPass>& pass) {
  if (!pass) return nullptr;
  // The kept record, in the words `status --json` has always used: the
  // contents deleted in the library are "deletedThere", and a pass that did
  // not fail has no error.
  nlohmann::json json = pass->toJson();
  json["deletedThere"] = json["forgotten"];
  json.erase("forgotten");
  if (!pass->failed) json["error"] = nullptr;
  return json;
}

template <typename T>
nlohmann::json orNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

std::vector<StatusReport::Folder> StatusReport::foldersOf(StateStore& store, double sharePollEvery) {
  std::vector<Folder> result;
  for (auto& info : store.folderInfos()) {
    std::error_code error;
    // An unmounted share's mount point is not there either: one left where
    // the share was, or an empty one where files were known.
    const bool missing = !std::filesystem::is_directory(info.path, error) || Scanner::mountIsGone(store, info.path) ||
                         (FolderWalk::looksUnmounted(info.path) && store.holdsFiles(info.path));
    const bool denied = !missing && FolderWalk::rootIsDenied(info.path);
    const FileSystemKind kind = FileSystemKind::of(info.path);
    const std::optional<double> polledEvery = kind.polled() ? std::optional<double>(sharePollEvery) : std::nullopt;
    const FolderCounts counts = store.folderCounts(info.path);
    const auto lastWalk = store.folderWalkedAt(info.path);
    result.push_back(Folder{std::move(info), denied, missing, polledEvery, kind.type(), counts, lastWalk});
  }
  return result;
}

StatusReport StatusReport::gather(StateStore& store, const std::string& stateDir, const std::string& api,
                                  const LogFunction& log, double sharePollEvery) {
  StatusReport report;
  report.stateDir = stateDir;
  report.api = api;
  report.sender = RunLock::holder(stateDir);
  report.lastPass = LastPass::load(store, log);
  report.folders = foldersOf(store, sharePollEvery);
  report.counts = store.counts();
  report.unsent = store.unsent(unsentShown);
  return report;
}

std::string StatusReport::folderLine(const Folder& folder) {
  std::string line = shortPath(folder.info.path);
  if (folder.missing) return line + " (not there: deleted, or its disk not mounted; watched for its return)";
  if (folder.denied) return line + " (cannot be read: the system has not given Quorvel access)";
  if (!folder.info.approved) {
    return line + " (waiting for confirmation: " +
           counted(folder.info.foundFiles.value_or(0), "photo or video", "photos and videos") + ", " +
           byteCount(folder.info.foundBytes.value_or(0)) + ")";
  }
  const std::string polled =
      folder.polledEvery ? "looked at every " + secondsText(*folder.polledEvery) + " s: network share" : "";
  if (folder.info.since) return line + " (only what arrives from now on" + (polled.empty() ? "" : "; " + polled) + ")";
  return polled.empty() ? line : line + " (" + polled + ")";
}

std::string StatusReport::notConnectedLine(const std::string& api) {
  return "Not connected to " + api + ": run `quorvel-sync login` first.";
}

namespace {

// "Uploads: limited to 5 MB/s", and with a timetable what holds now and the timetable.
std::string uploadsLine(const StatusReport::Uploads& uploads) {
  const std::string now = uploads.rateNow ? "limited to " + UploadLimit::describe(*uploads.rateNow) : "not limited";
  if (!uploads.timetable) return "Uploads: " + now;
  return "Uploads: " + now + " now (timetable " + uploads.limit + ")";
}

}  // namespace

std::string StatusReport::text() const {
  std::string text;
  // File names and the service's texts may hold control characters: never passed to the terminal.
  const auto add = [&text](const std::string& line) { text += printable(line) + "\n"; };
  switch (account.state) {
    case Account::State::connected:
      add("Connected as " + account.email + " (library " + account.libraryId + ") at " + api);
      break;
    case Account::State::notConnected: add(notConnectedLine(api)); break;
    case Account::State::offline:
      add("Offline: " + account.problem + " (what follows is this computer's own record)");
      break;
    case Account::State::unknown: add("Account at " + api + ": " + account.problem); break;
  }
  add(sender ? "Sending now: " + RunLock::describe(sender) : "Sending now: nothing (no daemon is running)");
  if (paused) {
    add((pausedSince ? "Paused since " + localTime(*pausedSince, "%Y-%m-%d %H:%M") : std::string("Paused")) +
        ": nothing is sent until `quorvel-sync resume`");
  }
  add(uploadsLine(uploads));
  add(lastPassLine(lastPass));
  if (lastPass && !lastPass->failed) {
    if (const std::string skipped = lastPass->report.skippedSummary(); !skipped.empty()) add("  " + skipped);
  }
  if (folders.empty()) add("No folders are watched. Add one with `quorvel-sync add PATH`.");
  for (const auto& folder : folders) add(folderLine(folder));
  add("Files: " + std::to_string(counts.files) + " known, " + std::to_string(counts.unhashed) + " not read yet");
  add("Contents: " + std::to_string(countOf(counts, ContentState::pending)) + " to send (" +
      byteCount(counts.pendingBytes) + "), " + std::to_string(countOf(counts, ContentState::done)) +
      " in the library, " + std::to_string(countOf(counts, ContentState::deletedThere)) + " deleted there, " +
      std::to_string(countOf(counts, ContentState::failed)) + " failed, " +
      std::to_string(countOf(counts, ContentState::refused)) + " refused");
  for (const auto& content : unsent) {
    const bool refused = content.state == ContentState::refused;
    add("  " + shortPath(content.path) + (refused ? ": refused" : ": failed") +
        (content.error.empty() ? "" : " (" + content.error + ")") + "; offered again " + toTheMinute(content.nextTry) +
        (refused ? ", or now with `quorvel-sync retry-refused`" : ""));
  }
  return text;
}

namespace {

nlohmann::json folderList(const std::vector<StatusReport::Folder>& folders) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& folder : folders) {
    list.push_back({{"path", folder.info.path},
                    {"state", folderState(folder)},
                    {"followed", folder.polledEvery ? "polled" : "watched"},
                    {"pollInterval", orNull(folder.polledEvery)},
                    {"fileSystem", folder.fileSystem},
                    {"since", orNull(folder.info.since)},
                    {"foundFiles", orNull(folder.info.foundFiles)},
                    {"foundBytes", orNull(folder.info.foundBytes)},
                    {"waiting", folder.counts.waiting},
                    {"sent", folder.counts.sent},
                    {"refused", folder.counts.refused},
                    {"lastWalk", orNull(folder.lastWalk)}});
  }
  return list;
}

const char* accountStateName(StatusReport::Account::State state) {
  using State = StatusReport::Account::State;
  switch (state) {
    case State::connected: return "connected";
    case State::notConnected: return "not connected";
    case State::offline: return "offline";
    case State::unknown: return "unknown";
  }
  return "unknown";
}

// The sender's process as scripts name it: the app, the daemon, or the tool's own sync or send.
const char* processName(const std::optional<RunLock::Holder>& sender) {
  if (!sender) return "none";
  if (sender->who == RunLock::appHolder) return "app";
  if (sender->who == RunLock::daemonHolder) return "daemon";
  return "tool";
}

// What the sender does, its holds first: they keep a pass from sending
// whatever it was doing. None when it does not say (a tool's sync or send).
nlohmann::json activityName(const StatusReport& report) {
  if (!report.activity) return nullptr;
  const SenderEvent::Hello& hello = report.activity->hello;
  if (report.paused || hello.pausedSince) return "paused";
  if (hello.held) return "held";
  if (hello.offline) return "offline";
  if (!report.passRunning) return "idle";
  return report.activity->pass.toSend > 0 ? "sending" : "reading";
}

nlohmann::json senderJson(const StatusReport& report) {
  const auto& sender = report.sender;
  const SenderEvent::Hello* hello = report.activity ? &report.activity->hello : nullptr;
  nlohmann::json offline = nullptr;
  if (hello && hello->offline) offline = {{"reason", *hello->offline}, {"nextTry", orNull(report.activity->nextTry)}};
  nlohmann::json held = nullptr;
  if (hello && hello->held) held = {{"by", "network"}, {"reason", *hello->held}};
  const std::optional<double> pausedSince = report.paused ? report.pausedSince : std::nullopt;
  return {{"process", processName(sender)},
          {"pid", sender ? nlohmann::json(sender->pid) : nlohmann::json(nullptr)},
          {"who", sender ? nlohmann::json(sender->who) : nlohmann::json(nullptr)},
          {"activity", activityName(report)},
          {"pausedSince", sender ? orNull(pausedSince) : nlohmann::json(nullptr)},
          {"offline", offline},
          {"held", held}};
}

nlohmann::json progressJson(int64_t done, int64_t of) { return {{"done", done}, {"of", of}}; }

// The bytes are those of the uploads going on, counted as they go out; a
// pass with nothing to send has none.
nlohmann::json passJson(const SenderActivity::Now& now) {
  const SenderActivity::PassCounts& pass = now.pass;
  const bool sending = pass.toSendBytes > 0;
  nlohmann::json bytes = sending ? progressJson(now.bytes.sentBytes, now.bytes.totalBytes) : progressJson(0, 0);
  bytes["perSecond"] = sending ? orNull(now.bytes.bytesPerSecond) : nlohmann::json(nullptr);
  bytes["secondsLeft"] = sending ? orNull(now.bytes.secondsLeft) : nlohmann::json(nullptr);
  return {{"read", progressJson(pass.read, pass.toRead)},
          {"sent", progressJson(pass.sent, pass.toSend)},
          {"bytes", std::move(bytes)}};
}

}  // namespace

std::string StatusReport::json() const {
  nlohmann::json unsentList = nlohmann::json::array();
  for (const auto& content : unsent) {
    unsentList.push_back({{"path", content.path},
                          {"size", content.size},
                          {"state", content.state == ContentState::refused ? "refused" : "failed"},
                          {"reason", content.error},
                          {"nextTry", content.nextTry}});
  }
  const bool connected = account.state == Account::State::connected;
  const nlohmann::json status{
      {"version", jsonVersion},
      {"productVersion", SyncVersion::current().version},
      {"stateDir", stateDir},
      {"api", api},
      {"account",
       {{"state", accountStateName(account.state)},
        {"connected", connected},
        {"email", connected ? nlohmann::json(account.email) : nlohmann::json(nullptr)},
        {"libraryId", connected ? nlohmann::json(account.libraryId) : nlohmann::json(nullptr)},
        {"problem", account.problem.empty() ? nlohmann::json(nullptr) : nlohmann::json(account.problem)}}},
      {"sender", senderJson(*this)},
      {"currentPass", passRunning && activity ? passJson(*activity) : nlohmann::json(nullptr)},
      {"paused", paused ? nlohmann::json{{"since", orNull(pausedSince)}} : nlohmann::json(nullptr)},
      {"uploads",
       {{"limit", uploads.limit.empty() ? nlohmann::json(nullptr) : nlohmann::json(uploads.limit)},
        {"rateNow", orNull(uploads.rateNow)}}},
      {"lastPass", lastPassJson(lastPass)},
      {"folders", folderList(folders)},
      {"files", {{"known", counts.files}, {"notRead", counts.unhashed}}},
      {"contents",
       {{"pending", countOf(counts, ContentState::pending)},
        {"pendingBytes", counts.pendingBytes},
        {"inLibrary", countOf(counts, ContentState::done)},
        {"deletedThere", countOf(counts, ContentState::deletedThere)},
        {"failed", countOf(counts, ContentState::failed)},
        {"refused", countOf(counts, ContentState::refused)}}},
      {"unsent", unsentList}};
  return printableJson(status.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) + "\n";
}

std::string StatusReport::foldersJson(const std::vector<Folder>& folders) {
  return printableJson(folderList(folders).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)) + "\n";
}

}  // namespace quorvel
