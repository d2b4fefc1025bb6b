#include "setup/SenderCommands.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <variant>

#include "folders/MediaFiles.h"
#include "folders/SharePoller.h"
#include "setup/FolderTexts.h"
#include "setup/PassProgress.h"
#include "setup/StatusReport.h"
#include "setup/VerificationTexts.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/Paths.h"
#include "support/Text.h"
#include "support/ThreadSafety.h"

namespace quorvel {

namespace {

using Command = ControlRequest::Command;

// What became of one file given to `send`, and whether that is what was asked.
std::pair<std::string, bool> droppedText(const DroppedFile& file) {
  using Kind = DroppedFile::Kind;
  const std::string detail = file.detail.empty() ? "" : " (" + file.detail + ")";
  switch (file.kind) {
    case Kind::sent: return {"sent", true};
    case Kind::sentAgain: return {"sent again (it had been deleted from your library)", true};
    case Kind::alreadyThere: return {"already in your library", true};
    case Kind::missing: return {"no such file", false};
    case Kind::notAFile:
      return {"not a plain file: give the file itself (links are not followed; folders are watched with "
              "`quorvel-sync add`)", false};
    case Kind::notMedia:
      return {std::string("not a photo or video Quorvel takes: it takes ") + MediaFiles::takenKinds, false};
    case Kind::tooLarge: return {"too large: Quorvel sends files up to 5 GiB", false};
    case Kind::unreadable: return {"cannot be read" + detail, false};
    case Kind::failed: return {"not sent" + detail + "; the next pass tries again", false};
    case Kind::refused: return {"refused by the library" + detail, false};
  }
  return {"", false};
}

// The engine's events of one call drawn as the progress line, when the
// request asked for one (quiet shows none).
class CallProgress {
 public:
  // The callback keeps a reference to `output`, so the output must outlive this object.
  CallProgress(const ControlRequest& request, CommandOutput& output)
      : wanted_(request.progress && request.verbosity != ControlRequest::Verbosity::quiet),
        line_(wanted_ ? PassProgress::Show([&output](const std::string& text) { output.progress(text); })
                      : PassProgress::Show()) {}

  SyncEngine::EventFunction events() {
    // The returned function holds `this`: the object has to stay alive for as long as the engine
    // may call it, which is why send and sync keep it on their stack around the call.
    if (!wanted_) return {};
    return [this](const SyncEvent& event) { line_.event(event); };
  }
  void finish() { line_.finish(); }

 private:
  // Declared before line_ because members are initialized in this order and line_'s initializer
  // reads it.
  const bool wanted_;
  PassProgress line_;
};

// A verification's progress drawn as the line, when the request asked for
// one: redrawn as often as a pass's (PassProgress::redrawEvery).
class VerifyProgress {
 public:
  VerifyProgress(const ControlRequest& request, CommandOutput& output)
      : wanted_(request.progress && request.verbosity != ControlRequest::Verbosity::quiet), output_(output) {}

  Verification::Progress function() {
    if (!wanted_) return {};
    return [this](const Verification::Tally& tally) { show(tally); };
  }
  void finish() {
    if (shown_) output_.progress("");
  }

 private:
  // Called on the verification's own thread alone.
  void show(const Verification::Tally& tally) {
    const auto now = PassProgress::Clock::now();
    const bool newFolder = tally.folder != folder_;
    if (shown_ && !newFolder && now - lastShown_ < PassProgress::redrawEvery) return;
    folder_ = tally.folder;
    lastShown_ = now;
    shown_ = true;
    output_.progress(VerificationTexts::progress(tally));
  }

  const bool wanted_;
  CommandOutput& output_;
  bool shown_ = false;
  std::string folder_;
  PassProgress::Clock::time_point lastShown_;
};

// The files a call's events name refused or failed, in the order told: a
// sync names them besides its counts. Events come from several threads.
class NotDone {
 public:
  // Hears the call's events, and hands each on to `next`.
  SyncEngine::EventFunction events(SyncEngine::EventFunction next) {
    return [this, next = std::move(next)](const SyncEvent& event) {
      if (const auto* refused = std::get_if<SyncEvent::Refused>(&event.value)) {
        add({refused->path, DroppedFile::Kind::refused, refused->reason});
      } else if (const auto* failed = std::get_if<SyncEvent::Failed>(&event.value)) {
        add({failed->path, DroppedFile::Kind::failed, failed->reason});
      }
      if (next) next(event);
    };
  }
  std::vector<DroppedFile> files() const EXCLUDES(mutex_) {
    Lock hold(mutex_);
    return files_;
  }

 private:
  void add(DroppedFile file) EXCLUDES(mutex_) {
    Lock hold(mutex_);
    files_.push_back(std::move(file));
  }

  mutable Mutex mutex_;
  std::vector<DroppedFile> files_ GUARDED_BY(mutex_);
};

// A request's answer written on the control socket.
class ReplyOutput : public CommandOutput {
 public:
  explicit ReplyOutput(ControlReply& reply) : reply_(reply) {}
  // A client that went away is not written to again: its stop token ends the work.
  void out(std::string_view text) override { reply_.out(text); }
  void err(std::string_view text) override { reply_.err(text); }
  void progress(std::string_view text) override { reply_.progress(text); }

 private:
  ControlReply& reply_;
};

std::vector<std::string> absoluteArguments(const ControlRequest& request) {
  std::vector<std::string> paths;
  paths.reserve(request.arguments.size());
  for (const auto& argument : request.arguments) paths.push_back(SenderCommands::absoluteIn(request.directory, argument));
  return paths;
}

}  // namespace

SenderCommands::SenderCommands(Sender sender) : sender_(std::move(sender)) {
  // An empty log function is replaced here, so later code calls the log without testing it.
  if (!sender_.log) sender_.log = silentLog();
}

std::string SenderCommands::absoluteIn(const std::string& directory, const std::string& path) {
  const std::filesystem::path given(path);
  // The normalizing works on the text alone: nothing has to exist and no link is resolved.
  if (given.is_absolute()) return given.lexically_normal().string();
  // `directory` must itself be absolute for the result to be. "/home/ana" with "../bo/./a.jpg"
  // gives "/home/bo/a.jpg".
  return (std::filesystem::path(directory) / given).lexically_normal().string();
}

std::string SenderCommands::usageText(const std::string& command, const std::string& what) {
  const std::string helpOf = command == "help" ? "" : " " + command;
  return "quorvel-sync: " + printable(what) + "\nTry 'quorvel-sync" + printable(helpOf) + " --help'.\n";
}

std::string SenderCommands::notWatchedText(const std::string& command, const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    return usageText(command, shortPath(path) + " is a file, not a watched folder: send it with `quorvel-sync send`");
  }
  return usageText(command, shortPath(path) + " is not a watched folder: add it with `quorvel-sync add`");
}

std::string SenderCommands::errorText(const SyncError& error, bool verbose) {
  // A refusal carries the service's message: kept to one printable line.
  std::string text = printable(error.description()) + "\n";
  if (verbose && !error.detail().empty()) text += "(" + printable(error.detail()) + ")\n";
  return text;
}

int SenderCommands::statusAfter(const SyncError& error) {
  // Only signedOut has a status of its own, so a script can tell "connect first" from other
  // failures.
  switch (error.kind()) {
    case SyncError::Kind::signedOut:
      return ControlAnswer::notConnected;
    case SyncError::Kind::refusedHere:  // an address the key may not travel to: the user's to change
    case SyncError::Kind::refused:
    case SyncError::Kind::transient:
    case SyncError::Kind::state:
    case SyncError::Kind::keyStore:
    case SyncError::Kind::denied:
    case SyncError::Kind::expired:
      return ControlAnswer::failure;
  }
  return ControlAnswer::failure;
}

// The reply supplies both the output and the stop token. SyncError has already become a status
// inside run, so only a cancelled request needs handling here.
int SenderCommands::answer(const ControlRequest& request, ControlReply& reply) const {
  ReplyOutput output(reply);
  try {
    return run(request, output, reply.stopToken());
  } catch (const Cancelled&) {
    // Said once the work has let go of what it held (the contents it was
    // sending are free for the next request or pass).
    sender_.log(std::string("control socket: ") + ControlRequest::name(request.command) + " stopped before its end");
    // Raised again because a stopped request has no exit status to return.
    throw;
  }
}

int SenderCommands::run(const ControlRequest& request, CommandOutput& output, std::stop_token stop) const {
  try {
    switch (request.command) {
      case Command::send: return send(request, output, stop);
      case Command::sync: return sync(request, output, stop);
      case Command::status: return status(request, output, stop);
      case Command::retryRefused: return retryRefused(output);
      case Command::verify: return verify(request, output, stop);
      case Command::show:
      case Command::foldersChanged:
      case Command::settingsChanged:
      case Command::events:
        break;  // the endpoint's, not a command's
    }
    output.err(std::string(ControlRequest::name(request.command)) + " is not a command of the sender.\n");
    return ControlAnswer::usage;
  } catch (const SyncError& error) {
    output.err(errorText(error, request.verbosity == ControlRequest::Verbosity::verbose));
    return statusAfter(error);
  }
}

SyncEngine& SenderCommands::engine() const {
  // A mistake in how the sender was set up, not a user's error: logic_error is not a SyncError, so
  // it passes run's handler and reaches the caller.
  if (!sender_.engine) throw std::logic_error("send and sync need the engine that sends");
  return *sender_.engine;
}

int SenderCommands::send(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const {
  if (request.arguments.empty()) {
    output.err("Name the files to send: quorvel-sync send FILE...\n");
    return ControlAnswer::usage;
  }
  if (saidPaused(output)) return ControlAnswer::failure;
  CallProgress progress(request, output);
  const SyncReport report = engine().sendFiles(absoluteArguments(request), stop, progress.events());
  progress.finish();
  bool allDone = true;
  for (const auto& file : report.dropped) {
    const auto [text, done] = droppedText(file);
    if (!done || request.verbosity != ControlRequest::Verbosity::quiet) {
      const std::string line = printable(shortPath(file.path) + ": " + text) + "\n";
      if (done) {
        output.out(line);
      } else {
        output.err(line);
      }
    }
    allDone = allDone && done;
  }
  if (report.sent + report.alreadyThere > 0) output.out(report.summary() + "\n");
  return allDone ? ControlAnswer::success : ControlAnswer::failure;
}

int SenderCommands::sync(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const {
  const auto asked = watchedFolders(request, output);
  if (!asked) return ControlAnswer::usage;
  std::optional<ChangedFolders> folders;
  if (!asked->empty()) {
    folders.emplace();
    for (const auto& folder : *asked) (*folders)[folder] = FolderChanges::everything();
  }
  if (saidPaused(output)) return ControlAnswer::failure;
  CallProgress progress(request, output);
  NotDone notDone;
  const SyncReport report = engine().sync(folders, stop, notDone.events(progress.events()));
  progress.finish();
  return reportPass(report, notDone.files(), output);
}

std::optional<std::vector<std::string>> SenderCommands::watchedFolders(const ControlRequest& request,
                                                                      CommandOutput& output) const {
  std::vector<std::string> folders;
  if (request.arguments.empty()) return folders;
  const auto watched = sender_.store->folders();
  for (const auto& argument : absoluteArguments(request)) {
    const std::string folder = StateStore::canonicalFolder(argument);
    if (std::find(watched.begin(), watched.end(), folder) == watched.end()) {
      output.err(notWatchedText(ControlRequest::name(request.command), folder));
      return std::nullopt;
    }
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

int SenderCommands::verify(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const {
  const auto folders = watchedFolders(request, output);
  if (!folders) return ControlAnswer::usage;
  VerifyProgress progress(request, output);
  const auto report = engine().verify({*folders, request.rehash, request.dryRun}, stop, progress.function());
  progress.finish();
  const bool sendingNow = !report.dryRun && report.sentAgain > 0 && sender_.sendDue;
  if (sendingNow) sender_.sendDue();
  output.err(VerificationTexts::unreadText(report));
  output.out(request.json ? VerificationTexts::json(report) : VerificationTexts::text(report, sendingNow));
  return report.complete() ? ControlAnswer::success : ControlAnswer::failure;
}

bool SenderCommands::saidPaused(CommandOutput& output) const {
  std::optional<double> since;
  if (!sender_.paused || !sender_.paused(since)) return false;
  output.err("Sending is paused" + (since ? " since " + localTime(*since, "%Y-%m-%d %H:%M") : std::string()) +
             ": nothing is sent until `quorvel-sync resume`.\n");
  return true;
}

int SenderCommands::reportPass(const SyncReport& report, const std::vector<DroppedFile>& notDone,
                               CommandOutput& output) {
  // Named up to a screenful; `status` lists the latest of them too.
  constexpr size_t kNamedAtMost = 10;
  for (size_t i = 0; i < notDone.size() && i < kNamedAtMost; ++i) {
    output.err(printable(shortPath(notDone[i].path) + ": " + droppedText(notDone[i]).first) + "\n");
  }
  if (notDone.size() > kNamedAtMost) {
    output.err("… and " + std::to_string(notDone.size() - kNamedAtMost) + " more (quorvel-sync status).\n");
  }
  for (const auto& folder : report.waitingFolders) {
    output.out(printable(shortPath(folder)) + " waits for confirmation (quorvel-sync confirm).\n");
  }
  for (const auto& folder : report.deniedFolders) {
    output.out(FolderTexts::accessDenied(folder));
  }
  for (const auto& folder : report.missingFolders) {
    output.out(printable(shortPath(folder)) + " is not there (deleted, or its disk not mounted).\n");
  }
  if (report.scanned.unreadable > 0) {
    output.out(counted(report.scanned.unreadable, "file", "files") + " could not be read (see the log).\n");
  }
  output.out(report.summary() + "\n");
  // Not a failure, but not sent either: a script that runs `sync` after a copy is told to come back.
  if (report.scanned.settling > 0) {
    output.out(counted(report.scanned.settling, "file is", "files are") +
               " still being written: the next pass sends " + (report.scanned.settling == 1 ? "it" : "them") + ".\n");
  }
  if (const std::string skipped = report.skippedSummary(); !skipped.empty()) output.out(skipped + "\n");
  const bool incomplete = report.failed + report.refused + report.scanned.unreadable > 0 ||
                          !report.deniedFolders.empty() || !report.missingFolders.empty();
  return incomplete ? ControlAnswer::failure : ControlAnswer::success;
}

int SenderCommands::status(const ControlRequest& request, CommandOutput& output, const std::stop_token& stop) const {
  if (!request.arguments.empty()) {
    output.err("status takes no arguments: quorvel-sync status [--json] [--timeout S]\n");
    return ControlAnswer::usage;
  }
  // The local state first: it is all there is when the service does not answer.
  auto report = StatusReport::gather(*sender_.store, sender_.stateDir, sender_.api, sender_.log,
                                     sender_.sharePollEvery ? sender_.sharePollEvery() : SharePoller::standardEverySeconds);
  if (sender_.uploads) report.uploads = sender_.uploads();
  if (sender_.paused) report.paused = sender_.paused(report.pausedSince);
  if (sender_.activity) {
    report.activity = sender_.activity->now();
    report.passRunning = sender_.engine && sender_.engine->passesRunning() > 0;
  }
  report.account = account(request.timeout.value_or(standardStatusTimeout), stop);
  output.out(request.json ? report.json() : report.text());
  return report.account.state == StatusReport::Account::State::notConnected ? ControlAnswer::notConnected
                                                                            : ControlAnswer::success;
}

StatusReport::Account SenderCommands::account(double deadline, const std::stop_token& stop) const {
  using State = StatusReport::Account::State;
  try {
    const auto me = sender_.account ? sender_.account(stop, deadline) : std::nullopt;
    if (!me) return {State::notConnected, "", "", ""};
    return {State::connected, me->user.email, me->libraryId, ""};
  } catch (const SyncError& error) {
    switch (error.kind()) {
      // A refused key reads as not connected: no problem to tell beyond that.
      case SyncError::Kind::signedOut: return {State::notConnected, "", "", ""};
      // Its own words ("the service did not answer within 5 s"): the state says it is temporary.
      case SyncError::Kind::transient: return {State::offline, "", "", error.text()};
      case SyncError::Kind::refusedHere:
      case SyncError::Kind::refused:
      case SyncError::Kind::state:
      case SyncError::Kind::keyStore:
      case SyncError::Kind::denied:
      case SyncError::Kind::expired:
        break;
    }
    return {State::unknown, "", "", error.description()};
  }
}

int SenderCommands::retryRefused(CommandOutput& output) const {
  const int64_t count = sender_.store->retryRefused();
  if (count > 0 && sender_.sendDue) sender_.sendDue();
  output.out(counted(count, "refused file", "refused files") + (count == 1 ? " is" : " are") +
             " offered again at the next pass.\n");
  return ControlAnswer::success;
}

}  // namespace quorvel
