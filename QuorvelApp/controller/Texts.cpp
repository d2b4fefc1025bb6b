#include "Texts.h"

namespace quorvel {

namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

QString Texts::stateRebuilt() {
  return tr("The memory of what was sent was damaged and has been rebuilt. Your folders are checked again; nothing "
            "is sent twice.");
}
QString Texts::stateInMemory() {
  return tr("Quorvel cannot save its memory of what was sent on this computer. It will start again at the next "
            "launch.");
}

QString Texts::unreachable() { return tr("Quorvel cannot be reached. It will try again."); }
QString Texts::notConnected() { return tr("This computer is not connected."); }
QString Texts::refusedOnTheWeb() { return tr("The connection was refused on the web."); }
QString Texts::codeExpired() { return tr("The code expired before it was approved. Try again."); }
QString Texts::disconnected() {
  return tr("This computer was disconnected from the web. Connect it again to keep sending.");
}
QString Texts::daemonSending(const std::string& holder) {
  return tr("Quorvel is already sending for this computer (%1): this app shows what is sent and sends nothing itself "
            "until that stops.")
      .arg(text(holder));
}

QString Texts::photosSent(int64_t count) {
  return count == 1 ? tr("1 photo sent.") : tr("%1 photos sent.").arg(count);
}
QString Texts::alreadyInLibrary(int64_t count) { return tr("%1 already in your library.").arg(count); }
QString Texts::deletedBefore(int64_t count) { return tr("%1 deleted from your library before: left alone.").arg(count); }
QString Texts::notSentThisTime(int64_t count) { return tr("%1 not sent this time, tried again later.").arg(count); }
QString Texts::refusedByQuorvel(int64_t count) { return tr("%1 refused by Quorvel (format or size).").arg(count); }
QString Texts::alreadyBeingSent(int64_t count) { return tr("%1 already being sent.").arg(count); }
QString Texts::nothingToSend() {
  return tr("Nothing to send: Quorvel takes photos and videos (JPEG, HEIC, PNG, MOV, MP4…).");
}

QString Texts::announcementTitle(int64_t count) {
  return count == 1 ? tr("1 photo sent to Quorvel") : tr("%1 photos sent to Quorvel").arg(count);
}
QString Texts::announcementBody(const QString& day) { return tr("From %1. File them in an album?").arg(day); }
QString Texts::announcementBody(int64_t days, const QString& latestDay) {
  return tr("From %1 days, the latest %2. File them in an album?").arg(QString::number(days), latestDay);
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
QString Texts::waitsForConfirmation(const std::string& folder, int64_t files, const std::string& size) {
  return tr("%1: %2 photos and videos, %3. Nothing is sent until you confirm.").arg(text(folder), QString::number(files), text(size));
}
QString Texts::noLongerWatching(const std::string& folder) {
  return tr("No longer watching %1. Nothing was deleted.").arg(text(folder));
}
QString Texts::chooseFoldersButton() { return tr("Watch"); }
QString Texts::chooseFoldersMessage() {
  return tr("Choose the folders whose photos and videos go to your Quorvel library.");
}
QString Texts::showInFiles() { return tr("Show in Files"); }

QString Texts::connectFirst() { return tr("Connect this computer first."); }
QString Texts::connectedAs(const std::string& email) { return tr("Connected as %1.").arg(text(email)); }

QString Texts::pausedOnBattery() { return tr("Paused: the computer is on battery and low."); }
QString Texts::powerIsBack() { return tr("Power is back: sending again."); }
QString Texts::startAtLoginFailed(const std::string& reason) {
  return tr("Could not change the start at login: %1").arg(text(reason));
}
QString Texts::tryingRefused(int64_t count) { return tr("Trying %1 refused files again.").arg(count); }

}  // namespace quorvel
