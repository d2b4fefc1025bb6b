#pragma once
// Texts: every text the app shows a user, in one place, through Qt's tr() so
// that a translation can replace them. Log lines are not here: they are not
// translated. Counts are grouped as the locale groups them ("12,480") and
// pick their text's plural form (%Ln: the English catalog has its singulars
// too); paths arrive already shortened ("~" for the home folder). Which
// catalog speaks is Translations' choice.

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "setup/RunLock.h"

namespace quorvel {

class Texts {
  Q_DECLARE_TR_FUNCTIONS(Texts)

 public:
  // A text from elsewhere (the service's words, a path) as the panel draws
  // it: its control characters and the marks that reorder text written as
  // \xHH (support/Text.h printable()). The labels draw plain text, never rich text.
  static QString outside(const std::string& utf8);
  // A path (or a name) as a label or a sentence shows it: in a right-to-left
  // language it is kept left to right, so that "~/Pictures" keeps its order.
  static QString path(const std::string& utf8);

  // The state file.
  static QString stateRebuilt();
  static QString stateInMemory();
  // The state folder or the settings file is not the user's own: `why` names it and the fix.
  static QString notYourOwn(const std::string& why);

  // Errors as the user reads them.
  static QString unreachable();
  static QString notConnected();
  static QString refusedOnTheWeb();
  static QString codeExpired();
  // Refused on this computer before anything left it (plain http to another machine, say).
  static QString notSentFromHere(const std::string& why);
  static QString disconnected();
  // Who holds the run lock, in the user's language: the daemon and the app
  // by name, another holder as it wrote itself.
  static QString daemonSending(const std::optional<RunLock::Holder>& holder);
  // Any error: a SyncError by its kind (the key store's own words stay in the log), another by its message.
  static QString describe(const std::exception& error);

  // A size as a file manager shows it, in decimal units and the locale's digits ("41.0 GB", "41,0 GB"),
  // its number and unit held together.
  static QString byteSize(int64_t bytes);

  // Results of a pass or a drop.
  static QString photosSent(int64_t count);
  static QString alreadyInLibrary(int64_t count);
  static QString deletedBefore(int64_t count);
  static QString notSentThisTime(int64_t count);
  static QString refusedByQuorvel(int64_t count);
  static QString nothingToSend();

  // The grouped announcement.
  static QString announcementTitle(int64_t count);
  static QString announcementBody(const QString& day);
  static QString announcementBody(int64_t days, const QString& latestDay);

  // Folders.
  static QString accessDenied(const std::string& folder);
  static QString overlaps(const std::string& folder, const std::string& watched);
  static QString watching(const std::string& folder);
  static QString watchingFromNowOn(const std::string& folder);
  static QString waitsForConfirmation(const std::string& folder, int64_t files, const QString& size);
  static QString noLongerWatching(const std::string& folder);
  static QString noSuchFolder(const std::string& folder);
  static QString notAFolder(const std::string& folder);
  static QString chooseFoldersButton();
  static QString chooseFoldersTitle();
  static QString showInFiles();

  // Connection.
  static QString connectFirst();
  static QString connectedAs(const std::string& email);
  static QString keyKeptInFile(const std::string& folder);  // the keyring refused the key: a file keeps it
  static QString keyNotSaved();                             // neither the keyring nor a file kept it

  // Power, pause, start at login, refused files.
  static QString pausedOnBattery();
  static QString powerIsBack();
  static QString startAtLoginFailed(const std::string& reason);
  static QString tryingRefused(int64_t count);

  // The panel: status line.
  static QString statusConnecting();
  static QString statusReading(int64_t done, int64_t total);
  static QString statusHeldByNetwork();
  static QString statusSending(int64_t left);
  // While an upload limit holds the sending back: "Sending, 83 left · limited to 5 MB/s".
  static QString statusSendingLimited(int64_t left, int64_t bytesPerSecond);
  static QString statusOffline();
  static QString statusNotConnected();
  static QString statusWaitingForOk();
  static QString statusUpToDate();
  static QString statusNoFolder();
  static QString statusPausedBattery();
  static QString statusPaused();
  // A status while nothing is sent (paused, offline), with the files that wait: "Paused — 285 files wait".
  static QString statusWithWaiting(const QString& status, int64_t waiting);

  // The panel: signed out and connecting.
  static QString signedOutPitch();
  static QString signedOutHow();
  static QString signedOutStartAtLogin();
  static QString connectButton();
  static QString approveThisCode();
  static QString openPageAgain();
  static QString cancel();
  static QString waitingForApproval();
  static QString savingKey();  // the approval arrived; the keyring may be asking for its password

  // The panel: the working view.
  static QString summarySent(int64_t count);
  static QString summaryAlreadyThere(int64_t count);
  static QString summaryDeletedBefore(int64_t count);
  static QString confirmTitle();
  static QString confirmBody(const std::string& folder, int64_t files, const QString& size);
  static QString sendThemAll();
  static QString onlyFromNowOn();
  static QString dontWatch();
  static QString moreFoldersWaiting(int64_t count);
  static QString countingPhotos(const std::string& folder);
  static QString meteredNotice();
  static QString lowDataNotice();
  static QString sendAnyway();
  static QString deniedNotice(const std::string& folder);
  static QString checkAgain();
  static QString downloading(int64_t count);
  static QString downloadsWaiting(int64_t count);
  static QString watchedFolders();
  static QString noFolderYet();
  static QString stopWatchingTip();
  // A watched folder's tooltip while it is not there.
  static QString folderMissing(const std::string& path);
  static QString folderMissingNote();  // the line under its name
  // A watched folder's tooltip line while it lies on a network share.
  static QString folderPolled(int seconds);
  static QString stopWatching(const std::string& folder);  // a remove button's name for screen readers
  static QString addFolder();
  static QString recentActivity();

  // The panel's footer, its settings menu and the tray icon's menu.
  static QString pause();
  static QString resume();
  static QString openQuorvel();
  static QString disconnectButton();
  static QString retryRefusedEntry(int64_t count);
  static QString startAtLogin();
  static QString pauseOnLowBattery();
  static QString pauseOnMeteredNetworks();
  static QString uploadSpeed();                     // the submenu
  static QString noUploadLimit();
  static QString uploadRate(int64_t bytesPerSecond);  // "5 MB/s"
  static QString uploadTimetable(const std::string& timetable);
  static QString quit();
  static QString settings();       // the ⚙ button's name for screen readers
  static QString statusRowName();  // the status line's name for screen readers
  static QString showPanel();
  static QString appName();
  // Said when there is no display to start on; its source text, for Translations::early() before Qt starts.
  static QString needsDesktop();
  static const char* const needsDesktopText;

  // The panel-growth test of the growTest launch option.
  static QString growTestLine(int number);
};

}  // namespace quorvel
