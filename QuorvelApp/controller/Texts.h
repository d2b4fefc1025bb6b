#pragma once
// Texts: every text the app shows a user, in one place, through Qt's tr() so
// that a translation can replace them. Log lines are not here: they are not
// translated. Counts are written in decimal; paths arrive already shortened
// ("~" for the home folder).

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <string>

namespace quorvel {

class Texts {
  Q_DECLARE_TR_FUNCTIONS(Texts)

 public:
  // The state file.
  static QString stateRebuilt();
  static QString stateInMemory();

  // Errors as the user reads them.
  static QString unreachable();
  static QString notConnected();
  static QString refusedOnTheWeb();
  static QString codeExpired();
  static QString disconnected();
  static QString daemonSending(const std::string& holder);

  // Results of a pass or a drop.
  static QString photosSent(int64_t count);
  static QString alreadyInLibrary(int64_t count);
  static QString deletedBefore(int64_t count);
  static QString notSentThisTime(int64_t count);
  static QString refusedByQuorvel(int64_t count);
  static QString alreadyBeingSent(int64_t count);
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
  static QString waitsForConfirmation(const std::string& folder, int64_t files, const std::string& size);
  static QString noLongerWatching(const std::string& folder);
  static QString chooseFoldersButton();
  static QString chooseFoldersMessage();
  static QString showInFiles();

  // Connection.
  static QString connectFirst();
  static QString connectedAs(const std::string& email);

  // Power, pause, start at login, refused files.
  static QString pausedOnBattery();
  static QString powerIsBack();
  static QString startAtLoginFailed(const std::string& reason);
  static QString tryingRefused(int64_t count);
};

}  // namespace quorvel
