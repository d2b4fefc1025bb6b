#include "Texts.h"

#include <QLocale>

#include <algorithm>
#include <limits>

#include "engine/UploadLimit.h"
#include "state/SyncError.h"
#include "support/Text.h"

namespace quorvel {

namespace {

// A path or a name inside a sentence (Texts::path()).
QString text(const std::string& utf8) { return Texts::path(utf8); }

// A count as the user's locale groups it ("12,480"); the bare C locale, which
// groups nothing, is read as English.
QString grouped(int64_t count) {
  // QLocale() is the application's default locale and is read on each call, so a changed default
  // shows in the next text. With the C locale, 12480 becomes "12,480" by the English rules instead
  // of "12480".
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
  return locale.toString(static_cast<qlonglong>(count));
}

// The count that picks a text's plural form and fills its %Ln (grouped as
// the default locale groups it): tr() takes an int.
int counted(int64_t count) {
  return static_cast<int>(std::clamp<int64_t>(count, 0, std::numeric_limits<int>::max()));
}

}  // namespace

QString Texts::stateRebuilt() {
  return tr("The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing "
            "is sent twice.");
}
QString Texts::outside(const std::string& utf8) { return QString::fromStdString(printable(utf8)); }

QString Texts::path(const std::string& utf8) {
  const QString words = QString::fromStdString(utf8);
  if (QLocale().textDirection() != Qt::RightToLeft) return words;
  // Embedded left to right (Qt's text layout knows embeddings, not isolates).
  return QChar(0x202A) + words + QChar(0x202C);
}

QString Texts::notYourOwn(const std::string& why) {
  return tr("Quorvel leaves this alone: %1.").arg(outside(why));
}
QString Texts::stateInMemory() {
  return tr("Quorvel cannot save its memory of what was sent on this computer. It will start again at the next "
            "launch.");
}

QString Texts::unreachable() { return tr("Quorvel cannot be reached. It will try again."); }
QString Texts::notConnected() { return tr("This computer is not connected."); }
QString Texts::refusedOnTheWeb() { return tr("The connection was refused on the web."); }
QString Texts::codeExpired() { return tr("The code expired before it was approved. Try again."); }
QString Texts::notSentFromHere(const std::string& why) { return tr("Nothing was sent: %1.").arg(outside(why)); }
QString Texts::disconnected() {
  return tr("This computer was disconnected from the web. Connect it again to keep sending.");
}
QString Texts::daemonSending(const std::optional<RunLock::Holder>& holder) {
  QString who = tr("another Quorvel process");
  if (holder && holder->pid > 0 && holder->who == RunLock::daemonHolder) {
    who = tr("the quorvel-sync daemon, pid %1").arg(holder->pid);
  } else if (holder && holder->pid > 0 && holder->who == RunLock::appHolder) {
    who = tr("the Quorvel app, pid %1").arg(holder->pid);
  } else if (holder && holder->pid > 0 && !holder->who.empty()) {
    who = tr("%1, pid %2").arg(text(holder->who)).arg(holder->pid);
  }
  return tr("Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself "
            "until that stops.")
      .arg(who);
}

QString Texts::describe(const std::exception& error) {
  const auto* sync = dynamic_cast<const SyncError*>(&error);
  if (!sync) return outside(error.what());
  switch (sync->kind()) {
    case SyncError::Kind::transient: return unreachable();
    case SyncError::Kind::signedOut: return notConnected();
    case SyncError::Kind::denied: return refusedOnTheWeb();
    case SyncError::Kind::expired: return codeExpired();
    case SyncError::Kind::refusedHere: return notSentFromHere(sync->text());
    case SyncError::Kind::keyStore: return keyNotSaved();
    default: return outside(sync->description());  // a refusal carries the service's message
  }
}

QString Texts::byteSize(int64_t bytes) {
  // A no-break space: a wrapped line never parts the number from its unit.
  return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat).replace(' ', QChar::Nbsp);
}

QString Texts::photosSent(int64_t count) {
  return tr("%Ln photos sent.", nullptr, counted(count));
}
QString Texts::alreadyInLibrary(int64_t count) { return tr("%Ln already in your library.", nullptr, counted(count)); }
QString Texts::deletedBefore(int64_t count) {
  return tr("%Ln deleted from your library before: left alone.", nullptr, counted(count));
}
QString Texts::notSentThisTime(int64_t count) {
  return tr("%Ln not sent this time, tried again later.", nullptr, counted(count));
}
QString Texts::refusedByQuorvel(int64_t count) {
  return tr("%Ln refused by Quorvel (format or size).", nullptr, counted(count));
}
QString Texts::nothingToSend() {
  return tr("Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).");
}

QString Texts::announcementTitle(int64_t count) {
  return tr("%Ln photos sent to Quorvel", nullptr, counted(count));
}
QString Texts::announcementBody(const QString& day) { return tr("From %1. File them in an album?").arg(day); }
QString Texts::announcementBody(int64_t days, const QString& latestDay) {
  return tr("From %Ln days, the latest %1. File them in an album?", nullptr, counted(days)).arg(latestDay);
}

QString Texts::accessDenied(const std::string& folder) {
  return tr("The system has not given Quorvel access to %1.").arg(text(folder));
}
QString Texts::overlaps(const std::string& folder, const std::string& watched) {
  return tr("%1 is inside or around %2, already watched.").arg(text(folder), text(watched));
}
QString Texts::watching(const std::string& folder) { return tr("Watching %1.").arg(text(folder)); }
QString Texts::watchingFromNowOn(const std::string& folder) {
  return tr("Watching %1: only what arrives from now on.").arg(text(folder));
}
QString Texts::waitsForConfirmation(const std::string& folder, int64_t files, const QString& size) {
  return tr("%1: %Ln photos and videos, %2. Nothing is sent until you confirm.", nullptr, counted(files))
      .arg(text(folder), size);
}
QString Texts::noLongerWatching(const std::string& folder) {
  return tr("No longer watching %1. Nothing was deleted.").arg(text(folder));
}
QString Texts::noSuchFolder(const std::string& folder) { return tr("There is no folder %1.").arg(text(folder)); }
QString Texts::notAFolder(const std::string& folder) { return tr("%1 is not a folder.").arg(text(folder)); }
QString Texts::chooseFoldersButton() { return tr("Watch"); }
QString Texts::chooseFoldersTitle() { return tr("Add a folder"); }
QString Texts::showInFiles() { return tr("Show in Files"); }

QString Texts::connectFirst() { return tr("Connect this computer first."); }
QString Texts::connectedAs(const std::string& email) { return tr("Connected as %1.").arg(outside(email)); }
QString Texts::keyKeptInFile(const std::string& folder) {
  return tr("Your keyring did not keep the key: it is kept in %1 instead, readable by you only.").arg(text(folder));
}
QString Texts::keyNotSaved() {
  return tr("The key of this computer could not be saved, so it is not connected. Try again.");
}

QString Texts::pausedOnBattery() { return tr("Paused: the computer is on battery and low."); }
QString Texts::powerIsBack() { return tr("Power is back: sending again."); }
QString Texts::startAtLoginFailed(const std::string& reason) {
  return tr("Could not change the start at login: %1").arg(text(reason));
}
QString Texts::tryingRefused(int64_t count) {
  return tr("Trying %Ln refused files again.", nullptr, counted(count));
}

QString Texts::statusConnecting() { return tr("Connecting…"); }
QString Texts::statusReading(int64_t done, int64_t total) {
  return tr("Reading %1 of %2").arg(grouped(done), grouped(total));
}
QString Texts::statusHeldByNetwork() { return tr("Paused (network)"); }
QString Texts::statusSending(int64_t left) { return tr("Sending, %Ln left", nullptr, counted(left)); }
QString Texts::statusSendingLimited(int64_t left, int64_t bytesPerSecond) {
  return tr("Sending, %Ln left · limited to %1", nullptr, counted(left)).arg(uploadRate(bytesPerSecond));
}
QString Texts::statusOffline() { return tr("Offline"); }
QString Texts::statusNotConnected() { return tr("Not connected"); }
QString Texts::statusWaitingForOk() { return tr("Waiting for your OK"); }
QString Texts::statusUpToDate() { return tr("Up to date"); }
QString Texts::statusNoFolder() { return tr("No folder"); }
QString Texts::statusPausedBattery() { return tr("Paused (battery)"); }
QString Texts::statusPaused() { return tr("Paused"); }
QString Texts::statusWithWaiting(const QString& status, int64_t waiting) {
  if (waiting <= 0) return status;
  return tr("%1 — %Ln files wait", nullptr, counted(waiting)).arg(status);
}

QString Texts::signedOutPitch() { return tr("Send the photos of your folders to your Quorvel library, as they arrive."); }
QString Texts::signedOutHow() {
  return tr("Connect this computer to your account: a page opens in your browser to approve it.");
}
QString Texts::signedOutStartAtLogin() {
  return tr("Quorvel opens when you log in, to keep sending in the background. You can turn this off in the ⚙︎ menu.");
}
QString Texts::connectButton() { return tr("Connect this computer"); }
QString Texts::approveThisCode() { return tr("Approve this code on the page that just opened:"); }
QString Texts::openPageAgain() { return tr("Open the page again"); }
QString Texts::cancel() { return tr("Cancel"); }
QString Texts::waitingForApproval() { return tr("Waiting for the approval…"); }
QString Texts::savingKey() { return tr("Saving the key in your keyring…"); }

QString Texts::summarySent(int64_t count) { return tr("%Ln sent to your library", nullptr, counted(count)); }
QString Texts::summaryAlreadyThere(int64_t count) { return tr("%Ln already in your library", nullptr, counted(count)); }
QString Texts::summaryDeletedBefore(int64_t count) {
  return tr("%Ln deleted from your library before, left alone", nullptr, counted(count));
}
QString Texts::confirmTitle() { return tr("Send the photos of this folder?"); }
QString Texts::confirmBody(const std::string& folder, int64_t files, const QString& size) {
  return tr("%1 holds %Ln photos and videos (%2). Nothing is sent until you choose.", nullptr, counted(files))
      .arg(text(folder), size);
}
QString Texts::sendThemAll() { return tr("Send them all"); }
QString Texts::onlyFromNowOn() { return tr("Only what arrives from now on"); }
QString Texts::dontWatch() { return tr("Don't watch this folder"); }
QString Texts::moreFoldersWaiting(int64_t count) {
  return tr("%Ln more folders are waiting for your OK.", nullptr, counted(count));
}
QString Texts::countingPhotos(const std::string& folder) { return tr("Counting the photos in %1…").arg(text(folder)); }
QString Texts::meteredNotice() {
  return tr("Paused: this network is metered (a phone hotspot, for example). Nothing is sent until you are on another "
            "one.");
}
QString Texts::lowDataNotice() {
  return tr("Paused: Low Data Mode is on for this network. Nothing is sent until you are on another one.");
}
QString Texts::sendAnyway() { return tr("Send anyway"); }
QString Texts::deniedNotice(const std::string& folder) {
  return tr("The system has not given Quorvel access to %1. Nothing in it can be read.").arg(text(folder));
}
QString Texts::checkAgain() { return tr("Check again"); }
QString Texts::downloading(int64_t count) {
  return tr("Downloading %Ln files from the cloud…", nullptr, counted(count));
}
QString Texts::downloadsWaiting(int64_t count) {
  return tr("%Ln more are waiting: they come a few at a time, and only while your disk has room.", nullptr,
            counted(count));
}
QString Texts::watchedFolders() { return tr("Watched folders"); }
QString Texts::noFolderYet() {
  return tr("No folder yet. Add the one where your photos land (a card import, a NAS folder…), or drop one on this "
            "panel.");
}
QString Texts::stopWatching(const std::string& folder) { return tr("Stop watching %1").arg(text(folder)); }
QString Texts::stopWatchingTip() { return tr("Stop watching this folder (nothing is deleted)"); }
QString Texts::folderMissing(const std::string& path) {
  return tr("%1 is not there: deleted, or its disk is not connected. Quorvel goes on when it is back.")
      .arg(text(path));
}
QString Texts::folderMissingNote() { return tr("Not there: waiting for it to come back"); }
QString Texts::folderPolled(int seconds) {
  return seconds == 1 ? tr("On a network share: looked at every second for what other computers put there")
                      : tr("On a network share: looked at every %Ln seconds for what other computers put there",
                           nullptr, seconds);
}
QString Texts::addFolder() { return tr("Add a folder…"); }
QString Texts::recentActivity() { return tr("Recent activity"); }

QString Texts::pause() { return tr("Pause"); }
QString Texts::resume() { return tr("Resume"); }
QString Texts::openQuorvel() { return tr("Open Quorvel"); }
QString Texts::disconnectButton() { return tr("Disconnect this computer"); }
QString Texts::retryRefusedEntry(int64_t count) { return tr("Try the refused files again (%1)").arg(grouped(count)); }
QString Texts::startAtLogin() { return tr("Start at login"); }
QString Texts::pauseOnLowBattery() { return tr("Pause on low battery"); }
QString Texts::pauseOnMeteredNetworks() { return tr("Pause on metered networks"); }
QString Texts::uploadSpeed() { return tr("Upload speed"); }
QString Texts::noUploadLimit() { return tr("No limit"); }
// The wording of the rate comes from the engine's UploadLimit and does not pass through tr(), so a
// translation file cannot change it.
QString Texts::uploadRate(int64_t bytesPerSecond) { return text(UploadLimit::describe(bytesPerSecond)); }
QString Texts::uploadTimetable(const std::string& timetable) { return tr("Timetable: %1").arg(text(timetable)); }
QString Texts::settings() { return tr("Settings"); }
QString Texts::statusRowName() { return tr("Status"); }
QString Texts::quit() { return tr("Quit Quorvel"); }
QString Texts::showPanel() { return tr("Show Quorvel"); }
QString Texts::appName() { return tr("Quorvel"); }

const char* const Texts::needsDesktopText =
    QT_TRANSLATE_NOOP("Texts", "Quorvel needs a graphical desktop; on a server use quorvel-sync");
QString Texts::needsDesktop() { return tr(needsDesktopText); }

QString Texts::growTestLine(int number) {
  // The number is an int given straight to arg(), not to grouped(), so no digit grouping is
  // applied.
  return tr("Test line %1: a long line of activity that wraps over two lines in the panel, to make it taller.")
      .arg(number);
}

}  // namespace quorvel
