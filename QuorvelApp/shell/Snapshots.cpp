#include "Snapshots.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QUuid>

#include "Log.h"
#include "PanelView.h"
#include "Texts.h"
#include "service/ProductionAPI.h"
#include "support/Paths.h"

namespace quorvel::Snapshots {

namespace {

const std::string account = "ana@example.org";
const std::string code = "WXQR-7K4M";

// The time counts back from now: 600 seconds gives an entry ten minutes old, and the default of 0
// a current one.
Activity line(const QString& text, int secondsAgo = 0) {
  return {QUuid::createUuid().toString(QUuid::WithoutBraces), QDateTime::currentDateTime().addSecs(-secondsAgo),
          text, false};
}

// An unapproved folder with its counted content, as the confirmation states need it.
FolderInfo waiting(const std::string& path, int64_t files, int64_t bytes) {
  FolderInfo info;
  info.path = path;
  info.approved = false;
  info.foundFiles = files;
  info.foundBytes = bytes;
  return info;
}

}  // namespace

std::vector<Case> cases() {
  const std::string home = homeDirectory();
  const std::string volume = "/media/ana/Photos NAS/Camera Uploads";
  const std::string card = home + "/Pictures/Card Import";
  const std::string movies = home + "/Movies/Drone";
  const std::string pictures = home + "/Pictures";
  const std::string documents = home + "/Documents/Scans";
  const auto with = [&](ControllerPreview::State state) {
    if (!state.phase.is<Phase::SignedOut>() && !state.phase.is<Phase::Connecting>()) state.account = account;
    return state;
  };
  using P = Phase;
  return {
      {"signed-out", {P{P::SignedOut{}}}},
      {"connecting", {P{P::Connecting{code, ProductionAPI::web + "/device?code=" + code}}}},
      {"no-folder", with({P{P::Idle{}}})},
      {"sending", with({.phase = P{P::Sending{83}},
                        .folders = {volume, card},
                        .activity = {line(Texts::photosSent(12)),
                                     line(Texts::watching(SyncController::shortPath(card)), 600)}})},
      {"idle", with({.phase = P{P::Idle{}}, .folders = {volume}, .activity = {line(Texts::photosSent(528))}})},
      {"paused", with({.phase = P{P::Paused{}}, .folders = {volume}, .activity = {line(Texts::pausedOnBattery())}, .waiting = 285})},
      {"confirm-folder", with({.phase = P{P::Idle{}}, .folders = {volume},
                               .awaiting = {waiting(volume, 12480, 41'000'000'000)}})},
      {"confirm-one-big-file", with({.phase = P{P::Idle{}}, .folders = {movies},
                                     .awaiting = {waiting(movies, 1, 6'200'000'000)}})},
      {"confirm-two-folders", with({.phase = P{P::Idle{}}, .folders = {volume, pictures},
                                    .awaiting = {waiting(volume, 3200, 9'800'000'000),
                                                 waiting(pictures, 620, 2'100'000'000)}})},
      {"counting", with({.phase = P{P::Idle{}}, .counting = {volume}})},
      {"network-metered", with({.phase = P{P::Sending{83}}, .folders = {volume}, .networkHold = NetworkHold::expensive})},
      {"network-low-data", with({.phase = P{P::Idle{}}, .folders = {volume}, .networkHold = NetworkHold::constrained})},
      {"access-denied", with({.phase = P{P::Idle{}}, .folders = {documents}, .denied = {documents}})},
      {"folder-missing", with({.phase = P{P::Idle{}}, .folders = {volume, documents}, .missing = {volume}})},
      {"icloud", with({.phase = P{P::Sending{12}}, .folders = {documents}, .downloading = 40, .deferred = 212})},
      {"icloud-one", with({.phase = P{P::Idle{}}, .folders = {documents}, .downloading = 1})},
  };
}

void useFixedLook() {
  // The same pictures on every machine: our style and font, not the desktop's.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QFont font("DejaVu Sans");
  font.setPointSizeF(10);
  QApplication::setFont(font);
}

int render(const std::string& folder, const QString& tag) {
  QDir().mkpath(QString::fromStdString(folder));
  QTemporaryDir scratch;
  int written = 0;
  for (const PanelStyle& style : {PanelStyle::light(), PanelStyle::darkStyle()}) {
    for (const Case& c : cases()) {
      const std::string state = (scratch.path() + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces)).toStdString();
      auto controller = ControllerPreview::make(c.state, state);
      PanelView view(*controller, style);
      view.setAttribute(Qt::WA_DontShowOnScreen);
      view.show();
      view.refresh();
      QPixmap picture(view.size() * 2);
      picture.setDevicePixelRatio(2);
      picture.fill(style.window);
      view.render(&picture);
      const QString name = QString("%1-%2-%3.png").arg(tag, style.dark ? "dark" : "light", QString::fromStdString(c.name));
      if (picture.toImage().save(QString::fromStdString(folder) + "/" + name, "PNG")) ++written;
      else Log::info("! snapshot " + name.toStdString() + " not written");
    }
  }
  return written;
}

}  // namespace quorvel::Snapshots
