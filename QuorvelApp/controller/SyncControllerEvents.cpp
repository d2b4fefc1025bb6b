// SyncController: pass events, the activity lines of results, announcements, user texts of errors.
#include <QUrlQuery>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <memory>
#include <set>

#include "Log.h"
#include "SyncController.h"
#include "Texts.h"
#include "support/Paths.h"

namespace quorvel {

// Turns the events of passes and drops into the phase, the counters and the activity lines the
// user sees. A pass start resets the counters; reading and sending events move the phase through
// refreshLeft and showProgress; a finish or failure stops the progress timer and settles the
// phase. Between events, passRunning_, sendingInPass_ and readingNow_ hold where the pass stands.
// Reports of passes and drops both go through noteResults, which gathers sent photos by day in
// toAnnounce_ until announce posts one notification for them.
void SyncController::handle(const SyncEvent& event) {
  std::visit(
      [this](const auto& value) {
        using Event = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Event, SyncEvent::PassStarted>) {
          passStarted();
        } else if constexpr (std::is_same_v<Event, SyncEvent::Reading>) {
          reading(value);
        } else if constexpr (std::is_same_v<Event, SyncEvent::ToSend>) {
          // Set before refreshLeft: showProgress puts Sending ahead of an unfinished reading only
          // when this flag is true.
          sendingInPass_ = true;
          refreshLeft();
          startProgressTimer();
        } else if constexpr (std::is_same_v<Event, SyncEvent::Sent>) {
          sendingInPass_ = true;
          update(passSent_, passSent_ + 1);
          refreshLeft();
          startProgressTimer();
        } else if constexpr (std::is_same_v<Event, SyncEvent::Checked>) {
          update(passAlreadyThere_, passAlreadyThere_ + value.alreadyThere);
          update(passForgotten_, passForgotten_ + value.forgotten);
        } else if constexpr (std::is_same_v<Event, SyncEvent::PassFinished>) {
          passFinished(value.report);
        } else if constexpr (std::is_same_v<Event, SyncEvent::PassFailed>) {
          passFailed(value.error);
        } else if constexpr (std::is_same_v<Event, SyncEvent::DropFinished>) {
          dropFinished(value.report);
        }
      },
      event.value);
}

void SyncController::passStarted() {
  passRunning_ = true;
  sendingInPass_ = false;
  readingNow_.reset();
  // Offline stays until the pass has an outcome. Clearing it here would make passFailed write its
  // line again for every failed pass in a row.
  if (!userPaused_ && !batteryPaused_ && account_ && !phase_.is<Phase::Offline>()) setPhase({Phase::Idle{}});
  update(passSent_, int64_t{0});
  update(passAlreadyThere_, int64_t{0});
  update(passForgotten_, int64_t{0});
}

void SyncController::reading(const SyncEvent::Reading& reading) {
  // 40 of 100 shows as reading; 100 of 100, or 0 of 0, counts as done and clears it.
  if (reading.done < reading.total) readingNow_ = Phase::Reading{reading.done, reading.total};
  else readingNow_.reset();
  // While photos already go out, the progress timer keeps "what is left" current.
  if (readingNow_) {
    if (!sendingInPass_) setPhase({*readingNow_});
    return;
  }
  // With the reading over, a fresh count decides between Sending and going back from Reading to
  // Idle.
  refreshLeft();
}

void SyncController::passFinished(const SyncReport& report) {
  passRunning_ = false;
  readingNow_.reset();
  stopProgressTimer();
  update(lastPass_, std::optional<QDateTime>(QDateTime::currentDateTime()));
  // A pause outlasts the pass. Without a pause, Idle also replaces Offline here, since a pass got
  // through; without an account the phase is left alone.
  if (userPaused_ || batteryPaused_) setPhase({Phase::Paused{}});
  else if (account_) setPhase({Phase::Idle{}});
  noteFolderAccess(report);
  update(downloadsDeferred_, report.scanned.downloadsDeferred);
  // Deferred downloads are part of the downloading count, so they are taken out: 12 downloading
  // with 5 deferred shows 7 and 5.
  update(downloadingFromCloud_, report.scanned.downloading - report.scanned.downloadsDeferred);
  noteResults(report);
}

void SyncController::passFailed(const SyncError& error) {
  passRunning_ = false;
  readingNow_.reset();
  stopProgressTimer();
  // While paused or disconnected a failure gives no line and no phase change; only the pass state
  // above is reset.
  if (userPaused_ || batteryPaused_ || !account_) return;
  if (error.kind() == SyncError::Kind::transient) {
    // One line for an unreachable service, however many passes fail in a row.
    if (!phase_.is<Phase::Offline>()) note(describe(error), true);
    // Set after the check above, which would otherwise find Offline already there and skip the
    // line.
    setPhase({Phase::Offline{describe(error)}});
    return;
  }
  // Other errors leave Offline too, so the next unreachable service gets its line again.
  setPhase({Phase::Idle{}});
  note(describe(error), true);
}

void SyncController::dropFinished(const SyncReport& report) {
  // During a pass the timer and the phase belong to that pass, so a drop that ends then touches
  // neither.
  if (!passRunning_) {
    stopProgressTimer();
    if (userPaused_ || batteryPaused_) setPhase({Phase::Paused{}});
    else if (account_ && !phase_.is<Phase::Offline>()) setPhase({Phase::Idle{}});
  }
  if (report.alreadySending >= 1) note(Texts::alreadyBeingSent(report.alreadySending), false);
  noteResults(report);
}

void SyncController::refreshLeft() {
  int64_t pending = 0;
  int64_t refused = 0;
  try {
    const StateCounts counts = store_->counts();
    const auto count = [&](ContentState state) {
      const auto found = counts.byState.find(state);
      // A state missing from the map has no contents and counts as 0.
      return found == counts.byState.end() ? int64_t{0} : found->second;
    };
    pending = count(ContentState::pending);
    refused = count(ContentState::rejected);
  } catch (const SyncError& error) {
    Log::info("contents not counted: " + error.description());
  }
  update(refusedCount_, refused);
  showProgress(pending);
}

void SyncController::showProgress(int64_t pending) {
  // Once photos go out while the folders are still read, what is left to send
  // is what the user waits for: the reading shows only until then.
  if (pending >= 1 && (sendingInPass_ || !readingNow_)) return setPhase({Phase::Sending{pending}});
  if (readingNow_) return setPhase({*readingNow_});
  // Nothing left to send or read: only the two progress phases fall back to Idle, so Paused or
  // Offline survives a count of 0.
  if (phase_.is<Phase::Sending>() || phase_.is<Phase::Reading>()) setPhase({Phase::Idle{}});
}

void SyncController::startProgressTimer() {
  // Sent events can come faster than the timer's interval; restarting it on each would keep
  // putting off its tick.
  if (!progressTimer_.isActive()) progressTimer_.start();
}

void SyncController::stopProgressTimer() { progressTimer_.stop(); }

void SyncController::noteResults(const SyncReport& report) {
  if (report.sent > 0) {
    note(Texts::photosSent(report.sent), false);
    // Added to what still waits: reports of 3 and 4 photos for the same day are announced as 7.
    for (const auto& [day, count] : report.sentByDay) toAnnounce_[day] += count;
    scheduleAnnouncement();
  }
  if (report.alreadyThere > 0) note(Texts::alreadyInLibrary(report.alreadyThere), false);
  if (report.forgotten > 0) note(Texts::deletedBefore(report.forgotten), false);
  if (report.failed > 0) note(Texts::notSentThisTime(report.failed), true);
  if (report.rejected > 0) note(Texts::refusedByQuorvel(report.rejected), true);
}

namespace {

// A folder flagged by a pass stays flagged until a pass reads it again unflagged.
std::vector<std::string> flaggedAfter(const std::vector<std::string>& flagged, const SyncReport& report,
                                      const std::vector<std::string>& flaggedNow) {
  const std::set<std::string> scanned(report.scannedFolders.begin(), report.scannedFolders.end());
  const std::set<std::string> now(flaggedNow.begin(), flaggedNow.end());
  std::vector<std::string> list;
  for (const auto& folder : flagged) {
    // With A and B flagged, a pass that scanned only A and flags nothing drops A and keeps B,
    // about which it learned nothing.
    if (!scanned.contains(folder) || now.contains(folder)) list.push_back(folder);
  }
  for (const auto& folder : flaggedNow) {
    if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
  }
  return list;
}

}  // namespace

void SyncController::noteFolderAccess(const SyncReport& report) {
  // Copied before the update, so that only newly denied folders get an activity line, not the same
  // one after every pass.
  const std::set<std::string> before(deniedFolders_.begin(), deniedFolders_.end());
  update(deniedFolders_, flaggedAfter(deniedFolders_, report, report.deniedFolders));
  for (const auto& folder : report.deniedFolders) {
    if (!before.contains(folder)) note(Texts::accessDenied(shortPath(folder)), true);
  }
  update(missingFolders_, flaggedAfter(missingFolders_, report, report.missingFolders));
}

void SyncController::scheduleAnnouncement() {
  // Each pass that sends restarts the wait: a burst of passes gives one notification.
  announceTimer_.start(preferences_.automation() ? setup_.announceAfterAutomationMs : setup_.announceAfterMs);
}

void SyncController::announce() {
  // Emptied at once, so photos sent from here on count towards the next notification.
  const std::map<std::string, int64_t> days = std::exchange(toAnnounce_, {});
  int64_t total = 0;
  for (const auto& [day, count] : days) total += count;
  // Also covers the empty map, on which rbegin below must not be used.
  if (total <= 0) return;
  // Days written as yyyy-MM-dd sort as text in date order, so the last key is the latest day.
  const std::string latest = days.rbegin()->first;
  const QString title = Texts::announcementTitle(total);
  const QString body = days.size() == 1 ? Texts::announcementBody(dayName(latest))
                                        : Texts::announcementBody(static_cast<int64_t>(days.size()), dayName(latest));
  QUrl target = libraryURL();
  QUrlQuery query;
  query.addQueryItem("day", QString::fromStdString(latest));
  target.setQuery(query);
  const QString address = target.toString(QUrl::FullyEncoded);
  Log::info("notify «" + title.toStdString() + "» «" + body.toStdString() + "» → " + address.toStdString());
  notifications_.post(title, body, address);
}

// Writes a day in the user's language, with the year only when it is not the current one. Text
// that is not a complete yyyy-MM-dd date, or that ICU cannot format, is returned as given.
QString SyncController::dayName(const std::string& day) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat parser(icu::UnicodeString("yyyy-MM-dd"), icu::Locale("en_US_POSIX"), status);
  // Otherwise 2023-02-31 would roll over to 3 March instead of being refused.
  parser.setLenient(false);
  icu::ParsePosition position(0);
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(day);
  const UDate date = parser.parse(text, position);
  // This parse reports failure through the position, not the status. The index check refuses
  // trailing text: 2024-05-01x stops at 10 of 11 characters.
  if (U_FAILURE(status) || position.getErrorIndex() >= 0 || position.getIndex() != text.length()) {
    return QString::fromStdString(day);
  }
  const bool thisYear = day.substr(0, 4) == QDate::currentDate().toString("yyyy").toStdString();
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icu::Locale::getDefault(), status));
  if (U_FAILURE(status)) return QString::fromStdString(day);
  // The letters only name the wanted fields; the generator picks their order and punctuation for
  // the locale.
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString(thisYear ? "EEEEdMMMM" : "EEEEdMMMMyyyy"), status);
  icu::SimpleDateFormat format(pattern, icu::Locale::getDefault(), status);
  if (U_FAILURE(status)) return QString::fromStdString(day);
  icu::UnicodeString result;
  format.format(date, result);
  std::string utf8;
  result.toUTF8String(utf8);
  return QString::fromStdString(utf8);
}

QString SyncController::describe(const std::exception& error) {
  if (const auto* sync = dynamic_cast<const SyncError*>(&error)) {
    switch (sync->kind()) {
      case SyncError::Kind::transient: return Texts::unreachable();
      case SyncError::Kind::signedOut: return Texts::notConnected();
      case SyncError::Kind::denied: return Texts::refusedOnTheWeb();
      case SyncError::Kind::expired: return Texts::codeExpired();
      case SyncError::Kind::refusedHere: return Texts::notSentFromHere(sync->text());
      // The key store's own words (and error numbers) stay in the log.
      case SyncError::Kind::keyStore: return Texts::keyNotSaved();
      default: return QString::fromStdString(sync->description());
    }
  }
  return QString::fromStdString(error.what());
}

// The qualifier selects the free function; without it this method would call itself without end.
std::string SyncController::shortPath(const std::string& path) { return quorvel::shortPath(path); }

}  // namespace quorvel
