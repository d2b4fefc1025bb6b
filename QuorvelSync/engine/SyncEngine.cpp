#include "engine/SyncEngine.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>

#include "engine/BackgroundSend.h"
#include "engine/LastPass.h"
#include "folders/MediaFiles.h"
#include "folders/Scanner.h"
#include "support/Cancelled.h"
#include "support/Clock.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// Tells what a call left unsent as it ends, however it ends.
struct CallEnd {
  const EventRelay& relay;
  EventRelay::Call& call;
  const LogFunction& log;
  ~CallEnd() { relay.ended(call, log); }
};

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
  total.leftOut += scan.leftOut;
  total.passedOver += scan.passedOver;
  total.foldersListed += scan.foldersListed;
  for (const auto& [kind, files] : scan.skipped) {
    SkippedFiles& sum = total.skipped[kind];
    if (sum.count == 0) sum.first = files.first;
    sum.count += files.count;
  }
}

}  // namespace

const std::vector<double>& SyncEngine::defaultRetryWaits() {
  // Used by withRetries(), three waits mean at most four tries, with 20 seconds of waiting unless
  // Retry-After lengthens one.
  static const std::vector<double> waits{1, 4, 15};
  return waits;
}

SyncEngine::SyncEngine(std::shared_ptr<StateStore> store, APIClient api, Parameters parameters,
                       std::shared_ptr<ActivityKeeper> activity, LogFunction log, EventFunction events)
    : store_(std::move(store)), api_(std::move(api)), parameters_(std::move(parameters)),
      log_(log ? std::move(log) : silentLog()), events_(std::move(events)), dueClock_(nowSeconds),
      hold_(std::move(activity)),
      batches_(*store_, claims_, api_, parameters_.concurrency, parameters_.retryWaits, events_, log_),
      drops_(*store_, claims_, hold_, batches_, events_, log_) {}

SyncReport SyncEngine::sync(const std::optional<ChangedFolders>& folders, std::stop_token stop,
                            EventFunction callEvents) {
  EventRelay::Call running(&callEvents);
  const EventRelay::CallScope call(&running);
  const CallEnd end{events_, running, log_};
  events_.announce(SyncEvent{SyncEvent::PassStarted{}});
  try {
    return pass(folders, stop);
  } catch (const SyncError& error) {
    const SyncError confirmed = error.kind() == SyncError::Kind::signedOut ? confirmSignedOut(stop) : error;
    if (confirmed.kind() != SyncError::Kind::signedOut) events_.announce(SyncEvent{SyncEvent::PassFailed{confirmed}});
    throw confirmed;
  }
}

SyncReport SyncEngine::sendFiles(const std::vector<std::string>& files, std::stop_token stop,
                                 EventFunction callEvents) {
  EventRelay::Call running(&callEvents);
  const EventRelay::CallScope call(&running);
  const CallEnd end{events_, running, log_};
  try {
    const Me me = bindAccount(stop, false);
    return drops_.send(files, me.libraryId, stop);
  } catch (const SyncError& error) {
    if (error.kind() == SyncError::Kind::signedOut) throw confirmSignedOut(stop);
    throw;
  }
}

Verification::Report SyncEngine::verify(const Verification::Request& request, std::stop_token stop,
                                        const Verification::Progress& progress) {
  try {
    // A dry run leaves the state as it is, its account binding too.
    const Me me = request.dryRun ? api_.me(stop) : bindAccount(stop, true);
    return Verification(*store_, api_, parameters_.retryWaits, log_).run(request, me.libraryId, stop, progress);
  } catch (const SyncError& error) {
    if (error.kind() == SyncError::Kind::signedOut) throw confirmSignedOut(stop);
    throw;
  }
}

SyncError SyncEngine::confirmSignedOut(const std::stop_token& stop) {
  // A proxy or a load balancer can answer 401 once: the key is forgotten only
  // when the service, asked who this is, refuses it too.
  try {
    api_.me(stop);
  } catch (const SyncError& again) {
    if (again.kind() != SyncError::Kind::signedOut) {
      log_("! the device key was refused and the service cannot be asked again (" + again.description() + "): kept");
    }
    return again;
  }
  log_("the device key was refused once, but the service still knows it: kept, tried again later");
  return SyncError::transient("the device key was refused once");
}

Me SyncEngine::bindAccount(const std::stop_token& stop, bool logChange) {
  const Me me = api_.me(stop);
  // The binding joins server address and user id, so the same user id on another server is a
  // different account.
  if (store_->bind(api_.baseURL + "|" + me.user.id) && logChange) {
    log_("account " + me.user.email + ": starting from what the server says");
  }
  return me;
}

SyncReport SyncEngine::pass(const std::optional<ChangedFolders>& folders, const std::stop_token& stop) {
  const double startedAt = dueClock_();
  const std::string passId = newId();
  openReport(passId);
  try {
    std::vector<std::string> asked;
    if (folders) {
      for (const auto& [folder, changes] : *folders) asked.push_back(folder);
    } else {
      asked = store_->folders();
    }
    const Me me = bindOrReadOffline(asked, folders, stop);
    tidyState();
    // What other calls send counts here when it lies in the folders asked for.
    ContentClaims::Call claims(claims_, {.hearsAll = true, .takesDeletedThere = true,
                                         .concerns = [&](const Candidate& candidate) {
                                           return within(candidate.sha256, asked);
                                         }});
    const Run run{passId, me.libraryId, claims};
    SyncReport report = readFolders(asked, folders, &run, stop);
    logSkipped(report.scanned);
    sendSoFar(run, stop);
    // Files read again after the library found them changed are sent in this pass too.
    if (batches_.takeReadAgain()) sendSoFar(run, stop);
    settleWithOthers(run, stop);
    addSending(report, passId);
    report.nextRetryIn = nextRetryIn(startedAt);
    rememberPass([&] { LastPass::saveDone(*store_, report, nowSeconds()); });
    store_->cutBackLog();
    events_.announce(SyncEvent{SyncEvent::PassFinished{report}});
    closeReport(passId);
    return report;
  } catch (...) {
    rememberFailure(std::current_exception());
    store_->cutBackLog();
    announceStopped(passId);
    closeReport(passId);
    throw;
  }
}

Me SyncEngine::bindOrReadOffline(const std::vector<std::string>& asked, const std::optional<ChangedFolders>& folders,
                                 const std::stop_token& stop) {
  try {
    return bindAccount(stop, true);
  } catch (const SyncError& error) {
    if (error.kind() != SyncError::Kind::transient) throw;
    // The service cannot be reached: the folders are read all the same, so
    // that the state knows what waits (status counts it) and the next pass
    // that reaches the service only sends.
    readFolders(asked, folders, nullptr, stop);
    throw;
  }
}

void SyncEngine::announceStopped(const std::string& passId) {
  SyncReport stopped;
  addSending(stopped, passId);
  if (stopped.wentThrough() + stopped.failed + stopped.refused > 0) {
    events_.announce(SyncEvent{SyncEvent::PassStopped{stopped}});
  }
}

void SyncEngine::tidyState() {
  if (const int64_t cleared = store_->clearFinishedParts(); cleared > 0) {
    log_("state: " + counted(cleared, "saved part", "saved parts") + " of finished uploads removed");
  }
  // Only an older version (or a crash between two of its commits) left such
  // rows: the state looks once, and this engine asks it once.
  if (!repairedContents_.exchange(true)) {
    if (const int64_t repaired = store_->repairMissingContents(nowSeconds()); repaired > 0) {
      log_("state: " + counted(repaired, "recorded file", "recorded files") + " had no content to send; " +
           (repaired == 1 ? "it is" : "they are") + " offered again");
    }
  }
}

SyncReport SyncEngine::readFolders(const std::vector<std::string>& folders,
                                   const std::optional<ChangedFolders>& changes, const Run* run,
                                   const std::stop_token& stop) {
  Scanner scanner(*store_, parameters_.settleSeconds, parameters_.downloadLimits, log_,
                  [this](const std::string& folder, int64_t done, int64_t total) {
                    events_.announce(SyncEvent{SyncEvent::Reading{folder, done, total}});
                  });
  // Small files come in groups of half a second's hashing; large ones, a hundred at a time.
  scanner.setGroupSeconds(Scanner::kGroupSeconds);
  const auto waitingList = store_->waitingFolders();
  const std::set<std::string> waiting(waitingList.begin(), waitingList.end());
  SyncReport report;
  for (const auto& folder : folders) {
    if (waiting.count(folder)) report.waitingFolders.push_back(folder);
  }
  // What each group of hashed files brought is offered while the scan goes on.
  // A round takes up the asks of the scan that come while it runs.
  // Without a run (the service cannot be reached) the folders are only read.
  std::optional<BackgroundSend> sending;
  if (run) {
    sending.emplace(
        [&, events = EventRelay::runningCall()](const std::stop_token& own) {
          const EventRelay::CallScope call(events);
          sendSoFar(*run, own, [&sending] { return sending->takeAsked(); });
        },
        stop);
  }
  for (const auto& folder : folders) {
    if (waiting.count(folder)) continue;
    throwIfCancelled(stop);
    const FolderChanges within = changes ? changes->at(folder) : FolderChanges::everything();
    const ScanReport scan = scanner.scan(folder, within, 100, [&] { if (sending) sending->poke(); }, stop);
    report.scannedFolders.push_back(folder);
    if (scan.accessDenied) report.deniedFolders.push_back(folder);
    if (scan.missing) report.missingFolders.push_back(folder);
    addScan(report.scanned, scan);
  }
  // The groups after the last ask join a round still sending, rather than
  // waiting for its last uploads to end.
  if (sending) {
    sending->poke();
    sending->finish();
  }
  return report;
}

void SyncEngine::sendSoFar(const Run& run, const std::stop_token& stop, const std::function<bool()>& askedAgain) {
  SyncReport report = reportOf(run.id);
  try {
    send(run, report, stop, askedAgain);
  } catch (...) {
    keepReport(run.id, report);  // counters gathered before the failure stay
    throw;
  }
  keepReport(run.id, report);
}

void SyncEngine::send(const Run& run, SyncReport& report, const std::stop_token& stop,
                      const std::function<bool()>& askedAgain) {
  if (BatchSender::refusingEverything(report)) return;
  // Each claim stays where it is while the sending reads its candidates.
  std::deque<ContentClaims::Claim> claims;
  size_t held = 0;
  const auto take = [&]() -> const std::vector<Candidate>* {
    const ContentClaims::Claim& claimed = claims.emplace_back(claimDue(run, report));
    events_.tellAwaited(claimed.elsewhere());
    if (claimed.empty()) return nullptr;
    hold_.acquire(run.id);  // until the pass ends
    held += claimed.candidates().size();
    log_(counted(static_cast<long long>(claimed.candidates().size()), "file", "files") + " to check with the library");
    events_.announce(
        SyncEvent{SyncEvent::ToSend{static_cast<int64_t>(claimed.candidates().size()), claimed.bytes()}});
    return &claimed.candidates();
  };
  const std::vector<Candidate>* first = take();
  if (!first) return;
  batches_.sendInBatches(*first, run.libraryId, report, stop, [&]() -> const std::vector<Candidate>* {
    if (!askedAgain || held >= kMostJoined || BatchSender::refusingEverything(report) || !askedAgain()) {
      return nullptr;
    }
    return take();
  });
  // A refusal is settled at the end of the sending (settleOwn): until then
  // no other call offers the content again.
  std::vector<std::string> refused;
  for (const auto& [digest, text] : report.refusals) refused.push_back(digest);
  run.claims.keep(refused);
}

ContentClaims::Claim SyncEngine::claimDue(const Run& run, const SyncReport& report) {
  // Filtered where they are: a copy grown by doubling held room for 32,768
  // beside the 20,000 of a group.
  std::vector<Candidate> due = store_->candidates(dueClock_());
  std::erase_if(due, [&](const Candidate& candidate) {
    return report.refusals.count(candidate.sha256) > 0 || !fileExists(candidate.path);
  });
  return run.claims.claim(std::move(due));
}

void SyncEngine::settleWithOthers(const Run& run, const std::stop_token& stop) {
  for (;;) {
    // Settled first: a call awaiting this one's refusals is never kept waiting by its wait.
    settleOwn(run.id);
    events_.tellAwaited(run.claims.awaitHeld());
    bool letGo = false;
    for (auto heard = run.claims.hear(stop); !heard.empty(); heard = run.claims.hear(stop)) {
      SyncReport report = reportOf(run.id);
      for (const auto& one : heard) {
        if (!one.outcome) {
          letGo = true;
          continue;
        }
        // Heard in passing: the call's events were not told it was coming.
        if (!one.awaited) events_.tellAwaited({one.candidate});
        report.countSettledElsewhere(one.candidate, *one.outcome);
        events_.tellSettledElsewhere(one.candidate, *one.outcome);
      }
      keepReport(run.id, report);
    }
    if (!letGo) return;
    // What another call let go without an outcome is this pass's to send, while it is due.
    sendSoFar(run, stop);
  }
}

void SyncEngine::settleOwn(const std::string& passId) {
  SyncReport report = reportOf(passId);
  batches_.settleRefusals(report);
  keepReport(passId, report);
}

bool SyncEngine::within(const std::string& sha256, const std::vector<std::string>& folders) const {
  for (const auto& folder : store_->foldersOf(sha256)) {
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return true;
  }
  return false;
}

void SyncEngine::addSending(SyncReport& report, const std::string& passId) {
  const SyncReport sending = reportOf(passId);
  report.sent = sending.sent;
  report.sentBytes = sending.sentBytes;
  report.alreadyThere = sending.alreadyThere;
  report.deletedThere = sending.deletedThere;
  report.failed = sending.failed;
  report.refused = sending.refused;
  report.sentByDay = sending.sentByDay;
  report.sentByDayElsewhere = sending.sentByDayElsewhere;
}

void SyncEngine::rememberPass(const std::function<void()>& save) const {
  try {
    save();
  } catch (const SyncError& error) {
    log_("!! state: the outcome of the pass could not be recorded: " + error.description());
  }
}

void SyncEngine::rememberFailure(const std::exception_ptr& failure) const {
  try {
    // Rethrown only to sort it by type; nothing leaves this method for a failure that is not a
    // SyncError.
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
  // For a pass started at 1000 and ending at 1020, a retry due at 1005 gives 0 rather than -15,
  // and one due at 1100 gives 80.
  return std::max(0.0, *earliest - dueClock_());
}

void SyncEngine::logSkipped(const ScanReport& scanned) const {
  for (const auto& [kind, files] : scanned.skipped) {
    log_("not sent: " + counted(files.count, (kind + " file").c_str(), (kind + " files").c_str()) +
         " (the first: " + files.first + "); Quorvel takes " + MediaFiles::takenKinds);
  }
}

std::string SyncEngine::newId() {
  // One generator per thread, so ids need no lock. Each of the 32 digits takes the low 4 bits of a
  // new draw.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += kHex[generator() & 0xF];
  return id;
}

void SyncEngine::openReport(const std::string& passId) {
  Lock hold(mutex_);
  reports_[passId] = SyncReport();
}

SyncReport SyncEngine::reportOf(const std::string& passId) {
  Lock hold(mutex_);
  // Indexing adds an empty report for an unknown id, so calling this after closeReport() would
  // leave an entry behind.
  return reports_[passId];
}

void SyncEngine::keepReport(const std::string& passId, const SyncReport& report) {
  Lock hold(mutex_);
  reports_[passId] = report;
}

size_t SyncEngine::passesRunning() const {
  Lock hold(mutex_);
  return reports_.size();
}

void SyncEngine::closeReport(const std::string& passId) {
  {
    Lock hold(mutex_);
    reports_.erase(passId);
  }
  // Done outside the lock, and also for a pass that found nothing to send and never acquired the
  // hold.
  hold_.relinquish(passId);
}

}  // namespace quorvel
