// The pass, the sending of what is due, the claim of contents in flight and
// the activity hold.
#include "engine/SyncEngine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include "engine/BackgroundSend.h"
#include "engine/LastPass.h"
#include "folders/MediaFiles.h"
#include "folders/Scanner.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/Text.h"
#include "support/Utf8.h"

namespace quorvel {

namespace {

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

void addScan(ScanReport& total, const ScanReport& scan) {
  total.files += scan.files;
  total.hashed += scan.hashed;
  total.settling += scan.settling;
  total.downloading += scan.downloading;
  total.downloadsDeferred += scan.downloadsDeferred;
  total.gone += scan.gone;
  total.unreadable += scan.unreadable;
  for (const auto& [kind, files] : scan.skipped) {
    SkippedFiles& sum = total.skipped[kind];
    if (sum.count == 0) sum.first = files.first;
    sum.count += files.count;
  }
}

}  // namespace

int64_t SyncEngine::totalBytes(const std::vector<Candidate>& candidates) {
  int64_t total = 0;
  for (const auto& candidate : candidates) total += candidate.size;
  return total;
}

void SyncEngine::rememberPass(const std::function<void()>& save) const {
  try {
    save();
  } catch (const SyncError& error) {
    log_("state: the outcome of the pass could not be recorded: " + error.description());
  }
}

void SyncEngine::rememberFailure(const std::exception_ptr& failure) const {
  try {
    std::rethrow_exception(failure);
  } catch (const SyncError& error) {
    rememberPass([&] { LastPass::saveFailed(*store_, error, nowSeconds()); });
  } catch (...) {
    // Cancelled, or not the library's failure: the last pass keeps its record.
  }
}

std::optional<double> SyncEngine::nextRetryIn(double passStartedAt) {
  // Counted from the pass's start: a content that fell due while the pass ran
  // was not among its candidates, and is due at once.
  const auto earliest = store_->earliestRetry(passStartedAt);
  if (!earliest) return std::nullopt;
  return std::max(0.0, *earliest - dueClock_());
}

void SyncEngine::logSkipped(const ScanReport& scanned) const {
  for (const auto& [kind, files] : scanned.skipped) {
    log_("not sent: " + std::to_string(files.count) + " " + kind + (files.count == 1 ? " file" : " files") +
         " (the first: " + files.first + "); Quorvel takes " + MediaFiles::takenKinds);
  }
}

std::string SyncEngine::newId() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += kHex[generator() & 0xF];
  return id;
}

const std::vector<double>& SyncEngine::defaultRetryWaits() {
  static const std::vector<double> waits{1, 4, 15};
  return waits;
}

SyncEngine::SyncEngine(std::shared_ptr<StateStore> store, APIClient api, int concurrency, std::vector<double> retryWaits,
                       std::shared_ptr<ActivityKeeper> activity, DownloadLimits downloadLimits, LogFunction log,
                       EventFunction events)
    : store_(std::move(store)), api_(std::move(api)), concurrency_(std::max(0, concurrency)),
      retryWaits_(std::move(retryWaits)), activity_(std::move(activity)), downloadLimits_(downloadLimits),
      log_(log ? std::move(log) : silentLog()), events_(events ? std::move(events) : [](const SyncEvent&) {}),
      dueClock_(nowSeconds) {}

thread_local const SyncEngine::EventFunction* SyncEngine::callEvents_ = nullptr;

void SyncEngine::announce(const SyncEvent& event) const {
  events_(event);
  if (callEvents_ && *callEvents_) (*callEvents_)(event);
}

SyncReport SyncEngine::sync(const std::optional<std::vector<std::string>>& folders, std::stop_token stop,
                            EventFunction callEvents) {
  const CallScope call(&callEvents);
  announce(SyncEvent{SyncEvent::PassStarted{}});
  try {
    return pass(folders, stop);
  } catch (const SyncError& error) {
    const SyncError confirmed = error.kind() == SyncError::Kind::signedOut ? confirmSignedOut(stop) : error;
    if (confirmed.kind() != SyncError::Kind::signedOut) announce(SyncEvent{SyncEvent::PassFailed{confirmed}});
    throw confirmed;
  }
}

SyncError SyncEngine::confirmSignedOut(const std::stop_token& stop) {
  // A proxy or a load balancer can answer 401 once: the key is forgotten only
  // when the service, asked who this is, refuses it too.
  try {
    api_.me(stop);
  } catch (const SyncError& again) {
    if (again.kind() != SyncError::Kind::signedOut) {
      log_("the device key was refused and the service cannot be asked again (" + again.description() + "): kept");
    }
    return again;
  }
  log_("the device key was refused once, but the service still knows it: kept, tried again later");
  return SyncError::transient("the device key was refused once");
}

Me SyncEngine::bindAccount(const std::stop_token& stop, bool logChange) {
  const Me me = api_.me(stop);
  if (store_->bind(api_.baseURL + "|" + me.user.id) && logChange) {
    log_("account " + me.user.email + ": starting from what the server says");
  }
  return me;
}

SyncReport SyncEngine::pass(const std::optional<std::vector<std::string>>& folders, const std::stop_token& stop) {
  const double startedAt = dueClock_();
  const std::string passId = newId();
  {
    Lock hold(mutex_);
    reports_[passId] = SyncReport();
  }
  try {
    const Me me = bindAccount(stop, true);
    if (const int64_t cleared = store_->clearFinishedParts(); cleared > 0) {
      log_("state: " + std::to_string(cleared) + " saved parts of finished uploads removed");
    }
    // Only an older version (or a crash between two commits) left such rows:
    // once per engine is enough, not a look at every file row in every pass.
    if (!repairedContents_.exchange(true)) {
      if (const int64_t repaired = store_->repairMissingContents(nowSeconds()); repaired > 0) {
        log_("state: " + std::to_string(repaired) + " recorded files had no content to send; they are offered again");
      }
    }
    Scanner scanner(*store_, settleSeconds_, downloadLimits_, log_,
                    [this](const std::string& folder, int64_t done, int64_t total) {
                      announce(SyncEvent{SyncEvent::Reading{folder, done, total}});
                    });
    const auto waitingList = store_->waitingFolders();
    const std::set<std::string> waiting(waitingList.begin(), waitingList.end());
    const std::vector<std::string> list = folders ? *folders : store_->folders();

    SyncReport report;
    for (const auto& folder : list) {
      if (waiting.count(folder)) report.waitingFolders.push_back(folder);
    }
    {
      // What each group of hashed files brought is offered while the scan goes on.
      BackgroundSend sending(
          [&, events = callEvents_](const std::stop_token& own) {
            const CallScope call(events);
            sendSoFar(passId, me.libraryId, own);
          },
          stop);
      for (const auto& folder : list) {
        if (waiting.count(folder)) continue;
        throwIfCancelled(stop);
        const ScanReport scan = scanner.scan(folder, 100, [&] { sending.poke(); }, stop);
        report.scannedFolders.push_back(folder);
        if (scan.accessDenied) report.deniedFolders.push_back(folder);
        if (scan.missing) report.missingFolders.push_back(folder);
        addScan(report.scanned, scan);
      }
      sending.finish();
    }
    logSkipped(report.scanned);
    sendSoFar(passId, me.libraryId, stop);
    // Files read again after the library found them changed are sent in this pass too.
    if (readAgainCount_.exchange(0) > 0) sendSoFar(passId, me.libraryId, stop);

    SyncReport sending;
    {
      Lock hold(mutex_);
      sending = reports_[passId];
    }
    settleRefusals(sending);
    report.sent = sending.sent;
    report.sentBytes = sending.sentBytes;
    report.alreadyThere = sending.alreadyThere;
    report.forgotten = sending.forgotten;
    report.failed = sending.failed;
    report.rejected = sending.rejected;
    report.sentByDay = sending.sentByDay;
    report.nextRetryIn = nextRetryIn(startedAt);
    rememberPass([&] { LastPass::saveDone(*store_, report, nowSeconds()); });
    announce(SyncEvent{SyncEvent::PassFinished{report}});
    {
      Lock hold(mutex_);
      reports_.erase(passId);
    }
    relinquish(passId);
    return report;
  } catch (...) {
    rememberFailure(std::current_exception());
    {
      Lock hold(mutex_);
      reports_.erase(passId);
    }
    relinquish(passId);
    throw;
  }
}

void SyncEngine::sendSoFar(const std::string& passId, const std::string& libraryId, const std::stop_token& stop) {
  SyncReport report;
  {
    Lock hold(mutex_);
    report = reports_[passId];
  }
  try {
    send(libraryId, report, passId, stop);
  } catch (...) {
    Lock hold(mutex_);
    reports_[passId] = report;  // counters gathered before the failure stay
    throw;
  }
  Lock hold(mutex_);
  reports_[passId] = report;
}

void SyncEngine::send(const std::string& libraryId, SyncReport& report, const std::optional<std::string>& holdFor,
                      const std::stop_token& stop) {
  const auto refusalStop = [&report] { return report.refusals.size() >= 20 && report.wentThrough() == 0; };
  if (refusalStop()) return;

  std::vector<Candidate> due;
  for (auto& candidate : store_->candidates(dueClock_())) {
    if (!report.refusals.count(candidate.sha256) && fileExists(candidate.path)) due.push_back(std::move(candidate));
  }
  const std::vector<Candidate> claimed = claim(due);
  if (claimed.empty()) return;
  const std::string holdId = holdFor.value_or(newId());
  acquire(holdId);
  try {
    log_(std::to_string(claimed.size()) + " files to check with the library");
    announce(SyncEvent{SyncEvent::ToSend{static_cast<int64_t>(claimed.size()), totalBytes(claimed)}});
    std::vector<Candidate> batch;
    int64_t batchTotal = 0;
    bool stopped = false;
    for (const auto& candidate : claimed) {
      batch.push_back(candidate);
      batchTotal += candidate.size;
      if (batch.size() >= batchFiles || batchTotal >= batchBytes) {
        sendBatch(batch, libraryId, report, false, stop);
        batch.clear();
        batchTotal = 0;
        if (refusalStop()) {
          stopped = true;
          break;
        }
      }
    }
    if (!stopped && !batch.empty()) sendBatch(batch, libraryId, report, false, stop);
  } catch (...) {
    release(claimed);
    if (!holdFor) relinquish(holdId);
    throw;
  }
  release(claimed);
  if (!holdFor) relinquish(holdId);
}

std::vector<Candidate> SyncEngine::claim(const std::vector<Candidate>& candidates) {
  Lock hold(mutex_);
  std::vector<Candidate> claimed;
  for (const auto& candidate : candidates) {
    if (inFlight_.insert(candidate.sha256).second) claimed.push_back(candidate);
  }
  return claimed;
}

void SyncEngine::release(const std::vector<Candidate>& candidates) {
  Lock hold(mutex_);
  for (const auto& candidate : candidates) inFlight_.erase(candidate.sha256);
}

void SyncEngine::settleRefusals(SyncReport& report) {
  if (report.refusals.empty()) return;
  const auto refusals = std::move(report.refusals);
  report.refusals.clear();
  if (report.wentThrough() < 1) {
    log_(std::to_string(refusals.size()) +
         " files refused and nothing else went through: kept as failed, asked again later");
    return;
  }
  for (const auto& [digest, text] : refusals) {
    store_->setContent(digest, ContentState::rejected, std::nullopt, text);
    report.failed -= 1;
    report.rejected += 1;
  }
}

void SyncEngine::acquire(const std::string& id) {
  Lock hold(holdMutex_);
  holders_.insert(id);
  if (!hold_ && activity_) hold_ = activity_->begin(activityReason);
}

void SyncEngine::relinquish(const std::string& id) {
  Lock hold(holdMutex_);
  holders_.erase(id);
  if (holders_.empty() && hold_) {
    if (activity_) activity_->end(*hold_);
    hold_.reset();
  }
}

int64_t SyncEngine::retryRefused() { return store_->retryRefused(); }

bool SyncEngine::unchanged(const Candidate& candidate) {
  struct stat info {};
  if (::stat(candidate.path.c_str(), &info) != 0) return false;
  if (static_cast<int64_t>(info.st_size) != candidate.size) return false;
  const double mtime = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9;
  return std::fabs(mtime - candidate.mtime) < 0.001;
}

PrepareFile SyncEngine::prepareFile(const Candidate& candidate) {
  const std::string name = lastComponent(candidate.path);
  return PrepareFile{candidate.sha256, candidate.size,
                     MediaFiles::mime(name).value_or("application/octet-stream"),
                     Utf8::prefix(Utf8::makeValid(name), 255),
                     static_cast<int64_t>(std::floor(candidate.mtime * 1000))};
}

std::string SyncEngine::dayKey(double time) { return localTime(time, "%Y-%m-%d"); }

}  // namespace quorvel
